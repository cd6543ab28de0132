// valto-cli's inputs and outputs: what is not a regular file, names that
// hold a newline, and outputs checked before any work starts.
#include "CliRunner.h"
#include "ScratchFolder.h"

#include "imaging/BitmapFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Runs valto-cli on named pipes, devices, folders, links and odd names, and checks that it refuses
// what it cannot use with a one-line error and status 2. The two table tests differ in what is
// wrong: first the input, then the output or an option while the input is mostly missing, so that
// the reported error reveals which check came first. The last test covers success: writing through
// a symbolic link. FilesCli supplies the scratch paths, and this bitmap is the valid input.
const fs::path GoldenInput = fs::path(VALTO_GOLDEN_DIR) / "apply" / "input.bmp";

class FilesCli : public ScratchFolderTest {
protected:
    FilesCli() : ScratchFolderTest("valto-files-cli") {}
};

TEST_F(FilesCli, Issue16_AnInputThatIsNotARegularFileIsRefusedAtOnce)
{
    const fs::path fifo = Path("pipe.bmp");
    // ASSERT, because without the pipe the rows would report a missing file instead of the refusal
    // under test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string in = GoldenInput.string();
    const std::string out = Path("out.bmp").string();
    struct Row {
        const char* name;
        std::vector<std::string> words;
        // A std::string, since most expected texts are built from scratch paths known only at run
        // time.
        std::string err;
    };
    // Two rows need a closer look. /proc/self/mem passes as a regular file, but reading at offset
    // 0 touches an unmapped address, so the error comes from the read itself. In the newline row
    // the argument holds a real line break while the expected text holds a backslash and an n,
    // which keeps the message on one line.
    const Row rows[] = {
        // A named pipe with no writer would hang a reader that waits for one.
        {"histogram of a named pipe", {"histogram", fifo.string()}, fifo.string() + ": is a named pipe"},
        {"apply on a named pipe",
         {"apply", "EfectosNegativo", fifo.string(), out},
         fifo.string() + ": is a named pipe"},
        {"a record from a named pipe",
         {"records", "--db", Path("histo.db").string(), "add", fifo.string()},
         fifo.string() + ": is a named pipe, not a record file"},
        // Read whole, /dev/zero would fill the memory.
        {"histogram of /dev/zero", {"histogram", "/dev/zero"}, "/dev/zero: is a device, not a bitmap file"},
        {"a record from /dev/zero",
         {"records", "--db", Path("histo.db").string(), "add", "/dev/zero"},
         "/dev/zero: is a device, not a record file"},
        {"measure of a folder", {"measure", Path("").string()}, ": is a folder, not a bitmap file"},
        // A regular file whose first bytes cannot be read: the system's reason.
        {"a read error", {"histogram", "/proc/self/mem"}, "/proc/self/mem: cannot be read: Input/output error"},
        {"a missing file whose name holds a newline",
         {"histogram", Path("a\nb.bmp").string()},
         Path("a\\nb.bmp").string() + ": no such file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.words);
        ExpectOneLineError(r, 2, row.err);
        // Only the apply row names this output, and its refusal must not create it.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(FilesCli, Issue16_OutputsAreCheckedBeforeAnyWork)
{
    const fs::path fifo = Path("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = Path("folder.bmp");
    fs::create_directories(folder);
    // The input does not exist: an output checked first is what is reported.
    const std::string missing = Path("missing.bmp").string();
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::string err;
    };
    // Together the rows fix an order: option values, then the output, then the input. The row with
    // value x has a good input and a bad output name, yet the value is what gets reported; the
    // rows with a missing input report the output or the seed.
    const Row rows[] = {
        {"apply to an empty name", {"apply", "EfectosNegativo", missing, ""}, "no file name"},
        {"apply to a named pipe",
         {"apply", "EfectosNegativo", missing, fifo.string()},
         fifo.string() + ": is a named pipe, not a file a picture can replace"},
        {"segment to a folder", {"segment", missing, folder.string()}, folder.string() + ": is a folder"},
        {"objects to a device",
         {"objects", "label", "--class", "40", missing, "/dev/null"},
         "/dev/null: is a device, not a file a picture can replace"},
        {"a value is checked before the output",
         {"apply", "EfectosBrillo", "--value", "x", GoldenInput.string(), ""},
         "'x' is not a whole number"},
        {"a seed is checked before the input is read",
         {"apply", "RuidosGamma", "--seed", "-1", missing, Path("out.bmp").string()},
         "--seed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.words);
        ExpectOneLineError(r, 2, row.err);
    }
    // Being refused as an output must leave the target as it was. The folder must also stay empty,
    // so no partial picture may remain in it.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
}

TEST_F(FilesCli, Issue16_AnOutputIsReplacedThroughItsLinkWithItsMode)
{
    const fs::path target = Path("patient.bmp");
    WriteBitmapFile(target.string(), Picture(4, 4));
    // Owner-only access differs from the mode a new file commonly gets, such as 0644, so a
    // replacement that lost the mode is noticed below.
    fs::permissions(target, fs::perms(0600));
    const fs::path link = Path("latest.bmp");
    // The link text is relative and resolves from the folder of the link, where patient.bmp lies.
    fs::create_symlink("patient.bmp", link);
    const CliResult r = RunCli({"apply", "EfectosNegativo", GoldenInput.string(), link.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Renaming a new file over the link's own name would turn the link into a regular file and
    // leave patient.bmp untouched.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    // The old picture was 4 pixels wide, so a width of 30 shows that the content behind the link
    // was replaced.
    EXPECT_EQ(ReadBitmapFile(target.string()).Width(), 30);
}

}  // namespace
}  // namespace valto::cli
