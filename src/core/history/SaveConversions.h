#pragma once

#include "history/PatientFields.h"
#include "history/PatientRecord.h"

#include <functional>
#include <string>

namespace valto {

// What one control of the clinical history form holds when "Guardar" runs.
struct ControlEntry {
    std::string text;  // an edit's text, or the value string of the selected radio item ("" when none is)
    bool checked = false;  // a check box
};

// The value "Guardar" writes for a field from its control, by the field's
// save rule: texts unchanged; numbers read as decimal integers, anything else
// 0 ("tres" stores 0, "38" stores 38); numbers as text the same, as decimal
// text ("" stores "0"); a choice its value string as an integer (no selection
// stores 0, the value of the first item); a check box true or false. A field
// without a control stays empty.
FieldValue SavedValue(const FieldSpec& field, const ControlEntry& entry);

// The record "Guardar" appends: every field with a control converted from
// `read(field)`, the entry of the field's control; the fields without a
// control stay empty.
PatientRecord RecordFromControls(const std::function<ControlEntry(const FieldSpec&)>& read);

}  // namespace valto
