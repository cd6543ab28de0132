#include "segmentation/ObjectClasses.h"

#include "frame/Error.h"
#include "imaging/Pixel.h"
#include "segmentation/LabelCode.h"

#include <array>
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
    Entered = 4,  // an object pixel; Entered + d: its neighbours from d on are still to be visited
    Done = Entered + 8,
    Outside = Done + 1,
};

// One object pixel whose neighbours are still being visited: its place in
// the state plane and in the picture.
struct FillEntry {
    std::uint32_t state;
    std::uint32_t pixel;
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

    FillPlane(const Picture& picture, int c)
        : width(picture.Width())
        , height(picture.Height())
        , stride(width + 2)
    {
        const std::size_t size = static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2);
        // Positions are kept in 32 bits; such a picture would not fit in memory anyway.
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw Error("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: too large to label");
        states.assign(size, Outside);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* p = picture.Row(y);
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

// The depth-first fill of one object from its first pixel, which `enter`
// has already painted: each pixel, then its eight neighbours in order, the
// recursion unrolled onto `stack` because an object can hold more pixels
// than the call stack can hold frames. enter(state, pixel) paints an object
// pixel and returns false to stop the whole routine; neighbours of other
// grey values are painted with the background mark as they are met.
template <typename Enter>
bool FillObject(FillPlane& plane, std::uint8_t* pixels, std::uint32_t rootState, std::uint32_t rootPixel,
                std::vector<FillEntry>& stack, Enter&& enter)
{
    std::uint8_t* states = plane.states.data();
    stack.clear();
    std::uint32_t state = rootState;
    std::uint32_t pixel = rootPixel;
    int d = 0;
    for (;;) {
        while (d < 8) {
            const std::uint32_t nextState = static_cast<std::uint32_t>(state + plane.stateStep[d]);
            const std::uint8_t s = states[nextState];
            if (s == Unvisited) {
                const std::uint32_t nextPixel = static_cast<std::uint32_t>(pixel + plane.pixelStep[d]);
                states[state] = static_cast<std::uint8_t>(Entered + d + 1);
                stack.push_back({state, pixel});
                states[nextState] = Entered;
                if (!enter(nextState, nextPixel))
                    return false;
                state = nextState;
                pixel = nextPixel;
                d = 0;
                continue;
            }
            if (s == OtherGrey) {
                states[nextState] = Marked;
                Paint(pixels, static_cast<std::uint32_t>(pixel + plane.pixelStep[d]), BackgroundMark);
            }
            ++d;
        }
        states[state] = Done;
        if (stack.empty())
            return true;
        state = stack.back().state;
        pixel = stack.back().pixel;
        stack.pop_back();
        d = states[state] - Entered;
    }
}

// The raster scan shared by labelling and contours: every object starts a
// fill with the next label, every other grey pixel met first by the scan
// gets the background mark. Returns the last label (firstLabel - 1 when
// there is no object), or nothing when a fill fails.
template <typename Enter>
std::optional<std::int32_t> ScanObjects(FillPlane& plane, Picture& destination, std::int32_t firstLabel, Enter&& enter)
{
    std::uint8_t* pixels = destination.Data();
    std::uint8_t* states = plane.states.data();
    std::vector<FillEntry> stack;
    std::int32_t label = firstLabel - 1;
    std::uint32_t pixel = 0;
    for (int y = 0; y < plane.height; ++y) {
        std::uint32_t state = plane.StateIndex(0, y);
        for (int x = 0; x < plane.width; ++x, ++state, ++pixel) {
            const std::uint8_t s = states[state];
            if (s == OtherGrey) {
                states[state] = Marked;
                Paint(pixels, pixel, BackgroundMark);
            } else if (s == Unvisited) {
                ++label;
                states[state] = Entered;
                const auto enterLabel = [&](std::uint32_t st, std::uint32_t px) { return enter(label, st, px); };
                if (!enterLabel(state, pixel) || !FillObject(plane, pixels, state, pixel, stack, enterLabel))
                    return std::nullopt;
            }
        }
    }
    return label;
}

std::int32_t LabelFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source,
                       OperationContext& ctx)
{
    if (&destination != &source)
        destination = source;
    FillPlane plane(destination, c);
    std::uint8_t* pixels = destination.Data();
    std::int32_t colourLabel = -2;
    std::uint32_t colour = 0;
    const auto last =
        ScanObjects(plane, destination, firstLabel, [&](std::int32_t label, std::uint32_t, std::uint32_t pixel) {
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
        });
    return last.value_or(-1);
}

std::int32_t ContourFrom(std::int32_t firstLabel, int c, Picture& destination, const Picture& source,
                         OperationContext& ctx)
{
    if (&destination != &source)
        destination = source;
    FillPlane plane(destination, c);
    std::uint8_t* pixels = destination.Data();
    const std::uint8_t* states = plane.states.data();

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
    const int fourSteps[4] = {1, 3, 4, 6};
    const int diagonalSteps[4] = {0, 2, 5, 7};

    const auto isForeign = [&](std::int32_t label, std::uint32_t state, std::uint32_t pixel, int d) {
        const std::uint8_t f = foreign[states[state + plane.stateStep[d]]];
        if (f != 2)
            return f == 1;
        const std::uint8_t* p = pixels + static_cast<std::size_t>(pixel + plane.pixelStep[d]) * 3;
        const std::int32_t decoded = DecodeLabel(p[0], p[1], p[2]);
        return decoded != label && decoded != InteriorMarkLabel && GreyOf(p[0], p[1], p[2]) != c;
    };

    const auto last =
        ScanObjects(plane, destination, firstLabel, [&](std::int32_t label, std::uint32_t state, std::uint32_t pixel) {
            bool contour = false;
            for (int d : fourSteps)
                if (isForeign(label, state, pixel, d)) {
                    contour = true;
                    break;
                }
            if (!contour) {
                int diagonal = 0;
                for (int d : diagonalSteps)
                    diagonal += isForeign(label, state, pixel, d) ? 1 : 0;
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
        });
    // A failed fill leaves the picture as it was at that moment, interior marks included.
    if (!last)
        return -1;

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
    if (&destination != &source)
        destination = source;
    for (int y = 0; y < destination.Height(); ++y) {
        std::uint8_t* p = destination.Row(y);
        for (int x = 0; x < destination.Width(); ++x, p += 3) {
            const std::uint8_t v = GreyOf(p[0], p[1], p[2]) == c ? 0 : 255;
            p[0] = p[1] = p[2] = v;
        }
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
    case ClassRoutine::Binarize:
        BinarizeClass(c, destination, source);
        return -1;
    case ClassRoutine::Label:
        return LabelClass(c, destination, source, ctx);
    case ClassRoutine::Contour:
        return ContourClass(c, destination, source, ctx);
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
