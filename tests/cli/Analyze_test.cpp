// valto-cli analyze and nuclei, run as a user runs them.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include "analysis/ImageAnalysis.h"
#include "core/analysis/SmearPictures.h"
#include "imaging/BitmapFile.h"
#include "morphology/ElementFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

// Gives each test a scratch folder with element files for magnifications 800, 1260 and 2000. A
// test that needs a missing or broken element removes or overwrites one of these files before it
// runs the command.
class AnalyzeCli : public ScratchFolderTest {
protected:
    AnalyzeCli() : ScratchFolderTest("valto-analyze") {}

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(Path("ee"));
        // Every magnification gets the same pair, a 5 x 5 element as EE1 and a 3 x 3 one as EE2,
        // so results do not change with the pair chosen.
        for (const char* m : {"800", "1260", "2000"}) {
            WriteElementFile(Path("ee").string() + "/EE1_X" + m + ".ee", BlackRectangle(5, 5));
            WriteElementFile(Path("ee").string() + "/EE2_X" + m + ".ee", BlackRectangle(3, 3));
        }
    }

    // Returns the path, so that a call can stand in the word list of RunCli: the picture is on
    // disk before the command starts.
    std::string Write(const std::string& name, const Picture& picture)
    {
        WriteBitmapFile(Path(name).string(), picture);
        return Path(name).string();
    }

    std::string EeDir() const { return Path("ee").string(); }
};

// The keys of an answer, in the order Value::Keys gives them.
std::vector<std::string> Sorted(std::vector<std::string> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// `columns` x `rows` cells of 60 x 60, each with one nucleus, and one more
// cell without a nucleus below them.
Picture NucleatedSmear(int columns, int rows)
{
    // Cells stand 70 apart, 60 wide with a gap of 10, and the extra 80 rows hold the cell without
    // a nucleus and the gaps around it. One column and one row give 80 x 150 pixels, with cells at
    // y 10 and y 80.
    Picture picture = SmearBackdrop(columns * 70 + 10, rows * 70 + 80);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            DrawBlock(picture, 10 + 70 * c, 10 + 70 * r, 60, 60, SmearCell);
            // The nucleus, 6 x 9, starts 20 pixels inside its cell, so cell pixels surround it on
            // every side.
            DrawBlock(picture, 30 + 70 * c, 30 + 70 * r, 6, 9, SmearNucleus);
        }
    DrawBlock(picture, 10, 10 + 70 * rows, 60, 60, SmearCell);
    return picture;
}

