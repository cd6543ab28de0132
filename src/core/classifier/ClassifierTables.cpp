/*
 * Builds the constant tables the prototype network starts from, trains on and reads its classes
 * from. Rows are put together from triples picked by arithmetic on the row index, so the order of
 * the small choice arrays decides which row gets which pattern. Each table is built once, on the
 * first call of its accessor, and handed out as a const reference, so training has to work on a
 * copy of the initial prototypes.
 */
#include "classifier/ClassifierTables.h"

namespace valto {

namespace {

using Triple = std::array<float, 3>;

// The index is not checked, so first must be 9 or less; callers pass 0, 3, 6 or 9, the start of a
// triple.
void Put(PatternVector& row, std::size_t first, const Triple& triple)
{
    for (std::size_t i = 0; i < 3; ++i)
        row[first + i] = triple[i];
}

// A triple of 0 and 1 written as three digits: 101 is (1, 0, 1). Leading
// zeros are left out (C++ would read 010 as octal): 10 is (0, 1, 0).
Triple Digits(int digits)
{
    // The middle digit needs the % 10: for 110, 110 / 10 is 11 and only 11 % 10 gives the 1.
    return {static_cast<float>(digits / 100), static_cast<float>(digits / 10 % 10), static_cast<float>(digits % 10)};
}

std::array<PatternVector, PrototypeCount> BuildPrototypes()
{
    constexpr Triple A{0.543f, 0.84f, 0};
    constexpr Triple B{0.995f, 0.98f, 0};
    constexpr Triple C{0.99f, 0.99f, 0};
    constexpr Triple U1{0.997f, 0.094f, 0};
    constexpr Triple U2{0.98f, 0.14f, 0};
    constexpr Triple U3{0.14f, 0.28f, 0};
    constexpr Triple Z{0, 0, 0};
    const Triple shapes[] = {A, B, C};
    const Triple nucleoli[] = {U1, A, U2, U3};
    const Triple sizes[] = {U2, U3};
    const Triple haemoglobins[] = {A, C};

    std::array<PatternVector, PrototypeCount> rows{};
    // Shape changes every 16 rows, nucleoli every 4, size every 2 and haemoglobin every row, which
    // covers all 3 * 4 * 2 * 2 = 48 combinations. Row 21 takes shapes[1], nucleoli[5 / 4 = 1],
    // sizes[1 / 2 = 0] and haemoglobins[1], that is B, A, U2, C.
    for (std::size_t r = 0; r < 48; ++r) {
        Put(rows[r], 0, shapes[r / 16]);
        Put(rows[r], 3, nucleoli[r % 16 / 4]);
        Put(rows[r], 6, sizes[r % 4 / 2]);
        Put(rows[r], 9, haemoglobins[r % 2]);
    }
    for (std::size_t r = 48; r <= 58; ++r) {
        Put(rows[r], 0, r <= 51 ? A : (r <= 55 ? B : C));
        Put(rows[r], 3, Z);
        Put(rows[r], 6, C);
        Put(rows[r], 9, r % 2 == 0 ? U2 : U3);
    }
    // Rows 59 to 61 stay all zero.
    return rows;
}

std::array<TrainingPattern, PrototypeCount> BuildTrainingPatterns()
{
    const auto make = [](int s, int n, int z, int h, int patternClass) {
        TrainingPattern row;
        Put(row.values, 0, Digits(s));
        Put(row.values, 3, Digits(n));
        Put(row.values, 6, Digits(z));
        Put(row.values, 9, Digits(h));
        row.patternClass = patternClass;
        return row;
    };
    const int shapes[] = {100, 10, 110};

    std::array<TrainingPattern, PrototypeCount> rows{};
    for (int r = 0; r <= 35; ++r) {
        const int b = r % 12;
        const int nucleoli[] = {101, 100, 111};
        const int sizes[] = {1, 1, 11, 11};
        const int haemoglobins[] = {100, 110, 100, 110};
        // Rows 5, 17 and 29 repeat the haemoglobin of the row before them.
        const int h = (r == 5 || r == 17 || r == 29) ? 100 : haemoglobins[b % 4];
        // Each shape spans 12 rows, split into three nucleoli patterns of four rows. Row 18 has b
        // = 6 and becomes 010 100 011 100.
        rows[r] = make(shapes[r / 12], nucleoli[b / 4], sizes[b % 4], h, PatternMegaloblastic);
    }
    for (int r = 36; r <= 59; ++r) {
        // Counting from 36 gives each shape a block of 8 rows. Row 47 has q = 11 and b = 3 and
        // becomes 010 100 110 011.
        const int q = r - 36;
        const int b = q % 8;
        const int nucleoli[] = {100, 110};
        const int sizes[] = {100, 100, 110, 110};
        const int haemoglobins[] = {1, 11, 1, 11};
        rows[r] = make(shapes[q / 8], nucleoli[b / 4], sizes[b % 4], haemoglobins[b % 4], PatternFerropenic);
    }
    rows[60] = make(100, 110, 10, 10, PatternNormal);
    rows[61] = make(100, 100, 10, 10, PatternNormal);
    return rows;
}

OutputTableRows BuildOutputTable()
{
    OutputTableRows table{};
    for (std::size_t j = 0; j < PrototypeCount; ++j) {
        // These limits repeat the row ranges in BuildTrainingPatterns, so prototype j carries the
        // class of training row j; a change to one needs the same change in the other.
        const int patternClass = j <= 35 ? PatternMegaloblastic : (j <= 59 ? PatternFerropenic : PatternNormal);
        const OutputCode code = ClassCode(patternClass);
        for (std::size_t k = 0; k < FeatureCount; ++k)
            table[k][j] = code[k];
    }
    return table;
}

}  // namespace

OutputCode ClassCode(int patternClass)
{
    OutputCode code{};
    // Each class needs a position of its own, because the network finds the class again by
    // comparing whole codes.
    switch (patternClass) {
    case PatternMegaloblastic: code[4] = 1; break;
    case PatternFerropenic: code[8] = 1; break;
    case PatternNormal: code[0] = 1; break;
    default: break;
    }
    return code;
}

const OutputTableRows& OutputTable()
{
    static const OutputTableRows table = BuildOutputTable();
    return table;
}

const std::array<PatternVector, PrototypeCount>& InitialPrototypes()
{
    static const std::array<PatternVector, PrototypeCount> rows = BuildPrototypes();
    return rows;
}

const std::array<TrainingPattern, PrototypeCount>& TrainingPatterns()
{
    static const std::array<TrainingPattern, PrototypeCount> rows = BuildTrainingPatterns();
    return rows;
}

}  // namespace valto
