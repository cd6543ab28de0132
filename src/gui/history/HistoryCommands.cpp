// The main window's commands of the clinical history.
#include "history/HistoryCommands.h"

#include "app/Main.h"
#include "history/histbueno.h"
#include "platform/Prompts.h"

namespace valto {

// Modal; the form keeps its record and controls from one showing to the
// next. A database the form cannot open is reported and the form not shown.
void OpcionesHistorialExecute(TVALTOMain& main)
{
    THistorialClinico* form = main.HistorialClinico();
    if (form && form->OpenTable())
        main.GetPrompts().RunModal(*form);
}

}  // namespace valto
