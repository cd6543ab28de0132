#pragma once

#include "analysis/AnalysisObjects.h"

#include <cstdint>

namespace valto {

// What an outlined object of an analysis is, for the overlays drawn over a
// smear (the batch's overlay files and the desktop's image window): accepted
// red cells by shape, rejected ones by reason, and the nucleated cells.
enum class OverlayKind {
    Circular,
    Elliptic,
    Corcholata,
    NoShape,  // accepted, no shape code
    Border,  // rejected: its box touches the picture's border
    Size,  // rejected: too small or too large
    Nucleated,  // a red cell dropped for its nucleus, or a counted nucleated cell
    NucleusTooSmall,  // a group of nucleoli too small to count
};

inline constexpr int OverlayKindCount = 8;

// The colour of each kind (Okabe-Ito's palette, told apart by colour-blind
// readers), as 0xRRGGBB.
constexpr std::uint32_t OverlayColour(OverlayKind kind)
{
    switch (kind) {
    case OverlayKind::Circular: return 0x009E73;  // bluish green
    case OverlayKind::Elliptic: return 0x56B4E9;  // sky blue
    case OverlayKind::Corcholata: return 0x0072B2;  // blue
    case OverlayKind::NoShape: return 0xCC79A7;  // reddish purple
    case OverlayKind::Border: return 0xE69F00;  // orange
    case OverlayKind::Size: return 0xF0E442;  // yellow
    case OverlayKind::Nucleated: return 0xD55E00;  // vermillion
    case OverlayKind::NucleusTooSmall: return 0x000000;  // black
    }
    return 0x000000;
}

constexpr OverlayKind OverlayKindOf(const RedCell& cell)
{
    switch (cell.outcome) {
    case CellOutcome::TouchesBorder: return OverlayKind::Border;
    case CellOutcome::TooSmall:
    case CellOutcome::TooLarge: return OverlayKind::Size;
    case CellOutcome::Nucleated: return OverlayKind::Nucleated;
    case CellOutcome::Accepted: break;
    }
    switch (cell.shape) {
    case 1: return OverlayKind::Circular;
    case 2: return OverlayKind::Elliptic;
    case 3: return OverlayKind::Corcholata;
    default: return OverlayKind::NoShape;
    }
}

inline OverlayKind OverlayKindOf(const NucleatedCell& nucleus)
{
    return nucleus.Counted() ? OverlayKind::Nucleated : OverlayKind::NucleusTooSmall;
}

}  // namespace valto
