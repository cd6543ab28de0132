/*
 * Checks the whole analysis of a blood smear, from the scaling of areas to the report and verdict.
 * Most tests draw a smear whose areas and boxes are known beforehand, run AnalyseImage on it and
 * compare classes, cells, nucleoli and counts with the drawing. Others cover the status texts, the
 * prototype table that is changed by each full run, the choice of structuring elements by
 * magnification, and the traced measures against the separate routines. The last tests use real
 * smears and are skipped when none are there.
 */
#include "analysis/ImageAnalysis.h"

#include "core/DrawnPictures.h"
#include "core/TestContexts.h"
#include "core/analysis/RecordingProgress.h"
#include "core/analysis/SmearPictures.h"
#include "frame/Error.h"
#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"
#include "morphology/ElementFile.h"
#include "segmentation/ShapeMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace valto {
namespace {

// The elements of the tests: a 5 x 5 black square merges pieces up to
// four pixels apart, and the 3 x 3 black square separates them again.
PredesignedElements TestElements()
{
    // The first element is the merging one and the second the separating one, the roles that
    // Merging and Separating ask for.
    return PredesignedElements(BlackRectangle(5, 5), BlackRectangle(3, 3));
}

// Analyses a picture with the small test elements and expects that no message is shown. The
// elements and the prototype table are new in each call; a run changes the table, so sharing it
// would let one test row influence the next.
ImageAnalysisResult Analyse(const Picture& picture, int magnification)
{
    PredesignedElements elements = TestElements();
    PrototypeTable prototypes;
    Progress progress;
    CollectingSink sink;
    ImageAnalysisResult result = AnalyseImage(picture, magnification, elements, prototypes, progress, sink);
    EXPECT_TRUE(sink.shown.empty());
    return result;
}

// The factor is the square of 2000 / magnification, because it scales an area and not a length: at
// 800 the ratio is 2.5 and the factor 6.25.
TEST(AreaScaleFactor, ScalesAreasToMagnification2000)
{
    const struct {
        int magnification;
        double factor;
    } rows[] = {{800, 6.25}, {1260, (2000.0 / 1260) * (2000.0 / 1260)}, {2000, 1.0}, {1000, 4.0}, {4000, 0.25}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.magnification);
        EXPECT_DOUBLE_EQ(AreaScaleFactor(row.magnification), row.factor);
    }
    // The factor at 1260 is about 2.5195, so 1000 pixels scale to 2519.5 and are cut to 2519;
    // rounding would give 2520.
    EXPECT_NEAR(AreaScaleFactor(1260), 2.52, 0.001);
    // Truncated toward zero, never rounded.
    EXPECT_EQ(ScaledArea(1000, AreaScaleFactor(1260)), 2519);
    // At 800, 120 pixels give exactly 750, the smallest accepted area, while 119 give 743.75, cut
    // to 743. One pixel decides whether such a cell is kept.
    EXPECT_EQ(ScaledArea(120, 6.25), 750);
    EXPECT_EQ(ScaledArea(119, 6.25), 743);
}

// A magnification of zero or below throws both from the check itself and from AnalyseImage, and 1
// is still allowed.
TEST(CheckMagnification, RefusesZeroAndNegativeBeforeAnyWork)
{
    for (int magnification : {0, -800}) {
        SCOPED_TRACE(magnification);
        EXPECT_THROW(CheckMagnification(magnification), Error);
        PredesignedElements elements = TestElements();
        PrototypeTable prototypes;
        // The table is compared with this copy afterwards, as a refused run must not leave it half
        // taught.
        const PrototypeTable before = prototypes;
        RecordingProgress progress;
        SilentSink sink;
        EXPECT_THROW(AnalyseImage(SmearBackdrop(20, 20), magnification, elements, prototypes, progress, sink), Error);
        // No status text at all means that the refusal came before the first stage, which would
        // have announced itself.
        EXPECT_TRUE(progress.statuses.empty());
        EXPECT_EQ(prototypes, before);
    }
    EXPECT_NO_THROW(CheckMagnification(1));
}

