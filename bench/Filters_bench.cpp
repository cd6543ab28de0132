// The median (one and two passes), the low-pass mask and two of the 5 x 5
// masked means on 640 x 480, 1600 x 1200 and 4000 x 3000 pictures, each
// beside its OpenCV peer measured in the same run with one OpenCV thread,
// since ours run on one. The peer does the same job: colour picture in, grey
// conversion, the filter (medianBlur, filter2D, blur), grey picture out in
// three channels, timed in interleaved pairs with ours; ratio compares with
// that, pair by pair. ratio_to_filter_only compares our best time with the
// best of the OpenCV filter alone on a grey picture made beforehand.
#include "BenchPictures.h"

#include "filters/ArithmeticMean.h"
#include "filters/ConvolutionMasks.h"
#include "filters/OrderStatistics.h"
#include "frame/OperationContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

const Picture& PictureOfSize(int width, int height)
{
    static std::map<std::pair<int, int>, Picture> pictures;
    auto it = pictures.find({width, height});
    if (it == pictures.end())
        it = pictures.emplace(std::pair{width, height}, bench::MakeColourPicture(width, height)).first;
    return it->second;
}

enum class Filter { Median, MedianTwice, LowPass, Mean1, Mean6 };

#ifdef VALTO_HAVE_OPENCV

// The OpenCV filter closest to ours on a grey picture; missing neighbours
// count as black where ours leave them out (the same work either way). The
// outputs are kept from one call to the next, as ours are.
struct Peer {
    cv::Mat grey;
    cv::Mat once;
    cv::Mat filtered;
    cv::Mat result;
    const cv::Mat kernel = cv::Mat(3, 3, CV_32F, cv::Scalar(1.0f / 9.0f));

    void RunFilter(Filter filter, const cv::Mat& in)
    {
        switch (filter) {
        case Filter::Median: cv::medianBlur(in, filtered, 3); break;
        case Filter::MedianTwice:
            cv::medianBlur(in, once, 3);
            cv::medianBlur(once, filtered, 3);
            break;
        case Filter::LowPass: cv::filter2D(in, filtered, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT); break;
        case Filter::Mean1:
        case Filter::Mean6: cv::blur(in, filtered, cv::Size(5, 5), cv::Point(-1, -1), cv::BORDER_CONSTANT); break;
        }
    }

    // The whole job: colour in, grey, the filter, three channels out.
    void RunJob(Filter filter, const cv::Mat& colour)
    {
        cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
        RunFilter(filter, grey);
        cv::cvtColor(filtered, result, cv::COLOR_GRAY2RGB);
    }
};

#endif

void Run(Filter filter, const Picture& source, Picture& result, OperationContext& ctx)
{
    switch (filter) {
    case Filter::Median: OrderStatisticFilter(source, result, MedianRank, ctx); break;
    case Filter::MedianTwice: MedianTwice(source, result, ctx); break;
    case Filter::LowPass: ConvolveMask3x3(source, result, LowPassMask(), ctx); break;
    case Filter::Mean1: MaskedMean5x5(source, result, ArithmeticMask(1), ctx); break;
    case Filter::Mean6: MaskedMean5x5(source, result, ArithmeticMask(6), ctx); break;
    }
}

void BM_Filter(benchmark::State& state, Filter filter)
{
    const Picture& source = PictureOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QuietContext quiet;
    Picture result = source;
    double total = 0;
    double best = 1e9;
    const auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        Run(filter, source, result, quiet.context);
        benchmark::DoNotOptimize(result.Data());
        const double seconds = bench::SecondsSince(start);
        total += seconds;
        best = std::min(best, seconds);
    };
#ifdef VALTO_HAVE_OPENCV
    // The whole job in interleaved pairs; "ratio" is their median ratio.
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(source);
    Peer peer;
    bench::TimePairs(state, ours, [&] {
        peer.RunJob(filter, colour);
        benchmark::DoNotOptimize(peer.result.data);
    });
    // The filter alone, best time against our best time.
    const cv::Mat grey = peer.grey.clone();
    const auto filterOnly = [&] {
        peer.RunFilter(filter, grey);
        benchmark::DoNotOptimize(peer.filtered.data);
    };
    state.counters["ratio_to_filter_only"] = best / bench::BestSeconds(filterOnly);
#else
    bench::TimeIterations(state, ours);
#endif
    state.counters["Mpixel/s"] =
        static_cast<double>(source.Width()) * source.Height() / (total / static_cast<double>(state.iterations())) / 1e6;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({640, 480})->Args({1600, 1200})->Args({4000, 3000});
    b->ArgNames({"w", "h"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Filter, Median, Filter::Median)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Filter, MedianTwice, Filter::MedianTwice)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Filter, LowPass, Filter::LowPass)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Filter, Aritm1, Filter::Mean1)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Filter, Aritm6, Filter::Mean6)->Apply(Sizes);

}  // namespace
