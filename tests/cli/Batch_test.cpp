// valto-cli batch, run as a laboratory runs it: folders of smears in every
// picture format with a broken file among them, any number of jobs, the two
// tables read back as a spreadsheet reads them, and the overlays.
#include "Batch.h"
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include "analysis/ImageAnalysis.h"
#include "core/analysis/SmearPictures.h"
#include "frame/Version.h"
#include "imagefiles/PictureFile.h"
#include "imagefiles/QtPictures.h"
#include "imaging/BitmapFile.h"
#include "morphology/ElementFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>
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
    // Starts with one open row, and each CR LF opens another. Text that ends properly thus leaves
    // an empty row at the end, which is dropped below; empty text gives no rows at all.
    CsvRows rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote must be looked for before a single one, or the first of the pair
            // would close the field. The text \"\"one\"\" inside quotes reads back as one with a
            // quote on either side.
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
            // After the move the string is valid but its content is unspecified, so it is cleared
            // before the next field is gathered.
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
    // Anything left in `field` or in the open row means the text stopped in the middle of a line.
    // The check reports it, and the unfinished row is still dropped, so the row counts in the
    // tests fail as well.
    EXPECT_TRUE(field.empty() && rows.back().empty()) << "the last line has no CR LF";
    rows.pop_back();
    return rows;
}

// Gives the tests a scratch folder and real smears in it. The BatchOverlay fixture builds on it
// with elements of its own for drawn pictures.
class BatchCli : public ScratchFolderTest {
protected:
    BatchCli() : ScratchFolderTest("valto-batch") {}

    // A smear of the shared datasets, written in the format the name asks.
    std::string Smear(const std::string& dataset, const std::string& name)
    {
        const Picture picture = ReadBitmapFile((Datasets / dataset).string());
        const std::string path = Path(name).string();
        const std::string suffix = fs::path(name).extension().string();
        // The suffix of `name` picks the encoder: .bmp uses the core's own writer, .png goes
        // through Qt, and any other suffix gives TIFF bytes. A new format needs a branch here, or
        // its files would hold TIFF data under another name.
        if (suffix == ".bmp")
            WriteBitmapFile(path, picture);
        else
            WriteBytes(path, EncodeWithQt(ImageOf(picture), suffix == ".png" ? "png" : "tiff"));
        return path;
    }
};

