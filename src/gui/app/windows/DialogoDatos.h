#pragma once

#include "frame/ParameterSpec.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace valto {

class UpDown;

// The numeric parameter dialog. Its result R carries the outcome and the
// value at once: with L the lower limit in steps, R below L - 1 means
// cancelled, R = L - 1 the value 0, otherwise the value is R / StepsPerUnit.
// Whole-number parameters tie the up/down control to the edit box; real ones
// leave them untied and the dialog moves the number itself.
class TDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDataDialog(QWidget* parent = nullptr);

    // Caption, label, limits, default and mode of one parameter; may be
    // called again to ask the next parameter with the same dialog.
    void SetupDataDialog(const ParameterSpec& question);

    int StepsPerUnit() const { return stepsPerUnit_; }

    QLabel* LabelDataDlg() const { return label_; }
    QLineEdit* EditDataDlg() const { return edit_; }
    UpDown* UpDnDataDlg() const { return upDown_; }
    QPushButton* OKBtnDataDlg() const { return ok_; }
    QPushButton* CancelBtnDataDlg() const { return cancel_; }
    QPushButton* HlpBtnDataDlg() const { return help_; }
    // The line under the edit box that refuses a number written with the
    // other decimal separator; shown by "Aceptar", hidden by the next edit.
    QLabel* NumberRefusal() const { return refusal_; }
    bool Refused() const;

    void OKBtnDataDlgClick();
    void CancelBtnDataDlgClick();
    // The real-mode arrow rule; in whole-number mode the tie moves the number.
    void UpDnDataDlgClick(bool up);

    // Esc and the window's close box end the dialog as "Cancel" does, so that
    // no platform code can be mistaken for a value.
    void reject() override;
    // Every end of the dialog resets it, as hiding it does.
    void done(int result) override;

protected:
    void hideEvent(QHideEvent* event) override;
    // The up and down keys in the edit box act as the arrows in real mode too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reset();
    // The edit box's text with the system's decimal separator turned into "."
    // (a real ends at a point that is not the system's separator).
    std::string TypedText() const;

    QLabel* label_;
    QLabel* refusal_;
    QLineEdit* edit_;
    UpDown* upDown_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
    ParameterSpec spec_;
    int stepsPerUnit_ = 0;
};

}  // namespace valto
