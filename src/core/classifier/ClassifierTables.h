#pragma once

#include "classifier/PatternCounts.h"

#include <array>
#include <cstddef>

namespace valto {

// The classes of the pattern classifier and of its rule base.
inline constexpr int PatternNoClass = 0;  // an output code that matches no class code
inline constexpr int PatternMegaloblastic = 1;
inline constexpr int PatternFerropenic = 37;
inline constexpr int PatternNormal = 61;
inline constexpr int PatternOtherDisease = 63;

inline constexpr std::size_t PrototypeCount = 62;

using OutputCode = std::array<int, FeatureCount>;

// The 12-value code of a network class: a single 1 at position 4 for
// megaloblastic, 8 for ferropenic, 0 for normal. Any other class has no
// code and gives all zeros.
OutputCode ClassCode(int patternClass);

// Column j is the class code of prototype j: megaloblastic for prototypes
// 0 to 35, ferropenic for 36 to 59, normal for 60 and 61.
using OutputTableRows = std::array<std::array<int, PrototypeCount>, FeatureCount>;
const OutputTableRows& OutputTable();

// The prototypes as they are when the program starts. Row 0 is
// (0.543, 0.84, 0, 0.997, 0.094, 0, 0.98, 0.14, 0, 0.543, 0.84, 0); rows 59
// to 61 are all zero.
const std::array<PatternVector, PrototypeCount>& InitialPrototypes();

// One stored training pattern: twelve values 0 or 1 and its class.
struct TrainingPattern {
    PatternVector values{};
    int patternClass = PatternNoClass;
};

// Rows 0 to 35 are megaloblastic, 36 to 59 ferropenic, 60 and 61 normal.
// Row 61 is (1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0): circular, no nucleolus,
// normal size, normal haemoglobin.
const std::array<TrainingPattern, PrototypeCount>& TrainingPatterns();

}  // namespace valto
