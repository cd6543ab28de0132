// valto-cli objects and measure, run as a user runs them.
#include "CliRunner.h"
#include "ScratchFolder.h"

#include "core/TestPictures.h"
#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Runs the objects and measure commands on small drawn pictures and checks the exact answers,
// selected pixels of the results and the errors. Classes provides separate grey objects for the
// three objects modes, and Ring provides nested outlines for measure. Write stores a picture in
// the scratch folder and returns its path, which goes straight into the RunCli arguments. Results
// are read back with ReadBitmapFile, while refused commands must leave no output at all.
class ObjectsCli : public ScratchFolderTest {
protected:
    ObjectsCli() : ScratchFolderTest("valto-objects-cli") {}

    std::string File(const std::string& name) const { return Path(name).string(); }

    // Returning the path lets a test create the file inside the argument list of RunCli; the file
    // exists before the program starts because arguments are evaluated first.
    std::string Write(const std::string& name, const Picture& picture) const
    {
        WriteBitmapFile(File(name), picture);
        return File(name);
    }
};

// Grey 40 objects at (0, 0)-(1, 1) and (4, 2) on grey 90.
Picture Classes()
{
    Picture picture = FlatGrey(5, 3, 90);
    picture.SetGrey(0, 0, 40);
    // Touches (0, 0) only at a corner. The label rows expect lastLabel 1, that is two objects
    // numbered 0 and 1, so diagonal neighbours count as one object; otherwise there would be
    // three.
    picture.SetGrey(1, 1, 40);
    picture.SetGrey(4, 2, 40);
    return picture;
}

// An outline of 9 x 9 with an outline of 3 x 3 inside: a cell and its nucleus.
Picture Ring()
{
    Picture picture = FlatGrey(12, 12, 255);
    DrawSquareOutline(picture, 1, 1, 9);
    DrawSquareOutline(picture, 4, 4, 3);
    return picture;
}

TEST_F(ObjectsCli, BinarizeLabelAndContour)
{
    const std::string in = Write("classes.bmp", Classes());
    struct Row {
        const char* mode;
        const char* grey;
        const char* json;
        std::uint32_t first;  // the pixel (0, 0) of the result
        std::uint32_t other;  // the pixel (2, 0)
        std::uint32_t second;  // the pixel (4, 2)
    };
    // Binarizing makes the chosen class black and the rest white; with class 90 the background is
    // the class, so the colours swap. Labelled objects get the colours (0, 0, 1) and (0, 0, 2) for
    // labels 0 and 1, and the rest gets (255, 255, 254), which is not quite white. Class 7 does
    // not occur, so there is no label and lastLabel is -1, the value binarize gives too. Contour
    // matches label at these pixels because objects this small are all border.
    const Row rows[] = {
        {"binarize", "40", "{\"lastLabel\": -1}", Grey(0), Grey(255), Grey(0)},
        {"label", "40", "{\"lastLabel\": 1}", MakeColour(0, 0, 1), MakeColour(255, 255, 254), MakeColour(0, 0, 2)},
        {"contour", "40", "{\"lastLabel\": 1}", MakeColour(0, 0, 1), MakeColour(255, 255, 254), MakeColour(0, 0, 2)},
        {"label", "7", "{\"lastLabel\": -1}", MakeColour(255, 255, 254), MakeColour(255, 255, 254),
         MakeColour(255, 255, 254)},
        {"binarize", "90", "{\"lastLabel\": -1}", Grey(255), Grey(0), Grey(255)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.grey);
        // The rows share one name, so from the second row on the program also has to replace an
        // existing file.
        const std::string out = File("out.bmp");
        const CliResult r = RunCli({"objects", row.mode, "--class", row.grey, in, out});
        EXPECT_EQ(r.status, 0) << r.err;
        // Compared whole, so spacing and the single line end are part of the contract.
        EXPECT_EQ(r.out, std::string(row.json) + "\n");
        EXPECT_EQ(r.err, "");
        const Picture result = ReadBitmapFile(out);
        EXPECT_EQ(result.Colour(0, 0), row.first);
        EXPECT_EQ(result.Colour(2, 0), row.other);
        EXPECT_EQ(result.Colour(4, 2), row.second);
    }
}

TEST_F(ObjectsCli, MeasureACellWithItsNucleus)
{
    // The ratio 9 / 81 is printed with nine significant digits, enough to identify a
    // single-precision number; hence the final 2 in 0.111111112.
    const CliResult r = RunCli({"measure", Write("ring.bmp", Ring())});
    EXPECT_EQ(r.status, 0) << r.err;
    // A square outline is elliptic; 81 pixels enclosed, 90 with the nucleus; 9 / 81.
    EXPECT_EQ(r.out, "{\"shape\": 2, \"size\": 81, \"sizeAll\": 90, \"holeRatio\": 0.111111112}\n");
    EXPECT_EQ(r.err, "");
}

