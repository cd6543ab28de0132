/*
 * Tests the path from one image's counts to a verdict, and what the prototype table learns on the
 * way. ClassifyImagePatterns replays the training on the table it is given, picks a winning
 * prototype and then moves that winner according to the rule base's class. The table is changed in
 * place, so results depend on earlier calls with the same table, and tests that need a first
 * answer start from a new one.
 */
#include "classifier/ImageClassifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

// The ten counts are three for shape, then size as normal, big, small, then haemoglobin as normal,
// full, empty, and last the nucleated cells; the list holds the nucleolus values.
const PatternCounts NormalCells{{10, 0, 0, 10, 0, 0, 10, 0, 0, 0}, {}};
const PatternCounts OverrideCounts{{5, 12, 0, 11, 6, 0, 15, 2, 0, 2}, {5, 6}};

TEST(ClassifyImagePatterns, VerdictsOnAFreshTable)
{
    struct Row {
        const char* name;
        PatternCounts counts;
        // The supervision is the rule base's class, patternClass the network's answer. The verdict
        // is a separate number: 61 gives 0, 63 gives 1, 1 gives 2 and 37 gives 4.
        int supervision;
        int patternClass;
        int verdict;
        const char* message;
    };
    const Row rows[] = {
        {"all circular, normal size and haemoglobin, none nucleated", NormalCells, 61, 61, 0, "Es normal"},
        {"\"corcholata\" cells lead", {{0, 0, 5, 5, 0, 0, 5, 0, 0, 0}, {}}, 63, 63, 1, "Es otra enfermedad"},
        {"\"corcholata\" ties with elliptic", {{1, 4, 4, 9, 0, 0, 9, 0, 0, 0}, {}}, 63, 63, 1, "Es otra enfermedad"},
        {"no measured cell", {}, 63, 63, 1, "Es otra enfermedad"},
        {"circular, none nucleated, small and empty cells lead",
         {{10, 2, 0, 3, 0, 9, 4, 0, 8, 0}, {}},
         37,
         37,
         4,
         "Es ferropenica"},
        {"elliptic with large nucleoli", {{4, 4, 0, 2, 4, 2, 4, 0, 4, 4}, {1, 2, 6, 7}}, 1, 1, 2, "Es megaloblastica"},
        // The rule base teaches megaloblastic, the network answers ferropenic, and its answer stands.
        {"override counts", OverrideCounts, 1, 37, 4, "Es ferropenica"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop so that no row sees what an earlier one taught.
        PrototypeTable table;
        const ImageClassification result = ClassifyImagePatterns(table, row.counts);
        EXPECT_EQ(result.supervision, row.supervision);
        EXPECT_EQ(result.patternClass, row.patternClass);
        EXPECT_EQ(result.verdict, row.verdict);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(result.title, "Reconocimiento de patrones");
        EXPECT_EQ(result.icon, MessageIcon::None);
    }
}

TEST(ClassifyImagePatterns, ReplaysTheTrainingThenLearnsFromTheImage)
{
    const PatternCounts corcholata{{0, 0, 5, 5, 0, 0, 5, 0, 0, 0}, {}};
    PrototypeTable table;
    PrototypeTable trained;
    // Serves as the state between the replay and the step for the image, which the call below does
    // not expose.
    TrainPrototypes(trained);

    const ImageClassification result = ClassifyImagePatterns(table, corcholata);
    // Every prototype but the winner is where the replay left it; the winner
    // moved half-way towards the features, as the rule base's 63 asks.
    for (std::size_t p = 0; p < PrototypeCount; ++p) {
        if (p == result.winner)
            continue;
        EXPECT_EQ(table[p], trained[p]) << "prototype " << p;
    }
    PatternVector moved = trained[result.winner];
    // A value of 0.2 with feature 1 becomes 0.2 + 0.8 x 0.5 = 0.6. The comparison below is exact,
    // so the form of this expression matters.
    for (std::size_t i = 0; i < FeatureCount; ++i)
        moved[i] = moved[i] + (result.features[i] - moved[i]) * 0.5f;
    EXPECT_EQ(table[result.winner], moved);
    // The counts give the triples 0 0 5, 5 0 0, 0 5 0 and 0 5 0, each then divided by its sum.
    EXPECT_EQ(result.features.values, (PatternVector{0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0}));
}

TEST(ClassifyImagePatterns, TheSameImageTwiceInOneRun)
{
    struct Row {
        const char* name;
        PatternCounts counts;
        std::vector<int> verdicts;
    };
    const Row rows[] = {
        {"normal cells stay normal", NormalCells, {0, 0, 0}},
        // The first answer disagrees with the rule base, so its winner is
        // pushed away and the next run finds a megaloblastic prototype.
        {"override counts change their verdict", OverrideCounts, {4, 2, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One table serves all runs of a row, so each run starts from what the last one learned.
        PrototypeTable table;
        std::vector<PrototypeTable> after;
        std::vector<int> verdicts;
        for (std::size_t k = 0; k < row.verdicts.size(); ++k) {
            verdicts.push_back(ClassifyImagePatterns(table, row.counts).verdict);
            after.push_back(table);
        }
        EXPECT_EQ(verdicts, row.verdicts);
        EXPECT_NE(after[0], PrototypeTable());
        EXPECT_NE(after[1], after[0]);
        // A repeated verdict still changes the table. These checks need at least three verdicts in
        // each row.
        EXPECT_NE(after[2], after[1]);
    }
}

TEST(ClassifyImagePatterns, EachTableLearnsOnItsOwn)
{
    PrototypeTable first;
    PrototypeTable second;
    ClassifyImagePatterns(first, OverrideCounts);
    // Would fail if the tables shared any learned state.
    EXPECT_EQ(second, PrototypeTable());
    EXPECT_EQ(ClassifyImagePatterns(second, OverrideCounts).verdict, 4);
    EXPECT_EQ(second, first);
}

TEST(VerdictText, EveryClass)
{
    // Class 0 stands for a number without a text of its own; it gets the same text as 63.
    const struct {
        int patternClass;
        const char* text;
    } rows[] = {{61, "Es normal"},
                {1, "Es megaloblastica"},
                {37, "Es ferropenica"},
                {63, "Es otra enfermedad"},
                {0, "Es otra enfermedad"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.patternClass);
        EXPECT_EQ(VerdictText(row.patternClass), row.text);
    }
}

}  // namespace
}  // namespace valto
