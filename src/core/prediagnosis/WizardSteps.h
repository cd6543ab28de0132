#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace valto {

inline constexpr std::string_view WizardCaption = "Asistente para diagnostico";
inline constexpr std::string_view WizardDetailsTitle = "Detalles";

// The step list, one label per step, each preceded by its marker.
inline constexpr std::array<std::string_view, 4> WizardStepLabels = {"Abrir Imagen", "Procesar Imagen",
                                                                     "Abrir Hostorial", "Prediagnosticar"};

// What one step of the wizard runs.
enum class WizardAction {
    OpenImage,  // the open-image command
    AnalyseImage,  // the image analysis of the active image window
    OpenHistory,  // the clinical history form, modally
    FinalPrediagnosis,  // BtnPredFinalClick, in WizardMode
    Details,  // the "Detalles" box
    None,  // after the details nothing is left to run
};

WizardAction ActionOfStep(int step);

// What happens to the wizard.
enum class WizardInput {
    Click,  // "Siguiente >>" is clicked: its step starts
    StepDone,  // the step's action returned, even when the user cancelled inside it
    StepFailed,  // an error ended the click inside the step
    Cancel,  // the cancel button
    CloseBox,  // the window's close box
};

// The state of the wizard, which lives as long as the program.
struct WizardState {
    int step = 0;  // WizardStep: the step the next click runs, 0 to 5
    bool running = false;  // a click is running its step: WizardMode is set exactly then
    bool cancelledOnce = false;  // the cancel button reads "Cancelar" from its first use on
    int memo = -1;  // the memo text: -1 the welcome text, else the text step `memo` wrote
};

// NextStep: the state after `input`. A click starts the step (steps 0 to 2
// write their memo text) and is ignored while a step runs; a finished step
// moves one row down, but the details (step 4) can be shown again and again
// until the wizard is left; a failed one leaves the step
// where it was, to be tried again, and clears WizardMode all the same;
// cancel returns to step 0 keeping the memo; the close box changes nothing.
WizardState NextStep(const WizardState& current, WizardInput input);

// What the dialog draws for a state.
struct WizardView {
    std::array<bool, 4> markers{};  // Paso1 to Paso4
    std::string_view nextCaption;  // OKBtn
    bool nextEnabled = true;
    std::string_view cancelCaption;  // CancelBtn
    std::string memo;  // Memo1, lines separated by "\n"
};

// Idle at step s the markers of the steps before s show ("Siguiente >>",
// enabled, for steps 0 to 3; "Ver Detalles" with "Salir" at 4, disabled at
// 5); while a step runs its own marker shows too, and "Siguiente >>" is
// disabled during steps 1 to 3. The cancel button reads "Cancelar", in the
// language of every other caption from the first showing on, and "Salir"
// from step 4 on.
WizardView ViewOf(const WizardState& state);

// The seven lines of the welcome text.
extern const std::array<std::string_view, 7> WizardWelcomeLines;
// The memo text a step writes when it starts (steps 0 to 2; "" for others).
std::string_view WizardStepMemo(int step);

// The text of the "Detalles" box: "Resultados del análisis:\n\n", the lines
// of the image, history and laboratory verdicts as the wizard words them,
// and the whole text of the last image-analysis report. Without an image
// analysis of the patient the image's line is
// "Por Imagenes: Sin análisis de imagen\n\n". A laboratory line drawn with
// estimated values is followed by `labNote`, the line that names them
// (EstimatedNote), and a blank line.
std::string WizardDetailsText(std::optional<int> image, int history, int lab, std::string_view report,
                              std::string_view labNote = {});

}  // namespace valto
