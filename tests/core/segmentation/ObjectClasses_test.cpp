#include "segmentation/ObjectClasses.h"

#include "core/TestContexts.h"
#include "core/TestPictures.h"
#include "segmentation/LabelCode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace valto {
namespace {

constexpr std::uint32_t SomeColour = MakeColour(10, 20, 30);

// A picture drawn with one character per pixel: '#' grey c, '.' grey 200,
// 'w' white, 'b' the background mark, 'o' the colour (10, 20, 30), whose mean is 20.
Picture Draw(const std::vector<std::string>& rows, int c)
{
    const std::map<char, std::uint32_t> legend = {
        {'#', Grey(c)}, {'.', Grey(200)}, {'w', Grey(255)}, {'b', BackgroundMark}, {'o', SomeColour}};
    Picture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetColour(x, y, legend.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    return picture;
}

// The expected result, one character per pixel: a digit is that label's
// colour, '-' the background mark, 'o' the untouched colour pixel.
void ExpectPicture(const Picture& picture, const std::vector<std::string>& rows)
{
    ASSERT_EQ(picture.Height(), static_cast<int>(rows.size()));
    ASSERT_EQ(picture.Width(), static_cast<int>(rows[0].size()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const char k = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const std::uint32_t expected =
                k == '-' ? BackgroundMark : (k == 'o' ? SomeColour : EncodeLabel(k - '0').Colour());
            EXPECT_EQ(picture.Colour(x, y), expected) << "at " << x << ", " << y << " expected '" << k << "'";
        }
}

struct ClassCase {
    const char* name;
    int c;
    std::vector<std::string> input;
    std::vector<std::string> expected;
    int last;
};

TEST(LabelClass, ObjectsInRasterOrder)
{
    const ClassCase rows[] = {
        {"diagonal pixels are one object", 100, {"#.", ".#"}, {"0-", "-0"}, 0},
        {"one pixel between makes two objects", 100, {"#.#"}, {"0-1"}, 1},
        {"numbered by their first pixel in raster order", 100, {"..#", "#..", "#.#"}, {"--0", "1--", "1-2"}, 2},
        {"a U is one object whichever arm comes first", 100, {"#.#", "#.#", "###"}, {"0-0", "0-0", "000"}, 0},
        {"no pixel of the class", 100, {"..", "w."}, {"--", "--"}, -1},
        {"colour pixels stay and separate nothing", 100, {"#o#", "o.o"}, {"0o1", "o-o"}, 1},
        {"a colour pixel whose mean is c is not an object", 20, {"o#"}, {"o0"}, 0},
        {"white is a class like any other", 255, {"w.w", ".w."}, {"0-0", "-0-"}, 0},
    };
    for (const ClassCase& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting run;
        Picture result;
        EXPECT_EQ(LabelClass(row.c, result, Draw(row.input, row.c), run.ctx), row.last);
        ExpectPicture(result, row.expected);
        EXPECT_TRUE(run.sink.shown.empty());
    }
}

TEST(LabelClass, TheColoursOfThe255thAnd256thObjects)
{
    // 257 single pixels in a row, each followed by a pixel of another value.
    std::string line;
    for (int i = 0; i < 257; ++i)
        line += "#.";
    Collecting run;
    Picture result;
    EXPECT_EQ(LabelClass(100, result, Draw({line}, 100), run.ctx), 256);
    EXPECT_EQ(result.Colour(0, 0), MakeColour(0, 0, 1));
    EXPECT_EQ(result.Colour(2 * 254, 0), MakeColour(0, 0, 255));
    EXPECT_EQ(result.Colour(2 * 255, 0), MakeColour(0, 1, 0));
    EXPECT_EQ(result.Colour(2 * 256, 0), MakeColour(0, 1, 1));
}

TEST(LabelClass, TooManyObjectsStopsWithOneMessage)
{
    // Numbered from MaxLabel - 1, the third object has no colour left.
    Collecting run;
    Picture result;
    const Picture source = Draw({"#.#.#.#", "......."}, 100);
    EXPECT_EQ(detail::LabelClassFrom(MaxLabel - 1, 100, result, source, run.ctx), -1);
    ASSERT_EQ(run.sink.shown.size(), 1u);
    EXPECT_EQ(run.sink.shown[0].title, "Etiquetado");
    EXPECT_EQ(run.sink.shown[0].text, "Hay demasiados objetos");
    EXPECT_EQ(run.sink.shown[0].icon, MessageIcon::Warning);
    // What was painted so far stays: the first two objects and the marks around them.
    EXPECT_EQ(result.Colour(0, 0), EncodeLabel(MaxLabel - 1).Colour());
    EXPECT_EQ(result.Colour(2, 0), EncodeLabel(MaxLabel).Colour());
    EXPECT_EQ(result.Colour(3, 1), BackgroundMark);
    EXPECT_EQ(result.Colour(4, 0), Grey(100));
    EXPECT_EQ(result.Colour(6, 0), Grey(100));
    EXPECT_EQ(result.Colour(6, 1), Grey(200));
}

TEST(LabelClass, LastLabelsThatFit)
{
    Collecting run;
    Picture result;
    EXPECT_EQ(detail::LabelClassFrom(MaxLabel - 1, 100, result, Draw({"#.#"}, 100), run.ctx), MaxLabel);
    EXPECT_TRUE(run.sink.shown.empty());
}

TEST(ContourClass, ContourPixels)
{
    const ClassCase rows[] = {
        {"an isolated pixel", 100, {"...", ".#.", "..."}, {"---", "-0-", "---"}, 0},
        {"a 3 x 3 square keeps 8 pixels, its centre becomes background",
         100,
         {".....", ".###.", ".###.", ".###.", "....."},
         {"-----", "-000-", "-0-0-", "-000-", "-----"},
         0},
        {"a one-pixel diagonal line is all contour",
         100,
         {"#....", ".#...", "..#..", "...#.", "....#"},
         {"0----", "-0---", "--0--", "---0-", "----0"},
         0},
        {"object pixels on the border are contour", 100, {"###", "###", "###"}, {"000", "0-0", "000"}, 0},
        {"a centre with three foreign diagonals is contour",
         100,
         {".....", "..#..", ".###.", "..##.", "....."},
         {"-----", "--0--", "-000-", "--00-", "-----"},
         0},
        {"two objects", 100, {"......", ".#..#.", "......"}, {"------", "-0--1-", "------"}, 1},
        // The background mark has grey 254: marks met by the raster scan do
        // not count as foreign, neighbours not reached yet do.
        {"class 254 sees the marks already painted",
         254,
         {".....", ".###.", ".###.", ".###.", "....."},
         {"-----", "---0-", "-0-0-", "-000-", "-----"},
         0},
        {"a colour pixel whose mean is not c is foreign",
         100,
         {".......", ".#####.", ".#####.", ".##o##.", ".#####.", ".#####.", "......."},
         {"-------", "-00000-", "-0-0-0-", "-00o00-", "-0-0-0-", "-00000-", "-------"},
         0},
        {"a colour pixel whose mean is c is not foreign",
         20,
         {".......", ".#####.", ".#####.", ".##o##.", ".#####.", ".#####.", "......."},
         {"-------", "-00000-", "-0---0-", "-0-o-0-", "-0---0-", "-00000-", "-------"},
         0},
    };
    for (const ClassCase& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting run;
        Picture result;
        EXPECT_EQ(ContourClass(row.c, result, Draw(row.input, row.c), run.ctx), row.last);
        ExpectPicture(result, row.expected);
        EXPECT_TRUE(run.sink.shown.empty());
    }
}

TEST(ContourClass, TooManyObjectsStopsBeforeTheFinalPass)
{
    // The contour of an object numbered MaxLabel would be the interior mark
    // and vanish with it, so contours end one label earlier.
    Collecting run;
    Picture result;
    const Picture source = Draw({".....", ".#.#.", ".....", "..###", "..###", "..###"}, 100);
    EXPECT_EQ(detail::ContourClassFrom(MaxLabel - 2, 100, result, source, run.ctx), -1);
    ASSERT_EQ(run.sink.shown.size(), 1u);
    EXPECT_EQ(run.sink.shown[0].title, "Contornos");
    EXPECT_EQ(run.sink.shown[0].text, "Hay demasiados objetos");
    EXPECT_EQ(run.sink.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(result.Colour(1, 1), EncodeLabel(MaxLabel - 2).Colour());
    EXPECT_EQ(result.Colour(3, 1), EncodeLabel(MaxLabel - 1).Colour());
    EXPECT_EQ(result.Colour(2, 3), Grey(100));

    Collecting fits;
    EXPECT_EQ(detail::ContourClassFrom(MaxLabel - 2, 100, result, Draw({"#.#"}, 100), fits.ctx), MaxLabel - 1);
    EXPECT_TRUE(fits.sink.shown.empty());
}

TEST(IsContourPixel, ForeignNeighbours)
{
    struct Row {
        const char* name;
        std::vector<std::string> picture;  // the pixel tested is at (1, 1)
        int c;
        bool expected;
    };
    const Row rows[] = {
        {"all neighbours of the class", {"###", "###", "###"}, 100, false},
        {"one foreign 4-neighbour", {"###", "###", "#.#"}, 100, true},
        {"two foreign diagonals", {".##", "###", "##."}, 100, false},
        {"three foreign diagonals", {".#.", "###", "##."}, 100, true},
        {"the background mark is not foreign for class 254", {"###", "##b", "###"}, 254, false},
        {"the background mark is foreign for class 100", {"###", "##b", "###"}, 100, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture = Draw(row.picture, row.c);
        EXPECT_EQ(IsContourPixel(picture, 1, 1, row.c, 0), row.expected);
    }

    Picture edge = Draw({"##", "##"}, 100);
    EXPECT_TRUE(IsContourPixel(edge, 0, 0, 100, 0));
    // Pixels already painted with the label and interior marks are never foreign.
    Picture painted = Draw({"...", "...", "..."}, 100);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            painted.SetColour(x, y, (x + y) % 2 ? EncodeLabel(7).Colour() : InteriorMark);
    EXPECT_FALSE(IsContourPixel(painted, 1, 1, 100, 7));
    EXPECT_TRUE(IsContourPixel(painted, 1, 1, 100, 8));
}

TEST(BinarizeClass, BlackWhereTheMeanIsTheClass)
{
    Picture source(4, 1);
    source.SetColour(0, 0, Grey(7));
    source.SetColour(1, 0, Grey(9));
    source.SetColour(2, 0, MakeColour(6, 7, 8));  // mean 7
    source.SetColour(3, 0, MakeColour(255, 255, 254));
    Picture result;
    BinarizeClass(7, result, source);
    EXPECT_EQ(result.Colour(0, 0), Grey(0));
    EXPECT_EQ(result.Colour(1, 0), Grey(255));
    EXPECT_EQ(result.Colour(2, 0), Grey(0));
    EXPECT_EQ(result.Colour(3, 0), Grey(255));

    BinarizeClass(42, result, source);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(result.Colour(x, 0), Grey(255));
}

// The mean is the class for the sums 3c, 3c + 1 and 3c + 2 only, at both
// ends of the grey scale too.
TEST(BinarizeClass, SumsAtAndAroundThreeTimesTheClass)
{
    struct Row {
        int c;
        std::uint32_t colour;
        bool black;
    };
    const Row rows[] = {
        {7, MakeColour(6, 7, 7), false},  // sum 20 = 3c - 1
        {7, MakeColour(7, 7, 7), true},  // 3c
        {7, MakeColour(7, 7, 8), true},  // 3c + 1
        {7, MakeColour(7, 8, 8), true},  // 3c + 2
        {7, MakeColour(8, 8, 8), false},  // 3c + 3
        {0, MakeColour(0, 0, 0), true},
        {0, MakeColour(0, 1, 1), true},
        {0, MakeColour(1, 1, 1), false},
        {255, MakeColour(255, 255, 255), true},
        {255, MakeColour(254, 255, 255), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "c " << row.c << " colour " << row.colour);
        Picture picture(1, 1);
        picture.SetColour(0, 0, row.colour);
        BinarizeClass(row.c, picture, picture);
        EXPECT_EQ(picture.Colour(0, 0), row.black ? Grey(0) : Grey(255));
    }
}

TEST(ApplyClassRoutine, BinarisationHasNoLabels)
{
    Collecting run;
    const Picture source = Draw({"#.#"}, 100);
    Picture result;
    EXPECT_EQ(ApplyClassRoutine(ClassRoutine::Binarize, 100, result, source, run.ctx), -1);
    EXPECT_EQ(result.Colour(0, 0), Grey(0));
    EXPECT_EQ(ApplyClassRoutine(ClassRoutine::Label, 100, result, source, run.ctx), 1);
    EXPECT_EQ(ApplyClassRoutine(ClassRoutine::Contour, 100, result, source, run.ctx), 1);
}

TEST(ObjectClasses, DestinationMayBeTheSource)
{
    const Picture source = Draw({".....", ".##o.", ".###.", "o...#", "....#"}, 100);
    for (const ClassRoutine routine : {ClassRoutine::Binarize, ClassRoutine::Label, ClassRoutine::Contour}) {
        SCOPED_TRACE(static_cast<int>(routine));
        Collecting run;
        Picture apart;
        const int expected = ApplyClassRoutine(routine, 100, apart, source, run.ctx);
        Picture inPlace = source;
        EXPECT_EQ(ApplyClassRoutine(routine, 100, inPlace, inPlace, run.ctx), expected);
        EXPECT_TRUE(inPlace == apart);
    }
}

// The routines as first written: a recursive fill, fine for small pictures.
// Numbering may start at firstLabel, so that the labels can run out; then the
// fill stops where it is, after one message, and the routine gives -1.
class RecursiveReference {
public:
    RecursiveReference(Picture& picture, int c, bool contour, std::int32_t firstLabel = 0)
        : picture_(picture), c_(c), contour_(contour), label_(firstLabel - 1)
    {}

    int Run()
    {
        for (int y = 0; y < picture_.Height(); ++y)
            for (int x = 0; x < picture_.Width(); ++x)
                if (!Step(x, y, true))
                    return -1;
        if (contour_)
            for (int y = 0; y < picture_.Height(); ++y)
                for (int x = 0; x < picture_.Width(); ++x) {
                    const PixelValues p = ReadPixel(picture_, x, y);
                    const bool grey = p.red == p.green && p.green == p.blue;
                    if (picture_.Colour(x, y) == InteriorMark || (grey && p.grey == c_))
                        picture_.SetColour(x, y, BackgroundMark);
                }
        return label_;
    }

    std::vector<Shown> shown;

private:
    bool Step(int x, int y, bool top)
    {
        const PixelValues p = ReadPixel(picture_, x, y);
        if (p.grey == OutsideMarker || !(p.red == p.green && p.green == p.blue))
            return true;
        if (p.grey != c_) {
            picture_.SetColour(x, y, BackgroundMark);
            return true;
        }
        if (top)
            ++label_;
        if (!contour_ || IsContourPixel(picture_, x, y, c_, label_)) {
            // A contour coloured with the last label would be the interior
            // mark and vanish at the end: contours have one label less.
            const bool fits = EncodeLabel(label_).Ok() && (!contour_ || label_ < MaxLabel);
            if (!fits) {
                if (contour_)
                    shown.push_back({"Contornos", "Hay demasiados objetos", MessageIcon::Error});
                else
                    shown.push_back({"Etiquetado", "Hay demasiados objetos", MessageIcon::Warning});
                return false;
            }
            picture_.SetColour(x, y, EncodeLabel(label_).Colour());
        } else {
            picture_.SetColour(x, y, InteriorMark);
        }
        const int dx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
        const int dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        for (int d = 0; d < 8; ++d)
            if (!Step(x + dx[d], y + dy[d], false))
                return false;
        return true;
    }

    Picture& picture_;
    int c_;
    bool contour_;
    std::int32_t label_;
};

// The labels and the contours of class c in `source` are those of the
// recursive fill, and so is the last label.
void ExpectTheRecursiveFill(const Picture& source, int c, int trial)
{
    for (bool contour : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "trial " << trial << (contour ? " contour" : " label") << " c " << c);
        Picture expected = source;
        const int expectedLast = RecursiveReference(expected, c, contour).Run();
        Collecting run;
        Picture result;
        const int last = contour ? ContourClass(c, result, source, run.ctx) : LabelClass(c, result, source, run.ctx);
        ASSERT_EQ(last, expectedLast);
        ASSERT_TRUE(result == expected);
    }
}

TEST(ContourClass, MatchesTheRecursiveFillOnRandomPictures)
{
    // Half the pixels of the class, so that objects wind and the fill runs
    // deep; the rest from values that meet every rule of the foreign test.
    const std::uint32_t palette[] = {Grey(254),
                                     Grey(100),
                                     Grey(253),
                                     Grey(255),
                                     MakeColour(255, 255, 254),
                                     MakeColour(255, 255, 253),
                                     MakeColour(0, 0, 1),
                                     MakeColour(10, 20, 30),
                                     MakeColour(90, 100, 110)};
    const int classes[] = {254, 100, 253, 255};
    RandomState random{2024};
    for (int trial = 0; trial < 4000; ++trial) {
        const int width = 1 + NextRandom(random) % 16;
        const int height = 1 + NextRandom(random) % 12;
        const int c = classes[trial % 4];
        Picture source(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source.SetColour(x, y,
                                 NextRandom(random) % 2 ? Grey(c) : palette[NextRandom(random) % std::size(palette)]);
        ASSERT_NO_FATAL_FAILURE(ExpectTheRecursiveFill(source, c, trial));
    }
}

// Labels and contours are found from the runs of each row, sixteen pixels
// at a time: pictures wider than that, with runs that wind between rows and
// colours around them, give the pictures of the fill.
TEST(ObjectClasses, Issue15_WidePicturesMatchTheRecursiveFill)
{
    const std::uint32_t palette[] = {Grey(200),
                                     Grey(254),
                                     MakeColour(255, 255, 254),
                                     MakeColour(255, 255, 253),
                                     MakeColour(0, 0, 1),
                                     MakeColour(100, 100, 101)};
    const int classes[] = {100, 254, 0};
    RandomState random{1515};
    for (int trial = 0; trial < 600; ++trial) {
        const int width = 17 + NextRandom(random) % 60;
        const int height = 1 + NextRandom(random) % 10;
        const int c = classes[trial % 3];
        // Rows of long runs: each pixel repeats its left neighbour most of
        // the time. Every other picture is all grey, which has a way of its own.
        const std::size_t choices = trial % 2 ? std::size(palette) : 2;
        Picture source(width, height);
        for (int y = 0; y < height; ++y) {
            std::uint32_t colour = Grey(c);
            for (int x = 0; x < width; ++x) {
                if (NextRandom(random) % 5 == 0)
                    colour = NextRandom(random) % 2 ? Grey(c) : palette[NextRandom(random) % choices];
                source.SetColour(x, y, colour);
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectTheRecursiveFill(source, c, trial));
    }
}

TEST(ObjectClasses, RunningOutOfLabelsMatchesTheRecursiveFillOnRandomPictures)
{
    // Numbered from a few labels below the end of the code, so that small
    // pictures of many objects run out part-way: the picture then shows what
    // the fill had painted, marks of other values included, and no final pass.
    const std::uint32_t palette[] = {Grey(200), Grey(254), MakeColour(255, 255, 253), MakeColour(10, 20, 30)};
    const int classes[] = {100, 254};
    RandomState random{77};
    for (int trial = 0; trial < 3000; ++trial) {
        const int width = 1 + NextRandom(random) % 12;
        const int height = 1 + NextRandom(random) % 9;
        const int c = classes[trial % 2];
        const std::int32_t firstLabel = MaxLabel - NextRandom(random) % 8;
        Picture source(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source.SetColour(x, y,
                                 NextRandom(random) % 3 ? palette[NextRandom(random) % std::size(palette)] : Grey(c));
        for (bool contour : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "trial " << trial << (contour ? " contour" : " label") << " c " << c
                                              << " from " << firstLabel);
            Picture expected = source;
            RecursiveReference reference(expected, c, contour, firstLabel);
            const int expectedLast = reference.Run();
            Collecting run;
            Picture result;
            const int last = contour ? detail::ContourClassFrom(firstLabel, c, result, source, run.ctx)
                                     : detail::LabelClassFrom(firstLabel, c, result, source, run.ctx);
            ASSERT_EQ(last, expectedLast);
            ASSERT_TRUE(result == expected);
            if (!contour) {
                // Labelled in place: the runs are counted before anything is
                // written, so a picture that runs out is still whole for the fill.
                Collecting inPlaceRun;
                Picture inPlace = source;
                ASSERT_EQ(detail::LabelClassFrom(firstLabel, c, inPlace, inPlace, inPlaceRun.ctx), expectedLast);
                ASSERT_TRUE(inPlace == expected);
                ASSERT_EQ(inPlaceRun.sink.shown.size(), reference.shown.size());
            }
            ASSERT_EQ(run.sink.shown.size(), reference.shown.size());
            for (std::size_t i = 0; i < reference.shown.size(); ++i) {
                EXPECT_EQ(run.sink.shown[i].title, reference.shown[i].title);
                EXPECT_EQ(run.sink.shown[i].text, reference.shown[i].text);
                EXPECT_EQ(run.sink.shown[i].icon, reference.shown[i].icon);
            }
        }
    }
}

// In place, rows wide enough for the sixteen-pixel classification and
// marking, with colours, the interior mark and other greys among the objects.
TEST(ObjectClasses, LabellingInPlaceGivesTheLabelledPictureOnWideRows)
{
    const std::uint32_t palette[] = {Grey(200), Grey(254), MakeColour(255, 255, 253), MakeColour(10, 20, 30),
                                     BackgroundMark};
    RandomState random{91};
    for (int trial = 0; trial < 200; ++trial) {
        const int width = 16 + NextRandom(random) % 60;
        const int height = 1 + NextRandom(random) % 12;
        const int c = trial % 2 ? 100 : 254;
        Picture source(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source.SetColour(x, y,
                                 NextRandom(random) % 3 ? palette[NextRandom(random) % std::size(palette)] : Grey(c));
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " width " << width << " c " << c);
        Collecting run;
        Picture apart;
        const int last = LabelClass(c, apart, source, run.ctx);
        Picture inPlace = source;
        ASSERT_EQ(LabelClass(c, inPlace, inPlace, run.ctx), last);
        ASSERT_TRUE(inPlace == apart);
    }
}

TEST(ObjectClasses, OneObjectOfTwelveMillionPixels)
{
    // The fill runs as deep as the object is large: far beyond any call stack.
    const int width = 4000;
    const int height = 3000;
    const Picture source(width, height);  // black: one object of class 0
    Collecting run;
    Picture labelled;
    ASSERT_EQ(LabelClass(0, labelled, source, run.ctx), 0);
    const std::uint32_t first = EncodeLabel(0).Colour();
    std::int64_t wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += labelled.Colour(x, y) != first;
    EXPECT_EQ(wrong, 0);

    Picture contour;
    ASSERT_EQ(ContourClass(0, contour, source, run.ctx), 0);
    std::int64_t contourPixels = 0;
    wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            contourPixels += contour.Colour(x, y) == first;
            wrong += contour.Colour(x, y) != (border ? first : BackgroundMark);
        }
    EXPECT_EQ(contourPixels, 2 * width + 2 * (height - 2));
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(run.sink.shown.empty());
}

}  // namespace
}  // namespace valto
