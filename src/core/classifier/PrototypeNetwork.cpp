#include "classifier/PrototypeNetwork.h"

#include <cmath>

namespace valto {

namespace {

std::array<std::size_t, 186> BuildSchedule()
{
    std::array<std::size_t, 186> schedule{};
    std::size_t n = 0;
    const auto rows = [&](std::size_t first, std::size_t last) {
        for (std::size_t r = first; r <= last; ++r)
            schedule[n++] = r;
    };
    rows(48, 59);
    for (int pass = 0; pass < 2; ++pass) {
        rows(60, 61);
        rows(0, 35);
        rows(36, 59);
    }
    // The last pass leaves the final twelve ferropenic rows out.
    rows(60, 61);
    rows(0, 35);
    rows(36, 47);
    return schedule;
}

bool IsNormalTrainingRow(const PatternVector& x)
{
    const auto& training = TrainingPatterns();
    return x == training[60].values || x == training[61].values;
}

int ClassOfCode(const OutputCode& code)
{
    for (const int patternClass : {PatternMegaloblastic, PatternFerropenic, PatternNormal})
        if (code == ClassCode(patternClass))
            return patternClass;
    return PatternNoClass;
}

}  // namespace

PrototypeStep NearestPrototype(PrototypeTable& prototypes, const PatternVector& x, int supervision, bool show)
{
    PrototypeStep step;
    // The search starts from -1000 and takes only a strictly higher score,
    // so the lowest index wins a tie. Should no score beat -1000 (a table
    // pushed far away by long learning), prototype 0 stays the winner.
    float best = -1000.0f;
    for (std::size_t p = 0; p < PrototypeCount; ++p) {
        const PatternVector& w = prototypes[p];
        // Squares in double precision, summed from position 0 to 11 into a
        // single-precision total: the rounding of every step is part of who wins.
        float total = 0;
        for (std::size_t i = 0; i < FeatureCount; ++i) {
            const double d = static_cast<double>(w[i]) - static_cast<double>(x[i]);
            total = static_cast<float>(static_cast<double>(total) + d * d);
        }
        const float score = -static_cast<float>(std::sqrt(static_cast<double>(total)));
        if (score > best) {
            best = score;
            step.winner = p;
        }
    }

    OutputCode code{};
    const auto& output = OutputTable();
    for (std::size_t k = 0; k < FeatureCount; ++k)
        code[k] = output[k][step.winner];
    if (IsNormalTrainingRow(x))
        code = ClassCode(PatternNormal);

    int c = ClassOfCode(code);
    // The rule base's normal and other-disease answers replace the network's.
    if (supervision == PatternOtherDisease || supervision == PatternNormal)
        c = supervision;
    step.patternClass = c;

    PatternVector& w = prototypes[step.winner];
    for (std::size_t i = 0; i < FeatureCount; ++i) {
        // Each step is stored in single precision.
        float d = x[i] - w[i];
        d = d * 0.5f;
        w[i] = c == supervision ? w[i] + d : w[i] - d;
    }

    step.verdict = show ? ImageVerdictOf(c) : 0;
    return step;
}

const std::array<std::size_t, 186>& TrainingSchedule()
{
    static const std::array<std::size_t, 186> schedule = BuildSchedule();
    return schedule;
}

void TrainPrototypes(PrototypeTable& prototypes)
{
    const auto& training = TrainingPatterns();
    for (const std::size_t r : TrainingSchedule())
        NearestPrototype(prototypes, training[r].values, training[r].patternClass, false);
}

int ImageVerdictOf(int patternClass)
{
    switch (patternClass) {
    case PatternNormal: return 0;
    case PatternMegaloblastic: return 2;
    case PatternFerropenic: return 4;
    default: return 1;
    }
}

}  // namespace valto
