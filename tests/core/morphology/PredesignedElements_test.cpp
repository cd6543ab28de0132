// The six predesigned elements shipped in data/ee/ (copied beside the
// binaries, the folder the tests start in) do their job on synthetic cells
// at each magnification: EE1_ dilates the nucleoli of one cell into one
// object and keeps two cells apart; EE2_ erodes one nucleolus to one
// residue and two nucleoli to two. Sizes are in micrometres at the scale
// the analysis' size limits imply, magnification / 205 pixels a micrometre.
#include "morphology/ElementFile.h"
#include "morphology/Morphology.h"

#include "core/TestContexts.h"
#include "segmentation/ObjectClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

// A black ellipse of radii rx, ry (micrometres) centred at (cx, cy) (micrometres).
void Ellipse(Picture& picture, double scale, double cx, double cy, double rx, double ry)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const double u = (x - cx * scale) / (rx * scale);
            const double v = (y - cy * scale) / (ry * scale);
            if (u * u + v * v <= 1.0)
                picture.SetGrey(x, y, 0);
        }
}

// The black objects (8-connected), counted as the analysis counts them.
int Objects(const Picture& picture)
{
    Collecting run;
    Picture labels;
    return LabelClass(0, labels, picture, run.ctx) + 1;
}

struct Cell {
    const char* name;
    double width, height;  // micrometres
    struct Nucleolus {
        double cx, cy, rx, ry;
    } nucleoli[2];
    int count;  // how many nucleoli are drawn
    int merged;  // objects after the EE1_ dilation
    int residues;  // residues after the EE2_ ultimate erosion
};

// Nucleoli 3 um across, 1 um apart within one cell; two cells 4 um apart.
const Cell Cells[] = {
    {"one round nucleolus", 8, 8, {{4, 4, 1.5, 1.5}, {}}, 1, 1, 1},
    {"one oval nucleolus", 8, 8, {{4, 4, 1.6, 1.0}, {}}, 1, 1, 1},
    {"two nucleoli 1 um apart", 12, 8, {{3, 4, 1.5, 1.5}, {7, 4, 1.5, 1.5}}, 2, 1, 2},
    {"a large and a small nucleolus 1 um apart", 12, 8, {{3, 4, 1.5, 1.5}, {6.6, 4, 1.05, 1.05}}, 2, 1, 2},
    {"nucleoli of two cells 4 um apart", 14, 8, {{3, 4, 1.5, 1.5}, {10, 4, 1.5, 1.5}}, 2, 2, 2},
};

TEST(PredesignedElements, EachMagnificationMergesAndSeparatesItsNucleoli)
{
    for (const int magnification : {800, 1260, 2000}) {
        const double scale = magnification / 205.0;
        Collecting load;
        StructuringElement merging;
        StructuringElement separating;
        ASSERT_TRUE(LoadPredesignedElement(MergingElementName(magnification), merging, load.sink));
        ASSERT_TRUE(LoadPredesignedElement(SeparatingElementName(magnification), separating, load.sink));
        EXPECT_TRUE(load.sink.shown.empty());
        for (const Cell& cell : Cells) {
            SCOPED_TRACE(std::to_string(magnification) + ": " + cell.name);
            Picture picture(static_cast<int>(cell.width * scale), static_cast<int>(cell.height * scale));
            picture.Fill(0xFFFFFFu);
            for (int i = 0; i < cell.count; ++i) {
                const auto& n = cell.nucleoli[i];
                Ellipse(picture, scale, n.cx, n.cy, n.rx, n.ry);
            }
            ASSERT_EQ(Objects(picture), cell.count);
            Picture dilated = picture;
            Dilate(dilated, merging);
            EXPECT_EQ(Objects(dilated), cell.merged);
            Picture eroded = picture;
            UltimateErode(eroded, separating);
            EXPECT_EQ(Objects(eroded), cell.residues);
        }
    }
}

TEST(PredesignedElements, AllSixAreValidCentredElements)
{
    for (const int magnification : {800, 1260, 2000})
        for (const std::string& name : {MergingElementName(magnification), SeparatingElementName(magnification)}) {
            SCOPED_TRACE(name);
            const StructuringElement element = ReadElementFile(StartupFolder() + "/" + name);
            EXPECT_FALSE(element.IsStart());
            EXPECT_EQ(element.OriginX(), element.Width() / 2);
            EXPECT_EQ(element.OriginY(), element.Height() / 2);
        }
}

}  // namespace
}  // namespace valto
