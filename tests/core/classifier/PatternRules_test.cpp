/*
 * Tests the rule base that names the class an image should be taught as. Features become a pattern
 * of leading places per triple, and DecidePatternClass looks that pattern up in a table of nine
 * rows, with 63 when no row takes it. Raw counts that match the exact sets alter the pattern
 * first, which is why PatternRules needs both the raw triples and the features. The helpers
 * translate between digit texts and patterns to keep the rows readable.
 */
#include "classifier/PatternRules.h"

#include "classifier/ClassifierTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

// Four triples written as digits, "100 010 001 110".
DominancePattern Pattern(const std::string& digits)
{
    DominancePattern pattern{};
    std::size_t i = 0;
    for (const char c : digits)
        if (c == '0' || c == '1')
            pattern[i++] = c == '1' ? 1 : 0;
    return pattern;
}

// Writes a triple's number with its highest bit first, so 6 gives "110" and 4 gives "100".
std::string Digits(int triple)
{
    return std::string{static_cast<char>('0' + (triple >> 2 & 1)), static_cast<char>('0' + (triple >> 1 & 1)),
                       static_cast<char>('0' + (triple & 1))};
}

RawTriples Raw(const PatternVector& values)
{
    return RawTriples{values};
}

TEST(Dominance, EachTripleAgainstItsOwnLargest)
{
    struct Row {
        const char* name;
        PatternVector features;
        const char* pattern;
    };
    // Equal largest values all lead, so a pattern may hold several ones per triple. The
    // hexadecimal literal is the largest float below 0.5, which shows that the comparison has no
    // tolerance. Zeros lead nowhere even though they tie.
    const Row rows[] = {
        {"one leader per triple", {0.75f, 0.25f, 0, 0, 1, 0, 0.2f, 0.3f, 0.5f, 0.1f, 0.8f, 0.1f}, "100 010 001 010"},
        {"two equal leaders", {0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0.4f, 0.4f, 0.2f}, "110 011 101 110"},
        {"an empty triple: all three lead", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "111 111 111 111"},
        {"thirds", {1.0f / 3, 1.0f / 3, 1.0f / 3, 0, 0, 1, 0, 1, 0, 1, 0, 0}, "111 001 010 100"},
        {"the next value below the largest does not lead",
         {0.5f, 0x1.fffffep-2f, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0},
         "100 100 010 010"},
        {"a triple of zeros leads nowhere", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0}, "000 100 010 010"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Dominance(ImageFeatures{row.features}), Pattern(row.pattern));
    }
}

TEST(ExactCountOverride, EveryTripleMustMatchOneOfItsSets)
{
    struct Row {
        const char* name;
        PatternVector raw;
        bool applies;
    };
    // Each triple may match either of its sets independently. Shape 2 5 3 makes the first nucleoli
    // value 2 + 5 + 3 = 10 when computed from counts, while the matching set has 0 there, so that
    // combination holds only for triples written by hand.
    const Row rows[] = {
        {"second sets throughout", {5, 12, 0, 17, 0, 2, 0, 11, 6, 2, 15, 0}, true},
        {"first size and haemoglobin sets", {5, 12, 0, 17, 0, 2, 1, 6, 3, 3, 6, 1}, true},
        {"mixed sets", {5, 12, 0, 17, 0, 2, 1, 6, 3, 2, 15, 0}, true},
        {"first shape set, nucleoli cannot follow", {2, 5, 3, 10, 2, 0, 1, 6, 3, 3, 6, 1}, false},
        {"first sets as written, nucleoli 0 2 0", {2, 5, 3, 0, 2, 0, 1, 6, 3, 3, 6, 1}, true},
        {"shape off by one", {5, 11, 0, 17, 0, 2, 0, 11, 6, 2, 15, 0}, false},
        {"nucleoli off", {5, 12, 0, 17, 1, 2, 0, 11, 6, 2, 15, 0}, false},
        {"size off", {5, 12, 0, 17, 0, 2, 0, 11, 7, 2, 15, 0}, false},
        {"haemoglobin off", {5, 12, 0, 17, 0, 2, 0, 11, 6, 2, 15, 1}, false},
        {"a triple from the other triple's sets", {5, 12, 0, 17, 0, 2, 2, 15, 0, 0, 11, 6}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExactCountOverride(Raw(row.raw)), row.applies);
    }
}