// The files are written as c, a, b and two jobs run, so neither the order of creation nor the
// order of finishing can pass for name order. The broken file sorts between b.tif and c.bmp, which
// shows that the work goes on after it.
TEST_F(BatchCli, AFolderIsAnalysedInNameOrderAndABrokenFileDoesNotStopIt)
{
    fs::create_directories(Path("smears/later"));
    const auto in = [](const std::string& name) { return "smears/" + name; };
    Smear("bccd/bccd-003.bmp", in("c.bmp"));
    Smear("bccd/bccd-001.bmp", in("a.png"));
    Smear("bccd/bccd-002.bmp", in("b.tif"));
    const std::vector<std::uint8_t> png =
        EncodeWithQt(ImageOf(ReadBitmapFile((Datasets / "bccd/bccd-004.bmp").string())), "png");
    // Only the first 4000 bytes are kept. The signature and the header survive, so the file is
    // still taken for a PNG and fails where the IDAT chunk runs past the end, which is the reason
    // expected below.
    WriteBytes(Path(in("broken.png")), std::vector<std::uint8_t>(png.begin(), png.begin() + 4000));
    // None of these is searched: not a picture, hidden, in a subfolder.
    WriteBytes(Path(in("notes.txt")), {'h', 'i'});
    WriteBytes(Path(in("._a.png")), {0, 5, 22, 7});
    Smear("bccd/bccd-005.bmp", in("later/d.bmp"));

    const CliResult r = RunCli({"batch", "--magnification", "1000", "--jobs", "2", Path("smears").string()});
    // One failed image is enough for status 1, though the other three are analysed and the answer
    // is complete.
    EXPECT_EQ(r.status, 1) << r.err;
    const Value answer = ParseJson(r.out);
    EXPECT_EQ(answer.Keys(), (std::vector<std::string>{"images", "run"}));
    // How the run was made, for pieces put together later.
    const Value& run = answer["run"];
    EXPECT_EQ(run.Keys(), (std::vector<std::string>{"date", "eeDir", "elements", "jobs", "magnification", "version"}));
    EXPECT_EQ(run["version"].text, ProgramVersion());
    EXPECT_EQ(run["magnification"].number, 1000);
    EXPECT_EQ(run["eeDir"].text, StartupFolder());
    // At magnification 1000 the run is expected to name the two X800 elements, since the names
    // carry the scale of the element and not that of the picture.
    ASSERT_EQ(run["elements"].items.size(), 2u);
    EXPECT_EQ(run["elements"].items[0].text, "EE1_X800.ee");
    EXPECT_EQ(run["elements"].items[1].text, "EE2_X800.ee");
    EXPECT_EQ(run["jobs"].number, 2);
    // The time of the run cannot be known beforehand, so only the form is checked: 20 characters,
    // the last of them Z.
    EXPECT_EQ(run["date"].text.size(), std::string("2026-12-31T21:34:10Z").size()) << run["date"].text;
    EXPECT_EQ(run["date"].text.back(), 'Z');
    const std::vector<std::string> names = {"a.png", "b.tif", "broken.png", "c.bmp"};
    const std::vector<Value>& images = answer["images"].items;
    ASSERT_EQ(images.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Value& image = images[i];
        const std::string file = (Path("smears") / names[i]).string();
        EXPECT_EQ(image.Keys(),
                  (std::vector<std::string>{"analysable", "counts", "error", "file", "flags", "greyClasses", "height",
                                            "magnification", "message", "verdict", "version", "width"}));
        EXPECT_EQ(image["file"].text, file);
        EXPECT_EQ(image["magnification"].number, 1000);
        EXPECT_EQ(image["version"].text, ProgramVersion());
        if (names[i] == "broken.png") {
            // A failed image has the same keys as the others, with null in place of what was not
            // measured. Zeros would read as a field in which nothing was counted. The analysable
            // key is the exception: it says false.
            EXPECT_EQ(image["verdict"].kind, Value::Kind::Null);
            EXPECT_EQ(image["counts"].kind, Value::Kind::Null);
            EXPECT_EQ(image["analysable"].text, "false");
            EXPECT_EQ(image["flags"].kind, Value::Kind::Null);
            EXPECT_EQ(image["width"].kind, Value::Kind::Null);
            const std::string reason = file + ": truncated PNG file, chunk IDAT ends after the file";
            EXPECT_EQ(image["error"].text, reason);
            // The search starts at the closing bracket because the number before it depends on
            // which job finished first.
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
        // The analyze command gives the grey classes as a list of numbers and batch gives one
        // text, so the list is joined with semicolons here, with none before the first value.
        std::string classes;
        for (const int grey : expected["classes"].Ints())
            classes.append(classes.empty() ? "" : ";").append(std::to_string(grey));
        EXPECT_EQ(image["greyClasses"].text, classes);
        EXPECT_EQ(image["width"].number, 640);
        EXPECT_EQ(image["height"].number, 480);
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
    // A drawn pattern is used rather than a smear, as the decoders have to fail before there is
    // anything to analyse. Each kind of damage below is meant to be found by the decoding library
    // itself.
    const QImage image = ImageOf(PatternPicture(160, 120));
    std::vector<std::uint8_t> badData = EncodeWithQt(image, "png");
    // Flips bits of one byte in the compressed data and then repairs the chunk's checksum. Without
    // the repair the checksum would be what fails, and the test expects the complaint about
    // invalid IDAT data.
    badData[FindChunk(badData, "IDAT") + 20] ^= 0x55;
    FixChunkCrc(badData, FindChunk(badData, "IDAT"));
    // Tag 259 is the TIFF compression scheme. The value 12345 comes back in the expected message,
    // which shows that the reason is the library's own and belongs to this file.
    const std::vector<std::uint8_t> unknownScheme = WithTiffTag(EncodeWithQt(image, "tiff"), 259, 12345);
    // Refused by libtiff while the reader asks its size, before any row.
    const std::vector<std::uint8_t> noSamples = WithTiffTag(EncodeWithQt(image, "tiff"), 277, 0);
    std::vector<std::uint8_t> cutJpeg = EncodeWithQt(image, "jpeg", 90);
    // Drops the last third of the file and then adds the end-of-image marker FF D9. The JPEG
    // closes properly but its scan data stops early, so libjpeg reports a premature end.
    cutJpeg.resize(cutJpeg.size() * 2 / 3);
    cutJpeg.insert(cutJpeg.end(), {0xFF, 0xD9});
    fs::create_directories(Path("failing"));
    // Eight copies of four kinds make 32 files for four threads. Failures then overlap, which
    // gives lines written at the same moment a chance to mix.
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
    // The common part of each progress line, here \"/32] \". The number in front of it varies with
    // the order of finishing and is left out.
    const std::string total = std::string("/").append(std::to_string(4 * Copies)).append("] ");
    // The last line sums the batch up; every line before it is an image's.
    const std::size_t summary = r.err.rfind('\n', r.err.size() - 2) + 1;
    EXPECT_EQ(r.err.substr(summary), "32 images: 0 analysed, 32 failed; 0 not analysable\n");
    std::size_t lines = 0;
    // Goes through the lines up to the summary. Each must open with a bracket, name a file of the
    // folder and carry one of the four reasons, so a message that a library printed by itself
    // fails at least one check.
    for (std::size_t at = 0, end; at < summary; at = end + 1) {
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
    // One line per file and no more: 8 copies of 4 kinds give 32. A line split in two or two lines
    // run together would change the number.
    EXPECT_EQ(lines, std::size_t{4 * Copies});
}

// A file name that is not UTF-8 keeps the JSON answer and the table UTF-8
// (its bytes written \xNN), and what a folder holds under a picture's name
// that is no file (a link to nothing, a loop of links, a named pipe) gets its
// row and its error as a file named on the command line does.
TEST_F(BatchCli, OddNamesAndEntriesOfAFolderKeepTheAnswersReadable)
{
    fs::create_directories(Path("odd"));
    // The bytes FF and FE cannot occur in UTF-8 text, so this name cannot be written into the JSON
    // as it is. The picture itself is good and must be analysed.
    WriteBytes(Path("odd") / "\xff\xfe.png", EncodeWithQt(ImageOf(PatternPicture(24, 16)), "png"));
    fs::create_symlink("nothing.png", Path("odd") / "gone.png");
    fs::create_symlink("loop.png", Path("odd") / "loop.png");
    // Opening a named pipe for reading normally waits for a writer, and this one has none. The
    // entry has to be recognised by its type, or the run would hang here.
    ASSERT_EQ(::mkfifo(Path("odd/pipe.png").c_str(), 0600), 0);
    const std::string csv = Path("images.csv").string();
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--csv", csv, Path("odd").string()});
    EXPECT_EQ(r.status, 1) << r.err;

    QJsonParseError error{};
    // Qt's parser reads the answer here because it reports text that is not valid UTF-8 as an
    // error, which is part of what the test has to show.
    const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray images = answer.object().value("images").toArray();
    const std::string folder = Path("odd").string() + "/";
    struct Row {
        std::string file;
        std::string error;  // empty: analysed
    };
    // The order is that of the raw names: the byte FF sorts after the p of pipe. In its written
    // form the name starts with a backslash, which would sort before gone.png, so the sorting must
    // come before the escaping.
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
        // An analysed file has its name and a colon in its progress line, followed by its message.
        // A failed file has the whole reason, which already starts with the name.
        EXPECT_NE(r.err.find("] " + (rows[i].error.empty() ? rows[i].file + ": " : rows[i].error)), std::string::npos)
            << r.err;
    }
    const std::string table = ReadWholeFile(csv);
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(QByteArray::fromStdString(table));
    EXPECT_FALSE(utf8.hasError()) << table;
    const CsvRows csvRows = ReadCsv(table);
    ASSERT_EQ(csvRows.size(), 1 + std::size(rows));
    // Row 0 is the header and the three broken entries come next, so the oddly named picture is
    // row 4. The table writes its name as the JSON answer does.
    EXPECT_EQ(csvRows[4][0], folder + "\\xff\\xfe.png");
}

// Runs the same eight pictures with one job and with four, then compares the JSON, both tables and
// the overlays byte for byte. Anything that depended on the order of finishing would show up as a
// difference.
TEST_F(BatchCli, TheAnswerIsTheSameForAnyNumberOfJobs)
{
    std::vector<std::string> files;
    const char* sources[] = {"bccd/bccd-001.bmp", "bccd/bccd-002.bmp",          "bccd/bccd-003.bmp",
                             "bccd/bccd-004.bmp", "chula-rbc-12/chula-001.bmp", "chula-rbc-12/chula-002.bmp",
                             "bccd/bccd-005.bmp", "bccd/bccd-006.bmp"};
    // The names run from a.bmp and b.png to h.png, with even positions as BMP and odd ones as PNG.
    // The stems all differ, so each overlay gets the plain name made from its stem.
    for (std::size_t i = 0; i < std::size(sources); ++i)
        files.push_back(Smear(sources[i], std::string(1, static_cast<char>('a' + i)) + (i % 2 == 0 ? ".bmp" : ".png")));
    std::vector<CliResult> runs;
    // The number of jobs is part of each output name, such as images1.csv and images4.csv, so the
    // second run does not overwrite what the first one is compared with.
    for (const char* jobs : {"1", "4"}) {
        std::vector<std::string> words = {"batch",
                                          "--magnification",
                                          "1000",
                                          "--jobs",
                                          jobs,
                                          "--csv",
                                          Path(std::string("images") + jobs + ".csv").string(),
                                          "--cells",
                                          Path(std::string("cells") + jobs + ".csv").string(),
                                          "--overlays",
                                          Path(std::string("overlays") + jobs).string()};
        // The files in reverse: the answer keeps the order given.
        words.insert(words.end(), files.rbegin(), files.rend());
        runs.push_back(RunCli(words));
        ASSERT_EQ(runs.back().status, 0) << runs.back().err;
    }
    // The run's header says how many jobs ran, and when; everything after it is the same.
    std::vector<std::string> answers;
    // Cuts each answer at the start of its image list, since the header before it holds the date
    // and the number of jobs. If the list were missing, substr would throw and the test would
    // fail.
    for (const CliResult& run : runs)
        answers.push_back(run.out.substr(run.out.find(", \"images\": [")));
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(ParseJson(runs[0].out)["run"]["jobs"].number, 1);
    EXPECT_EQ(ParseJson(runs[1].out)["run"]["jobs"].number, 4);
    EXPECT_EQ(ParseJson(runs[0].out)["images"].items.front()["file"].text, files.back());
    for (const std::string& file : files) {
        const std::string overlay = fs::path(file).stem().string() + ".overlay.png";
        SCOPED_TRACE(overlay);
        const std::string one = ReadWholeFile(Path("overlays1") / overlay);
        EXPECT_FALSE(one.empty());
        EXPECT_EQ(one, ReadWholeFile(Path("overlays4") / overlay));
    }
    EXPECT_EQ(ReadWholeFile(Path("images1.csv")), ReadWholeFile(Path("images4.csv")));
    EXPECT_EQ(ReadWholeFile(Path("cells1.csv")), ReadWholeFile(Path("cells4.csv")));
    // Two tables without objects would also be equal. Asking for more than eight rows, the header
    // included, makes sure that the comparison above had cells to compare.
    EXPECT_GT(ReadCsv(ReadWholeFile(Path("cells1.csv"))).size(), std::size(sources));
}

// The run has an awkward name, a plain one and a missing file. The rows of the first two are
// compared with an analysis made in this process, and the third shows what a failed image leaves
// in each table.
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
    EXPECT_EQ(images[0],
              (std::vector<std::string>{"file",       "verdict",    "message",   "circular",    "elliptic",
                                        "corcholata", "normalSize", "big",       "small",       "normalHaemoglobin",
                                        "full",       "empty",      "nucleated", "error",       "analysable",
                                        "flags",      "width",      "height",    "greyClasses", "magnification",
                                        "version"}));
    const CsvRows cells = ReadCsv(ReadWholeFile(Path("cells.csv")));
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0], (std::vector<std::string>{"file", "kind", "object", "class", "left", "top", "right", "bottom",
                                                  "area", "scaledArea", "shape", "size", "holeRatio", "haemoglobin",
                                                  "outcome", "nucleoli", "magnification", "version"}));
    // A failed image leaves its measurements empty, not zero. The reason is in column 13 and false
    // in column 14, counted from 0, while magnification and version are filled in as in any other
    // row.
    EXPECT_EQ(images[3], (std::vector<std::string>{missing, "", "", "", "", "",     "",
                                                   "",      "", "", "", "", "",     missing + ": no such file",
                                                   "false", "", "", "", "", "1000", ProgramVersion()}));

    // This index runs on through the cells table across both files, starting after the header. It
    // is not reset for the second file, whose objects must follow directly on those of the first.
    std::size_t row = 1;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string file = i == 0 ? odd : plain;
        SCOPED_TRACE(file);
        PredesignedElements elements(StartupFolder());
        PrototypeTable prototypes;
        Progress progress;
        SilentSink sink;
        // Repeats the analysis in this process with the same elements folder and magnification.
        // The expected rows are built from its result, so the smears can be replaced without new
        // numbers in the test.
        const ImageAnalysisResult a = AnalyseImage(ReadPictureFile(file), 1000, elements, prototypes, progress, sink);
        const auto& c = a.counts.counts;
        std::vector<std::string> expected = {file, std::to_string(a.Verdict()), a.classification.message};
        for (const std::int32_t count : c)
            expected.push_back(std::to_string(count));
        const FieldQuality quality = AssessField(a, 640, 480, DefaultMinimumCells, false);
        // Continues the row after the ten counts, in header order. The empty text is the error
        // column of an image that was analysed.
        expected.insert(expected.end(), {"", quality.analysable ? "true" : "false", quality.flags.Text(), "640", "480",
                                         GreyClassesText(a), "1000", ProgramVersion()});
        EXPECT_EQ(images[i + 1], expected);

        // Every measured object once, cells then nuclei, each as the analysis left it.
        ASSERT_GE(cells.size(), row + a.cells.size() + a.nucleatedCells.size());
        for (const RedCell& cell : a.cells) {
            const std::vector<std::string>& line = cells[row++];
            ASSERT_EQ(line.size(), 18u);
            EXPECT_EQ(line[0], file);
            EXPECT_EQ(line[1], "cell");
            EXPECT_EQ(line[2], std::to_string(cell.label + 1));
            EXPECT_EQ(line[3], std::to_string(*a.redCellClass));
            // Joins the four edges into one text, so a single comparison covers them. The table's
            // order is left, top, right, bottom, while ObjectBox is filled as minX, maxX, minY,
            // maxY, which makes a swap easy to miss.
            EXPECT_EQ(line[4] + " " + line[5] + " " + line[6] + " " + line[7],
                      std::to_string(cell.box.minX) + " " + std::to_string(cell.box.minY) + " " +
                          std::to_string(cell.box.maxX) + " " + std::to_string(cell.box.maxY));
            EXPECT_EQ(line[8], std::to_string(cell.area));
            EXPECT_EQ(line[9], std::to_string(cell.scaledArea));
            EXPECT_EQ(line[14], OutcomeName(cell.outcome));
            EXPECT_EQ(line[16] + " " + line[17], std::string("1000 ") + ProgramVersion());
            // Shape, size, hole ratio and haemoglobin are written for accepted cells only. A
            // rejected cell keeps its number, box, area and outcome, and its four class columns
            // must be empty.
            if (cell.outcome == CellOutcome::Accepted) {
                EXPECT_EQ(line[10], std::to_string(cell.shape));
                EXPECT_EQ(line[11], SizeClassName(cell.size));
                // "." decimals that read back as the measured single-precision value.
                // (from_chars, as a reader that ignores the locale reads it)
                float ratio = -1;
                const auto [end, ec] = std::from_chars(line[12].data(), line[12].data() + line[12].size(), ratio);
                // The whole field must be used up, not just its start. A decimal comma would stop
                // the reading after the first digits and leave the end pointer short of the
                // field's end.
                EXPECT_TRUE(ec == std::errc() && end == line[12].data() + line[12].size()) << line[12];
                // Compared exactly and not within a tolerance: the table has to hold enough digits
                // to give back the same single-precision value.
                EXPECT_EQ(ratio, cell.holeRatio);
                EXPECT_EQ(line[13], HaemoglobinClassName(cell.haemoglobin));
            } else {
                EXPECT_EQ(line[10] + line[11] + line[12] + line[13], "");
            }
        }
        for (const NucleatedCell& nucleus : a.nucleatedCells) {
            const std::vector<std::string>& line = cells[row++];
            ASSERT_EQ(line.size(), 18u);
            EXPECT_EQ(line[1], "nucleus");
            EXPECT_EQ(line[3], std::to_string(*a.nucleolusClass));
            EXPECT_EQ(line[8], std::to_string(nucleus.area));
            EXPECT_EQ(line[14], nucleus.Counted() ? "counted" : "small");
            // A nucleus that is not counted has no nucleolus value to write, so its column is
            // empty. Counted() is asked first because the value may be read only when there is
            // one.
            EXPECT_EQ(line[15], nucleus.Counted() ? std::to_string(*nucleus.nucleolusValue) : "");
            EXPECT_EQ(line[16] + " " + line[17], std::string("1000 ") + ProgramVersion());
        }
    }
    // Both files' objects account for the whole table. A row left over, for instance one for the
    // missing file, would make the two numbers differ.
    EXPECT_EQ(row, cells.size());
}

