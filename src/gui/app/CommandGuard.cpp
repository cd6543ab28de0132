/*
 * Climbs from the widget itself, which may already be the main window, to the nearest TVALTOMain
 * and runs the command once, there or under local handlers.
 */
#include "app/CommandGuard.h"

#include "app/Main.h"

namespace valto {

void RunGuarded(QWidget& from, const std::function<void()>& command)
{
    for (QWidget* widget = &from; widget; widget = widget->parentWidget())
        if (auto* main = qobject_cast<TVALTOMain*>(widget)) {
            main->Guarded(command);
            return;
        }
    try {
        command();
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    } catch (...) {
        qWarning("unknown error");
    }
}

}  // namespace valto
