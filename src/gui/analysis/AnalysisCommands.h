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

// The analysis the wizard ran before its clinical history step, kept now for
// the patient the form shows (or, when it shows none, for the patient the
// user names after a question); nothing when the wizard has none waiting.
void KeepPendingAnalysis(TVALTOMain& main);

}  // namespace valto