// Writes small black rectangles, 5 by 5 and 3 by 3, as the elements for three scales. The drawn
// tests then do not depend on the program's own element files, and one can be deleted to see what
// happens without it.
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

// QImage::pixel returns alpha in the top byte. The mask drops it, so the result compares directly
// with an overlay colour or with a grey repeated in three channels.
std::uint32_t Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(BatchOverlay, OutlinesSitWhereTheObjectsAre)
{
    // A free cell, a cell on the border and a nucleated cell.
    Picture smear = SmearBackdrop(300, 200);
    // The arguments are left, top, width and height, so this block covers pixels 20 to 79 both
    // ways, the box checked below. The next block starts at x = 0 and touches the border, and the
    // last one puts a nucleus inside the third cell.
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
    // The checks below need to know which object is which, so the first one is pinned by its
    // outcome and its exact box before its colour is used.
    const RedCell& free = a.cells[0];
    ASSERT_EQ(free.outcome, CellOutcome::Accepted);
    EXPECT_EQ(free.box, (ObjectBox{20, 79, 20, 79}));
    const std::uint32_t freeColour = OverlayColour(OverlayKindOf(free));
    const std::uint32_t border = OverlayColour(OverlayKind::Border);
    const std::uint32_t nucleated = OverlayColour(OverlayKind::Nucleated);

    const QImage overlay = QImage(QString::fromStdString(Path("overlays/drawn.overlay.png").string()))
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(overlay.isNull());
    // The canvas is wider than the 300 pixels of the picture and higher by the legend. Coordinates
    // inside the picture still hold, as it sits at the top left and is not scaled.
    EXPECT_EQ(overlay.size(), QSize(420, 200 + OverlayLegendHeight(300, 200)));
    // Multiplying by 0x010101 copies a grey into red, green and blue: a grey of 0x40 would give
    // 0x404040.
    const std::uint32_t cellGrey = SmearCell * 0x010101u;
    struct Row {
        const char* name;
        int x, y;
        std::uint32_t colour;
    };
    // A frame is two pixels wide and lies outside its box. For the free cell, from 20 to 79, x =
    // 18 and 19 are painted and 20 keeps its grey. The border cell begins at x = 0, where an
    // outside frame would fall off the canvas, so its left side is expected on column 0.
    const Row rows[] = {
        {"left of the free cell", 19, 50, freeColour},
        {"two left of the free cell", 18, 50, freeColour},
        {"right of the free cell", 80, 50, freeColour},
        {"above the free cell", 50, 19, freeColour},
        {"below the free cell", 50, 81, freeColour},
        {"the free cell's own edge", 20, 50, cellGrey},
        {"inside the free cell", 50, 50, cellGrey},
        {"three away from the free cell", 16, 50, SmearBackground * 0x010101u},
        {"right of the border cell", 50, 145, border},
        {"above the border cell", 25, 119, border},
        {"the border cell's frame kept on the canvas", 0, 145, border},
        {"left of the nucleated cell", 149, 50, nucleated},
        {"below the nucleated cell", 180, 80, nucleated},
        {"the legend's band", 410, 200 + OverlayLegendHeight(300, 200) - 3, 0xFFFFFFu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Rgb(overlay, row.x, row.y), row.colour);
    }
    // The nucleus is framed too, and the legend has its text and swatches.
    ASSERT_EQ(a.nucleatedCells.size(), 1u);
    const ObjectBox& nucleus = a.nucleatedCells[0].box;
    // The pixel just left of the nucleus lies within the cell, so the colour found there can only
    // come from the nucleus's own frame and not from the cell's.
    EXPECT_EQ(Rgb(overlay, nucleus.minX - 1, nucleus.minY), nucleated);
    int dark = 0;
    std::vector<std::uint32_t> swatches;
    // Rows from 200 on belong to the legend. Dark pixels there stand for its text, and column 12
    // runs through its colour swatches.
    for (int y = 200; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x) {
            dark += qGray(overlay.pixel(x, y)) < 80 ? 1 : 0;
            if (x == 12)
                swatches.push_back(Rgb(overlay, x, y));
        }
    EXPECT_GT(dark, 200);
    // Each overlay kind must have its colour in the legend, including kinds that do not occur in
    // this smear.
    for (int kind = 0; kind < OverlayKindCount; ++kind) {
        const std::uint32_t colour = OverlayColour(static_cast<OverlayKind>(kind));
        EXPECT_NE(std::find(swatches.begin(), swatches.end(), colour), swatches.end()) << std::hex << colour;
    }
}

