#include "segmentation/ObjectClasses.h"

#include "filters/GreyRows.h"

#include "frame/Error.h"
#include "imaging/Pixel.h"
#include "segmentation/ClassRows.h"
#include "segmentation/LabelCode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace valto {
namespace {

// The contour picture turns interior marks into background at the end, and
// the interior mark is also the colour of MaxLabel: an object with that
// label would lose its whole contour there, so contours stop one label earlier.
constexpr std::int32_t MaxContourLabel = MaxLabel - 1;

// The state of every pixel during a fill, kept in a plane with a one-pixel
// frame of Outside around the picture so that neighbours need no bounds test.
enum State : std::uint8_t {
    Colour = 0,  // not grey in the input: never part of a fill, left as it is
    Unvisited = 1,  // grey c, not reached yet
    OtherGrey = 2,  // grey of another value, not reached yet
    Marked = 3,  // painted with the background mark
    Entered = 4,  // an object pixel reached by the fill
    Outside = 5,
};

// One object pixel whose neighbours are still being visited: its place in
// the state plane and in the picture, and the neighbours still to visit
// (bit d for direction d).
struct FillEntry {
    std::uint32_t state;
    std::uint32_t pixel;
    std::uint32_t pending;
};

// The plane of states of a picture for class c and the neighbour steps in
// it and in the picture, in the order of the fill: (x-1, y-1), (x, y-1),
// (x+1, y-1), (x-1, y), (x+1, y), (x-1, y+1), (x, y+1), (x+1, y+1).
struct FillPlane {
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    std::vector<std::uint8_t> states;
    std::array<std::ptrdiff_t, 8> stateStep{};
    std::array<std::ptrdiff_t, 8> pixelStep{};

    // The plane of `source`; `destination` becomes a copy of the source,
    // which the fill paints as the raster scan and the fills meet its pixels.
    FillPlane(const Picture& source, Picture& destination, int c)
        : width(source.Width()), height(source.Height()), stride(width + 2)
    {
        const std::size_t size = static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2);
        // Positions are kept in 32 bits; such a picture would not fit in memory anyway.
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw Error("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: too large to label");
        if (&destination != &source)
            destination = source;
        states.assign(size, Outside);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* p = source.Row(y);
            std::uint8_t* s = states.data() + (y + 1) * stride + 1;
            for (int x = 0; x < width; ++x, p += 3) {
                const bool grey = p[0] == p[1] && p[1] == p[2];
                s[x] = grey ? (p[0] == c ? Unvisited : OtherGrey) : Colour;
            }
        }
        const int dx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
        const int dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        for (int d = 0; d < 8; ++d) {
            stateStep[d] = dy[d] * stride + dx[d];
            pixelStep[d] = static_cast<std::ptrdiff_t>(dy[d]) * width + dx[d];
        }
    }

    std::uint32_t StateIndex(int x, int y) const { return static_cast<std::uint32_t>((y + 1) * stride + x + 1); }
};

void Paint(std::uint8_t* pixels, std::uint32_t pixel, std::uint32_t colour)
{
    std::uint8_t* p = pixels + static_cast<std::size_t>(pixel) * 3;
    p[0] = static_cast<std::uint8_t>(colour);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour >> 16);
}

// The states of a pixel's eight neighbours at the moment it is entered,
// byte d for direction d. Kept in one integer: stores into the state plane
// may alias any byte array, which would make the compiler reload it.
using Around = std::uint64_t;

constexpr std::uint8_t StateOf(Around around, int d)
{
    return static_cast<std::uint8_t>(around >> (8 * d));
}

