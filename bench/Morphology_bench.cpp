// Erode and Dilate with the 3 x 3 and the 15 x 15 black elements on a
// 4000 x 3000 binary picture (black disks on white), each beside OpenCV
// measured in the same run with one thread. Black objects on white shrink
// under our Erode where OpenCV's dilate (the maximum) grows the white, so
// the peer of Erode is cv::dilate and the peer of Dilate is cv::erode, with
// the same rectangle. ratio compares with OpenCV on the same 24-bit picture,
// in interleaved pairs; ratio_to_one_channel compares our best time with
// OpenCV's best on a one-byte grey copy.
// Ours also tests exact grey values (any element, any picture), which the
// peer does not. UltimateErode runs on a 200 x 200 crop of one cell with
// two nucleoli.
#include "BenchPictures.h"

#include "morphology/Morphology.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

// Black disks of radius 4 to 40 on white, the same in every run.
Picture DisksOnWhite(int width, int height, int count)
{
    Picture picture(width, height);
    picture.Fill(0xFFFFFFu);
    std::uint32_t state = 99;
    const auto next = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int i = 0; i < count; ++i) {
        const int cx = next(width);
        const int cy = next(height);
        const int r = 4 + next(37);
        for (int y = std::max(0, cy - r); y <= std::min(height - 1, cy + r); ++y) {
            std::uint8_t* row = picture.Row(y);
            for (int x = std::max(0, cx - r); x <= std::min(width - 1, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 0;
        }
    }
    return picture;
}

const Picture& BinaryPicture()
{
    static const Picture picture = DisksOnWhite(4000, 3000, 6000);
    return picture;
}

enum class Op { Erode, Dilate };

void BM_Morphology(benchmark::State& state, Op op)
{
    const int side = static_cast<int>(state.range(0));
    const StructuringElement element = BlackRectangle(side, side);
    const Picture& source = BinaryPicture();
    Picture work = source;
    double total = 0;
    double best = 1e9;
    double last = 0;
    const auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        if (op == Op::Erode)
            Erode(work, element);
        else
            Dilate(work, element);
        benchmark::DoNotOptimize(work.Data());
        const double seconds = bench::SecondsSince(start);
        total += seconds;
        best = std::min(best, seconds);
        last = seconds;
    };
    // Ours works in place: each run starts from the source again, untimed.
    const auto prepare = [&] { work = source; };
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(source);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side));
    cv::Mat out;
    const auto peer = [&](const cv::Mat& in) {
        if (op == Op::Erode)
            cv::dilate(in, out, kernel);
        else
            cv::erode(in, out, kernel);
        benchmark::DoNotOptimize(out.data);
    };
    bench::TimePairs(
        state, ours, [&] { peer(colour); }, prepare);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
    state.counters["ratio_to_one_channel"] = best / bench::BestSeconds([&] { peer(grey); });
#else
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        ours();
        state.SetIterationTime(last);
    }
#endif
    state.counters["Mpixel/s"] =
        static_cast<double>(source.Width()) * source.Height() / (total / static_cast<double>(state.iterations())) / 1e6;
}

BENCHMARK_CAPTURE(BM_Morphology, Erode, Op::Erode)
    ->Arg(3)
    ->Arg(15)
    ->ArgName("side")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Morphology, Dilate, Op::Dilate)
    ->Arg(3)
    ->Arg(15)
    ->ArgName("side")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One cell crop: a large nucleolus and a smaller one beside it.
void BM_UltimateErode(benchmark::State& state)
{
    Picture crop(200, 200);
    crop.Fill(0xFFFFFFu);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if ((x - 80) * (x - 80) + (y - 100) * (y - 100) <= 55 * 55 ||
                (x - 155) * (x - 155) + (y - 100) * (y - 100) <= 25 * 25)
                crop.SetGrey(x, y, 0);
    const StructuringElement element =
        BlackRectangle(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    Picture work;
    for (auto _ : state) {
        state.PauseTiming();
        work = crop;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        UltimateErode(work, element);
        state.SetIterationTime(bench::SecondsSince(start));
        benchmark::DoNotOptimize(work.Data());
    }
}

BENCHMARK(BM_UltimateErode)->Arg(3)->Arg(5)->ArgName("side")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