TEST_F(AnalyzeCli, PrintsTheAnalysisOfTheDesktopCommand)
{
    // Two cells are drawn, one of them without a nucleus, so `nucleated` is 1 and `nucleoli` has a
    // single entry.
    const Picture picture = NucleatedSmear(1, 1);
    const CliResult r =
        RunCli({"analyze", "--magnification", "2000", "--ee-dir", EeDir(), Write("smear.bmp", picture)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Value answer = ParseJson(r.out);
    EXPECT_EQ(answer.Keys(), Sorted({"verdict", "message", "report", "classes", "counts", "nucleoli"}));
    EXPECT_EQ(answer["classes"].Ints(), (std::vector<int>{60, 150, 200}));
    EXPECT_EQ(answer["nucleoli"].Ints(), (std::vector<int>{0}));
    const Value& counts = answer["counts"];
    EXPECT_EQ(counts.Keys(), Sorted({"circular", "elliptic", "corcholata", "normalSize", "big", "small",
                                     "normalHaemoglobin", "full", "empty", "nucleated"}));
    EXPECT_EQ(counts["nucleated"].number, 1);
    EXPECT_EQ(counts["normalSize"].number, 1);
    EXPECT_EQ(counts["full"].number, 1);

    // The same run in the core, from the prototype table of program start.
    PredesignedElements elements(EeDir());
    PrototypeTable prototypes;
    Progress progress;
    SilentSink sink;
    // Picture, magnification and element folder are those of the command above; a difference in
    // verdict, message or report then comes from the command line's own handling.
    const ImageAnalysisResult expected = AnalyseImage(picture, 2000, elements, prototypes, progress, sink);
    EXPECT_EQ(answer["verdict"].number, expected.Verdict());
    EXPECT_EQ(answer["message"].text, expected.classification.message);
    EXPECT_EQ(answer["report"].text, expected.report);
    EXPECT_EQ(answer["report"].text, ImageReportText(expected.counts));
}

TEST_F(AnalyzeCli, TheReportIsNeverCut)
{
    // 8 x 6 cells with a nucleus make a report longer than the 1023 characters that fit a
    // 1024-byte text buffer. The line of cell 48, the last, must still be there.
    const CliResult r =
        RunCli({"analyze", "--magnification", "2000", "--ee-dir", EeDir(), Write("many.bmp", NucleatedSmear(8, 6))});
    ASSERT_EQ(r.status, 0) << r.err;
    const Value answer = ParseJson(r.out);
    EXPECT_EQ(answer["counts"]["nucleated"].number, 48);
    const std::string& report = answer["report"].text;
    EXPECT_GT(report.size(), 1023u);
    EXPECT_NE(report.find("Celula #48: 0 nucleolos\n\t\t"), std::string::npos);
}

TEST_F(AnalyzeCli, AMissingElementFileIsReportedAndTheRunGoesOn)
{
    std::filesystem::remove(Path("ee/EE1_X2000.ee"));
    const CliResult r =
        RunCli({"analyze", "--magnification", "2000", "--ee-dir", EeDir(), Write("smear.bmp", NucleatedSmear(1, 1))});
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 is a test for the beginning; more text may follow the message.
    EXPECT_EQ(r.err.rfind("Error: No se encontro el Elemento Estructura Prediseñado:", 0), 0u) << r.err;
    EXPECT_EQ(ParseJson(r.out)["counts"]["normalSize"].number, 1);
}

TEST_F(AnalyzeCli, NucleiPrintsTheCountText)
{
    // The folder has no element files for 1000, and the count still succeeds. The third cell has
    // no nucleus and gets no line. The space after "Nucleos" belongs to the text.
    const CliResult r =
        RunCli({"nuclei", "--magnification", "1000", "--ee-dir", EeDir(), Write("smear.bmp", NucleatedSmear(2, 1))});
    ASSERT_EQ(r.status, 0) << r.err;
    const Value answer = ParseJson(r.out);
    EXPECT_EQ(answer.Keys(), std::vector<std::string>{"text"});
    EXPECT_EQ(answer["text"].text, "Numero de Celulas con Nucleo: 2\n--------------------------------------\n"
                                   "Celula 1: 0 Nucleos \nCelula 2: 0 Nucleos \n");
}

TEST_F(AnalyzeCli, NucleiWithFewerThanThreeClassesPrintsNull)
{
    // Backdrop and one plain cell give two grey values, one class short of the three the count
    // needs. That is an answer, status 0 with a null text, not an error.
    Picture picture = SmearBackdrop(80, 80);
    DrawBlock(picture, 10, 10, 40, 40, SmearCell);
    const CliResult r = RunCli({"nuclei", "--magnification", "800", "--ee-dir", EeDir(), Write("two.bmp", picture)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ParseJson(r.out)["text"].kind, Value::Kind::Null);
}

TEST_F(AnalyzeCli, BadUsageAndUnreadableInputExit2WithOneLine)
{
    const std::string smear = Write("smear.bmp", NucleatedSmear(1, 1));
    {
        // The block closes the stream, so the spoiled file is complete on disk before a command
        // reads it. The rows at 800 keep good elements, so their refusal has the cause the row
        // names.
        std::ofstream bad(Path("ee/EE2_X1260.ee"), std::ios::binary);
        bad << "\x28\x01\x00\x00";
    }
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* inErr;
    } rows[] = {
        {"magnification 0", {"analyze", "--magnification", "0", "--ee-dir", EeDir(), smear}, "magnification 0"},
        {"negative magnification", {"analyze", "--magnification", "-800", "--ee-dir", EeDir(), smear}, "-800"},
        {"not a number", {"analyze", "--magnification", "x8", "--ee-dir", EeDir(), smear}, "not a whole number"},
        {"no magnification", {"analyze", "--ee-dir", EeDir(), smear}, "--magnification M is required"},
        {"no picture", {"analyze", "--magnification", "800", "--ee-dir", EeDir()}, "IN.bmp"},
        {"missing picture",
         {"analyze", "--magnification", "800", "--ee-dir", EeDir(), Path("none.bmp").string()},
         "none.bmp"},
        {"element folder missing",
         {"analyze", "--magnification", "800", "--ee-dir", Path("no").string(), smear},
         "is not a folder"},
        {"bad element file", {"analyze", "--magnification", "1260", "--ee-dir", EeDir(), smear}, "EE2_X1260.ee"},
        {"nuclei, bad element file", {"nuclei", "--magnification", "1260", "--ee-dir", EeDir(), smear}, "EE2_X1260.ee"},
        {"nuclei, no magnification", {"nuclei", "--ee-dir", EeDir(), smear}, "--magnification M is required"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.args);
        ExpectOneLineError(r, 2, row.inErr);
    }
}

TEST_F(AnalyzeCli, NucleiTakesTheElementsFor800AtAnyOtherMagnification)
{
    // Only the 800 files are good; 0 has no scale factor, which the count does not need.
    std::filesystem::remove(Path("ee/EE1_X1260.ee"));
    const CliResult r =
        RunCli({"nuclei", "--magnification", "0", "--ee-dir", EeDir(), Write("smear.bmp", NucleatedSmear(1, 1))});
    ASSERT_EQ(r.status, 0) << r.err;
    // Standard error stays empty, so the removed 1260 element was not asked for. analyze refuses
    // the same magnification.
    EXPECT_EQ(r.err, "");
    EXPECT_NE(ParseJson(r.out)["text"].text.find("Numero de Celulas con Nucleo: 1\n"), std::string::npos);
}

TEST(AnalyzeCliHelp, PrintsTheUsage)
{
    // Both commands share one usage pattern. The help needs no picture or element folder, so this
    // test does without the fixture.
    for (const char* command : {"analyze", "nuclei"}) {
        SCOPED_TRACE(command);
        const CliResult r = RunCli({command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(std::string("valto-cli ") + command + " --magnification M [--ee-dir DIR] IN.bmp"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace valto::cli
