#pragma once

#include "prediagnosis/Symptoms.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace valto {

// The texts "Guardar" writes on the label PreMemo.
namespace history_text {
inline constexpr std::string_view NoAnaemia = "No tiene anemia, padece otra enfermedad";
inline constexpr std::string_view IronDeficiency = "Anemia por deficiencia de Hierro";
inline constexpr std::string_view VitaminB12 = "Anemia por falta de vitamina B12";
inline constexpr std::string_view FolicAcid = "Anemia por deficiencia de acido folico";
}  // namespace history_text

// The iron sum of the save-time rules: gastrointestinal disease weighs 0.8,
// dry skin 0.7, and parasites, each of the six bleeding sites, cheilosis,
// broken hair and koilonychia one point each. Nose, gums and stool bleeding,
// cheilosis, broken hair and koilonychia make 6; five of those with
// gastrointestinal disease 5.8, and with dry skin as well 6.5.
double IronSum(const SymptomChecks& checks);

// HistoryPrediagnosisText, run by "Guardar" before the record is written:
// the text for PreMemo, or nothing when the label keeps the text it has.
// Fewer than two of pallor, palpitations and fatigue: no anaemia. Memory loss
// without diarrhoea or jaundice and an iron sum of 6 or more: iron
// deficiency. Otherwise atrophic gastritis, diarrhoea and jaundice: B12;
// otherwise diarrhoea, alcohol and smooth tongue: folic acid; otherwise
// nothing. Only pallor gives "No tiene anemia, padece otra enfermedad";
// pallor and fatigue alone give nothing.
std::optional<std::string_view> HistoryPrediagnosisText(const SymptomChecks& checks);

// One row of GeneralSignsTable: the six general signs (pallor, palpitations,
// fatigue, memory loss, diarrhoea, jaundice) as 0 or 1, and the three flags.
struct GeneralSignsRow {
    std::array<std::int32_t, 6> inputs;
    std::int32_t normal;
    std::int32_t otherDisease;
    std::int32_t anaemia;
};

// One row of SpecificSignsTable: the twelve specific signs, in three groups
// of four (iron: bleeding, cheilosis, broken hair, koilonychia; B12:
// gastrointestinal disease, diarrhoea, jaundice, weight loss; folic acid:
// alcohol, smooth tongue, loss of appetite, tongue inflammation), the three
// flags and the number of ticked signs of each group.
struct SpecificSignsRow {
    std::array<std::int32_t, 12> inputs;
    std::int32_t iron;
    std::int32_t b12;
    std::int32_t folicAcid;
    std::int32_t ironCount;
    std::int32_t b12Count;
    std::int32_t folicCount;
};

// The 64 combinations of the general signs: normal with at most one sign,
// another disease with two or three, anaemia with four or more.
const std::array<GeneralSignsRow, 64>& GeneralSignsTable();

// The 4096 combinations of the specific signs: with a, b and f the group
// counts, iron when a >= 2 and b, f <= 1; B12 when b >= 2 and f, a <= 1;
// folic acid when f >= 2 and a, b <= 1; no flag otherwise.
const std::array<SpecificSignsRow, 4096>& SpecificSignsTable();

// The inputs of the two tables as the form's boxes give them (bleeding is 1
// when any of the six bleeding boxes is ticked).
std::array<std::int32_t, 6> GeneralSigns(const SymptomChecks& checks);
std::array<std::int32_t, 12> SpecificSigns(const SymptomChecks& checks);

// HistoryVerdict, by the two decision tables: 0 normal, 1 other disease,
// then, with four or more general signs, 4 iron deficiency, 2 B12, 3 folic
// acid, or 5 when the specific signs name no single kind. Pallor,
// palpitations, fatigue and memory loss alone give 5; with bleeding and
// koilonychia as well, 4.
int HistoryVerdict(const SymptomChecks& checks);

}  // namespace valto
