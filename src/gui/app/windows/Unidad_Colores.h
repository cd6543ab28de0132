#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace valto {

class UpDown;

// The grey-value picker of the structuring-element editor: created once and
// kept, so that it shows its last value again. The caller places it, shows
// it modally and reads Value() as red, green and blue alike.
class TColores : public QDialog {
    Q_OBJECT
public:
    explicit TColores(QWidget* parent = nullptr);

    int Value() const;
    QLineEdit* Edit_Color() const { return edit_; }
    UpDown* UpDownColor() const { return upDown_; }
    QPushButton* Aceptar() const { return accept_; }

    void AceptarClick();

protected:
    // Each time the picker opens its number is selected in the edit box, so
    // that a value can be typed even when "Aceptar" kept the focus.
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* edit_;
    UpDown* upDown_;
    QPushButton* accept_;
};

}  // namespace valto
