// The whole-process bench: valto-cli against the lean OpenCV program doing
// the same job (valto_whole_peer), each run as its own process on the same
// input file, from reading it to writing the output, beside the floor (the
// input mapped and the same bytes written). The inputs are a smear of the
// datasets folder upscaled to 640 x 480, 1600 x 1200, 4000 x 3000 and
// 10000 x 8000, and for labelling the segmented smear with its brightest
// class. Before any timing, the outputs of valto-cli and the peer (picture
// and answer) are checked byte for byte; the analysis peer is a pipeline of
// the same shape, not the same answer. Every round runs ours, the peer and
// the floor back to back, in rotating order; the time ratio is taken round
// by round and the median printed, beside the peak memory (maximum resident
// set, start-up included) of both and ours per source pixel.
//
// Per command it also prints the exponent of the time from 4000 x 3000 to
// 10000 x 8000 (1 is linear in the pixels) and, at 10000 x 8000, how much
// slower ours runs right after another program has used 2 GB than back to
// back (the spread).
//
// At 4000 x 3000 the peak memory per source pixel, start-up included, must
// stay within 6.5 bytes for apply, segment and objects, 1 for histogram and
// 8 for analyze; the bench exits with status 1 when one does not, or when
// an output differs from the peer's.
//
//   valto_whole_bench [--cli PATH] [--pairs N] [--folder DIR] [--keep]
// --cli runs another build of valto-cli (an older one, to compare); --folder
// is where the inputs and outputs go (default: /dev/shm where it exists, so
// that the durable save of valto-cli costs no disk, else the temporary
// folder); --keep leaves the input files there and names their folder.
#include "frame/OperationContext.h"
#include "histogram/Segmentation.h"
#include "imaging/BitmapFile.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// Runs a program with its arguments, its standard output thrown away or
// written to `capture` (and with `quiet` its standard error thrown away);
// fails the bench when the program fails.
Run RunProcess(const std::vector<std::string>& argv, const std::string& capture = "/dev/null", bool quiet = false)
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
        if (!std::freopen(capture.c_str(), "w", stdout) || (quiet && !std::freopen("/dev/null", "w", stderr)))
            std::_Exit(126);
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
    double limit = 0;  // bytes per source pixel, start-up included; 0: none
    bool writes = true;  // writes an output picture (the floor writes the same bytes)
    bool sameAnswer = true;  // the peer's picture and answer are ours, byte for byte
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
         false, 1, false},
        {"segment",
         [](const std::string& in, const std::string& out, int) {
             return Args{"segment", in, out};
         },
         [](const std::string& in, const std::string& out, int) {
             return Args{"segment", in, out};
         },
         false, 6.5},
        {"objects label",
         [](const std::string& in, const std::string& out, int c) {
             return Args{"objects", "label", in, out, "--class", std::to_string(c)};
         },
         [](const std::string& in, const std::string& out, int c) {
             return Args{"label", std::to_string(c), in, out};
         },
         true, 6.5},
        {"analyze",
         [](const std::string& in, const std::string&, int) {
             return Args{"analyze", "--magnification", "100", "--ee-dir", VALTO_EE_DIR, in};
         },
         [](const std::string& in, const std::string&, int) {
             return Args{"analyze", in};
         },
         false, 8, false, false},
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

