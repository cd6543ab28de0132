#pragma once

#include "imaging/Picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/core.hpp>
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

#endif

}  // namespace valto::bench
