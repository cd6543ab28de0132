#pragma once

#include "history/PatientFields.h"
#include "history/PatientRecord.h"

#include <string>

namespace valto {

// What the control bound to a field shows for the current record.
struct ShownControl {
    std::string text;  // an edit's text: texts as they are, integers in decimal, "" when empty
    int item = -1;  // a radio group's selected item, -1 for none
    bool checked = false;
};

// The binding rule of the clinical history form: an edit shows the field's
// text; a radio group selects the item whose value string equals the field's
// value (none when no item does: an empty "Sexo" selects nothing, 1 selects
// "Masculino"); a check box is checked when the field is true. With no
// current record (null) every control is empty, unselected and unchecked.
ShownControl ShownValue(const FieldSpec& field, const PatientRecord* record);

}  // namespace valto
