/*
 * A small modal picker for one number from 0 to 255, in which the edit box takes typed input while
 * the up-down holds the value that callers read. Accepting brings the two into step before the
 * dialog closes.
 */
#include "app/windows/Unidad_Colores.h"

#include "app/CommandGuard.h"
#include "platform/UpDown.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace valto {

TColores::TColores(QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(QStringLiteral("0"), this)), upDown_(new UpDown(this)),
      accept_(new QPushButton(QStringLiteral("Aceptar"), this))
{
    setObjectName(QStringLiteral("Colores"));
    setWindowTitle(QStringLiteral("Colores"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    edit_->setObjectName(QStringLiteral("Edit_Color"));
    upDown_->setObjectName(QStringLiteral("UpDownColor"));
    accept_->setObjectName(QStringLiteral("Aceptar"));
    upDown_->SetLimits(0, 255);
    upDown_->SetPosition(0);
    upDown_->SetAssociate(edit_);
    accept_->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog border: not resizable
    layout->addWidget(edit_);
    layout->addWidget(upDown_);
    layout->addWidget(accept_);
    connect(accept_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { AceptarClick(); }); });
}

// Reads the up-down and not the text, so digits typed but not yet accepted may not show here.
int TColores::Value() const
{
    return upDown_->Position();
}

void TColores::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edit_->setFocus();
    edit_->selectAll();
}

void TColores::AceptarClick()
{
    // Must come before accept(), since the caller reads Value() once the dialog has returned.
    upDown_->FollowAssociate();
    hide();
    accept();
}

}  // namespace valto
