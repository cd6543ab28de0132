#pragma once

#include "classifier/ImageClassifier.h"
#include "classifier/PatternCounts.h"

#include <span>

namespace valto {

// Several fields of one patient's smear (or of one sample) answered as one:
// their ten counts summed, their nucleolus values joined in field order,
// and the sums classified once from the prototype table of program start,
// so that the answer depends neither on what was classified before nor on
// the order of the fields' counts within a sum.
struct PooledClassification {
    PatternCounts counts;  // the sums
    int fields = 0;  // how many fields were pooled
    int cells = 0;  // accepted red cells pooled: every one has a size class
    ImageClassification classification;
};

// The sum of the fields' counts; the nucleolus lists one after another.
// Counts (1, 2, ...) and (3, 4, ...) give (4, 6, ...).
PatternCounts PoolCounts(std::span<const PatternCounts> fields);

// The accepted red cells of some counts: small + normal + big.
int AcceptedCells(const PatternCounts& counts);

// PoolCounts, then ClassifyImagePatterns on a fresh prototype table: equal
// to `valto-cli classify` on the summed counts. No field gives all counts 0,
// which the rule base answers "Es otra enfermedad".
PooledClassification ClassifyPooled(std::span<const PatternCounts> fields);

}  // namespace valto
