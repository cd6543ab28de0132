/*
 * Turns colour pixels into grey through GreyOf, either one row into a caller's buffer or a whole
 * picture into a new one.
 */
#include "imaging/Pixel.h"

namespace valto {

// The buffer needs Width() bytes, one per pixel rather than three, and y must be an existing row.
void ReadGreyRow(const Picture& picture, int y, std::uint8_t* out)
{
    const std::uint8_t* p = picture.Row(y);
    const int width = picture.Width();
    for (int x = 0; x < width; ++x, p += 3)
        out[x] = static_cast<std::uint8_t>(GreyOf(p[0], p[1], p[2]));
}

Picture GreyPicture(const Picture& picture)
{
    Picture grey(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* in = picture.Row(y);
        std::uint8_t* out = grey.Row(y);
        for (int x = 0; x < picture.Width(); ++x, in += 3, out += 3)
            out[0] = out[1] = out[2] = static_cast<std::uint8_t>(GreyOf(in[0], in[1], in[2]));
    }
    return grey;
}

}  // namespace valto
