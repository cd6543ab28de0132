// The general rules of valto-cli: usage, help and exit codes.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <optional>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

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
        if (row.status != 0) {
            EXPECT_TRUE(r.out.empty()) << r.out;
            // One line on standard error.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

TEST(ValtoCli, AnAnswerThatCannotBeWrittenIsAFailure)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string in = (std::filesystem::path(VALTO_GOLDEN_DIR) / "apply" / "input.bmp").string();
    const CliResult r = RunCli({"histogram", in}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// An installed locale that writes numbers with a decimal comma, or empty.
std::string CommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "pt_BR.UTF-8"}) {
        const locale_t locale = newlocale(LC_ALL_MASK, name, locale_t{});
        if (!locale)
            continue;
        const bool comma = std::string(nl_langinfo_l(RADIXCHAR, locale)) == ",";
        freelocale(locale);
        if (comma)
            return name;
    }
    return {};
}

// Sets an environment variable for the programs this test starts, and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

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
    const std::vector<std::vector<std::string>> commands = {
        {"histogram", "--filter", "alpha:0.5", "--filter", "mean:1", in},
        {"apply", "EfectosContraste", "--value", "1.5", in, out},
    };
    for (const auto& words : commands) {
        SCOPED_TRACE(words[0]);
        const CliResult plain = RunCli(words);
        ASSERT_EQ(plain.status, 0) << plain.err;
        const std::string picture = ReadWholeFile(out);
        for (const char* variable : {"LC_ALL", "LC_NUMERIC"}) {
            SCOPED_TRACE(variable);
            const ScopedVariable scoped(variable, commaLocale);
            const CliResult localised = RunCli(words);
            EXPECT_EQ(localised.status, 0) << localised.err;
            EXPECT_EQ(localised.out, plain.out);
            EXPECT_EQ(ReadWholeFile(out), picture);
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace valto::cli
