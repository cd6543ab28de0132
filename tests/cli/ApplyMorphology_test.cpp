// valto-cli apply with the morphology commands: the element of --ee reaches
// the operator, and a bad .EE file is refused with one line and exit 2.
#include "CliRunner.h"
#include "ScratchFolder.h"

#include "core/DrawnPictures.h"
#include "imaging/BitmapFile.h"
#include "morphology/ElementFile.h"
#include "morphology/Morphology.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Each test starts with in.bmp in its scratch folder, a picture of the same cells that Cells()
// returns, so expected pictures can be computed in memory from the command's own input.
class ApplyMorphologyTest : public ScratchFolderTest {
protected:
    ApplyMorphologyTest() : ScratchFolderTest("valto-apply-ee") {}

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        WriteBitmapFile(Path("in.bmp").string(), Cells());
    }

    // 10 x 9 pixels: a 6 x 4 block, a 4 x 2 block and a single pixel at the right edge, where an
    // element that reaches to the right leaves the picture.
    static Picture Cells()
    {
        return BlackOnWhite({"..........", ".######...", ".######...", ".######..#", ".######...", "..........",
                             "...####...", "...####...", ".........."});
    }

    // Writes raw bytes, so a test can make element files with a broken header. An empty list still
    // creates the file, with no bytes in it.
    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(ApplyMorphologyTest, TheElementOfTheFileIsTheOneUsed)
{
    // A 3 x 1 element with its origin on the left: the 3 x 3 square would give another picture.
    const StructuringElement element = ElementFromRows({{0, 0, 0}}, 0, 0);
    WriteElementFile(Path("row.EE").string(), element);
    struct Row {
        const char* action;
        void (*op)(Picture&, const StructuringElement&);
    };
    const Row rows[] = {
        {"MorfologiaErosion", Erode},
        {"MorfologiaDilatacion", Dilate},
        {"MorfologiaApertura", Open},
        {"MorfologiaCerradura", Close},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        const CliResult r = RunCli(
            {"apply", row.action, "--ee", Path("row.EE").string(), Path("in.bmp").string(), Path("out.bmp").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string("{\"action\": \"") + row.action + "\", \"width\": 10, \"height\": 9}\n");
        // The core functions change the picture they are given, so every row starts again from
        // fresh cells.
        Picture expected = Cells();
        row.op(expected, element);
        EXPECT_EQ(ReadBitmapFile(Path("out.bmp").string()), expected);
    }
    // out.bmp still holds the picture of the closing; this run has to write over it.
    const CliResult r = RunCli({"apply", "MorfologiaErosionFinal", "--ee", Path("row.EE").string(),
                                Path("in.bmp").string(), Path("out.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture expected = Cells();
    UltimateErode(expected, element);
    EXPECT_EQ(ReadBitmapFile(Path("out.bmp").string()), expected);
}

TEST_F(ApplyMorphologyTest, BadElementFilesAreRefusedWithOneLine)
{
    // The bytes are width, height, origin x and origin y, then one for each place of the element.
    // short.EE has 6 of the 4 + 9 = 13 bytes that 3 x 3 needs; origin.EE is complete, 4 + 4 bytes,
    // but x 2 is beyond the columns 0 and 1. wide.EE has no places either, yet its width is what
    // gets reported.
    WriteBytes("wide.EE", {40, 3, 1, 1});
    WriteBytes("short.EE", {3, 3, 1, 1, 0, 0});
    WriteBytes("empty.EE", {});
    WriteBytes("origin.EE", {2, 2, 2, 0, 0, 0, 0, 0});
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::string err;  // the whole of standard error
    };
    const std::string prefix = "valto-cli: ";
    const Row rows[] = {
        {"width 40",
         {"--ee", Path("wide.EE").string()},
         prefix + Path("wide.EE").string() + ": width 40 is outside 1..30\n"},
        {"truncated",
         {"--ee", Path("short.EE").string()},
         prefix + Path("short.EE").string() + ": truncated, 6 of the 13 bytes of a 3 x 3 element\n"},
        {"empty",
         {"--ee", Path("empty.EE").string()},
         prefix + Path("empty.EE").string() + ": empty file, not a structuring element\n"},
        {"origin outside",
         {"--ee", Path("origin.EE").string()},
         prefix + Path("origin.EE").string() + ": origin (2, 0) is outside the 2 x 2 element\n"},
        {"missing", {"--ee", Path("none.EE").string()}, prefix + Path("none.EE").string() + ": no such file\n"},
        {"no --ee", {}, prefix + "MorfologiaDilatacion needs --ee FILE\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The options go between the action and the two pictures; the last row has none, which
        // leaves the command without an element.
        std::vector<std::string> words = {"apply", "MorfologiaDilatacion"};
        words.insert(words.end(), row.words.begin(), row.words.end());
        words.push_back(Path("in.bmp").string());
        words.push_back(Path("out.bmp").string());
        const CliResult r = RunCli(words);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.err);
        // No row succeeds, so out.bmp would exist only if a refused run had created it.
        EXPECT_FALSE(fs::exists(Path("out.bmp")));
    }
}

}  // namespace
}  // namespace valto::cli
