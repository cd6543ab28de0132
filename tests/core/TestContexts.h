#pragma once

// Running image routines in the core tests, and contexts that record what a
// routine showed while it ran.
#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "histogram/Histogram.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace valto {

// An image routine as the operation table holds it.
using Routine = void (*)(const Picture&, Picture&, effectsdata&, OperationContext&);

// Runs a routine as the frame does: the result starts as a copy of the
// source, and the random draws start from `seed`.
inline Picture Apply(Routine routine, const Picture& source, effectsdata data, std::uint32_t seed = 0)
{
    QuietContext quiet(seed);
    Picture result = source;
    routine(source, result, data, quiet.context);
    return result;
}

// Runs a routine that reads the histogram as the frame runs it: the source's
// histogram and its two counts are handed over in the parameter record.
inline Picture ApplyWithHistogram(Routine routine, const Picture& source, effectsdata data, std::uint32_t seed = 0)
{
    const HistogramResult histogram = ComputeHistogram(source);
    data.HistogramRef = &histogram.histogram;
    data.LowestCount = histogram.lowestCount;
    data.LargestCount = histogram.largestCount;
    return Apply(routine, source, data, seed);
}

// Counts the progress steps of a run.
class CountingProgress : public Progress {
public:
    void Step() override { ++steps; }
    int steps = 0;
};

// One message a routine sent.
struct Shown {
    std::string title;
    std::string text;
    MessageIcon icon;
};

// Keeps every message, in order.
class CollectingSink : public MessageSink {
public:
    void Show(const std::string& title, const std::string& text, MessageIcon icon) override
    {
        shown.push_back({title, text, icon});
    }
    std::vector<Shown> shown;
};

// A context whose messages are kept in `sink`.
struct Collecting {
    Progress progress;
    CollectingSink sink;
    OperationContext ctx{progress, sink, RandomState{}};
};

}  // namespace valto