// The depth-first fill of one object from its first pixel: each pixel, then
// its eight neighbours in order, the recursion unrolled onto `stack`
// because an object can hold more pixels than the call stack can hold
// frames. enter(state, pixel, around) paints an object pixel and returns
// false to stop the whole routine; neighbours of other grey values get the
// background mark as they are met.
template <typename Enter>
[[gnu::noinline]] bool FillObject(FillPlane& plane, std::uint8_t* pixels, std::uint32_t rootState,
                                  std::uint32_t rootPixel, std::vector<FillEntry>& stack, Enter&& enter)
{
    std::uint8_t* const states = plane.states.data();
    const std::array<std::ptrdiff_t, 8> stateStep = plane.stateStep;
    const std::array<std::ptrdiff_t, 8> pixelStep = plane.pixelStep;
    // Entering a pixel reads its neighbours once, for the contour test and
    // for the neighbours worth a visit. Only unreached ones can need one, and
    // each is looked at again when its turn comes, so the order is that of
    // trying all eight.
    const auto survey = [&](std::uint32_t state, Around& around) {
        std::uint32_t pending = 0;
        Around found = 0;
        for (int d = 0; d < 8; ++d) {
            const std::uint8_t s = states[state + stateStep[static_cast<std::size_t>(d)]];
            found |= Around{s} << (8 * d);
            const bool worth = s == Unvisited || s == OtherGrey;
            pending |= static_cast<std::uint32_t>(worth) << d;
        }
        states[state] = Entered;
        around = found;
        return pending;
    };
    stack.clear();
    std::uint32_t state = rootState;
    std::uint32_t pixel = rootPixel;
    Around around = 0;
    std::uint32_t pending = survey(state, around);
    if (!enter(state, pixel, around))
        return false;
    for (;;) {
        while (pending != 0) {
            const auto d = static_cast<std::size_t>(std::countr_zero(pending));
            pending &= pending - 1;
            const std::uint32_t nextState = static_cast<std::uint32_t>(state + stateStep[d]);
            const std::uint8_t s = states[nextState];
            if (s == Unvisited) {
                stack.push_back({state, pixel, pending});
                state = nextState;
                pixel = static_cast<std::uint32_t>(pixel + pixelStep[d]);
                pending = survey(state, around);
                if (!enter(state, pixel, around))
                    return false;
            } else if (s == OtherGrey) {
                states[nextState] = Marked;
                Paint(pixels, static_cast<std::uint32_t>(pixel + pixelStep[d]), BackgroundMark);
            }
        }
        if (stack.empty())
            return true;
        state = stack.back().state;
        pixel = stack.back().pixel;
        pending = stack.back().pending;
        stack.pop_back();
    }
}

// The raster scan shared by labelling and contours: every object starts a
// fill with the next label, and every other grey pixel met first by the
// scan gets the background mark. Returns the last label (firstLabel - 1
// when there is no object), or nothing when a fill fails.
template <typename Enter>
std::optional<std::int32_t> ScanObjects(FillPlane& plane, Picture& destination, std::int32_t firstLabel, Enter&& enter)
{
    std::uint8_t* pixels = destination.Data();
    std::uint8_t* states = plane.states.data();
    std::vector<FillEntry> stack;
    std::int32_t label = firstLabel - 1;
    const auto start = [&](std::uint32_t state, std::uint32_t pixel) {
        ++label;
        const auto enterLabel = [&](std::uint32_t st, std::uint32_t px, Around around) {
            return enter(label, st, px, around);
        };
        return FillObject(plane, pixels, state, pixel, stack, enterLabel);
    };
    for (int y = 0; y < plane.height; ++y) {
        const std::uint32_t rowState = plane.StateIndex(0, y);
        const std::uint32_t rowPixel = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(plane.width);
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(plane.width); ++x) {
            const std::uint8_t s = states[rowState + x];
            if (s == OtherGrey) {
                states[rowState + x] = Marked;
                Paint(pixels, rowPixel + x, BackgroundMark);
            } else if (s == Unvisited && !start(rowState + x, rowPixel + x)) {
                return std::nullopt;
            }
        }
    }
    return label;
}

// The labelled picture by the depth-first fill; nothing when the labels run
// out, after the message.
std::optional<std::int32_t> LabelByFill(std::int32_t firstLabel, int c, Picture& destination, const Picture& source,
                                        OperationContext& ctx)
{
    FillPlane plane(source, destination, c);
    std::uint8_t* pixels = destination.Data();
    std::int32_t colourLabel = -2;
    std::uint32_t colour = 0;
    const auto enter = [&](std::int32_t label, std::uint32_t, std::uint32_t pixel, Around) {
        if (label != colourLabel) {
            const LabelColour code = EncodeLabel(label);
            if (!code.Ok()) {
                ctx.messages.Show("Etiquetado", "Hay demasiados objetos", MessageIcon::Warning);
                return false;
            }
            colourLabel = label;
            colour = code.Colour();
        }
        Paint(pixels, pixel, colour);
        return true;
    };
    return ScanObjects(plane, destination, firstLabel, enter);
}

