/*
 * Pins down how a pixel is read, packed, limited and turned to grey. The grey value is the
 * truncated mean of the three channels, and a position outside the picture yields a marker instead
 * of a colour. The noise and point effect tests build their expected pictures on these same
 * helpers, so a change here shifts their results too.
 */
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

namespace valto {
namespace {

TEST(ReadPixel, ComponentsAndGreyOfInsidePixels)
{
    struct Row {
        const char* name;
        std::uint32_t colour;
        PixelValues expected;
    };
    // The mean is cut, not rounded: 764 / 3 = 254.67 gives 254 and 2 / 3 gives 0.
    const Row rows[] = {
        {"(10, 20, 30)", MakeColour(10, 20, 30), {10, 20, 30, 20}},
        {"(255, 255, 254) is grey 254", MakeColour(255, 255, 254), {255, 255, 254, 254}},
        {"(1, 1, 0) truncates to 0", MakeColour(1, 1, 0), {1, 1, 0, 0}},
        {"white", MakeColour(255, 255, 255), {255, 255, 255, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture(3, 2);
        // The far corner of a 3 x 2 picture; with width and height exchanged it would count as
        // outside.
        picture.SetColour(2, 1, row.colour);
        const PixelValues v = ReadPixel(picture, 2, 1);
        EXPECT_EQ(v.red, row.expected.red);
        EXPECT_EQ(v.green, row.expected.green);
        EXPECT_EQ(v.blue, row.expected.blue);
        EXPECT_EQ(v.grey, row.expected.grey);
    }
}

TEST(ReadPixel, OutsideGivesTheMarkerFourTimes)
{
    const Picture picture(4, 3);
    // The first positions past each edge, then one far outside in both directions. As -1 is no
    // channel value, it cannot be mistaken for black.
    const int positions[][2] = {{4, 0}, {0, -1}, {-1, 0}, {0, 3}, {-5, 99}};
    for (const auto& p : positions) {
        SCOPED_TRACE(::testing::Message() << p[0] << ", " << p[1]);
        const PixelValues v = ReadPixel(picture, p[0], p[1]);
        EXPECT_EQ(v.red, -1);
        EXPECT_EQ(v.green, -1);
        EXPECT_EQ(v.blue, -1);
        EXPECT_EQ(v.grey, -1);
    }
}

TEST(MakeColour, ChannelOrder)
{
    // Red lies in the lowest byte, green is worth 256 times as much and blue 65536 times: 255 *
    // 65536 = 16711680.
    EXPECT_EQ(MakeColour(255, 0, 0), 255u);
    EXPECT_EQ(MakeColour(0, 0, 255), 16711680u);
    EXPECT_EQ(MakeColour(0, 255, 0), 65280u);
    Picture picture(1, 1);
    picture.SetColour(0, 0, MakeColour(1, 2, 3));
    EXPECT_EQ(picture.Colour(0, 0), MakeColour(1, 2, 3));
}

TEST(ClampChannel, LimitsToByteRange)
{
    EXPECT_EQ(ClampChannel(-40), 0);
    EXPECT_EQ(ClampChannel(300), 255);
    EXPECT_EQ(ClampChannel(128), 128);
    EXPECT_EQ(ClampChannel(0), 0);
    EXPECT_EQ(ClampChannel(255), 255);
}

TEST(GreyPicture, MatchesReadPixel)
{
    Picture picture(2, 1);
    picture.SetColour(0, 0, MakeColour(200, 100, 0));
    picture.SetColour(1, 0, MakeColour(255, 255, 254));
    const Picture grey = GreyPicture(picture);
    // (200 + 100 + 0) / 3 = 100, repeated in all three channels.
    EXPECT_EQ(grey.Colour(0, 0), MakeColour(100, 100, 100));
    EXPECT_EQ(grey.Colour(1, 0), MakeColour(254, 254, 254));
}

}  // namespace
}  // namespace valto