// One block of the cell grey in the middle of a backdrop, and where it ends up.
TEST(AnalyseImage, CellAreaLimitsAndSizeClasses)
{
    const struct {
        const char* name;
        int magnification;
        int w;
        int h;
        std::int32_t scaledArea;
        CellOutcome outcome;
        SizeClass size;
    } rows[] = {
        {"749 is too small", 4000, 50, 60, 749, CellOutcome::TooSmall, SizeClass::NotMeasured},
        {"750 is accepted", 2000, 26, 29, 750, CellOutcome::Accepted, SizeClass::Small},
        {"2860 is small", 4000, 105, 109, 2860, CellOutcome::Accepted, SizeClass::Small},
        {"2861 is normal", 4000, 107, 107, 2861, CellOutcome::Accepted, SizeClass::Normal},
        {"5035 is normal", 4000, 85, 237, 5035, CellOutcome::Accepted, SizeClass::Normal},
        {"5036 is big", 2000, 70, 72, 5036, CellOutcome::Accepted, SizeClass::Big},
        {"15000 is accepted", 2000, 121, 124, 15000, CellOutcome::Accepted, SizeClass::Big},
        {"15001 is too large", 4000, 241, 249, 15001, CellOutcome::TooLarge, SizeClass::NotMeasured},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The block starts at (10, 10) in a picture 20 pixels wider and higher, which leaves a
        // margin of ten on each side, so no row can be rejected for touching the border.
        Picture picture = SmearBackdrop(row.w + 20, row.h + 20);
        DrawBlock(picture, 10, 10, row.w, row.h, SmearCell);
        const ImageAnalysisResult result = Analyse(picture, row.magnification);
        EXPECT_EQ(result.classes, (std::vector<std::int32_t>{SmearCell, SmearBackground}));
        ASSERT_EQ(result.cells.size(), 1u);
        const RedCell& cell = result.cells[0];
        EXPECT_EQ(cell.area, row.w * row.h - 4);
        EXPECT_EQ(cell.scaledArea, row.scaledArea);
        // The box lists minX, maxX, minY, maxY with both ends included, hence the - 1. It spans
        // the full block although the area is four pixels short.
        EXPECT_EQ(cell.box, (ObjectBox{10, 10 + row.w - 1, 10, 10 + row.h - 1}));
        EXPECT_EQ(cell.outcome, row.outcome);
        EXPECT_EQ(cell.size, row.size);
        const auto& c = result.counts.counts;
        const int accepted = row.outcome == CellOutcome::Accepted ? 1 : 0;
        EXPECT_EQ(c[CountSmall], row.size == SizeClass::Small ? 1 : 0);
        EXPECT_EQ(c[CountNormalSize], row.size == SizeClass::Normal ? 1 : 0);
        EXPECT_EQ(c[CountBig], row.size == SizeClass::Big ? 1 : 0);
        // A solid block has no hole: full.
        EXPECT_EQ(c[CountFull], accepted);
        // Which shape a block is taken for is left open here; what matters is that an accepted
        // cell falls into exactly one of the three shape counts and a rejected one into none.
        EXPECT_EQ(c[CountCircular] + c[CountElliptic] + c[CountCorcholata], accepted);
    }
}

// Checks the limits without drawing anything. Each size class includes its upper end, so 2860 is
// small and 2861 normal, while a haemoglobin limit belongs to the class above it.
TEST(SizeAndHaemoglobinClasses, Limits)
{
    const struct {
        std::int32_t area;
        SizeClass size;
    } sizes[] = {{750, SizeClass::Small},   {2860, SizeClass::Small}, {2861, SizeClass::Normal},
                 {5035, SizeClass::Normal}, {5036, SizeClass::Big},   {15000, SizeClass::Big}};
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.area);
        EXPECT_EQ(SizeClassOf(row.area), row.size);
    }
    // std::nextafter towards zero gives the largest float below a limit, so these rows pin the
    // comparison to a single step of the float. 767 / 3660 is about 0.2095628415, above the upper
    // limit by only a few billionths.
    const struct {
        float ratio;
        HaemoglobinClass haemoglobin;
    } ratios[] = {
        {0.0f, HaemoglobinClass::Full},
        {std::nextafter(0.000504892f, 0.0f), HaemoglobinClass::Full},
        {0.000504892f, HaemoglobinClass::Normal},
        {0.1f, HaemoglobinClass::Normal},
        // The single nearest to 0.209562838 is a little above it.
        {std::nextafter(0.209562838f, 0.0f), HaemoglobinClass::Normal},
        {0.209562838f, HaemoglobinClass::Empty},
        {767.0f / 3660.0f, HaemoglobinClass::Empty},
        {1.0f, HaemoglobinClass::Empty},
    };
    for (const auto& row : ratios) {
        SCOPED_TRACE(row.ratio);
        EXPECT_EQ(HaemoglobinClassOf(row.ratio), row.haemoglobin);
    }
}

