#include "classifier/PrototypeNetwork.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

const PatternVector NormalFeatures{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0};  // training row 61

PatternVector Filled(float value)
{
    PatternVector v;
    v.fill(value);
    return v;
}

// A table whose prototypes all lie far from the unit cube, but for those a
// test places.
PrototypeTable FarTable()
{
    PrototypeTable table;
    for (std::size_t p = 0; p < PrototypeCount; ++p)
        table[p] = Filled(5);
    return table;
}

// The winner's values after moving half-way towards (or away from) x, in
// the steps the network takes.
PatternVector Moved(const PatternVector& w, const PatternVector& x, bool towards)
{
    PatternVector out = w;
    for (std::size_t i = 0; i < FeatureCount; ++i) {
        const float d = (x[i] - w[i]) * 0.5f;
        out[i] = towards ? w[i] + d : w[i] - d;
    }
    return out;
}

TEST(NearestPrototype, ClassSupervisionAndLearning)
{
    PatternVector nearNormal = NormalFeatures;
    nearNormal[0] = 0.9f;  // no longer one of the normal training rows
    PatternVector farFromAll = Filled(0.2f);

    struct Row {
        const char* name;
        std::size_t prototype;  // placed at `near`, all others far away
        PatternVector near;
        PatternVector x;
        int supervision;
        int patternClass;
        int verdict;
        bool towards;
    };
    const Row rows[] = {
        {"megaloblastic prototype, rule base agrees", 3, Filled(0.25f), farFromAll, 1, 1, 2, true},
        {"megaloblastic prototype, rule base says ferropenic", 3, Filled(0.25f), farFromAll, 37, 1, 2, false},
        {"ferropenic prototype, rule base agrees", 40, Filled(0.25f), farFromAll, 37, 37, 4, true},
        {"ferropenic prototype, rule base says megaloblastic", 40, Filled(0.25f), farFromAll, 1, 37, 4, false},
        {"normal prototype", 61, Filled(0.25f), farFromAll, 61, 61, 0, true},
        {"rule base's normal replaces the network's class", 3, Filled(0.25f), farFromAll, 61, 61, 0, true},
        {"rule base's other disease replaces the network's class", 40, Filled(0.25f), farFromAll, 63, 63, 1, true},
        {"normal training row forces the normal code", 3, nearNormal, NormalFeatures, 61, 61, 0, true},
        {"forced normal against a megaloblastic rule base: the network's answer stands", 3, nearNormal, NormalFeatures,
         1, 61, 0, false},
        {"almost normal features keep the prototype's class", 3, NormalFeatures, nearNormal, 1, 1, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrototypeTable table = FarTable();
        table[row.prototype] = row.near;
        const PrototypeStep step = NearestPrototype(table, row.x, row.supervision, true);
        EXPECT_EQ(step.winner, row.prototype);
        EXPECT_EQ(step.patternClass, row.patternClass);
        EXPECT_EQ(step.verdict, row.verdict);
        EXPECT_EQ(table[row.prototype], Moved(row.near, row.x, row.towards));
        // Only the winner learns.
        EXPECT_EQ(table[row.prototype == 0 ? 1 : 0], Filled(5));
    }
}

TEST(NearestPrototype, NothingShownGivesVerdictZero)
{
    PrototypeTable table = FarTable();
    table[40] = Filled(0.25f);
    const PrototypeStep step = NearestPrototype(table, Filled(0.2f), 63, false);
    EXPECT_EQ(step.patternClass, 63);
    EXPECT_EQ(step.verdict, 0);
}

TEST(NearestPrototype, TiesGoToTheLowestIndex)
{
    struct Row {
        const char* name;
        PatternVector first;  // prototype 10
        PatternVector second;  // prototype 50
        std::size_t winner;
    };
    // Squares summed into a single-precision total: 1 + 2^-26 rounds to 1,
    // so the two distances are equal; 1 + 2^-22 does not round.
    PatternVector slightlyFar{1, 0x1p-13f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PatternVector measurablyFar{1, 0x1p-11f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PatternVector one{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Row rows[] = {
        {"equal prototypes", one, one, 10},
        {"distances equal once rounded to single precision", slightlyFar, one, 10},
        {"distances that differ in single precision", measurablyFar, one, 50},
        {"the nearer one at the lower index", one, measurablyFar, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrototypeTable table = FarTable();
        table[10] = row.first;
        table[50] = row.second;
        EXPECT_EQ(NearestPrototype(table, PatternVector{}, 61, true).winner, row.winner);
    }
}

TEST(NearestPrototype, ZeroRowsOfProgramStartTieToTheFerropenicPrototype)
{
    // Prototypes 59, 60 and 61 start all zero: near the origin 59 wins, a
    // ferropenic column, and only it moves.
    PrototypeTable table;
    const PatternVector x = Filled(0.01f);
    const PrototypeStep step = NearestPrototype(table, x, 37, true);
    EXPECT_EQ(step.winner, 59u);
    EXPECT_EQ(step.patternClass, 37);
    EXPECT_EQ(table[59], Filled(0.005f));
    EXPECT_EQ(table[60], PatternVector{});
    EXPECT_EQ(table[61], PatternVector{});
}

TEST(NearestPrototype, LearningRoundsEveryStepToSinglePrecision)
{
    // d = x - w and d / 2 each rounded to single precision before the sum:
    // 0x1.55120cp-1, where w + (x - w) / 2 in double would round to 0x1.55120ap-1.
    PrototypeTable table = FarTable();
    table[0] = Filled(0x1.964a36p-2f);
    NearestPrototype(table, Filled(0x1.defefap-1f), 1, true);
    EXPECT_EQ(table[0], Filled(0x1.55120cp-1f));
}

TEST(TrainPrototypes, ScheduleOf186Steps)
{
    const auto& schedule = TrainingSchedule();
    // The first steps are the last twelve ferropenic rows, then the normal
    // rows and the megaloblastic ones; the final pass ends at row 47.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(schedule[i], 48 + i);
    EXPECT_EQ(schedule[12], 60u);
    EXPECT_EQ(schedule[13], 61u);
    EXPECT_EQ(schedule[14], 0u);
    EXPECT_EQ(schedule[50], 36u);
    EXPECT_EQ(schedule[136], 60u);
    EXPECT_EQ(schedule[185], 47u);
    // So every row is replayed three times.
    std::array<int, PrototypeCount> times{};
    for (const std::size_t r : schedule)
        ++times[r];
    for (std::size_t r = 0; r < PrototypeCount; ++r)
        EXPECT_EQ(times[r], 3) << "row " << r;
}

TEST(TrainPrototypes, EveryReplayLearnsOnTopOfTheLast)
{
    PrototypeTable once;
    TrainPrototypes(once);
    EXPECT_NE(once, PrototypeTable());

    PrototypeTable twice = once;
    TrainPrototypes(twice);
    EXPECT_NE(twice, once);

    // A fresh table replays the same way: no state is shared between tables.
    PrototypeTable again;
    TrainPrototypes(again);
    EXPECT_EQ(again, once);
}

TEST(ImageVerdictOf, EveryClass)
{
    const struct {
        int patternClass;
        int verdict;
    } rows[] = {{61, 0}, {1, 2}, {37, 4}, {63, 1}, {0, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE("class " + std::to_string(row.patternClass));
        EXPECT_EQ(ImageVerdictOf(row.patternClass), row.verdict);
    }
}

}  // namespace
}  // namespace valto
