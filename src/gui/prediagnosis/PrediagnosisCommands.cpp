// The main window's commands of the prediagnosis.
#include "prediagnosis/PrediagnosisCommands.h"

#include "app/Main.h"
#include "platform/Prompts.h"
#include "prediagnosis/Wizard.h"

namespace valto {

// The wizard, modally, at the step where it was left.
void PrediagnosticoClick(TVALTOMain& main)
{
    if (TWin_Wizard* wizard = main.Win_Wizard())
        main.GetPrompts().RunModal(*wizard);
}

}  // namespace valto