TEST(AnalyseImage, CellsTouchingTheBorderAreNeverCounted)
{
    // A block of a good size (scaled area 2996 at 2000) against each edge in turn.
    const struct {
        // In a picture of 120 x 110 the 50 x 60 block at left 70 ends at column 119, and at top 50
        // it ends at row 109, so these two rows touch the far edges exactly.
        const char* name;
        int left;
        int top;
    } rows[] = {{"left", 0, 30}, {"top", 30, 0}, {"right", 70, 30}, {"bottom", 30, 50}, {"inside", 30, 30}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture = SmearBackdrop(120, 110);
        DrawBlock(picture, row.left, row.top, 50, 60, SmearCell);
        const ImageAnalysisResult result = Analyse(picture, 2000);
        // A cell on the border is still listed, with its own outcome; it is only kept out of the
        // counts.
        ASSERT_EQ(result.cells.size(), 1u);
        const bool inside = std::string(row.name) == "inside";
        EXPECT_EQ(result.cells[0].outcome, inside ? CellOutcome::Accepted : CellOutcome::TouchesBorder);
        EXPECT_EQ(result.counts.counts[CountNormalSize], inside ? 1 : 0);
    }
}

// A 60 x 60 cell with one nucleus block in it, beside a 60 x 60 cell
// without one so that the nucleus class is not the only dark thing.
Picture CellWithNucleus(int w, int h, std::array<int, 4> cuts)
{
    Picture picture = SmearBackdrop(160, 90);
    DrawBlock(picture, 10, 10, 60, 60, SmearCell);
    DrawBlock(picture, 30, 30, w, h, SmearNucleus, cuts);
    DrawBlock(picture, 90, 10, 60, 60, SmearCell);
    return picture;
}

// Two limits of 50 pixels apply separately: the nucleolus mask needs 50 to be kept, and the crop
// needs 50 to count as a nucleated cell. The crop measures one pixel more than the mask, so a
// nucleolus of 49 is not kept and yet its crop of 50 is counted.
TEST(AnalyseImage, NucleolusOf49PixelsIsIgnoredAndACropOf49IsNotANucleatedCell)
{
    // The nucleolus is measured on its own mask, cut to its box; its group
    // on the crop of the binarised picture, which has a margin, so the
    // pixel cut from the bottom-right corner counts there as enclosed.
    const struct {
        const char* name;
        int w;
        int h;
        std::array<int, 4> cuts;
        std::int32_t nucleolusArea;
        bool kept;
        std::int32_t cropArea;
        bool counted;
    } rows[] = {
        {"49-pixel nucleolus in a 50-pixel crop", 5, 11, {3, 1, 1, 1}, 49, false, 50, true},
        {"48-pixel nucleolus in a 49-pixel crop", 6, 9, {3, 1, 1, 1}, 48, false, 49, false},
        {"50-pixel nucleolus", 6, 9, {1, 1, 1, 1}, 50, true, 51, true},
    };
    // An unkept nucleolus stays in the list with kept false, so the sizes below are the same for
    // each row and only the flags differ.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ImageAnalysisResult result = Analyse(CellWithNucleus(row.w, row.h, row.cuts), 2000);
        ASSERT_EQ(result.classes, (std::vector<std::int32_t>{SmearNucleus, SmearCell, SmearBackground}));
        ASSERT_EQ(result.nucleoli.size(), 1u);
        EXPECT_EQ(result.nucleoli[0].area, row.nucleolusArea);
        EXPECT_EQ(result.nucleoli[0].kept, row.kept);
        ASSERT_EQ(result.nucleatedCells.size(), 1u);
        EXPECT_EQ(result.nucleatedCells[0].area, row.cropArea);
        EXPECT_EQ(result.nucleatedCells[0].Counted(), row.counted);
        EXPECT_EQ(result.counts.counts[CountNucleated], row.counted ? 1 : 0);
        // Only a kept nucleolus box drops the cell around it.
        ASSERT_EQ(result.cells.size(), 2u);
        EXPECT_EQ(result.cells[0].outcome, row.kept ? CellOutcome::Nucleated : CellOutcome::Accepted);
        EXPECT_EQ(result.cells[1].outcome, CellOutcome::Accepted);
        // The plain cell on the right is always accepted. The left one joins it in the normal
        // count unless a kept nucleolus drops it, which gives 1 or 2.
        EXPECT_EQ(result.counts.counts[CountNormalSize], row.kept ? 1 : 2);
    }
}

