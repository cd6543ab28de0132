/*
 * Builds a dialog with a sunken frame above an accept and a cancel button, which end it directly
 * with the standard QDialog results.
 */
#include "app/okcancl1.h"

#include "platform/DialogButtons.h"
#include "platform/TitleStrut.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace valto {

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : QDialog(parent), bevel_(new QFrame(this)), ok_(new QPushButton(QStringLiteral("Aceptar"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Diálogo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    bevel_->setObjectName(QStringLiteral("Bevel1"));
    bevel_->setFrameShape(QFrame::Box);
    bevel_->setFrameShadow(QFrame::Sunken);
    // The frame may grow from this size but not shrink below it, which also sets how small the
    // window can get.
    bevel_->setMinimumSize(360, 200);
    QHBoxLayout* buttons = OkCancelRow(ok_, cancel_);
    auto* layout = new QVBoxLayout(this);
    // With stretch 1 the frame takes the extra height when the window grows, while the rows below
    // keep theirs.
    layout->addWidget(bevel_, 1);
    layout->addLayout(buttons);
    layout->addWidget(TitleStrut(*this));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace valto
