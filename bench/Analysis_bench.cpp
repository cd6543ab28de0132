// The whole image analysis ("&Análisis de Imagen") and the nuclei count on
// smears of 640 x 480, 1600 x 1200 and 4000 x 3000, made by bilinear
// upscaling of a Chula smear (chula-001: dense red cells, white-cell
// nuclei), beside an OpenCV pipeline of the same shape in the same run, on
// one thread: grey, two 3 x 3 medians, histogram, a LUT threshold, and for
// the two cell classes connectedComponentsWithStats and findContours.
// The magnification grows with the upscaling (1000 x the factor), so the
// cells are measured and classified as in the original smear.
//
// Each benchmark reports ratio_to_opencv (best time over OpenCV's best) and
// peak_bytes_per_pixel: the peak of resident memory a run adds, measured in
// a forked child, over the pixel count (the input picture, 3 bytes a pixel,
// is not included).
#include "BenchPictures.h"

#include "analysis/ImageAnalysis.h"
#include "analysis/NucleiCount.h"
#include "imaging/BitmapFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace valto;

constexpr int SourceMagnification = 1000;

// Bilinear upscaling of the smear to width x height.
Picture Upscaled(const Picture& source, int width, int height)
{
    Picture out = Picture::Uninitialised(width, height);
    const double sx = static_cast<double>(source.Width()) / width;
    const double sy = static_cast<double>(source.Height()) / height;
    for (int y = 0; y < height; ++y) {
        const double fy = std::max(0.0, (y + 0.5) * sy - 0.5);
        const int y0 = std::min(static_cast<int>(fy), source.Height() - 1);
        const int y1 = std::min(y0 + 1, source.Height() - 1);
        const double wy = fy - y0;
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < width; ++x) {
            const double fx = std::max(0.0, (x + 0.5) * sx - 0.5);
            const int x0 = std::min(static_cast<int>(fx), source.Width() - 1);
            const int x1 = std::min(x0 + 1, source.Width() - 1);
            const double wx = fx - x0;
            for (int c = 0; c < 3; ++c) {
                const auto at = [&](int px, int py) { return source.Row(py)[3 * px + c]; };
                const double v = (at(x0, y0) * (1 - wx) + at(x1, y0) * wx) * (1 - wy) +
                                 (at(x0, y1) * (1 - wx) + at(x1, y1) * wx) * wy;
                row[3 * x + c] = static_cast<std::uint8_t>(v + 0.5);
            }
        }
    }
    return out;
}

const Picture& Smear(int width)
{
    static std::map<int, Picture> smears;
    auto found = smears.find(width);
    if (found == smears.end()) {
        static const Picture source = ReadBitmapFile(VALTO_DATASETS "/chula-rbc-12/chula-001.bmp");
        const int height = width * 3 / 4;
        found = smears.emplace(width, width == source.Width() ? source : Upscaled(source, width, height)).first;
    }
    return found->second;
}

int MagnificationOf(int width)
{
    return SourceMagnification * width / 640;
}

void AnalyseOnce(const Picture& picture, int magnification)
{
    PredesignedElements elements(VALTO_EE_DIR);
    PrototypeTable prototypes;
    Progress progress;
    SilentSink sink;
    const ImageAnalysisResult result = AnalyseImage(picture, magnification, elements, prototypes, progress, sink);
    benchmark::DoNotOptimize(result.counts.counts.data());
}

void CountOnce(const Picture& picture, int magnification)
{
    PredesignedElements elements(VALTO_EE_DIR);
    Progress progress;
    SilentSink sink;
    const NucleiCountResult result = CountNuclei(picture, magnification, elements, progress, sink);
    benchmark::DoNotOptimize(result.cellValues.data());
}

long ResidentKilobytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak resident memory that `body` adds, in bytes, run in a forked child
// so that nothing the benchmark process holds already is counted.
template <typename Body>
double PeakBytesAdded(Body body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Memory the parent freed is still resident and would serve the
        // run unseen: give it back first.
        malloc_trim(0);
        const long before = ResidentKilobytes();
        body();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long added = usage.ru_maxrss - before;
        if (write(pipeEnds[1], &added, sizeof added) != static_cast<ssize_t>(sizeof added))
            _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    long added = -1;
    if (read(pipeEnds[0], &added, sizeof added) != static_cast<ssize_t>(sizeof added))
        added = -1;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return added < 0 ? -1 : added * 1024.0;
}

#ifdef VALTO_HAVE_OPENCV

// The peer pipeline: what the analysis does up to its object lists, in
// OpenCV's own terms.
void OpenCvPipeline(const Picture& picture)
{
    const cv::Mat colour = bench::WrapPicture(picture);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
    cv::Mat once;
    cv::Mat twice;
    cv::medianBlur(grey, once, 3);
    cv::medianBlur(once, twice, 3);
    int channels[] = {0};
    int bins[] = {256};
    float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::Mat histogram;
    cv::calcHist(&twice, 1, channels, cv::Mat(), histogram, 1, bins, ranges);
    // Three classes split at the thirds of the grey range the picture uses.
    double low = 0;
    double high = 0;
    cv::minMaxLoc(twice, &low, &high);
    cv::Mat table(1, 256, CV_8U);
    for (int g = 0; g < 256; ++g)
        table.at<std::uint8_t>(g) = g < low + (high - low) / 3 ? 0 : g < low + 2 * (high - low) / 3 ? 1 : 2;
    cv::Mat classes;
    cv::LUT(twice, table, classes);
    for (int c = 0; c < 2; ++c) {
        const cv::Mat mask = classes == c;
        cv::Mat labels;
        cv::Mat stats;
        cv::Mat centroids;
        benchmark::DoNotOptimize(cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S));
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(mask, contours, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
        benchmark::DoNotOptimize(contours.data());
    }
}

double OpenCvBest(int width)
{
    static std::map<int, double> best;
    auto found = best.find(width);
    if (found == best.end()) {
        cv::setNumThreads(1);
        const Picture& picture = Smear(width);
        found = best.emplace(width, bench::BestSeconds([&] { OpenCvPipeline(picture); }, 5)).first;
    }
    return found->second;
}

#endif

template <typename Run>
void Report(benchmark::State& state, const bench::IterationTimes& times, Run run)
{
    const int width = static_cast<int>(state.range(0));
    const Picture& picture = Smear(width);
    const double pixels = static_cast<double>(picture.Width()) * picture.Height();
    state.counters["peak_bytes_per_pixel"] = PeakBytesAdded(run) / pixels;
#ifdef VALTO_HAVE_OPENCV
    state.counters["ratio_to_opencv"] = times.best / OpenCvBest(width);
    state.counters["opencv_peak_bytes_per_pixel"] = PeakBytesAdded([&] { OpenCvPipeline(picture); }) / pixels;
#else
    (void)times;
#endif
}

void BM_ImageAnalysis(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const Picture& picture = Smear(width);
    const int magnification = MagnificationOf(width);
    const auto times = bench::TimeIterations(state, [&] { AnalyseOnce(picture, magnification); });
    Report(state, times, [&] { AnalyseOnce(picture, magnification); });
}

void BM_NucleiCount(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const Picture& picture = Smear(width);
    const int magnification = MagnificationOf(width);
    const auto times = bench::TimeIterations(state, [&] { CountOnce(picture, magnification); });
    Report(state, times, [&] { CountOnce(picture, magnification); });
}

#ifdef VALTO_HAVE_OPENCV
void BM_OpenCvPipeline(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Picture& picture = Smear(static_cast<int>(state.range(0)));
    bench::TimeIterations(state, [&] { OpenCvPipeline(picture); });
}
BENCHMARK(BM_OpenCvPipeline)->Arg(640)->Arg(1600)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_ImageAnalysis)->Arg(640)->Arg(1600)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NucleiCount)->Arg(640)->Arg(1600)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
