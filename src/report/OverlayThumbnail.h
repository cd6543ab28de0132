#pragma once

#include "analysis/ImageAnalysis.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

namespace valto {

// A small picture of an analysed field for its report: the smear scaled to
// `width` pixels across (never enlarged), every measured object framed in
// the colour of its kind (OverlayColour), as PNG bytes.
std::vector<std::uint8_t> OverlayThumbnail(const Picture& smear, const ImageAnalysisResult& analysis, int width = 320);

}  // namespace valto