// An empty picture is a valid input with a defined answer: the ratio is 1 instead of a division by
// zero.
TEST_F(ObjectsCli, MeasureAPictureWithoutContour)
{
    // No black pixel: no shape to judge, no area, and no outer area for the ratio.
    const CliResult r = RunCli({"measure", Write("white.bmp", FlatGrey(6, 4, 255))});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"shape\": -1, \"size\": 0, \"sizeAll\": 0, \"holeRatio\": 1}\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ObjectsCli, MeasureAnInvalidPictureReportsEachMeasure)
{
    Picture picture = Ring();
    // One pixel that is neither black nor white invalidates the contour for all the measures, even
    // here in the last corner of the picture.
    picture.SetGrey(11, 11, 128);
    const CliResult r = RunCli({"measure", Write("grey.bmp", picture)});
    // An invalid contour is reported as a result: the status stays 0, each member is -1, and the
    // reasons go to standard error.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"shape\": -1, \"size\": -1, \"sizeAll\": -1, \"holeRatio\": -1}\n");
    // One line for each member, in the order of the answer. The line about sizes appears twice
    // because size and sizeAll are measured separately.
    EXPECT_EQ(r.err, "Reconocimiento de formas: El contorno es inválido!\n"
                     "Reconocimiento de tamaños: El contorno es inválido!\n"
                     "Reconocimiento de tamaños: El contorno es inválido!\n"
                     "Reconocimiento de relacion huecos-objeto: El contorno es inválido!\n");
}

TEST_F(ObjectsCli, BadUsageAndUnreadableInputs)
{
    const std::string in = Write("classes.bmp", Classes());
    const std::string missing = File("missing.bmp");
    const std::string text = File("text.bmp");
    // The temporary stream is closed at the end of the statement, so the program finds the
    // complete text.
    std::ofstream(text) << "not a bitmap";
    const std::string out = File("out.bmp");
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* inErr;
    };
    // The class must be a whole number from 0 to 255: 256 and -1 lie just outside, and 4x must not
    // be read as 4. Where a file is at fault, the expected text is its name, so the message has to
    // say which file.
    const Row rows[] = {
        {"no --class", {"objects", "label", in, out}, "needs --class"},
        {"class above 255", {"objects", "label", "--class", "256", in, out}, "--class"},
        {"negative class", {"objects", "label", "--class", "-1", in, out}, "--class"},
        {"class not a number", {"objects", "label", "--class", "4x", in, out}, "--class"},
        {"class given twice", {"objects", "label", "--class", "4", "--class", "5", in, out}, "more than once"},
        {"unknown mode", {"objects", "outline", "--class", "40", in, out}, "unknown objects mode 'outline'"},
        {"no mode", {"objects"}, "objects needs"},
        {"no output", {"objects", "label", "--class", "40", in}, "needs IN.bmp and OUT.bmp"},
        {"missing input", {"objects", "contour", "--class", "40", missing, out}, "missing.bmp"},
        {"input not a bitmap", {"objects", "binarize", "--class", "40", text, out}, "text.bmp"},
        {"measure without a file", {"measure"}, "IN.bmp"},
        {"measure with two files", {"measure", in, in}, "IN.bmp"},
        {"measure of a missing file", {"measure", missing}, "missing.bmp"},
        {"measure of a file that is not a bitmap", {"measure", text}, "text.bmp"},
        {"measure with an option", {"measure", "--class", "4", in}, "unknown option --class"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.args);
        ExpectOneLineError(r, 2, row.inErr);
        // Checked after each row, so a file that appears is traced to the command that made it.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(ObjectsCli, AnOutputThatCannotBeWrittenIsAFailure)
{
    const std::string in = Write("classes.bmp", Classes());
    // The folder is not created, so the name is well formed but the file cannot be opened.
    const fs::path out = Path("no-such-folder") / "out.bmp";
    for (const char* mode : {"binarize", "label", "contour"}) {
        SCOPED_TRACE(mode);
        const CliResult r = RunCli({"objects", mode, "--class", "40", in, out.string()});
        // Status 1, as opposed to the 2 for bad usage or unreadable inputs above.
        ExpectOneLineError(r, 1, "out.bmp");
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(ObjectsCli, Help)
{
    for (const char* command : {"objects", "measure"}) {
        SCOPED_TRACE(command);
        const CliResult r = RunCli({command, "--help"});
        EXPECT_EQ(r.status, 0);
        // Each command must show its own usage text, so its name is searched for together with the
        // program's.
        EXPECT_NE(r.out.find(std::string("valto-cli ") + command), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace valto::cli
