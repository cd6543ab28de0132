/*
 * Drives the five-step assistant as a state machine without side effects. NextStep takes a state
 * and an input and returns the new state; a click starts the current step, and its reported end
 * moves on to the next. ViewOf derives the markers, buttons and memo from that state alone, so the
 * caller has to carry out the step's action itself and report back with StepDone or StepFailed.
 */
#include "prediagnosis/WizardSteps.h"

#include "prediagnosis/FinalPrediagnosis.h"

namespace valto {
namespace {

constexpr int StepCount = 5;

// The index is the step being started, but the text announces the one after it: starting step 0,
// opening the image, shows the memo on processing it.
constexpr std::array<std::string_view, 3> StepMemos = {
    "Procesar Imagen... Este paso puede tardar varios minutos, debido a los procesos que tienen que realizarse "
    "para el reconocimiento de los objetos dentro de la imagen.",
    "Abir Historial...Es necesario que se inicie el registro de un nuevo paciente para que se pueda dar un "
    "prediagnostico",
    "Prediagnosticar...Para poder mostrar los resultados que el sistema proceso, presiona el boton de siguiente "
    "para terminar...",
};

}  // namespace

const std::array<std::string_view, 7> WizardWelcomeLines = {
    "Bienvenido al Asistente para el Prediagnostico ",
    "de Anemias.",
    "El primer proceso es \"Abrir una Imagen\",",
    "Para empezar el prediagnostico haz click en el ",
    "boton Siguiente",
    "(Algunos de los procesos pueden tardar algunos ",
    "minutos)",
};

WizardAction ActionOfStep(int step)
{
    switch (step) {
    case 0: return WizardAction::OpenImage;
    case 1: return WizardAction::AnalyseImage;
    case 2: return WizardAction::OpenHistory;
    case 3: return WizardAction::FinalPrediagnosis;
    case 4: return WizardAction::Details;
    }
    return WizardAction::None;
}

std::string_view WizardStepMemo(int step)
{
    if (step >= 0 && step < static_cast<int>(StepMemos.size()))
        return StepMemos[step];
    return {};
}

WizardState NextStep(const WizardState& current, WizardInput input)
{
    WizardState next = current;
    switch (input) {
    case WizardInput::Click:
        // A click during a running step is ignored, so a step cannot be started twice.
        if (current.running || current.step >= StepCount)
            return current;
        next.running = true;
        // Steps 3 and 4 have no memo of their own, so the text from step 2 stays on screen.
        if (!WizardStepMemo(current.step).empty())
            next.memo = current.step;
        return next;
    case WizardInput::StepDone:
        // Cancel clears `running`, so an end reported after it does not advance the wizard.
        if (!current.running)
            return current;
        next.running = false;
        // "Ver Detalles" stays usable: the details can be read again until
        // the wizard is left.
        if (ActionOfStep(current.step) != WizardAction::Details)
            ++next.step;
        return next;
    // The step stays the same, so the next click tries it again.
    case WizardInput::StepFailed: next.running = false; return next;
    case WizardInput::Cancel:
        // The memo is left alone: after a cancel the last text stays until step 0 is started
        // again, and the welcome does not return.
        next.step = 0;
        next.running = false;
        next.cancelledOnce = true;
        return next;
    case WizardInput::CloseBox: return current;
    }
    return current;
}

WizardView ViewOf(const WizardState& state)
{
    WizardView view;
    // Marks the finished steps and the running one: at step 2 the first two are marked, and the
    // third joins them once it starts.
    for (int i = 0; i < static_cast<int>(view.markers.size()); ++i)
        view.markers[i] = i < state.step || (state.running && i == state.step);
    const bool details = state.step >= 4;
    view.nextCaption = details ? "Ver Detalles" : "Siguiente >>";
    // The button stays enabled while steps 0 and 4 run, though NextStep ignores a click then.
    if (state.running)
        view.nextEnabled = state.step == 0 || state.step == 4;
    else
        view.nextEnabled = state.step < StepCount;
    view.cancelCaption = details ? "Salir" : "Cancelar";
    // A negative memo means that no step has been started yet, which is when the welcome lines are
    // shown.
    if (state.memo < 0) {
        for (std::size_t i = 0; i < WizardWelcomeLines.size(); ++i) {
            if (i)
                view.memo += '\n';
            view.memo += WizardWelcomeLines[i];
        }
    } else {
        view.memo = WizardStepMemo(state.memo);
    }
    return view;
}

std::string WizardDetailsText(std::optional<int> image, int history, int lab, std::string_view report,
                              std::string_view labNote)
{
    std::string text = "Resultados del análisis:\n\n";
    text += WizardImageLine(image);
    text += WizardHistoryLine(history);
    text += WizardLabLine(lab);
    if (!labNote.empty()) {
        text += labNote;
        // Two breaks, to set the note apart from the report that follows.
        text += "\n\n";
    }
    text += report;
    return text;
}

}  // namespace valto
