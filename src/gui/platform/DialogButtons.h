#pragma once

#include <QHBoxLayout>
#include <QPushButton>

namespace valto {

// The bottom row of a dialog: "OK" (named OKBtn, the default button) and
// "Cancel" (named CancelBtn) at the right.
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