// The nesting with the nucleolus inside the cell is covered by the test before; here the cell lies
// inside the nucleolus box, and a mere overlap must not drop a cell.
TEST(AnalyseImage, ACellIsDroppedWhenItsBoxAndANucleolusBoxNestEitherWay)
{
    // Left: a thick nucleus-grey frame around a cell, so the cell's box
    // lies inside the nucleolus box. Right: a nucleolus that sticks out of
    // its cell's right edge, so neither box lies inside the other.
    Picture picture = SmearBackdrop(200, 100);
    // The cell drawn next covers the middle of this block and leaves a frame ten pixels thick. Its
    // box runs from 10 to 89 and holds the cell box, which runs from 20 to 79.
    DrawBlock(picture, 10, 10, 80, 80, SmearNucleus);
    DrawBlock(picture, 20, 20, 60, 60, SmearCell);
    DrawBlock(picture, 110, 20, 60, 60, SmearCell);
    // The cell spans columns 110 to 169 and this block columns 165 to 176, so seven of its twelve
    // columns lie outside the cell.
    DrawBlock(picture, 165, 40, 12, 20, SmearNucleus);
    const ImageAnalysisResult result = Analyse(picture, 2000);
    ASSERT_EQ(result.classes, (std::vector<std::int32_t>{SmearNucleus, SmearCell, SmearBackground}));
    ASSERT_EQ(result.nucleoli.size(), 2u);
    EXPECT_TRUE(result.nucleoli[0].kept);
    EXPECT_TRUE(result.nucleoli[1].kept);
    const struct {
        const char* name;
        std::size_t cell;
        CellOutcome outcome;
    } rows[] = {{"cell box inside the nucleolus box", 0, CellOutcome::Nucleated},
                {"boxes overlapping without nesting", 1, CellOutcome::Accepted}};
    ASSERT_EQ(result.cells.size(), 2u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(result.cells[row.cell].outcome, row.outcome);
    }
}

// The value reported for a nucleated cell is one less than the residues drawn in it. Code that
// shows or compares these values must not take 0 for a cell without a nucleus.
TEST(AnalyseImage, OneResidueIsReportedAsNucleolusValue0AndTwoAs1)
{
    // One nucleus, or two 3 pixels apart that the 5 x 5 element merges into one cell.
    Picture one = CellWithNucleus(6, 9, {1, 1, 1, 1});
    Picture two = CellWithNucleus(6, 9, {1, 1, 1, 1});
    // The first nucleus ends at column 35 and this one starts at 39, which leaves columns 36 to 38
    // free. Both stay far enough inside the left cell.
    DrawBlock(two, 39, 30, 6, 9, SmearNucleus);
    const struct {
        const char* name;
        const Picture& picture;
        std::int32_t value;
    } rows[] = {{"one residue", one, 0}, {"two residues", two, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ImageAnalysisResult result = Analyse(row.picture, 2000);
        // Both pictures give one nucleated cell. Two here would mean that the merging step no
        // longer joins the residues before the cells are labelled.
        EXPECT_EQ(result.counts.counts[CountNucleated], 1);
        EXPECT_EQ(result.counts.nucleoli, (std::vector<std::int32_t>{row.value}));
        EXPECT_NE(result.report.find("\n\tNumero de células con nucleolos: 1\n\t\tCelula #1: " +
                                     std::to_string(row.value) + " nucleolos\n\t\t"),
                  std::string::npos);
    }
}

// A bare backdrop gives one grey class, too few to tell cells from background. The run then ends
// early but normally: no cell class, all counts zero, and still a report and a verdict message for
// the caller to show.
TEST(AnalyseImage, FewerThanTwoClassesEndWithZeroCountsAndAReport)
{
    RecordingProgress progress;
    PredesignedElements elements = TestElements();
    PrototypeTable prototypes;
    SilentSink sink;
    const ImageAnalysisResult result = AnalyseImage(SmearBackdrop(40, 30), 800, elements, prototypes, progress, sink);
    EXPECT_EQ(result.classes, (std::vector<std::int32_t>{SmearBackground}));
    EXPECT_FALSE(result.redCellClass);
    EXPECT_FALSE(result.nucleolusClass);
    EXPECT_TRUE(result.cells.empty());
    EXPECT_EQ(result.counts, PatternCounts{});
    EXPECT_EQ(result.report, ImageReportText(PatternCounts{}));
    EXPECT_FALSE(result.classification.message.empty());
    // The status left showing is that of the first stage, and the progress display is hidden on
    // this early way out too.
    EXPECT_EQ(progress.status, AnalysisMedianStatus);
    EXPECT_FALSE(progress.visible);
}

// The text is compared to the character, with its tabs and line breaks. The first nine counts are
// all different, so two swapped lines would show, and a nucleolus value of -1 is printed as it
// stands.
TEST(ImageReportText, ListsEveryCountAndEveryNucleatedCellUncut)
{
    PatternCounts counts;
    counts.counts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 2};
    counts.nucleoli = {0, -1};
    EXPECT_EQ(ImageReportText(counts),
              "Patrones de la imagen:\n\n\tForma:\n\t\tCirculares: 1\n\t\tElipticos: 2\n\t\t'Corcholatas': 3"
              "\n\tTamaño:\n\t\tNormales: 4\n\t\tGrandes: 5\n\t\tChicos: 6\n\tTasa Hemoglobina-Celula:"
              "\n\t\tNormales: 7\n\t\tLlenas: 8\n\t\tVacias: 9\n\tNumero de células con nucleolos: 2"
              "\n\t\tCelula #1: 0 nucleolos\n\t\tCelula #2: -1 nucleolos\n\t\t");

    // With 200 nucleated cells the report grows beyond 1023 characters and must still reach its
    // last cell. The count in the next line is kept in step with the list.
    counts.nucleoli.assign(200, 3);
    counts.counts[CountNucleated] = 200;
    const std::string report = ImageReportText(counts);
    EXPECT_GT(report.size(), 1023u);
    EXPECT_NE(report.find("Celula #200: 3 nucleolos\n\t\t"), std::string::npos);
}

