#pragma once

#include "history/ReferenceTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace valto {

// LabState, the state of one laboratory value beside its edit.
enum class LabState { NoData, Low, High, Normal };

// "No hay dato", "Bajo", "Alto", "Normal".
std::string_view LabStateText(LabState state);

struct LabColour {
    int red, green, blue;
};
// Grey (128, 128, 128) for no data, red (255, 0, 0) for low and high, green (0, 128, 0) for normal.
LabColour LabStateColour(LabState state);

// A value the laboratory prediagnosis filled in (a band's mean or a value
// computed from others) is no measurement: its state label says so in its
// own text, "Normal (estimado)", "Bajo (estimado)", "Alto (estimado)", in
// blue (0, 0, 255), so that it is told from a measured value at a glance.
std::string EstimatedStateText(LabState state);
LabColour EstimatedStateColour();
// The state a label's text stands for, measured or estimated; none for
// any other text.
std::optional<LabState> StateOfLabel(std::string_view text);

// The limits of a value as its range label shows them, with 7 significant
// digits: band 13 erythrocytes are 4.5 to 5.9 although the upper limit
// computes to 5.8999996 in single precision.
double ShownLow(const ReferenceTable& table, int column);
double ShownHigh(const ReferenceTable& table, int column);

// EvaluateLabValue: the state of a value's text in the table's band. Empty
// is no data; otherwise the text is read with `separator` and compared with
// the limits as the range label shows them, both limits belonging to the
// normal range: in band 13 haemoglobin 13.4 is "Bajo", 13.5 and 17.5 are
// "Normal", 17.6 is "Alto", and erythrocytes 5.9 are "Normal". A text that is
// not a number throws valto::Error with the conversion message; the caller
// then keeps the state it showed.
LabState EvaluateLabValue(const ReferenceTable& table, int column, std::string_view text, std::string_view separator);

// The range label of a value: Low, " - ", High of the band in the general
// format with 7 significant digits: "13.5 - 17.5" for band 13 haemoglobin,
// "70 - 70" for the protoporphyrin, "3.2 - 6" for band 0 reticulocytes.
std::string RangeLabel(const ReferenceTable& table, int column, std::string_view separator);

}  // namespace valto
