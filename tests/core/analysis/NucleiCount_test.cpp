/*
 * Checks the counting of nucleus pieces per cell on smears drawn with known areas. Count runs
 * CountNuclei with fresh structuring elements, a progress that records its texts and a sink that
 * must stay empty; the tests then compare groups, cell values, text and status lines. A picture
 * with too few grey classes leaves the text unset, while one whose nucleus is too small still gets
 * the header. The last test runs AnalyseImage on the same picture to show where the two measure
 * differently.
 */
#include "analysis/NucleiCount.h"

#include "analysis/ImageAnalysis.h"
#include "core/TestContexts.h"
#include "core/analysis/RecordingProgress.h"
#include "core/analysis/SmearPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

NucleiCountResult Count(const Picture& picture, RecordingProgress& progress, int magnification = 800)
{
    PredesignedElements elements(BlackRectangle(5, 5), BlackRectangle(3, 3));
    CollectingSink sink;
    NucleiCountResult result = CountNuclei(picture, magnification, elements, progress, sink);
    EXPECT_TRUE(sink.shown.empty());
    return result;
}

// Two cells, each with its nucleus pieces drawn by `draw`.
template <typename Draw>
Picture TwoCells(Draw draw)
{
    Picture picture = SmearBackdrop(160, 90);
    DrawBlock(picture, 10, 10, 60, 60, SmearCell);
    DrawBlock(picture, 90, 10, 60, 60, SmearCell);
    draw(picture);
    return picture;
}

TEST(NucleiCountText, HeaderHyphensAndOneLinePerCell)
{
    // The wording is typed out here because the tests below build their expected text with
    // NucleiCountText itself and would follow a change to it.
    const std::string header = "Numero de Celulas con Nucleo: ";
    const std::string hyphens = "--------------------------------------\n";
    ASSERT_EQ(hyphens.size(), 39u);
    EXPECT_EQ(NucleiCountText({}), header + "0\n" + hyphens);
    // The number in the header is the length of the list, 2, not the sum of its values, so a cell
    // with value 0 still counts.
    EXPECT_EQ(NucleiCountText({0, 1}), header + "2\n" + hyphens + "Celula 1: 0 Nucleos \nCelula 2: 1 Nucleos \n");
}

TEST(CountNuclei, CountsTheResiduesOfEveryNucleatedCell)
{
    // The left cell has one nucleus, the right one two pieces 3 pixels
    // apart that the dilation merges into one cell.
    const Picture picture = TwoCells([](Picture& p) {
        DrawBlock(p, 30, 30, 6, 9, SmearNucleus);
        // The pieces cover columns 110 to 115 and 119 to 124, which leaves 116 to 118 free between
        // them.
        DrawBlock(p, 110, 30, 6, 9, SmearNucleus);
        DrawBlock(p, 119, 30, 6, 9, SmearNucleus);
    });
    RecordingProgress progress;
    const NucleiCountResult result = Count(picture, progress);
    EXPECT_EQ(result.nucleusClass, SmearNucleus);
    // One piece gives 0 and two pieces give 1: the value counts the pieces beyond the first.
    EXPECT_EQ(result.cellValues, (std::vector<std::int32_t>{0, 1}));
    ASSERT_TRUE(result.text);
    EXPECT_EQ(*result.text, NucleiCountText({0, 1}));
    ASSERT_EQ(result.groups.size(), 2u);
    // The box reads left, right, top, bottom. The pieces span columns 110 to 124 and rows 30 to
    // 38, and the box lies 2 pixels further out on every side.
    EXPECT_EQ(result.groups[1].box, (ObjectBox{108, 126, 28, 40}));

    const std::vector<std::string> expected = {
        "1/8 Filtrando Imagen",
        "2/8 Umbralizando Imagen",
        "Filtrando el histograma",
        "Detectando puntos criticos",
        "Umbralizando",
        "3/8 Extracción de objetos del tipo 60",
        "4/8 Filtrando Imagen",
        "5/8 Dilatando Objetos",
        "6/8 Etiquetando objetos del tipo 60",
        "7/8 Separando en SubImagenes",
        "8/8 Contando Objetos",
    };
    EXPECT_EQ(progress.statuses, expected);
    // The caller puts this back once the text is shown; the bar of the
    // single median's operation stays.
    EXPECT_EQ(result.finalStatus, "3/8 Extracción de objetos del tipo 60");
    EXPECT_TRUE(progress.visible);
}

TEST(CountNuclei, FewerThanThreeClassesGiveNoText)
{
    Picture picture = SmearBackdrop(80, 80);
    DrawBlock(picture, 10, 10, 40, 40, SmearCell);
    RecordingProgress progress;
    const NucleiCountResult result = Count(picture, progress);
    EXPECT_EQ(result.classes, (std::vector<std::int32_t>{SmearCell, SmearBackground}));
    EXPECT_FALSE(result.nucleusClass);
    EXPECT_FALSE(result.text);
    EXPECT_TRUE(result.groups.empty());
    // The recorder ends on the last text sent during thresholding, while finalStatus holds the
    // numbered step that contains it.
    EXPECT_EQ(progress.statuses.back(), "Umbralizando");
    EXPECT_EQ(result.finalStatus, "2/8 Umbralizando Imagen");
}

TEST(CountNuclei, NoCountedCellGivesTheHeaderAlone)
{
    // A nucleus piece of 12 pixels is too small to count.
    const Picture picture = TwoCells([](Picture& p) { DrawBlock(p, 30, 30, 4, 4, SmearNucleus); });
    RecordingProgress progress;
    const NucleiCountResult result = Count(picture, progress);
    ASSERT_TRUE(result.text);
    EXPECT_EQ(*result.text, NucleiCountText({}));
    // The group is still reported though it is not counted, so readers of groups must ask
    // Counted().
    ASSERT_EQ(result.groups.size(), 1u);
    EXPECT_FALSE(result.groups[0].Counted());
}

TEST(CountNuclei, MeasuresTheFirstContourOnlyUnlikeTheAnalysis)
{
    // A small piece above a large one, merged into one group: its first
    // contour is the small piece, its contours together are large.
    const Picture picture = TwoCells([](Picture& p) {
        // Its area is 4 x 4 less the four corners, 12 pixels; the piece below has 6 x 9 less 4, 50
        // pixels.
        DrawBlock(p, 30, 20, 4, 4, SmearNucleus);
        DrawBlock(p, 30, 27, 6, 9, SmearNucleus);
    });
    RecordingProgress progress;
    const NucleiCountResult count = Count(picture, progress);
    ASSERT_EQ(count.groups.size(), 1u);
    EXPECT_LT(count.groups[0].area, MinimumNucleusArea);
    EXPECT_EQ(count.cellValues, std::vector<std::int32_t>{});

    PredesignedElements elements(BlackRectangle(5, 5), BlackRectangle(3, 3));
    PrototypeTable prototypes;
    Progress quiet;
    SilentSink sink;
    const ImageAnalysisResult analysis = AnalyseImage(picture, 800, elements, prototypes, quiet, sink);
    ASSERT_EQ(analysis.nucleatedCells.size(), 1u);
    EXPECT_GE(analysis.nucleatedCells[0].area, MinimumNucleusArea);
    EXPECT_EQ(analysis.counts.nucleoli, (std::vector<std::int32_t>{1}));
}

}  // namespace
}  // namespace valto
