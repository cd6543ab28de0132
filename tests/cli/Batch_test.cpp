// valto-cli batch, run as a laboratory runs it: folders of smears in every
// picture format with a broken file among them, any number of jobs, the two
// tables read back as a spreadsheet reads them, and the overlays.
#include "Batch.h"
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include "analysis/ImageAnalysis.h"
#include "core/analysis/SmearPictures.h"
#include "imagefiles/PictureFile.h"
#include "imagefiles/QtPictures.h"
#include "imaging/BitmapFile.h"
#include "morphology/ElementFile.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

const fs::path Datasets = fs::path(VALTO_DATASETS);

using CsvRows = std::vector<std::vector<std::string>>;

// Reads RFC 4180 text: quoted fields with doubled quotes, CR LF line ends.
CsvRows ReadCsv(const std::string& text)
{
    CsvRows rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(field.empty() && rows.back().empty()) << "the last line has no CR LF";
    rows.pop_back();
    return rows;
}

class BatchCli : public ScratchFolderTest {
protected:
    BatchCli() : ScratchFolderTest("valto-batch") {}

    // A smear of the shared datasets, written in the format the name asks.
    std::string Smear(const std::string& dataset, const std::string& name)
    {
        const Picture picture = ReadBitmapFile((Datasets / dataset).string());
        const std::string path = Path(name).string();
        const std::string suffix = fs::path(name).extension().string();
        if (suffix == ".bmp")
            WriteBitmapFile(path, picture);
        else
            WriteBytes(path, EncodeWithQt(ImageOf(picture), suffix == ".png" ? "png" : "tiff"));
        return path;
    }
};

