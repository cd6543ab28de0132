#include "Command.h"

#include "frame/Error.h"
#include "frame/ParameterSpec.h"
#include "imaging/BitmapFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ostream>

namespace valto::cli {

const std::vector<std::string>& Arguments::Values(const std::string& option) const
{
    // Static, because a reference is returned and has to stay valid when the option was not given.
    static const std::vector<std::string> none;
    const auto it = options.find(option);
    return it == options.end() ? none : it->second;
}

std::string Arguments::Single(const std::string& option, const std::string& fallback) const
{
    const auto& values = Values(option);
    // Repeats are refused rather than the last one winning; options that may repeat are read
    // through Values.
    if (values.size() > 1)
        throw UsageError(option + " is given more than once");
    return values.empty() ? fallback : values.front();
}

Arguments ParseArguments(const std::vector<std::string>& words, const std::vector<std::string>& valued)
{
    Arguments args;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") {
            // Everything after it is a file name or an ID, "--help" and "-x.png" included.
            args.positional.insert(args.positional.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   words.end());
            break;
        }
        if (word == "--help" || word == "-h") {
            args.help = true;
        } else if ((word.size() > 2 && word.rfind("--", 0) == 0) ||
                   // a short option such as report's -o, when the command takes it
                   (word.size() == 2 && word[0] == '-' &&
                    std::find(valued.begin(), valued.end(), word) != valued.end())) {
            std::string name = word;
            std::string value;
            bool inlineValue = false;
            if (const auto eq = word.find('='); eq != std::string::npos) {
                name = word.substr(0, eq);
                value = word.substr(eq + 1);
                inlineValue = true;
            }
            if (std::find(valued.begin(), valued.end(), name) == valued.end())
                throw UsageError("unknown option " + name);
            if (!inlineValue) {
                if (i + 1 >= words.size())
                    throw UsageError(name + " needs a value");
                value = words[++i];
            }
            args.options[name].push_back(value);
        } else {
            args.positional.push_back(word);
        }
    }
    return args;
}

void ExpectPositional(const Arguments& args, std::size_t count, std::string_view names)
{
    if (args.positional.size() != count)
        throw UsageError("expected " + std::string(names) + ", got " + std::to_string(args.positional.size()) +
                         " file name" + (args.positional.size() == 1 ? "" : "s"));
}

namespace {

bool IsDigit(char c)
{
    // The cast matters: isdigit is undefined for a negative char, as bytes of accented letters can
    // be.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// At most one sign, then a digit (or a point and a digit): how every number
// the CLI takes starts, so that "+-5", " 7", "inf" and "" are not numbers.
bool StartsWithDigit(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '.')
        text.remove_prefix(1);
    return !text.empty() && IsDigit(text.front());
}

}  // namespace

void CheckWholeText(const std::string& text, const std::string& what)
{
    const bool sign = !text.empty() && (text.front() == '-' || text.front() == '+');
    const std::string_view digits = std::string_view(text).substr(sign ? 1 : 0);
    // all_of is true for an empty range, so "" and "-" need the separate test.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
        throw UsageError(what + ": '" + text + "' is not a whole number");
}

int ParseWhole(const std::string& text, const std::string& what)
{
    CheckWholeText(text, what);
    int value = 0;
    // from_chars takes a minus but not a plus, so a plus is stepped over. front() is allowed
    // because the check above has refused empty text.
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // Reached by digits that overflow an int, such as 99999999999.
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError(what + ": '" + text + "' is not a whole number");
    return value;
}

double ParseReal(const std::string& text, const std::string& what)
{
    // "inf" and "nan" would parse, but nobody types them into a dialog, and a
    // NaN has no position to limit: they do not start with a digit.
    if (!StartsWithDigit(text))
        throw UsageError(what + ": '" + text + "' is not a number");
    double value = 0;
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    const char* const textEnd = text.data() + text.size();
    const auto [end, ec] = std::from_chars(begin, textEnd, value);
    // On a range error from_chars still moves past the whole number, so "1e400" gets through while
    // "1e400x" is refused.
    if (end != textEnd || (ec != std::errc() && ec != std::errc::result_out_of_range))
        throw UsageError(what + ": '" + text + "' is not a number");
    // A number too large for a double is still a number: the dialog reads it as
    // infinite, brought to its limit by "OK", and one too small as 0.
    if (ec == std::errc::result_out_of_range)
        return static_cast<double>(ReadRealText(text));
    return value;
}

std::string CsvField(const std::string& text)
{
    std::string field = ValidUtf8(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void CheckOutput(const std::string& path)
{
    try {
        CheckOutputFile(path);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
}

void WriteOutput(const std::string& path, const Picture& picture)
{
    // Errors are not turned into UsageError here: a failed write after the work is done is no
    // mistake of usage.
    WriteBitmapFile(path, picture);
}

void StderrSink::Show(const std::string& title, const std::string& text, MessageIcon)
{
    err_ << title << ": " << text << '\n';
}

}  // namespace valto::cli
