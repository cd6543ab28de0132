// valto-cli classify, run as a user runs it.
#include "CliRunner.h"
#include "JsonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto::cli {
namespace {

// Runs the classify command on rows of arguments and checks either its JSON answer or its single
// error line. Every row starts a process of its own, so learning can pass between the repeats
// inside one run but not from row to row. Accepted rows go through ParseJson, and Texts turns the
// message array into plain strings for comparison. Refused rows go to ExpectOneLineError with
// status 2.
std::vector<std::string> Texts(const Value& array)
{
    std::vector<std::string> out;
    for (const auto& v : array.items)
        out.push_back(v.text);
    return out;
}

TEST(ClassifyCli, VerdictsMessagesAndSupervision)
{
    // Verdicts and messages hold one entry per repeat, while supervision is a single number for
    // the whole run, however many repeats it has.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<int> verdicts;
        std::vector<std::string> messages;
        int supervision;
    };
    // In these rows C0 to C2, C3 to C5 and C6 to C8 add up to the same total, for example 5+12+0,
    // 11+6+0 and 15+2+0, all 17. C9 is the number of nucleated cells and matches the nucleolus
    // values given: 2 goes with 5,6. The form --nucleoli=-1 keeps a value that starts with a dash
    // in the same word as its option.
    const Row rows[] = {
        {"normal cells", {"--counts", "10,0,0,10,0,0,10,0,0,0"}, {0}, {"Es normal"}, 61},
        {"\"corcholata\" cells lead", {"--counts", "0,0,5,5,0,0,5,0,0,0"}, {1}, {"Es otra enfermedad"}, 63},
        {"no measured cell", {"--counts", "0,0,0,0,0,0,0,0,0,0", "--nucleoli", ""}, {1}, {"Es otra enfermedad"}, 63},
        {"a nucleated cell with no residue left",
         {"--counts=0,0,0,0,0,0,0,0,0,1", "--nucleoli=-1"},
         {1},
         {"Es otra enfermedad"},
         63},
        {"ferropenic",
         {"--counts", "10,2,0,3,0,9,4,0,8,0", "--repeat", "2"},
         {4, 4},
         {"Es ferropenica", "Es ferropenica"},
         37},
        // The learning shows: the rule base teaches megaloblastic, the first
        // answer is ferropenic and its winner is pushed away.
        {"override counts, three runs",
         {"--counts", "5,12,0,11,6,0,15,2,0,2", "--nucleoli", "5,6", "--repeat", "3"},
         {4, 2, 2},
         {"Es ferropenica", "Es megaloblastica", "Es megaloblastica"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"classify"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const Value answer = ParseJson(r.out);
        EXPECT_EQ(answer.Keys(), (std::vector<std::string>{"messages", "supervision", "verdicts"}));
        EXPECT_EQ(answer["verdicts"].Ints(), row.verdicts);
        EXPECT_EQ(Texts(answer["messages"]), row.messages);
        EXPECT_EQ(answer["supervision"].number, row.supervision);
    }
}

// With three repeats in one run these counts give 4, 2, 2. Two separate runs must both give 4; a
// table kept on disk between them would let the second start from what the first had learned.
TEST(ClassifyCli, EveryRunStartsFromTheTableOfProgramStart)
{
    const std::vector<std::string> args{"classify", "--counts", "5,12,0,11,6,0,15,2,0,2", "--nucleoli", "5,6"};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ParseJson(r.out)["verdicts"].Ints(), std::vector<int>{4});
    }
}

TEST(ClassifyCli, BadCountsAreBadUsage)
{
    // The inErr text is a part of the error line and not the whole of it, unlike the exact texts
    // used for the batch command.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* inErr;
    };
    // Counts are named from zero, so the empty third field of 1,2,,4 is reported as C2.
    // 99999999999 is made of digits alone but exceeds 2147483647, and gets the same message as
    // text that is not a number.
    const Row rows[] = {
        {"no counts", {}, "--counts C0,C1,...,C9 is required"},
        {"nine counts", {"--counts", "1,2,3,4,5,6,7,8,9"}, "expected ten counts"},
        {"eleven counts", {"--counts", "1,2,3,4,5,6,7,8,9,0,1"}, "expected ten counts"},
        {"an empty count", {"--counts", "1,2,,4,5,6,7,8,9,0"}, "--counts C2: '' is not a whole number"},
        {"a count that is not a number", {"--counts", "1,2,x,4,5,6,7,8,9,0"}, "--counts C2: 'x' is not a whole number"},
        {"a count that is not whole",
         {"--counts", "1.5,2,3,4,5,6,7,8,9,0"},
         "--counts C0: '1.5' is not a whole number"},
        {"a count beyond 32 bits",
         {"--counts", "1,2,3,4,5,6,7,8,9,99999999999"},
         "--counts C9: '99999999999' is not a whole number"},
        {"a negative count", {"--counts", "1,2,3,4,5,6,7,-8,9,0"}, "--counts C7: '-8' is negative"},
        {"counts given twice",
         {"--counts", "0,0,0,0,0,0,0,0,0,0", "--counts", "0,0,0,0,0,0,0,0,0,0"},
         "more than once"},
        {"fewer nucleolus values than nucleated cells",
         {"--counts", "0,0,0,0,0,0,0,0,0,2", "--nucleoli", "3"},
         "--nucleoli: 1 values for 2 nucleated cells"},
        {"nucleolus values without nucleated cells",
         {"--counts", "0,0,0,0,0,0,0,0,0,0", "--nucleoli", "3"},
         "--nucleoli: 1 values for 0 nucleated cells"},
        {"a nucleolus value that is not a number",
         {"--counts", "0,0,0,0,0,0,0,0,0,1", "--nucleoli", "two"},
         "--nucleoli: 'two' is not a whole number"},
        {"no repeat", {"--counts", "0,0,0,0,0,0,0,0,0,0", "--repeat", "0"}, "--repeat: '0' is not 1 or more"},
        {"a repeat that is not a number",
         {"--counts", "0,0,0,0,0,0,0,0,0,0", "--repeat", "many"},
         "--repeat: 'many' is not a whole number"},
        {"a file name", {"--counts", "0,0,0,0,0,0,0,0,0,0", "in.bmp"}, "unexpected argument 'in.bmp'"},
        {"an unknown option", {"--counts", "0,0,0,0,0,0,0,0,0,0", "--verbose", "1"}, "unknown option --verbose"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"classify"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliResult r = RunCli(args);
        // Also requires standard output to be empty, so a partial answer before the error fails
        // the row.
        ExpectOneLineError(r, 2, row.inErr);
    }
}

// Help is an answer and not an error: it goes to standard output with status 0, even though the
// required --counts is absent.
TEST(ClassifyCli, Help)
{
    const CliResult r = RunCli({"classify", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("valto-cli classify --counts C0,C1,...,C9"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace valto::cli
