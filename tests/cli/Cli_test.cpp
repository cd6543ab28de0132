// The general rules of valto-cli: usage, help and exit codes.
#include "CliRunner.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace valto::cli
