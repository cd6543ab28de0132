#pragma once

// Reads back a PDF the way a person checks it, with poppler-utils: its text
// (pdftotext), its fonts (pdffonts), its pictures (pdfimages) and its first
// page rendered (pdftoppm).
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace valto {

inline std::string QuotedForShell(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a shell command prints on standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

// The text of every page, laid out in reading order, one line per line.
inline std::string PdfText(const std::filesystem::path& pdf)
{
    return CommandOutput("pdftotext -enc UTF-8 " + QuotedForShell(pdf.string()) + " - 2>&1");
}

// The text of one page (1-based); empty past the last page.
inline std::string PdfPageText(const std::filesystem::path& pdf, int page)
{
    const std::string number = std::to_string(page);
    return CommandOutput("pdftotext -enc UTF-8 -f " + number + " -l " + number + " " + QuotedForShell(pdf.string()) +
                         " - 2>/dev/null");
}

inline std::string PdfFonts(const std::filesystem::path& pdf)
{
    return CommandOutput("pdffonts " + QuotedForShell(pdf.string()) + " 2>&1");
}

inline std::string PdfImages(const std::filesystem::path& pdf)
{
    return CommandOutput("pdfimages -list " + QuotedForShell(pdf.string()) + " 2>&1");
}

// The first page rendered at `dpi` into `png` (a PNG file).
inline void RenderFirstPage(const std::filesystem::path& pdf, const std::filesystem::path& png, int dpi)
{
    auto stem = png;
    stem.replace_extension();
    CommandOutput("pdftoppm -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile " + QuotedForShell(pdf.string()) +
                  " " + QuotedForShell(stem.string()) + " 2>&1");
}

}  // namespace valto