TEST_F(BatchCli, AFolderIsAnalysedInNameOrderAndABrokenFileDoesNotStopIt)
{
    fs::create_directories(Path("smears/later"));
    const auto in = [](const std::string& name) { return "smears/" + name; };
    Smear("bccd/bccd-003.bmp", in("c.bmp"));
    Smear("bccd/bccd-001.bmp", in("a.png"));
    Smear("bccd/bccd-002.bmp", in("b.tif"));
    const std::vector<std::uint8_t> png =
        EncodeWithQt(ImageOf(ReadBitmapFile((Datasets / "bccd/bccd-004.bmp").string())), "png");
    WriteBytes(Path(in("broken.png")), std::vector<std::uint8_t>(png.begin(), png.begin() + 4000));
    // None of these is searched: not a picture, hidden, in a subfolder.
    WriteBytes(Path(in("notes.txt")), {'h', 'i'});
    WriteBytes(Path(in("._a.png")), {0, 5, 22, 7});
    Smear("bccd/bccd-005.bmp", in("later/d.bmp"));

    const CliResult r = RunCli({"batch", "--magnification", "1000", "--jobs", "2", Path("smears").string()});
    EXPECT_EQ(r.status, 1) << r.err;
    const Value answer = ParseJson(r.out);
    EXPECT_EQ(answer.Keys(), std::vector<std::string>{"images"});
    const std::vector<std::string> names = {"a.png", "b.tif", "broken.png", "c.bmp"};
    const std::vector<Value>& images = answer["images"].items;
    ASSERT_EQ(images.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Value& image = images[i];
        const std::string file = (Path("smears") / names[i]).string();
        EXPECT_EQ(image.Keys(), (std::vector<std::string>{"counts", "error", "file", "message", "verdict"}));
        EXPECT_EQ(image["file"].text, file);
        if (names[i] == "broken.png") {
            EXPECT_EQ(image["verdict"].kind, Value::Kind::Null);
            EXPECT_EQ(image["counts"].kind, Value::Kind::Null);
            const std::string reason = file + ": truncated PNG file, chunk IDAT ends after the file";
            EXPECT_EQ(image["error"].text, reason);
            EXPECT_NE(r.err.find("] " + reason + "\n"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_EQ(image["error"].kind, Value::Kind::Null);
        // Each image answers as it does alone.
        const CliResult alone = RunCli({"analyze", "--magnification", "1000", file});
        ASSERT_EQ(alone.status, 0) << alone.err;
        const Value expected = ParseJson(alone.out);
        EXPECT_EQ(image["verdict"].number, expected["verdict"].number);
        EXPECT_EQ(image["message"].text, expected["message"].text);
        EXPECT_EQ(image["counts"].Keys(), expected["counts"].Keys());
        for (const std::string& key : expected["counts"].Keys())
            EXPECT_EQ(image["counts"][key].number, expected["counts"][key].number) << key;
        EXPECT_NE(r.err.find("] " + file + ": " + expected["message"].text + " ("), std::string::npos) << r.err;
    }
    // One progress line per image, counted as they are done.
    for (const char* done : {"[1/4] ", "[2/4] ", "[3/4] ", "[4/4] "})
        EXPECT_NE(r.err.find(done), std::string::npos) << r.err;
}

// Files whose decoders fail in their own words (libpng, libtiff, libjpeg),
// read by four threads at once: standard error holds the batch's own
// progress lines only, each whole, one per file, the reason in each.
TEST_F(BatchCli, FailingFilesGiveWholeProgressLinesOnly)
{
    const QImage image = ImageOf(PatternPicture(160, 120));
    std::vector<std::uint8_t> badData = EncodeWithQt(image, "png");
    badData[FindChunk(badData, "IDAT") + 20] ^= 0x55;
    FixChunkCrc(badData, FindChunk(badData, "IDAT"));
    const std::vector<std::uint8_t> unknownScheme = WithTiffTag(EncodeWithQt(image, "tiff"), 259, 12345);
    // Refused by libtiff while the reader asks its size, before any row.
    const std::vector<std::uint8_t> noSamples = WithTiffTag(EncodeWithQt(image, "tiff"), 277, 0);
    std::vector<std::uint8_t> cutJpeg = EncodeWithQt(image, "jpeg", 90);
    cutJpeg.resize(cutJpeg.size() * 2 / 3);
    cutJpeg.insert(cutJpeg.end(), {0xFF, 0xD9});
    fs::create_directories(Path("failing"));
    constexpr int Copies = 8;
    for (int n = 0; n < Copies; ++n) {
        const std::string number = std::to_string(n);
        WriteBytes(Path("failing") / std::string("p").append(number).append(".png"), badData);
        WriteBytes(Path("failing") / std::string("t").append(number).append(".tif"), unknownScheme);
        WriteBytes(Path("failing") / std::string("j").append(number).append(".jpg"), cutJpeg);
        WriteBytes(Path("failing") / std::string("s").append(number).append(".tif"), noSamples);
    }
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--jobs", "4", Path("failing").string()});
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
    const std::string total = std::string("/").append(std::to_string(4 * Copies)).append("] ");
    std::size_t lines = 0;
    for (std::size_t at = 0, end; at < r.err.size(); at = end + 1) {
        end = r.err.find('\n', at);
        const std::string line = r.err.substr(at, end - at);
        SCOPED_TRACE(line);
        ++lines;
        EXPECT_EQ(line.front(), '[');
        EXPECT_NE(line.find(total + Path("failing").string()), std::string::npos);
        const bool reason = line.find(": broken PNG file, IDAT: invalid") != std::string::npos ||
                            line.find(": broken TIFF file, Compression scheme 12345") != std::string::npos ||
                            line.find(": broken TIFF file, Bad value 0 for \"SamplesPerPixel\"") != std::string::npos ||
                            line.find(": damaged JPEG file, Corrupt JPEG data: premature end") != std::string::npos;
        EXPECT_TRUE(reason);
    }
    EXPECT_EQ(lines, std::size_t{4 * Copies});
}

// A file name that is not UTF-8 keeps the JSON answer and the table UTF-8
// (its bytes written \xNN), and what a folder holds under a picture's name
// that is no file (a link to nothing, a loop of links, a named pipe) gets its
// row and its error as a file named on the command line does.
TEST_F(BatchCli, OddNamesAndEntriesOfAFolderKeepTheAnswersReadable)
{
    fs::create_directories(Path("odd"));
    WriteBytes(Path("odd") / "\xff\xfe.png", EncodeWithQt(ImageOf(PatternPicture(24, 16)), "png"));
    fs::create_symlink("nothing.png", Path("odd") / "gone.png");
    fs::create_symlink("loop.png", Path("odd") / "loop.png");
    ASSERT_EQ(::mkfifo(Path("odd/pipe.png").c_str(), 0600), 0);
    const std::string csv = Path("images.csv").string();
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--csv", csv, Path("odd").string()});
    EXPECT_EQ(r.status, 1) << r.err;

    QJsonParseError error{};
    const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray images = answer.object().value("images").toArray();
    const std::string folder = Path("odd").string() + "/";
    struct Row {
        std::string file;
        std::string error;  // empty: analysed
    };
    const Row rows[] = {
        {folder + "gone.png", folder + "gone.png: no such file"},
        {folder + "loop.png", folder + "loop.png: cannot be read: Too many levels of symbolic links"},
        {folder + "pipe.png", folder + "pipe.png: is a named pipe, not a PNG file"},
        {folder + "\\xff\\xfe.png", ""},
    };
    ASSERT_EQ(images.size(), static_cast<qsizetype>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].file);
        const QJsonObject image = images[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(image.value("file").toString().toStdString(), rows[i].file);
        EXPECT_EQ(image.value("error").toString().toStdString(), rows[i].error);
        EXPECT_NE(r.err.find("] " + (rows[i].error.empty() ? rows[i].file + ": " : rows[i].error)), std::string::npos)
            << r.err;
    }
    const std::string table = ReadWholeFile(csv);
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(QByteArray::fromStdString(table));
    EXPECT_FALSE(utf8.hasError()) << table;
    const CsvRows csvRows = ReadCsv(table);
    ASSERT_EQ(csvRows.size(), 1 + std::size(rows));
    EXPECT_EQ(csvRows[4][0], folder + "\\xff\\xfe.png");
}

TEST_F(BatchCli, TheAnswerIsTheSameForAnyNumberOfJobs)
{
    std::vector<std::string> files;
    const char* sources[] = {"bccd/bccd-001.bmp", "bccd/bccd-002.bmp",          "bccd/bccd-003.bmp",
                             "bccd/bccd-004.bmp", "chula-rbc-12/chula-001.bmp", "chula-rbc-12/chula-002.bmp",
                             "bccd/bccd-005.bmp", "bccd/bccd-006.bmp"};
    for (std::size_t i = 0; i < std::size(sources); ++i)
        files.push_back(Smear(sources[i], std::string(1, static_cast<char>('a' + i)) + (i % 2 == 0 ? ".bmp" : ".png")));
    std::vector<CliResult> runs;
    for (const char* jobs : {"1", "4"}) {
        std::vector<std::string> words = {"batch",
                                          "--magnification",
                                          "1000",
                                          "--jobs",
                                          jobs,
                                          "--csv",
                                          Path(std::string("images") + jobs + ".csv").string(),
                                          "--cells",
                                          Path(std::string("cells") + jobs + ".csv").string()};
        // The files in reverse: the answer keeps the order given.
        words.insert(words.end(), files.rbegin(), files.rend());
        runs.push_back(RunCli(words));
        ASSERT_EQ(runs.back().status, 0) << runs.back().err;
    }
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(ParseJson(runs[0].out)["images"].items.front()["file"].text, files.back());
    EXPECT_EQ(ReadWholeFile(Path("images1.csv")), ReadWholeFile(Path("images4.csv")));
    EXPECT_EQ(ReadWholeFile(Path("cells1.csv")), ReadWholeFile(Path("cells4.csv")));
    EXPECT_GT(ReadCsv(ReadWholeFile(Path("cells1.csv"))).size(), std::size(sources));
}

TEST_F(BatchCli, TheTwoTablesReadBackWithTheirHeaders)
{
    // A name with a comma and quotes, as a spreadsheet must see it whole.
    const std::string odd = Smear("bccd/bccd-002.bmp", "smear, \"one\".tif");
    const std::string plain = Smear("chula-rbc-12/chula-001.bmp", "plain.bmp");
    const std::string missing = Path("missing.png").string();
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--csv", Path("images.csv").string(), "--cells",
                                Path("cells.csv").string(), odd, plain, missing});
    ASSERT_EQ(r.status, 1) << r.err;

    const CsvRows images = ReadCsv(ReadWholeFile(Path("images.csv")));
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0], (std::vector<std::string>{"file", "verdict", "message", "circular", "elliptic", "corcholata",
                                                   "normalSize", "big", "small", "normalHaemoglobin", "full", "empty",
                                                   "nucleated", "error"}));
    const CsvRows cells = ReadCsv(ReadWholeFile(Path("cells.csv")));
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0], (std::vector<std::string>{"file", "kind", "object", "class", "left", "top", "right", "bottom",
                                                  "area", "scaledArea", "shape", "size", "holeRatio", "haemoglobin",
                                                  "outcome", "nucleoli"}));
    EXPECT_EQ(images[3], (std::vector<std::string>{missing, "", "", "", "", "", "", "", "", "", "", "", "",
                                                   missing + ": no such file"}));

    std::size_t row = 1;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string file = i == 0 ? odd : plain;
        SCOPED_TRACE(file);
        PredesignedElements elements(StartupFolder());
        PrototypeTable prototypes;
        Progress progress;
        SilentSink sink;
        const ImageAnalysisResult a = AnalyseImage(ReadPictureFile(file), 1000, elements, prototypes, progress, sink);
        const auto& c = a.counts.counts;
        std::vector<std::string> expected = {file, std::to_string(a.Verdict()), a.classification.message};
        for (const std::int32_t count : c)
            expected.push_back(std::to_string(count));
        expected.push_back("");
        EXPECT_EQ(images[i + 1], expected);

        // Every measured object once, cells then nuclei, each as the analysis left it.
        ASSERT_GE(cells.size(), row + a.cells.size() + a.nucleatedCells.size());
        for (const RedCell& cell : a.cells) {
            const std::vector<std::string>& line = cells[row++];
            ASSERT_EQ(line.size(), 16u);
            EXPECT_EQ(line[0], file);
            EXPECT_EQ(line[1], "cell");
            EXPECT_EQ(line[2], std::to_string(cell.label + 1));
            EXPECT_EQ(line[3], std::to_string(*a.redCellClass));
            EXPECT_EQ(line[4] + " " + line[5] + " " + line[6] + " " + line[7],
                      std::to_string(cell.box.minX) + " " + std::to_string(cell.box.minY) + " " +
                          std::to_string(cell.box.maxX) + " " + std::to_string(cell.box.maxY));
            EXPECT_EQ(line[8], std::to_string(cell.area));
            EXPECT_EQ(line[9], std::to_string(cell.scaledArea));
            EXPECT_EQ(line[14], OutcomeName(cell.outcome));
            if (cell.outcome == CellOutcome::Accepted) {
                EXPECT_EQ(line[10], std::to_string(cell.shape));
                EXPECT_EQ(line[11], SizeClassName(cell.size));
                // "." decimals that read back as the measured single-precision value.
                // (from_chars, as a reader that ignores the locale reads it)
                float ratio = -1;
                const auto [end, ec] = std::from_chars(line[12].data(), line[12].data() + line[12].size(), ratio);
                EXPECT_TRUE(ec == std::errc() && end == line[12].data() + line[12].size()) << line[12];
                EXPECT_EQ(ratio, cell.holeRatio);
                EXPECT_EQ(line[13], HaemoglobinClassName(cell.haemoglobin));
            } else {
                EXPECT_EQ(line[10] + line[11] + line[12] + line[13], "");
            }
        }
        for (const NucleatedCell& nucleus : a.nucleatedCells) {
            const std::vector<std::string>& line = cells[row++];
            EXPECT_EQ(line[1], "nucleus");
            EXPECT_EQ(line[3], std::to_string(*a.nucleolusClass));
            EXPECT_EQ(line[8], std::to_string(nucleus.area));
            EXPECT_EQ(line[14], nucleus.Counted() ? "counted" : "small");
            EXPECT_EQ(line[15], nucleus.Counted() ? std::to_string(*nucleus.nucleolusValue) : "");
        }
    }
    EXPECT_EQ(row, cells.size());
}

