/*
 * Finds the local maxima and minima of a 256-bin histogram in one left-to-right pass, then formats
 * them as text for a message box. Two flag arrays collect the marks, while two plateau starts
 * carry state from bin to bin, so the bins have to be visited in ascending order. The first and
 * last bins are handled outside the loop because each has a single neighbour.
 */
#include "histogram/CriticalPoints.h"

#include <array>

namespace valto {
namespace {

// The middle of a plateau from `start` to `end`, the lower one for an even length.
int PlateauMiddle(int start, int end)
{
    // The cast drops the half: a plateau from 10 to 13 gives 10 + 1.5, cut to 11.
    return start + static_cast<int>(static_cast<float>(end - start) * 0.5f);
}

}  // namespace

CriticalPoints FindCriticalPoints(const GreyHistogram& h)
{
    std::array<bool, 256> isMaximum{};
    std::array<bool, 256> isMinimum{};
    // Start of a plateau reached rising (a candidate maximum) and of one
    // reached falling (a candidate minimum); -1 while there is none.
    int risen = -1;
    int fallen = -1;

    // An equal non-zero pair opens a plateau as both candidates, since nothing on its left says
    // whether it was entered rising or falling; the way it ends decides.
    if (h[1] > h[0])
        isMinimum[0] = true;
    else if (h[1] < h[0])
        isMaximum[0] = true;
    else if (h[0] != 0.0f)
        risen = fallen = 0;

    for (int i = 1; i < 255; ++i) {
        const float before = h[i - 1];
        const float here = h[i];
        const float after = h[i + 1];
        // Tested before the plateau rules, so in 5, 0, 0, 7 both zeros become minima instead of
        // one middle bin.
        if (here == 0.0f && (before != 0.0f || after != 0.0f)) {
            isMinimum[static_cast<std::size_t>(i)] = true;
            continue;
        }

        if (before < here && here == after) {
            risen = i;
        } else if (before == here && here < after && risen != -1) {
            risen = -1;  // the plateau rises again: no maximum
        } else if (before == here && here > after && risen != -1) {
            isMaximum[static_cast<std::size_t>(PlateauMiddle(risen, i))] = true;
            risen = -1;
        }

        if (before > here && here == after && here != 0.0f) {
            fallen = i;
        } else if (before == here && here > after && fallen != -1) {
            fallen = -1;  // the plateau falls again: no minimum
        } else if (before == here && here < after && fallen != -1) {
            isMinimum[static_cast<std::size_t>(PlateauMiddle(fallen, i))] = true;
            fallen = -1;
        }

        if (before < here && after < here)
            isMaximum[static_cast<std::size_t>(i)] = true;
        else if (before > here && after > here)
            isMinimum[static_cast<std::size_t>(i)] = true;
    }

    if (h[254] > h[255]) {
        isMinimum[255] = true;
    } else if (h[254] < h[255]) {
        isMaximum[255] = true;
    } else {
        // The plateau runs into the last bin, so a candidate still open is closed here: one
        // entered rising at 250 gives 250 + 2 = 252.
        if (risen != -1)
            isMaximum[static_cast<std::size_t>(PlateauMiddle(risen, 255))] = true;
        if (fallen != -1)
            isMinimum[static_cast<std::size_t>(PlateauMiddle(fallen, 255))] = true;
    }

    CriticalPoints points;
    for (int g = 0; g < 256; ++g) {
        if (isMaximum[static_cast<std::size_t>(g)])
            points.maxima.push_back(g);
        if (isMinimum[static_cast<std::size_t>(g)])
            points.minima.push_back(g);
    }
    return points;
}

std::string CriticalPointsReport(const CriticalPoints& points)
{
    std::string text = "Número de mínimos = ";
    text += std::to_string(points.minima.size());
    text += "\nNúmero de máximos = ";
    text += std::to_string(points.maxima.size());
    text += "\n\nMínimos: [";
    // A space follows each value, the last included; an empty list prints as [].
    for (const std::int32_t m : points.minima) {
        text += std::to_string(m);
        text += ' ';
    }
    text += "]\nMáximos: [";
    for (const std::int32_t m : points.maxima) {
        text += std::to_string(m);
        text += ' ';
    }
    text += ']';
    return text;
}

void ShowCriticalPoints(const CriticalPoints& points, MessageSink& messages)
{
    messages.Show(std::string(CriticalPointsTitle), CriticalPointsReport(points), MessageIcon::None);
}

}  // namespace valto