// A smear drawn with cells of every kind, whose counts are known from the drawing.
TEST(AnalyseImage, SyntheticSmearGivesTheCountsOfItsDrawing)
{
    Picture smear = SmearBackdrop(400, 300);
    // At 1600 the factor is 1.5625: a disc of radius 30 scales to about
    // 4400 (normal), radius 20 to about 1960 (small), radius 38 to about 7100 (big).
    DrawDisc(smear, 50, 50, 30, SmearCell);  // full
    DrawDisc(smear, 130, 50, 30, SmearCell);
    DrawDisc(smear, 130, 50, 10, SmearBackground);  // pallor: normal haemoglobin
    DrawDisc(smear, 210, 50, 30, SmearCell);
    // By drawn area this pallor is about 400 / 900 = 0.44 of the cell, well over the limit of
    // about 0.21 for empty, while the one before is about 0.11. The hole belongs to the area of
    // the cell: without it this cell would scale to about 2450 and count as small.
    DrawDisc(smear, 210, 50, 20, SmearBackground);  // wide pallor: empty
    DrawDisc(smear, 300, 60, 38, SmearCell);  // big, full
    DrawDisc(smear, 50, 150, 20, SmearCell);  // small, full
    DrawDisc(smear, 130, 150, 30, SmearCell);
    DrawDisc(smear, 130, 150, 6, SmearNucleus);  // nucleated: dropped, one nucleolus
    // About 50 pixels scale to fewer than 80, far below the 750 needed.
    DrawDisc(smear, 220, 150, 4, SmearCell);  // a speck: too small
    DrawDisc(smear, 398, 200, 30, SmearCell);  // cut by the right border
    DrawDisc(smear, 60, 250, 30, SmearCell);  // full, normal

    const ImageAnalysisResult result = Analyse(smear, 1600);
    EXPECT_EQ(result.classes, (std::vector<std::int32_t>{SmearNucleus, SmearCell, SmearBackground}));
    EXPECT_EQ(result.redCellClass, SmearCell);
    EXPECT_EQ(result.nucleolusClass, SmearNucleus);
    ASSERT_EQ(result.cells.size(), 9u);
    std::vector<CellOutcome> outcomes;
    for (const RedCell& cell : result.cells)
        outcomes.push_back(cell.outcome);
    // Labels follow the raster order of the cells' topmost pixels.
    using enum CellOutcome;
    // The big disc starts at row 22, just below the three at row 20. The nucleated cell starts at
    // row 120 and so comes before the small one at row 130, although the small one was drawn first
    // and lies further left.
    EXPECT_EQ(outcomes, (std::vector<CellOutcome>{Accepted, Accepted, Accepted, Accepted, Nucleated, Accepted, TooSmall,
                                                  TouchesBorder, Accepted}));
    PatternCounts expected;
    //                 circ ell corch norm big small normHb full empty nucleated
    expected.counts = {6, 0, 0, 4, 1, 1, 1, 4, 1, 1};
    // One nucleus in the cell is reported as value 0, so this is one entry and not an empty list.
    expected.nucleoli = {0};
    EXPECT_EQ(result.counts, expected);
    EXPECT_EQ(result.report, ImageReportText(expected));
    EXPECT_EQ(result.classification.message, VerdictText(result.classification.patternClass));
}

// Pins the full sequence of status texts for a picture with two cells, one of them nucleated. The
// numbers in the texts are labels: object #1 is dropped for its nucleolus, so only object #2 is
// announced as extracted and measured.
TEST(AnalyseImage, StatusTextsFollowTheStages)
{
    RecordingProgress progress;
    PredesignedElements elements = TestElements();
    PrototypeTable prototypes;
    SilentSink sink;
    const ImageAnalysisResult result =
        AnalyseImage(CellWithNucleus(6, 9, {1, 1, 1, 1}), 2000, elements, prototypes, progress, sink);
    const std::vector<std::string> expected = {
        AnalysisMedianStatus,
        "Filtrando el histograma",
        "Detectando puntos criticos",
        "Umbralizando",
        "Detectando contornos de los nucleolos, objetos tipo 60",
        "Extrayendo nucleolos.",
        "Extrayendo el nucleolo #1",
        "Binarizando objetos del tipo 60",
        "Eliminando ruido",
        "Dilatando Objetos",
        "Etiquetando objetos del tipo 60",
        "Separando en sub-imagenes",
        "Contando Nucleolos por celula",
        "Celula #1",
        "Detectando contornos de las celulas, objetos tipo 150",
        "Extrayendo objetos",
        "Objeto #2 extraído.",
        "Extrayendo caracteristicas de los objetos.",
        "Extrayendo caracteristicas del objeto #2",
        "Binarizando objetos del tipo 60",
    };
    EXPECT_EQ(progress.statuses, expected);
    // The result carries the last status shown, so a caller can display it after the progress has
    // been hidden.
    EXPECT_EQ(result.finalStatus, "Binarizando objetos del tipo 60");
    EXPECT_FALSE(progress.visible);
    // The last stage stepped once per red-cell label, kept or not.
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.position, 2);
}

