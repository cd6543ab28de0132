/*
 * Runs the image pattern classifier on counts typed on the command line, with no picture involved.
 * The words are parsed and checked in full before the first classification, so bad usage throws
 * without printing anything. The same counts then go through the classifier the requested number
 * of times against one shared prototype table, and the verdicts and messages of all runs are
 * printed as one JSON object.
 */
#include "Command.h"
#include "Json.h"

#include "classifier/ImageClassifier.h"
#include "classifier/PatternRules.h"

#include <ostream>

namespace valto::cli {
namespace {

// The comma-separated words of one option value; an empty value is no word.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> words;
    if (text.empty())
        return words;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // "1,,2" gives "1", "" and "2", and a trailing comma gives a last empty word. Empty words
        // are kept so that ParseWhole refuses them instead of the later counts moving up one
        // place.
        words.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return words;
        start = comma + 1;
    }
}

PatternCounts ParseCounts(const Arguments& args)
{
    if (!args.Has("--counts"))
        throw UsageError("--counts C0,C1,...,C9 is required");
    const std::vector<std::string> words = SplitCommas(args.Single("--counts"));
    PatternCounts counts;
    // Checked before the loop, which indexes both lists with the same i.
    if (words.size() != counts.counts.size())
        throw UsageError("--counts: expected ten counts separated by commas, got " + std::to_string(words.size()));
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Names the position in the error, so a bad third word is reported as "--counts C2".
        const std::string what = "--counts C" + std::to_string(i);
        const int value = ParseWhole(words[i], what);
        if (value < 0)
            throw UsageError(what + ": '" + words[i] + "' is negative; a count is 0 or more");
        counts.counts[i] = value;
    }
    // Nucleolus values are labels: -1 for a cell whose erosion left nothing.
    for (const std::string& word : SplitCommas(args.Single("--nucleoli")))
        counts.nucleoli.push_back(ParseWhole(word, "--nucleoli"));
    // One value per nucleated cell: a list that disagrees with its count
    // describes no image the analysis could have measured.
    const auto nucleated = static_cast<std::size_t>(counts.counts[CountNucleated]);
    // With C9 = 2, "--nucleoli -1,3" passes and "--nucleoli 3" is refused. With C9 = 0 the option
    // can be left out, since its empty default yields no values.
    if (counts.nucleoli.size() != nucleated)
        throw UsageError("--nucleoli: " + std::to_string(counts.nucleoli.size()) + " values for " +
                         std::to_string(nucleated) + " nucleated cells (C9); give one value per nucleated cell");
    return counts;
}

}  // namespace

int RunClassify(const std::vector<std::string>& words, std::ostream& out, std::ostream&)
{
    const Arguments args = ParseArguments(words, {"--counts", "--nucleoli", "--repeat"});
    if (!args.positional.empty())
        throw UsageError("unexpected argument '" + args.positional.front() + "'");
    const PatternCounts counts = ParseCounts(args);
    const int repeat = ParseWhole(args.Single("--repeat", "1"), "--repeat");
    // At least one run is demanded, so the arrays are never empty and the supervision printed is
    // that of a real run.
    if (repeat < 1)
        throw UsageError("--repeat: '" + args.Single("--repeat") + "' is not 1 or more");

    // The prototype table of program start, learning from every run in turn.
    PrototypeTable prototypes;
    Json verdicts = Json::MakeArray();
    Json messages = Json::MakeArray();
    int supervision = PatternOtherDisease;
    for (int k = 0; k < repeat; ++k) {
        // The table is carried from run to run, so equal counts can get another verdict later on.
        // The runs depend on their order and cannot be done in parallel.
        const ImageClassification result = ClassifyImagePatterns(prototypes, counts);
        verdicts.Push(result.verdict);
        messages.Push(result.message);
        // Overwritten each time: verdicts and messages keep every run, supervision only the last.
        supervision = result.supervision;
    }

    Json answer = Json::MakeObject();
    answer.Set("verdicts", std::move(verdicts)).Set("messages", std::move(messages)).Set("supervision", supervision);
    out << answer.Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
