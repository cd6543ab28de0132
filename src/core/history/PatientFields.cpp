/*
 * Looks up entries of the PatientFields table by linear search and counts the characters of UTF-8
 * text.
 */
#include "history/PatientFields.h"

namespace valto {

std::optional<std::size_t> FieldIndex(std::string_view name)
{
    for (std::size_t i = 0; i < PatientFields.size(); ++i)
        if (PatientFields[i].name == name)
            return i;
    return std::nullopt;
}

const FieldSpec* FieldOfControl(std::string_view control)
{
    // Fields without a control hold an empty control name, so an empty search would otherwise
    // return the first of them, "Act_Sexual".
    if (control.empty())
        return nullptr;
    for (const FieldSpec& field : PatientFields)
        if (field.control == control)
            return &field;
    return nullptr;
}

std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)  // every byte but a continuation byte starts a character
            ++count;
    return count;
}

}  // namespace valto
