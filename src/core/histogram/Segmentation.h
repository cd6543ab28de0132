#pragma once

#include "frame/OperationContext.h"
#include "histogram/CriticalPoints.h"
#include "imaging/Picture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace valto {

// The class value of every grey level for the given critical points: the
// minima m[0] < ... < m[N-1] split the grey scale into [0, m[0]],
// [m[0], m[1]], ..., [m[N-1], 255], a grey equal to a minimum belonging to
// the lower interval. The intervals are walked with a maximum index k from
// 0 that advances after an interval fails to match, unless the candidate
// lies above the interval's upper minimum (so empty runs between two minima
// use no maximum). Where k runs past the last maximum the last maximum is
// the class value. Empty without minima or without maxima (nothing is
// repainted then). Maxima [60, 200] and minima [19, 130, 241] map 0..130 to
// 60 and 131..255 to 200.
std::optional<std::array<std::uint8_t, 256>> ClassValues(std::span<const std::int32_t> maxima,
                                                         std::span<const std::int32_t> minima);

// The destination becomes a copy of the source with every pixel repainted as
// the grey colour of its grey value's class (see ClassValues). Without
// minima (or without maxima) the destination is the plain copy, colours
// and all.
void ThresholdByCriticalPoints(std::span<const std::int32_t> maxima, std::span<const std::int32_t> minima,
                               const Picture& source, Picture& destination);

// The status texts of the segmentation's steps.
inline constexpr std::string_view SegmentFilterStatus = "Filtrando el histograma";
inline constexpr std::string_view SegmentCriticalStatus = "Detectando puntos criticos";
inline constexpr std::string_view SegmentThresholdStatus = "Umbralizando";

// Threshold segmentation by recognition: the input's histogram smoothed by
// 20 passes of the 3-bin mean, its critical points, the input thresholded
// with them into `destination`, and the critical points of the thresholded
// picture's histogram, which are returned. Their maxima are the class values
// present in the result, ascending; their minima are the empty bins beside
// those spikes. The progress runs 0..24, one step per smoothing pass and one
// per later stage, on a bar that is shown at the start and put away at the
// end; each stage shows its status text and the last one,
// "Umbralizando", is left showing. `savedStatusText` receives the text that
// was showing at the start: the caller puts it back when it is done, so the
// commands by recognition end showing the text of their median step. A
// picture of greys 40 and 200 in equal parts comes back unchanged, with
// classes [40, 200]. `destination` may be `input` itself: the input is then
// thresholded in place.
CriticalPoints SegmentByRecognition(const Picture& input, Picture& destination, OperationContext& ctx,
                                    std::string& savedStatusText);
// The same for a caller that has no use for the text of before.
CriticalPoints SegmentByRecognition(const Picture& input, Picture& destination, OperationContext& ctx);

}  // namespace valto
