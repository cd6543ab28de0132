// The main window's commands of the morphology.
#include "morphology/MorphologyMenuCommands.h"

#include "app/Main.h"

namespace valto {

// The editor has no element yet, so the command shows nothing.
void MorfologiaCreaEEExecute(TVALTOMain& main)
{
    (void)main;
}

}  // namespace valto
