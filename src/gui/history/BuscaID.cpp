#include "history/BuscaID.h"

namespace valto {

TIDBusca::TIDBusca(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IDBusca"));
}

}  // namespace valto
