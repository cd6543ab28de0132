#pragma once

#include "history/PatientFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace valto {

// The value of one field: empty, a text (text and memo fields), a 32-bit
// integer or a boolean. Text fields read back as a (possibly empty) text,
// never as empty; integer and boolean fields are empty when never written.
using FieldValue = std::variant<std::monostate, std::string, std::int32_t, bool>;

// One row of the table General1 (PatientRecord), its 103 values in table
// order, each read and set by the field's table name.
class PatientRecord {
public:
    // Every text field "", every integer and boolean field empty.
    PatientRecord();

    const FieldValue& Value(std::size_t index) const { return values_.at(index); }
    // Throws valto::Error for a name that is not a field of the table.
    const FieldValue& Value(std::string_view field) const;

    // Sets a field; throws valto::Error for an unknown field, or a value whose
    // kind does not fit the field (a text for "Edad", a number for "Nombre").
    // Empty sets an integer or boolean field empty and a text field to "".
    void Set(std::string_view field, FieldValue value);
    void Set(std::size_t index, FieldValue value);

    // The text an edit shows for the field: texts as they are, integers in
    // decimal, booleans as "1" or "0", empty as "".
    std::string Text(std::string_view field) const;
    // An integer field's value, 0 when empty.
    std::int32_t Integer(std::string_view field) const;
    // A boolean field's value, false when empty: what a check box shows.
    bool Boolean(std::string_view field) const;

    std::string Id() const { return std::get<std::string>(values_[0]); }

    bool operator==(const PatientRecord&) const = default;

private:
    std::array<FieldValue, FieldCount> values_;
};

// Why a value does not fit its field, or nothing when it fits: a text longer
// than the field's size, or a value of another kind. The store refuses such a
// record; valto-cli reports the reason.
std::optional<std::string> ValueProblem(const FieldSpec& field, const FieldValue& value);

}  // namespace valto
