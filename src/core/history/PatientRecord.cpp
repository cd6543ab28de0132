/*
 * Keeps one table row as an array of variants in table order and guards the kind of value each
 * slot may take. A field name is turned into an index first, so access by name and by index ends
 * at the same slot. Set checks the kind but not the length. An over-long text can therefore sit in
 * a record until ValueProblem is asked, as PatientStore::Append does before it writes.
 */
#include "history/PatientRecord.h"

#include "frame/Error.h"

namespace valto {
namespace {

std::size_t IndexOf(std::string_view field)
{
    const auto index = FieldIndex(field);
    if (!index)
        throw Error(std::string(field) + ": not a field of the table General1");
    return *index;
}

bool IsTextField(const FieldSpec& field)
{
    return field.type == FieldType::Text || field.type == FieldType::Memo;
}

}  // namespace

// A variant starts out as monostate, so only the text fields need filling. Id() depends on this:
// its std::get would throw on an empty first slot.
PatientRecord::PatientRecord()
{
    for (std::size_t i = 0; i < FieldCount; ++i)
        if (IsTextField(PatientFields[i]))
            values_[i] = std::string();
}

const FieldValue& PatientRecord::Value(std::string_view field) const
{
    return values_[IndexOf(field)];
}

void PatientRecord::Set(std::string_view field, FieldValue value)
{
    Set(IndexOf(field), std::move(value));
}

void PatientRecord::Set(std::size_t index, FieldValue value)
{
    // An index past the end throws std::out_of_range here, not valto::Error.
    const FieldSpec& field = PatientFields.at(index);
    if (IsTextField(field) && std::holds_alternative<std::monostate>(value))
        value = std::string();
    // Kinds must match exactly and nothing is converted: the text "42" is refused for an integer
    // field. The check comes before the store, so a refused value leaves the old one in place.
    const bool fits = std::holds_alternative<std::monostate>(value) ||
                      (IsTextField(field) && std::holds_alternative<std::string>(value)) ||
                      (field.type == FieldType::Integer && std::holds_alternative<std::int32_t>(value)) ||
                      (field.type == FieldType::Boolean && std::holds_alternative<bool>(value));
    if (!fits)
        throw Error(std::string(field.name) + ": a value of the wrong kind for this field");
    values_[index] = std::move(value);
}

std::string PatientRecord::Text(std::string_view field) const
{
    const FieldValue& value = Value(field);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return std::to_string(*number);
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "1" : "0";
    return {};
}

std::int32_t PatientRecord::Integer(std::string_view field) const
{
    // A field of another kind also gives 0 rather than an error; only an unknown name throws.
    const auto* number = std::get_if<std::int32_t>(&Value(field));
    return number ? *number : 0;
}

bool PatientRecord::Boolean(std::string_view field) const
{
    const auto* flag = std::get_if<bool>(&Value(field));
    return flag && *flag;
}

std::optional<std::string> ValueProblem(const FieldSpec& field, const FieldValue& value)
{
    const std::string name(field.name);
    if (std::holds_alternative<std::monostate>(value))
        return std::nullopt;
    if (IsTextField(field)) {
        const auto* text = std::get_if<std::string>(&value);
        if (!text)
            return name + ": a text field, given a value that is not a text";
        // A memo is long free text; only text fields have a size limit.
        const std::size_t length = CharacterCount(*text);
        // The limit itself still fits: with a size of 20, a text of 20 passes and one of 21 is
        // reported.
        if (field.type == FieldType::Text && length > static_cast<std::size_t>(field.size))
            return name + ": a text of " + std::to_string(length) + " characters, the field holds " +
                   std::to_string(field.size);
        return std::nullopt;
    }
    if (field.type == FieldType::Integer && !std::holds_alternative<std::int32_t>(value))
        return name + ": an integer field, given a value that is not an integer";
    if (field.type == FieldType::Boolean && !std::holds_alternative<bool>(value))
        return name + ": a boolean field, given a value that is not true or false";
    return std::nullopt;
}

}  // namespace valto