// The contour picture by the depth-first fill, before its final pass, as LabelByFill.
std::optional<std::int32_t> ContourByFill(std::int32_t firstLabel, int c, Picture& destination, const Picture& source,
                                          OperationContext& ctx)
{
    FillPlane plane(source, destination, c);
    std::uint8_t* pixels = destination.Data();

    // Whether a neighbour in each state is foreign: 1 yes, 0 no, 2 read its
    // colour. The background mark has grey 254, so for c = 254 marked
    // pixels are not foreign while unreached ones of other values are.
    std::array<std::uint8_t, Outside + 1> foreign{};
    foreign[Colour] = 2;
    foreign[OtherGrey] = 1;
    foreign[Marked] = c == 254 ? 0 : 1;
    foreign[Outside] = 1;

    std::int32_t colourLabel = -2;
    std::uint32_t colour = 0;

    // A colour pixel is foreign unless it decodes to the label or the
    // interior mark or its mean is c. Colour pixels are never painted during
    // the fill, so the source shows them as the picture does.
    const auto colourForeign = [&](std::int32_t label, std::uint32_t pixel, int d) {
        const std::uint8_t* p = source.Data() + static_cast<std::size_t>(pixel + plane.pixelStep[d]) * 3;
        const std::int32_t decoded = DecodeLabel(p[0], p[1], p[2]);
        return decoded != label && decoded != InteriorMarkLabel && GreyOf(p[0], p[1], p[2]) != c;
    };

    const auto enter = [&](std::int32_t label, std::uint32_t, std::uint32_t pixel, Around around) {
        const auto isForeign = [&](int d) {
            const std::uint8_t f = foreign[StateOf(around, d)];
            return f == 2 ? colourForeign(label, pixel, d) : f == 1;
        };
        bool contour = isForeign(1) || isForeign(3) || isForeign(4) || isForeign(6);
        if (!contour) {
            const int diagonal =
                (isForeign(0) ? 1 : 0) + (isForeign(2) ? 1 : 0) + (isForeign(5) ? 1 : 0) + (isForeign(7) ? 1 : 0);
            contour = diagonal > 2;
        }
        if (!contour) {
            Paint(pixels, pixel, InteriorMark);
            return true;
        }
        if (label != colourLabel) {
            if (label > MaxContourLabel) {
                ctx.messages.Show("Contornos", "Hay demasiados objetos", MessageIcon::Error);
                return false;
            }
            colourLabel = label;
            colour = EncodeLabel(label).Colour();
        }
        Paint(pixels, pixel, colour);
        return true;
    };
    return ScanObjects(plane, destination, firstLabel, enter);
}

// The objects of a class found row by row instead of by a fill: the runs of
// object pixels of each row, joined across rows where they touch
// (8-connected: a run meets the runs of the row above that reach one column
// beyond either end). Each object's runs end in one set whose smallest run
// is the object's first in raster order, so numbering the sets by their
// smallest run numbers the objects as the raster scan of the fill meets them.
// The labelled picture does not depend on the visiting order, and the
// contour picture only through the background marks that the foreign test
// sees (class 254) and through what is painted when the labels run out:
// those keep the fill.
struct ObjectRuns {
    struct Run {
        std::uint32_t begin;  // first column
        std::uint32_t end;  // one past the last column
    };
    std::vector<Run> runs;  // row by row, left to right
    std::vector<std::uint32_t> rowStart;  // the first run of each row; one more entry at the end
    std::vector<std::uint32_t> object;  // the object number (from 0) of each run
    std::uint32_t objects = 0;
};

// The root of a run's set, halving the path on the way.
std::uint32_t Root(std::vector<std::uint32_t>& parent, std::uint32_t run)
{
    while (parent[run] != run) {
        parent[run] = parent[parent[run]];
        run = parent[run];
    }
    return run;
}

