#include "analysis/SamplePool.h"

#include "analysis/FieldQuality.h"

namespace valto {

PooledSample PoolFields(const std::vector<PatternCounts>& fields)
{
    PooledSample pool;
    pool.fields = fields.size();
    for (const PatternCounts& field : fields) {
        for (std::size_t i = 0; i < PatternCountSize; ++i)
            pool.counts.counts[i] += field.counts[i];
        pool.counts.nucleoli.insert(pool.counts.nucleoli.end(), field.nucleoli.begin(), field.nucleoli.end());
    }
    pool.cells = AcceptedCells(pool.counts);
    // Each sample answers as it would alone, whatever else the run holds.
    PrototypeTable prototypes;
    pool.classification = ClassifyImagePatterns(prototypes, pool.counts);
    return pool;
}

}  // namespace valto
