#pragma once

#include <QHBoxLayout>
#include <QPushButton>

namespace valto {

// The bottom row of a dialog: "Aceptar" (named OKBtn, the default button)
// and "Cancelar" (named CancelBtn) at the right. The captions are Spanish
// like every other text of the program, whatever the system's language.
inline QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel)
{
    ok->setObjectName(QStringLiteral("OKBtn"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace valto
