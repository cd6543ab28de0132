// The main window's commands of the image analysis.
#include "analysis/AnalysisCommands.h"

#include "app/Main.h"

namespace valto {

// The nuclei count and the analysis are not built yet: both commands do nothing.
void OpcionesNumNucleosExecute(TVALTOMain& main)
{
    (void)main;
}

void OpcionesPatronsExecute(TVALTOMain& main)
{
    (void)main;
}

}  // namespace valto
