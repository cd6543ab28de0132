// valto-cli analyze --review: the corrections a technologist saved on the
// desktop, applied to the analysis of the same picture.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include "analysis/ImageAnalysis.h"
#include "core/TestContexts.h"
#include "imaging/BitmapFile.h"
#include "review/ReviewFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

// The folder comes from the build as a macro. SetUp looks for the file and skips each test of the
// fixture when it is not there.
const std::filesystem::path Smear = std::filesystem::path(VALTO_DATASETS) / "bccd" / "bccd-001.bmp";
constexpr int SmearMagnification = 1000;

// Each test compares two analyses of one picture: the one SetUp makes in this process, kept in
// `analysis`, and the one the command makes. The corrections name objects by the labels found in
// the first, so both must use the same elements folder and magnification.
class AnalyzeReviewCli : public ScratchFolderTest {
protected:
    AnalyzeReviewCli() : ScratchFolderTest("valto-review") {}

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test sees an
        // empty `picture` or an `analysis` that was not made.
        if (!std::filesystem::exists(Smear))
            GTEST_SKIP() << "no dataset smears here";
        picture = Path("smear.bmp").string();
        std::filesystem::copy_file(Smear, picture);
        Progress progress;
        CollectingSink sink;
        PredesignedElements elements(std::string(VALTO_EE_DIR));
        PrototypeTable prototypes;
        analysis = AnalyseImage(ReadBitmapFile(picture), SmearMagnification, elements, prototypes, progress, sink);
    }

    // An empty `sha256` stands for the picture's real checksum, which lets a test pass a wrong one
    // to get a mismatch. The default name is reused, so a second call without a name replaces the
    // first file.
    std::string WriteReview(const CellReview& corrections, int magnification = SmearMagnification,
                            std::string sha256 = {}, const std::string& name = "smear.review.json")
    {
        ReviewFile review;
        review.file = "smear.bmp";
        review.sha256 = sha256.empty() ? FileSha256(picture) : sha256;
        review.magnification = magnification;
        review.review = corrections;
        const std::string path = Path(name).string();
        WriteReviewFile(path, review);
        return path;
    }

    CliResult Analyze(const std::string& review, int magnification = SmearMagnification)
    {
        return RunCli({"analyze", "--magnification", std::to_string(magnification), "--ee-dir", VALTO_EE_DIR,
                       "--review", review, picture});
    }

    // The pointers lead into `analysis.cells` and hold only as long as that vector is left alone.
    // The cells keep the analysis's order, so front() is the first one with that outcome.
    std::vector<const RedCell*> CellsThat(CellOutcome outcome) const
    {
        std::vector<const RedCell*> found;
        for (const RedCell& cell : analysis.cells)
            if (cell.outcome == outcome)
                found.push_back(&cell);
        return found;
    }

    std::string picture;
    ImageAnalysisResult analysis;
};

// Puts the named counts into the index order of the analysis's own count array. The order of
// `keys` matters, since the tests compare the result by position with arrays made by Plus.
std::array<int, 10> CountsOf(const Value& counts)
{
    std::array<int, 10> values{};
    const char* keys[] = {"circular", "elliptic",          "corcholata", "normalSize", "big",
                          "small",    "normalHaemoglobin", "full",       "empty",      "nucleated"};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(counts[keys[i]].number);
    return values;
}

// Adds a change per class to the machine's counts. An empty `change` is ten zeros, which turns the
// int32 counts into ints that can be compared with CountsOf.
std::array<int, 10> Plus(std::array<std::int32_t, 10> counts, std::array<int, 10> change)
{
    std::array<int, 10> sum{};
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] = counts[i] + change[i];
    return sum;
}