TEST_F(BatchOverlay, EachImageReportsTheDesktopsMessagesAndGoesOn)
{
    // Takes away one of the two elements for this scale. The run must still finish with status 0
    // and analyse both images, with the loss told in the flags and not as an error.
    std::filesystem::remove(Path("ee/EE1_X2000.ee"));
    Picture smear = SmearBackdrop(100, 100);
    DrawBlock(smear, 20, 20, 60, 60, SmearCell);
    DrawBlock(smear, 40, 40, 6, 9, SmearNucleus);
    WriteBitmapFile(Path("one.bmp").string(), smear);
    WriteBitmapFile(Path("two.bmp").string(), smear);
    const CliResult r = RunCli({"batch", "--magnification", "2000", "--ee-dir", Path("ee").string(), "--jobs", "2",
                                Path("one.bmp").string(), Path("two.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Named once for the batch, with the file that is missing; every image it affected is marked.
    const std::string message = "Error: No se encontro el Elemento Estructura Prediseñado:";
    std::size_t found = 0;
    // Counts how often the message occurs by searching again one character after each find. Both
    // images meet the missing element, on two jobs, so a message given per image would be counted
    // twice.
    for (std::size_t at = r.err.find(message); at != std::string::npos; at = r.err.find(message, at + 1))
        ++found;
    EXPECT_EQ(found, 1u) << r.err;
    EXPECT_NE(r.err.find(message + " " + Path("ee/EE1_X2000.ee").string() + "\n"), std::string::npos) << r.err;
    const Value answer = ParseJson(r.out);
    // The header lists the elements that were found, so the removed one is absent and the other
    // becomes the first and only item.
    EXPECT_EQ(answer["run"]["elements"].items.size(), 1u);
    EXPECT_EQ(answer["run"]["elements"].items[0].text, "EE2_X2000.ee");
    const std::vector<Value>& images = answer["images"].items;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]["counts"]["nucleated"].number, images[1]["counts"]["nucleated"].number);
    EXPECT_EQ(images[1]["error"].kind, Value::Kind::Null);
    for (const Value& image : images) {
        EXPECT_NE(image["flags"].text.find("missing-element"), std::string::npos) << image["flags"].text;
        EXPECT_EQ(image["analysable"].text, "false");
    }
}

// For each mistake the command must end with status 2, an empty standard output and exactly one
// known message. The whole text is compared, so a progress line printed before the refusal would
// also fail the test.
TEST_F(BatchCli, BadUsageIsRefusedBeforeAnyWork)
{
    // A real picture is given in the rows about options, so the refusal can only come from the
    // option that the row is about.
    WriteBitmapFile(Path("one.bmp").string(), SmearBackdrop(20, 20));
    fs::create_directories(Path("empty"));
    const std::string one = Path("one.bmp").string();
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::string error;
    };
    // The two wrong values for --jobs have different messages: 0 is a whole number but too small,
    // while all is no number. The folder row needs a folder that exists, since what is refused
    // there is that it holds no picture.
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
         "valto-cli: --csv: '" + Path("empty").string() + "' is a folder, not a file\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.words);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.error);
    }
}

