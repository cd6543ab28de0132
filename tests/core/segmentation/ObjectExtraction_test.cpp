/*
 * Pins down how objects are cut out of a label image, a picture in which the colour of a pixel
 * tells which object it belongs to. Small label images are drawn as text, and from them come an
 * inclusive bounding box for a label, a black-on-white mask of it, and a crop of a source picture
 * over the same box. Single extractions report a missing label by returning false, while the
 * extractions of all labels stop at the first gap. The two ways are then compared on a random
 * picture labelled by LabelClass, so the one-label results act as the reference for the bulk ones.
 */
#include "segmentation/ObjectExtraction.h"

#include "core/TestPictures.h"
#include "frame/OperationContext.h"
#include "segmentation/LabelCode.h"
#include "segmentation/ObjectClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

constexpr std::uint32_t White = MakeColour(255, 255, 255);

// A label image drawn with one character per pixel: a digit is that
// label's colour, '-' the background mark, '.' grey 200.
Picture DrawLabels(const std::vector<std::string>& rows)
{
    // The first row sets the width and later rows are indexed without a check, so there must be at
    // least one row and none may be shorter than the first.
    Picture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const char k = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            picture.SetColour(x, y,
                              k == '-' ? BackgroundMark
                                       : (k == '.' ? MakeColour(200, 200, 200) : EncodeLabel(k - '0').Colour()));
        }
    return picture;
}

// A source picture whose every pixel has its own colour.
Picture Numbered(int width, int height)
{
    // The column and the row are colour components, so pixels are distinct only up to 256 x 256.
    // The fixed 77 also keeps every pixel different from White, which the test of a smaller source
    // relies on.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetColour(x, y, MakeColour(x, y, 77));
    return picture;
}

