#pragma once

#include "app/okcancl1.h"
#include "prediagnosis/WizardSteps.h"

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace valto {

class TVALTOMain;

// The step-by-step prediagnosis wizard, built on the plain OK/Cancel dialog:
// each click on "Siguiente >>" runs one step (open an image, analyse it,
// show the clinical history, prediagnose, show the details) with the main
// window's WizardMode set for the length of the click. Created once at
// start-up; its step, markers and captions last until the program ends.
// The dialog draws the state the wizard's state table gives it.
class TWin_Wizard : public TOKBottomDlg {
    Q_OBJECT
public:
    explicit TWin_Wizard(TVALTOMain* main);

    const WizardState& State() const { return state_; }
    int WizardStep() const { return state_.step; }

    // "Siguiente >>": runs the step WizardStep. An error inside the step is
    // shown, ends the click and leaves the step to be tried again.
    void OKBtnClick();
    // The cancel button: back to the first step; the dialog then closes.
    void CancelBtnClick();

protected:
    // Escape is the cancel button, as in every dialog of the program.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Enter(const WizardState& next);
    void Draw();
    void RunStep(WizardAction action);

    TVALTOMain* main_;
    WizardState state_;
    std::array<QLabel*, 4> markers_{};
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* informe_ = nullptr;  // "Informe...", once the prediagnosis has run
};

}  // namespace valto
