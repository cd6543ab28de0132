#pragma once

#include "Json.h"

#include "classifier/PatternCounts.h"

namespace valto::cli {

// The ten counts of an analysis as the "counts" object of `analyze` and
// `batch`: {"circular": N, "elliptic": N, ..., "nucleated": N}.
Json CountsJson(const PatternCounts& counts);

}  // namespace valto::cli
