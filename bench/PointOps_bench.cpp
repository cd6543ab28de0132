// The point effects and the uniform equalisation at 640 x 480, 1600 x 1200
// and 4000 x 3000, on a synthetic colour picture and on a real smear
// upscaled, each timed in interleaved pairs with OpenCV doing the same job
// (one OpenCV thread, since ours run on one; outputs kept between calls):
// the grey plane (cvtColor), the routine's own mapping on it (LUT) and back
// to three channels (cvtColor). ratio is our time over the peer's, pair by pair.
#include "BenchPictures.h"

#include "frame/OperationContext.h"
#include "histogram/Equalisations.h"
#include "histogram/Histogram.h"
#include "imaging/PointEffects.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

using Routine = void (*)(const Picture&, Picture&, effectsdata&, OperationContext&);

effectsdata Parameters(int int1, int int2, int int3, float real1)
{
    effectsdata data;
    data.IntParam1 = int1;
    data.IntParam2 = int2;
    data.IntParam3 = int3;
    data.RealParam1 = real1;
    return data;
}

void BM_PointOperation(benchmark::State& state, Routine routine, effectsdata parameters)
{
    const Picture& source = bench::ColourPicture(state);
    bench::LabelPicture(state);
    const HistogramResult histogram = ComputeHistogram(source);
    Picture result = source;
    const std::size_t size = source.RowBytes() * static_cast<std::size_t>(source.Height());
    QuietContext quiet;
    // The frame hands the routine a copy of the source, made before the clock starts.
    const auto ours = [&] {
        effectsdata data = parameters;
        data.HistogramRef = &histogram.histogram;
        data.LowestCount = histogram.lowestCount;
        data.LargestCount = histogram.largestCount;
        routine(source, result, data, quiet.context);
        benchmark::DoNotOptimize(result.Data());
    };
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(source);
    cv::Mat lut(1, 256, CV_8U);
    {
        // The routine's own mapping, read off a ramp of the 256 greys.
        Picture ramp(256, 1);
        for (int g = 0; g < 256; ++g)
            ramp.SetGrey(g, 0, g);
        effectsdata data = parameters;
        data.HistogramRef = &histogram.histogram;
        data.LowestCount = histogram.lowestCount;
        data.LargestCount = histogram.largestCount;
        QuietContext rampContext;
        routine(ramp, ramp, data, rampContext.context);
        for (int g = 0; g < 256; ++g)
            lut.at<std::uint8_t>(0, g) = ramp.Row(0)[3 * g];
    }
    // The same job: the grey plane, the mapping on it, back to three channels.
    cv::Mat grey;
    cv::Mat mapped;
    cv::Mat out;
    const auto peer = [&] {
        cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
        cv::LUT(grey, lut, mapped);
        cv::cvtColor(mapped, out, cv::COLOR_GRAY2RGB);
        benchmark::DoNotOptimize(out.data);
    };
    // Each of our runs starts from the copy again, untimed.
    bench::TimePairs(state, ours, peer, [&] { std::memcpy(result.Data(), source.Data(), size); });
#else
    bench::TimeIterations(state, ours);
#endif
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK_CAPTURE(BM_PointOperation, EfectosGrises, GreyScale, Parameters(0, 0, 0, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosBrillo, Brightness, Parameters(40, 0, 0, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosContraste, Contrast, Parameters(0, 0, 0, 1.5f))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosNegativo, Negative, Parameters(0, 0, 0, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosEscalon, StepLevels, Parameters(0, 0, 0, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosParabPos, PositiveParabola, Parameters(0, 0, 0, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosParabNeg, NegativeParabola, Parameters(0, 0, 0, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosChimenea, Chimney, Parameters(0, 100, 150, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, IgualasHistograma, EqualiseHistogram, Parameters(0, 0, 0, 0))
    ->Apply(bench::SizesAndKinds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