// Finds the runs and objects of class c in `source`, and writes every pixel
// of `destination` (when there is one) that is not of the class as MarkRow
// does. With `plane`,
// the classes of every row are kept there, row y at plane + (y + 1) *
// (width + 2) + 1 (the caller frames them), and `colourRows` says of each row
// whether it holds a pixel that is not grey.
ObjectRuns FindObjectRuns(const Picture& source, Picture* destination, int c, bool contours,
                          std::uint8_t* plane = nullptr, std::vector<bool>* colourRows = nullptr)
{
    const int width = source.Width();
    const int height = source.Height();
    const std::size_t stride = static_cast<std::size_t>(width) + 2;
    ObjectRuns found;
    found.rowStart.reserve(static_cast<std::size_t>(height) + 1);
    std::vector<std::uint32_t> parent;
    std::vector<std::uint8_t> row(plane ? 0 : static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* classes = plane ? plane + static_cast<std::size_t>(y + 1) * stride + 1 : row.data();
        ClassifyRow(source.Row(y), width, c, classes);
        if (destination)
            MarkRow(source.Row(y), classes, width, contours, destination->Row(y));
        if (colourRows)
            (*colourRows)[static_cast<std::size_t>(y)] =
                std::any_of(classes, classes + width, [](std::uint8_t k) { return k >= ColourPixel; });
        const auto previousBegin = y > 0 ? found.rowStart.back() : 0u;
        const auto previousEnd = static_cast<std::uint32_t>(found.runs.size());
        found.rowStart.push_back(previousEnd);
        std::uint32_t above = previousBegin;
        for (int x = FindClassPixel(classes, 0, width, true); x < width; x = FindClassPixel(classes, x, width, true)) {
            const auto begin = static_cast<std::uint32_t>(x);
            x = FindClassPixel(classes, x, width, false);
            const auto end = static_cast<std::uint32_t>(x);
            const auto run = static_cast<std::uint32_t>(found.runs.size());
            found.runs.push_back({begin, end});
            parent.push_back(run);
            // The runs above from one column left of this one to one column right.
            while (above < previousEnd && found.runs[above].end < begin)
                ++above;
            for (std::uint32_t a = above; a < previousEnd && found.runs[a].begin <= end; ++a) {
                const std::uint32_t mine = Root(parent, run);
                const std::uint32_t theirs = Root(parent, a);
                if (mine != theirs)
                    parent[std::max(mine, theirs)] = std::min(mine, theirs);
            }
        }
    }
    found.rowStart.push_back(static_cast<std::uint32_t>(found.runs.size()));
    // A run's parent always comes before it, so one walk in order numbers
    // the sets by their smallest run and gives every run its set's number.
    found.object = std::move(parent);
    for (std::uint32_t run = 0; run < found.object.size(); ++run)
        found.object[run] = found.object[run] == run ? found.objects++ : found.object[found.object[run]];
    return found;
}

// The destination sized as the source, its pixels to be written whole.
void SizeAsSource(Picture& destination, const Picture& source)
{
    if (destination.Width() != source.Width() || destination.Height() != source.Height())
        destination = Picture::Uninitialised(source.Width(), source.Height());
}

bool LabelsRunOut(std::int32_t firstLabel, const ObjectRuns& found)
{
    return found.objects > 0 && std::int64_t{firstLabel} + found.objects - 1 > MaxLabel;
}

// Paints the runs of row y in the colours of their objects' labels.
void PaintLabelRuns(const ObjectRuns& found, std::int32_t firstLabel, int y, std::uint8_t* out)
{
    for (std::uint32_t r = found.rowStart[static_cast<std::size_t>(y)]; r < found.rowStart[static_cast<std::size_t>(y) + 1];
         ++r) {
        const std::uint32_t colour = EncodeLabel(firstLabel + static_cast<std::int32_t>(found.object[r])).Colour();
        FillPixels(out + 3 * std::size_t{found.runs[r].begin}, found.runs[r].end - found.runs[r].begin, colour);
    }
}

// The labelled picture from the runs; nothing when the labels would run out
// (the fill then paints what it reaches before that).
std::optional<std::int32_t> LabelByRuns(std::int32_t firstLabel, int c, Picture& destination, const Picture& source)
{
    SizeAsSource(destination, source);
    const ObjectRuns found = FindObjectRuns(source, &destination, c, false);
    if (LabelsRunOut(firstLabel, found))
        return std::nullopt;
    for (int y = 0; y < source.Height(); ++y)
        PaintLabelRuns(found, firstLabel, y, destination.Row(y));
    return firstLabel + static_cast<std::int32_t>(found.objects) - 1;
}

// The same written over the picture itself: the runs are found first
// without writing, so that a picture whose labels would run out is still
// whole for the fill; then each row is marked and painted in place (a row's
// marks depend on that row's own pixels alone).
std::optional<std::int32_t> LabelByRunsInPlace(std::int32_t firstLabel, int c, Picture& picture)
{
    const ObjectRuns found = FindObjectRuns(picture, nullptr, c, false);
    if (LabelsRunOut(firstLabel, found))
        return std::nullopt;
    const int width = picture.Width();
    std::vector<std::uint8_t> classes(static_cast<std::size_t>(width));
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.Row(y);
        ClassifyRow(row, width, c, classes.data());
        MarkRow(row, classes.data(), width, false, row);
        PaintLabelRuns(found, firstLabel, y, row);
    }
    return firstLabel + static_cast<std::int32_t>(found.objects) - 1;
}

