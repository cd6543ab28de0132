// The main window's commands of the clinical history.
#include "history/HistoryCommands.h"

#include "app/Main.h"
#include "history/BaseDatos.h"
#include "history/PatientStore.h"
#include "history/histbueno.h"
#include "platform/Prompts.h"

#include <QSettings>

namespace valto {

// Modal; the form keeps its record and controls from one showing to the
// next. A database the form cannot open is reported and the form not shown.
void OpcionesHistorialExecute(TVALTOMain& main)
{
    THistorialClinico* form = main.HistorialClinico();
    if (form && form->OpenTable())
        main.GetPrompts().RunModal(*form);
}

void OpcionesBaseDatosExecute(TVALTOMain& main)
{
    QSettings settings;
    const QString key = QString::fromLatin1(HistoryDatabaseSetting);
    TBaseDatos dialog(&main);
    dialog.SetStore(settings.value(key).toString());
    if (main.GetPrompts().RunModal(dialog) != QDialog::Accepted)
        return;
    if (dialog.Store().isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, dialog.Store());
    settings.sync();
    if (THistorialClinico* form = main.HistorialClinico())
        form->CloseStore();
}

}  // namespace valto
