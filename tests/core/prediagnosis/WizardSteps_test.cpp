/*
 * Drives the wizard as a pure state machine. NextStep takes a state and an input and returns the
 * next state, ViewOf turns a state into markers, captions and memo, and ActionOfStep names the
 * work that belongs to a step. A click is two inputs: Click starts the step, and StepDone or
 * StepFailed ends it. The tests walk these transitions, compare the view at rest and while
 * running, and fix the exact wording of the memo and details texts.
 */
#include "prediagnosis/WizardSteps.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace valto {
namespace {

// One finished click.
WizardState Click(WizardState state)
{
    // Click only marks the step as running; the row moves down on StepDone. At step 4 StepDone
    // leaves the row where it is, so the details can be shown again.
    state = NextStep(state, WizardInput::Click);
    return NextStep(state, WizardInput::StepDone);
}

struct Row {
    int step;
    std::array<bool, 4> markers;
    std::string_view next;
    bool nextEnabled;
    std::string_view cancel;
};

// Checks a state between clicks, so it also demands that no step is running. While a step runs the
// markers and the button differ, and those views are compared separately.
void ExpectView(const WizardState& state, const Row& row)
{
    const WizardView view = ViewOf(state);
    EXPECT_EQ(state.step, row.step);
    EXPECT_FALSE(state.running);
    EXPECT_EQ(view.markers, row.markers);
    EXPECT_EQ(view.nextCaption, row.next);
    EXPECT_EQ(view.nextEnabled, row.nextEnabled);
    EXPECT_EQ(view.cancelCaption, row.cancel);
}

// Short names that let the marker rows below be read as pictures: {X, X, o, o} has the first two
// markers on.
constexpr bool o = false, X = true;

TEST(WizardSteps, EachClickMovesOneRowDown)
{
    const Row rows[] = {
        {0, {o, o, o, o}, "Siguiente >>", true, "Cancelar"}, {1, {X, o, o, o}, "Siguiente >>", true, "Cancelar"},
        {2, {X, X, o, o}, "Siguiente >>", true, "Cancelar"}, {3, {X, X, X, o}, "Siguiente >>", true, "Cancelar"},
        {4, {X, X, X, X}, "Ver Detalles", true, "Salir"},
    };
    // Indexed by step number, so the order must follow the steps 0 to 4.
    const WizardAction actions[] = {WizardAction::OpenImage, WizardAction::AnalyseImage, WizardAction::OpenHistory,
                                    WizardAction::FinalPrediagnosis, WizardAction::Details};
    WizardState state;
    for (const Row& row : rows) {
        SCOPED_TRACE("step " + std::to_string(row.step));
        ExpectView(state, row);
        EXPECT_EQ(ActionOfStep(state.step), actions[row.step]);
        // The click comes after the checks, so each row describes the wizard before its own step
        // runs. The last click is made at step 4 and leaves it there.
        state = Click(state);
    }
    // "Ver Detalles" shows the details again at every click, until "Salir".
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(state.step, 4);
        ExpectView(state, rows[4]);
        EXPECT_TRUE(NextStep(state, WizardInput::Click).running);
        state = Click(state);
    }
    EXPECT_EQ(NextStep(state, WizardInput::Cancel).step, 0);
}

// A state past the details (no click reaches it) shows the button off.
TEST(WizardSteps, PastTheDetailsTheButtonIsOff)
{
    WizardState state;
    state.step = 5;
    ExpectView(state, {5, {X, X, X, X}, "Ver Detalles", false, "Salir"});
    EXPECT_FALSE(NextStep(state, WizardInput::Click).running);
    EXPECT_EQ(ActionOfStep(5), WizardAction::None);
}

TEST(WizardSteps, WhileAStepRunsItsMarkerShowsAndWizardModeIsSet)
{
    struct Running {
        int step;
        std::array<bool, 4> markers;
        bool nextEnabled;
        std::string_view memoStart;  // the memo text the step wrote, or kept
    };
    // A running step already shows its own marker, so step 1 has two on where the wizard at rest
    // has one. The button stays enabled during steps 0 and 4 only. Step 3 has an empty memo text
    // and therefore keeps the one step 2 wrote, as does step 4.
    const Running rows[] = {
        {0, {X, o, o, o}, true, "Procesar Imagen... Este paso"},
        {1, {X, X, o, o}, false, "Abir Historial...Es necesario"},
        {2, {X, X, X, o}, false, "Prediagnosticar...Para poder"},
        {3, {X, X, X, X}, false, "Prediagnosticar...Para poder"},
        {4, {X, X, X, X}, true, "Prediagnosticar...Para poder"},
    };
    WizardState state;
    for (const Running& row : rows) {
        SCOPED_TRACE("step " + std::to_string(row.step));
        const WizardState running = NextStep(state, WizardInput::Click);
        EXPECT_TRUE(running.running);
        // Starting a step does not advance it; the number changes only with the StepDone sent at
        // the end of the loop.
        EXPECT_EQ(running.step, row.step);
        // A second click while the step runs changes nothing.
        EXPECT_EQ(NextStep(running, WizardInput::Click).memo, running.memo);
        const WizardView view = ViewOf(running);
        EXPECT_EQ(view.markers, row.markers);
        EXPECT_EQ(view.nextEnabled, row.nextEnabled);
        EXPECT_TRUE(view.memo.starts_with(row.memoStart)) << view.memo;
        state = NextStep(running, WizardInput::StepDone);
        EXPECT_FALSE(state.running);
    }
}

