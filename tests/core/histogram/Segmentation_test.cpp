/*
 * Tests the segmentation of a picture into grey classes at two levels. ThresholdByCriticalPoints
 * is given its maxima and minima, so its class borders can be checked grey by grey.
 * SegmentByRecognition derives the classes from the input's own histogram, paints the destination
 * and returns the critical points of the painted result, not those of the input. Its tests
 * therefore compare the returned lists with the destination, and follow progress and status
 * through the operation context. Tests on blood-smear files depend on a dataset folder that may be
 * absent.
 */
#include "histogram/Segmentation.h"

#include "core/TestPictures.h"
#include "histogram/Histogram.h"
#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace valto {
namespace {

using List = std::vector<std::int32_t>;

// A one-row picture holding every grey level 0..255 once.
Picture AllGreys()
{
    // The column equals the grey, so after thresholding the pixel at column g shows the class of
    // grey g.
    Picture picture(256, 1);
    for (int g = 0; g < 256; ++g)
        picture.SetGrey(g, 0, g);
    return picture;
}

TEST(ThresholdByCriticalPoints, ClassesOfEveryGrey)
{
    struct Span {
        // Both ends belong to the span. In each row below the spans cover 0 to 255 without a gap,
        // so no grey goes unchecked.
        int from, to, value;
    };
    struct Row {
        const char* name;
        List maxima;
        List minima;
        std::vector<Span> expected;
    };
    // The minima cut the grey axis into runs, each painted with a maximum. In the second row,
    // greys 20 to 130 take 60 and 131 to 241 take 200; the ends join their neighbours, so 0 to 19
    // also take 60 and 242 to 255 take 200. In the third row the run 102 to 109 holds no maximum
    // and takes 170, the same one as the run after it.
    const Row rows[] = {
        {"one broad peak between two empty runs", {128}, {50, 200}, {{0, 255, 128}}},
        {"two classes; a grey equal to a minimum takes the lower class",
         {60, 200},
         {19, 130, 241},
         {{0, 130, 60}, {131, 255, 200}}},
        {"an empty run between two minima uses no maximum",
         {90, 170},
         {19, 101, 109, 241},
         {{0, 101, 90}, {102, 255, 170}}},
        {"a single minimum gives one grey on both sides", {80, 200}, {128}, {{0, 255, 80}}},
        {"three classes", {30, 120, 220}, {10, 70, 170, 250}, {{0, 70, 30}, {71, 170, 120}, {171, 255, 220}}},
        // More minima than maxima: past the last maximum the last one stands in
        // instead of an entry beyond the list.
        {"the index runs past the maxima", {60}, {19, 130, 241}, {{0, 255, 60}}},
        {"past the maxima above the last minimum", {60, 200}, {19, 130, 200, 241}, {{0, 130, 60}, {131, 255, 200}}},
    };
    const Picture source = AllGreys();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture destination;
        ThresholdByCriticalPoints(row.maxima, row.minima, source, destination);
        // These must stop the test on a wrong size, because the loop below reads 256 columns of
        // the first row.
        ASSERT_EQ(destination.Width(), 256);
        ASSERT_EQ(destination.Height(), 1);
        for (const Span& span : row.expected)
            for (int g = span.from; g <= span.to; ++g)
                EXPECT_EQ(destination.Colour(g, 0), MakeColour(span.value, span.value, span.value)) << "grey " << g;
    }
}

TEST(ThresholdByCriticalPoints, ColourPixelsAreRepaintedByTheirGreyValue)
{
    // The three greys fall on either side of the minimum 130 and exactly on it: 20 and 130 go to
    // the class of 60, and 151 goes to 200.
    Picture source(3, 1);
    source.SetColour(0, 0, MakeColour(10, 20, 30));  // grey 20
    source.SetColour(1, 0, MakeColour(255, 0, 200));  // grey 151
    source.SetColour(2, 0, MakeColour(130, 130, 131));  // grey 130
    // Starts with a size unlike the source's, to show that the destination takes the source's size
    // and not the other way round.
    Picture destination(7, 7);
    ThresholdByCriticalPoints(List{60, 200}, List{19, 130, 241}, source, destination);
    EXPECT_EQ(destination.Width(), 3);
    EXPECT_EQ(destination.Colour(0, 0), MakeColour(60, 60, 60));
    EXPECT_EQ(destination.Colour(1, 0), MakeColour(200, 200, 200));
    EXPECT_EQ(destination.Colour(2, 0), MakeColour(60, 60, 60));
}

