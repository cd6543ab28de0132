#include "segmentation/ObjectExtraction.h"

#include "imaging/Pixel.h"
#include "segmentation/LabelCode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace valto {
namespace {

// A box that has not met a pixel yet: the smallest values start beyond
// the picture, the largest at -1.
ObjectBox StartBox(const Picture& labelImage)
{
    // The order is minX, maxX, minY, maxY. A 10 x 8 picture starts at 1009, -1, 1007, -1, so the
    // first pixel met replaces all four values.
    return {labelImage.Width() + 999, -1, labelImage.Height() + 999, -1};
}

// The start values depend on the picture's size, so the test needs the same label image the box
// was started from.
bool Found(const ObjectBox& box, const Picture& labelImage)
{
    const ObjectBox start = StartBox(labelImage);
    return box.maxX != -1 && box.maxY != -1 && box.minX != start.minX && box.minY != start.minY;
}

void Widen(ObjectBox& box, int x, int y)
{
    // Both ends are updated for every pixel, because the first one has to set the minimum and the
    // maximum together.
    box.minX = std::min(box.minX, x);
    box.maxX = std::max(box.maxX, x);
    box.minY = std::min(box.minY, y);
    box.maxY = std::max(box.maxY, y);
}

std::optional<ObjectBox> BoxOf(const Picture& labelImage, std::int32_t label)
{
    // Negative labels would match every pixel that carries none.
    if (label < 0)
        return std::nullopt;
    ObjectBox box = StartBox(labelImage);
    for (int y = 0; y < labelImage.Height(); ++y) {
        const std::uint8_t* p = labelImage.Row(y);
        for (int x = 0; x < labelImage.Width(); ++x, p += 3)
            if (DecodeLabel(p[0], p[1], p[2]) == label)
                Widen(box, x, y);
    }
    // An unmet label must stop here: its start box would give a negative width, -1 - 1009 + 1 =
    // -1009 for a picture 10 wide.
    if (!Found(box, labelImage))
        return std::nullopt;
    return box;
}

Picture MaskOf(const Picture& labelImage, std::int32_t label, const ObjectBox& box)
{
    Picture mask = Picture::Uninitialised(box.Width(), box.Height());
    // A pixel decodes to the label exactly when it is the label's colour
    // (the code is one to one, and no label's colour is a grey or the
    // background mark); a label without a colour is on no pixel.
    const LabelColour code = EncodeLabel(label);
    if (!code.Ok()) {
        mask.Fill(MakeColour(255, 255, 255));
        return mask;
    }
    const auto red = static_cast<std::uint8_t>(code.red);
    const auto green = static_cast<std::uint8_t>(code.green);
    const auto blue = static_cast<std::uint8_t>(code.blue);
    for (int y = box.minY; y <= box.maxY; ++y) {
        const std::uint8_t* in = labelImage.Row(y) + static_cast<std::size_t>(box.minX) * 3;
        std::uint8_t* out = mask.Row(y - box.minY);
        for (int x = box.minX; x <= box.maxX; ++x, in += 3, out += 3) {
            const std::uint8_t v = in[0] == red && in[1] == green && in[2] == blue ? 0 : 255;
            out[0] = out[1] = out[2] = v;
        }
    }
    return mask;
}

Picture CropOf(const Picture& source, const ObjectBox& box)
{
    Picture crop = Picture::Uninitialised(box.Width(), box.Height());
    for (int y = box.minY; y <= box.maxY; ++y) {
        std::uint8_t* out = crop.Row(y - box.minY);
        for (int x = box.minX; x <= box.maxX; ++x, out += 3) {
            // Outside a smaller source every component reads -1, whose low byte is 255: white.
            const PixelValues p = ReadPixel(source, x, y);
            out[0] = static_cast<std::uint8_t>(p.red);
            out[1] = static_cast<std::uint8_t>(p.green);
            out[2] = static_cast<std::uint8_t>(p.blue);
        }
    }
    return crop;
}

void Store(SubImageList& list, std::int32_t label, Picture picture)
{
    // The label must not be negative, or the cast would give a huge index; BoxOf has already
    // refused such labels. Storing label 5 in a list of 2 grows it to 6 slots, with 2 to 4 empty.
    const auto slot = static_cast<std::size_t>(label);
    if (list.size() <= slot)
        list.resize(slot + 1);
    list[slot] = std::move(picture);
}

}  // namespace

