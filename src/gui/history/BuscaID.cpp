/*
 * Asks for one record identifier in a small fixed-size dialog. It neither checks nor looks up the
 * text: "Aceptar" closes it even when the edit is empty, and the caller reads EditBusca after an
 * accepted run. One object serves both Buscar1Click and Borrar1Click.
 */
#include "history/BuscaID.h"

#include "platform/DialogButtons.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace valto {

// Initialisers run in the header's declaration order, so bevel_ must stay declared before label_
// and editBusca_, which take it as parent.
TIDBusca::TIDBusca(QWidget* parent)
    : QDialog(parent), bevel_(new QFrame(this)), label_(new QLabel(QStringLiteral(" Regitro a buscar"), bevel_)),
      editBusca_(new QLineEdit(bevel_)), ok_(new QPushButton(QStringLiteral("Aceptar"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("IDBusca"));
    setWindowTitle(QStringLiteral("Buscar"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    bevel_->setObjectName(QStringLiteral("Bevel1"));
    bevel_->setFrameShape(QFrame::Box);
    bevel_->setFrameShadow(QFrame::Sunken);
    label_->setObjectName(QStringLiteral("Label1"));
    editBusca_->setObjectName(QStringLiteral("EditBusca"));
    auto* inside = new QVBoxLayout(bevel_);
    inside->addWidget(label_);
    inside->addWidget(editBusca_);
    inside->addStretch();
    bevel_->setMinimumSize(260, 90);
    QHBoxLayout* buttons = OkCancelRow(ok_, cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bevel_, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog is reused, so each showing centres it again and gives the edit back the focus a
// clicked button may have taken. With 1920 by 1080 available from (0, 0) and a dialog of 300 by
// 160, centres (959, 539) and (149, 79) place it at (810, 460).
void TIDBusca::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not over the form that opens it.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    editBusca_->setFocus();
}

}  // namespace valto
