#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace valto {

// The record search dialog of the clinical history, created once at
// start-up. The delete command borrows it with other captions; the typed
// identifier stays between uses.
class TIDBusca : public QDialog {
    Q_OBJECT
public:
    explicit TIDBusca(QWidget* parent = nullptr);

    QLineEdit* EditBusca() const { return editBusca_; }
    QLabel* Label() const { return label_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* bevel_;
    QLabel* label_;
    QLineEdit* editBusca_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace valto
