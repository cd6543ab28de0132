/*
 * Builds the batch's results page as one string: a line about the run, a table of samples when
 * there are any, and a table with a row for each image. HtmlIndex puts it together from small
 * helpers that turn text, counts and paths into markup. It only reads the results, and RunBatch
 * calls it after the workers are joined, so nothing here takes a lock. The page goes back to the
 * caller, which writes it to disk.
 */
#include "Batch.h"

#include "frame/Error.h"

#include <filesystem>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Works in one pass, so the ampersands it adds are not escaped again: "a<b" becomes "a&lt;b". Both
// kinds of quote are replaced too, which lets the result stand inside an attribute as well as
// between tags.
std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A relative address of a file: every byte but the unreserved ones and "/"
// percent-encoded, so that any file name (spaces, "#", "?", bytes that are
// no UTF-8) names the file it is.
std::string Address(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string address;
    for (const char c : path) {
        // Where char is signed, a byte of 0x80 or more would be negative, and the shift below
        // would index before the start of hex. As unsigned, 0xE9 gives hex[14] and hex[9], "%E9".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            address += c;
        } else {
            address += '%';
            address += hex[byte >> 4];
            address += hex[byte & 0xF];
        }
    }
    return address;
}

// Takes plain text, not markup: tags passed in would show as text. That is why the thumbnail's
// cell is put together by hand.
std::string Cell(const std::string& text)
{
    return "<td>" + Escape(text) + "</td>";
}

std::string CountCells(const PatternCounts& counts)
{
    std::string row;
    for (const std::int32_t count : counts.counts)
        row += "<td class=\"n\">" + std::to_string(count) + "</td>";
    return row;
}

// Shared by both tables. The order and number of these headings must match the counts that
// CountCells writes, or the figures stand under the wrong names.
const char* const CountHeads = "<th>circular</th><th>elliptic</th><th>corcholata</th><th>normalSize</th><th>big</th>"
                               "<th>small</th><th>normalHaemoglobin</th><th>full</th><th>empty</th><th>nucleated</th>";

}  // namespace

std::string HtmlIndex(const std::vector<BatchImage>& images, const std::vector<BatchSample>& samples,
                      const BatchRun& run, const std::string& htmlPath)
{
    std::error_code error;
    // The overlay links are worked out from this folder, so page and overlays can be moved
    // together. A page /r/index.html and an overlay /r/ov/a.overlay.png give "ov/a.overlay.png".
    const fs::path pageFolder = fs::absolute(fs::path(htmlPath), error).parent_path();
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>valto-cli batch</title>\n"
        "<style>\nbody{font-family:sans-serif;margin:1em}table{border-collapse:collapse;margin-bottom:2em}"
        "th,td{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}"
        "td.n{text-align:right}tr.bad{background:#fde8d8}img{width:160px;height:auto;display:block}\n</style>\n"
        "</head>\n<body>\n<h1>valto-cli batch</h1>\n<p>";
    page += "version " + Escape(run.version) + ", magnification " + std::to_string(run.magnification) + ", elements " +
            Escape(PrintableName(run.elementFolder)) + " (";
    for (std::size_t i = 0; i < run.elements.size(); ++i)
        page += (i == 0 ? "" : ", ") + Escape(run.elements[i]);
    if (run.elements.empty())
        page += "none found";
    page += "), " + Escape(run.date) + ", " + std::to_string(run.jobs) + " jobs</p>\n";

    if (!samples.empty()) {
        page += "<h2>Samples</h2>\n<table>\n<tr><th>sample</th><th>fields</th><th>cells</th><th>verdict</th>"
                "<th>message</th>" +
                std::string(CountHeads) + "<th>flags</th></tr>\n";
        for (const BatchSample& sample : samples) {
            // A sample with no pooled field is marked bad; an unclassified one still gets its
            // verdict and message cells, left blank, so the columns stay aligned.
            page += std::string(sample.pool.fields == 0 ? "<tr class=\"bad\">" : "<tr>") +
                    Cell(PrintableName(sample.name)) + Cell(std::to_string(sample.pool.fields)) +
                    Cell(std::to_string(sample.pool.cells)) +
                    Cell(sample.Classified() ? std::to_string(sample.pool.classification.verdict) : "") +
                    Cell(sample.Classified() ? sample.pool.classification.message : "") + CountCells(sample.pool.counts) +
                    Cell(sample.flags.Text()) + "</tr>\n";
        }
        page += "</table>\n";
    }

    page += "<h2>Images</h2>\n<table>\n<tr><th>overlay</th><th>file</th><th>verdict</th><th>message</th>" +
            std::string(CountHeads) + "<th>analysable</th><th>flags</th><th>error</th></tr>\n";
    for (const BatchImage& image : images) {
        const bool good = image.analysis && image.quality.analysable;
        page += good ? "<tr>" : "<tr class=\"bad\">";
        std::string thumbnail;
        // The overlay's path is set before the work starts, so it does not prove that the file was
        // written; an empty error does.
        if (!image.overlay.empty() && image.error.empty()) {
            const fs::path overlay = fs::absolute(fs::path(image.overlay), error);
            const std::string address = Address(overlay.lexically_relative(pageFolder).generic_string());
            thumbnail = "<a href=\"" + Escape(address) + "\"><img src=\"" + Escape(address) + "\" alt=\"" +
                        Escape(PrintableName(image.shownName)) + "\"></a>";
        }
        page += "<td>" + thumbnail + "</td>" + Cell(PrintableName(image.file));
        if (image.analysis) {
            page += Cell(std::to_string(image.analysis->Verdict())) + Cell(image.analysis->classification.message) +
                    CountCells(image.analysis->counts);
        } else {
            // Fills the same columns as the branch above, so that the last three cells stay under
            // their headings.
            for (std::size_t i = 0; i < 2 + PatternCountSize; ++i)  // verdict, message, the counts
                page += "<td></td>";
        }
        // The error is not passed through PrintableName here, as AnalyseOne and AnalyseInto
        // already did that to its parts.
        page += Cell(image.analysis && image.quality.analysable ? "true" : "false") +
                Cell(image.analysis ? image.quality.flags.Text() : "") + Cell(image.error) + "</tr>\n";
    }
    page += "</table>\n</body>\n</html>\n";
    return page;
}

}  // namespace valto::cli
