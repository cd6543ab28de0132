#pragma once

namespace valto {

class TVALTOMain;

// "Crear Elemento Estructura": the structuring-element editor TCrea_EE. The
// operators are rows of the table of image commands (needsElement).
void MorfologiaCreaEEExecute(TVALTOMain& main);

}  // namespace valto
