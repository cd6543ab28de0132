/*
 * Checks the flags AssessField raises for one analysed field and whether the field still counts as
 * analysable. Each row of a table describes a field by its accepted cells, grey classes and
 * objects; AnalysisOf turns that into the analysis result AssessField reads, and SizedOut builds
 * object lists with a chosen share of size rejections. The rows sit just under, at and just over
 * each limit, so moving a limit by one cell, class or pixel breaks a named row.
 */
#include "analysis/FieldQuality.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

// A field as the analysis leaves it, built from what the flags read: the
// accepted cells (all of normal size), the grey classes and the objects
// of the red-cell class with their outcomes and areas.
using Objects = std::vector<std::pair<CellOutcome, std::int32_t>>;  // outcome, pixel area

// The defaults raise no flag with a minimum of 100 cells: 150 accepted cells, three grey classes
// and no object at all. A row written as {} relies on this, and a row about one flag changes only
// what that flag reads.
struct Field {
    int accepted = 150;
    std::vector<std::int32_t> classes = {80, 120, 200};
    Objects objects = {};
};

// The accepted count is copied from the field and not derived from its objects, so the two may
// disagree: a row can claim 150 accepted cells and list two objects. This lets the cell flags and
// the object flags be tried apart.
ImageAnalysisResult AnalysisOf(const Field& field)
{
    ImageAnalysisResult a;
    a.classes = field.classes;
    // The accepted cells are all entered as normal size; the small and big counts keep their
    // initial values.
    a.counts.counts[CountNormalSize] = field.accepted;
    for (const auto& [outcome, area] : field.objects) {
        RedCell cell;
        cell.label = static_cast<std::int32_t>(a.cells.size());
        cell.outcome = outcome;
        cell.area = area;
        a.cells.push_back(cell);
    }
    return a;
}

// Builds sizedOut objects rejected for their size, then the accepted ones, then those on the
// border. The areas of 100 and 400 stay far below 5000, half of the picture, so the giant-object
// flag cannot join in.
Objects SizedOut(int sizedOut, int accepted, int border = 0)
{
    Objects objects;
    // Both size outcomes are mixed because both must count: 5 of 9 is three too small and two too
    // large, and neither kind alone is more than half of nine.
    for (int i = 0; i < sizedOut; ++i)
        objects.emplace_back(i % 2 == 0 ? CellOutcome::TooSmall : CellOutcome::TooLarge, 100);
    for (int i = 0; i < accepted; ++i)
        objects.emplace_back(CellOutcome::Accepted, 400);
    for (int i = 0; i < border; ++i)
        objects.emplace_back(CellOutcome::TouchesBorder, 100);
    return objects;
}

// Half is still allowed, for the area of one object as for the share sized out; only more than
// half raises the flag. Border objects stay out of that share, since 34 of 38 would be flagged.
// Nucleated objects stay in its total: without them the one small object would be 1 of 1.
TEST(AssessField, EachFlagAtJustUnderAndJustOverItsLimit)
{
    struct Row {
        const char* name;
        Field field;
        int minimumCells;
        bool missingElement;
        std::string flags;
        bool analysable;
    };
    // Every field is 100 x 100 pixels: half of it is 5000.
    const Row rows[] = {
        {"a plain field", {}, 100, false, "", true},
        {"no accepted cell", {.accepted = 0, .classes = {80, 120, 200}, .objects = {}}, 100, false, "no-cells", false},
        {"one cell under the minimum",
         {.accepted = 99, .classes = {80, 120, 200}, .objects = {}},
         100,
         false,
         "few-cells",
         true},
        {"at the minimum", {.accepted = 100, .classes = {80, 120, 200}, .objects = {}}, 100, false, "", true},
        {"one over the minimum", {.accepted = 101, .classes = {80, 120, 200}, .objects = {}}, 100, false, "", true},
        {"one cell and no minimum", {.accepted = 1, .classes = {80, 120, 200}, .objects = {}}, 0, false, "", true},
        {"no cell and no minimum",
         {.accepted = 0, .classes = {80, 120, 200}, .objects = {}},
         0,
         false,
         "no-cells",
         false},
        {"two grey classes", {.accepted = 150, .classes = {120, 200}, .objects = {}}, 100, false, "grey-classes", true},
        {"four grey classes",
         {.accepted = 150, .classes = {40, 80, 120, 200}, .objects = {}},
         100,
         false,
         "grey-classes",
         true},
        {"one class", {.accepted = 0, .classes = {252}, .objects = {}}, 100, false, "no-cells;grey-classes", false},
        {"an object of just under half",
         {.accepted = 150,
          .classes = {80, 120, 200},
          .objects = {{CellOutcome::TooLarge, 4999}, {CellOutcome::Accepted, 400}}},
         100,
         false,
         "",
         true},
        {"an object of half",
         {.accepted = 150,
          .classes = {80, 120, 200},
          .objects = {{CellOutcome::TooLarge, 5000}, {CellOutcome::Accepted, 400}}},
         100,
         false,
         "",
         true},
        {"an object of just over half",
         {.accepted = 150,
          .classes = {80, 120, 200},
          .objects = {{CellOutcome::TouchesBorder, 5001}, {CellOutcome::Accepted, 400}}},
         100,
         false,
         "giant-object",
         false},
        {"3 of 7 clear objects sized out",
         {.accepted = 150, .classes = {80, 120, 200}, .objects = SizedOut(3, 4)},
         100,
         false,
         "",
         true},
        {"4 of 8 sized out",
         {.accepted = 150, .classes = {80, 120, 200}, .objects = SizedOut(4, 4)},
         100,
         false,
         "",
         true},
        {"5 of 9 sized out",
         {.accepted = 150, .classes = {80, 120, 200}, .objects = SizedOut(5, 4)},
         100,
         false,
         "many-rejected",
         false},
        {"border objects are not rejections of the method",
         {.accepted = 150, .classes = {80, 120, 200}, .objects = SizedOut(4, 4, 30)},
         100,
         false,
         "",
         true},
        {"nucleated objects are no rejection either",
         {.accepted = 150,
          .classes = {80, 120, 200},
          .objects = {{CellOutcome::Nucleated, 400}, {CellOutcome::Nucleated, 400}, {CellOutcome::TooSmall, 100}}},
         100,
         false,
         "",
         true},
        {"a missing element", {}, 100, true, "missing-element", false},
        {"everything at once",
         {.accepted = 0, .classes = {120, 200}, .objects = {{CellOutcome::TooLarge, 9000}}},
         100,
         true,
         "no-cells;grey-classes;giant-object;many-rejected;missing-element",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FieldQuality quality = AssessField(AnalysisOf(row.field), 100, 100, row.minimumCells, row.missingElement);
        // The whole text is compared, so an unexpected extra flag fails as well as a missing one,
        // and the order of the names is fixed. With no accepted cell the text has "no-cells"
        // without "few-cells".
        EXPECT_EQ(quality.flags.Text(), row.flags);
        // Few cells or an unusual number of grey classes only mark a field; the other four flags
        // also make it not analysable.
        EXPECT_EQ(quality.analysable, row.analysable);
    }
}

}  // namespace
}  // namespace valto
