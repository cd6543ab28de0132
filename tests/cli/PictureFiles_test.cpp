// valto-cli on PNG, JPEG and TIFF smears: the lossless files answer as their
// bitmap does, through analyze and apply alike; broken ones are refused in
// one line.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include "imagefiles/QtPictures.h"
#include "imaging/BitmapFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Runs valto-cli on re-encoded copies of one dataset bitmap and compares its answers with those
// for the bitmap itself. Write encodes a QImage into the test's scratch folder and returns the
// path, which RunCli then hands to a command. Lossless copies must give the same text and output
// bytes, while a JPEG is only held to the shape of its answer. The last test cuts a PNG short and
// expects the same error from both commands.
const fs::path Smear = fs::path(VALTO_DATASETS) / "bccd" / "bccd-001.bmp";

class PictureFilesCli : public ScratchFolderTest {
protected:
    PictureFilesCli() : ScratchFolderTest("valto-picture-files") {}

    std::string Write(const std::string& name, const QImage& image, const char* format, int quality = -1)
    {
        WriteBytes(Path(name), EncodeWithQt(image, format, quality));
        return Path(name).string();
    }
};

TEST_F(PictureFilesCli, LosslessFilesOfASmearAnswerAsItsBitmap)
{
    const Picture smear = ReadBitmapFile(Smear.string());
    const QImage image = ImageOf(smear);
    const CliResult analysed = RunCli({"analyze", "--magnification", "1000", Smear.string()});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const CliResult filtered = RunCli({"apply", "FiltrosMediana", Smear.string(), Path("bitmap.bmp").string()});
    ASSERT_EQ(filtered.status, 0) << filtered.err;
    // Read before the loop as the reference; the rows write to out.bmp, each over the one before.
    const std::string filteredBytes = ReadWholeFile(Path("bitmap.bmp"));

    struct Row {
        const char* name;
        std::string file;
    };
    // Every file is written here, before the loop runs. The RGBX64 rows widen each 8-bit channel
    // by 257, so 200 becomes 51400, whose high byte is still 200: a reader that narrows to 8 bits
    // gets the bitmap's values back.
    const Row rows[] = {
        {"PNG", Write("smear.png", image, "png")},
        {"16-bit PNG", Write("smear16.png", image.convertToFormat(QImage::Format_RGBX64), "png")},
        {"PNG with opaque alpha", Write("alpha.png", image.convertToFormat(QImage::Format_ARGB32), "png")},
        {"TIFF", Write("smear.tif", image, "tiff")},
        {"16-bit TIFF", Write("smear16.tiff", image.convertToFormat(QImage::Format_RGBX64), "tiff")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli({"analyze", "--magnification", "1000", row.file});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, analysed.out);
        const CliResult applied = RunCli({"apply", "FiltrosMediana", row.file, Path("out.bmp").string()});
        ASSERT_EQ(applied.status, 0) << applied.err;
        EXPECT_EQ(applied.out, filtered.out);
        // Compared inside EXPECT_TRUE, so a mismatch prints false and not two whole bitmaps.
        EXPECT_TRUE(ReadWholeFile(Path("out.bmp")) == filteredBytes);
    }
}

TEST_F(PictureFilesCli, AJpegSmearIsAnalysedAndSavedAsABitmap)
{
    const Picture smear = ReadBitmapFile(Smear.string());
    // JPEG changes pixel values even at quality 95, so nothing below is compared with the bitmap's
    // own analysis.
    const std::string jpeg = Write("smear.jpg", ImageOf(smear), "jpeg", 95);
    const CliResult r = RunCli({"analyze", "--magnification", "1000", jpeg});
    ASSERT_EQ(r.status, 0) << r.err;
    const Value answer = ParseJson(r.out);
    EXPECT_EQ(answer["counts"].Keys().size(), 10u);
    EXPECT_EQ(answer["classes"].items.size() >= 2, true);

    const CliResult applied = RunCli({"apply", "EfectosGrises", jpeg, Path("grey.bmp").string()});
    ASSERT_EQ(applied.status, 0) << applied.err;
    const Picture saved = ReadBitmapFile(Path("grey.bmp").string());
    EXPECT_EQ(saved.Width(), smear.Width());
    EXPECT_EQ(saved.Height(), smear.Height());
    // Saved as a 24-bit bitmap whatever was read.
    const std::string bytes = ReadWholeFile(Path("grey.bmp"));
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The bit depth sits 14 bytes into the info header, which follows the 14-byte file header: 14
    // + 14 = 28. The size check above keeps this index in range.
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);
}

TEST_F(PictureFilesCli, ATransparentPictureIsWhite)
{
    QImage image(8, 4, QImage::Format_RGBA64);
    // Dark colour under zero alpha: if the alpha were dropped, the pixels would land in the low
    // bins and not in 255.
    image.fill(QColor(10, 20, 30, 0));
    const CliResult r = RunCli({"histogram", Write("clear.png", image, "png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Value answer = ParseJson(r.out);
    const std::vector<Value>& bins = answer["bins"].items;
    ASSERT_EQ(bins.size(), 256u);
    // Bins are relative, not counts: 32 white pixels give 1.0, not 32.
    EXPECT_EQ(bins[255].number, 1.0);
}

TEST_F(PictureFilesCli, ABrokenPngIsRefusedWithItsLine)
{
    const std::vector<std::uint8_t> png = EncodeWithQt(ImageOf(ReadBitmapFile(Smear.string())), "png");
    // The picture must encode to more than 5000 bytes, and the cut must fall inside an IDAT chunk
    // for the expected line to name it.
    WriteBytes(Path("cut.png"), std::vector<std::uint8_t>(png.begin(), png.begin() + 5000));
    const std::string cut = Path("cut.png").string();
    const std::string line = "valto-cli: " + cut + ": truncated PNG file, chunk IDAT ends after the file\n";

    const CliResult analysed = RunCli({"analyze", "--magnification", "1000", cut});
    EXPECT_EQ(analysed.status, 2);
    EXPECT_EQ(analysed.out, "");
    EXPECT_EQ(analysed.err, line);
    const CliResult applied = RunCli({"apply", "FiltrosMediana", cut, Path("out.bmp").string()});
    EXPECT_EQ(applied.status, 2);
    EXPECT_EQ(applied.err, line);
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
}

}  // namespace
}  // namespace valto::cli
