// Labelling and contours of one grey class on a 4000 x 3000 picture of
// about 2000 blobs, each beside its OpenCV peer measured in the same run
// (one OpenCV thread, since ours run on one): the class mask and
// connectedComponents (8-connectivity), the class mask and findContours.
#include "BenchPictures.h"

#include "frame/OperationContext.h"
#include "imaging/Picture.h"
#include "imaging/Pixel.h"
#include "segmentation/ObjectClasses.h"

#include <benchmark/benchmark.h>

#include <vector>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

constexpr int BlobClass = 0;

// Black elliptic blobs on white, one in each cell of a 50 x 40 grid with
// random radii and offsets, every fifth with a white nucleus: 2000 objects
// of 300 to 3600 pixels, the same in every run.
const Picture& BlobPicture()
{
    static const Picture picture = [] {
        const int width = 4000;
        const int height = 3000;
        const int cellWidth = width / 50;
        const int cellHeight = height / 40;
        Picture blobs(width, height);
        blobs.Fill(MakeColour(255, 255, 255));
        std::uint32_t state = 4242;
        const auto next = [&](int range) {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
        };
        int count = 0;
        for (int cy = 0; cy < 40; ++cy)
            for (int cx = 0; cx < 50; ++cx, ++count) {
                const int rx = 10 + next(cellWidth / 2 - 13);
                const int ry = 10 + next(cellHeight / 2 - 13);
                const int x0 =
                    cx * cellWidth + cellWidth / 2 + next(cellWidth / 2 - rx - 1) - (cellWidth / 2 - rx - 1) / 2;
                const int y0 =
                    cy * cellHeight + cellHeight / 2 + next(cellHeight / 2 - ry - 1) - (cellHeight / 2 - ry - 1) / 2;
                const bool nucleus = count % 5 == 0;
                for (int y = y0 - ry; y <= y0 + ry; ++y)
                    for (int x = x0 - rx; x <= x0 + rx; ++x) {
                        const double dx = static_cast<double>(x - x0) / rx;
                        const double dy = static_cast<double>(y - y0) / ry;
                        const double d = dx * dx + dy * dy;
                        if (d <= 1.0 && !(nucleus && d < 0.15))
                            blobs.SetGrey(x, y, BlobClass);
                    }
            }
        return blobs;
    }();
    return picture;
}

#ifdef VALTO_HAVE_OPENCV

// The pixels of the class as an 8-bit mask, from the 24-bit picture.
cv::Mat PeerMask(const Picture& picture)
{
    cv::Mat mask;
    cv::inRange(bench::WrapPicture(picture), cv::Scalar(BlobClass, BlobClass, BlobClass),
                cv::Scalar(BlobClass, BlobClass, BlobClass), mask);
    return mask;
}

double PeerLabelSeconds(const Picture& picture)
{
    cv::setNumThreads(1);
    return bench::BestSeconds(
        [&] {
            cv::Mat labels;
            benchmark::DoNotOptimize(cv::connectedComponents(PeerMask(picture), labels, 8, CV_32S));
        },
        5);
}

double PeerContourSeconds(const Picture& picture)
{
    cv::setNumThreads(1);
    return bench::BestSeconds(
        [&] {
            std::vector<std::vector<cv::Point>> contours;
            cv::findContours(PeerMask(picture), contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
            benchmark::DoNotOptimize(contours.data());
        },
        5);
}

#endif

// Times one class routine on the blob picture; with OpenCV, reports the ratio
// of its best time to the peer's best, since the machine's load changes
// between runs.
void TimeClassRoutine(benchmark::State& state, int (*routine)(int, Picture&, const Picture&, OperationContext&),
                      double peerSeconds)
{
    const Picture& picture = BlobPicture();
    QuietContext quiet;
    Picture destination;
    int last = -1;
    const bench::IterationTimes times = bench::TimeIterations(state, [&] {
        last = routine(BlobClass, destination, picture, quiet.context);
        benchmark::DoNotOptimize(destination.Data());
    });
    if (peerSeconds > 0)
        state.counters["ratio_to_opencv"] = times.best / peerSeconds;
    state.counters["objects"] = last + 1;
}

void BM_LabelClass(benchmark::State& state)
{
    double peer = 0;
#ifdef VALTO_HAVE_OPENCV
    peer = PeerLabelSeconds(BlobPicture());
#endif
    TimeClassRoutine(state, LabelClass, peer);
}
BENCHMARK(BM_LabelClass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ContourClass(benchmark::State& state)
{
    double peer = 0;
#ifdef VALTO_HAVE_OPENCV
    peer = PeerContourSeconds(BlobPicture());
#endif
    TimeClassRoutine(state, ContourClass, peer);
}
BENCHMARK(BM_ContourClass)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VALTO_HAVE_OPENCV

void BM_OpenCVConnectedComponents(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Picture& picture = BlobPicture();
    int count = 0;
    for (auto _ : state) {
        cv::Mat labels;
        count = cv::connectedComponents(PeerMask(picture), labels, 8, CV_32S);
        benchmark::DoNotOptimize(labels.data);
    }
    state.counters["objects"] = count - 1;  // label 0 is the background
}
BENCHMARK(BM_OpenCVConnectedComponents)->Unit(benchmark::kMillisecond);

void BM_OpenCVFindContours(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Picture& picture = BlobPicture();
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(PeerMask(picture), contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        count = contours.size();
        benchmark::DoNotOptimize(contours.data());
    }
    state.counters["contours"] = static_cast<double>(count);
}
BENCHMARK(BM_OpenCVFindContours)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
