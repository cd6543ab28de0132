#pragma once

#include "segmentation/ObjectExtraction.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace valto {

// The objects the cell analyses measure, each with what was decided about
// it, so that the desktop, valto-cli and the per-cell tables read one list.

// The smallest pixel area (first contour) of a nucleolus whose box counts,
// and of a group of nucleoli that counts as a nucleated cell.
inline constexpr std::int32_t MinimumNucleusArea = 50;

// One object of the nucleolus class (third-brightest grey class).
struct Nucleolus {
    std::int32_t label = 0;
    ObjectBox box;
    std::int32_t area = 0;  // pixels, first contour
    bool kept = false;  // area of MinimumNucleusArea or more: its box can drop a red cell
};

// One object of the dilated nucleolus picture: the nucleoli of one cell
// merged. Its crop of the undilated binarised nucleoli is measured and,
// when large enough, ultimately eroded and labelled.
struct NucleatedCell {
    std::int32_t label = 0;
    ObjectBox box;
    std::int32_t area = 0;  // pixels of the crop, over the contours the command measures
    // The highest label left by the erosion (0 for one residue, -1 for
    // none); empty when the crop was too small to count.
    std::optional<std::int32_t> nucleolusValue;

    bool Counted() const { return nucleolusValue.has_value(); }
};

// What became of one object of the red-cell class.
enum class CellOutcome {
    Accepted,  // measured: shape, size and haemoglobin counted
    TouchesBorder,  // its box touches the picture's border
    TooSmall,  // scaled area below 750
    TooLarge,  // scaled area above 15000
    Nucleated,  // its box holds a kept nucleolus box, or lies inside one
};

enum class SizeClass { NotMeasured, Small, Normal, Big };
enum class HaemoglobinClass { NotMeasured, Full, Normal, Empty };

// Limits of the red cells, in pixel areas at magnification 2000.
inline constexpr std::int32_t SmallestCellArea = 750;
inline constexpr std::int32_t LargestCellArea = 15000;
inline constexpr std::int32_t SmallestNormalArea = 2861;
inline constexpr std::int32_t LargestNormalArea = 5035;
// Limits of the hole ratio, single precision as it is measured.
inline constexpr float FullBelowRatio = 0.000504892f;
inline constexpr float EmptyAboveRatio = 0.209562838f;

// One object of the red-cell class (second-brightest grey class).
struct RedCell {
    std::int32_t label = 0;
    ObjectBox box;
    std::int32_t area = 0;  // pixels, first contour
    std::int32_t scaledArea = 0;  // trunc(area x scale factor)
    CellOutcome outcome = CellOutcome::Accepted;
    // Measured only for accepted cells (otherwise 0 and NotMeasured):
    int shape = 0;  // 1 circular, 2 elliptic, 3 "corcholata"
    SizeClass size = SizeClass::NotMeasured;
    float holeRatio = 0;
    HaemoglobinClass haemoglobin = HaemoglobinClass::NotMeasured;
};

// The size class of a scaled area: 2860 is small, 2861 and 5035 normal, 5036 big.
SizeClass SizeClassOf(std::int32_t scaledArea);
// The haemoglobin class of a hole ratio: below 0.000504892 full, above
// 0.209562838 empty, otherwise normal.
HaemoglobinClass HaemoglobinClassOf(float holeRatio);

// English names for tables and JSON: "accepted", "border", "small",
// "large", "nucleated"; "small", "normal", "big"; "full", "normal", "empty";
// "" for NotMeasured.
std::string_view OutcomeName(CellOutcome outcome);
std::string_view SizeClassName(SizeClass size);
std::string_view HaemoglobinClassName(HaemoglobinClass haemoglobin);

}  // namespace valto
