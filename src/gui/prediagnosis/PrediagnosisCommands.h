#pragma once

namespace valto {

class TVALTOMain;

// "Prediagnostico Paso a Paso" and the tool-bar button "Prediagnostico": the
// wizard TWin_Wizard, shown modally.
void PrediagnosticoClick(TVALTOMain& main);

}  // namespace valto
