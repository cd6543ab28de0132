// The grey histogram and the threshold segmentation by recognition on a
// 4000 x 3000 picture, each beside its OpenCV peer measured in the same run
// (one OpenCV thread, since ours run on one).
#include "BenchPictures.h"

#include "frame/OperationContext.h"
#include "histogram/Histogram.h"
#include "histogram/Segmentation.h"

#include <benchmark/benchmark.h>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

#ifdef VALTO_HAVE_OPENCV

// The 256-bin histogram of a one-channel picture.
cv::Mat Histogram256(const cv::Mat& grey)
{
    cv::Mat hist;
    const int channels[] = {0};
    const int size[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&grey, 1, channels, cv::Mat(), hist, 1, size, ranges);
    return hist;
}

// The grey conversion and the 256-bin histogram: the same work as ComputeHistogram.
cv::Mat PeerHistogram(const cv::Mat& colour)
{
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
    return Histogram256(grey);
}

// Histogram, a class table applied with LUT, back to three channels, and the
// histogram of the result: the same passes over the pixels as SegmentByRecognition.
cv::Mat PeerSegment(const cv::Mat& colour, const cv::Mat& table)
{
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
    // Both histograms are made for the work they cost; nothing reads them.
    Histogram256(grey);
    cv::Mat classes;
    cv::LUT(grey, table, classes);
    cv::Mat result;
    cv::cvtColor(classes, result, cv::COLOR_GRAY2RGB);
    Histogram256(classes);
    return result;
}

cv::Mat ClassTable()
{
    cv::Mat table(1, 256, CV_8U);
    for (int g = 0; g < 256; ++g)
        table.at<std::uint8_t>(g) = static_cast<std::uint8_t>(g < 90 ? 60 : (g < 170 ? 130 : 210));
    return table;
}

#endif

// Times `body` per iteration; with OpenCV, reports its ratio to the peer's best time.
template <typename Body>
void Time(benchmark::State& state, double peerSeconds, Body body)
{
    const bench::IterationTimes times = bench::TimeIterations(state, body);
    if (peerSeconds > 0)
        state.counters["ratio_to_opencv"] = times.total / static_cast<double>(state.iterations()) / peerSeconds;
}

void BM_ComputeHistogram(benchmark::State& state)
{
    const Picture& picture = bench::BigPicture();
    double peer = 0;
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(picture);
    peer = bench::BestSeconds([&] { benchmark::DoNotOptimize(PeerHistogram(colour).data); });
#endif
    Time(state, peer, [&] {
        HistogramResult result = ComputeHistogram(picture);
        benchmark::DoNotOptimize(result);
    });
}
BENCHMARK(BM_ComputeHistogram)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SegmentByRecognition(benchmark::State& state)
{
    const Picture& picture = bench::BigPicture();
    double peer = 0;
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(picture);
    const cv::Mat table = ClassTable();
    peer = bench::BestSeconds([&] { benchmark::DoNotOptimize(PeerSegment(colour, table).data); });
#endif
    QuietContext quiet;
    Picture destination;
    Time(state, peer, [&] {
        CriticalPoints classes = SegmentByRecognition(picture, destination, quiet.context);
        benchmark::DoNotOptimize(classes);
        benchmark::DoNotOptimize(destination.Data());
    });
}
BENCHMARK(BM_SegmentByRecognition)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VALTO_HAVE_OPENCV

void BM_OpenCVHistogram(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(bench::BigPicture());
    for (auto _ : state)
        benchmark::DoNotOptimize(PeerHistogram(colour).data);
}
BENCHMARK(BM_OpenCVHistogram)->Unit(benchmark::kMillisecond);

void BM_OpenCVSegment(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(bench::BigPicture());
    const cv::Mat table = ClassTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(PeerSegment(colour, table).data);
}
BENCHMARK(BM_OpenCVSegment)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