TEST_F(BatchCli, FieldsTheMethodDoesNotFitAreFlaggedAndKeepTheirVerdict)
{
    fs::create_directories(Path("fields"));
    const auto field = [&](const std::string& name) { return Path("fields/" + name).string(); };
    // A field without any object or shade. Together with the plain backdrop, the single pixel and
    // the giant block it gives the method pictures in which no cell can be accepted.
    Picture white(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            white.SetGrey(x, y, 255);
    WriteBitmapFile(field("white.bmp"), white);
    Picture grey = SmearBackdrop(200, 150);
    WriteBytes(field("grey.png"), EncodeWithQt(ImageOf(grey), "png"));
    WriteBytes(field("tiny.png"), EncodeWithQt(ImageOf(SmearBackdrop(1, 1)), "png"));
    Picture giant = SmearBackdrop(200, 150);
    DrawBlock(giant, 10, 10, 180, 130, SmearCell);  // 23396 of 30000 pixels
    WriteBitmapFile(field("giant.bmp"), giant);
    Picture one = SmearBackdrop(200, 150);
    DrawBlock(one, 60, 40, 60, 60, SmearCell);
    WriteBitmapFile(field("one-cell.bmp"), one);

    struct Row {
        const char* name;
        std::string minimum;
        std::string flags;
        bool analysable;
    };
    // The one-cell field shows the limit: with a minimum of 2 it has few cells, with a minimum of
    // 1 it does not, so the minimum itself is enough. Few cells leave a field analysable, while no
    // accepted cell at all makes it not analysable.
    const Row rows[] = {
        {"giant.bmp", "100", "no-cells;grey-classes;giant-object;many-rejected", false},
        {"grey.png", "100", "no-cells;grey-classes", false},
        {"one-cell.bmp", "100", "few-cells;grey-classes", true},
        {"one-cell.bmp", "2", "few-cells;grey-classes", true},
        {"one-cell.bmp", "1", "grey-classes", true},
        {"tiny.png", "100", "no-cells;grey-classes", false},
        {"white.bmp", "100", "no-cells;grey-classes", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " with --min-cells " + row.minimum);
        const std::string file = field(row.name);
        const CliResult r = RunCli({"batch", "--magnification", "2000", "--min-cells", row.minimum, "--csv",
                                    Path("fields.csv").string(), file});
        ASSERT_EQ(r.status, 0) << r.err;
        const Value image = ParseJson(r.out)["images"].items.at(0);
        EXPECT_EQ(image["flags"].text, row.flags);
        EXPECT_EQ(image["analysable"].text, row.analysable ? "true" : "false");
        const CsvRows csv = ReadCsv(ReadWholeFile(Path("fields.csv")));
        ASSERT_EQ(csv.size(), 2u);
        // Columns 14 and 15 are analysable and flags. The table and the JSON answer must say the
        // same about the field.
        EXPECT_EQ(csv[1][14] + " " + csv[1][15], image["analysable"].text + " " + row.flags);
        // The verdict is the analysis's own, flags or not.
        const CliResult alone = RunCli({"analyze", "--magnification", "2000", file});
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(image["verdict"].number, ParseJson(alone.out)["verdict"].number);
        EXPECT_EQ(image["message"].text, ParseJson(alone.out)["message"].text);
        // The summary, last on standard error, counts the fields not analysable.
        EXPECT_NE(r.err.find(std::string("1 image: 1 analysed, 0 failed; ") + (row.analysable ? "0" : "1") +
                             " not analysable\n"),
                  std::string::npos)
            << r.err;
    }
}

// Works out each sample by hand from the fields in the same answer and compares it with the pooled
// row. The verdict comes from the classify command, given the summed counts, so pooling must
// amount to one classification of the sums and not to a vote among fields.
TEST_F(BatchCli, ASampleIsItsAnalysableFieldsClassifiedOnceAsClassifyWould)
{
    fs::create_directories(Path("p1"));
    fs::create_directories(Path("p2"));
    fs::create_directories(Path("p3"));
    Smear("chula-rbc-diseases/chula-disease-001.bmp", "p1/a.bmp");
    Smear("chula-rbc-diseases/chula-disease-002.bmp", "p1/b.png");
    Smear("chula-rbc-12/chula-001.bmp", "p2/a.bmp");
    Smear("chula-rbc-12/chula-012.bmp", "p2/b.bmp");  // no accepted cell: left out of the pool
    Smear("bccd/bccd-009.bmp", "p3/a.bmp");  // not analysable: a sample of no field
    const CliResult r =
        RunCli({"batch", "--magnification", "1000", "--sample-by", "folder", "--samples", Path("samples.csv").string(),
                Path("p1").string(), Path("p2").string(), Path("p3").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const Value answer = ParseJson(r.out);
    const std::vector<Value>& samples = answer["samples"].items;
    ASSERT_EQ(samples.size(), 3u);
    const CsvRows csv = ReadCsv(ReadWholeFile(Path("samples.csv")));
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv[0], (std::vector<std::string>{"sample", "fields", "cells", "verdict", "message", "circular",
                                                "elliptic", "corcholata", "normalSize", "big", "small",
                                                "normalHaemoglobin", "full", "empty", "nucleated", "flags",
                                                "magnification", "version"}));
    const char* const keys[] = {"circular", "elliptic",          "corcholata", "normalSize", "big",
                                "small",    "normalHaemoglobin", "full",       "empty",      "nucleated"};
    // The number of analysable fields in p1, p2 and p3. Writing them down keeps the sums below
    // from agreeing merely because a field was wrongly left out on both sides.
    const std::size_t expectedFields[] = {2, 1, 0};
    // Moves through the image list once for all samples and is not reset. This works because the
    // folders are given in order and the images of each stand together.
    std::size_t image = 0;
    for (std::size_t s = 0; s < samples.size(); ++s) {
        const Value& sample = samples[s];
        SCOPED_TRACE(sample["sample"].text);
        // The keys of the table's columns, so that a pool read from the answer alone keeps its run's scale.
        EXPECT_EQ(sample.Keys(), (std::vector<std::string>{"cells", "counts", "fields", "flags", "magnification",
                                                           "message", "sample", "verdict", "version"}));
        EXPECT_EQ(sample["magnification"].number, 1000);
        EXPECT_EQ(sample["version"].text, ProgramVersion());
        EXPECT_EQ(sample["sample"].text, Path("p" + std::to_string(s + 1)).string());
        // The sum of its analysable fields, with their nucleolus values in field order.
        std::vector<long long> sums(std::size(keys));
        std::string nucleoli;
        std::size_t fields = 0;
        for (int f = 0; f < 2 && image < answer["images"].items.size(); ++f) {
            const Value& field = answer["images"].items[image];
            // A field from another folder belongs to the next sample. The loop stops before
            // advancing, so that sample finds the field still waiting.
            if (fs::path(field["file"].text).parent_path().string() != sample["sample"].text)
                break;
            ++image;
            // The field was already passed by ++image, so skipping it here leaves it out of the
            // sums without reading it again for the next sample.
            if (field["analysable"].text != "true")
                continue;
            ++fields;
            for (std::size_t k = 0; k < std::size(keys); ++k)
                sums[k] += static_cast<long long>(field["counts"][keys[k]].number);
            // The batch answer has no nucleolus values per image, so each field is analysed alone
            // to get them. They are joined in field order, the order in which the pool is expected
            // to hand them to the classification.
            const CliResult alone = RunCli({"analyze", "--magnification", "1000", field["file"].text});
            for (const int value : ParseJson(alone.out)["nucleoli"].Ints())
                nucleoli.append(nucleoli.empty() ? "" : ",").append(std::to_string(value));
        }
        EXPECT_EQ(sample["fields"].number, static_cast<double>(expectedFields[s]));
        EXPECT_EQ(sample["fields"].number, static_cast<double>(fields));
        // Indexes 3, 4 and 5 are normalSize, big and small. A counted cell is in exactly one size
        // class, so their sum is the number of cells; adding the shapes or the haemoglobin classes
        // as well would count cells more than once.
        EXPECT_EQ(sample["cells"].number, static_cast<double>(sums[3] + sums[4] + sums[5]));
        std::string counts;
        for (std::size_t k = 0; k < std::size(keys); ++k) {
            EXPECT_EQ(sample["counts"][keys[k]].number, static_cast<double>(sums[k])) << keys[k];
            counts.append(k == 0 ? "" : ",").append(std::to_string(sums[k]));
        }
        if (fields == 0) {
            // No field to rest on: no verdict, rather than the rule base's answer to no cell at all.
            EXPECT_EQ(sample["verdict"].kind, Value::Kind::Null);
            EXPECT_EQ(sample["message"].kind, Value::Kind::Null);
        } else {
            // The texts have the form that the options expect: ten sums with commas in key order,
            // and the nucleolus values in the same way.
            const CliResult classified = RunCli({"classify", "--counts", counts, "--nucleoli", nucleoli});
            ASSERT_EQ(classified.status, 0) << classified.err;
            const Value expected = ParseJson(classified.out);
            EXPECT_EQ(sample["verdict"].number, expected["verdicts"].items.at(0).number);
            EXPECT_EQ(sample["message"].text, expected["messages"].items.at(0).text);
        }
        // The table holds the same row.
        std::vector<std::string> row = {
            sample["sample"].text, std::to_string(fields), std::to_string(sums[3] + sums[4] + sums[5]),
            fields == 0 ? "" : std::to_string(static_cast<int>(sample["verdict"].number)), sample["message"].text};
        for (const long long sum : sums)
            row.push_back(std::to_string(sum));
        row.insert(row.end(), {sample["flags"].text, "1000", ProgramVersion()});
        EXPECT_EQ(csv[s + 1], row);
    }
    // Two fields of 29 and 27 cells: the pool is short of a hundred; chula-012 has none.
    EXPECT_EQ(samples[0]["flags"].text, "few-cells");
    EXPECT_EQ(samples[0]["message"].text, "Es ferropenica");
    // Finding the text at position 0 means that the flags begin with no-cells. Further flags may
    // follow it and are not checked.
    EXPECT_EQ(samples[2]["flags"].text.rfind("no-cells", 0), 0u) << samples[2]["flags"].text;
}

// Gives the same two pictures more than once and in several spellings. Each mention must keep its
// own image row, while a sample counts a picture once however often and however it was named.
TEST_F(BatchCli, OneFolderIsOneSampleHoweverItIsSpeltAndAFieldGivenTwiceIsPooledOnce)
{
    fs::create_directories(Path("p1"));
    const std::string x = Smear("chula-rbc-12/chula-001.bmp", "p1/x.bmp");
    const std::string y = Smear("chula-rbc-12/chula-002.bmp", "p1/y.bmp");
    const std::string folder = Path("p1").string() + "/";
    // The path p1/./y.bmp leads to the same file as p1/y.bmp but differs as text, so comparing
    // names alone would pool it a second time.
    const std::string ySpeltAgain = (Path("p1") / "." / "y.bmp").string();
    for (const char* by : {"folder", "prefix"}) {
        SCOPED_TRACE(by);
        // The shell's `p1/ p1/x.bmp`: the folder with a slash, one of its files again, another by another spelling.
        const CliResult r = RunCli({"batch", "--magnification", "1000", "--sample-by", by, folder, x, ySpeltAgain});
        ASSERT_EQ(r.status, 0) << r.err;
        const Value answer = ParseJson(r.out);
        ASSERT_EQ(answer["images"].items.size(), 4u);  // every image given has its row
        // The folder comes first on the command line, so items 0 and 1 are its x.bmp and y.bmp.
        // Items 2 and 3 are the repeats.
        const Value& alone = answer["images"].items[0];
        const Value& other = answer["images"].items[1];
        const std::vector<Value>& samples = answer["samples"].items;
        if (std::string(by) == "folder") {
            ASSERT_EQ(samples.size(), 1u);
            // The sample keeps the spelling in which its folder was first given, trailing slash
            // included, and the files named afterwards join it.
            EXPECT_EQ(samples[0]["sample"].text, folder);
            EXPECT_EQ(samples[0]["fields"].number, 2);
            // The sum takes each picture once. If the repeats were pooled too, the count would be
            // twice as high whenever the smears hold a nucleated cell.
            EXPECT_EQ(samples[0]["counts"]["nucleated"].number,
                      alone["counts"]["nucleated"].number + other["counts"]["nucleated"].number);
        } else {
            ASSERT_EQ(samples.size(), 2u);  // "x" and "y", each one field
            EXPECT_EQ(samples[0]["fields"].number, 1);
            EXPECT_EQ(samples[1]["fields"].number, 1);
            EXPECT_EQ(samples[1]["counts"]["circular"].number, other["counts"]["circular"].number);
        }
    }
}

// The name anna-lopez-1 is cut at its last dash and anna-lopez_2 at its underscore, and both give
// anna-lopez; cutting at the first dash would give anna. The name ben has neither and stands
// whole.
TEST_F(BatchCli, ByPrefixASampleIsTheNameUpToItsLastDashOrUnderscore)
{
    const std::string one = Smear("chula-rbc-12/chula-001.bmp", "anna-lopez-1.bmp");
    const std::string two = Smear("chula-rbc-12/chula-002.bmp", "anna-lopez_2.bmp");
    const std::string three = Smear("chula-rbc-12/chula-003.bmp", "ben.bmp");
    // The files are given as one, three, two, so the second field of anna-lopez arrives after ben.
    // The samples must still come in order of first appearance, and the late field must join the
    // first one.
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--sample-by", "prefix", one, three, two});
    ASSERT_EQ(r.status, 0) << r.err;
    const Value answer = ParseJson(r.out);
    const std::vector<Value>& samples = answer["samples"].items;
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0]["sample"].text, "anna-lopez");
    EXPECT_EQ(samples[0]["fields"].number, 2);
    EXPECT_EQ(samples[1]["sample"].text, "ben");
    EXPECT_EQ(samples[1]["fields"].number, 1);
}

