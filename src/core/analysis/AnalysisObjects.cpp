/*
 * Sorts scaled areas and hole ratios into three classes each by fixed limits, and gives those
 * classes and the cell outcomes their English names.
 */
#include "analysis/AnalysisObjects.h"

namespace valto {

SizeClass SizeClassOf(std::int32_t scaledArea)
{
    if (scaledArea < SmallestNormalArea)
        return SizeClass::Small;
    if (scaledArea > LargestNormalArea)
        return SizeClass::Big;
    return SizeClass::Normal;
}

HaemoglobinClass HaemoglobinClassOf(float holeRatio)
{
    // A ratio of -1, which TracedCell::HoleRatio returns for an untraced mask, would land in Full,
    // so such cells must be dropped before this call.
    if (holeRatio < FullBelowRatio)
        return HaemoglobinClass::Full;
    if (holeRatio > EmptyAboveRatio)
        return HaemoglobinClass::Empty;
    return HaemoglobinClass::Normal;
}

std::string_view OutcomeName(CellOutcome outcome)
{
    switch (outcome) {
    case CellOutcome::Accepted: return "accepted";
    case CellOutcome::TouchesBorder: return "border";
    case CellOutcome::TooSmall: return "small";
    case CellOutcome::TooLarge: return "large";
    case CellOutcome::Nucleated: return "nucleated";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new outcome lacks a name.
    return "";
}

std::string_view SizeClassName(SizeClass size)
{
    switch (size) {
    case SizeClass::Small: return "small";
    case SizeClass::Normal: return "normal";
    case SizeClass::Big: return "big";
    case SizeClass::NotMeasured: break;
    }
    return "";
}

std::string_view HaemoglobinClassName(HaemoglobinClass haemoglobin)
{
    switch (haemoglobin) {
    case HaemoglobinClass::Full: return "full";
    case HaemoglobinClass::Normal: return "normal";
    case HaemoglobinClass::Empty: return "empty";
    case HaemoglobinClass::NotMeasured: break;
    }
    return "";
}

}  // namespace valto
