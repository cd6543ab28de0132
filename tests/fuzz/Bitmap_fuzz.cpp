// libFuzzer target for the bitmap reader: any bytes either decode into a
// picture or throw valto::Error, never anything worse. Built with clang and
// -DVALTO_BUILD_FUZZ=ON (target valto_bitmap_fuzz); run it with a folder of
// seed bitmaps, e.g. ./valto_bitmap_fuzz -max_total_time=60 -max_len=4096 seeds/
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