// Reads a whole file, for comparing outputs.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another large program: a child that touches `megabytes` of memory and
// ends, leaving the system's free memory in small pieces as a build does.
void RunLargeProgram(std::size_t megabytes)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::size_t bytes = megabytes << 20;
        auto* memory = static_cast<char*>(std::malloc(bytes));
        if (memory)
            std::memset(memory, 1, bytes);
        std::_Exit(memory && memory[bytes / 2] == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string cli = VALTO_CLI;
    int pairs = 7;
    bool keep = false;
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                  : std::filesystem::temp_directory_path().string();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--keep")
            keep = true;
        else if (option == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (option == "--pairs" && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else if (option == "--folder" && i + 1 < argc)
            base = argv[++i];
    }
    const std::string peer = VALTO_PEER;
    cv::setNumThreads(1);

    std::string pattern = (std::filesystem::path(base) / "valto-whole-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path folder = pattern;
    const Picture smear = ReadBitmapFile(VALTO_DATASETS "/chula-rbc-12/chula-001.bmp");
    std::vector<Input> inputs;
    for (const auto& [w, h] :
         {std::pair{640, 480}, std::pair{1600, 1200}, std::pair{4000, 3000}, std::pair{10000, 8000}})
        inputs.push_back(MakeInput(smear, w, h, folder));
    const Input tiny = MakeInput(smear, 1, 1, folder);
    const std::string out = (folder / "out.bmp").string();
    const std::string peerOut = (folder / "peer-out.bmp").string();
    const std::string oursAnswer = (folder / "ours.json").string();
    const std::string peerAnswer = (folder / "peer.json").string();

    std::printf("%-20s %-10s %8s %8s %8s %7s %7s %8s %8s %7s\n", "command", "size", "ours ms", "peer ms", "floor ms",
                "time", "/floor", "ours MB", "peer MB", "B/pixel");
    bool withinLimits = true;
    bool sameOutputs = true;
    for (const Job& job : Jobs()) {
        const auto inputOf = [&](const Input& in) { return job.segmentedInput ? in.segmented : in.smear; };
        const auto oursArgs = [&](const Input& in) {
            auto args = job.ours(inputOf(in), out, in.brightestClass);
            args.insert(args.begin(), cli);
            return args;
        };
        const auto peerArgs = [&](const Input& in, const std::string& to) {
            auto args = job.peer(inputOf(in), to, in.brightestClass);
            args.insert(args.begin(), peer);
            return args;
        };
        const auto floorArgs = [&](const Input& in) {
            std::vector<std::string> args{VALTO_FLOOR, inputOf(in)};
            if (job.writes)
                args.push_back(out);
            return args;
        };
        // The 1 x 1 runs: what each program costs before it reads any pixel.
        std::vector<double> oursStart, peerStart;
        for (int pair = 0; pair < pairs; ++pair) {
            oursStart.push_back(RunProcess(oursArgs(tiny)).seconds);
            peerStart.push_back(RunProcess(peerArgs(tiny, out)).seconds);
        }
        std::printf("%-20s %-10s %8.1f %8.1f   (start-up: a 1 x 1 picture)\n", job.name.c_str(), "1x1",
                    Median(oursStart) * 1000, Median(peerStart) * 1000);
        double previousOurs = 0, previousPeer = 0, previousPixels = 0;
        for (const Input& in : inputs) {
            const std::string size = std::to_string(in.width) + "x" + std::to_string(in.height);
            // The first runs put the file in the page cache and give the outputs to compare.
            RunProcess(oursArgs(in), oursAnswer);
            const std::string oursPicture = job.writes ? FileBytes(out) : "";
            RunProcess(peerArgs(in, peerOut), peerAnswer);
            if (job.sameAnswer &&
                (FileBytes(oursAnswer) != FileBytes(peerAnswer) || (job.writes && oursPicture != FileBytes(peerOut)))) {
                std::printf("%-20s %-10s the peer's output differs from ours: not timed\n", job.name.c_str(),
                            size.c_str());
                sameOutputs = false;
                continue;
            }
            const bool largest = in.width == 10000;
            // The largest pictures take a second a run: fewer rounds, but at
            // least six, since three gave exponents and spreads that moved by
            // a tenth from one run of the bench to the next.
            const int rounds = largest ? std::max(6, pairs / 2) : pairs;
            std::vector<double> ratios, floorRatios, oursTimes, peerTimes, floorTimes;
            long oursPeak = 0;
            long peerPeak = 0;
            for (int round = 0; round < rounds; ++round) {
                Run a, b, f;
                // Each program goes first, second and third in turn.
                for (int slot = 0; slot < 3; ++slot) {
                    switch ((slot + round) % 3) {
                    case 0: a = RunProcess(oursArgs(in)); break;
                    case 1: b = RunProcess(peerArgs(in, out)); break;
                    default: f = RunProcess(floorArgs(in)); break;
                    }
                }
                ratios.push_back(a.seconds / b.seconds);
                floorRatios.push_back(a.seconds / f.seconds);
                oursTimes.push_back(a.seconds);
                peerTimes.push_back(b.seconds);
                floorTimes.push_back(f.seconds);
                oursPeak = std::max(oursPeak, a.peakKilobytes);
                peerPeak = std::max(peerPeak, b.peakKilobytes);
            }
            const double pixels = static_cast<double>(in.width) * in.height;
            const double perPixel = static_cast<double>(oursPeak) * 1024.0 / pixels;
            const bool limited = in.width == 4000 && job.limit > 0;
            const bool over = limited && perPixel > job.limit;
            withinLimits = withinLimits && !over;
            std::printf("%-20s %-10s %8.1f %8.1f %8.1f %6.2fx %6.2fx %8.1f %8.1f %7.2f%s\n", job.name.c_str(),
                        size.c_str(), Median(oursTimes) * 1000, Median(peerTimes) * 1000, Median(floorTimes) * 1000,
                        Median(ratios), Median(floorRatios), oursPeak / 1024.0, peerPeak / 1024.0, perPixel,
                        over ? "  over the limit" : (limited ? "  within the limit" : ""));
            if (largest && previousPixels > 0) {
                const double step = std::log(pixels / previousPixels);
                // Right after another large program, against back to back.
                std::vector<double> after;
                for (int round = 0; round < pairs; ++round) {
                    RunLargeProgram(2048);
                    after.push_back(RunProcess(oursArgs(in)).seconds);
                }
                std::printf("%-20s exponent from 4000x3000: ours %.2f, peer %.2f; after a 2 GB program %.1f ms, "
                            "%.2fx back to back\n",
                            job.name.c_str(), std::log(Median(oursTimes) / previousOurs) / step,
                            std::log(Median(peerTimes) / previousPeer) / step, Median(after) * 1000,
                            Median(after) / Median(oursTimes));
            }
            previousOurs = Median(oursTimes);
            previousPeer = Median(peerTimes);
            previousPixels = pixels;
            std::fflush(stdout);
        }
    }
    // A laboratory's night: 15 smears of 4000 x 3000 on 15 jobs, the whole
    // process within 1.5 GB.
    {
        const std::filesystem::path smears = folder / "batch";
        std::filesystem::create_directory(smears);
        const Input& large = inputs[2];
        for (int i = 0; i < 15; ++i)
            std::filesystem::create_hard_link(large.smear, smears / ("smear-" + std::to_string(i) + ".bmp"));
        const Run batch = RunProcess({cli, "batch", "--magnification", "100", "--ee-dir", VALTO_EE_DIR, "--jobs", "15",
                                      smears.string()},
                                     "/dev/null", true);
        const double megabytes = batch.peakKilobytes / 1024.0;
        const bool over = batch.peakKilobytes * 1024.0 > 1.5e9;
        withinLimits = withinLimits && !over;
        std::printf("%-20s %-10s %8.1f %26s %8.1f %17s\n", "batch, 15 jobs", "15x4000x3000", batch.seconds * 1000, "",
                    megabytes, over ? "over 1.5 GB" : "within 1.5 GB");
    }
    if (keep)
        std::printf("inputs kept in %s\n", folder.c_str());
    else
        std::filesystem::remove_all(folder);
    return withinLimits && sameOutputs ? 0 : 1;
}