// The table is passed in by the caller and changed by the run, so whoever keeps it carries the
// learning from picture to picture. The second run starts from a taught table and changes it
// again, yet the counts stay the same because they do not depend on it.
TEST(AnalyseImage, EveryRunTeachesThePrototypeTable)
{
    PredesignedElements elements = TestElements();
    PrototypeTable prototypes;
    Progress progress;
    SilentSink sink;
    const Picture picture = CellWithNucleus(6, 9, {1, 1, 1, 1});
    const PrototypeTable fresh = prototypes;
    const ImageAnalysisResult first = AnalyseImage(picture, 2000, elements, prototypes, progress, sink);
    // A copy is needed here, since the next run changes the same table in place.
    const PrototypeTable afterOne = prototypes;
    EXPECT_NE(afterOne, fresh);
    const ImageAnalysisResult second = AnalyseImage(picture, 2000, elements, prototypes, progress, sink);
    EXPECT_NE(prototypes, afterOne);
    EXPECT_EQ(first.counts, second.counts);
}

// The element files of a folder, each of its own size, so that the one
// loaded can be told by its width.
class ElementFolder : public ::testing::Test {
protected:
    // The folder name contains the name of the running test, so tests of this fixture do not write
    // to or remove each other's files.
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("valto-analysis-ee-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // All five sides differ, so a width names its file: 7 can only come from EE1_X2000.ee, and
        // 11 only from EE2_X1260.ee.
        const struct {
            const char* name;
            int side;
        } files[] = {
            {"EE1_X800.ee", 3}, {"EE1_X1260.ee", 5}, {"EE1_X2000.ee", 7}, {"EE2_X800.ee", 9}, {"EE2_X1260.ee", 11}};
        for (const auto& file : files)
            WriteElementFile((folder / file.name).string(), BlackRectangle(file.side, file.side));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// EE1 files serve for merging and EE2 files for separating. A magnification without files of its
// own, such as 1000 or even 0, uses those for 800.
TEST_F(ElementFolder, ElementsAreChosenByMagnification)
{
    const struct {
        int magnification;
        int merging;
        int separating;
    } rows[] = {{800, 3, 9}, {1260, 5, 11}, {1000, 3, 9}, {0, 3, 9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.magnification);
        PredesignedElements elements(folder.string());
        CollectingSink sink;
        EXPECT_EQ(elements.Merging(row.magnification, sink).Width(), row.merging);
        EXPECT_EQ(elements.Separating(row.magnification, sink).Width(), row.separating);
        // The current element is the one loaded last, here the separating one.
        EXPECT_EQ(elements.Current().Width(), row.separating);
        EXPECT_TRUE(sink.shown.empty());
    }
}

// Elements can come from a function instead of a folder. It is asked again at each call, with the
// same choice of names: 1000 asks for the X800 file.
TEST(PredesignedElements, ALoaderIsAskedForTheNamesOfTheMagnification)
{
    std::vector<std::string> asked;
    StructuringElement held = BlackRectangle(3, 3);
    // The loader returns a reference to the one element it holds and replaces that element at the
    // next call, so a width has to be read before another element is asked for. The side grows by
    // two each time, from 3 to 5, 7 and 9, which shows which call a result came from.
    PredesignedElements elements([&](const std::string& name, MessageSink&) -> const StructuringElement& {
        asked.push_back(name);
        held = BlackRectangle(held.Width() + 2, held.Width() + 2);
        return held;
    });
    SilentSink sink;
    EXPECT_EQ(elements.Merging(1260, sink).Width(), 5);
    EXPECT_EQ(elements.Separating(1260, sink).Width(), 7);
    EXPECT_EQ(elements.Merging(1000, sink).Width(), 9);
    EXPECT_EQ(asked, (std::vector<std::string>{"EE1_X1260.ee", "EE2_X1260.ee", "EE1_X800.ee"}));
    EXPECT_EQ(elements.Current(), held);
}

TEST_F(ElementFolder, AMissingFileIsReportedAndTheElementOfBeforeServes)
{
    // There is no "EE2_X2000.ee".
    PredesignedElements elements(folder.string(), BlackRectangle(13, 13));
    CollectingSink sink;
    EXPECT_EQ(elements.Merging(2000, sink).Width(), 7);
    // The width stays 7, that of the merging element loaded just before; the failed load leaves it
    // in place and sends one message.
    EXPECT_EQ(elements.Separating(2000, sink).Width(), 7);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].title, "Error");
    EXPECT_NE(sink.shown[0].text.find("No se encontro el Elemento Estructura Prediseñado:"), std::string::npos);

