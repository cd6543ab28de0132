// The main window's command that shows the clinical-history form.
#include "app/Main.h"
#include "history/histbueno.h"
#include "platform/Prompts.h"

namespace valto {

// Modal; the form keeps its record and controls from one showing to the next.
void TVALTOMain::OpcionesHistorialExecute()
{
    Guarded([this] {
        if (historial_ && historial_->OpenTable())
            prompts_.RunModal(*historial_);
    });
}

}  // namespace valto
