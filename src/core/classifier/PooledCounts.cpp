/*
 * Adds several fields into one set of counts and classifies the total once, so fields with more
 * cells weigh more.
 */
#include "classifier/PooledCounts.h"

namespace valto {

PatternCounts PoolCounts(std::span<const PatternCounts> fields)
{
    PatternCounts pooled;
    for (const PatternCounts& field : fields) {
        for (std::size_t i = 0; i < PatternCountSize; ++i)
            pooled.counts[i] += field.counts[i];
        // Values are appended, not added: two cells of 3 must stay two values up to 4, not become
        // one 6.
        pooled.nucleoli.insert(pooled.nucleoli.end(), field.nucleoli.begin(), field.nucleoli.end());
    }
    return pooled;
}

int AcceptedCells(const PatternCounts& counts)
{
    // Shape counts would miss accepted cells without a shape code.
    return counts.counts[CountSmall] + counts.counts[CountNormalSize] + counts.counts[CountBig];
}

PooledClassification ClassifyPooled(std::span<const PatternCounts> fields)
{
    PooledClassification pooled;
    pooled.counts = PoolCounts(fields);
    pooled.fields = static_cast<int>(fields.size());
    pooled.cells = AcceptedCells(pooled.counts);
    PrototypeTable prototypes;  // as at program start
    pooled.classification = ClassifyImagePatterns(prototypes, pooled.counts);
    return pooled;
}

}  // namespace valto