    // The analysis goes on with it.
    PrototypeTable prototypes;
    Progress progress;
    CollectingSink runSink;
    PredesignedElements again(folder.string());
    const ImageAnalysisResult result =
        AnalyseImage(CellWithNucleus(6, 9, {1, 1, 1, 1}), 2000, again, prototypes, progress, runSink);
    // One message for the whole run: only the separating element is missing at 2000, and the
    // nucleated cell is still found and counted.
    EXPECT_EQ(runSink.shown.size(), 1u);
    EXPECT_EQ(result.counts.counts[CountNucleated], 1);
}

}  // namespace
}  // namespace valto

namespace valto {
namespace {

// TracedCell takes one mask and gives area, shape and hole ratio, which must equal what the three
// separate routines give for that mask. The masks cover a plain outline, holes, an outline on the
// picture's edge, an irregular filled shape and no object at all.
TEST(TracedCell, GivesTheThreeMeasuresOfTheirOwnRoutines)
{
    Picture ring(40, 40);
    ring.Fill(MakeColour(255, 255, 255));
    DrawCircle(ring, 20, 20, 18);
    Picture ringWithHoles = ring;
    DrawCircle(ringWithHoles, 14, 20, 4);
    // This square spans columns 22 to 29 and the small circle columns 10 to 18, so the two holes
    // touch neither each other nor the ring.
    DrawSquareOutline(ringWithHoles, 22, 16, 8);
    Picture square(30, 30);
    square.Fill(MakeColour(255, 255, 255));
    // The outline runs along the outermost rows and columns, so there is no white margin around
    // the object.
    DrawSquareOutline(square, 0, 0, 30);
    Picture ellipse(50, 30);
    ellipse.Fill(MakeColour(255, 255, 255));
    // Steps of half a degree move at most about 0.2 pixels along this ellipse, so rounding leaves
    // no gap in the outline.
    for (int t = 0; t < 720; ++t) {
        const double a = t * 3.14159265358979 / 360;
        ellipse.SetGrey(25 + static_cast<int>(std::lround(23 * std::cos(a))),
                        15 + static_cast<int>(std::lround(12 * std::sin(a))), 0);
    }
    // The blob has a one-pixel hole in its third row, and the pixel at the right of its second row
    // is joined to the rest only by a corner.
    const Picture blob = BlackOnWhite({
        "..###....",
        ".#####.#.",
        "##.####..",
        ".####.##.",
        "...##..##",
    });
    Picture empty(5, 5);
    empty.Fill(MakeColour(255, 255, 255));
    const struct {
        const char* name;
        const Picture& mask;
    } rows[] = {{"ring", ring},
                {"ring with two holes", ringWithHoles},
                {"square outline", square},
                {"ellipse", ellipse},
                {"blob", blob},
                {"no black pixel", empty}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting own;
        detail::TracedCell traced(row.mask, own.sink);
        Collecting reference;
        EXPECT_EQ(traced.Area(), MeasureSize(row.mask, false, reference.ctx));
        EXPECT_EQ(traced.Shape(), RecogniseShape(row.mask, reference.ctx));
        // The ratios are compared exactly, without a tolerance, so both ways have to arrive at the
        // same float.
        EXPECT_EQ(traced.HoleRatio(), HoleRatio(row.mask, reference.ctx));
        EXPECT_TRUE(own.sink.shown.empty());
    }
    SilentSink silent;
    // Makes sure that the comparison of ratios above covered a real hole and was not merely zero
    // against zero.
    EXPECT_GT(detail::TracedCell(ringWithHoles, silent).HoleRatio(), 0.0f);

    Picture invalid = ring;
    // Grey 128 is neither black nor white, which makes the mask invalid. The area is then -1, and
    // the one message carries the title of the size measure.
    invalid.SetGrey(3, 3, 128);
    Collecting own;
    detail::TracedCell traced(invalid, own.sink);
    EXPECT_EQ(traced.Area(), -1);
    ASSERT_EQ(own.sink.shown.size(), 1u);
    EXPECT_EQ(own.sink.shown[0].title, SizeMeasureTitle);
}

}  // namespace
}  // namespace valto

