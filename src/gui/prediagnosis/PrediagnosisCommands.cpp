// The main window's commands of the prediagnosis.
#include "prediagnosis/PrediagnosisCommands.h"

#include "app/Main.h"

namespace valto {

// The wizard has no steps yet, so the command shows nothing.
void PrediagnosticoClick(TVALTOMain& main)
{
    (void)main;
}

}  // namespace valto
