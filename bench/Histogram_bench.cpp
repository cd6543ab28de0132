// The grey histogram and the threshold segmentation by recognition at
// 640 x 480, 1600 x 1200 and 4000 x 3000, on a synthetic colour picture and
// on a real smear upscaled, each timed in interleaved pairs with its OpenCV
// peer (one OpenCV thread, since ours run on one; outputs kept between calls):
//   ComputeHistogram       against the grey plane (cvtColor) and calcHist
//   SegmentByRecognition   against the grey plane, calcHist, LUT of a class
//                          table, back to three channels, calcHist again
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

// The 256-bin histogram of a one-channel picture, into `hist`.
void Histogram256(const cv::Mat& grey, cv::Mat& hist)
{
    const int channels[] = {0};
    const int size[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&grey, 1, channels, cv::Mat(), hist, 1, size, ranges);
}

// Histogram, a class table applied with LUT, back to three channels, and the
// histogram of the result: the same passes over the pixels as
// SegmentByRecognition, every output kept between runs.
struct PeerSegmentation {
    cv::Mat grey, classes, result, before, after;

    void Run(const cv::Mat& colour, const cv::Mat& table)
    {
        cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
        Histogram256(grey, before);
        cv::LUT(grey, table, classes);
        cv::cvtColor(classes, result, cv::COLOR_GRAY2RGB);
        Histogram256(classes, after);
    }
};

cv::Mat ClassTable()
{
    cv::Mat table(1, 256, CV_8U);
    for (int g = 0; g < 256; ++g)
        table.at<std::uint8_t>(g) = static_cast<std::uint8_t>(g < 90 ? 60 : (g < 170 ? 130 : 210));
    return table;
}

#endif

void BM_ComputeHistogram(benchmark::State& state)
{
    const Picture& picture = bench::ColourPicture(state);
    bench::LabelPicture(state);
    const auto ours = [&] {
        HistogramResult result = ComputeHistogram(picture);
        benchmark::DoNotOptimize(result);
    };
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(picture);
    cv::Mat grey;
    cv::Mat histogram;
    bench::TimePairs(state, ours, [&] {
        cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
        Histogram256(grey, histogram);
        benchmark::DoNotOptimize(histogram.data);
    });
#else
    bench::TimeIterations(state, ours);
#endif
}
BENCHMARK(BM_ComputeHistogram)->Apply(bench::SizesAndKinds)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SegmentByRecognition(benchmark::State& state)
{
    const Picture& picture = bench::ColourPicture(state);
    bench::LabelPicture(state);
    QuietContext quiet;
    Picture destination;
    const auto ours = [&] {
        CriticalPoints classes = SegmentByRecognition(picture, destination, quiet.context);
        benchmark::DoNotOptimize(classes);
        benchmark::DoNotOptimize(destination.Data());
    };
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(picture);
    const cv::Mat table = ClassTable();
    PeerSegmentation peer;
    bench::TimePairs(state, ours, [&] {
        peer.Run(colour, table);
        benchmark::DoNotOptimize(peer.result.data);
    });
#else
    bench::TimeIterations(state, ours);
#endif
}
BENCHMARK(BM_SegmentByRecognition)->Apply(bench::SizesAndKinds)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