namespace valto {
namespace {

// Every smear of the shared datasets at the magnification its set implies:
// the run ends with a verdict, and what it found holds together.
TEST(AnalyseImage, EveryDatasetSmearEndsWithAVerdictAndConsistentCounts)
{
    const std::filesystem::path root = VALTO_DATASETS;
    // Without the datasets the test is skipped; with a folder but no .bmp file in it, it fails
    // below.
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "no blood-smear datasets beside the checkout (" << root.string() << ")";
    std::vector<std::filesystem::path> smears;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().extension() == ".bmp")
            smears.push_back(entry.path());
    ASSERT_FALSE(smears.empty());
    for (const auto& path : smears) {
        SCOPED_TRACE(path.filename().string());
        // rfind from position 0 tests for a prefix: names that start with "bccd" are taken at 2000
        // and all others at 1000.
        const int magnification = path.filename().string().rfind("bccd", 0) == 0 ? 2000 : 1000;
        // The predesigned elements the program ships.
        PredesignedElements elements(VALTO_EE_DIR);
        // Each smear starts with an untaught table, so its verdict does not depend on the order in
        // which the folder lists the files.
        PrototypeTable prototypes;
        Progress progress;
        CollectingSink sink;
        const ImageAnalysisResult result =
            AnalyseImage(ReadBitmapFile(path.string()), magnification, elements, prototypes, progress, sink);
        // Any message fails the test, but the loop goes on to show the others and to check the
        // remaining smears.
        for (const Shown& m : sink.shown)
            ADD_FAILURE() << m.title << ": " << m.text;
        const auto& c = result.counts.counts;
        int accepted = 0;
        for (const RedCell& cell : result.cells) {
            if (cell.outcome != CellOutcome::Accepted)
                continue;
            ++accepted;
            // Both limits are included: an accepted cell may have exactly the smallest or the
            // largest area.
            EXPECT_GE(cell.scaledArea, SmallestCellArea);
            EXPECT_LE(cell.scaledArea, LargestCellArea);
            EXPECT_NE(cell.box.minX, 0);
            EXPECT_NE(cell.box.minY, 0);
        }
        // Each accepted cell is counted once by shape, once by size and once by haemoglobin, so
        // each group adds up to the same number. Rejected cells are in none of them.
        EXPECT_EQ(c[CountCircular] + c[CountElliptic] + c[CountCorcholata], accepted);
        EXPECT_EQ(c[CountSmall] + c[CountNormalSize] + c[CountBig], accepted);
        EXPECT_EQ(c[CountFull] + c[CountNormalHaemoglobin] + c[CountEmpty], accepted);
        EXPECT_EQ(static_cast<std::size_t>(c[CountNucleated]), result.counts.nucleoli.size());
        EXPECT_EQ(result.report, ImageReportText(result.counts));
        EXPECT_EQ(result.classification.message, VerdictText(result.classification.patternClass));
    }
}

// A picture given up to the analysis (filtered in place, its pixels the
// working picture of every stage) gives the analysis of a kept picture, on
// real smears of both datasets.
TEST(AnalyseImage, APictureGivenUpGivesTheSameAnalysis)
{
    std::vector<Picture> pictures;
    for (const char* name : {"bccd/bccd-004.bmp", "chula-rbc-12/chula-002.bmp"}) {
        const std::filesystem::path path = std::filesystem::path(VALTO_DATASETS) / name;
        // A missing picture is passed over, and the test is skipped only if neither is there.
        if (std::filesystem::exists(path))
            pictures.push_back(ReadBitmapFile(path.string()));
    }
    if (pictures.empty())
        GTEST_SKIP() << "no blood-smear datasets beside the checkout (" << VALTO_DATASETS << ")";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        const ImageAnalysisResult kept = Analyse(pictures[i], 1000);
        PredesignedElements elements = TestElements();
        PrototypeTable prototypes;
        Progress progress;
        CollectingSink sink;
        // The copy is what gets given up; its contents must not be used after the move. The
        // original was analysed first as a kept picture, so both runs start from the same pixels.
        Picture given = pictures[i];
        const ImageAnalysisResult result =
            AnalyseImage(std::move(given), 1000, elements, prototypes, progress, sink);
        EXPECT_EQ(result.classes, kept.classes);
        EXPECT_EQ(result.counts.counts, kept.counts.counts);
        EXPECT_EQ(result.counts.nucleoli, kept.counts.nucleoli);
        EXPECT_EQ(result.report, kept.report);
        EXPECT_EQ(result.cells.size(), kept.cells.size());
        EXPECT_EQ(result.nucleoli.size(), kept.nucleoli.size());
        EXPECT_EQ(result.finalStatus, kept.finalStatus);
        // Two empty results would also be equal, so at least one cell has to be found.
        EXPECT_GT(kept.cells.size(), 0u);
    }
}

}  // namespace
}  // namespace valto
