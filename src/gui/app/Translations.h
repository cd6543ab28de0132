#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace valto {

// The folders the program's own translation (valto_es.qm) is looked up in,
// in order: "translations" beside the program (a build), then
// share/valto/translations of an installed program (../share/valto beside
// its bin folder).
QStringList ProgramTranslationFolders();

// The program speaks Spanish whatever the system's language: Qt's own texts
// (file dialogs, message-box buttons) from qtbase_es of Qt's translations
// folder, and the program's texts that are not fixed (the file errors and
// the like) from valto_es.qm in the first of `folders` that holds it. A
// missing file leaves those texts in English; the program goes on. True
// when both were loaded.
bool InstallSpanishTranslations(QCoreApplication& application,
                                const QStringList& folders = ProgramTranslationFolders());

}  // namespace valto
