#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

namespace valto {

// The plain OK/Cancel dialog: a framed area filling most of the window and
// the two buttons at the bottom. Never shown by itself; the wizard is built
// on it and inherits the frame and both buttons.
class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    QFrame* Bevel() const { return bevel_; }
    QPushButton* OKBtn() const { return ok_; }
    QPushButton* CancelBtn() const { return cancel_; }

private:
    QFrame* bevel_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace valto
