// The table of image commands as a whole: every action valto-cli names is
// there once, and every row behaves as an image operation must.
#include "operations/ImageOperations.h"

#include "core/TestPictures.h"
#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"
#include "morphology/StructuringElement.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace valto {
namespace {

// The actions of `valto-cli apply` whose families are built.
const char* const CliActions[] = {
    "EfectosGrises",     "EfectosBrillo",          "EfectosContraste",     "EfectosNegativo",    "EfectosEscalon",
    "EfectosParabPos",   "EfectosParabNeg",        "EfectosChimenea",      "RuidosGamma",        "RuidosGauss",
    "RuidosExpNeg",      "RuidosRayleigh",         "RuidosChepina",        "RuidosUniforme",     "RuidosCoherente",
    "IgualasHistograma", "IgualasExponencial",     "IgualasRayleigh",      "IgualasCubica",      "IgualasLogaritmo",
    "FiltrosPasabajas",  "FiltrosPasaaltas",       "FiltrosGaussiana",     "FiltrosSuave",       "FiltrosMediana",
    "FiltrosOutlier",    "FiltrosPMedio",          "FiltrosPMaximo",       "FiltrosPMinimo",     "FiltrosAritm1",
    "FiltrosAritm2",     "FiltrosAritm3",          "FiltrosAritm4",        "FiltrosAritm5",      "FiltrosAritm6",
    "MorfologiaErosion", "MorfologiaErosionFinal", "MorfologiaDilatacion", "MorfologiaApertura", "MorfologiaCerradura",
};

TEST(ImageOperations, EveryCliActionIsInTheTableOnce)
{
    std::map<std::string, int> seen;
    for (const ImageOperation& op : ImageOperations())
        ++seen[std::string(op.action)];
    for (const char* action : CliActions) {
        SCOPED_TRACE(action);
        EXPECT_EQ(seen[action], 1);
        ASSERT_NE(FindImageOperation(action), nullptr);
        EXPECT_EQ(FindImageOperation(action)->action, action);
    }
    EXPECT_EQ(FindImageOperation("NoSuchAction"), nullptr);
}

TEST(ImageOperations, RowsAreComplete)
{
    std::set<std::string> menuItems;
    for (const ImageOperation& op : ImageOperations()) {
        SCOPED_TRACE(std::string(op.action));
        EXPECT_FALSE(op.menuItem.empty());
        EXPECT_TRUE(menuItems.insert(std::string(op.menuItem)).second) << "menu item named twice";
        EXPECT_FALSE(op.category.empty());
        EXPECT_FALSE(op.menu.empty()) << "names no menu of the main window";
        EXPECT_FALSE(op.caption.empty());
        EXPECT_FALSE(op.status.empty());
        EXPECT_NE(op.run, nullptr);
        for (const ParameterSpec& question : op.params) {
            SCOPED_TRACE(question.dialogCaption);
            EXPECT_FALSE(question.dialogCaption.empty());
            EXPECT_FALSE(question.label.empty());
            EXPECT_NE(question.field, Field::None);
            EXPECT_GT(question.stepsPerUnit, 0);
            const DialogSteps steps = SetupSteps(question);
            EXPECT_LE(steps.lower, steps.position);
            EXPECT_LE(steps.position, steps.upper);
            // The default is not read as a cancel.
            effectsdata data;
            EXPECT_TRUE(StoreParameter(question, DefaultResult(question), data));
        }
    }
}

// Every operation, with its defaults and then with each value at its upper
// limit, leaves its source alone, keeps the size, writes a grey picture and
// steps the progress once per row.
TEST(ImageOperations, EveryRowWritesAGreyPictureOfTheSourceSize)
{
    const Picture source = ReadBitmapFile(std::string(VALTO_GOLDEN_DIR) + "/apply/input.bmp");
    const Picture original = source;
    struct Counter : Progress {
        int steps = 0;
        int maximum = -1;
        void Step() override { ++steps; }
        void SetMaximum(int m) override { maximum = m; }
    };
    for (const ImageOperation& op : ImageOperations()) {
        for (const bool upper : {false, true}) {
            SCOPED_TRACE(std::string(op.action) + (upper ? " at the upper limits" : " with the defaults"));
            effectsdata data;
            for (const ParameterSpec& question : op.params) {
                const int result = upper ? SetupSteps(question).upper : DefaultResult(question);
                ASSERT_TRUE(StoreParameter(question, result == 0 ? SetupSteps(question).lower - 1 : result, data));
            }
            Counter progress;
            SilentSink sink;
            OperationContext ctx{progress, sink, RandomState{7}};
            const Picture result = RunOperation(op, source, data, ctx);
            EXPECT_EQ(source, original);
            ASSERT_EQ(result.Width(), source.Width());
            ASSERT_EQ(result.Height(), source.Height());
            EXPECT_EQ(progress.maximum, source.Height());
            // Morphology has no progress bar and paints only black or white
            // over the copy, leaving the other pixels' colours.
            if (op.needsElement) {
                EXPECT_EQ(progress.steps, 0);
                continue;
            }
            EXPECT_EQ(progress.steps, source.Height());
            bool grey = true;
            for (int y = 0; y < result.Height() && grey; ++y)
                for (int x = 0; x < result.Width() && grey; ++x) {
                    const PixelValues v = ReadPixel(result, x, y);
                    grey = v.red == v.green && v.green == v.blue;
                }
            EXPECT_TRUE(grey);
        }
    }
}

// Every row says which working copies its routine reads, and the runner
// makes only those: a ResultCopy that is only written starts with undefined
// pixels (here a pattern no routine writes) and a SourceCopy that is not read
// is not made. Each way must give the picture of the frame's two full copies.
TEST(ImageOperations, Issue15_OnlyTheCopiesARoutineReadsAreMade)
{
    const Picture source = RandomPicture(23, 17, 15);
    StructuringElement element;
    for (const ImageOperation& op : ImageOperations()) {
        SCOPED_TRACE(std::string(op.action));
        EXPECT_TRUE(op.readsResult || op.readsSource);
        effectsdata defaults;
        for (const ParameterSpec& question : op.params)
            ASSERT_TRUE(StoreParameter(question, DefaultResult(question), defaults));
        const auto run = [&](auto&& body) {
            effectsdata data = defaults;
            QuietContext quiet(9);
            quiet.context.element = op.needsElement ? &element : nullptr;
            return body(data, quiet.context);
        };
        const Picture expected = run([&](effectsdata& data, OperationContext& ctx) {
            WorkingCopies both = MakeWorkingCopies(source);
            RunOperation(op, both, data, ctx);
            return both.result;
        });

        WorkingCopies copies = MakeWorkingCopies(op, source);
        EXPECT_EQ(copies.source.Empty(), !op.readsSource);
        ASSERT_EQ(copies.result.Width(), source.Width());
        ASSERT_EQ(copies.result.Height(), source.Height());
        if (op.readsResult)
            EXPECT_EQ(copies.result, source);
        else
            copies.result.Fill(MakeColour(1, 2, 3));
        run([&](effectsdata& data, OperationContext& ctx) {
            RunOperation(op, copies, data, ctx);
            return 0;
        });
        EXPECT_EQ(copies.result, expected) << "with the copies of the row";

        EXPECT_EQ(run([&](effectsdata& data, OperationContext& ctx) { return RunOperation(op, source, data, ctx); }),
                  expected)
            << "headless";
        EXPECT_EQ(run([&](effectsdata& data, OperationContext& ctx) {
                      Picture moved = source;
                      return RunOperation(op, std::move(moved), data, ctx);
                  }),
                  expected)
            << "on a source handed over";
    }
}

// Where the histogram an equalisation reads comes from: the cache given
// (refreshed even when it holds another histogram), else the one the record
// names, else the source's own for this run only, never left in the record.
TEST(ImageOperations, TheRunnerTakesTheHistogramFromTheCacheTheRecordOrTheSource)
{
    const ImageOperation& op = *FindImageOperation("IgualasHistograma");
    Picture source(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source.Row(y)[3 * x] = source.Row(y)[3 * x + 1] = source.Row(y)[3 * x + 2] =
                static_cast<std::uint8_t>(20 * x + 60 * y);
    const HistogramResult own = ComputeHistogram(source);
    HistogramResult other;
    other.histogram.bins[255] = 1.0f;
    other.largestCount = 12;
    other.lowestCount = 12;

    const struct {
        const char* name;
        bool withCache;
        bool recordNamesOther;
        bool sameAsOwn;
    } rows[] = {
        {"cache given", true, true, true},
        {"record names one", false, true, false},
        {"neither", false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HistogramResult cache = other;
        effectsdata data;
        if (row.recordNamesOther) {
            data.HistogramRef = &other.histogram;
            data.LowestCount = other.lowestCount;
            data.LargestCount = other.largestCount;
        }
        QuietContext quiet;
        WorkingCopies copies = MakeWorkingCopies(source);
        RunOperation(op, copies, data, quiet.context, row.withCache ? &cache : nullptr);
        EXPECT_EQ(copies.source, source);
        if (row.withCache) {
            EXPECT_EQ(cache.histogram, own.histogram);
            EXPECT_EQ(cache.largestCount, own.largestCount);
            EXPECT_EQ(data.HistogramRef, &cache.histogram);
        } else if (row.recordNamesOther) {
            EXPECT_EQ(data.HistogramRef, &other.histogram);
        } else {
            EXPECT_EQ(data.HistogramRef, nullptr);
        }
        // The result is the equalisation of the histogram that was read.
        effectsdata fresh;
        const Picture expected = RunOperation(op, source, fresh, quiet.context);
        EXPECT_EQ(copies.result == expected, row.sameAsOwn);
    }
}

}  // namespace
}  // namespace valto

namespace valto {
namespace {

TEST(ImageOperations, MorphologyRowsRunWithTheContextsElement)
{
    // A black 10 x 10 square: the 3 x 3 black element of the context erodes
    // it to 6 x 6 and dilates it to 12 x 12; without an element the rows run
    // with the 1 x 1 start element, which leaves black and white as they are.
    Picture square = FlatGrey(20, 20, 255);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            square.SetGrey(x, y, 0);
    const auto blackCount = [](const Picture& p) {
        int n = 0;
        for (const int g : GreysOf(p))
            n += g == 0;
        return n;
    };
    const StructuringElement element = BlackRectangle(3, 3);
    struct Row {
        const char* action;
        int withElement;
    };
    const Row rows[] = {{"MorfologiaErosion", 36},
                        {"MorfologiaDilatacion", 144},
                        {"MorfologiaApertura", 64},
                        {"MorfologiaCerradura", 64},
                        {"MorfologiaErosionFinal", 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        const ImageOperation* op = FindImageOperation(row.action);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->needsElement);
        effectsdata data;
        QuietContext with;
        with.context.element = &element;
        EXPECT_EQ(blackCount(RunOperation(*op, square, data, with.context)), row.withElement);
        QuietContext without;
        EXPECT_EQ(RunOperation(*op, square, data, without.context), square);
    }
}

}  // namespace
}  // namespace valto
