#include "history/histbueno.h"

namespace valto {

THistorialClinico::THistorialClinico(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HistorialClinico"));
}

}  // namespace valto
