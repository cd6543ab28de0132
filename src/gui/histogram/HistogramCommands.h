#pragma once

namespace valto {

class TVALTOMain;

// "Histo&grama" of the main window: open and close histogram windows, and
// filter the active image window's cached histogram.
void OpcionesHistogramaExecute(TVALTOMain& main);
void OpcionesCierraHistoExecute(TVALTOMain& main);
void OpcionesFltHistoExecute(TVALTOMain& main);
void OpcionesFltHisto2Execute(TVALTOMain& main);

}  // namespace valto
