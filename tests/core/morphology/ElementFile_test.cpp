/*
 * Exercises reading, writing and finding structuring element files: a four-byte header of width,
 * height, origin column and origin row, then one byte per cell, row by row. Each test works in a
 * scratch folder that the fixture makes before it and deletes after it, so files written by one
 * test are not seen by the next. Valid elements go through the writer or encoder and back and must
 * compare equal. Bad input must end in an Error whose text starts with the path. The last tests
 * cover predesigned elements, which are named by magnification, searched for in a list of folders,
 * and reported to a message sink when absent.
 */
#include "morphology/ElementFile.h"

#include "core/BytesRead.h"
#include "core/TestContexts.h"
#include "frame/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace valto {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, removed afterwards.
class ElementFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name make the folder unique, so test programs running side
        // by side do not delete each other's files.
        folder_ = fs::temp_directory_path() / ("valto-ee-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left a folder of this very
        // name behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        // The stream is closed by its destructor as the function returns, so the bytes are in the
        // file before the caller opens the path.
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    std::vector<std::uint8_t> Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        // Stream buffer iterators hand over raw bytes; formatted extraction would skip those that
        // look like white space, such as 10 or 32.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
};

TEST_F(ElementFileTest, TheThreeByThreeSquareIsThirteenBytesAndReadsBack)
{
    const StructuringElement square = BlackRectangle(3, 3);
    WriteElementFile(Path("square.EE"), square);
    // Comparing the raw bytes pins the layout itself; a round trip alone would still pass if
    // writer and reader shared the same mistake.
    EXPECT_EQ(Read("square.EE"), (std::vector<std::uint8_t>{3, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const StructuringElement back = ReadElementFile(Path("square.EE"));
    EXPECT_EQ(back, square);
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.OriginX(), 1);
    EXPECT_EQ(back.OriginY(), 1);
}

TEST_F(ElementFileTest, CellsAreWrittenRowByRow)
{
    struct Row {
        const char* name;
        StructuringElement element;
        std::vector<std::uint8_t> bytes;
    };
    // The middle row shows the cell order: width 3, height 2, origin (1, 0), then 128, 0, 255 from
    // the top row before 0, 255, 7 from the second. An ignored cell is stored as 255.
    const Row rows[] = {
        {"the start element", StructuringElement(), {1, 1, 0, 0, 0}},
        {"grey and ignored cells",
         ElementFromRows({{128, 0, 255}, {0, 255, 7}}, 1, 0),
         {3, 2, 1, 0, 128, 0, 255, 0, 255, 7}},
        {"origin at the last cell", ElementFromRows({{5, 6}, {7, 0}}, 1, 1), {2, 2, 1, 1, 5, 6, 7, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EncodeElement(row.element), row.bytes);
        EXPECT_EQ(DecodeElement(row.bytes, "x.EE"), row.element);
    }
}

TEST_F(ElementFileTest, TheWidestAndTallestElementsReadBack)
{
    // 30 is the largest side the format accepts. The origin sits in the last cell, w - 1 and h -
    // 1, which is the furthest it can go.
    for (const auto& [w, h] : {std::pair{30, 1}, std::pair{1, 30}, std::pair{30, 30}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        StructuringElement element(w, h, w - 1, h - 1);
        // Varied values let a swapped row and column show up. In the 30 x 30 element the last cell
        // is given (29 * 7 + 29 * 3) % 256 = 34, and yet it must read 0 below, because it is the
        // origin.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                element.SetCell(c, r, static_cast<std::uint8_t>((c * 7 + r * 3) % 256));
        WriteElementFile(Path("wide.EE"), element);
        EXPECT_EQ(Read("wide.EE").size(), static_cast<std::size_t>(4 + w * h));
        const StructuringElement back = ReadElementFile(Path("wide.EE"));
        EXPECT_EQ(back, element);
        EXPECT_EQ(back.Cell(w - 1, h - 1), 0);  // the origin cell
    }
}

TEST_F(ElementFileTest, TheOriginCellReadsAsZero)
{
    // The header says 2 x 1 with the origin at (1, 0), so the cells are 9 and 200. The 200 lies
    // under the origin and is dropped without an error.
    const StructuringElement element = DecodeElement(std::vector<std::uint8_t>{2, 1, 1, 0, 9, 200}, "x.EE");
    EXPECT_EQ(element.Cell(0, 0), 9);
    EXPECT_EQ(element.Cell(1, 0), 0);
}

TEST_F(ElementFileTest, MalformedFilesAreRefusedAndTheElementStays)
{
    // Thirteen bytes are exactly a 3 x 3 element with its origin at (0, 0); the one pushed
    // afterwards makes the file a single byte too long.
    std::vector<std::uint8_t> long3(13, 0);
    long3[0] = long3[1] = 3;
    long3.push_back(0);
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;  // after "<path>: "
    };
    // The size rows carry only a header, so the range of width and height has to be checked before
    // the body's length, or they would be reported as truncated. The origin rows have complete
    // bodies, which leaves the origin as their only fault. Origin row 200 must be read as an
    // unsigned byte to appear as 200 in the message.
    const Row rows[] = {
        {"empty", {}, "empty file, not a structuring element"},
        {"short header", {3, 3, 1}, "truncated header, 3 of 4 bytes"},
        {"width 40", {40, 3, 1, 1}, "width 40 is outside 1..30"},
        {"width 0", {0, 3, 0, 0}, "width 0 is outside 1..30"},
        {"height 31", {3, 31, 1, 1}, "height 31 is outside 1..30"},
        {"origin column outside",
         {3, 3, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "origin (3, 1) is outside the 3 x 3 element"},
        {"origin row outside", {3, 2, 0, 200, 0, 0, 0, 0, 0, 0}, "origin (0, 200) is outside the 3 x 2 element"},
        {"short body", {3, 3, 1, 1, 0, 0, 0}, "truncated, 7 of the 13 bytes of a 3 x 3 element"},
        {"long body", long3, "14 bytes, but a 3 x 3 element takes 13"},
    };
    const StructuringElement before = ElementFromRows({{0, 128}}, 0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Write("bad.EE", row.bytes);
        // The throw comes before the assignment takes place, so the caller's element keeps its old
        // cells, which the last check of the loop confirms.
        StructuringElement element = before;
        try {
            element = ReadElementFile(path);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": " + row.message);
        }
        EXPECT_EQ(element, before);
    }
}

// However long a file is, no more of it is read than the largest element
// takes: its size alone refuses it.
TEST_F(ElementFileTest, ALongFileIsRefusedWithoutReadingItWhole)
{
    const std::string path = Write("long.EE", {3, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Growing the file leaves its valid 13 bytes at the front and fills the rest with zeros, so
    // only the length is wrong.
    std::filesystem::resize_file(path, 600'000'013);
    const std::uint64_t before = BytesRead();
    try {
        ReadElementFile(path);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": 600000013 bytes, but a 3 x 3 element takes 13");
    }
    // The bound is 4 + 900 + 1024 = 1928 bytes: the header, the cells of a 30 x 30 element and
    // some slack, against a file of 600 million.
    EXPECT_LE(BytesRead() - before, 4u + 30u * 30u + 1024u);
}

TEST_F(ElementFileTest, MissingFilesAndFoldersAreNamed)
{
    struct Row {
        const char* name;
        std::string path;
        std::string message;
    };
    fs::create_directories(folder_ / "folder.EE");
    // Asserted rather than expected: without the pipe its row below would test a missing file
    // instead.
    ASSERT_EQ(::mkfifo(Path("pipe.EE").c_str(), 0600), 0);
    // The kind of file has to be checked before opening or reading, since the pipe and the device
    // would not come to an end. /proc/self/mem looks like a regular file and so passes that check,
    // but reading it from address 0, which is not mapped, fails with EIO.
    const Row rows[] = {
        {"missing", Path("none.EE"), "no such file"},
        {"folder", Path("folder.EE"), "is a folder, not a structuring element file"},
        // Issue 16: a pipe nobody writes to would hang the reader, /dev/zero fill the memory.
        {"named pipe", Path("pipe.EE"), "is a named pipe, not a structuring element file"},
        {"endless device", "/dev/zero", "is a device, not a structuring element file"},
        // The system's reason, in the language of the locale the test runs in.
        {"read error", "/proc/self/mem", std::string("cannot be read: ") + std::strerror(EIO)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            ReadElementFile(row.path);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), row.path + ": " + row.message);
        }
    }
    // Neither path can be opened for writing: one is empty, the other lies in a folder that does
    // not exist and that the writer does not create.
    EXPECT_THROW(WriteElementFile("", StructuringElement()), Error);
    EXPECT_THROW(WriteElementFile(Path("no/such/folder.EE"), StructuringElement()), Error);
}

TEST_F(ElementFileTest, PredesignedElementsAreChosenByMagnification)
{
    struct Row {
        int magnification;
        const char* merging;
        const char* separating;
    };
    // 1000 and 0 have no elements of their own and fall back to the X800 names.
    const Row rows[] = {
        {800, "EE1_X800.ee", "EE2_X800.ee"},    {1260, "EE1_X1260.ee", "EE2_X1260.ee"},
        {2000, "EE1_X2000.ee", "EE2_X2000.ee"}, {1000, "EE1_X800.ee", "EE2_X800.ee"},
        {0, "EE1_X800.ee", "EE2_X800.ee"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.magnification);
        EXPECT_EQ(MergingElementName(row.magnification), row.merging);
        EXPECT_EQ(SeparatingElementName(row.magnification), row.separating);
    }
}

TEST_F(ElementFileTest, LoadingAPredesignedElement)
{
    const StructuringElement before = BlackRectangle(5, 1);
    WriteElementFile(Path("EE1_X800.ee"), BlackRectangle(3, 3));
    // A header alone is enough here, since width 40 is refused before the body matters.
    Write("EE2_X800.ee", {40, 1, 0, 0});

    Collecting found;
    StructuringElement element = before;
    EXPECT_TRUE(LoadPredesignedElement("EE1_X800.ee", element, found.sink, folder_.string()));
    EXPECT_EQ(element, BlackRectangle(3, 3));
    EXPECT_TRUE(found.sink.shown.empty());

    // Missing: the message, and the caller goes on with the element it had.
    Collecting missing;
    // The successful load above replaced the element, so it is set back to the 5 x 1 one;
    // otherwise the comparison after the missing file would prove nothing.
    element = before;
    EXPECT_FALSE(LoadPredesignedElement("EE1_X2000.ee", element, missing.sink, folder_.string()));
    EXPECT_EQ(element, before);
    // Asserted because the lines below index the first message, which must exist.
    ASSERT_EQ(missing.sink.shown.size(), 1u);
    EXPECT_EQ(missing.sink.shown[0].title, "Error");
    EXPECT_EQ(missing.sink.shown[0].text, "No se encontro el Elemento Estructura Prediseñado:");
    EXPECT_EQ(missing.sink.shown[0].icon, MessageIcon::None);

    // Malformed: refused with its fault, the element unchanged.
    Collecting malformed;
    try {
        LoadPredesignedElement("EE2_X800.ee", element, malformed.sink, folder_.string());
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), Path("EE2_X800.ee") + ": width 40 is outside 1..30");
    }
    EXPECT_EQ(element, before);
    // A malformed file is reported by the exception alone, so the user is not told of the same
    // fault twice.
    EXPECT_TRUE(malformed.sink.shown.empty());
}

