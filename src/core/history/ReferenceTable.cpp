/*
 * Holds the laboratory reference ranges as two constant tables, derives the third from them, and
 * maps an edit's name to its column. Both tables are indexed by age band, then by column, in the
 * numbering LabColumns uses, so the result of LabColumnOfEdit can index them directly.
 */
#include "history/ReferenceTable.h"

namespace valto {
namespace {

// Columns: Hb, Hct, erythrocytes, VCM, transferrin saturation, ferritin,
// protoporphyrin, HGM, CHGM, reticulocytes.
constexpr LabRows MeanRows = {{
    {16.5f, 51, 4.7f, 108, 9, 10, 70, 34, 33, 4.6f},
    {18.5f, 56, 5.3f, 108, 9, 10, 70, 34, 33, 4.6f},
    {17.5f, 54, 5.1f, 107, 9, 10, 70, 34, 33, 1.2f},
    {16.5f, 51, 4.9f, 105, 9, 10, 70, 34, 33, 1.2f},
    {14, 43, 4.2f, 104, 9, 10, 70, 34, 33, 1.2f},
    {11.5f, 35, 3.8f, 96, 9, 10, 70, 30, 33, 1.2f},
    {11.5f, 35, 3.8f, 91, 9, 10, 70, 30, 33, 1.2f},
    {12, 36, 4.5f, 78, 9, 10, 70, 27, 33, 1.2f},
    {12.5f, 37, 4.6f, 81, 13, 10, 70, 27, 34, 1.2f},
    {13.5f, 40, 4.6f, 86, 14, 12, 70, 29, 34, 1.2f},
    {14, 41, 4.6f, 90, 14, 12, 70, 30, 34, 1.2f},
    {14.5f, 43, 4.9f, 88, 14, 12, 70, 30, 34, 1.2f},
    {14, 41, 4.6f, 90, 14, 12, 70, 30, 34, 1.35f},
    {15.5f, 47, 5.2f, 90, 14, 12, 70, 30, 34, 1.65f},
}};

// Each cell pairs with the one at the same place in MeanRows. Lowering a limit here also raises
// the upper one: band 0 haemoglobin has 13.5 against a mean of 16.5, giving 19.5.
constexpr LabRows LowRows = {{
    {13.5f, 42, 3.9f, 98, 9, 10, 70, 31, 30, 3.2f},
    {14.5f, 45, 4, 95, 9, 10, 70, 31, 29, 3.2f},
    {13.5f, 42, 3.9f, 88, 9, 10, 70, 28, 28, 0.2f},
    {12.5f, 39, 3.6f, 86, 9, 10, 70, 28, 28, 0.2f},
    {10, 31, 3, 85, 9, 10, 70, 28, 29, 0.2f},
    {9, 28, 2.7f, 77, 9, 10, 70, 26, 29, 0.2f},
    {9.5f, 29, 3.1f, 74, 9, 10, 70, 25, 30, 0.2f},
    {10.5f, 33, 3.7f, 70, 9, 10, 70, 23, 30, 0.2f},
    {11.5f, 34, 3.9f, 75, 13, 10, 70, 24, 31, 0.2f},
    {11.5f, 35, 4, 77, 14, 12, 70, 25, 31, 0.2f},
    {12, 36, 4.1f, 78, 14, 12, 70, 25, 31, 0.2f},
    {13, 37, 4.5f, 78, 14, 12, 70, 25, 31, 0.2f},
    {12, 36, 4, 80, 14, 12, 70, 26, 31, 0.2f},
    {13.5f, 41, 4.5f, 80, 14, 12, 70, 26, 31, 0.5f},
}};

}  // namespace

ReferenceTable BuildReferenceTable()
{
    ReferenceTable table;
    table.Mean = MeanRows;
    table.Low = LowRows;
    // Mean and Low must already be filled, since High is computed from the table's own copies.
    for (int band = 0; band < AgeBandCount; ++band)
        for (int column = 0; column < LabColumnCount; ++column)
            table.High[band][column] = 2.0f * table.Mean[band][column] - table.Low[band][column];
    return table;
}

// The match is exact and case-sensitive; check for -1 before using the result as an index.
int LabColumnOfEdit(std::string_view edit)
{
    for (const LabColumn& column : LabColumns)
        if (column.edit == edit)
            return column.column;
    return -1;
}

}  // namespace valto
