/*
 * Decides the supervision class of an image from which values lead each triple. Dominance turns
 * the features into zeros and ones, ExactCountOverride may replace the first six of them, and
 * DecidePatternClass reads each triple as a number from 0 to 7 and looks it up in the bit sets of
 * the rule rows.
 */
#include "classifier/PatternRules.h"

#include "classifier/ClassifierTables.h"

#include <algorithm>

namespace valto {

namespace {

constexpr TripleSet Any = AnyPattern;
constexpr TripleSet P(std::string_view digits)
{
    return PatternsOf(digits);
}

// Shape, nucleoli, size, haemoglobin, class.
constexpr PatternRule Rules[] = {
    {P("100 010 110"), P("101 111"), Any, Any, PatternMegaloblastic},
    {P("100 010 110"), P("100"), P("001 011"), Any, PatternMegaloblastic},
    {P("100"), P("100 110"), P("010"), Any, PatternNormal},
    {P("100"), P("100 110"), P("100 110"), P("001 010 011"), PatternFerropenic},
    {P("010"), P("100"), P("100 110"), P("001 010 011"), PatternFerropenic},
    {P("010"), P("100"), P("010"), P("001"), PatternFerropenic},
    {P("010"), P("110"), P("100 110"), P("001 010 011"), PatternFerropenic},
    {P("110"), P("100"), P("010 100 110"), P("001 010 011"), PatternFerropenic},
    {P("110"), P("110"), P("100 110"), P("001 010 011"), PatternFerropenic},
};

using Set = std::array<float, 3>;

// Exact comparison works here because the raw values are whole counts, which a float holds exactly
// up to 2^24.
bool TripleIs(const RawTriples& raw, std::size_t first, const Set& set)
{
    return raw[first] == set[0] && raw[first + 1] == set[1] && raw[first + 2] == set[2];
}

bool Holds(TripleSet set, int pattern)
{
    // The shift binds tighter than &, so this reads bit number pattern. The set "100 110" has bits
    // 4 and 6, so pattern 6 gives true and pattern 5 false.
    return (set >> pattern & 1u) != 0;
}

}  // namespace

DominancePattern Dominance(const ImageFeatures& features)
{
    DominancePattern pattern{};
    for (std::size_t t = 0; t < FeatureCount; t += 3) {
        const float m = std::max({features[t], features[t + 1], features[t + 2]});
        // Skipping avoids a division by zero and leaves the triple at 000, which only a set such
        // as Any accepts.
        if (m == 0)
            continue;
        // A value divided by the largest reaches 1 only when it equals it.
        for (std::size_t i = t; i < t + 3; ++i)
            pattern[i] = features[i] / m >= 1.0f ? 1 : 0;
    }
    return pattern;
}

bool ExactCountOverride(const RawTriples& raw)
{
    struct Sets {
        std::size_t first;
        Set one;
        Set two;
    };
    const Sets sets[] = {
        {0, {2, 5, 3}, {5, 12, 0}},
        {3, {0, 2, 0}, {17, 0, 2}},
        {6, {1, 6, 3}, {0, 11, 6}},
        {9, {3, 6, 1}, {2, 15, 0}},
    };
    // Each triple is checked on its own, so one may match its first set while another matches its
    // second.
    return std::all_of(std::begin(sets), std::end(sets), [&raw](const Sets& s) {
        return TripleIs(raw, s.first, s.one) || TripleIs(raw, s.first, s.two);
    });
}

int TriplePattern(const DominancePattern& pattern, std::size_t triple)
{
    const std::size_t first = triple * 3;
    return pattern[first] * 4 + pattern[first + 1] * 2 + pattern[first + 2];
}

std::span<const PatternRule> PatternRuleTable()
{
    return Rules;
}

int DecidePatternClass(const DominancePattern& pattern)
{
    for (const PatternRule& rule : Rules) {
        if (Holds(rule.shape, TriplePattern(pattern, 0)) && Holds(rule.nucleoli, TriplePattern(pattern, 1)) &&
            Holds(rule.size, TriplePattern(pattern, 2)) && Holds(rule.haemoglobin, TriplePattern(pattern, 3)))
            return rule.patternClass;
    }
    // An image without measured cells ends here: its triples are all 111, and no row's shape set
    // holds 111.
    return PatternOtherDisease;
}

int PatternRules(const RawTriples& raw, const ImageFeatures& features)
{
    DominancePattern pattern = Dominance(features);
    // The test reads the raw counts, since normalising loses the totals: (5, 12, 0) and (10, 24,
    // 0) give the same features.
    if (ExactCountOverride(raw)) {
        // Shape 100, nucleoli 101; size and haemoglobin keep their values.
        constexpr std::uint8_t forced[] = {1, 0, 0, 1, 0, 1};
        // The six values replace shape and nucleoli. The first rule takes 100 with 101 for any
        // size and haemoglobin, so the override leads to megaloblastic.
        std::copy(std::begin(forced), std::end(forced), pattern.begin());
    }
    return DecidePatternClass(pattern);
}

}  // namespace valto