bool ExtractObjectMask(const Picture& labelImage, std::int32_t label, SubImageList& list, ObjectBox& box)
{
    const auto found = BoxOf(labelImage, label);
    if (!found)
        return false;
    // Written only after a find, so a failed call leaves the caller's previous box as it was.
    box = *found;
    Store(list, label, MaskOf(labelImage, label, box));
    return true;
}

bool ExtractObjectCrop(const Picture& labelImage, const Picture& source, std::int32_t label, SubImageList& list,
                       ObjectBox& box)
{
    const auto found = BoxOf(labelImage, label);
    if (!found)
        return false;
    box = *found;
    Store(list, label, CropOf(source, box));
    return true;
}

std::vector<std::optional<ObjectBox>> FindObjectBoxes(const Picture& labelImage, std::int32_t lastLabel)
{
    const std::size_t count = lastLabel < 0 ? 0 : static_cast<std::size_t>(lastLabel) + 1;
    std::vector<ObjectBox> boxes(count, StartBox(labelImage));
    // Eight background marks in a row, as three words: most of a labelled
    // or contour picture is marks, which carry no label and are passed over
    // eight at a time.
    static const std::array<std::uint64_t, 3> marks = [] {
        std::array<std::uint8_t, 24> bytes{};
        for (std::size_t i = 0; i < 24; i += 3) {
            bytes[i] = 255;
            bytes[i + 1] = 255;
            bytes[i + 2] = 254;
        }
        std::array<std::uint64_t, 3> words{};
        std::memcpy(words.data(), bytes.data(), bytes.size());
        return words;
    }();
    const int width = labelImage.Width();
    for (int y = 0; y < labelImage.Height(); ++y) {
        const std::uint8_t* p = labelImage.Row(y);
        const auto visit = [&](int x) {
            const std::uint8_t* q = p + 3 * static_cast<std::size_t>(x);
            const std::int32_t label = DecodeLabel(q[0], q[1], q[2]);
            if (label >= 0 && static_cast<std::size_t>(label) < count)
                Widen(boxes[static_cast<std::size_t>(label)], x, y);
        };
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            std::array<std::uint64_t, 3> words;
            std::memcpy(words.data(), p + 3 * static_cast<std::size_t>(x), sizeof words);
            if (words == marks)
                continue;
            for (int i = x; i < x + 8; ++i)
                visit(i);
        }
        for (; x < width; ++x)
            visit(x);
    }
    std::vector<std::optional<ObjectBox>> found(count);
    for (std::size_t i = 0; i < count; ++i)
        if (Found(boxes[i], labelImage))
            found[i] = boxes[i];
    return found;
}

// One sweep finds every box, which gives the same pictures as one scan per
// label at a fraction of the cost on pictures with many objects.
SubImageList ExtractAllObjects(std::int32_t lastLabel, const Picture& labelImage, const Picture& source)
{
    const auto boxes = FindObjectBoxes(labelImage, lastLabel);
    SubImageList list(boxes.size());
    for (std::size_t label = 0; label < boxes.size() && boxes[label]; ++label)
        list[label] = CropOf(source, *boxes[label]);
    return list;
}

ObjectMasks ExtractAllMasks(std::int32_t lastLabel, const Picture& labelImage)
{
    const auto boxes = FindObjectBoxes(labelImage, lastLabel);
    ObjectMasks result;
    result.masks.resize(boxes.size());
    for (std::size_t label = 0; label < boxes.size() && boxes[label]; ++label) {
        result.masks[label] = MaskOf(labelImage, static_cast<std::int32_t>(label), *boxes[label]);
        // Stopping at the first gap keeps both lists in step: boxes[i] belongs to masks[i].
        result.boxes.push_back(*boxes[label]);
    }
    return result;
}

std::size_t LabelsBeforeFirstMissing(const std::vector<std::optional<ObjectBox>>& boxes)
{
    std::size_t count = 0;
    while (count < boxes.size() && boxes[count])
        ++count;
    return count;
}

Picture ObjectMaskInBox(const Picture& labelImage, std::int32_t label, const ObjectBox& box)
{
    return MaskOf(labelImage, label, box);
}

}  // namespace valto
