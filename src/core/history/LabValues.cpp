/*
 * Judges laboratory values against the limits of the table's current band and supplies the texts
 * and colours of the resulting states. Limits pass through the label's number format before they
 * are compared, so state and range label agree. StateOfLabel goes the other way, from a label's
 * text to its state.
 */
#include "history/LabValues.h"

#include "frame/Error.h"
#include "history/NumberText.h"

namespace valto {
namespace {

// A limit as the label writes it, read back: the comparison then agrees with
// what the user sees.
double Shown(float limit)
{
    // Writing and reading both use ".", whatever separator the user's text has.
    return *ParseDecimal(FormatGeneral(limit, "."), ".");
}

}  // namespace

std::string_view LabStateText(LabState state)
{
    switch (state) {
    case LabState::NoData: return "No hay dato";
    case LabState::Low: return "Bajo";
    case LabState::High: return "Alto";
    case LabState::Normal: return "Normal";
    }
    return {};
}

LabColour LabStateColour(LabState state)
{
    switch (state) {
    case LabState::NoData: return {128, 128, 128};
    case LabState::Low:
    case LabState::High: return {255, 0, 0};
    case LabState::Normal: return {0, 128, 0};
    }
    return {0, 0, 0};
}

std::string EstimatedStateText(LabState state)
{
    return std::string(LabStateText(state)) + " (estimado)";
}

LabColour EstimatedStateColour()
{
    return {0, 0, 255};
}

// The match is exact, and whether the value was estimated is not reported.
std::optional<LabState> StateOfLabel(std::string_view text)
{
    for (const LabState state : {LabState::NoData, LabState::Low, LabState::High, LabState::Normal})
        if (text == LabStateText(state) || text == EstimatedStateText(state))
            return state;
    return std::nullopt;
}

double ShownLow(const ReferenceTable& table, int column)
{
    return Shown(table.Low.at(table.Band).at(column));
}

double ShownHigh(const ReferenceTable& table, int column)
{
    return Shown(table.High.at(table.Band).at(column));
}

LabState EvaluateLabValue(const ReferenceTable& table, int column, std::string_view text, std::string_view separator)
{
    // Tested before parsing, so that an empty edit is a state and not a conversion error.
    if (text.empty())
        return LabState::NoData;
    const auto value = ParseDecimal(text, separator);
    if (!value)
        throw Error(NotDecimalMessage(text));
    if (*value < ShownLow(table, column))
        return LabState::Low;
    if (*value > ShownHigh(table, column))
        return LabState::High;
    return LabState::Normal;
}

std::string RangeLabel(const ReferenceTable& table, int column, std::string_view separator)
{
    // Must keep the same number format as Shown, or a value equal to a printed limit could be
    // judged outside it.
    return FormatGeneral(table.Low.at(table.Band).at(column), separator) + " - " +
           FormatGeneral(table.High.at(table.Band).at(column), separator);
}

}  // namespace valto
