#pragma once

namespace valto {

class TVALTOMain;

// The commands by recognition: one window per grey class of the active image.
void OpcionesBinarizaExecute(TVALTOMain& main);
void OpcionesEtiquetaExecute(TVALTOMain& main);
void OpcionesContornosExecute(TVALTOMain& main);

}  // namespace valto
