/*
 * Compares the classifier's fixed tables with values written out by hand: the starting prototypes,
 * the training patterns with their classes, and the output codes. The first two tests sample rows,
 * the last walks the full column range of each class that has a code. The tables depend on one
 * another by position: the sampled training rows change class at 36 and 60, just where the output
 * columns change code, so a row moved in one table must move in the other.
 */
#include "classifier/ClassifierTables.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

TEST(ClassifierTables, PrototypesAtProgramStart)
{
    struct Row {
        std::size_t prototype;
        PatternVector values;
    };
    const Row rows[] = {
        {0, {0.543f, 0.84f, 0, 0.997f, 0.094f, 0, 0.98f, 0.14f, 0, 0.543f, 0.84f, 0}},
        {1, {0.543f, 0.84f, 0, 0.997f, 0.094f, 0, 0.98f, 0.14f, 0, 0.99f, 0.99f, 0}},
        {2, {0.543f, 0.84f, 0, 0.997f, 0.094f, 0, 0.14f, 0.28f, 0, 0.543f, 0.84f, 0}},
        {5, {0.543f, 0.84f, 0, 0.543f, 0.84f, 0, 0.98f, 0.14f, 0, 0.99f, 0.99f, 0}},
        {17, {0.995f, 0.98f, 0, 0.997f, 0.094f, 0, 0.98f, 0.14f, 0, 0.99f, 0.99f, 0}},
        {42, {0.99f, 0.99f, 0, 0.98f, 0.14f, 0, 0.14f, 0.28f, 0, 0.543f, 0.84f, 0}},
        {47, {0.99f, 0.99f, 0, 0.14f, 0.28f, 0, 0.14f, 0.28f, 0, 0.99f, 0.99f, 0}},
        {48, {0.543f, 0.84f, 0, 0, 0, 0, 0.99f, 0.99f, 0, 0.98f, 0.14f, 0}},
        {51, {0.543f, 0.84f, 0, 0, 0, 0, 0.99f, 0.99f, 0, 0.14f, 0.28f, 0}},
        {52, {0.995f, 0.98f, 0, 0, 0, 0, 0.99f, 0.99f, 0, 0.98f, 0.14f, 0}},
        {56, {0.99f, 0.99f, 0, 0, 0, 0, 0.99f, 0.99f, 0, 0.98f, 0.14f, 0}},
        {58, {0.99f, 0.99f, 0, 0, 0, 0, 0.99f, 0.99f, 0, 0.98f, 0.14f, 0}},
        {59, {}},
        {60, {}},
        {61, {}},
    };
    // The trace names the prototype in a failure, since the loop shares one assertion between the
    // rows.
    for (const Row& row : rows) {
        SCOPED_TRACE("prototype " + std::to_string(row.prototype));
        // The comparison is exact, so the table must hold the same single-precision values as
        // these literals; an empty row expects twelve zeros.
        EXPECT_EQ(InitialPrototypes()[row.prototype], row.values);
    }
}

// Four triples written as digits, "100 010 001 110".
PatternVector Pattern(const std::string& digits)
{
    // Starts from zeros and skips the spaces, so "100 010 001 110" fills positions 0, 4, 8, 9 and
    // 10 with 1. The text must not hold more digits than the vector has places.
    PatternVector values{};
    std::size_t i = 0;
    for (const char c : digits)
        if (c == '0' || c == '1')
            values[i++] = c == '1' ? 1.0f : 0.0f;
    return values;
}

TEST(ClassifierTables, TrainingPatterns)
{
    struct Row {
        std::size_t row;
        const char* pattern;
        int patternClass;
    };
    const Row rows[] = {
        {0, "100 101 001 100", 1},   {1, "100 101 001 110", 1},
        {2, "100 101 011 100", 1},   {3, "100 101 011 110", 1},
        {4, "100 100 001 100", 1},   {5, "100 100 001 100", 1},  // haemoglobin 100, not 110
        {6, "100 100 011 100", 1},   {7, "100 100 011 110", 1},
        {9, "100 111 001 110", 1},   {12, "010 101 001 100", 1},
        {17, "010 100 001 100", 1},  {29, "110 100 001 100", 1},
        {30, "110 100 011 100", 1},  {35, "110 111 011 110", 1},
        {36, "100 100 100 001", 37}, {37, "100 100 100 011", 37},
        {38, "100 100 110 001", 37}, {41, "100 110 100 011", 37},
        {44, "010 100 100 001", 37}, {52, "110 100 100 001", 37},
        {59, "110 110 110 011", 37}, {60, "100 110 010 010", 61},
        {61, "100 100 010 010", 61},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("training row " + std::to_string(row.row));
        EXPECT_EQ(TrainingPatterns()[row.row].values, Pattern(row.pattern));
        EXPECT_EQ(TrainingPatterns()[row.row].patternClass, row.patternClass);
    }
}

TEST(ClassifierTables, ClassCodesAndOutputColumns)
{
    struct Row {
        const char* name;
        int patternClass;
        int one;  // the position of the code's single 1; -1 for no code
        std::size_t firstColumn;
        std::size_t lastColumn;
    };
    const Row rows[] = {
        {"megaloblastic", PatternMegaloblastic, 4, 0, 35},
        {"ferropenic", PatternFerropenic, 8, 36, 59},
        {"normal", PatternNormal, 0, 60, 61},
        {"other disease has no code", PatternOtherDisease, -1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A class without a code keeps this all-zero value as its expectation.
        OutputCode expected{};
        if (row.one >= 0)
            expected[static_cast<std::size_t>(row.one)] = 1;
        EXPECT_EQ(ClassCode(row.patternClass), expected);
        // The bounds 0 and 0 are fillers for a class without a code; going on would test column 0,
        // which belongs to the megaloblastic range.
        if (row.one < 0)
            continue;
        // Both bounds are included: 0 to 35, 36 to 59 and 60 to 61 make 62 columns.
        for (std::size_t j = row.firstColumn; j <= row.lastColumn; ++j) {
            SCOPED_TRACE("column " + std::to_string(j));
            OutputCode column{};
            // The table is indexed by code position first, so a column has to be gathered across
            // its rows. For column 36 only position 8 may be 1.
            for (std::size_t k = 0; k < FeatureCount; ++k)
                column[k] = OutputTable()[k][j];
            EXPECT_EQ(column, expected);
        }
    }
}

}  // namespace
}  // namespace valto
