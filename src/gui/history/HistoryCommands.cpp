// The main window's commands of the clinical history.
#include "history/HistoryCommands.h"

#include "app/Main.h"

namespace valto {

// The form THistorialClinico has no fields yet, so the command shows nothing.
void OpcionesHistorialExecute(TVALTOMain& main)
{
    (void)main;
}

}  // namespace valto
