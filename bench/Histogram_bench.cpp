// The grey histogram and the threshold segmentation by recognition on a
// 4000 x 3000 picture, each beside its OpenCV peer measured in the same run
// (one OpenCV thread, since ours run on one).
#include "BenchPictures.h"

#include "frame/OperationContext.h"
#include "histogram/Histogram.h"
#include "histogram/Segmentation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

const Picture& BigPicture()
{
    static const Picture picture = bench::MakeColourPicture(4000, 3000);
    return picture;
}

#ifdef VALTO_HAVE_OPENCV

cv::Mat Wrap(const Picture& picture)
{
    return cv::Mat(picture.Height(), picture.Width(), CV_8UC3, const_cast<std::uint8_t*>(picture.Data()));
}

// The grey conversion and the 256-bin histogram: the same work as ComputeHistogram.
cv::Mat PeerHistogram(const cv::Mat& colour)
{
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
    cv::Mat hist;
    const int channels[] = {0};
    const int size[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&grey, 1, channels, cv::Mat(), hist, 1, size, ranges);
    return hist;
}

// Histogram, a class table applied with LUT, back to three channels, and the
// histogram of the result: the same passes over the pixels as SegmentByRecognition.
cv::Mat PeerSegment(const cv::Mat& colour, const cv::Mat& table)
{
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
    cv::Mat hist;
    const int channels[] = {0};
    const int size[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&grey, 1, channels, cv::Mat(), hist, 1, size, ranges);
    cv::Mat classes;
    cv::LUT(grey, table, classes);
    cv::Mat result;
    cv::cvtColor(classes, result, cv::COLOR_GRAY2RGB);
    cv::Mat hist2;
    cv::calcHist(&classes, 1, channels, cv::Mat(), hist2, 1, size, ranges);
    return result;
}

cv::Mat ClassTable()
{
    cv::Mat table(1, 256, CV_8U);
    for (int g = 0; g < 256; ++g)
        table.at<std::uint8_t>(g) = static_cast<std::uint8_t>(g < 90 ? 60 : (g < 170 ? 130 : 210));
    return table;
}

// The best of a few runs of `body`, in seconds.
template <typename Body>
double BestSeconds(Body body)
{
    double best = 1e9;
    for (int run = 0; run < 10; ++run) {
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

#endif

// Times `body` per iteration; with OpenCV, reports its ratio to the peer's best time.
template <typename Body>
void Time(benchmark::State& state, double peerSeconds, Body body)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (peerSeconds > 0)
        state.counters["ratio_to_opencv"] = total / static_cast<double>(state.iterations()) / peerSeconds;
}

void BM_ComputeHistogram(benchmark::State& state)
{
    const Picture& picture = BigPicture();
    double peer = 0;
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = Wrap(picture);
    peer = BestSeconds([&] { benchmark::DoNotOptimize(PeerHistogram(colour).data); });
#endif
    Time(state, peer, [&] {
        HistogramResult result = ComputeHistogram(picture);
        benchmark::DoNotOptimize(result);
    });
}
BENCHMARK(BM_ComputeHistogram)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SegmentByRecognition(benchmark::State& state)
{
    const Picture& picture = BigPicture();
    double peer = 0;
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = Wrap(picture);
    const cv::Mat table = ClassTable();
    peer = BestSeconds([&] { benchmark::DoNotOptimize(PeerSegment(colour, table).data); });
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
    const cv::Mat colour = Wrap(BigPicture());
    for (auto _ : state)
        benchmark::DoNotOptimize(PeerHistogram(colour).data);
}
BENCHMARK(BM_OpenCVHistogram)->Unit(benchmark::kMillisecond);

void BM_OpenCVSegment(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat colour = Wrap(BigPicture());
    const cv::Mat table = ClassTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(PeerSegment(colour, table).data);
}
BENCHMARK(BM_OpenCVSegment)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
