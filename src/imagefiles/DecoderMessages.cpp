#include "imagefiles/DecoderMessages.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace valto {
namespace {

thread_local DecoderMessages* current = nullptr;
QtMessageHandler previousQt = nullptr;

void QtHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (current != nullptr && (type == QtWarningMsg || type == QtCriticalMsg)) {
        current->AddWarning(OneLine(text.toStdString()));
        return;
    }
    if (previousQt != nullptr)
        previousQt(type, context, text);
}

std::string Formatted(const char* module, const char* format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return module != nullptr && *module != '\0' ? std::string(module) + ": " + text : std::string(text);
}

// libtiff's own default: the line on standard error.
void PrintTiff(const char* kind, const std::string& line)
{
    std::fprintf(stderr, "%s%s.\n", kind, line.c_str());
}

void TiffError(const char* module, const char* format, va_list arguments)
{
    if (current != nullptr) {
        // The module is a function of libtiff's, or "foo", the name Qt's
        // reader opens every file under, which some texts also begin with:
        // the file's own name comes first.
        std::string text = OneLine(Formatted(nullptr, format, arguments));
        constexpr std::string_view qtName = "foo: ";
        if (text.starts_with(qtName))
            text.erase(0, qtName.size());
        current->AddTiffError(std::move(text));
        return;
    }
    PrintTiff("", Formatted(module, format, arguments));
}

void TiffWarning(const char* module, const char* format, va_list arguments)
{
    if (current == nullptr)
        PrintTiff("Warning, ", Formatted(module, format, arguments));
}

// The handlers are the process's, set once; which messages they keep depends
// on the thread that calls them.
void InstallHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        previousQt = qInstallMessageHandler(QtHandler);
        TIFFSetErrorHandler(TiffError);
        TIFFSetWarningHandler(TiffWarning);
    });
}

}  // namespace

DecoderMessages::DecoderMessages() : outer_(current)
{
    InstallHandlers();
    current = this;
}

DecoderMessages::~DecoderMessages()
{
    current = outer_;
}

std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        const bool blank = static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F;
        if (blank) {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

}  // namespace valto
