#pragma once

#include "classifier/PatternCounts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace valto {

// Which values lead each triple: 1 where a value equals its triple's
// largest, 0 elsewhere.
using DominancePattern = std::array<std::uint8_t, FeatureCount>;

// The features (0.75, 0.25, 0 | 1, 0, 0 | 0.5, 0.5, 0 | 1, 1, 1) give the
// pattern 100 100 110 111.
DominancePattern Dominance(const ImageFeatures& features);

// True when every raw triple equals one of its two fixed sets: shape
// (2, 5, 3) or (5, 12, 0); nucleoli (0, 2, 0) or (17, 0, 2); size (1, 6, 3)
// or (0, 11, 6); haemoglobin (3, 6, 1) or (2, 15, 0). Only shape (5, 12, 0)
// with nucleoli (17, 0, 2) can meet it, since the first nucleoli value is
// the sum of the shape triple.
bool ExactCountOverride(const RawTriples& raw);

// A triple of a pattern as the three digits read: 100 is 0b100, 011 is 0b011.
int TriplePattern(const DominancePattern& pattern, std::size_t triple);

// A set of triple patterns, one bit per pattern 0b000 .. 0b111.
using TripleSet = std::uint8_t;

// The set of the three-digit patterns in `digits`, separated by spaces:
// PatternsOf("100 110") holds 0b100 and 0b110.
constexpr TripleSet PatternsOf(std::string_view digits)
{
    TripleSet set = 0;
    for (std::size_t i = 0; i + 3 <= digits.size(); i += 4) {
        const int pattern = (digits[i] - '0') * 4 + (digits[i + 1] - '0') * 2 + (digits[i + 2] - '0');
        set = static_cast<TripleSet>(set | (1u << pattern));
    }
    return set;
}

inline constexpr TripleSet AnyPattern = 0xFF;

// One row of the decision table: the patterns each triple may show and the
// class it gives.
struct PatternRule {
    TripleSet shape;
    TripleSet nucleoli;
    TripleSet size;
    TripleSet haemoglobin;
    int patternClass;
};

// The rows in the order they are tried; they do not overlap. A pattern no
// row takes is other disease (63).
std::span<const PatternRule> PatternRuleTable();

// The class of the first row the pattern matches, 63 when none does:
// 100 100 010 010 gives 61.
int DecidePatternClass(const DominancePattern& pattern);

// The supervision class of an image: dominance of the features, then the
// exact-count override (shape 100, nucleoli 101), then the decision table.
// All cells circular, of normal size and haemoglobin, none nucleated gives
// 61; an image without any measured cell gives 63.
int PatternRules(const RawTriples& raw, const ImageFeatures& features);

}  // namespace valto
