// Labelling and contours of one grey class at 640 x 480, 1600 x 1200 and
// 4000 x 3000, each timed in interleaved pairs with its OpenCV peer (one
// OpenCV thread, since ours run on one; every output kept between calls on
// both sides, as ours is). The pictures: black elliptic blobs on white, and
// a real smear upscaled and segmented into grey classes, labelled in its
// brightest class (the background, one large object with many holes) and in
// its second brightest (the red cells).
//   LabelClass   against the class mask (inRange) and connectedComponents (8-connectivity)
//   ContourClass against the class mask, findContours and drawing every
//                contour in a colour of its own into a picture cleared first
#include "BenchPictures.h"

#include "frame/OperationContext.h"
#include "imaging/Picture.h"
#include "imaging/Pixel.h"
#include "segmentation/ObjectClasses.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

// Black elliptic blobs on white, one in each cell of a 50 x 40 grid with
// random radii and offsets, every fifth with a white nucleus: 2000 objects,
// the same in every run. At 4000 x 3000 they hold 300 to 3600 pixels each.
Picture MakeBlobPicture(int width, int height)
{
    const int cellWidth = width / 50;
    const int cellHeight = height / 40;
    Picture blobs(width, height);
    blobs.Fill(MakeColour(255, 255, 255));
    std::uint32_t state = 4242;
    const auto next = [&](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(std::max(range, 1)));
    };
    const int smallest = std::max(2, cellHeight / 8);
    int count = 0;
    for (int cy = 0; cy < 40; ++cy)
        for (int cx = 0; cx < 50; ++cx, ++count) {
            const int rx = smallest + next(cellWidth / 2 - smallest - 3);
            const int ry = smallest + next(cellHeight / 2 - smallest - 3);
            const int x0 = cx * cellWidth + cellWidth / 2 + next(cellWidth / 2 - rx - 1) - (cellWidth / 2 - rx - 1) / 2;
            const int y0 =
                cy * cellHeight + cellHeight / 2 + next(cellHeight / 2 - ry - 1) - (cellHeight / 2 - ry - 1) / 2;
            const bool nucleus = count % 5 == 0;
            for (int y = y0 - ry; y <= y0 + ry; ++y)
                for (int x = x0 - rx; x <= x0 + rx; ++x) {
                    const double dx = static_cast<double>(x - x0) / rx;
                    const double dy = static_cast<double>(y - y0) / ry;
                    const double d = dx * dx + dy * dy;
                    if (d <= 1.0 && !(nucleus && d < 0.15))
                        blobs.SetGrey(x, y, 0);
                }
        }
    return blobs;
}

// The picture and class of a benchmark's args {size index, picture}: 0 the
// blobs (class 0), 1 the smear's background, 2 the smear's red cells.
struct ClassInput {
    const Picture* picture = nullptr;
    int c = 0;
    const char* name = "";
};

ClassInput InputOf(const benchmark::State& state)
{
    static std::map<std::pair<int, int>, Picture> blobs;
    const auto [width, height] = bench::Sizes[static_cast<std::size_t>(state.range(0))];
    if (state.range(1) == 0) {
        auto it = blobs.find({width, height});
        if (it == blobs.end())
            it = blobs.emplace(std::pair{width, height}, MakeBlobPicture(width, height)).first;
        return {&it->second, 0, "blobs"};
    }
    const bench::SegmentedSmear& smear = bench::SegmentedSmearPicture(width, height);
    const auto& classes = smear.classes;
    const bool background = state.range(1) == 1;
    const std::size_t index = background || classes.size() < 2 ? classes.size() - 1 : classes.size() - 2;
    return {&smear.picture, classes.empty() ? 255 : classes[index],
            background ? "smear, background class" : "smear, red-cell class"};
}

void Grid(benchmark::internal::Benchmark* b)
{
    for (int size = 0; size < static_cast<int>(bench::Sizes.size()); ++size)
        for (int picture = 0; picture < 3; ++picture)
            b->Args({size, picture});
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

using ClassRoutineFunction = int (*)(int, Picture&, const Picture&, OperationContext&);

// Our routine alone, or beside its peer where OpenCV is installed.
template <typename Peer>
void TimeClassRoutine(benchmark::State& state, ClassRoutineFunction routine, Peer peer)
{
    const ClassInput input = InputOf(state);
    const auto [width, height] = bench::Sizes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + " " + input.name);
    QuietContext quiet;
    Picture destination;
    int last = -1;
    const auto ours = [&] {
        last = routine(input.c, destination, *input.picture, quiet.context);
        benchmark::DoNotOptimize(destination.Data());
    };
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    bench::TimePairs(state, ours, [&] { peer(input); });
#else
    (void)peer;
    bench::TimeIterations(state, ours);
#endif
    state.counters["objects"] = last + 1;
}

#ifdef VALTO_HAVE_OPENCV

// The mask of the class, into `mask`.
void ClassMask(const ClassInput& input, cv::Mat& mask)
{
    cv::inRange(bench::WrapPicture(*input.picture), cv::Scalar(input.c, input.c, input.c),
                cv::Scalar(input.c, input.c, input.c), mask);
}

#endif

void BM_LabelClass(benchmark::State& state)
{
#ifdef VALTO_HAVE_OPENCV
    cv::Mat mask;
    cv::Mat labels;
    const auto peer = [&](const ClassInput& input) {
        ClassMask(input, mask);
        benchmark::DoNotOptimize(cv::connectedComponents(mask, labels, 8, CV_32S));
    };
#else
    const auto peer = [](const ClassInput&) {};
#endif
    TimeClassRoutine(state, LabelClass, peer);
}
BENCHMARK(BM_LabelClass)->Apply(Grid);

void BM_ContourClass(benchmark::State& state)
{
#ifdef VALTO_HAVE_OPENCV
    cv::Mat mask;
    cv::Mat drawn;
    std::vector<std::vector<cv::Point>> contours;
    const auto peer = [&](const ClassInput& input) {
        ClassMask(input, mask);
        cv::findContours(mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        drawn.create(mask.rows, mask.cols, CV_8UC3);
        drawn.setTo(cv::Scalar(254, 255, 255));
        for (int i = 0; i < static_cast<int>(contours.size()); ++i)
            cv::drawContours(drawn, contours, i, cv::Scalar(i & 255, (i >> 8) & 255, i >> 16), 1, cv::LINE_8);
        benchmark::DoNotOptimize(drawn.data);
    };
#else
    const auto peer = [](const ClassInput&) {};
#endif
    TimeClassRoutine(state, ContourClass, peer);
}
BENCHMARK(BM_ContourClass)->Apply(Grid);

}  // namespace
