/*
 * Tests the two steps that turn an image's counts into network input. ComputeRawTriples regroups
 * the counts into shape, nucleoli, size and haemoglobin, and ComputeImageFeatures divides each
 * triple by its own sum. A triple that sums to zero becomes 1, 1, 1.
 */
#include "classifier/PatternCounts.h"

#include <gtest/gtest.h>

#include <vector>

namespace valto {
namespace {

PatternCounts Counts(std::array<std::int32_t, PatternCountSize> counts, std::vector<std::int32_t> nucleoli = {})
{
    return PatternCounts{counts, std::move(nucleoli)};
}

TEST(PatternFeatures, RawTriplesAndNormalisedFeatures)
{
    struct Row {
        const char* name;
        PatternCounts counts;
        PatternVector raw;
        PatternVector features;
    };
    // In the reordered row the nucleoli triple is 4 1 1: 3 + 1 cells by shape, one value of 4 or
    // less (0) and one above (7). The nucleated cells are not taken off the 4. Its sum of 6 gives
    // 4/6, 1/6 and 1/6.
    const Row rows[] = {
        {"all circular, normal size and haemoglobin, none nucleated",
         Counts({10, 0, 0, 10, 0, 0, 10, 0, 0, 0}),
         {10, 0, 0, 10, 0, 0, 0, 10, 0, 0, 10, 0},
         {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0}},
        {"no measured cell: every triple (1, 1, 1)", Counts({}), {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // Size is read small, normal, big and haemoglobin full, normal, empty.
        {"size and haemoglobin reordered",
         Counts({3, 1, 0, 2, 0, 2, 1, 2, 1, 2}, {0, 7}),
         {3, 1, 0, 4, 1, 1, 2, 2, 0, 2, 1, 1},
         {0.75f, 0.25f, 0, 4.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f, 0.5f, 0.5f, 0, 0.5f, 0.25f, 0.25f}},
        {"nucleolus values of 4 or less, -1 among them, against values above 4",
         Counts({0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {-1, 4, 5}),
         {0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0},
         {1, 1, 1, 0, 2.0f / 3.0f, 1.0f / 3.0f, 1, 1, 1, 1, 1, 1}},
        {"the nucleated count is not read, the list is",
         Counts({2, 0, 0, 0, 0, 0, 0, 0, 0, 5}),
         {2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"one triple empty, the others not",
         Counts({0, 0, 0, 3, 1, 0, 0, 0, 0, 0}),
         {0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0},
         {1, 1, 1, 1, 1, 1, 0, 0.75f, 0.25f, 1, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RawTriples raw = ComputeRawTriples(row.counts);
        EXPECT_EQ(raw.values, row.raw);
        EXPECT_EQ(ComputeImageFeatures(raw).values, row.features);
    }
}

TEST(PatternFeatures, EachTripleDividedInSinglePrecision)
{
    // 1 / 3 and 2 / 3 as single-precision quotients, not rounded from double.
    const ImageFeatures f = ComputeImageFeatures(ComputeRawTriples(Counts({1, 2, 0, 0, 0, 0, 0, 0, 0, 0})));
    // Exact equality is meant: a quotient computed another way could differ in the last bit.
    EXPECT_EQ(f[0], 1.0f / 3.0f);
    EXPECT_EQ(f[1], 2.0f / 3.0f);
    EXPECT_EQ(f[2], 0.0f);
}

}  // namespace
}  // namespace valto