// The contour picture from the runs, for a class other than 254; nothing
// when the labels would run out.
std::optional<std::int32_t> ContourByRuns(std::int32_t firstLabel, int c, Picture& destination, const Picture& source)
{
    SizeAsSource(destination, source);
    const int width = source.Width();
    const int height = source.Height();
    // The classes of every row, framed by other grey (foreign, as the
    // outside is): a column at each end and a row above and below.
    const std::size_t stride = static_cast<std::size_t>(width) + 2;
    std::vector<std::uint8_t> plane(stride * (static_cast<std::size_t>(height) + 2));
    std::fill_n(plane.begin(), stride, OtherGreyPixel);
    std::fill_n(plane.end() - static_cast<std::ptrdiff_t>(stride), stride, OtherGreyPixel);
    for (int y = 0; y < height; ++y) {
        plane[static_cast<std::size_t>(y + 1) * stride] = OtherGreyPixel;
        plane[static_cast<std::size_t>(y + 2) * stride - 1] = OtherGreyPixel;
    }
    std::vector<bool> colourRows(static_cast<std::size_t>(height));
    const ObjectRuns found = FindObjectRuns(source, &destination, c, true, plane.data(), &colourRows);
    if (found.objects > 0 && std::int64_t{firstLabel} + found.objects - 1 > MaxContourLabel)
        return std::nullopt;
    const auto classesOf = [&](int y) { return plane.data() + static_cast<std::size_t>(y + 1) * stride + 1; };
    const auto hasColour = [&](int y) { return y >= 0 && y < height && colourRows[static_cast<std::size_t>(y)]; };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* up = classesOf(y - 1);
        const std::uint8_t* here = classesOf(y);
        const std::uint8_t* down = classesOf(y + 1);
        const bool colourAround = hasColour(y - 1) || hasColour(y) || hasColour(y + 1);
        std::uint8_t* out = destination.Row(y);
        for (std::uint32_t r = found.rowStart[static_cast<std::size_t>(y)];
             r < found.rowStart[static_cast<std::size_t>(y) + 1]; ++r) {
            const std::int32_t label = firstLabel + static_cast<std::int32_t>(found.object[r]);
            const std::uint32_t colour = EncodeLabel(label).Colour();
            const auto begin = static_cast<int>(found.runs[r].begin);
            const auto end = static_cast<int>(found.runs[r].end);
            if (!colourAround) {
                // Only greys around: a neighbour is foreign when it is not of the class.
                for (int x = begin; x < end; ++x) {
                    const int diagonal = (up[x - 1] == OtherGreyPixel) + (up[x + 1] == OtherGreyPixel) +
                                         (down[x - 1] == OtherGreyPixel) + (down[x + 1] == OtherGreyPixel);
                    const bool contour = up[x] == OtherGreyPixel || down[x] == OtherGreyPixel ||
                                         here[x - 1] == OtherGreyPixel || here[x + 1] == OtherGreyPixel || diagonal > 2;
                    Paint(out, static_cast<std::uint32_t>(x), contour ? colour : BackgroundMark);
                }
                continue;
            }
            // A neighbour of the class belongs to the same object; another
            // grey and the outside are foreign; a colour is foreign unless it
            // decodes to the label or the interior mark or its mean is c.
            const auto foreign = [&](const std::uint8_t* classes, int nx, int ny) {
                const std::uint8_t k = classes[nx];
                if (k < ColourPixel)
                    return k == OtherGreyPixel;
                const std::uint8_t* p = source.Row(ny) + 3 * static_cast<std::size_t>(nx);
                const std::int32_t decoded = DecodeLabel(p[0], p[1], p[2]);
                return decoded != label && decoded != InteriorMarkLabel && GreyOf(p[0], p[1], p[2]) != c;
            };
            for (int x = begin; x < end; ++x) {
                bool contour = foreign(up, x, y - 1) || foreign(here, x - 1, y) || foreign(here, x + 1, y) ||
                               foreign(down, x, y + 1);
                if (!contour) {
                    const int diagonal = (foreign(up, x - 1, y - 1) ? 1 : 0) + (foreign(up, x + 1, y - 1) ? 1 : 0) +
                                         (foreign(down, x - 1, y + 1) ? 1 : 0) + (foreign(down, x + 1, y + 1) ? 1 : 0);
                    contour = diagonal > 2;
                }
                Paint(out, static_cast<std::uint32_t>(x), contour ? colour : BackgroundMark);
            }
        }
    }
    return firstLabel + static_cast<std::int32_t>(found.objects) - 1;
}

