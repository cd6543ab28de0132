#include "Command.h"
#include "Json.h"

#include "frame/Error.h"
#include "frame/NextRandom.h"
#include "frame/OperationContext.h"
#include "morphology/ElementFile.h"
#include "operations/ImageOperations.h"

#include <cmath>
#include <ostream>
#include <utility>

namespace valto::cli {
namespace {

// The dialog's result code R for a value typed as the user would type it.
int ResultForValue(const ParameterSpec& question, const std::string& text, std::size_t index)
{
    const std::string what = "value " + std::to_string(index + 1) + " (" + question.label + ")";
    if (question.whole)
        CheckWholeText(text, what);
    else
        ParseReal(text, what);
    return OkResult(question, text, SetupSteps(question).position);
}

// A seed is a whole number from 0 to 4294967295.
std::uint32_t ParseSeed(const std::string& text)
{
    const double value = ParseReal(text, "--seed");
    if (value < 0 || value > 4294967295.0 || value != std::floor(value) ||
        text.find_first_of(".eE") != std::string::npos)
        throw UsageError("--seed: '" + text + "' is not a whole number from 0 to 4294967295");
    return static_cast<std::uint32_t>(value);
}

// The structuring element of --ee; a file that cannot be read or is
// malformed is bad input (exit 2).
StructuringElement ReadElement(const std::string& path)
{
    try {
        return ReadElementFile(path);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
}

}  // namespace

int RunApply(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const Arguments args = ParseArguments(words, {"--value", "--ee", "--seed"});
    if (args.positional.empty())
        throw UsageError("apply needs an ACTION, IN.bmp and OUT.bmp");
    const std::string action = args.positional.front();
    const ImageOperation* op = FindImageOperation(action);
    if (!op)
        throw UsageError("unknown action '" + action + "'");
    if (args.positional.size() != 3)
        throw UsageError("apply " + action + " needs IN.bmp and OUT.bmp");
    const auto& values = args.Values("--value");
    if (values.size() > op->params.size())
        throw UsageError(action + " takes " + std::to_string(op->params.size()) + " value" +
                         (op->params.size() == 1 ? "" : "s") + ", got " + std::to_string(values.size()));
    if (op->needsElement && !args.Has("--ee"))
        throw UsageError(action + " needs --ee FILE");

    effectsdata data;
    for (std::size_t i = 0; i < op->params.size(); ++i) {
        const ParameterSpec& question = op->params[i];
        const int result = i < values.size() ? ResultForValue(question, values[i], i) : DefaultResult(question);
        // "OK" never gives a cancelling code, so a refused one is a value the dialog could not take.
        if (!StoreParameter(question, result, data))
            throw UsageError(action + ": value " + std::to_string(i + 1) + " (" + question.label + ") is refused");
    }

    std::uint32_t seed = ClockSeed();
    if (args.Has("--seed"))
        seed = ParseSeed(args.Single("--seed"));
    CheckOutput(args.positional[2]);

    // The element is read before the picture, so that a bad .EE file is
    // named even when the picture is large.
    StructuringElement element;
    if (op->needsElement)
        element = ReadElement(args.Single("--ee"));

    Picture source = ReadInput(args.positional[1]);
    Progress progress;
    StderrSink sink(err);
    OperationContext ctx{progress, sink, RandomState{seed}, op->needsElement ? &element : nullptr};
    // The input is not needed afterwards: a point operation works on its pixels in place.
    const Picture result = RunOperation(*op, std::move(source), data, ctx);
    WriteOutput(args.positional[2], result);

    Json answer = Json::MakeObject();
    answer.Set("action", action).Set("width", result.Width()).Set("height", result.Height());
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