// With either list empty there are no classes to paint, so even the colours must survive; turning
// the pixels grey would fail the comparison.
TEST(ThresholdByCriticalPoints, WithoutMinimaOrMaximaTheCopyIsPlain)
{
    Picture source(2, 1);
    source.SetColour(0, 0, MakeColour(10, 20, 30));
    source.SetColour(1, 0, MakeColour(200, 0, 0));
    struct Row {
        const char* name;
        List maxima;
        List minima;
    };
    const Row rows[] = {{"no minima", {60}, {}}, {"no maxima", {}, {19, 130}}, {"nothing", {}, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture destination;
        ThresholdByCriticalPoints(row.maxima, row.minima, source, destination);
        EXPECT_EQ(destination, source);
    }
}

// Records the progress and the status texts of a run.
class ProgressLog : public Progress {
public:
    // Position starts at -1, so a run that steps without first setting a position ends one short
    // of its maximum.
    void SetMaximum(int value) override { maximum = value; }
    void SetPosition(int value) override { position = value; }
    void Step() override { ++position; }
    void SetStatus(const std::string& text) override
    {
        status = text;
        shown.push_back(text);
    }
    std::string Status() const override { return status; }

    // The status begins with a text from some earlier operation, which Status() hands out until
    // the run sets its own. That first text isn't in the list of shown texts, which holds just
    // what the run itself has set.
    int maximum = -1;
    int position = -1;
    std::string status = "Filtrando la imagen con la mediana";
    std::vector<std::string> shown;
};

TEST(SegmentByRecognition, TwoGreysStayAsTheyAre)
{
    Picture input(8, 4);
    // Sixteen pixels of each grey, far enough apart that smoothing the histogram doesn't merge the
    // two peaks.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            input.SetGrey(x, y, x < 4 ? 40 : 200);
    ProgressLog log;
    SilentSink sink;
    OperationContext ctx{log, sink, RandomState{0}};
    Picture destination;
    const CriticalPoints classes = SegmentByRecognition(input, destination, ctx);

    EXPECT_EQ(destination, input);
    EXPECT_EQ(classes.maxima, (List{40, 200}));
    // In the result's histogram each class is a single filled bin, and the empty bins on both
    // sides of it count as minima: 39 and 41 around 40, 199 and 201 around 200.
    EXPECT_EQ(classes.minima, (List{39, 41, 199, 201}));
    EXPECT_EQ(log.maximum, 24);
    // The position must end exactly at the maximum, so that a progress bar is full when the run
    // returns.
    EXPECT_EQ(log.position, 24);
    // The last step's text stays showing; putting back the text of before is the caller's.
    EXPECT_EQ(log.shown,
              (std::vector<std::string>{"Filtrando el histograma", "Detectando puntos criticos", "Umbralizando"}));
    EXPECT_EQ(log.status, "Umbralizando");
}

TEST(SegmentByRecognition, HandsBackTheStatusTextOfBefore)
{
    Picture input(2, 1);
    input.SetGrey(0, 0, 40);
    input.SetGrey(1, 0, 200);
    ProgressLog log;
    SilentSink sink;
    OperationContext ctx{log, sink, RandomState{0}};
    Picture destination;
    // Filled beforehand to show that the call overwrites it with the text showing at the start of
    // the run.
    std::string saved = "something older";
    SegmentByRecognition(input, destination, ctx, saved);
    EXPECT_EQ(saved, "Filtrando la imagen con la mediana");
    EXPECT_EQ(log.status, "Umbralizando");
}

TEST(SegmentByRecognition, ColoursBecomeTheGreyOfTheirClass)
{
    // Greys 37 and 43 lie 6 apart: twenty passes of the 3-bin mean merge
    // them into one peak, so both become one class.
    Picture input(4, 1);
    // Two pixels have grey 37 and two have grey 43. The equal counts keep the smoothed peak
    // symmetric, so its top lies midway, at 40, a grey that no input pixel has.
    input.SetColour(0, 0, MakeColour(30, 40, 41));  // grey 37
    input.SetColour(1, 0, MakeColour(43, 43, 43));
    input.SetColour(2, 0, MakeColour(37, 37, 37));
    input.SetColour(3, 0, MakeColour(50, 40, 39));  // grey 43
    QuietContext quiet;
    Picture destination;
    const CriticalPoints classes = SegmentByRecognition(input, destination, quiet.context);
    // The maximum is read by index below, so an empty list has to end the test here.
    ASSERT_EQ(classes.maxima.size(), 1u);
    const int c = classes.maxima[0];
    EXPECT_EQ(c, 40);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(destination.Colour(x, 0), MakeColour(c, c, c)) << "x " << x;
    EXPECT_EQ(classes.minima, (List{c - 1, c + 1}));
}

TEST(SegmentByRecognition, ClassesAreTheGreysOfTheResultOnASmear)
{
    const std::filesystem::path path = std::filesystem::path(VALTO_DATASETS) / "bccd" / "bccd-001.bmp";
    // The path comes from the build's dataset setting; without the picture the test is skipped,
    // not failed.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no blood-smear datasets beside the checkout (" << path.string() << ")";
    const Picture input = ReadBitmapFile(path.string());
    QuietContext quiet;
    Picture destination;
    const CriticalPoints classes = SegmentByRecognition(input, destination, quiet.context);

    // A set keeps the greys ascending and without repeats, which is the order expected of the
    // maxima.
    std::set<std::int32_t> present;
    for (int y = 0; y < destination.Height(); ++y)
        for (int x = 0; x < destination.Width(); ++x) {
            const PixelValues v = ReadPixel(destination, x, y);
            ASSERT_TRUE(v.red == v.green && v.green == v.blue) << x << ", " << y;
            present.insert(v.grey);
        }
    EXPECT_EQ(classes.maxima, List(present.begin(), present.end()));
    EXPECT_GE(classes.maxima.size(), 2u);
    // Builds the expected minima from the greys present: each empty neighbour of a class, within 0
    // to 255.
    List besides;
    for (const std::int32_t c : classes.maxima) {
        // Two classes that lie two apart share the empty bin between them, which must be listed
        // once. For classes 40 and 42 the list grows to 39, 41; then 41 is already at its end and
        // is passed over, and 43 follows.
        if (c > 0 && !present.count(c - 1) && (besides.empty() || besides.back() != c - 1))
            besides.push_back(c - 1);
        if (c < 255 && !present.count(c + 1))
            besides.push_back(c + 1);
    }
    EXPECT_EQ(classes.minima, besides);
}

// The histogram of the result is made from the counts of the input moved to
// the class values, without reading the result again: it must be the
// histogram of the result all the same.
TEST(SegmentByRecognition, Issue15_ClassesAreTheCriticalPointsOfTheResultsHistogram)
{
    // The 1 x 1 picture covers a histogram with one filled bin. A missing smear just shortens this
    // list, so the test still runs on the generated pictures.
    std::vector<Picture> inputs = {RandomPicture(37, 23, 5), RandomPicture(64, 48, 6), RandomPicture(1, 1, 7)};
    const std::filesystem::path path = std::filesystem::path(VALTO_DATASETS) / "bccd" / "bccd-002.bmp";
    if (std::filesystem::exists(path))
        inputs.push_back(ReadBitmapFile(path.string()));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        QuietContext quiet;
        Picture destination;
        const CriticalPoints classes = SegmentByRecognition(inputs[i], destination, quiet.context);
        // No smoothing comes in between here: the critical points are taken straight from the
        // exact bins of the painted picture.
        const CriticalPoints expected = FindCriticalPoints(ComputeHistogram(destination).histogram);
        EXPECT_EQ(classes.maxima, expected.maxima);
        EXPECT_EQ(classes.minima, expected.minima);
    }
}

