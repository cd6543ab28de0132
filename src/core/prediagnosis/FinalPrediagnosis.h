#pragma once

#include "prediagnosis/LabPrediagnosis.h"
#include "prediagnosis/Symptoms.h"

#include <optional>
#include <string>
#include <string_view>

namespace valto {

// What "< < Prediagnostico Final > >" reads: the image verdict of the
// patient's own image analyses, HistoryVerdict, LabPrediagnosis, and the
// three boxes of the last tab.
struct FinalInputs {
    // I: 0, 1, 2 or 4; none when the patient has no image analysis. A
    // missing analysis is never read as a normal image: the answer says
    // there is none and rests on the other two sources.
    std::optional<int> image;
    int history = 0;  // H: 0 to 5
    int lab = 0;  // L: 0, 2 or 4
    bool boxImag = false;
    bool boxHC = false;
    bool boxEL = false;
};

inline constexpr std::string_view FinalTitle = "Resultados";

// Said in place of the image's verdict when the patient has no image analysis.
inline constexpr std::string_view NoImageAnalysis = "Sin análisis de imagen";

// By hand: "Resultados \n\n" and one line for each ticked box in the order
// image, history, laboratory: "Por Imagen: Otra enfermedad\n\n",
// "Por HC: Otra anemia\n\n" for H 5, "Por EL: Megaloblastica\n\n" for L 2.
// Without an image analysis the image's line is
// "Por Imagen: Sin análisis de imagen\n\n".
std::string FinalPrediagnosisByHand(const FinalInputs& in);

// In the wizard the boxes are ignored and the first rule that applies
// decides: I equals L gives the image's word; H from I to I + 2 gives the
// history's word; H from L to L + 2 the same; otherwise three lines with
// "Por Imagenes:", "Por HC:" and "Por EL: ... B12" wordings. I 4, H 0, L 4
// give "Resultados \n\nFerropenica"; I 4, H 5, L 2 give no word.
// Without an image analysis only the history and the laboratory can agree
// (H from L to L + 2): H 4, L 4 give
// "Resultados \n\nFerropenica\n\nSin análisis de imagen"; otherwise the
// three lines, the image's being "Por Imagenes: Sin análisis de imagen\n\n".
std::string FinalPrediagnosisInWizard(const FinalInputs& in);

// BtnPredFinalClick's text: the wizard's form while WizardMode is set.
std::string FinalPrediagnosisText(const FinalInputs& in, bool wizardMode);

// The three boxes of the last tab, not bound to the record.
struct FinalBoxes {
    bool boxImag = false;  // "Prediagnostico por Imagenes"
    bool boxHC = false;  // "Prediagnostico por Historial Clinico"
    bool boxEL = false;  // "Prediagnostico por Estudio de Laboratorio"
};

// BtnPredFinalClick on the form's values: reads the image verdict, runs
// HistoryVerdict and then LabPrediagnosis (which fills the empty values of
// `sheet` and recomputes the band) whatever boxes are ticked, and returns
// the text of the "Resultados" box. Throws as LabPrediagnosis does.
std::string BtnPredFinalText(int imageVerdict, const SymptomChecks& checks, ReferenceTable& table, const AgeEntry& age,
                             LabSheet& sheet, std::string_view separator, const FinalBoxes& boxes, bool wizardMode);

// The lines of the three sources as the wizard writes them, also used by
// its details: "Por Imagenes: ...", "Por HC: ..." (nothing for 5),
// "Por EL: ..." ("Por EL: Megaloblastica B12\n\n" for 2); no image
// analysis is "Por Imagenes: Sin análisis de imagen\n\n".
std::string WizardImageLine(std::optional<int> image);
std::string WizardHistoryLine(int history);
std::string WizardLabLine(int lab);

}  // namespace valto