class BatchOverlay : public BatchCli {
protected:
    void SetUp() override
    {
        BatchCli::SetUp();
        fs::create_directories(Path("ee"));
        for (const char* m : {"800", "1260", "2000"}) {
            WriteElementFile(Path("ee").string() + "/EE1_X" + m + ".ee", BlackRectangle(5, 5));
            WriteElementFile(Path("ee").string() + "/EE2_X" + m + ".ee", BlackRectangle(3, 3));
        }
    }
};

std::uint32_t Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(BatchOverlay, OutlinesSitWhereTheObjectsAre)
{
    // A free cell, a cell on the border and a nucleated cell.
    Picture smear = SmearBackdrop(300, 200);
    DrawBlock(smear, 20, 20, 60, 60, SmearCell);
    DrawBlock(smear, 0, 120, 50, 50, SmearCell);
    DrawBlock(smear, 150, 20, 60, 60, SmearCell);
    DrawBlock(smear, 170, 40, 6, 9, SmearNucleus);
    WriteBitmapFile(Path("drawn.bmp").string(), smear);
    const CliResult r = RunCli({"batch", "--magnification", "2000", "--ee-dir", Path("ee").string(), "--overlays",
                                Path("overlays").string(), Path("drawn.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;

    PredesignedElements elements(Path("ee").string());
    PrototypeTable prototypes;
    Progress progress;
    SilentSink sink;
    const ImageAnalysisResult a = AnalyseImage(smear, 2000, elements, prototypes, progress, sink);
    ASSERT_EQ(a.cells.size(), 3u);
    const RedCell& free = a.cells[0];
    ASSERT_EQ(free.outcome, CellOutcome::Accepted);
    EXPECT_EQ(free.box, (ObjectBox{20, 79, 20, 79}));
    const std::uint32_t shapes[] = {OverlayNoShape, OverlayCircular, OverlayElliptic, OverlayCorcholata};
    const std::uint32_t freeColour = shapes[free.shape >= 1 && free.shape <= 3 ? free.shape : 0];

    const QImage overlay = QImage(QString::fromStdString(Path("overlays/drawn.overlay.png").string()))
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(overlay.isNull());
    EXPECT_EQ(overlay.size(), QSize(420, 200 + OverlayLegendHeight));
    const std::uint32_t cellGrey = SmearCell * 0x010101u;
    struct Row {
        const char* name;
        int x, y;
        std::uint32_t colour;
    };
    const Row rows[] = {
        {"left of the free cell", 19, 50, freeColour},
        {"two left of the free cell", 18, 50, freeColour},
        {"right of the free cell", 80, 50, freeColour},
        {"above the free cell", 50, 19, freeColour},
        {"below the free cell", 50, 81, freeColour},
        {"the free cell's own edge", 20, 50, cellGrey},
        {"inside the free cell", 50, 50, cellGrey},
        {"three away from the free cell", 16, 50, SmearBackground * 0x010101u},
        {"right of the border cell", 50, 145, OverlayRejected},
        {"above the border cell", 25, 119, OverlayRejected},
        {"left of the nucleated cell", 149, 50, OverlayNucleated},
        {"below the nucleated cell", 180, 80, OverlayNucleated},
        {"the legend's band", 410, 200 + OverlayLegendHeight - 3, 0xFFFFFFu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Rgb(overlay, row.x, row.y), row.colour);
    }
    // The nucleus is framed too, and the legend has its text and swatches.
    ASSERT_EQ(a.nucleatedCells.size(), 1u);
    const ObjectBox& nucleus = a.nucleatedCells[0].box;
    EXPECT_EQ(Rgb(overlay, nucleus.minX - 1, nucleus.minY), OverlayNucleated);
    int dark = 0;
    std::vector<std::uint32_t> swatches;
    for (int y = 200; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x) {
            dark += qGray(overlay.pixel(x, y)) < 80 ? 1 : 0;
            if (x == 12)
                swatches.push_back(Rgb(overlay, x, y));
        }
    EXPECT_GT(dark, 200);
    for (const std::uint32_t colour :
         {OverlayCircular, OverlayElliptic, OverlayCorcholata, OverlayNoShape, OverlayRejected, OverlayNucleated})
        EXPECT_NE(std::find(swatches.begin(), swatches.end(), colour), swatches.end()) << std::hex << colour;
}

TEST_F(BatchOverlay, EachImageReportsTheDesktopsMessagesAndGoesOn)
{
    std::filesystem::remove(Path("ee/EE1_X2000.ee"));
    Picture smear = SmearBackdrop(100, 100);
    DrawBlock(smear, 20, 20, 60, 60, SmearCell);
    DrawBlock(smear, 40, 40, 6, 9, SmearNucleus);
    WriteBitmapFile(Path("one.bmp").string(), smear);
    WriteBitmapFile(Path("two.bmp").string(), smear);
    const CliResult r = RunCli({"batch", "--magnification", "2000", "--ee-dir", Path("ee").string(), "--jobs", "2",
                                Path("one.bmp").string(), Path("two.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string message = "Error: No se encontro el Elemento Estructura Prediseñado:";
    std::size_t found = 0;
    for (std::size_t at = r.err.find(message); at != std::string::npos; at = r.err.find(message, at + 1))
        ++found;
    EXPECT_EQ(found, 2u) << r.err;
    const Value answer = ParseJson(r.out);
    const std::vector<Value>& images = answer["images"].items;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]["counts"]["nucleated"].number, images[1]["counts"]["nucleated"].number);
    EXPECT_EQ(images[1]["error"].kind, Value::Kind::Null);
}

TEST_F(BatchCli, BadUsageIsRefusedBeforeAnyWork)
{
    WriteBitmapFile(Path("one.bmp").string(), SmearBackdrop(20, 20));
    fs::create_directories(Path("empty"));
    const std::string one = Path("one.bmp").string();
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::string error;
    };
    const Row rows[] = {
        {"no magnification", {"batch", one}, "valto-cli: --magnification M is required\n"},
        {"no files", {"batch", "--magnification", "800"}, "valto-cli: expected IMAGE_OR_FOLDER..., got no file name\n"},
        {"zero jobs",
         {"batch", "--magnification", "800", "--jobs", "0", one},
         "valto-cli: --jobs: '0' is not a whole number of 1 or more\n"},
        {"jobs not a number",
         {"batch", "--magnification", "800", "--jobs", "all", one},
         "valto-cli: --jobs: 'all' is not a whole number\n"},
        {"a folder without pictures",
         {"batch", "--magnification", "800", Path("empty").string()},
         "valto-cli: no picture files (.bmp, .png, .jpg, .jpeg, .tif, .tiff) in the folders given\n"},
        {"overlays into a file",
         {"batch", "--magnification", "800", "--overlays", one, one},
         "valto-cli: --overlays: '" + one + "' is not a folder\n"},
        {"a table into a folder",
         {"batch", "--magnification", "800", "--csv", Path("empty").string(), one},
         "valto-cli: " + Path("empty").string() + ": is a folder, not a file a picture can replace\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.words);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.error);
    }
}

TEST(BatchProgressBar, ShowsDoneTotalAndTimeLeft)
{
    using std::chrono::seconds;
    EXPECT_EQ(BatchProgress::Bar(0, 14, seconds(0)), "[------------------------------] 0/14 images");
    EXPECT_EQ(BatchProgress::Bar(5, 14, seconds(42)), "[##########--------------------] 5/14 images, 1:15 left");
    EXPECT_EQ(BatchProgress::Bar(1, 100, seconds(40)), "[------------------------------] 1/100 images, 1:06:00 left");
    EXPECT_EQ(BatchProgress::Bar(14, 14, seconds(99)), "[##############################] 14/14 images");
}

}  // namespace
}  // namespace valto::cli