TEST_F(ElementFileTest, TheStartUpFolderIsWhereTheProgramStarted)
{
    // None of the tests here changes the working directory, so the current path is still the one
    // the process started in.
    EXPECT_EQ(StartupFolder(), fs::current_path().string());
}

TEST_F(ElementFileTest, Issue17_AnInstalledProgramFindsItsElementsWhereverItStarts)
{
    // share/valto/ee beside the folder the running program lies in.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // For a program at /opt/app/bin/valto this gives /opt/app/share/valto/ee. The path is worked
    // out from its text alone, so the folder need not exist.
    EXPECT_EQ(InstalledElementFolder(),
              (program.parent_path() / ".." / "share" / "valto" / "ee").lexically_normal().string());
    const std::vector<std::string> folders = PredesignedElementFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], StartupFolder());
    EXPECT_EQ(folders[1], InstalledElementFolder());

    // The start-up folder first; a file it lacks is taken from the next folder.
    const fs::path startup = folder_ / "startup";
    const fs::path installed = folder_ / "installed";
    fs::create_directories(startup);
    fs::create_directories(installed);
    // Different sizes tell which folder a file came from: EE1_X800.ee lies in both, and only the
    // start-up copy is 3 x 3.
    WriteElementFile((startup / "EE1_X800.ee").string(), BlackRectangle(3, 3));
    WriteElementFile((installed / "EE1_X800.ee").string(), BlackRectangle(5, 5));
    WriteElementFile((installed / "EE2_X800.ee").string(), BlackRectangle(2, 2));
    const std::vector<std::string> search{startup.string(), installed.string()};
    const struct {
        const char* name;
        bool found;
        StructuringElement expected;
    } rows[] = {
        {"EE1_X800.ee", true, BlackRectangle(3, 3)},
        {"EE2_X800.ee", true, BlackRectangle(2, 2)},
        {"EE1_X2000.ee", false, BlackRectangle(1, 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting load;
        StructuringElement element = BlackRectangle(1, 1);
        EXPECT_EQ(LoadPredesignedElement(row.name, element, load.sink, search), row.found);
        EXPECT_EQ(element, row.expected);
        // A file that both folders lack gives one message for the whole search, not one for each
        // folder.
        EXPECT_EQ(load.sink.shown.size(), row.found ? 0u : 1u);
    }
}

}  // namespace
}  // namespace valto
