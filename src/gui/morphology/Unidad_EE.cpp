#include "morphology/Unidad_EE.h"

namespace valto {

TCrea_EE::TCrea_EE(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Crea_EE"));
    setWindowTitle(QStringLiteral("Elemento Estructura"));
}

}  // namespace valto
