#pragma once

#include "frame/Error.h"
#include "frame/MessageSink.h"
#include "imaging/Picture.h"

#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace valto::cli {

// Bad usage or an input that cannot be read: exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words of one command line, split into options and positional words.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options;  // option -> its values in order
    bool help = false;

    bool Has(const std::string& option) const { return options.count(option) != 0; }
    const std::vector<std::string>& Values(const std::string& option) const;
    // The one value of an option given at most once, or `fallback`.
    std::string Single(const std::string& option, const std::string& fallback = {}) const;
};

// Splits `words`; `valued` are the options that take a value. An unknown
// option, or a valued one without its value, is bad usage. "--" ends the
// options: every word after it is positional.
Arguments ParseArguments(const std::vector<std::string>& words, const std::vector<std::string>& valued);

// Demands exactly `count` positional words, naming them in the error.
void ExpectPositional(const Arguments& args, std::size_t count, std::string_view names);

// Text written as a whole number, an optional sign and digits and nothing
// else, of any size; otherwise ("+-5", "1e2", "") bad usage naming `what`.
// For a dialog's value, whose limits bring 99999999999 back as they bring 300.
void CheckWholeText(const std::string& text, const std::string& what);
// A whole number (written as above) that fits an int, or bad usage naming `what`.
int ParseWhole(const std::string& text, const std::string& what);
// A real number with "." as the separator, or bad usage naming `what`
// ("inf", "nan", "+-5" and "" are not numbers); "1e400" reads as infinite,
// as the parameter dialog reads it.
double ParseReal(const std::string& text, const std::string& what);

// A CSV field (RFC 4180): quoted, with its quotes doubled, when it holds a
// comma, a quote or a line break; as it is otherwise. Bytes that are not
// UTF-8 are written \xNN (ValidUtf8), so that the table stays UTF-8.
std::string CsvField(const std::string& text);

// Reads an input picture (a bitmap, PNG, JPEG or TIFF file, as 24 bits); a
// file that cannot be read is bad usage (exit 2). A bitmap is read by the
// core's own reader; the other kinds through Qt's readers in the Qt part.
Picture ReadInput(const std::string& path);
// True when ReadInput reads `path` with the core's bitmap reader, so that a
// command may read it its own way (row by row); a file that cannot be
// opened is bad usage.
bool InputIsBitmap(const std::string& path);
// `read(path)` with the errors of reading as bad usage, as ReadInput's.
template <typename Read>
auto ReadInputWith(const std::string& path, Read read)
{
    try {
        return read(path);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
}
// Refuses, as bad usage, an output name that cannot be written: empty, or
// naming something other than a regular file. Commands check their outputs
// before any work starts.
void CheckOutput(const std::string& path);
// Writes a 24-bit bitmap whole or not at all.
void WriteOutput(const std::string& path, const Picture& picture);

// The desktop program's message boxes, as "TITLE: TEXT" lines on standard error.
class StderrSink : public MessageSink {
public:
    explicit StderrSink(std::ostream& err) : err_(err) {}
    void Show(const std::string& title, const std::string& text, MessageIcon icon) override;

private:
    std::ostream& err_;
};

// One command of valto-cli.
struct Command {
    std::string_view name;
    std::string_view summary;
    std::string_view usage;  // printed by --help
    // Runs with the words after the command's name; returns the exit status.
    // Null while the command is not available yet.
    int (*run)(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) = nullptr;
};

const std::vector<Command>& Commands();

// The commands and readers that need Qt (batch, records, prediagnose, and
// PNG, JPEG and TIFF pictures) live in a part of valto-cli of their own,
// valto-cli-qt.so, loaded only when one of them is used: a command on a
// bitmap starts without loading Qt and the libraries it pulls in.
inline constexpr const char* QtPartFile = "valto-cli-qt.so";

int RunApply(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunHistogram(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunSegment(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunObjects(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunMeasure(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunAnalyze(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunNuclei(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunClassify(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunPrediagnose(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunBatch(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunRecords(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunReport(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace valto::cli
