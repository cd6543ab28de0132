#pragma once

namespace valto {

class TVALTOMain;

// "Crear Elemento Estructura": shows the structuring-element editor TCrea_EE
// modally. The operators are rows of the table of image commands
// (needsElement); the runner hands them the editor's element.
void MorfologiaCreaEEExecute(TVALTOMain& main);

}  // namespace valto
