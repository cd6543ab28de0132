/*
 * Fills the one ShownControl member that matches the field's control kind and leaves the others at
 * their defaults.
 */
#include "history/RecordBinding.h"

namespace valto {

ShownControl ShownValue(const FieldSpec& field, const PatientRecord* record)
{
    ShownControl shown;
    if (!record)
        return shown;
    switch (KindOf(field)) {
    case ControlKind::None: break;
    case ControlKind::Edit: shown.text = record->Text(field.name); break;
    case ControlKind::RadioGroup: {
        const std::string value = record->Text(field.name);
        // The scan doesn't stop at a match, so if two items share a value the later one is
        // selected.
        for (std::size_t i = 0; i < field.items.size(); ++i)
            if (field.items[i].value == value)
                shown.item = static_cast<int>(i);
        break;
    }
    case ControlKind::CheckBox: shown.checked = record->Boolean(field.name); break;
    }
    return shown;
}

}  // namespace valto