// Goes through the ways in which an output path can be unusable or would overwrite something. Each
// must be found before the pictures are analysed, with status 2 and with nothing created on disk.
TEST_F(BatchCli, EveryOutputIsRefusedBeforeAnyWork)
{
    const std::string one = Smear("chula-rbc-12/chula-001.bmp", "one.bmp");
    fs::create_directories(Path("folder"));
    const std::string missing = Path("missing/x.csv").string();
    // Uses a regular file as if it were a folder. The message has to name the part of the path
    // that is to blame, here one.bmp, and not just the whole path.
    const std::string underFile = (Path("one.bmp") / "x.csv").string();
    const std::string made = Path("made").string();
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::string error;
    };
    const Row rows[] = {
        {"--csv in a folder that does not exist",
         {"--csv", missing},
         "--csv: '" + missing + "': '" + Path("missing").string() + "' does not exist"},
        {"--cells under a file", {"--cells", underFile}, "--cells: '" + underFile + "': '" + one + "' is not a folder"},
        {"--samples in a folder that does not exist",
         {"--sample-by", "folder", "--samples", missing},
         "--samples: '" + missing + "': '" + Path("missing").string() + "' does not exist"},
        {"--html onto a folder",
         {"--html", Path("folder").string()},
         "--html: '" + Path("folder").string() + "' is a folder, not a file"},
        {"--csv onto a device", {"--csv", "/dev/null"}, "--csv: '/dev/null' is a device, not a file"},
        {"--csv onto a picture of the batch",
         {"--csv", one},
         "--csv: '" + one + "' is one of the pictures to analyse"},
        {"--cells onto a picture of the batch by another spelling",
         {"--cells", (Path("folder") / ".." / "one.bmp").string()},
         "--cells: '" + (Path("folder") / ".." / "one.bmp").string() + "' is one of the pictures to analyse"},
        {"--overlays under a file",
         {"--overlays", (Path("one.bmp") / "o").string()},
         "--overlays: '" + (Path("one.bmp") / "o").string() + "' cannot be made: '" + one + "' is not a folder"},
        {"two outputs into one file",
         {"--csv", Path("t.csv").string(), "--cells", Path("t.csv").string()},
         "--cells: '" + Path("t.csv").string() + "' is also --csv"},
        {"the overlays' folder is not made for a run refused",
         {"--overlays", made, "--html", Path("missing/index.html").string()},
         "--html: '" + Path("missing/index.html").string() + "': '" + Path("missing").string() + "' does not exist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> words = {"batch", "--magnification", "1000"};
        words.insert(words.end(), row.options.begin(), row.options.end());
        words.push_back(one);
        const CliResult r = RunCli(words);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "valto-cli: " + row.error + "\n");
        // Checked after each row, though only the last one asks for this folder: it pairs a good
        // --overlays with a bad --html, so making the folder before checking the page's path would
        // show here.
        EXPECT_FALSE(fs::exists(made));
        EXPECT_FALSE(fs::exists(Path("t.csv")));
    }
    // An overlay that would replace a picture of the batch (last night's overlays given again as smears).
    fs::create_directories(Path("again"));
    // The overlay of one.bmp would be called one.overlay.png, the very name of this input. The
    // content is kept and compared after the run, since losing it is what the refusal prevents.
    const std::string last = Smear("chula-rbc-12/chula-002.bmp", "again/one.overlay.png");
    const std::string before = ReadWholeFile(last);
    const CliResult again = RunCli({"batch", "--magnification", "1000", "--overlays", Path("again").string(), one, last});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "valto-cli: --overlays: '" + last + "', the overlay of '" + one +
                             "', is one of the pictures to analyse\n");
    EXPECT_EQ(ReadWholeFile(last), before);
    // A table given the name of an overlay would replace it at the end.
    const std::string taken = (Path("taken") / "one.overlay.png").string();
    const CliResult both =
        RunCli({"batch", "--magnification", "1000", "--overlays", Path("taken").string(), "--csv", taken, one});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.out, "");
    EXPECT_EQ(both.err, "valto-cli: --csv: '" + taken + "' is also the overlay of '" + one + "'\n");
    EXPECT_FALSE(fs::exists(Path("taken")));
    // An overlay's own name taken by a folder is found before the work too.
    fs::create_directories(Path("blocked") / "one.overlay.png");
    const CliResult blocked = RunCli({"batch", "--magnification", "1000", "--overlays", Path("blocked").string(), one});
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(blocked.out, "");
    EXPECT_EQ(blocked.err,
              "valto-cli: --overlays: '" + (Path("blocked") / "one.overlay.png").string() + "' is a folder, not a file\n");
    // The overlays' own folder may hold the page, though it is made only once the paths are checked.
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--overlays", made, "--html",
                                (fs::path(made) / "index.html").string(), one});
    // The folder did not exist when the command started, so the check of the page's path has to
    // allow for a folder that the same run is about to make.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(fs::path(made) / "index.html"));
}

