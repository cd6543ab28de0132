// The general rules of valto-cli: usage, help and exit codes.
#include "CliRunner.h"

#include "core/TestPictures.h"
#include "imaging/BitmapFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <langinfo.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace valto::cli {
namespace {

// Runs valto-cli as a child process and checks its exit status and both output streams: 0 with an
// answer, 2 for a wrong command line, 1 when the answer cannot be written. Plain cases go through
// RunCli, while RunCliIntoAClosedPipe does its own spawning because it needs a dead pipe and a
// reset signal. For the locale test, CommaLocale finds a locale and RunUnder runs the program with
// ScopedVariable guards around the call; the result must equal that of a run under C. The guards
// change this process's own environment, so such runs must not overlap.
TEST(ValtoCli, HelpAndUsage)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* inOut;  // expected in standard output
        const char* inErr;  // expected in standard error
    };
    const Row rows[] = {
        {"program help", {"--help"}, 0, "Commands:", ""},
        {"command help", {"apply", "--help"}, 0, "valto-cli apply ACTION", ""},
        {"help of a later command", {"analyze", "--help"}, 0, "--magnification", ""},
        {"no command", {}, 2, "", "no command given"},
        {"unknown command", {"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
        {"unknown option", {"apply", "--colour", "x", "a.bmp", "b.bmp"}, 2, "", "unknown option --colour"},
        {"unknown action", {"apply", "Nothing", "a.bmp", "b.bmp"}, 2, "", "unknown action 'Nothing'"},
        {"morphology without an element",
         {"apply", "MorfologiaErosion", "a.bmp", "b.bmp"},
         2,
         "",
         "MorfologiaErosion needs --ee FILE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_NE(r.out.find(row.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(row.inErr), std::string::npos) << r.err;
        // A refused command line leaves standard output empty, so a program reading the answer
        // cannot mistake an error text for one.
        if (row.status != 0) {
            EXPECT_TRUE(r.out.empty()) << r.out;
            // One line on standard error.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

TEST(ValtoCli, AnAnswerThatCannotBeWrittenIsAFailure)
{
    // Writes to /dev/full fail with "no space left on device", which stands in for a full disk
    // without filling one. It is a Linux device, hence the skip elsewhere.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    const std::string in = (std::filesystem::path(VALTO_GOLDEN_DIR) / "apply" / "input.bmp").string();
    const CliResult r = RunCli({"histogram", in}, "/dev/full");
    // Status 1 rather than 2: the command line and the input are good, and only delivering the
    // answer fails.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
    // The first newline must also be the last character. A 40-character message has it at index
    // 39; a second line or a missing line end breaks the equality.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// Runs valto-cli with standard output on a pipe whose reader has already
// gone, as in `valto-cli histogram IN | head -c 1` once head has ended.
// SIGPIPE is set back to its default for the child, whatever this process does.
CliResult RunCliIntoAClosedPipe(const std::vector<std::string>& words)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    ::close(ends[0]);
    // The process id keeps test processes that run at the same time from sharing this file.
    const std::string errPath =
        (std::filesystem::temp_directory_path() / ("valto-cli-pipe-err-" + std::to_string(::getpid()))).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added. The write end must become
    // descriptor 1 before the original is closed; the other way round there would be nothing left
    // to duplicate.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // An ignored signal stays ignored in a spawned program. The set names SIGPIPE as the one to
    // reset, but it has no effect without the POSIX_SPAWN_SETSIGDEF flag set next.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> all = {VALTO_CLI};
    all.insert(all.end(), words.begin(), words.end());
    // argv holds pointers into the strings of `all`, so `all` must be complete before this loop
    // and must stay unchanged until the spawn has returned.
    std::vector<char*> argv;
    for (auto& word : all)
        argv.push_back(word.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t child = 0;
    CliResult result;
    // The parent keeps its write end open until the spawn has returned, because the child's copy
    // is made from it. Both branches then close it, so no descriptor leaks.
    if (posix_spawn(&child, VALTO_CLI, &actions, &attributes, argv.data(), environ) == 0) {
        ::close(ends[1]);
        int raw = 0;
        ::waitpid(child, &raw, 0);
        // An exit gives its code and a signal gives its negated number, so the two cannot be
        // confused: a child ended by SIGPIPE, 13 on Linux, yields -13.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    } else {
        ::close(ends[1]);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Read only after waitpid, when the child has ended and its messages are complete.
    result.err = ReadWholeFile(errPath);
    std::filesystem::remove(errPath);
    return result;
}

TEST(ValtoCli, Issue16_AReaderThatWentAwayIsAFailureToWrite)
{
    const std::string in = (std::filesystem::path(VALTO_GOLDEN_DIR) / "apply" / "input.bmp").string();
    const CliResult r = RunCliIntoAClosedPipe({"histogram", in});
    EXPECT_EQ(r.status, 1) << "a negative status is the signal that ended it";
    // Compared whole, not searched, so an extra line or a repeated message fails as well.
    EXPECT_EQ(r.err, "valto-cli: standard output cannot be written\n");
}

// An installed locale that writes numbers with a decimal comma, or empty.
// The clinic's own locale comes first.
std::string CommaLocale()
{
    for (const char* name : {"es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "pt_BR.UTF-8"}) {
        // A null result means that the locale is not installed, and the next name is tried. The
        // locale object is only queried; the locale of this process does not change.
        const locale_t locale = newlocale(LC_ALL_MASK, name, locale_t{});
        if (!locale)
            continue;
        // The text belongs to the locale object, so it is copied and compared before freelocale.
        const bool comma = std::string(nl_langinfo_l(RADIXCHAR, locale)) == ",";
        freelocale(locale);
        if (comma)
            return name;
    }
    return {};
}

// Sets (or, with no value, removes) an environment variable for the programs
// this test starts, and puts the old value back.
class ScopedVariable {
public:
    // Copies the old value before setting the new one, since setenv may invalidate the pointer
    // that getenv returned. An unset variable leaves old_ without a value, and the destructor then
    // removes the variable instead of setting it to an empty text.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after someone else had set it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// What valto-cli answers, writes and says when run with the words under the
// locale variables given (the others removed).
struct LocaleRun {
    CliResult result;
    // The bytes of the output file, for comparing two runs exactly.
    std::string picture;
};

LocaleRun RunUnder(const std::vector<std::string>& words, const std::optional<std::string>& all,
                   const std::optional<std::string>& numeric, const std::string& out)
{
    // LC_ALL overrides LC_NUMERIC, which overrides LANG. To test LC_NUMERIC alone, LC_ALL must
    // therefore be absent, not merely different. The three guards restore the old values when the
    // function returns.
    const ScopedVariable lcAll("LC_ALL", all);
    const ScopedVariable lcNumeric("LC_NUMERIC", numeric);
    // LANG follows LC_ALL, as on a desktop set up in one language; with LC_NUMERIC alone it is C.
    const ScopedVariable lang("LANG", all ? all : std::optional<std::string>("C"));
    // Without this, a run that wrote nothing would be credited with the picture of the run before
    // it.
    std::filesystem::remove(out);
    LocaleRun run{RunCli(words), {}};
    // Must follow RunCli, which is what produces the file.
    run.picture = ReadWholeFile(out);
    return run;
}

TEST(ValtoCli, NumbersUseAPointWhateverTheLocale)
{
    const std::string commaLocale = CommaLocale();
    if (commaLocale.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("valto-cli-locale-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string in = (fs::path(VALTO_GOLDEN_DIR) / "apply" / "input.bmp").string();
    const std::string out = (folder / "out.bmp").string();
    // A cell outline with its nucleus, whose hole ratio 9 / 81 is no whole number.
    Picture ring = FlatGrey(12, 12, 255);
    DrawSquareOutline(ring, 1, 1, 9);
    DrawSquareOutline(ring, 4, 4, 3);
    const std::string ringFile = (folder / "ring.bmp").string();
    WriteBitmapFile(ringFile, ring);

    struct Row {
        const char* name;
        std::vector<std::string> words;
        int status;
        const char* inOut;  // a number of the answer, with its point
        const char* inErr;
    };
    const Row rows[] = {
        {"real filter argument, real bins",
         {"histogram", "--filter", "alpha:0.5", "--filter", "mean:1", in},
         0,
         "0.",
         ""},
        {"real value of an image command", {"apply", "EfectosContraste", "--value", "1.5", in, out}, 0, "", ""},
        {"real answer", {"measure", ringFile}, 0, "\"holeRatio\": 0.111111112", ""},
        {"a comma in a value is refused",
         {"apply", "EfectosContraste", "--value", "1,5", in, out},
         2,
         "",
         "'1,5' is not a number"},
        {"a comma in a filter argument is refused",
         {"histogram", "--filter", "alpha:0,5", in},
         2,
         "",
         "'0,5' is not a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The run under C is checked against the row and then serves as the model for the two
        // localised runs.
        const LocaleRun plain = RunUnder(row.words, "C", std::nullopt, out);
        EXPECT_EQ(plain.result.status, row.status) << plain.result.err;
        EXPECT_NE(plain.result.out.find(row.inOut), std::string::npos) << plain.result.out;
        EXPECT_NE(plain.result.err.find(row.inErr), std::string::npos) << plain.result.err;
        // LC_ALL names the locale, or LC_NUMERIC alone does.
        for (const bool numericOnly : {false, true}) {
            SCOPED_TRACE(numericOnly ? "LC_NUMERIC" : "LC_ALL");
            const LocaleRun localised = numericOnly ? RunUnder(row.words, std::nullopt, commaLocale, out)
                                                    : RunUnder(row.words, commaLocale, std::nullopt, out);
            EXPECT_EQ(localised.result.status, plain.result.status) << localised.result.err;
            // Whole texts are compared, so a comma in any number of the answer shows up, not just
            // in the one the row names.
            EXPECT_EQ(localised.result.out, plain.result.out);
            EXPECT_EQ(localised.result.err, plain.result.err);
            EXPECT_EQ(localised.picture, plain.picture);
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace valto::cli
