#pragma once

#include "imaging/Picture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace valto {

// The smallest and largest x and y of the pixels of one label, inclusive.
struct ObjectBox {
    std::int32_t minX = 0;
    std::int32_t maxX = 0;
    std::int32_t minY = 0;
    std::int32_t maxY = 0;

    std::int32_t Width() const { return maxX - minX + 1; }
    std::int32_t Height() const { return maxY - minY + 1; }
    bool operator==(const ObjectBox&) const = default;
};

// One slot per label, indexed by label; a slot is filled only by the
// extraction of its own label.
using SubImageList = std::vector<std::optional<Picture>>;

// Cuts the object of `label` out of a label image (labelled or contour
// picture) as a mask of its box: its own pixels black, everything else in
// the box white, other objects included. Returns false, leaving the list
// untouched, when no pixel carries the label; otherwise stores the mask in
// the label's slot (the list grows to hold it) and gives the box. A single
// pixel at (4, 2) gives the box 4..4 x 2..2 and a 1 x 1 black mask.
bool ExtractObjectMask(const Picture& labelImage, std::int32_t label, SubImageList& list, ObjectBox& box);

// The same box cut out of `source` with its colours; positions beyond a
// smaller source come out white (the outside marker -1 in every component).
bool ExtractObjectCrop(const Picture& labelImage, const Picture& source, std::int32_t label, SubImageList& list,
                       ObjectBox& box);

// The crops of labels 0, 1, 2, ... up to lastLabel, in a list of
// lastLabel + 1 slots, stopping at the first label that has no pixel: its
// slot and all later ones stay empty. The caller owns the pictures.
SubImageList ExtractAllObjects(std::int32_t lastLabel, const Picture& labelImage, const Picture& source);

// The masks of labels 0, 1, 2, ... up to lastLabel with their boxes, as
// "&Ver objetos" and the cell analyses take them: the same stop at the
// first missing label.
struct ObjectMasks {
    SubImageList masks;
    std::vector<ObjectBox> boxes;  // one per filled slot, in label order
};
ObjectMasks ExtractAllMasks(std::int32_t lastLabel, const Picture& labelImage);

// How many labels from 0 on ExtractAllMasks fills: those before the first
// label without a box.
std::size_t LabelsBeforeFirstMissing(const std::vector<std::optional<ObjectBox>>& boxes);

// The mask of one label in its box (found by FindObjectBoxes), as
// ExtractAllMasks cuts it: for a caller that takes the masks one at a time
// and never holds them all.
Picture ObjectMaskInBox(const Picture& labelImage, std::int32_t label, const ObjectBox& box);

// The boxes of labels 0 .. lastLabel found in one raster sweep; empty
// where a label has no pixel.
std::vector<std::optional<ObjectBox>> FindObjectBoxes(const Picture& labelImage, std::int32_t lastLabel);

}  // namespace valto