// Ties three things together object by object: the list the overlay is drawn from, the rows of the
// cells table and the pixels of the saved picture. They have to agree on order, number, box and
// kind.
TEST_F(BatchCli, OverlaysFrameExactlyTheObjectsOfTheCellsTable)
{
    const std::string smear = Smear("chula-rbc-12/chula-002.bmp", "smear.bmp");
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--cells", Path("cells.csv").string(), "--overlays",
                                Path("overlays").string(), smear});
    ASSERT_EQ(r.status, 0) << r.err;
    const CsvRows rows = ReadCsv(ReadWholeFile(Path("cells.csv")));
    PredesignedElements elements(StartupFolder());
    PrototypeTable prototypes;
    Progress progress;
    SilentSink sink;
    const ImageAnalysisResult a = AnalyseImage(ReadPictureFile(smear), 1000, elements, prototypes, progress, sink);
    const std::vector<OverlayObject> objects = OverlayObjects(a);
    // One table row for each object, and one more for the header. It must hold before the loop,
    // which reads row i + 1 for object i.
    ASSERT_EQ(objects.size() + 1, rows.size());
    const QImage overlay = QImage(QString::fromStdString(Path("overlays/smear.overlay.png").string()))
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(overlay.isNull());
    const int line = OverlayLineWidth(640, 480);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const OverlayObject& o = objects[i];
        const std::vector<std::string>& row = rows[i + 1];
        SCOPED_TRACE(row[1] + " " + row[2]);
        EXPECT_EQ(row[1], o.nucleus ? "nucleus" : "cell");
        EXPECT_EQ(row[2], std::to_string(o.number));
        EXPECT_EQ(row[4] + " " + row[5] + " " + row[6] + " " + row[7],
                  std::to_string(o.box.minX) + " " + std::to_string(o.box.minY) + " " + std::to_string(o.box.maxX) +
                      " " + std::to_string(o.box.maxY));
        const std::string outcome = row[14];
        // Works out the expected kind from the text in the table and not from the object. Accepted
        // cells have several kinds, so the last case asks OverlayKindOf; index i is right there
        // because cells come before nuclei in the list.
        const OverlayKind expected =
            o.nucleus             ? (outcome == "counted" ? OverlayKind::Nucleated : OverlayKind::NucleusTooSmall)
            : outcome == "border" ? OverlayKind::Border
            : outcome == "small" || outcome == "large" ? OverlayKind::Size
            : outcome == "nucleated"                   ? OverlayKind::Nucleated
                                                       : OverlayKindOf(a.cells[i]);
        EXPECT_EQ(o.kind, expected);
        // Its frame shows its colour, whatever frames and numbers were drawn over it.
        const ObjectBox b = o.box;
        // A frame that would fall outside the picture is drawn along its edge, so the coordinates
        // are held within 640 by 480 in the same way. Without this the check would look into the
        // legend or outside the image.
        const auto at = [&](int x, int y) {
            return Rgb(overlay, std::clamp(x, 0, 639), std::clamp(y, 0, 479)) == OverlayColour(o.kind);
        };
        int seen = 0;
        // Walks round the box at each distance up to the line width and counts the pixels of the
        // object's colour. Neighbours and numbers may cover part of a frame, so one pixel left is
        // enough to pass.
        for (int ring = 1; ring <= line; ++ring) {
            for (int x = b.minX - ring; x <= b.maxX + ring; ++x)
                seen += (at(x, b.minY - ring) ? 1 : 0) + (at(x, b.maxY + ring) ? 1 : 0);
            for (int y = b.minY - ring; y <= b.maxY + ring; ++y)
                seen += (at(b.minX - ring, y) ? 1 : 0) + (at(b.maxX + ring, y) ? 1 : 0);
        }
        EXPECT_GT(seen, 0);
    }
}

// Two inputs from different folders share the name x.png, so their overlays would both be called
// x.overlay.png. The second must get another name, with a line on standard error that says which
// file is whose.
TEST_F(BatchCli, InputsOfOneNameKeepOverlaysAndLegendsApart)
{
    fs::create_directories(Path("p1"));
    fs::create_directories(Path("p2"));
    // Both inputs are copies of one smear. Any difference between the two overlays must then come
    // from the legend, which is what the comparison of the two halves relies on.
    const std::string first = Smear("chula-rbc-12/chula-001.bmp", "p1/x.png");
    const std::string second = Smear("chula-rbc-12/chula-001.bmp", "p2/x.png");
    const CliResult r = RunCli({"batch", "--magnification", "1000", "--overlays", Path("overlays").string(), "--html",
                                Path("overlays/index.html").string(), first, second});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("valto-cli: p2/x.png: overlay x-2.overlay.png, as x.overlay.png is p1/x.png's\n"),
              std::string::npos)
        << r.err;
    const QImage a(QString::fromStdString(Path("overlays/x.overlay.png").string()));
    const QImage b(QString::fromStdString(Path("overlays/x-2.overlay.png").string()));
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // The same smear: the pictures agree, the legends name their paths.
    EXPECT_EQ(a.copy(0, 0, 640, 480), b.copy(0, 0, 640, 480));
    // Below row 480 there is only the legend. The two must differ there, since each names its own
    // input and the rest of their content is the same.
    EXPECT_NE(a.copy(0, 480, a.width(), a.height() - 480), b.copy(0, 480, b.width(), b.height() - 480));

    // The page shows each with its own thumbnail, offline.
    const std::string page = ReadWholeFile(Path("overlays/index.html"));
    // A page with no script and no absolute address has nothing to fetch from a network. The
    // thumbnails use plain file names because the page lies in the overlays' folder.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("://"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"x.overlay.png\""), std::string::npos) << page;
    EXPECT_NE(page.find("<img src=\"x-2.overlay.png\""), std::string::npos) << page;
}

// The page lies in another folder than the overlays, so its links must climb out of pages first.
// The name holds characters that mean something in HTML and in links, which need different escapes
// in the two places.
TEST_F(BatchCli, TheIndexPageEscapesNamesAndLinksEveryOverlayFromItsFolder)
{
    fs::create_directories(Path("pages"));
    const std::string odd = Smear("chula-rbc-12/chula-001.bmp", "a&b <1> #2.bmp");
    const CliResult r =
        RunCli({"batch", "--magnification", "1000", "--sample-by", "folder", "--overlays", Path("overlays").string(),
                "--html", Path("pages/index.html").string(), odd, Path("missing.bmp").string()});
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string page = ReadWholeFile(Path("pages/index.html"));
    EXPECT_EQ(page.find("<1>"), std::string::npos);
    EXPECT_NE(page.find("a&amp;b &lt;1&gt; #2.bmp"), std::string::npos);
    // In the link each special character is percent-encoded: & as %26, a space as %20, < as %3C, >
    // as %3E and # as %23. An unescaped # would end the path and start a fragment, and the
    // thumbnail would not be found.
    const std::string link = "<img src=\"../overlays/a%26b%20%3C1%3E%20%232.overlay.png\"";
    EXPECT_NE(page.find(link), std::string::npos) << page;
    EXPECT_TRUE(fs::exists(Path("overlays/a&b <1> #2.overlay.png")));
    // One row per sample, per image: the missing file is a row of its own with its reason.
    EXPECT_NE(page.find("<h2>Samples</h2>"), std::string::npos);
    EXPECT_NE(page.find(Path("missing.bmp").string() + ": no such file"), std::string::npos);
    // Searching from one character after the first thumbnail must find no other, so the row of the
    // missing file has no picture. Without the + 1 the search would find the same tag again.
    EXPECT_EQ(page.find("<img", page.find(link) + 1), std::string::npos);
}

// A smear of w x h with the given objects of the red-cell class, for the overlay alone.
ImageAnalysisResult Objects(std::vector<RedCell> cells, std::vector<NucleatedCell> nuclei = {})
{
    // Fills in only what the overlay and its legend are tested with here: the objects and a fixed
    // verdict with its message. The counts and grey classes keep their defaults.
    ImageAnalysisResult a;
    a.cells = std::move(cells);
    a.nucleatedCells = std::move(nuclei);
    a.classification.message = "Es otra enfermedad";
    a.classification.verdict = 1;
    return a;
}

RedCell CellOf(ObjectBox box, CellOutcome outcome, int label = 0)
{
    RedCell cell;
    cell.label = label;
    cell.box = box;
    cell.outcome = outcome;
    return cell;
}

