#pragma once

namespace valto {

class PrototypeTable;
class TVALTOMain;

// "Numero de Nucleos" and "&Análisis de Imagen" on the active image window.
void OpcionesNumNucleosExecute(TVALTOMain& main);
void OpcionesPatronsExecute(TVALTOMain& main);

// The prototype table of the pattern classifier: one for the whole run of
// the program, changed by every analysis, never saved.
PrototypeTable& ProgramPrototypes();

}  // namespace valto