TEST(ExtractObjectMask, MasksAndBoxes)
{
    // Objects 0 and 1 interleave, so each box holds pixels of the other.
    const Picture labels = DrawLabels({"-------", "-00011-", "-0-1-1-", "-0111--", "--2----"});
    struct Row {
        const char* name;
        std::int32_t label;
        // In the order first column, last column, first row, last row, all inclusive: {2, 5, 1, 3}
        // is 4 pixels wide and 3 high.
        ObjectBox box;
        std::vector<std::string> mask;
    };
    // For object 1 the top row of the box covers columns 2 to 5 of "-00011-", which read 0011; the
    // two pixels of object 0 turn white and give "..##".
    const Row rows[] = {
        {"object 0, with object 1's pixels white in its box", 0, {1, 3, 1, 3}, {"###", "#..", "#.."}},
        {"object 1, with object 0's pixels white in its box", 1, {2, 5, 1, 3}, {"..##", ".#.#", "###."}},
        {"a single pixel gives a 1 x 1 black mask", 2, {2, 2, 4, 4}, {"#"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh list for each row, so that the check below shows that just the slot of the
        // extracted label was filled.
        SubImageList list(3);
        ObjectBox box;
        ASSERT_TRUE(ExtractObjectMask(labels, row.label, list, box));
        EXPECT_EQ(box, row.box);
        for (std::int32_t other = 0; other < 3; ++other)
            EXPECT_EQ(list[static_cast<std::size_t>(other)].has_value(), other == row.label);
        ASSERT_TRUE(list[static_cast<std::size_t>(row.label)]);
        EXPECT_TRUE(*list[static_cast<std::size_t>(row.label)] == BlackOnWhite(row.mask));
    }
}

// A mask takes the label's own colour only: not the colours one byte away
// (other labels), not a grey with the same bytes in another order.
TEST(ObjectMaskInBox, OnlyTheLabelsOwnColour)
{
    Picture labels(4, 1);
    labels.SetColour(0, 0, EncodeLabel(256).Colour());  // (0, 1, 1)
    labels.SetColour(1, 0, EncodeLabel(257).Colour());  // (0, 1, 2)
    labels.SetColour(2, 0, MakeColour(1, 1, 1));  // a grey
    labels.SetColour(3, 0, EncodeLabel(256).Colour());
    const Picture mask = ObjectMaskInBox(labels, 256, ObjectBox{0, 3, 0, 0});
    EXPECT_TRUE(mask == BlackOnWhite({"#..#"}));
    // No colour exists for a label above MaxLabel, so nothing matches; the mask still has the size
    // of the box, all white.
    EXPECT_TRUE(ObjectMaskInBox(labels, MaxLabel + 1, ObjectBox{0, 3, 0, 0}) == BlackOnWhite({"...."}));
}

TEST(ExtractObjectMask, LabelsWithoutPixels)
{
    const Picture labels = DrawLabels({"0-", "-2"});
    // A gap between used labels, a number above the highest one, and a negative number. The list
    // has four slots, so 3 is a valid index and fails for want of pixels.
    for (const std::int32_t label : {1, 3, -1}) {
        SCOPED_TRACE(label);
        SubImageList list(4);
        // Filled with values no result would give here, to show that a failed extraction leaves
        // the box as it was.
        ObjectBox box{7, 7, 7, 7};
        EXPECT_FALSE(ExtractObjectMask(labels, label, list, box));
        EXPECT_EQ(box, (ObjectBox{7, 7, 7, 7}));
        for (const auto& slot : list)
            EXPECT_FALSE(slot);
    }
}

TEST(ExtractObjectCrop, TheBoxOfTheSourceWithEverythingInIt)
{
    const Picture labels = DrawLabels({"-------", "-00011-", "-0-1-1-", "-0111--"});
    const Picture source = Numbered(7, 4);
    // Starts empty: extracting label 1 must grow it to two slots and leave slot 0 without a
    // picture.
    SubImageList list;
    ObjectBox box;
    ASSERT_TRUE(ExtractObjectCrop(labels, source, 1, list, box));
    EXPECT_EQ(box, (ObjectBox{2, 5, 1, 3}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0]);
    ASSERT_TRUE(list[1]);
    const Picture& crop = *list[1];
    ASSERT_EQ(crop.Width(), 4);
    ASSERT_EQ(crop.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(crop.Colour(x, y), source.Colour(x + 2, y + 1));
}

TEST(ExtractObjectCrop, BeyondASmallerSourceIsWhite)
{
    // The box reaches column 3 and row 2, but the source ends at column 2 and row 1. Crop pixel
    // (2, 0) falls beyond its width, (0, 1) beyond its height and (2, 1) beyond both.
    const Picture labels = DrawLabels({"----", "-00-", "-000"});
    const Picture source = Numbered(3, 2);
    SubImageList list(1);
    ObjectBox box;
    ASSERT_TRUE(ExtractObjectCrop(labels, source, 0, list, box));
    EXPECT_EQ(box, (ObjectBox{1, 3, 1, 2}));
    const Picture& crop = *list[0];
    EXPECT_EQ(crop.Colour(0, 0), source.Colour(1, 1));
    EXPECT_EQ(crop.Colour(1, 0), source.Colour(2, 1));
    EXPECT_EQ(crop.Colour(2, 0), White);
    EXPECT_EQ(crop.Colour(0, 1), White);
    EXPECT_EQ(crop.Colour(2, 1), White);
}

TEST(ExtractAllObjects, StopsAtTheFirstMissingLabel)
{
    // Label 2 is missing, while 3 and 4 have pixels but come after the gap, so their slots must
    // stay empty too.
    const Picture labels = DrawLabels({"0-1-3", "-----", "4---."});
    const Picture source = Numbered(5, 3);
    const SubImageList crops = ExtractAllObjects(4, labels, source);
    ASSERT_EQ(crops.size(), 5u);
    ASSERT_TRUE(crops[0]);
    ASSERT_TRUE(crops[1]);
    EXPECT_EQ(crops[1]->Colour(0, 0), source.Colour(2, 0));
    for (std::size_t label = 2; label < 5; ++label)
        EXPECT_FALSE(crops[label]) << label;

    const ObjectMasks masks = ExtractAllMasks(4, labels);
    ASSERT_EQ(masks.masks.size(), 5u);
    // The boxes end at the gap whereas the masks keep a slot for each label up to the last, so an
    // index valid for masks may be out of range for boxes.
    ASSERT_EQ(masks.boxes.size(), 2u);
    EXPECT_EQ(masks.boxes[1], (ObjectBox{2, 2, 0, 0}));
    EXPECT_FALSE(masks.masks[2]);
    EXPECT_FALSE(masks.masks[4]);
}

TEST(ExtractAllObjects, TheSameAsOneExtractionPerLabel)
{
    // A labelled picture of many small objects, as the cell analyses see them.
    Picture classes(40, 30);
    RandomState random{7};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            classes.SetGrey(x, y, NextRandom(random) % 3 == 0 ? 50 : 120);
    QuietContext quiet;
    Picture labels;
    const int last = LabelClass(50, labels, classes, quiet.context);
    // Guards the comparison below against passing on a picture with hardly any objects.
    ASSERT_GT(last, 10);
    const Picture source = Numbered(40, 30);

    const SubImageList crops = ExtractAllObjects(last, labels, source);
    const ObjectMasks masks = ExtractAllMasks(last, labels);
    ASSERT_EQ(crops.size(), static_cast<std::size_t>(last) + 1);
    ASSERT_EQ(masks.boxes.size(), static_cast<std::size_t>(last) + 1);
    for (std::int32_t label = 0; label <= last; ++label) {
        SCOPED_TRACE(label);
        SubImageList one;
        ObjectBox box;
        ASSERT_TRUE(ExtractObjectCrop(labels, source, label, one, box));
        EXPECT_TRUE(*crops[static_cast<std::size_t>(label)] == *one[static_cast<std::size_t>(label)]);
        // Writes into the slot that held the crop, so the crop has to be compared before this
        // call.
        ASSERT_TRUE(ExtractObjectMask(labels, label, one, box));
        EXPECT_EQ(masks.boxes[static_cast<std::size_t>(label)], box);
        EXPECT_TRUE(*masks.masks[static_cast<std::size_t>(label)] == *one[static_cast<std::size_t>(label)]);
    }
}

// Background marks are passed over eight at a time: a label pixel at the
// first or last of eight, between them, in the tail of a row that is not a
// whole number of eights, and a mark-like colour one byte off.
TEST(FindObjectBoxes, LabelsAmongRunsOfBackgroundMarks)
{
    // Rows of 19 are two eights and a tail of three: column 7 ends the first eight, 8 starts the
    // second, 16 and 18 are the ends of the tail. The third row is all marks.
    const std::vector<std::string> rows = {
        "-------0----------1", "--------2----------", "-------------------", "3---------------4--"};
    const auto boxes = FindObjectBoxes(DrawLabels(rows), 5);
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0], (ObjectBox{7, 7, 0, 0}));
    EXPECT_EQ(boxes[1], (ObjectBox{18, 18, 0, 0}));
    EXPECT_EQ(boxes[2], (ObjectBox{8, 8, 1, 1}));
    EXPECT_EQ(boxes[3], (ObjectBox{0, 0, 3, 3}));
    EXPECT_EQ(boxes[4], (ObjectBox{16, 16, 3, 3}));
    // Label 5 was asked for but not drawn: it has a slot, without a box.
    EXPECT_FALSE(boxes[5]);

    // (255, 254, 254) is a label's colour, not the mark (255, 255, 254).
    Picture near = DrawLabels({"----------------"});
    near.SetColour(3, 0, MakeColour(255, 254, 254));
    const std::int32_t label = DecodeLabel(255, 254, 254);
    ASSERT_GE(label, 0);
    // The result has a slot for each label from 0 to the one given, so it is very long for a label
    // this high.
    const auto found = FindObjectBoxes(near, label);
    ASSERT_TRUE(found[static_cast<std::size_t>(label)]);
    EXPECT_EQ(*found[static_cast<std::size_t>(label)], (ObjectBox{3, 3, 0, 0}));
}

}  // namespace
}  // namespace valto