// Thresholded in place, the input becomes the picture and classes it gives
// to a destination of its own, colours and pictures without classes included.
TEST(SegmentByRecognition, TheInputMayBeTheDestination)
{
    std::vector<Picture> inputs = {RandomPicture(37, 23, 5), RandomPicture(1, 1, 7), FlatGrey(5, 4, 90)};
    const std::filesystem::path path = std::filesystem::path(VALTO_DATASETS) / "bccd" / "bccd-003.bmp";
    if (std::filesystem::exists(path))
        inputs.push_back(ReadBitmapFile(path.string()));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        QuietContext quiet;
        Picture apart;
        // The reference run writes to another picture and comes first, so inputs[i] is still
        // unpainted when it is taken for the run in place.
        const CriticalPoints expected = SegmentByRecognition(inputs[i], apart, quiet.context);
        Picture inPlace = inputs[i];
        // Input and destination are one object here, so anything still needed of the input must be
        // read before it is painted over.
        const CriticalPoints classes = SegmentByRecognition(inPlace, inPlace, quiet.context);
        EXPECT_EQ(classes.maxima, expected.maxima);
        EXPECT_EQ(classes.minima, expected.minima);
        EXPECT_TRUE(inPlace == apart);
    }
}

}  // namespace
}  // namespace valto