TEST(WizardSteps, CancelAtStepTwoStartsAgainWithCancelar)
{
    // Two clicks run steps 0 and 1, so the memo left behind is the "Abir Historial" text of step
    // 1. Cancel resets the row and the captions but not that memo.
    WizardState state = Click(Click(WizardState{}));
    ASSERT_EQ(state.step, 2);
    state = NextStep(state, WizardInput::Cancel);
    ExpectView(state, {0, {o, o, o, o}, "Siguiente >>", true, "Cancelar"});
    EXPECT_EQ(ActionOfStep(state.step), WizardAction::OpenImage);
    // The memo keeps the text of the last step that ran.
    EXPECT_TRUE(ViewOf(state).memo.starts_with("Abir Historial")) << ViewOf(state).memo;
    // "Cancelar" stays until "Salir".
    state = Click(state);
    EXPECT_EQ(ViewOf(state).cancelCaption, "Cancelar");
    // One click was made since the cancel, so three more reach step 4, where the caption turns to
    // "Salir". Cancel from there leads back to step 0 as well.
    state = Click(Click(Click(state)));
    EXPECT_EQ(ViewOf(state).cancelCaption, "Salir");
    state = NextStep(Click(state), WizardInput::Cancel);
    ExpectView(state, {0, {o, o, o, o}, "Siguiente >>", true, "Cancelar"});
}

TEST(WizardSteps, TheCloseBoxAfterTheFirstClickKeepsTheRow)
{
    WizardState state = Click(WizardState{});
    // Unlike Cancel, which returns to step 0, the close box keeps the progress, and the next
    // action is still that of step 1.
    state = NextStep(state, WizardInput::CloseBox);
    ExpectView(state, {1, {X, o, o, o}, "Siguiente >>", true, "Cancelar"});
    EXPECT_EQ(ActionOfStep(state.step), WizardAction::AnalyseImage);
}

TEST(WizardSteps, AnErrorEndsTheClickAndTheStepCanBeTriedAgain)
{
    WizardState state = Click(Click(Click(WizardState{})));
    state = NextStep(state, WizardInput::Click);
    ASSERT_TRUE(state.running);
    // StepFailed clears the running flag and leaves the step at 3, so the next click repeats the
    // same action. StepDone counts only while a step runs, otherwise the late one below would move
    // the wizard to 4.
    state = NextStep(state, WizardInput::StepFailed);
    ExpectView(state, {3, {X, X, X, o}, "Siguiente >>", true, "Cancelar"});
    EXPECT_EQ(ActionOfStep(state.step), WizardAction::FinalPrediagnosis);
    // A stray completion after the failure moves nothing.
    EXPECT_EQ(NextStep(state, WizardInput::StepDone).step, 3);
}

TEST(WizardSteps, TheWelcomeTextHasSevenLines)
{
    // The texts are compared character by character, including the blanks before some line breaks.
    // Six breaks make the seven lines.
    const std::string memo = ViewOf(WizardState{}).memo;
    EXPECT_EQ(memo, "Bienvenido al Asistente para el Prediagnostico \n"
                    "de Anemias.\n"
                    "El primer proceso es \"Abrir una Imagen\",\n"
                    "Para empezar el prediagnostico haz click en el \n"
                    "boton Siguiente\n"
                    "(Algunos de los procesos pueden tardar algunos \n"
                    "minutos)");
    EXPECT_EQ(WizardStepMemo(0),
              "Procesar Imagen... Este paso puede tardar varios minutos, debido a los procesos que tienen que "
              "realizarse para el reconocimiento de los objetos dentro de la imagen.");
    EXPECT_EQ(WizardStepMemo(1), "Abir Historial...Es necesario que se inicie el registro de un nuevo paciente para "
                                 "que se pueda dar un prediagnostico");
    EXPECT_EQ(WizardStepMemo(2), "Prediagnosticar...Para poder mostrar los resultados que el sistema proceso, "
                                 "presiona el boton de siguiente para terminar...");
    EXPECT_EQ(WizardStepMemo(3), "");
}

TEST(WizardSteps, TheDetailsEndWithTheWholeReport)
{
    // The arguments are the image, history and laboratory verdicts, then the report. History code
    // 5 gets no "Por HC" line here, while 3 in the next case does; laboratory code 2 reads
    // "Megaloblastica B12".
    const std::string report = "Reporte del analisis\nCelulas circulares: 12\n";
    EXPECT_EQ(WizardDetailsText(4, 5, 2, report),
              "Resultados del análisis:\n\nPor Imagenes: Ferropenica\n\nPor EL: Megaloblastica B12\n\n" + report);
    EXPECT_EQ(WizardDetailsText(0, 3, 0, ""),
              "Resultados del análisis:\n\nPor Imagenes: Normal\n\nPor HC: Megaloblastica por Acido Folico\n\nPor EL: "
              "Normal\n\n");
    // A patient without an image analysis is not a normal image.
    EXPECT_EQ(WizardDetailsText(std::nullopt, 4, 4, ""),
              "Resultados del análisis:\n\nPor Imagenes: Sin análisis de imagen\n\nPor HC: Ferropenica\n\nPor EL: "
              "Ferropenica\n\n");
}

TEST(WizardSteps, TheLaboratoryLineNamesTheEstimatedValues)
{
    // The optional fifth text goes between the verdicts and the report, followed by a blank line.
    // Without it, as in the calls of the test above, the report follows the verdicts directly.
    EXPECT_EQ(WizardDetailsText(0, 0, 0, "Reporte\n", "Valores estimados, no medidos: VCM"),
              "Resultados del análisis:\n\nPor Imagenes: Normal\n\nPor HC: Normal\n\nPor EL: Normal\n\n"
              "Valores estimados, no medidos: VCM\n\nReporte\n");
}

}  // namespace
}  // namespace valto
