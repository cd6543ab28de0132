#pragma once

#include "classifier/PooledCounts.h"
#include "history/PatientAnalyses.h"
#include "history/PatientRecord.h"
#include "prediagnosis/FinalPrediagnosis.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace valto {

// The sentence every report ends with: the system proposes, the clinician decides.
inline constexpr std::string_view ReportDisclaimer = "VALTO propone; el diagnóstico corresponde al clínico";
inline constexpr std::string_view ReportTitle = "Informe de prediagnóstico de anemia";

// One laboratory value as the report prints it.
struct ReportLabValue {
    std::string caption;  // "Hemoglobina (g/dl)"
    std::string value;  // the text typed, or the estimate written by the prediagnosis
    std::string range;  // "12 - 16"
    std::string state;  // "Bajo", "Normal", ...
    bool estimated = false;  // filled by the laboratory prediagnosis, never measured
};

// Everything the prediagnosis report of one patient shows, computed from the
// stored record and analyses alone, so that the desktop and valto-cli print
// the same report for the same store.
struct PatientReport {
    std::string date;  // when the report was made: "31/12/2026 12:00"
    std::string version;

    // Identity.
    std::string id;
    std::string name;
    std::string birthDate;
    std::string age;  // "34 años", "3 meses"
    std::string sex;  // "Femenino", "Masculino"
    std::string ageBand;  // "adulto, hombre"

    // The clinical-history prediagnosis and the ticked signs its rules read.
    int historyVerdict = 0;
    std::string historyLine;  // "Por HC: ..." (empty for an undetermined anaemia)
    std::string historyText;  // what "Guardar" writes on PreMemo, or empty
    std::vector<std::string> historySigns;

    // The laboratory values, measured ones first, and the prediagnosis.
    std::vector<ReportLabValue> lab;
    int labVerdict = 0;
    std::string labMessage;  // "Posible Anemia Ferropenica", or why no answer could be given
    bool labAnswered = false;

    // The analysed fields and their pooled answer.
    std::vector<PatientAnalysis> fields;
    std::optional<PooledClassification> pooled;
    std::string imageLine;  // "Es ferropenica: 2 campos, 150 células", or NoImageAnalysis

    // The final prediagnosis joining the three sources, one line each.
    std::vector<std::string> finalLines;
};

// The report of a stored patient. The record's symptoms, age and laboratory
// texts are read as the form shows them (the age from the birth date as of
// `now`'s day, or else the stored age in years; numbers with `separator`);
// empty laboratory values
// are estimated as the laboratory prediagnosis fills them and marked so.
// The fields are pooled (verified counts where a review exists) and
// classified once. The final prediagnosis is the wizard's combined answer
// of the pooled image verdict, the history and the laboratory; without
// analyses it says NoImageAnalysis and lets the other two decide.
PatientReport BuildPatientReport(const PatientRecord& record, std::vector<PatientAnalysis> fields,
                                 std::string_view separator, std::chrono::system_clock::time_point now);

// The counts a field is pooled with: the verified ones when it was reviewed.
const PatternCounts& CountsToPool(const PatientAnalysis& field);

// The counts a patient's analyses are pooled with: each picture (its
// checksum at its magnification) once, by its latest analysis, in the order
// the pictures were first analysed; a picture analysed again is the same
// field and is not counted twice (a field without a checksum is always
// one of its own).
std::vector<PatternCounts> CountsToPool(std::span<const PatientAnalysis> fields);

// "2026-12-31T12:00:00+01:00" as "31/12/2026 12:00"; any other text as it is.
std::string ShownDateTime(const std::string& iso);

// The age band in words: 0 "al nacer" ... 12 "adulto, mujer", 13 "adulto, hombre".
std::string_view AgeBandText(int band);

}  // namespace valto
