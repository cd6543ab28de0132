#pragma once

#include "classifier/ImageClassifier.h"
#include "classifier/PatternCounts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace valto {

// One sample (a patient's smear, seen through several fields) answered as
// a whole: its fields' counts summed and classified once.
struct PooledSample {
    std::size_t fields = 0;  // the fields pooled
    std::int64_t cells = 0;  // their accepted red cells
    PatternCounts counts;  // the ten counts summed, the nucleolus values of every field in field order
    ImageClassification classification;  // of `counts`, from the prototype table of program start
};

// Pools the counts of the fields given (the caller leaves out the fields
// that are not analysable) and classifies the sum once, from the prototype
// table of program start, by the same network and rule base as one field.
// Fields of 20 and 9 circular, normal cells with one nucleated cell each
// (nucleolus values 0 and 3) pool to 29 circular, 29 normal, 2 nucleated
// with the values 0, 3. No field gives all-zero counts, "Es otra enfermedad".
PooledSample PoolFields(const std::vector<PatternCounts>& fields);

}  // namespace valto