// Every combination a row lists gives that row's class, so no earlier row
// takes it: the rows do not overlap. Combinations no row lists give 63.
TEST(PatternRuleTable, EveryRowAndEveryOtherCombination)
{
    struct Expected {
        int patternClass;
        std::size_t rows;  // how many rows list the combination
    };
    // One entry for each of the 4096 combinations, starting as class 63 with no row listing it.
    std::vector<Expected> expected(8 * 8 * 8 * 8, Expected{PatternOtherDisease, 0});
    // Reads the four triples as digits in base 8: 100 101 001 100 is 4, 5, 1, 4 and gives ((4 x 8
    // + 5) x 8 + 1) x 8 + 4 = 2380.
    const auto index = [](int s, int n, int z, int h) {
        return static_cast<std::size_t>(((s * 8 + n) * 8 + z) * 8 + h);
    };
    // A set is a bit mask in which bit p stands for the triple with number p, so bit 4 admits
    // "100".
    const auto has = [](TripleSet set, int pattern) { return (set >> pattern & 1u) != 0; };
    const auto rules = PatternRuleTable();
    // Stops the test if a row is added or removed, as the hand-written rows of the next test
    // follow the table too.
    ASSERT_EQ(rules.size(), 9u);
    for (const PatternRule& rule : rules)
        for (int s = 0; s < 8; ++s)
            for (int n = 0; n < 8; ++n)
                for (int z = 0; z < 8; ++z)
                    for (int h = 0; h < 8; ++h)
                        if (has(rule.shape, s) && has(rule.nucleoli, n) && has(rule.size, z) &&
                            has(rule.haemoglobin, h)) {
                            Expected& e = expected[index(s, n, z, h)];
                            // A second row listing the same combination would overwrite the class;
                            // the row count exposes that below.
                            e.patternClass = rule.patternClass;
                            ++e.rows;
                        }
    for (int s = 0; s < 8; ++s)
        for (int n = 0; n < 8; ++n)
            for (int z = 0; z < 8; ++z)
                for (int h = 0; h < 8; ++h) {
                    const std::string digits = Digits(s) + " " + Digits(n) + " " + Digits(z) + " " + Digits(h);
                    const Expected& e = expected[index(s, n, z, h)];
                    EXPECT_LE(e.rows, 1u) << digits;
                    EXPECT_EQ(DecidePatternClass(Pattern(digits)), e.patternClass) << digits;
                }
}

TEST(PatternRuleTable, RowsAsWritten)
{
    struct Row {
        const char* pattern;
        int patternClass;
    };
    // One or more combinations of each row, in table order, then patterns no row takes.
    const Row rows[] = {
        {"100 101 100 100", 1},  {"010 111 010 001", 1},  {"110 101 111 111", 1},  {"100 100 001 100", 1},
        {"110 100 011 010", 1},  {"100 100 010 100", 61}, {"100 110 010 111", 61}, {"100 100 100 001", 37},
        {"100 110 110 011", 37}, {"010 100 110 010", 37}, {"010 100 010 001", 37}, {"010 110 100 001", 37},
        {"110 100 010 011", 37}, {"110 100 100 010", 37}, {"110 110 110 001", 37}, {"001 101 010 010", 63},
        {"011 100 010 010", 63}, {"101 100 100 001", 63}, {"111 111 111 111", 63}, {"100 010 010 010", 63},
        {"100 011 100 001", 63}, {"100 001 010 010", 63}, {"100 100 100 100", 63}, {"110 110 100 110", 63},
        {"010 100 010 010", 63}, {"010 110 010 001", 63}, {"100 100 111 001", 63}, {"000 100 010 010", 63},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(DecidePatternClass(Pattern(row.pattern)), row.patternClass);
    }
}

TEST(PatternRules, ImagesByTheirCounts)
{
    struct Row {
        const char* name;
        PatternCounts counts;
        int supervision;
    };
    // Eight nucleolus values split 4 and 4 beside 2 + 2 cells, so the nucleoli triple 4 4 4 ties
    // as 111; with shape 110, size 100 and haemoglobin 100 this is class 1. One small cell more
    // turns the override's size triple 0 11 6 into 1 11 6, which matches no set, and dominance
    // alone gives 63.
    const Row rows[] = {
        {"all circular, normal size and haemoglobin, none nucleated", {{10, 0, 0, 10, 0, 0, 10, 0, 0, 0}, {}}, 61},
        {"circular, none nucleated, small and empty cells lead", {{8, 2, 0, 1, 2, 7, 1, 0, 9, 0}, {}}, 37},
        {"2 circular, 2 elliptic, 4 small and 4 large nucleolus values",
         {{2, 2, 0, 1, 1, 2, 1, 2, 1, 8}, {0, 1, 2, 3, 5, 6, 7, 8}},
         1},
        {"override counts", {{5, 12, 0, 11, 6, 0, 15, 2, 0, 2}, {5, 6}}, 1},
        {"override counts but one small cell more", {{5, 12, 0, 11, 6, 1, 15, 2, 0, 2}, {5, 6}}, 63},
        {"\"corcholata\" leads", {{1, 1, 5, 5, 0, 0, 5, 0, 0, 0}, {}}, 63},
        {"\"corcholata\" ties with circular", {{3, 1, 3, 5, 0, 0, 5, 0, 0, 0}, {}}, 63},
        {"nucleolus values of 4 or less lead", {{1, 0, 0, 1, 0, 0, 1, 0, 0, 3}, {0, 1, 2}}, 63},
        {"no measured cell", {}, 63},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RawTriples raw = ComputeRawTriples(row.counts);
        EXPECT_EQ(PatternRules(raw, ComputeImageFeatures(raw)), row.supervision);
    }
}

TEST(PatternRules, OverrideKeepsSizeAndHaemoglobin)
{
    // The override sets shape 100 and nucleoli 101 only: with the counts of
    // the second sets the pattern is otherwise 010 100 010 010, class 63.
    const RawTriples raw = Raw({5, 12, 0, 17, 0, 2, 0, 11, 6, 2, 15, 0});
    const ImageFeatures features = ComputeImageFeatures(raw);
    // The leaders are 12 of 5 12 0, 17 of 17 0 2, 11 of 0 11 6 and 15 of 2 15 0.
    EXPECT_EQ(Dominance(features), Pattern("010 100 010 010"));
    EXPECT_EQ(DecidePatternClass(Pattern("010 100 010 010")), 63);
    // The pattern alone gives 63, as just checked, so the 1 must come from the override, which
    // makes it 100 101 010 010.
    EXPECT_EQ(PatternRules(raw, features), 1);
}

}  // namespace
}  // namespace valto
