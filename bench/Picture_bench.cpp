// Reading a bitmap and one pass of ReadPixel and MakeColour, each beside a
// plain copy of the same bytes (the physical floor) measured in the same run;
// reading and saving a 4000 x 3000 bitmap file, in interleaved pairs with
// OpenCV's imread and imwrite of the same file (ours also makes the saved
// file durable before it gets its name, which imwrite does not).
#include "BenchPictures.h"

#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef VALTO_HAVE_OPENCV
#include <opencv2/imgcodecs.hpp>
#endif

namespace {

using namespace valto;

const std::vector<std::uint8_t>& BitmapBytes()
{
    static const std::vector<std::uint8_t> bytes = EncodeBitmap(bench::BigPicture());
    return bytes;
}

// The time of one plain copy of `size` bytes: the best of a few runs.
double CopySeconds(std::size_t size)
{
    std::vector<std::uint8_t> from(size, 1), to(size);
    return bench::BestSeconds([&] {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
    });
}

// Times `body` per iteration and reports its ratio to a plain copy of `size` bytes.
template <typename Body>
void TimeAgainstCopy(benchmark::State& state, std::size_t size, Body body)
{
    const bench::IterationTimes times = bench::TimeIterations(state, body);
    state.counters["ratio_to_copy"] = times.total / static_cast<double>(state.iterations()) / CopySeconds(size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_CopyBitmapBytes(benchmark::State& state)
{
    const auto& bytes = BitmapBytes();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyBitmapBytes)->Unit(benchmark::kMillisecond);

void BM_DecodeBitmap(benchmark::State& state)
{
    const auto& bytes = BitmapBytes();
    TimeAgainstCopy(state, bytes.size(), [&] {
        Picture picture = DecodeBitmap(bytes, "bench.bmp");
        benchmark::DoNotOptimize(picture.Data());
    });
}
BENCHMARK(BM_DecodeBitmap)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CopyPictureBytes(benchmark::State& state)
{
    const Picture& source = bench::BigPicture();
    Picture target(source.Width(), source.Height());
    const std::size_t size = source.RowBytes() * static_cast<std::size_t>(source.Height());
    for (auto _ : state) {
        std::memcpy(target.Data(), source.Data(), size);
        benchmark::DoNotOptimize(target.Data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_CopyPictureBytes)->Unit(benchmark::kMillisecond);

// Every pixel read with ReadPixel and written back as the grey MakeColour.
void BM_ReadPixelMakeColourPass(benchmark::State& state)
{
    const Picture& source = bench::BigPicture();
    Picture target(source.Width(), source.Height());
    TimeAgainstCopy(state, source.RowBytes() * static_cast<std::size_t>(source.Height()), [&] {
        for (int y = 0; y < source.Height(); ++y) {
            std::uint8_t* out = target.Row(y);
            for (int x = 0; x < source.Width(); ++x, out += 3) {
                const PixelValues v = ReadPixel(source, x, y);
                const std::uint32_t c = MakeColour(v.grey, v.grey, v.grey);
                out[0] = static_cast<std::uint8_t>(c);
                out[1] = static_cast<std::uint8_t>(c >> 8);
                out[2] = static_cast<std::uint8_t>(c >> 16);
            }
        }
        benchmark::DoNotOptimize(target.Data());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_ReadPixelMakeColourPass)->UseManualTime()->Unit(benchmark::kMillisecond);

// A file of the big picture in the temporary folder, written once and
// removed when the benchmarks end.
const std::string& BigPictureFile()
{
    struct File {
        std::string path =
            (std::filesystem::temp_directory_path() / ("valto-bench-" + std::to_string(::getpid()) + ".bmp")).string();
        File() { WriteBitmapFile(path, bench::BigPicture()); }
        ~File() { std::filesystem::remove(path); }
    };
    static const File file;
    return file.path;
}

void BM_ReadBitmapFile(benchmark::State& state)
{
    const std::string& path = BigPictureFile();
    const auto ours = [&] {
        Picture picture = ReadBitmapFile(path);
        benchmark::DoNotOptimize(picture.Data());
    };
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    bench::TimePairs(state, ours, [&] {
        cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
        benchmark::DoNotOptimize(picture.data);
    });
#else
    bench::TimeIterations(state, ours);
#endif
}
BENCHMARK(BM_ReadBitmapFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteBitmapFile(benchmark::State& state)
{
    const Picture& picture = bench::BigPicture();
    const std::string path = BigPictureFile() + ".out.bmp";
    const auto ours = [&] { WriteBitmapFile(path, picture); };
#ifdef VALTO_HAVE_OPENCV
    cv::setNumThreads(1);
    const cv::Mat colour = bench::WrapPicture(picture);
    cv::Mat stored;
    cv::cvtColor(colour, stored, cv::COLOR_RGB2BGR);
    bench::TimePairs(state, ours, [&] { cv::imwrite(path, stored); });
#else
    bench::TimeIterations(state, ours);
#endif
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteBitmapFile)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
