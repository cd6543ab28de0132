#pragma once

#include "frame/OperationContext.h"
#include "imaging/Picture.h"

#include <cstdint>

namespace valto {

// The three ways of isolating the objects of one grey class c. An object
// is a maximal 8-connected set of grey pixels (red = green = blue) of value
// c; objects are numbered 0, 1, 2, ... in the raster order of their first
// pixel and painted with EncodeLabel's colours. Pixels of the input that
// are not grey are left as they are and never belong to an object.

// The binarised picture: black where the grey value (the mean, for colour
// pixels too) equals c, white elsewhere. destination may be source.
// A row 7, 9, 7 with c = 7 becomes black, white, black.
void BinarizeClass(int c, Picture& destination, const Picture& source);

// The labelled picture: every object in the colour of its label, every
// other grey pixel the background mark; returns the last label (objects - 1),
// or -1 when there is none or when the labels run out, in which case
// "Hay demasiados objetos" (title "Etiquetado", warning icon) goes to
// ctx.messages and the picture keeps what was painted so far.
// A row 7, 9, 7 with c = 7 gives (0, 0, 1), background, (0, 0, 2) and returns 1.
// `destination` may be `source` itself: the picture is then labelled in
// place, with no copy unless the labels run out.
int LabelClass(int c, Picture& destination, const Picture& source, OperationContext& ctx);

// The contour picture: the contour pixels of every object (IsContourPixel)
// in its label colour, everything else grey the background mark; returns
// the last label or -1, as LabelClass does ("Hay demasiados objetos" with
// title "Contornos" and an error icon). A filled 3 x 3 square of c keeps its
// 8 border pixels in (0, 0, 1); its centre becomes the background mark.
int ContourClass(int c, Picture& destination, const Picture& source, OperationContext& ctx);

// Whether the object pixel (x, y) of label `label` is a contour pixel of a
// picture being outlined. A neighbour position is foreign when it lies
// outside, or when its pixel decodes to neither `label` nor the interior
// mark's label and its grey value differs from c. The pixel is a contour
// pixel when one of its 4-neighbours is foreign or three or four of its
// diagonal neighbours are. An isolated pixel and every object pixel on the
// picture's border are contour pixels; the centre of a 3 x 3 square is not.
bool IsContourPixel(const Picture& picture, int x, int y, int c, std::int32_t label);

// Which of the three routines a command runs.
enum class ClassRoutine { Binarize, Label, Contour };

// Runs one routine; returns the LastLabel its result window gets: -1 for
// binarisation, the routine's result otherwise.
int ApplyClassRoutine(ClassRoutine routine, int c, Picture& destination, const Picture& source, OperationContext& ctx);

namespace detail {

// LabelClass and ContourClass with the numbering starting at firstLabel
// instead of 0, so that the end of the label code can be reached on small
// pictures (tests). The results are those of the public routines shifted.
int LabelClassFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source, OperationContext& ctx);
int ContourClassFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source,
                     OperationContext& ctx);

}  // namespace detail

}  // namespace valto
