// The whole-process bench: valto-cli against a small OpenCV program doing
// the same job (valto_whole_peer), each run as its own process on the same
// input file, from reading it to writing the output. The inputs are a smear
// of the datasets folder upscaled to 640 x 480, 1600 x 1200 and 4000 x 3000,
// and for labelling the segmented smear with its brightest class. Every
// pair runs ours and the peer back to back, in alternating order; the time
// ratio is taken pair by pair and the median printed, beside the peak
// memory (maximum resident set) of both. "work" is the ratio of the times
// above each program's start-up (its median time on a 1 x 1 picture), since
// the peer spends some tens of milliseconds loading its libraries; it is
// printed at 4000 x 3000 only.
//
// The memory of a picture is what a run holds above the same command on a
// 1 x 1 picture (the program's own start-up), per source pixel. At
// 4000 x 3000 it must stay within 6.5 bytes for apply, 3.5 for histogram and
// 8 for objects; the bench exits with status 1 when one does not.
//
//   valto_whole_bench [--cli PATH] [--pairs N] [--keep]
// --cli runs another build of valto-cli (an older one, to compare); --keep
// leaves the input files in their temporary folder and names it.
#include "frame/OperationContext.h"
#include "histogram/Segmentation.h"
#include "imaging/BitmapFile.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace valto;

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs a program with its arguments, its output thrown away; fails the bench
// when the program fails.
Run RunProcess(const std::vector<std::string>& argv)
{
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        ::execv(args[0], args.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "valto_whole_bench: %s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(2);
    }
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Job {
    std::string name;
    // The arguments after the program for a given input and output file.
    std::vector<std::string> (*ours)(const std::string& in, const std::string& out, int c);
    std::vector<std::string> (*peer)(const std::string& in, const std::string& out, int c);
    bool segmentedInput = false;
    double limit = 0;  // bytes per source pixel above start-up; 0: none
};

const std::vector<Job>& Jobs()
{
    using Args = std::vector<std::string>;
    static const std::vector<Job> jobs = {
        {"apply FiltrosMediana",
         [](const std::string& in, const std::string& out, int) {
             return Args{"apply", "FiltrosMediana", in, out};
         },
         [](const std::string& in, const std::string& out, int) {
             return Args{"median", in, out};
         },
         false, 6.5},
        {"apply EfectosGrises",
         [](const std::string& in, const std::string& out, int) {
             return Args{"apply", "EfectosGrises", in, out};
         },
         [](const std::string& in, const std::string& out, int) {
             return Args{"grey", in, out};
         },
         false, 6.5},
        {"histogram",
         [](const std::string& in, const std::string&, int) {
             return Args{"histogram", in};
         },
         [](const std::string& in, const std::string&, int) {
             return Args{"histogram", in};
         },
         false, 3.5},
        {"segment",
         [](const std::string& in, const std::string& out, int) {
             return Args{"segment", in, out};
         },
         [](const std::string& in, const std::string& out, int) {
             return Args{"segment", in, out};
         },
         false, 0},
        {"objects label",
         [](const std::string& in, const std::string& out, int c) {
             return Args{"objects", "label", in, out, "--class", std::to_string(c)};
         },
         [](const std::string& in, const std::string& out, int c) {
             return Args{"label", std::to_string(c), in, out};
         },
         true, 8},
    };
    return jobs;
}

struct Input {
    int width = 0;
    int height = 0;
    std::string smear;
    std::string segmented;
    int brightestClass = 0;
};

// The smear upscaled to the size, and its segmentation.
Input MakeInput(const Picture& smear, int width, int height, const std::filesystem::path& folder)
{
    Input input{width, height, {}, {}, 0};
    Picture scaled(width, height);
    const cv::Mat from(smear.Height(), smear.Width(), CV_8UC3, const_cast<std::uint8_t*>(smear.Data()));
    cv::Mat to(height, width, CV_8UC3, scaled.Data());
    cv::resize(from, to, to.size(), 0, 0, cv::INTER_CUBIC);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    input.smear = (folder / ("smear-" + size + ".bmp")).string();
    WriteBitmapFile(input.smear, scaled);
    QuietContext quiet;
    Picture segmented;
    const CriticalPoints classes = SegmentByRecognition(scaled, segmented, quiet.context);
    input.segmented = (folder / ("segmented-" + size + ".bmp")).string();
    WriteBitmapFile(input.segmented, segmented);
    input.brightestClass = classes.maxima.empty() ? 255 : classes.maxima.back();
    return input;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string cli = VALTO_CLI;
    int pairs = 7;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--keep")
            keep = true;
        else if (option == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (option == "--pairs" && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
    }
    const std::string peer = VALTO_PEER;
    cv::setNumThreads(1);

    std::string pattern = (std::filesystem::temp_directory_path() / "valto-whole-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path folder = pattern;
    const Picture smear = ReadBitmapFile(VALTO_DATASETS "/chula-rbc-12/chula-001.bmp");
    std::vector<Input> inputs;
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1600, 1200}, std::pair{4000, 3000}})
        inputs.push_back(MakeInput(smear, w, h, folder));
    const Input tiny = MakeInput(smear, 1, 1, folder);
    const std::string out = (folder / "out.bmp").string();

    std::printf("%-22s %-10s %9s %9s %7s %7s %9s %9s %7s %8s\n", "command", "size", "ours ms", "peer ms", "time",
                "work", "ours MB", "peer MB", "memory", "B/pixel");
    bool withinLimits = true;
    for (const Job& job : Jobs()) {
        const auto oursArgs = [&](const Input& in) {
            auto args = job.ours(job.segmentedInput ? in.segmented : in.smear, out, in.brightestClass);
            args.insert(args.begin(), cli);
            return args;
        };
        const auto peerArgs = [&](const Input& in) {
            auto args = job.peer(job.segmentedInput ? in.segmented : in.smear, out, in.brightestClass);
            args.insert(args.begin(), peer);
            return args;
        };
        // The 1 x 1 runs: what each program costs before it reads any pixel.
        std::vector<double> oursStart, peerStart;
        long startUp = 0;
        for (int pair = 0; pair < pairs; ++pair) {
            const Run mine = RunProcess(oursArgs(tiny));
            startUp = std::max(startUp, mine.peakKilobytes);
            oursStart.push_back(mine.seconds);
            peerStart.push_back(RunProcess(peerArgs(tiny)).seconds);
        }
        const double oursZero = Median(oursStart);
        const double peerZero = Median(peerStart);
        std::printf("%-22s %-10s %9.1f %9.1f   (start-up: a 1 x 1 picture)\n", job.name.c_str(), "1x1", oursZero * 1000,
                    peerZero * 1000);
        for (const Input& in : inputs) {
            std::vector<double> ratios, workRatios, oursTimes, peerTimes, memoryRatios;
            long oursPeak = 0;
            long peerPeak = 0;
            RunProcess(oursArgs(in));  // the file into the page cache, for both
            for (int pair = 0; pair < pairs; ++pair) {
                Run a, b;
                if (pair % 2 == 0) {
                    a = RunProcess(oursArgs(in));
                    b = RunProcess(peerArgs(in));
                } else {
                    b = RunProcess(peerArgs(in));
                    a = RunProcess(oursArgs(in));
                }
                ratios.push_back(a.seconds / b.seconds);
                workRatios.push_back(std::max(a.seconds - oursZero, 1e-4) / std::max(b.seconds - peerZero, 1e-4));
                oursTimes.push_back(a.seconds);
                peerTimes.push_back(b.seconds);
                memoryRatios.push_back(static_cast<double>(a.peakKilobytes) / static_cast<double>(b.peakKilobytes));
                oursPeak = std::max(oursPeak, a.peakKilobytes);
                peerPeak = std::max(peerPeak, b.peakKilobytes);
            }
            const double pixels = static_cast<double>(in.width) * in.height;
            const double perPixel = static_cast<double>(oursPeak - startUp) * 1024.0 / pixels;
            const bool largest = in.width == 4000;
            const bool over = largest && job.limit > 0 && perPixel > job.limit;
            withinLimits = withinLimits && !over;
            const std::string size = std::to_string(in.width) + "x" + std::to_string(in.height);
            // Below the largest size the work is a few milliseconds against
            // a start-up that varies by as much: its ratio would be noise.
            char work[16] = "      -";
            if (largest)
                std::snprintf(work, sizeof work, "%6.2fx", Median(workRatios));
            std::printf("%-22s %-10s %9.1f %9.1f %6.2fx %s %9.1f %9.1f %6.2fx %8.2f%s\n", job.name.c_str(),
                        size.c_str(), Median(oursTimes) * 1000, Median(peerTimes) * 1000, Median(ratios), work,
                        oursPeak / 1024.0, peerPeak / 1024.0, Median(memoryRatios), perPixel,
                        over ? "  over the limit" : (largest && job.limit > 0 ? "  within the limit" : ""));
            std::fflush(stdout);
        }
    }
    if (keep)
        std::printf("inputs kept in %s\n", folder.c_str());
    else
        std::filesystem::remove_all(folder);
    return withinLimits ? 0 : 1;
}
