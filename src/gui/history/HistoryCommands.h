#pragma once

namespace valto {

class TVALTOMain;

// "&Historial Clinico": the clinical-history form, shown modally.
void OpcionesHistorialExecute(TVALTOMain& main);

}  // namespace valto
