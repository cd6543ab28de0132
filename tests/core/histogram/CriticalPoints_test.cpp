/*
 * Pins down which bins of a 256-bin histogram count as maxima and minima, and how the result is
 * worded and shown. FindCriticalPoints returns two ascending lists, CriticalPointsReport turns
 * them into text, and ShowCriticalPoints passes that text to a MessageSink. The histograms are
 * built from a few chosen bins, so each expected list can be worked out by hand.
 */
#include "histogram/CriticalPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace valto {
namespace {

using List = std::vector<std::int32_t>;

// Every bin gets `rest` first and the listed ones are then overwritten, so a listed 0.0f can punch
// a hole into a flat histogram.
GreyHistogram Bins(const std::map<int, float>& values, float rest = 0.0f)
{
    GreyHistogram h;
    h.bins.fill(rest);
    for (const auto& [g, v] : values)
        h[g] = v;
    return h;
}

TEST(FindCriticalPoints, Examples)
{
    const float a = 0.1f;
    // The smallest possible difference shows that bins are compared exactly, without a tolerance.
    const float above = std::nextafter(a, 1.0f);  // one step of single precision above a
    GreyHistogram rising;
    for (int g = 0; g < 256; ++g)
        rising[g] = static_cast<float>(g + 1);
    struct Row {
        const char* name;
        GreyHistogram h;
        List maxima;
        List minima;
    };
    // A level run from first to last is reported at (first + last) / 2, rounded down: 10..13 gives
    // 11, and 51..255 gives 153. Runs of empty bins differ: their minimum is the bin next to the
    // occupied ones, so a lone bin 100 gives 99 and 101 and not the middles of the empty
    // stretches. With nothing occupied, both lists stay empty.
    const Row rows[] = {
        {"every bin empty", Bins({}), {}, {}},
        {"only bin 2", Bins({{2, 1.0f}}), {2}, {1, 3}},
        {"only bin 100", Bins({{100, 1.0f}}), {100}, {99, 101}},
        {"only bin 253", Bins({{253, 1.0f}}), {253}, {252, 254}},
        {"only bin 0: a maximum at the end bin", Bins({{0, 1.0f}}), {0}, {1}},
        {"only bin 255", Bins({{255, 1.0f}}), {255}, {254}},
        {"plateau 10..13 gives its lower middle", Bins({{10, a}, {11, a}, {12, a}, {13, a}}), {11}, {9, 14}},
        {"plateau 10..11 gives its first bin", Bins({{10, a}, {11, a}}), {10}, {9, 12}},
        {"a plateau that rises again is no maximum",
         Bins({{10, 0.1f}, {11, 0.2f}, {12, 0.2f}, {13, 0.3f}, {14, 0.1f}}),
         {13},
         {9, 15}},
        {"a plateau entered falling and left rising is a minimum",
         Bins({{10, 0.5f}, {11, 0.2f}, {12, 0.2f}, {13, 0.2f}, {14, 0.2f}, {15, 0.5f}}),
         {10, 15},
         {9, 12, 16}},
        {"a plateau that falls again is no minimum",
         Bins({{10, 0.5f}, {11, 0.3f}, {12, 0.3f}, {13, 0.1f}, {14, 0.4f}}),
         {10, 14},
         {9, 13, 15}},
        {"every bin equal and non-zero", Bins({}, 0.25f), {127}, {127}},
        {"plateau from bin 0", Bins({{0, 0.2f}, {1, 0.2f}, {2, 0.2f}, {3, 0.2f}, {4, 0.1f}}), {1}, {5}},
        {"plateau up to bin 255",
         Bins({{249, 0.1f}, {250, 0.2f}, {251, 0.2f}, {252, 0.2f}, {253, 0.2f}, {254, 0.2f}, {255, 0.2f}}),
         {252},
         {248}},
        {"rising everywhere: the end bins", rising, {255}, {0}},
        {"one empty bin in a flat histogram", Bins({{50, 0.0f}}, 0.1f), {24, 153}, {50}},
        {"bins one step apart are not a plateau",
         Bins({{100, above}, {101, a}, {102, a}, {103, above}}),
         {100, 103},
         {99, 101, 104}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CriticalPoints points = FindCriticalPoints(row.h);
        EXPECT_EQ(points.maxima, row.maxima);
        EXPECT_EQ(points.minima, row.minima);
    }
}

TEST(CriticalPointsReport, MinimaFirstEachFollowedByASpace)
{
    struct Row {
        const char* name;
        CriticalPoints points;
        std::string expected;
    };
    // The braces fill maxima first and minima second, the reverse of the order in the report: {40}
    // is the maximum and {12, 80} are the minima.
    const Row rows[] = {
        {"two minima, one maximum",
         {{40}, {12, 80}},
         "Número de mínimos = 2\nNúmero de máximos = 1\n\nMínimos: [12 80 ]\nMáximos: [40 ]"},
        {"nothing counted", {}, "Número de mínimos = 0\nNúmero de máximos = 0\n\nMínimos: []\nMáximos: []"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CriticalPointsReport(row.points), row.expected);
    }
}

// Keeps the last message and counts the calls, so a test can tell one box from several.
class RecordingSink : public MessageSink {
public:
    void Show(const std::string& t, const std::string& x, MessageIcon i) override
    {
        title = t;
        text = x;
        icon = i;
        ++shown;
    }
    std::string title, text;
    // Starts as a value the test does not expect, so that None can only come from a call to Show.
    MessageIcon icon = MessageIcon::Warning;
    int shown = 0;
};

TEST(ShowCriticalPoints, OneBoxWithoutIcon)
{
    RecordingSink sink;
    const CriticalPoints points{{40}, {12, 80}};
    ShowCriticalPoints(points, sink);
    EXPECT_EQ(sink.shown, 1);
    EXPECT_EQ(sink.title, "Puntos Críticos del Histograma");
    EXPECT_EQ(sink.text, CriticalPointsReport(points));
    EXPECT_EQ(sink.icon, MessageIcon::None);
}

}  // namespace
}  // namespace valto
