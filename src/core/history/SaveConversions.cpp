/*
 * Converts control entries to typed values and collects them in a record, with one SavedValue call
 * for each field that has a save rule.
 */
#include "history/SaveConversions.h"

#include "history/NumberText.h"

namespace valto {

FieldValue SavedValue(const FieldSpec& field, const ControlEntry& entry)
{
    switch (field.saveAs) {
    case SaveAs::None: return std::monostate{};
    case SaveAs::Text: return entry.text;
    case SaveAs::Number:
    case SaveAs::Choice: return ParseWholeNumber(entry.text).value_or(0);
    case SaveAs::NumberAsText: return std::to_string(ParseWholeNumber(entry.text).value_or(0));
    case SaveAs::Check: return entry.checked;
    }
    return std::monostate{};
}

PatientRecord RecordFromControls(const std::function<ControlEntry(const FieldSpec&)>& read)
{
    PatientRecord record;
    for (std::size_t i = 0; i < PatientFields.size(); ++i) {
        const FieldSpec& field = PatientFields[i];
        // `read` is never called for a None field, so the caller needs no entry for it. The index
        // passed to Set is the field's position in PatientFields.
        if (field.saveAs != SaveAs::None)
            record.Set(i, SavedValue(field, read(field)));
    }
    return record;
}

}  // namespace valto