TEST_F(BatchCli, AnObjectAsLargeAsThePictureIsFramedOnTheCanvas)
{
    // This test draws in its own process, and text needs a QGuiApplication. The offscreen platform
    // works without a display. Qt keeps references to the argument count and list, so these are
    // static and live as long as the application.
    const int argc = 3;
    static int count = argc;
    static char name[] = "test", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication application(count, argv);
    const Picture smear = SmearBackdrop(60, 40);
    const QImage overlay =
        DrawOverlay(smear, Objects({CellOf(ObjectBox{0, 59, 0, 39}, CellOutcome::TooLarge)}), FieldQuality{},
                    "whole.bmp")
            .convertToFormat(QImage::Format_RGB32);
    const std::uint32_t size = OverlayColour(OverlayKind::Size);
    // The frame is pulled in to the outermost pixels: columns 0 and 1 on the left, column 59 on
    // the right, rows 38 and 39 at the bottom. The centre, checked afterwards, must keep the
    // backdrop.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{59, 39}, {0, 30}, {1, 30}, {59, 20}, {30, 39}, {30, 38}})
        EXPECT_EQ(Rgb(overlay, x, y), size) << x << "," << y;
    EXPECT_EQ(Rgb(overlay, 30, 20), SmearBackground * 0x010101u);
}

TEST(BatchOverlaySizes, FramesAndLettersGrowWithThePicture)
{
    struct Row {
        int width, height, line, text, legend;
    };
    // The first three rows show the floor: a picture of one pixel gets the same sizes as one of
    // 640 by 480, so the legend stays readable. The legend heights are written as sums that add up
    // to 436 and 1354.
    const Row rows[] = {
        {1, 1, 2, 13, 218},
        {640, 480, 2, 13, 218},
        {800, 479, 2, 13, 218},
        {960, 960, 4, 26, 2 * 16 + 11 * 36 + 8},
        {4000, 3000, 12, 81, 2 * 49 + 11 * 112 + 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        EXPECT_EQ(OverlayLineWidth(row.width, row.height), row.line);
        EXPECT_EQ(OverlayTextSize(row.width, row.height), row.text);
        EXPECT_EQ(OverlayLegendHeight(row.width, row.height), row.legend);
    }
}

// The legend says whether the field's verdict may be trusted, as the
// table's analysable and flags columns do.
TEST(BatchOverlayLegend, SaysTheFieldsQuality)
{
    // A new FieldQuality has no flag and counts as analysable. Adding a flag does not change that
    // by itself, so the third case sets `analysable` by hand; the start of the line follows that
    // field and the rest lists the flags in the order shown.
    FieldQuality clean;
    FieldQuality few;
    few.flags.Add(QualityFlag::FewCells);
    FieldQuality none;
    none.flags.Add(QualityFlag::NoCells);
    none.flags.Add(QualityFlag::GreyClasses);
    none.analysable = false;
    EXPECT_EQ(OverlayQualityLine(clean), "Quality: no flag");
    EXPECT_EQ(OverlayQualityLine(few), "Quality: few-cells");
    EXPECT_EQ(OverlayQualityLine(none), "Not analysable: no-cells;grey-classes");
}

TEST(BatchOverlayLegend, NamesEachRejectionAndCountsInTheSingular)
{
    NucleatedCell counted;
    // Having a value is what makes a nucleus counted, even when the value is 0. The other nucleus
    // is left without one and must appear as too small.
    counted.nucleolusValue = 0;
    NucleatedCell small;
    // One box serves for all the objects, as the legend's numbers depend on their outcomes and not
    // on where they lie.
    const ObjectBox box{5, 9, 5, 9};
    struct Row {
        const char* name;
        ImageAnalysisResult analysis;
        std::string nucleated;
        std::string border;
        std::string size;
        std::string tooSmall;
    };
    // The second row has one cell too small and one too large, which share a legend line and give
    // 2. It also shows the plural for 2 and for 0, where the first row has the singular.
    const Row rows[] = {
        {"one of each",
         Objects({CellOf(box, CellOutcome::Nucleated), CellOf(box, CellOutcome::TouchesBorder),
                  CellOf(box, CellOutcome::TooSmall)},
                 {counted, small}),
         "nucleated: 1 red cell dropped, 1 nucleated cell counted", "rejected, touches the border: 1",
         "rejected, too small or too large: 1", "nucleoli too small to count: 1"},
        {"two and none",
         Objects({CellOf(box, CellOutcome::Nucleated), CellOf(box, CellOutcome::Nucleated),
                  CellOf(box, CellOutcome::TooSmall), CellOf(box, CellOutcome::TooLarge)}),
         "nucleated: 2 red cells dropped, 0 nucleated cells counted", "rejected, touches the border: 0",
         "rejected, too small or too large: 2", "nucleoli too small to count: 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto legend = OverlayLegend(row.analysis);
        ASSERT_EQ(legend.size(), static_cast<std::size_t>(OverlayKindCount));
        // The entries must stand in the order of the kinds, because the checks that follow use a
        // kind's number as an index into the legend.
        for (std::size_t k = 0; k < legend.size(); ++k)
            EXPECT_EQ(legend[k].first, static_cast<OverlayKind>(k));
        EXPECT_EQ(legend[static_cast<std::size_t>(OverlayKind::Nucleated)].second, row.nucleated);
        EXPECT_EQ(legend[static_cast<std::size_t>(OverlayKind::Border)].second, row.border);
        EXPECT_EQ(legend[static_cast<std::size_t>(OverlayKind::Size)].second, row.size);
        EXPECT_EQ(legend[static_cast<std::size_t>(OverlayKind::NucleusTooSmall)].second, row.tooSmall);
    }
}

// The time left is the time spent per image done, times the images to go. With 5 of 14 done in 42
// seconds that is 42 / 5 * 9 = 75.6, shown as 1:15. The bar has 30 places and rounds down: 30 * 5
// / 14 gives 10. No time is shown before the first image or after the last.
TEST(BatchProgressBar, ShowsDoneTotalAndTimeLeft)
{
    using std::chrono::seconds;
    EXPECT_EQ(BatchProgress::Bar(0, 14, seconds(0)), "[------------------------------] 0/14 images");
    EXPECT_EQ(BatchProgress::Bar(5, 14, seconds(42)), "[##########--------------------] 5/14 images, 1:15 left");
    EXPECT_EQ(BatchProgress::Bar(1, 100, seconds(40)), "[------------------------------] 1/100 images, 1:06:00 left");
    EXPECT_EQ(BatchProgress::Bar(14, 14, seconds(99)), "[##############################] 14/14 images");
    // Within the first second the pace is known to the millisecond; the last
    // images never read "0:00 left".
    using std::chrono::milliseconds;
    // One image in 200 ms leaves 13 * 200 = 2600 ms, shown as 0:02; whole seconds would have made
    // the pace zero. In the next check 100 ms are left, which must be raised to 0:01.
    EXPECT_EQ(BatchProgress::Bar(1, 14, milliseconds(200)), "[##----------------------------] 1/14 images, 0:02 left");
    EXPECT_EQ(BatchProgress::Bar(13, 14, milliseconds(1300)),
              "[###########################---] 13/14 images, 0:01 left");
}

TEST(BatchProgressBar, TheSummaryCountsFailedAndUnanalysableImages)
{
    // An image counts as analysed when it holds an analysis and as failed when it does not. The
    // second one is analysed but not analysable, so it is in both numbers: 3 and 1 make up the
    // four images, and the last 1 is among the 3.
    std::vector<BatchImage> images(4);
    images[0].analysis.emplace();
    images[1].analysis.emplace();
    images[1].quality.analysable = false;
    images[2].error = "b.png: no such file";
    images[3].analysis.emplace();
    EXPECT_EQ(BatchProgress::Summary(images), "4 images: 3 analysed, 1 failed; 1 not analysable");
    EXPECT_EQ(BatchProgress::Summary({images[1]}), "1 image: 1 analysed, 0 failed; 1 not analysable");
}

}  // namespace
}  // namespace valto::cli
