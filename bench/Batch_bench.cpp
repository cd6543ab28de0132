// valto-cli batch over a folder of 24 smears of the shared datasets (640 x
// 480, in name order) with one job and with every core, each run a whole
// process as a laboratory starts it. Reports images_per_second, and for
// the run on every core its speed_up over the one-job run (the mean time of
// one batch with one job over the mean time with every core).
//
// BM_BatchOverlays: a laboratory's night in small, 260 smears derived from
// the 26 of the shared datasets (each as it is, mirrored, turned and
// shifted round, ten ways) analysed with overlays, on one job and on every
// core, beside the same batch without overlays in the same iterations (the
// peer). Reports images_per_second, images_per_second_per_core, on every
// core efficiency (the speed-up over one job divided by the jobs), and the
// peer's without_overlays_images_per_second with the overlays' cost per
// image and core, overlay_ms_per_image, and the processor time of the batch
// with overlays per image, cpu_ms_per_image. The time is the batch with
// overlays.
#include "imaging/BitmapFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int SmearCount = 24;

// The folder of smears, made once in the temporary folder and removed at exit.
const std::string& SmearFolder()
{
    static const std::string folder = [] {
        std::vector<fs::path> smears;
        for (const char* set : {"bccd", "chula-rbc-12", "chula-rbc-diseases"})
            for (const auto& entry : fs::directory_iterator(fs::path(VALTO_DATASETS) / set))
                if (entry.path().extension() == ".bmp")
                    smears.push_back(entry.path());
        std::sort(smears.begin(), smears.end());
        if (smears.size() < SmearCount)
            throw std::runtime_error("the shared datasets hold fewer than 24 smears");
        const fs::path made = fs::temp_directory_path() / ("valto-batch-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        for (int i = 0; i < SmearCount; ++i)
            fs::copy_file(smears[static_cast<std::size_t>(i)], made / smears[static_cast<std::size_t>(i)].filename(),
                          fs::copy_options::overwrite_existing);
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("valto-batch-bench-" + std::to_string(::getpid()))); });
        return made.string();
    }();
    return folder;
}

double oneJobSeconds = 0;

void BM_Batch(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    const std::string command = std::string("'") + VALTO_CLI +
                                "' batch --magnification 1000 --ee-dir '" VALTO_EE_DIR "' --jobs " +
                                std::to_string(jobs) + " '" + SmearFolder() + "' >/dev/null 2>&1";
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("valto-cli batch failed");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double mean = seconds / static_cast<double>(state.iterations());
    state.counters["images_per_second"] =
        benchmark::Counter(static_cast<double>(SmearCount * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["jobs"] = jobs;
    if (jobs == 1)
        oneJobSeconds = mean;
    else if (oneJobSeconds > 0)
        state.counters["speed_up"] = oneJobSeconds / mean;
}

// One of ten ways to derive a smear from another of the same size: as it
// is, mirrored, upside down, turned half round, or shifted round by a
// quarter or a half of its width or height.
valto::Picture Derived(const valto::Picture& smear, int way)
{
    const int w = smear.Width();
    const int h = smear.Height();
    const int shifts[][2] = {{w / 4, 0}, {w / 2, 0}, {0, h / 4}, {0, h / 2}, {w / 4, h / 4}, {w / 2, h / 2}};
    valto::Picture made(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x;
            int sy = y;
            if (way == 1 || way == 3)
                sx = w - 1 - x;
            if (way == 2 || way == 3)
                sy = h - 1 - y;
            if (way >= 4) {
                sx = (x + shifts[way - 4][0]) % w;
                sy = (y + shifts[way - 4][1]) % h;
            }
            std::memcpy(made.Row(y) + 3 * x, smear.Row(sy) + 3 * sx, 3);
        }
    return made;
}

constexpr int DerivedWays = 10;

// The 260 derived smears, made once in the temporary folder and removed at exit.
const std::string& DerivedFolder(int& count)
{
    static int made = 0;
    static const std::string folder = [] {
        std::vector<fs::path> smears;
        for (const char* set : {"bccd", "chula-rbc-12", "chula-rbc-diseases"})
            for (const auto& entry : fs::directory_iterator(fs::path(VALTO_DATASETS) / set))
                if (entry.path().extension() == ".bmp")
                    smears.push_back(entry.path());
        std::sort(smears.begin(), smears.end());
        const fs::path where = fs::temp_directory_path() / ("valto-batch-night-" + std::to_string(::getpid()));
        fs::create_directories(where);
        for (const fs::path& smear : smears) {
            const valto::Picture picture = valto::ReadBitmapFile(smear.string());
            for (int way = 0; way < DerivedWays; ++way) {
                valto::WriteBitmapFile((where / (smear.stem().string() + "-" + std::to_string(way) + ".bmp")).string(),
                                       Derived(picture, way));
                ++made;
            }
        }
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("valto-batch-night-" + std::to_string(::getpid()))); });
        return where.string();
    }();
    count = made;
    return folder;
}

// The processor time, user and system, of the finished child processes so far.
double ChildrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double oneJobOverlaySeconds = 0;

void BM_BatchOverlays(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    int count = 0;
    const std::string& folder = DerivedFolder(count);
    const std::string overlays = folder + "-overlays";
    const std::string batch = std::string("'") + VALTO_CLI +
                              "' batch --magnification 1000 --ee-dir '" VALTO_EE_DIR "' --jobs " +
                              std::to_string(jobs) + " '" + folder + "'";
    const std::string drawn = batch + " --overlays '" + overlays + "' >/dev/null 2>&1";
    // The peer: the same batch without overlays, in the same iterations.
    const std::string plain = batch + " >/dev/null 2>&1";
    double seconds = 0;
    double plainSeconds = 0;
    double cpuSeconds = 0;  // of the batches with overlays, every thread's
    for (auto _ : state) {
        for (const auto& [command, total] : {std::pair{&drawn, &seconds}, std::pair{&plain, &plainSeconds}}) {
            const double cpuBefore = ChildrenCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            if (std::system(command->c_str()) != 0) {
                state.SkipWithError("valto-cli batch failed");
                return;
            }
            *total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (command == &drawn)
                cpuSeconds += ChildrenCpuSeconds() - cpuBefore;
        }
    }
    fs::remove_all(overlays);
    const double mean = seconds / static_cast<double>(state.iterations());
    const double plainMean = plainSeconds / static_cast<double>(state.iterations());
    state.counters["without_overlays_images_per_second"] = static_cast<double>(count) / plainMean;
    state.counters["overlay_ms_per_image"] = (mean - plainMean) * 1000 * jobs / static_cast<double>(count);
    // On a machine shared with other work, the processor time of the run
    // tells the batch's own cost of more jobs from the cores it did not get.
    state.counters["cpu_ms_per_image"] = cpuSeconds * 1000 / static_cast<double>(state.iterations()) / count;
    state.counters["images"] = count;
    state.counters["images_per_second"] = static_cast<double>(count) / mean;
    state.counters["images_per_second_per_core"] = static_cast<double>(count) / mean / jobs;
    state.counters["jobs"] = jobs;
    if (jobs == 1)
        oneJobOverlaySeconds = mean;
    else if (oneJobOverlaySeconds > 0)
        state.counters["efficiency"] = oneJobOverlaySeconds / mean / jobs;
}

int Cores()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

BENCHMARK(BM_Batch)->Arg(1)->Arg(Cores())->ArgName("jobs")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchOverlays)
    ->Arg(1)
    ->Arg(Cores())
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
