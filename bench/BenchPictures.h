#pragma once

#include "frame/OperationContext.h"
#include "histogram/Segmentation.h"
#include "imaging/BitmapFile.h"
#include "imaging/Picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace valto::bench {

// A colour picture of the given size with smooth gradients and some
// pseudo-random texture, the same in every run.
inline Picture MakeColourPicture(int width, int height)
{
    Picture picture(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>((state >> 24) & 31u);
            row[3 * x] = static_cast<std::uint8_t>((x * 255 / width + noise) & 255);
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / height + noise) & 255);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + noise) & 255);
        }
    }
    return picture;
}

// The 4000 x 3000 colour picture, made once for every benchmark that reads it.
inline const Picture& BigPicture()
{
    static const Picture picture = MakeColourPicture(4000, 3000);
    return picture;
}

// The seconds since `start` on the steady clock.
inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `runs` runs of `body`, in seconds.
template <typename Body>
double BestSeconds(Body body, int runs = 10)
{
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

// The total and the best of the iteration times of a manually timed benchmark.
struct IterationTimes {
    double total = 0;
    double best = 1e9;
};

// Times `body` once per iteration of `state` and hands each time to the
// benchmark as the iteration's manual time.
template <typename Body>
IterationTimes TimeIterations(benchmark::State& state, Body body)
{
    IterationTimes times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        times.total += seconds;
        times.best = std::min(times.best, seconds);
    }
    return times;
}

#ifdef VALTO_HAVE_OPENCV

// The picture's pixels seen as a three-channel OpenCV image, without a copy.
inline cv::Mat WrapPicture(const Picture& picture)
{
    return cv::Mat(picture.Height(), picture.Width(), CV_8UC3, const_cast<std::uint8_t*>(picture.Data()));
}

// Does nothing: for pairs whose runs need no preparation.
inline void NoPreparation() {}

// Times ours and the peer in interleaved pairs, one of each per iteration,
// the order alternating, so that both see the same state of the machine;
// `prepare` runs untimed before each of our runs (to restore a picture ours
// changes in place). Our time is the iteration's time; the counters give the
// peer's median time and the median of the ratios taken pair by pair.
template <typename Ours, typename Peer, typename Prepare = void (*)()>
void TimePairs(benchmark::State& state, Ours ours, Peer peer, Prepare prepare = NoPreparation)
{
    std::vector<double> ratios;
    std::vector<double> peerTimes;
    bool oursFirst = true;
    const auto timed = [](auto& body) {
        const auto start = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        return SecondsSince(start);
    };
    for (auto _ : state) {
        double mine = 0;
        double theirs = 0;
        if (oursFirst) {
            prepare();
            mine = timed(ours);
            theirs = timed(peer);
        } else {
            theirs = timed(peer);
            prepare();
            mine = timed(ours);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(mine);
        ratios.push_back(mine / theirs);
        peerTimes.push_back(theirs);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["peer_ms"] = median(peerTimes) * 1000;
    state.counters["ratio"] = median(ratios);
}

#endif

// The three picture sizes of the grids.
inline constexpr std::array<std::pair<int, int>, 3> Sizes = {{{640, 480}, {1600, 1200}, {4000, 3000}}};

// The kinds of input picture: made up, or a real smear upscaled.
enum class Kind { Synthetic = 0, Smear = 1 };

inline const char* KindName(Kind kind)
{
    return kind == Kind::Smear ? "smear" : "synthetic";
}

// Registers a benchmark for each size and kind: args {size index, kind}.
inline void SizesAndKinds(benchmark::internal::Benchmark* b)
{
    for (int size = 0; size < static_cast<int>(Sizes.size()); ++size)
        for (int kind = 0; kind < 2; ++kind)
            b->Args({size, kind});
}

// A smear of the datasets folder upscaled to the size (bicubic with OpenCV,
// else by nearest pixel), made once per size.
inline const Picture& SmearPicture(int width, int height)
{
    static std::map<std::pair<int, int>, Picture> pictures;
    auto it = pictures.find({width, height});
    if (it != pictures.end())
        return it->second;
    const Picture smear = ReadBitmapFile(VALTO_DATASETS "/chula-rbc-12/chula-001.bmp");
    Picture scaled(width, height);
#ifdef VALTO_HAVE_OPENCV
    const cv::Mat from(smear.Height(), smear.Width(), CV_8UC3, const_cast<std::uint8_t*>(smear.Data()));
    cv::Mat to(height, width, CV_8UC3, scaled.Data());
    cv::resize(from, to, to.size(), 0, 0, cv::INTER_CUBIC);
#else
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            scaled.SetColour(x, y, smear.Colour(x * smear.Width() / width, y * smear.Height() / height));
#endif
    return pictures.emplace(std::pair{width, height}, std::move(scaled)).first->second;
}

// The colour picture of a benchmark's args {size index, kind}.
inline const Picture& ColourPicture(const benchmark::State& state)
{
    static std::map<std::pair<int, int>, Picture> synthetic;
    const auto [width, height] = Sizes[static_cast<std::size_t>(state.range(0))];
    if (static_cast<Kind>(state.range(1)) == Kind::Smear)
        return SmearPicture(width, height);
    auto it = synthetic.find({width, height});
    if (it == synthetic.end())
        it = synthetic.emplace(std::pair{width, height}, MakeColourPicture(width, height)).first;
    return it->second;
}

// A segmented smear (grey classes) and its class values, ascending.
struct SegmentedSmear {
    Picture picture;
    std::vector<std::int32_t> classes;
};

inline const SegmentedSmear& SegmentedSmearPicture(int width, int height)
{
    static std::map<std::pair<int, int>, SegmentedSmear> pictures;
    auto it = pictures.find({width, height});
    if (it != pictures.end())
        return it->second;
    SegmentedSmear segmented;
    QuietContext quiet;
    segmented.classes = SegmentByRecognition(SmearPicture(width, height), segmented.picture, quiet.context).maxima;
    return pictures.emplace(std::pair{width, height}, std::move(segmented)).first->second;
}

// Names a benchmark's picture in its label.
inline void LabelPicture(benchmark::State& state, const std::string& more = {})
{
    const auto [width, height] = Sizes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + " " +
                   KindName(static_cast<Kind>(state.range(1))) + (more.empty() ? "" : " " + more));
}

}  // namespace valto::bench
