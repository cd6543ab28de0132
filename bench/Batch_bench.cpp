// valto-cli batch over a folder of 24 smears of the shared datasets (640 x
// 480, in name order) with one job and with every core, each run a whole
// process as a laboratory starts it. Reports images_per_second, and for
// the run on every core its speed_up over the one-job run (the mean time of
// one batch with one job over the mean time with every core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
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

int Cores()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

BENCHMARK(BM_Batch)->Arg(1)->Arg(Cores())->ArgName("jobs")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
