#pragma once

namespace valto {

class TVALTOMain;

// "Numero de Nucleos" and "&Análisis de Imagen" on the active image window.
void OpcionesNumNucleosExecute(TVALTOMain& main);
void OpcionesPatronsExecute(TVALTOMain& main);

}  // namespace valto
