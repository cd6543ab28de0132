#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace valto {

class UpDown;

// The magnification dialog of the open command. Its result is the
// magnification, or 2 for "Cancel", Esc and the close box; a shown 0 does
// not end it. A magnification of 2 therefore reads as Cancel.
class TScale : public QDialog {
    Q_OBJECT
public:
    static constexpr int CancelCode = 2;

    explicit TScale(QWidget* parent = nullptr);

    QButtonGroup* ScaleRadioGrp() const { return radios_; }
    QLineEdit* ScaleEdit() const { return edit_; }
    UpDown* ScaleUpDn() const { return upDown_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }

    // Chooses the radio item with this number, as a click on it.
    void ChooseScale(int scale);
    // Shows a magnification the picture has: its radio item when it is one
    // of the list, else none, and the number in the edit.
    void ShowScale(int scale);
    void OKBtnClick();
    void CancelBtnClick() { done(CancelCode); }
    void reject() override { done(CancelCode); }

private:
    QButtonGroup* radios_;
    QLineEdit* edit_;
    UpDown* upDown_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace valto
