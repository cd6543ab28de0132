#include "classifier/PooledCounts.h"

#include <gtest/gtest.h>

#include <vector>

namespace valto {
namespace {

PatternCounts Counts(std::array<std::int32_t, PatternCountSize> counts, std::vector<std::int32_t> nucleoli = {})
{
    return PatternCounts{counts, std::move(nucleoli)};
}

TEST(PooledCounts, SumsTheCountsAndJoinsTheNucleoliInFieldOrder)
{
    const std::vector<PatternCounts> fields = {Counts({1, 2, 3, 4, 5, 6, 7, 8, 9, 2}, {0, 7}),
                                               Counts({10, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {-1})};
    EXPECT_EQ(PoolCounts(fields), Counts({11, 2, 3, 5, 5, 6, 8, 8, 9, 3}, {0, 7, -1}));
    EXPECT_EQ(PoolCounts({}), PatternCounts{});
    EXPECT_EQ(AcceptedCells(fields[0]), 4 + 5 + 6);
}

TEST(PooledCounts, ClassifiesTheSumsOnceFromTheTableOfProgramStart)
{
    // Two fields of circular cells of normal size and haemoglobin: the sums
    // are the normal training pattern.
    const std::vector<PatternCounts> normal = {Counts({6, 0, 0, 6, 0, 0, 6, 0, 0, 0}),
                                               Counts({4, 0, 0, 4, 0, 0, 4, 0, 0, 0})};
    const PooledClassification pooled = ClassifyPooled(normal);
    EXPECT_EQ(pooled.fields, 2);
    EXPECT_EQ(pooled.cells, 10);
    EXPECT_EQ(pooled.classification.verdict, 0);
    EXPECT_EQ(pooled.classification.message, "Es normal");

    // Whatever was classified before, the same fields answer the same: no
    // table carries over between pools.
    const std::vector<PatternCounts> mixed = {Counts({7, 21, 1, 21, 3, 5, 7, 2, 20, 2}, {2, 0}),
                                              Counts({4, 19, 4, 14, 9, 4, 13, 6, 8, 7}, {2, 0, 1, 1, 1, 0, 2})};
    const int first = ClassifyPooled(mixed).classification.verdict;
    for (int k = 0; k < 3; ++k)
        ClassifyPooled(normal);
    EXPECT_EQ(ClassifyPooled(mixed).classification.verdict, first);
    PrototypeTable fresh;
    EXPECT_EQ(first, ClassifyImagePatterns(fresh, PoolCounts(mixed)).verdict);

    // No field at all: every triple is (1, 1, 1), which the rule base calls
    // another disease.
    const PooledClassification none = ClassifyPooled({});
    EXPECT_EQ(none.fields, 0);
    EXPECT_EQ(none.cells, 0);
    EXPECT_EQ(none.classification.verdict, 1);
}

}  // namespace
}  // namespace valto
