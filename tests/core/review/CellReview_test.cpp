/*
 * Checks that a reviewer's corrections, laid over a machine analysis, give new counts and a new
 * verdict. A CellReview holds corrections keyed by object; VerifiedCounts applies them to the
 * analysis and refuses those that do not fit, and VerifyAnalysis also runs the rule base on the
 * corrected counts. Most tests share the hand-built result of SmallSmear, whose cells cover
 * accepted, rejected and shapeless cases. The last test uses a real picture, when the dataset is
 * present, to show that an empty review changes nothing.
 */
#include "review/CellReview.h"

#include "analysis/ImageAnalysis.h"
#include "core/TestContexts.h"
#include "frame/Error.h"
#include "frame/MessageSink.h"
#include "imaging/BitmapFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace valto {
namespace {

// Labels start at 0 while reviews number objects from 1, so label 2 is the cell that CellNo(3)
// addresses. The class defaults suit rejected cells, which carry no measurements.
RedCell Cell(std::int32_t label, CellOutcome outcome, int shape = 0, SizeClass size = SizeClass::NotMeasured,
             HaemoglobinClass haemoglobin = HaemoglobinClass::NotMeasured)
{
    RedCell cell;
    cell.label = label;
    cell.box = {10 * label, 10 * label + 5, 10, 15};
    cell.outcome = outcome;
    cell.shape = shape;
    cell.size = size;
    cell.haemoglobin = haemoglobin;
    return cell;
}

// A nucleated cell without a nucleolus value is one too small to count.
NucleatedCell Nucleus(std::int32_t label, std::optional<std::int32_t> value)
{
    NucleatedCell nucleus;
    nucleus.label = label;
    nucleus.nucleolusValue = value;
    return nucleus;
}

// A small smear's result as the analysis would leave it: cells 1 and 2
// circular, normal-sized, of normal haemoglobin; cell 3 "corcholata",
// small, full; cell 4 too large (two touching cells); cell 5 on the border;
// cell 7 of no shape code; nucleated cell 1 counted with value 0 (say, a
// scale bar), nucleated cell 2 too small to count.
ImageAnalysisResult SmallSmear()
{
    ImageAnalysisResult result;
    result.magnification = 1000;
    result.cells = {
        Cell(0, CellOutcome::Accepted, 1, SizeClass::Normal, HaemoglobinClass::Normal),
        Cell(1, CellOutcome::Accepted, 1, SizeClass::Normal, HaemoglobinClass::Normal),
        Cell(2, CellOutcome::Accepted, 3, SizeClass::Small, HaemoglobinClass::Full),
        Cell(3, CellOutcome::TooLarge),
        Cell(4, CellOutcome::TouchesBorder),
        Cell(6, CellOutcome::Accepted, -1, SizeClass::Normal, HaemoglobinClass::Normal),
    };
    result.nucleatedCells = {Nucleus(0, 0), Nucleus(1, std::nullopt)};
    // Shapes 1, 2, 3: 2, 0, 1. Sizes normal, big, small: 3, 0, 1. Haemoglobin normal, full, empty:
    // 3, 1, 0. The last entry is the one counted nucleated cell. The shapes add up to 3 but the
    // sizes to 4, because the cell with shape -1 is still counted by size and haemoglobin.
    result.counts.counts = {2, 0, 1, 3, 0, 1, 3, 1, 0, 1};
    // Holds one value for each counted nucleated cell, so its length must match the tenth count.
    result.counts.nucleoli = {0};
    PrototypeTable prototypes;
    // Classified with a newly constructed table, so the expected classes below do not depend on
    // earlier learning.
    result.classification = ClassifyImagePatterns(prototypes, result.counts);
    return result;
}

// Takes the number a reviewer sees, which is the label plus one.
constexpr ReviewedObject CellNo(std::int32_t n)
{
    return {ReviewedKind::Cell, n};
}
constexpr ReviewedObject NucleusNo(std::int32_t n)
{
    return {ReviewedKind::Nucleus, n};
}

CellCorrection Excluded()
{
    return {.excluded = true};
}

// Gives all three classes at once, which a rejected cell needs before it can be counted. The
// designated initializers must keep the order in which the members are declared.
CellCorrection Classed(int shape, SizeClass size, HaemoglobinClass haemoglobin, std::int32_t cells = 1)
{
    return {.cells = cells, .shape = shape, .size = size, .haemoglobin = haemoglobin};
}

TEST(VerifiedCounts, CorrectionsRecountAndTheRuleBaseDecidesAgain)
{
    using enum SizeClass;
    struct Row {
        const char* name;
        std::vector<std::pair<ReviewedObject, CellCorrection>> corrections;
        std::array<std::int32_t, 10> counts;
        std::vector<std::int32_t> nucleoli;
        int supervision;  // the rule base's class of the corrected counts
    };
    // Each row starts again from the counts of SmallSmear. The triples in the comments list sizes
    // as small, normal, big, unlike the count array, which starts with normal. In the row of the
    // most cells, cell 1 turns from 1 into 50: circular goes from 2 to 51, normal size and
    // haemoglobin from 3 to 52. Four cells from one nucleated object repeat its value 0 four
    // times.
    const Row rows[] = {
        // Shape 100, nucleoli (3, 1, 0) 100, size (1, 3, 0) 010: normal.
        {"no correction: the machine's counts", {}, {2, 0, 1, 3, 0, 1, 3, 1, 0, 1}, {0}, PatternNormal},
        {"the artefact and the scale bar excluded",
         {{CellNo(3), Excluded()}, {NucleusNo(1), Excluded()}},
         {2, 0, 0, 3, 0, 0, 3, 0, 0, 0},
         {},
         PatternNormal},
        // Two "corcholata" of three shaped cells: shape 001, always another disease.
        {"a circular cell reclassified as corcholata",
         {{CellNo(1), {.shape = 3}}},
         {1, 0, 2, 3, 0, 1, 3, 1, 0, 1},
         {0},
         PatternOtherDisease},
        {"size and haemoglobin reclassified, shape kept",
         {{CellNo(2), {.size = Big, .haemoglobin = HaemoglobinClass::Empty}}},
         {2, 0, 1, 2, 1, 1, 2, 1, 1, 1},
         {0},
         PatternNormal},
        // The fused pair as two elliptic, big, empty cells: shape (2, 2, 1) 110,
        // nucleoli (5, 1, 0) 100, size (1, 3, 2) 010, haemoglobin (1, 3, 2) 010: ferropenic.
        {"a fused pair split into two cells of a class",
         {{CellNo(4), Classed(2, Big, HaemoglobinClass::Empty, 2)}},
         {2, 2, 1, 3, 2, 1, 3, 1, 2, 1},
         {0},
         PatternFerropenic},
        {"a rejected border cell counted with its classes",
         {{CellNo(5), Classed(1, Normal, HaemoglobinClass::Normal)}},
         {3, 0, 1, 4, 0, 1, 4, 1, 0, 1},
         {0},
         PatternNormal},
        // Nucleoli (3, 4, 0) 010: led by values of 4 or less, another disease.
        {"one nucleated object as four nucleated cells",
         {{NucleusNo(1), {.cells = 4}}},
         {2, 0, 1, 3, 0, 1, 3, 1, 0, 4},
         {0, 0, 0, 0},
         PatternOtherDisease},
        {"a cell without shape code keeps counting by size until given one",
         {{CellNo(7), {.shape = 2}}},
         {2, 1, 1, 3, 0, 1, 3, 1, 0, 1},
         {0},
         PatternNormal},
        {"the most cells one object may stand for",
         {{CellNo(1), {.cells = MostCellsInOneObject}}},
         {51, 0, 1, 52, 0, 1, 52, 1, 0, 1},
         {0},
         PatternNormal},
        {"an excluded rejected cell changes nothing",
         {{CellNo(4), Excluded()}},
         {2, 0, 1, 3, 0, 1, 3, 1, 0, 1},
         {0},
         PatternNormal},
    };
    const ImageAnalysisResult smear = SmallSmear();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CellReview review;
        // A correction changes only the members it sets; a new shape alone leaves the cell's size
        // and haemoglobin counts as they were.
        for (const auto& [object, correction] : row.corrections)
            review.Set(object, correction);
        const VerifiedAnalysis verified = VerifyAnalysis(smear, review);
        EXPECT_EQ(verified.counts.counts, row.counts);
        EXPECT_EQ(verified.counts.nucleoli, row.nucleoli);
        EXPECT_EQ(verified.classification.supervision, row.supervision);
        // Counts corrected objects, not cells or effects: splitting one object in two is one
        // correction, and so is excluding a cell that was already rejected.
        EXPECT_EQ(verified.corrections, static_cast<int>(row.corrections.size()));
        // Normal and other disease are the rule base's verdicts outright.
        if (row.supervision == PatternNormal) {
            // The verdict is a code of its own, not the supervision class. It is compared only for
            // the two classes that settle it directly, so the ferropenic row is checked by class
            // alone.
            EXPECT_EQ(verified.Verdict(), 0);
        }
        if (row.supervision == PatternOtherDisease) {
            EXPECT_EQ(verified.Verdict(), 1);
        }
    }
}

