#pragma once

#include "history/AgeBand.h"
#include "history/LabValues.h"
#include "history/ReferenceTable.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace valto {

// Which of the ten values, in the columns of the reference table, the
// prediagnosis filled in rather than the user typed.
using LabEstimates = std::array<bool, LabColumnCount>;

// The laboratory tab as the prediagnosis reads and fills it: the text of
// each of the ten edits, the state its label shows, and whether the value
// was filled in by the prediagnosis, in the columns of the reference table.
// Every state label starts "Normal".
struct LabSheet {
    std::array<std::string, LabColumnCount> texts{};
    std::array<LabState, LabColumnCount> states{};
    LabEstimates estimated{};

    LabSheet() { states.fill(LabState::Normal); }
};

// The record fields of the estimated values, in column order, joined with
// ", ": "Hematocrito, VCM"; empty when none.
std::string EstimatedFields(const LabEstimates& estimated);
// What a saved record's memo "Prediagnostico" says of the values that were
// estimated and so not stored: "Estimados por el prediagnóstico de
// laboratorio, no guardados: Hematocrito, VCM"; empty when none.
std::string EstimatedMemo(const LabEstimates& estimated);
// The line that follows a laboratory answer drawn with estimates:
// "Valores estimados, no medidos: Hematocrito, VCM"; empty when none.
std::string EstimatedNote(const LabEstimates& estimated);

// The age entry of the form: the age text, the unit selected in SelEdad and
// whether the first item of "Sexo" ("Femenino") is selected.
struct AgeEntry {
    std::string text = "18";
    AgeUnit unit = AgeUnit::Years;
    bool female = false;
};

// A changed edit text as the form takes it: the text is set and, when it
// differs from the one before, its state evaluated in the table's band; a
// text typed is a measured value. A
// text that is not a number keeps the state shown before; the conversion
// message is returned for the form to report.
std::optional<std::string> SetLabText(const ReferenceTable& table, LabSheet& sheet, int column, std::string text,
                                      std::string_view separator);

// The three scores: iron deficiency F, megaloblastic M and normal N.
struct LabScores {
    int normal = 0;  // N
    int megaloblastic = 0;  // M
    int ironDeficiency = 0;  // F
};

// The decision on the scores: 0 when N beats both others, otherwise 2 when
// M beats F, otherwise 4. Ties go against the normal state and, between the
// anaemias, to iron deficiency: M 5, F 5 give 4; N 5, M 5, F 2 give 2.
int LabDecision(const LabScores& scores);

struct LabOutcome {
    int verdict = 0;  // 0, 2 or 4
    LabScores scores;
};

// LabPrediagnosis on the form's values. First the age band is recomputed
// (UpdateAgeBand); then, value by value in the order of the columns, an
// empty text is filled (with the band's mean, or VCM = Hct x 10 / Eritr,
// HGM = Hb x 10 / Eritr, CHGM = Hb x 100 / Hct from the other texts), written
// in the general format with 7 significant digits and `separator`, and its
// state evaluated, before the value scores. Step 12 adds 100 to F when the
// protoporphyrin is "Alto" and the VCM "Bajo". An all-empty sheet for an
// adult man is filled with band 13's means and scores N 9, M 4, F 1: 0;
// Hct 42 and Eritr 4.5 fill the VCM with 93.33333.
// A haemoglobin, haematocrit, VCM or ferritin text that is not a number (the
// erythrocytes too when a value is computed from them), a non-numeric age,
// or a zero divisor throws valto::Error naming the value; the values filled
// before stay filled in `sheet` and the band stays recomputed.
LabOutcome LabPrediagnosis(ReferenceTable& table, const AgeEntry& age, LabSheet& sheet, std::string_view separator);

// "Prediagnosticar": the title and the message of its system-modal box.
inline constexpr std::string_view LabMessageTitle = "Posible Anemia";
// 0 "Posible estado normal o presencia de otra enfermedad no conocida",
// 2 "Posible Anemia Megaloblastica", 4 "Posible Anemia Ferropenica".
std::string_view LabPrediagnosisMessage(int code);

}  // namespace valto
