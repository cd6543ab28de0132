/*
 * Checks the table of patient fields for consistency and its two look-ups. The first test walks
 * through the whole table and holds rules that tie a field's control, type, size and items
 * together; the second looks up single fields by name and by control.
 */
#include "history/PatientFields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace valto {
namespace {

TEST(PatientFields, NamesAndControlsAreUniqueAndEveryControlHasARule)
{
    std::set<std::string_view> names;
    std::set<std::string_view> controls;
    for (const FieldSpec& field : PatientFields) {
        SCOPED_TRACE(std::string(field.name));
        EXPECT_TRUE(names.insert(field.name).second);
        // A field without a control has nothing to save from a form, so the two properties must go
        // together.
        EXPECT_EQ(field.control.empty(), field.saveAs == SaveAs::None);
        if (!field.control.empty()) {
            EXPECT_TRUE(controls.insert(field.control).second);
        }
        // Items belong to radio groups and to no other kind of control.
        EXPECT_EQ(KindOf(field) == ControlKind::RadioGroup, !field.items.empty());
        EXPECT_EQ(field.size > 0, field.type == FieldType::Text || field.type == FieldType::Memo);
        // A number kept as text must hold the widest 32-bit integer it may get.
        if (field.saveAs == SaveAs::NumberAsText) {
            EXPECT_GE(field.size, 10);
        }
    }
    // Fields 85 to 93 have no control; every other field has one.
    EXPECT_EQ(controls.size(), FieldCount - 9);
}

// Prediagnostico has no control, and asking for its empty control name must find nothing, although
// several fields carry that empty name.
TEST(PatientFields, LookUpByNameAndByControl)
{
    struct Row {
        const char* name;
        std::size_t index;
        const char* control;
    };
    const Row rows[] = {
        {"ID", 0, "GralIDEdit"},
        {"Edo_Civil", 9, "GralEdoCivilRG"},
        {"Cuando_Perd_Peso", 72, "OtrospadeCuandopesoEdit"},
        {"Prediagnostico", 91, ""},
        {"Reticulocitos", 102, "EditRetic"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FieldIndex(row.name), row.index);
        const FieldSpec* field = FieldOfControl(row.control);
        if (*row.control) {
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->name, row.name);
        } else {
            EXPECT_EQ(field, nullptr);
        }
    }
    EXPECT_FALSE(FieldIndex("id"));  // names are exact
    EXPECT_EQ(CharacterCount("Año"), 3u);
}

}  // namespace
}  // namespace valto
