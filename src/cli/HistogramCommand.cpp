/*
 * Counts the grey levels of one picture, passes the counts through the requested filters and
 * prints the result with its critical points as one JSON line. The filters are decoded before the
 * picture is read, so a mistyped one is refused without any reading. Each filter value goes
 * through the same question and limits as the histogram window's dialog, after a check that it is
 * written as a number at all. The answer mixes two stages: the bins, maxima and minima are those
 * after filtering, the largest and lowest counts those before it.
 */
#include "Command.h"
#include "Json.h"

#include "histogram/CriticalPoints.h"
#include "histogram/HistogramFilter.h"

#include <ostream>

namespace valto::cli {
namespace {

// One --filter KIND:VALUE, decoded as the histogram window's dialog decodes it.
struct FilterStep {
    // Decides which of the two numbers below counts: n for Mean and Median, alpha for Alpha. The
    // other keeps its zero.
    enum class Kind { Mean, Median, Alpha } kind = Kind::Mean;
    int n = 0;
    float alpha = 0.0f;
};

// Splits at the first colon, so "median:2" gives kind "median" and value "2", while "mean:1:2"
// leaves "1:2" as the value, which is refused as no whole number.
FilterStep ParseFilter(const std::string& word)
{
    const auto colon = word.find(':');
    if (colon == std::string::npos)
        throw UsageError("--filter: '" + word + "' is not mean:N, median:N or alpha:A");
    const std::string kind = word.substr(0, colon);
    const std::string value = word.substr(colon + 1);
    FilterStep step;
    if (kind == "mean" || kind == "median") {
        step.kind = kind == "mean" ? FilterStep::Kind::Mean : FilterStep::Kind::Median;
        CheckWholeText(value, "--filter " + kind);
        // Checks only how the number is written, not its size: "2.5" and an empty value stop here,
        // but 300 goes on to the dialog's limits. ParseWhole would instead refuse a number too
        // large for an int.
        const ParameterSpec question = HalfWidthDialog(FilterOrigin::HistogramWindow);
        step.n = *HalfWidthFromResult(OkResult(question, value, SetupSteps(question).position));
    } else if (kind == "alpha") {
        step.kind = FilterStep::Kind::Alpha;
        // Called only for its refusal of text that is not a number; the result is dropped because
        // the dialog code below reads the text itself.
        ParseReal(value, "--filter alpha");
        const ParameterSpec question = AlphaDialog(FilterOrigin::HistogramWindow);
        step.alpha = *AlphaFromResult(OkResult(question, value, SetupSteps(question).position));
    } else {
        throw UsageError("--filter: unknown filter '" + kind + "' (mean, median or alpha)");
    }
    return step;
}

}  // namespace

// Writes to `out` only once everything is computed, so a failure, which leaves as an exception,
// prints no partial answer.
int RunHistogram(const std::vector<std::string>& words, std::ostream& out, std::ostream&)
{
    const Arguments args = ParseArguments(words, {"--filter"});
    // Must come before positional[0] is used below, which needs at least one word.
    ExpectPositional(args, 1, "IN.bmp");
    std::vector<FilterStep> steps;
    for (const auto& word : args.Values("--filter"))
        steps.push_back(ParseFilter(word));

    // A bitmap is counted as it is read, in one pass, never held whole.
    const std::string& path = args.positional[0];
    const HistogramResult computed =
        InputIsBitmap(path) ? ReadInputWith(path, HistogramOfBitmapFile) : ComputeHistogram(ReadInput(path));
    // A working copy: the filters change h, while `computed` keeps the counts for "largest" and
    // "lowest".
    GreyHistogram h = computed.histogram;
    // Each filter works on the output of the one before, so the order on the command line can
    // change the answer.
    for (const FilterStep& step : steps) {
        switch (step.kind) {
        case FilterStep::Kind::Mean: h = FilterHistogram(h, step.n, HistogramFilterMode::Mean); break;
        case FilterStep::Kind::Median: h = FilterHistogram(h, step.n, HistogramFilterMode::Median); break;
        case FilterStep::Kind::Alpha: h = FilterHistogramAlpha(h, step.alpha); break;
        }
    }
    const CriticalPoints points = FindCriticalPoints(h);

    // Set returns the object itself, which allows the chain, and the keys are printed in the order
    // set here.
    Json answer = Json::MakeObject();
    answer.Set("bins", Json::ArrayOf(h.bins))
        .Set("largest", computed.largestCount)
        .Set("lowest", computed.lowestCount)
        .Set("maxima", Json::ArrayOf(points.maxima))
        .Set("minima", Json::ArrayOf(points.minima));
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
