/*
 * Checks what a form control shows for a field of a patient record: a text, a selected item or a
 * tick. One table of fields runs against a partly filled record and again against no record at
 * all.
 */
#include "history/RecordBinding.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

TEST(RecordBinding, WhatEachControlShows)
{
    PatientRecord record;
    record.Set("ID", std::string("P1"));
    record.Set("Edad", std::int32_t{18});
    record.Set("Sexo", std::int32_t{1});
    record.Set("Edo_Civil", std::int32_t{7});  // no item has this value
    record.Set("Palido", true);
    record.Set("Hemoglobina", std::string("13,5"));
    struct Row {
        const char* field;
        std::string text;
        int item;
        bool checked;
    };
    // An item of -1 means nothing is selected. Edo_Civil gets it although 7 is stored, and
    // Tipo_Sangre because it was never set.
    const Row rows[] = {
        {"ID", "P1", -1, false},  {"Edad", "18", -1, false},    {"Porc_Carne", "", -1, false},
        {"Sexo", "", 1, false},   {"Edo_Civil", "", -1, false}, {"Tipo_Sangre", "", -1, false},
        {"Palido", "", -1, true}, {"Fatiga", "", -1, false},    {"Hemoglobina", "13,5", -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        const ShownControl shown = ShownValue(PatientFields[*FieldIndex(row.field)], &record);
        EXPECT_EQ(shown.text, row.text);
        EXPECT_EQ(shown.item, row.item);
        EXPECT_EQ(shown.checked, row.checked);
        // Without a record every field must come out blank, whatever its row expects.
        const ShownControl none = ShownValue(PatientFields[*FieldIndex(row.field)], nullptr);
        EXPECT_EQ(none.text, "");
        EXPECT_EQ(none.item, -1);
        EXPECT_FALSE(none.checked);
    }
}

}  // namespace
}  // namespace valto