TEST_F(AnalyzeReviewCli, TheVerifiedCountsAndVerdictFollowTheCorrections)
{
    const std::vector<const RedCell*> accepted = CellsThat(CellOutcome::Accepted);
    const std::vector<const RedCell*> large = CellsThat(CellOutcome::TooLarge);
    // The rows below take front() of both lists, which is undefined on an empty vector, so the
    // test stops here if the smear lacks either kind.
    ASSERT_FALSE(accepted.empty());
    ASSERT_FALSE(large.empty());
    const auto counted = std::find_if(analysis.nucleatedCells.begin(), analysis.nucleatedCells.end(),
                                      [](const NucleatedCell& nucleus) { return nucleus.Counted(); });
    ASSERT_NE(counted, analysis.nucleatedCells.end());
    const auto& machine = analysis.counts.counts;
    const CellCorrection normal{.shape = 1, .size = SizeClass::Normal, .haemoglobin = HaemoglobinClass::Normal};

    struct Row {
        const char* name;
        CellReview review;
        std::array<int, 10> counts;
        int verdict;  // -1: the network's, not forced by the rule base
        const char* message;
    };
    std::vector<Row> rows;
    rows.push_back({"no correction", CellReview(), Plus(machine, {}), analysis.Verdict(),
                    analysis.classification.message.c_str()});
    {
        // Every cell circular, normal-sized and of normal haemoglobin, no
        // nucleated cell: the rule base's normal pattern.
        CellReview review;
        // Labels count from 0 while a correction names objects from 1, so the cell with label 0 is
        // corrected as number 1.
        for (const RedCell* cell : accepted)
            review.Set({ReviewedKind::Cell, cell->label + 1}, normal);
        // One counted nucleus is excluded, so the nucleated count falls by one. The forced verdict
        // 0 is expected only if that leaves none; with more left the row holds -1 and the verdict
        // is compared with VerifyAnalysis alone.
        review.Set({ReviewedKind::Nucleus, counted->label + 1}, CellCorrection{.excluded = true});
        const int n = static_cast<int>(accepted.size());
        const int nucleated = machine[CountNucleated] - 1;
        rows.push_back({"every cell reclassified, the nucleated object excluded",
                        review,
                        {n, 0, 0, n, 0, 0, n, 0, 0, nucleated},
                        nucleated == 0 ? 0 : -1,
                        nucleated == 0 ? "Es normal" : ""});
    }
    {
        CellReview review;
        CellCorrection two = normal;
        two.cells = 2;
        review.Set({ReviewedKind::Cell, large.front()->label + 1}, two);
        // The machine had rejected this object as too large and counted nothing for it. Counted as
        // two cells, it adds 2 to one shape, one size and one haemoglobin class, and takes nothing
        // away.
        rows.push_back(
            {"a fused object counted as two cells", review, Plus(machine, {2, 0, 0, 2, 0, 0, 2, 0, 0, 0}), -1, ""});
    }
    {
        CellReview review;
        review.Set({ReviewedKind::Cell, accepted.front()->label + 1}, CellCorrection{.excluded = true});
        const RedCell& cell = *accepted.front();
        // An accepted cell was counted once by size and once by haemoglobin, and by shape if that
        // is 1 to 3. Leaving it out takes one from each: shape 2 lowers index 1, elliptic.
        std::array<int, 10> change{};
        if (cell.shape >= 1 && cell.shape <= 3)
            change[static_cast<std::size_t>(cell.shape - 1)] = -1;
        change[cell.size == SizeClass::Small    ? CountSmall
               : cell.size == SizeClass::Normal ? CountNormalSize
                                                : CountBig] = -1;
        change[cell.haemoglobin == HaemoglobinClass::Full     ? CountFull
               : cell.haemoglobin == HaemoglobinClass::Normal ? CountNormalHaemoglobin
                                                              : CountEmpty] = -1;
        rows.push_back({"an artefact excluded", review, Plus(machine, change), -1, ""});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = Analyze(WriteReview(row.review));
        ASSERT_EQ(r.status, 0) << r.err;
        const Value answer = ParseJson(r.out);
        // The machine's own answer stays as it was.
        EXPECT_EQ(answer["verdict"].number, analysis.Verdict());
        EXPECT_EQ(CountsOf(answer["counts"]), Plus(machine, {}));
        const Value& verified = answer["verified"];
        EXPECT_EQ(verified.Keys(), (std::vector<std::string>{"corrections", "counts", "message", "verdict"}));
        EXPECT_EQ(CountsOf(verified["counts"]), row.counts);
        EXPECT_EQ(verified["corrections"].number, row.review.Count());
        if (row.verdict >= 0) {
            EXPECT_EQ(verified["verdict"].number, row.verdict);
            EXPECT_EQ(verified["message"].text, row.message);
        }
        // The desktop shows what the core computes from the same review.
        const VerifiedAnalysis expected = VerifyAnalysis(analysis, row.review);
        EXPECT_EQ(verified["verdict"].number, expected.Verdict());
        EXPECT_EQ(verified["message"].text, expected.classification.message);
    }
}

TEST_F(AnalyzeReviewCli, AReviewThatIsNotThisPicturesIsRefusedBeforeAnyWork)
{
    CellReview unknown;
    // The number is far above what the smear's analysis holds, so the file is well formed and has
    // the right checksum but names an object that cannot be found.
    unknown.Set({ReviewedKind::Cell, 100000}, CellCorrection{.excluded = true});
    struct Row {
        const char* name;
        std::string review;
        int magnification;
        const char* needle;
    };
    const std::string bad = Path("bad.review.json").string();
    // The stream is a temporary, closed at the end of this statement, so the cut-off JSON is on
    // disk before the command reads it.
    std::ofstream(bad) << "{\"review\": 1, ";
    // The files are all written while this table is built, before the first run. Each therefore
    // needs a name of its own, or a later row would replace an earlier row's file.
    const Row rows[] = {
        {"another picture's checksum",
         WriteReview(CellReview(), SmearMagnification, std::string(64, '0'), "other.review.json"), SmearMagnification,
         "a review of another picture"},
        {"another magnification", WriteReview(CellReview(), 2000, {}, "x2000.review.json"), SmearMagnification,
         "made at magnification 2000, not 1000"},
        {"an object the analysis does not have", WriteReview(unknown, SmearMagnification, {}, "unknown.review.json"),
         SmearMagnification, "cell 100000"},
        {"bad JSON", bad, SmearMagnification, "bad JSON"},
        {"no such file", Path("none.review.json").string(), SmearMagnification, "none.review.json"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectOneLineError(Analyze(row.review, row.magnification), 2, row.needle);
    }
}

}  // namespace
}  // namespace valto::cli
