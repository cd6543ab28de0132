// The point effects and the uniform equalisation on a 4000 x 3000 colour
// picture, each beside OpenCV's cv::LUT of the same mapping on the same
// picture, measured in the same run (one OpenCV thread, since ours run on
// one). ratio_to_lut is our time over the LUT's.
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
    const Picture& source = bench::BigPicture();
    const HistogramResult histogram = ComputeHistogram(source);
    Picture result = source;
    const std::size_t size = source.RowBytes() * static_cast<std::size_t>(source.Height());
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    // Converted once: the LUT reads the same bytes through a Mat header.
    const cv::Mat colour = bench::WrapPicture(source);
    cv::Mat lut(1, 256, CV_8U);
    {
        // The routine's own mapping, read off a ramp of the 256 greys.
        Picture ramp(256, 1);
        for (int g = 0; g < 256; ++g)
            ramp.SetGrey(g, 0, g);
        effectsdata data = parameters;
        QuietContext quiet;
        routine(ramp, ramp, data, quiet.context);
        for (int g = 0; g < 256; ++g)
            lut.at<std::uint8_t>(0, g) = ramp.Row(0)[3 * g];
    }
    cv::Mat mapped;
    double lutSeconds = 0;
#endif
    QuietContext quiet;
    double ourSeconds = 0;
    for (auto _ : state) {
        std::memcpy(result.Data(), source.Data(), size);
        effectsdata data = parameters;
        data.HistogramRef = &histogram.histogram;
        data.LowestCount = histogram.lowestCount;
        data.LargestCount = histogram.largestCount;
        const auto start = std::chrono::steady_clock::now();
        routine(source, result, data, quiet.context);
        benchmark::DoNotOptimize(result.Data());
        benchmark::ClobberMemory();
        const double seconds = bench::SecondsSince(start);
        state.SetIterationTime(seconds);
        ourSeconds += seconds;
#ifdef VALTO_HAVE_OPENCV
        const auto lutStart = std::chrono::steady_clock::now();
        cv::LUT(colour, lut, mapped);
        benchmark::DoNotOptimize(mapped.data);
        benchmark::ClobberMemory();
        lutSeconds += bench::SecondsSince(lutStart);
#endif
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
#ifdef VALTO_HAVE_OPENCV
    state.counters["lut_ms"] = lutSeconds / static_cast<double>(state.iterations()) * 1000;
    state.counters["ratio_to_lut"] = ourSeconds / lutSeconds;
#else
    (void)ourSeconds;
#endif
}

BENCHMARK_CAPTURE(BM_PointOperation, EfectosGrises, GreyScale, Parameters(0, 0, 0, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosBrillo, Brightness, Parameters(40, 0, 0, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosContraste, Contrast, Parameters(0, 0, 0, 1.5f))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosNegativo, Negative, Parameters(0, 0, 0, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosEscalon, StepLevels, Parameters(0, 0, 0, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosParabPos, PositiveParabola, Parameters(0, 0, 0, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosParabNeg, NegativeParabola, Parameters(0, 0, 0, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, EfectosChimenea, Chimney, Parameters(0, 100, 150, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointOperation, IgualasHistograma, EqualiseHistogram, Parameters(0, 0, 0, 0))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
