#include "analysis/SamplePool.h"

#include <gtest/gtest.h>

namespace valto {
namespace {

PatternCounts Counts(std::array<std::int32_t, PatternCountSize> counts, std::vector<std::int32_t> nucleoli)
{
    PatternCounts c;
    c.counts = counts;
    c.nucleoli = std::move(nucleoli);
    return c;
}

TEST(PoolFields, SumsTheCountsKeepsEveryNucleolusAndClassifiesTheSumOnce)
{
    const std::vector<PatternCounts> fields = {Counts({20, 0, 0, 20, 0, 0, 20, 0, 0, 1}, {0}),
                                               Counts({9, 0, 0, 9, 0, 0, 9, 0, 0, 1}, {3})};
    const PooledSample pool = PoolFields(fields);
    EXPECT_EQ(pool.fields, 2u);
    EXPECT_EQ(pool.cells, 29);
    EXPECT_EQ(pool.counts, Counts({29, 0, 0, 29, 0, 0, 29, 0, 0, 2}, {0, 3}));
    // The sum is one image to the classifier, from the table of program start.
    PrototypeTable fresh;
    const ImageClassification alone = ClassifyImagePatterns(fresh, pool.counts);
    EXPECT_EQ(pool.classification.verdict, alone.verdict);
    EXPECT_EQ(pool.classification.message, alone.message);
    EXPECT_EQ(pool.classification.winner, alone.winner);
    // Pooled again, the answer is the same: no sample learns from another.
    EXPECT_EQ(PoolFields(fields).classification.winner, pool.classification.winner);
}

TEST(PoolFields, NoFieldIsAPoolOfNothing)
{
    const PooledSample pool = PoolFields({});
    EXPECT_EQ(pool.fields, 0u);
    EXPECT_EQ(pool.cells, 0);
    EXPECT_EQ(pool.classification.message, "Es otra enfermedad");
    EXPECT_EQ(pool.classification.verdict, 1);
}

}  // namespace
}  // namespace valto
