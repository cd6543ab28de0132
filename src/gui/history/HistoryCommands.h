#pragma once

namespace valto {

class TVALTOMain;

// "&Historial Clinico": the clinical-history form, shown modally.
void OpcionesHistorialExecute(TVALTOMain& main);

// "&Base de datos de pacientes...": chooses the store of the clinical
// histories, a file or the clinic's server, kept in the setting
// HistoryDatabase; the form opens the new store on its next showing.
void OpcionesBaseDatosExecute(TVALTOMain& main);

}  // namespace valto
