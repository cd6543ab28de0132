#pragma once

#include "frame/MessageSink.h"
#include "histogram/Histogram.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace valto {

// The maxima and minima of a histogram, each list in ascending order of grey
// level; a list's size is its count.
struct CriticalPoints {
    std::vector<std::int32_t> maxima;
    std::vector<std::int32_t> minima;

    bool operator==(const CriticalPoints& other) const = default;
};

// The critical points of a histogram, compared exactly in single precision:
// strict extrema; the end bins against their one neighbour; the middle of a
// plateau (the lower middle for an even length) when it is entered rising
// and left falling (a maximum) or entered falling and left rising (a
// minimum); and empty bins next to a non-empty one as minima, so that both
// ends of an empty run are minima and its inner bins nothing. A histogram
// whose only non-zero bin is 100 gives maxima [100] and minima [99, 101];
// one equal non-zero value in every bin gives maxima [127] and minima [127].
CriticalPoints FindCriticalPoints(const GreyHistogram& h);

// The report of "C&uantos puntos criticos hay": minima 12 and 80 and a
// maximum at 40 give
// "Número de mínimos = 2\nNúmero de máximos = 1\n\nMínimos: [12 80 ]\nMáximos: [40 ]".
std::string CriticalPointsReport(const CriticalPoints& points);

inline constexpr std::string_view CriticalPointsTitle = "Puntos Críticos del Histograma";

// Shows the report in its message box: the title above, OK only, no icon.
void ShowCriticalPoints(const CriticalPoints& points, MessageSink& messages);

}  // namespace valto