TEST(VerifiedCounts, CorrectionsThatDoNotFitTheObjectAreRefusedNamingIt)
{
    struct Row {
        const char* name;
        ReviewedObject object;
        CellCorrection correction;
        const char* error;  // empty: accepted
    };
    // Cell 6 is refused because SmallSmear skips label 5, though cell 7 exists. Limits are tried
    // on both sides: 0 and 51 cells fail, 1 and 50 pass. Excluding the uncounted nucleus 2 is
    // accepted, as nothing changes, but giving it a number of cells is not.
    const Row rows[] = {
        {"no such cell", CellNo(99), Excluded(), "cell 99: no such cell"},
        {"a label without object", CellNo(6), Excluded(), "cell 6: no such cell"},
        {"no such nucleus", NucleusNo(3), Excluded(), "nucleus 3: no such nucleated cell"},
        {"no cell", CellNo(1), {.cells = 0}, "cell 1: an object stands for 1 to 50 cells, not 0"},
        {"one cell", CellNo(1), {.cells = 1}, ""},
        {"fifty cells", CellNo(1), {.cells = 50}, ""},
        {"fifty-one cells", CellNo(1), {.cells = 51}, "cell 1: an object stands for 1 to 50 cells, not 51"},
        {"shape 0", CellNo(1), {.shape = 0}, "cell 1: shape 0 is not 1, 2 or 3"},
        {"shape 1", CellNo(1), {.shape = 1}, ""},
        {"shape 3", CellNo(1), {.shape = 3}, ""},
        {"shape 4", CellNo(1), {.shape = 4}, "cell 1: shape 4 is not 1, 2 or 3"},
        {"size not measured", CellNo(1), {.size = SizeClass::NotMeasured}, "cell 1: a size class is"},
        {"a rejected cell counted without classes",
         CellNo(4),
         {.cells = 2},
         "cell 4: rejected (large), it is counted only with its shape, size and haemoglobin class"},
        {"a rejected cell with two of three classes",
         CellNo(5),
         {.shape = 1, .size = SizeClass::Normal},
         "cell 5: rejected (border)"},
        {"a nucleus given a shape", NucleusNo(1), {.shape = 1}, "nucleus 1: a nucleated cell has no shape"},
        {"a nucleus too small made to count", NucleusNo(2), {.cells = 2}, "nucleus 2: too small to count"},
        {"a nucleus too small excluded", NucleusNo(2), Excluded(), ""},
    };
    const ImageAnalysisResult smear = SmallSmear();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CellReview review;
        // Set stores the correction without checking it against the smear. A throw here would fall
        // outside the try block below; the refusal is expected from VerifiedCounts, which knows
        // the objects.
        review.Set(row.object, row.correction);
        if (!*row.error) {
            EXPECT_NO_THROW(VerifiedCounts(smear, review));
            continue;
        }
        try {
            (void)VerifiedCounts(smear, review);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // rfind from position 0 tests for a prefix, so a row may give just the start of the
            // message, as "cell 5: rejected (border)" does.
            EXPECT_EQ(std::string(e.what()).rfind(row.error, 0), 0u) << e.what();
        }
    }
}

