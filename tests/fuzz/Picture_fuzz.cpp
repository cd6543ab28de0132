// libFuzzer target for the camera picture readers (PNG through libpng, JPEG
// and TIFF through Qt's readers, after our structure checks): any bytes
// either decode into a picture or throw valto::Error with one line, never
// anything worse, and nothing of the libraries reaches standard error as a
// line of its own. Built with clang and -DVALTO_BUILD_FUZZ=ON (target
// valto_picture_fuzz); every build replays tests/fuzz/picture-seeds through
// the same function (valto_picture_seed_replay).
#include "frame/Error.h"
#include "imagefiles/FileStructure.h"
#include "imagefiles/PictureFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // The name follows the bytes, so that unknown bytes reach a reader too.
    const char* name = "fuzz.png";
    switch (valto::KindOfPictureBytes(bytes)) {
    case valto::PictureKind::Jpeg: name = "fuzz.jpg"; break;
    case valto::PictureKind::Tiff: name = "fuzz.tif"; break;
    case valto::PictureKind::Bitmap: name = "fuzz.bmp"; break;
    case valto::PictureKind::Png:
    case valto::PictureKind::Unknown: break;
    }
    try {
        const valto::Picture picture = valto::DecodePictureFile(bytes, name);
        if (picture.Empty())
            __builtin_trap();
    } catch (const valto::Error& e) {
        if (std::string(e.what()).find('\n') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
