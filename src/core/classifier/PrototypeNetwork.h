#pragma once

#include "classifier/ClassifierTables.h"
#include "classifier/PatternCounts.h"

#include <array>
#include <cstddef>

namespace valto {

// The learned prototypes of the pattern network: 62 rows of 12 values.
// A new table holds the values of program start. The desktop program keeps
// one table for its whole run, so every analysis learns on top of the
// previous ones; nothing of it is saved. The CLI starts each run afresh.
class PrototypeTable {
public:
    PrototypeTable() : rows_(InitialPrototypes()) {}

    PatternVector& operator[](std::size_t p) { return rows_[p]; }
    const PatternVector& operator[](std::size_t p) const { return rows_[p]; }
    const std::array<PatternVector, PrototypeCount>& Rows() const { return rows_; }

    bool operator==(const PrototypeTable&) const = default;

private:
    std::array<PatternVector, PrototypeCount> rows_;
};

// What one step of the network did.
struct PrototypeStep {
    std::size_t winner = 0;  // the prototype that won and learned
    int patternClass = PatternNoClass;  // the class taken before learning
    int verdict = 0;  // the image verdict of that class when shown, otherwise 0
};

// One classification-and-learning step. The winner is the prototype of
// smallest distance to x, the lowest index among equal scores; its output
// column gives the class (forced to normal when x is one of the two normal
// training rows); a supervision of 61 or 63 replaces that class. The winner
// then moves half-way towards x when the class equals the supervision and
// away from x by half the difference when not. With `show` the verdict
// code of the class is returned (61: 0, 1: 2, 37: 4, anything else: 1).
// On the table of program start, x = (1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0)
// with supervision 61 gives class 61 and verdict 0.
PrototypeStep NearestPrototype(PrototypeTable& prototypes, const PatternVector& x, int supervision, bool show);

// The training replay before every classification: 186 steps over the
// training rows with their own classes, nothing shown, in this order:
// 48-59; 60, 61, 0-35, 36-59; 60, 61, 0-35, 36-59; 60, 61, 0-35, 36-47.
void TrainPrototypes(PrototypeTable& prototypes);

// The training rows in the order of the replay, 186 of them.
const std::array<std::size_t, 186>& TrainingSchedule();

// The image verdict of a network class: 0 normal, 2 megaloblastic,
// 4 ferropenic, 1 other disease (63, or no class).
int ImageVerdictOf(int patternClass);

}  // namespace valto