TEST(CellReview, SettingNothingTakesTheCorrectionBack)
{
    CellReview review;
    // Cell 2 and nucleus 2 share a number but are separate entries, so taking back the first must
    // leave the second in place.
    review.Set(CellNo(2), Excluded());
    review.Set(NucleusNo(2), Excluded());
    review.Set(CellNo(2), std::nullopt);
    EXPECT_EQ(review.Count(), 1);
    EXPECT_EQ(review.Find(CellNo(2)), nullptr);
    ASSERT_NE(review.Find(NucleusNo(2)), nullptr);
}

// On a real smear, a review without corrections gives back the machine's
// counts and verdict, even when the table the program keeps has learned
// since: the verdict comes from the table the analysis started from.
TEST(VerifyAnalysis, ARealSmearWithoutCorrectionsIsTheMachinesResult)
{
    const std::filesystem::path smear = std::filesystem::path(VALTO_DATASETS) / "bccd" / "bccd-001.bmp";
    if (!std::filesystem::exists(smear))
        GTEST_SKIP() << "no dataset smears here";
    Progress progress;
    CollectingSink sink;
    PredesignedElements elements(std::string(VALTO_EE_DIR));
    PrototypeTable prototypes;
    // Must come before the analysis, so that it starts from a table that has already learned.
    // Verifying with a fresh table instead could then lead to another verdict.
    TrainPrototypes(prototypes);  // a program that has already analysed images
    const ImageAnalysisResult analysis =
        AnalyseImage(ReadBitmapFile(smear.string()), 1000, elements, prototypes, progress, sink);
    const VerifiedAnalysis verified = VerifyAnalysis(analysis, CellReview());
    EXPECT_EQ(verified.counts, analysis.counts);
    EXPECT_EQ(verified.Verdict(), analysis.Verdict());
    EXPECT_EQ(verified.classification.message, analysis.classification.message);
    EXPECT_EQ(verified.corrections, 0);
    // Verifying a second time must give the same verdict, so the first call may not leave anything
    // behind that changes it.
    EXPECT_EQ(VerifyAnalysis(analysis, CellReview()).Verdict(), verified.Verdict());
}

}  // namespace
}  // namespace valto
