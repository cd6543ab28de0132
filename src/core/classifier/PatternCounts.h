#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace valto {

// The positions of the ten counts of one analysed image.
enum PatternCountIndex : std::size_t {
    CountCircular = 0,
    CountElliptic = 1,
    CountCorcholata = 2,
    CountNormalSize = 3,
    CountBig = 4,
    CountSmall = 5,
    CountNormalHaemoglobin = 6,
    CountFull = 7,
    CountEmpty = 8,
    CountNucleated = 9,
};

inline constexpr std::size_t PatternCountSize = 10;
inline constexpr std::size_t FeatureCount = 12;

// What the image analysis counts: the red cells by shape, size and
// haemoglobin filling, the nucleated cells, and one nucleolus value per
// nucleated cell (the highest label left by its ultimate erosion: 0 for one
// residue, -1 for none).
struct PatternCounts {
    std::array<std::int32_t, PatternCountSize> counts{};
    std::vector<std::int32_t> nucleoli;

    bool operator==(const PatternCounts&) const = default;
};

// Twelve values in four triples: shape (positions 0-2), nucleoli (3-5),
// size (6-8) and haemoglobin (9-11). The prototypes and training rows of the
// network have the same layout.
using PatternVector = std::array<float, FeatureCount>;

// The triples before normalising, in single precision:
// shape = circular, elliptic, "corcholata";
// nucleoli = all shape-classified cells, nucleolus values of 4 or less, values above 4;
// size = small, normal, big; haemoglobin = full, normal, empty.
struct RawTriples {
    PatternVector values{};

    float operator[](std::size_t i) const { return values[i]; }
    bool operator==(const RawTriples&) const = default;
};

// The normalised triples: each divided by its sum, or (1, 1, 1) when the
// sum is 0.
struct ImageFeatures {
    PatternVector values{};

    float operator[](std::size_t i) const { return values[i]; }
    bool operator==(const ImageFeatures&) const = default;
};

// Counts 3 circular, 1 elliptic, 0 "corcholata", 2 nucleated with values 0
// and 7 give the shape triple (3, 1, 0) and the nucleoli triple (4, 1, 1);
// 2 small, 2 normal, 0 big give the size triple (2, 2, 0). The nucleated
// count itself is not read: the list speaks for it.
RawTriples ComputeRawTriples(const PatternCounts& counts);

// The raw triple (3, 1, 0) becomes (0.75, 0.25, 0) and (0, 0, 0) becomes
// (1, 1, 1).
ImageFeatures ComputeImageFeatures(const RawTriples& raw);

}  // namespace valto
