#include "prediagnosis/Wizard.h"

namespace valto {

TWin_Wizard::TWin_Wizard(QWidget* parent) : TOKBottomDlg(parent)
{
    setObjectName(QStringLiteral("Win_Wizard"));
}

}  // namespace valto