std::int32_t LabelFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source,
                       OperationContext& ctx)
{
    // From the runs unless the labels run out; then the picture must show
    // what the fill had painted at that moment, so the fill makes it again.
    const bool inPlace = &destination == &source;
    if (const auto last =
            inPlace ? LabelByRunsInPlace(firstLabel, c, destination) : LabelByRuns(firstLabel, c, destination, source))
        return *last;
    // The fill reads the picture as it was while it paints: a copy when the two are one.
    const Picture kept = inPlace ? source : Picture();
    const Picture& original = inPlace ? kept : source;
    return LabelByFill(firstLabel, c, destination, original, ctx).value_or(-1);
}

std::int32_t ContourFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source,
                         OperationContext& ctx)
{
    const Picture kept = &destination == &source ? source : Picture();
    const Picture& original = &destination == &source ? kept : source;
    // From the runs unless c is 254 (the foreign test sees the background
    // marks as the fill places them) or the labels run out, as for labelling.
    if (c != 254)
        if (const auto last = ContourByRuns(firstLabel, c, destination, original))
            return *last;
    const auto last = ContourByFill(firstLabel, c, destination, original, ctx);
    // A failed fill leaves the picture as it was at that moment, interior marks included.
    if (!last)
        return -1;

    std::uint8_t* pixels = destination.Data();
    const std::size_t count = static_cast<std::size_t>(destination.Width()) * destination.Height();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = pixels + i * 3;
        const bool interior = p[0] == 255 && p[1] == 255 && p[2] == 253;
        const bool object = p[0] == c && p[1] == c && p[2] == c;
        if (interior || object)
            Paint(pixels, static_cast<std::uint32_t>(i), BackgroundMark);
    }
    return *last;
}

}  // namespace

void BinarizeClass(int c, Picture& destination, const Picture& source)
{
    // Row by row: the grey values sixteen at a time, each row written after
    // it is read, so that the destination may be the source.
    MatchSize(source, destination);
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(source.Width()));
    for (int y = 0; y < source.Height(); ++y) {
        ToGreyRow(source, y, grey.data());
        for (std::uint8_t& g : grey)
            g = g == c ? 0 : 255;
        WriteGreyRow(grey.data(), destination, y);
    }
}

int LabelClass(int c, Picture& destination, const Picture& source, OperationContext& ctx)
{
    return LabelFrom(0, c, destination, source, ctx);
}

int ContourClass(int c, Picture& destination, const Picture& source, OperationContext& ctx)
{
    return ContourFrom(0, c, destination, source, ctx);
}

bool IsContourPixel(const Picture& picture, int x, int y, int c, std::int32_t label)
{
    const auto isForeign = [&](int nx, int ny) {
        const PixelValues p = ReadPixel(picture, nx, ny);
        if (p.grey == OutsideMarker)
            return true;
        const std::int32_t decoded = DecodeLabel(p.red, p.green, p.blue);
        return decoded != label && decoded != InteriorMarkLabel && p.grey != c;
    };
    if (isForeign(x, y - 1) || isForeign(x - 1, y) || isForeign(x + 1, y) || isForeign(x, y + 1))
        return true;
    const int diagonal = (isForeign(x - 1, y - 1) ? 1 : 0) + (isForeign(x + 1, y - 1) ? 1 : 0) +
                         (isForeign(x - 1, y + 1) ? 1 : 0) + (isForeign(x + 1, y + 1) ? 1 : 0);
    return diagonal > 2;
}

int ApplyClassRoutine(ClassRoutine routine, int c, Picture& destination, const Picture& source, OperationContext& ctx)
{
    switch (routine) {
    case ClassRoutine::Binarize: BinarizeClass(c, destination, source); return -1;
    case ClassRoutine::Label: return LabelClass(c, destination, source, ctx);
    case ClassRoutine::Contour: return ContourClass(c, destination, source, ctx);
    }
    return -1;
}

namespace detail {

int LabelClassFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source, OperationContext& ctx)
{
    return LabelFrom(firstLabel, c, destination, source, ctx);
}

int ContourClassFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source, OperationContext& ctx)
{
    return ContourFrom(firstLabel, c, destination, source, ctx);
}

}  // namespace detail

}  // namespace valto
