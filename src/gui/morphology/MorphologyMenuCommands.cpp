// The main window's commands of the morphology.
#include "morphology/MorphologyMenuCommands.h"

#include "app/Main.h"
#include "morphology/Unidad_EE.h"
#include "platform/Prompts.h"

namespace valto {

// The editor shows its last drawing; the element changes only if the user
// accepts, saves or opens one.
void MorfologiaCreaEEExecute(TVALTOMain& main)
{
    if (TCrea_EE* editor = main.Crea_EE())
        main.GetPrompts().RunModal(*editor);
}

}  // namespace valto
