// libFuzzer target for the bitmap reader: any bytes either decode into a
// picture or throw valto::Error, never anything worse. Built with clang and
// -DVALTO_BUILD_FUZZ=ON (target valto_bitmap_fuzz); run it with the seed
// folders, e.g. ./valto_bitmap_fuzz -max_total_time=60 NEW tests/fuzz/bitmap-seeds
// build/.../tests/bitmap-seeds-generated. Every build replays those seeds
// through the same function (valto_bitmap_seed_replay, SeedReplay.cpp).
#include "frame/Error.h"
#include "imaging/BitmapFile.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const valto::Picture picture = valto::DecodeBitmap(std::span(data, size), "fuzz.bmp");
        if (picture.Empty())
            __builtin_trap();
    } catch (const valto::Error&) {
    }
    return 0;
}
