/*
 * Checks the opposite direction to display: what is typed or ticked in the form's controls becomes
 * the values of a patient record. The first test converts single entries by field, including input
 * that is empty, malformed or out of range. The second builds a whole record through a callback
 * that supplies the entry for each field asked for.
 */
#include "history/SaveConversions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace valto {
namespace {

TEST(SaveConversions, EachRuleOnTheFormsTexts)
{
    struct Row {
        const char* name;
        const char* field;
        ControlEntry entry;
        FieldValue expected;
    };
    // Bad input to a number gives 0 instead of an error. The two time fields are parsed as well
    // but kept as text, so "+007" becomes "7", while blood values stay exactly as typed.
    const Row rows[] = {
        {"no sex chosen stores Femenino's 0", "Sexo", {"", false}, std::int32_t{0}},
        {"Masculino", "Sexo", {"1", false}, std::int32_t{1}},
        {"Union libre", "Edo_Civil", {"4", false}, std::int32_t{4}},
        {"letters in portions store 0", "Porc_Carne", {"dos", false}, std::int32_t{0}},
        {"a fraction in portions stores 0", "Porc_Carne", {"1.5", false}, std::int32_t{0}},
        {"38 stores 38", "Temperatura", {"38", false}, std::int32_t{38}},
        {"a negative number", "Edad", {"-3", false}, std::int32_t{-3}},
        {"beyond 32 bits stores 0", "Edad", {"99999999999", false}, std::int32_t{0}},
        {"empty weight-loss time stores the text 0", "Cuando_Perd_Peso", {"", false}, std::string("0")},
        {"letters in the appetite time store the text 0", "Cuando_Perd_Apetito", {"ayer", false}, std::string("0")},
        {"a time as its decimal text", "Cuando_Perd_Apetito", {"+007", false}, std::string("7")},
        {"a name unchanged", "Nombre", {" Ana María ", false}, std::string(" Ana María ")},
        {"an empty name", "Nombre", {"", false}, std::string()},
        {"haemoglobin with its comma", "Hemoglobina", {"13,5", false}, std::string("13,5")},
        {"erythrocytes as typed", "Eritrocito", {"4.5", false}, std::string("4.5")},
        {"reticulocytes as typed, letters too", "Reticulocitos", {"n/a", false}, std::string("n/a")},
        {"a ticked box", "Palido", {"", true}, true},
        {"an unticked box", "Palido", {"", false}, false},
        {"a field without a control stays empty", "NHijos", {"3", true}, std::monostate{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The kind of value counts too: integer 0 and the text "0" are different results.
        EXPECT_EQ(SavedValue(PatientFields[*FieldIndex(row.field)], row.entry), row.expected);
    }
}

TEST(SaveConversions, RecordFromControlsReadsEveryBoundControl)
{
    const std::map<std::string_view, ControlEntry> form = {
        {"GralIDEdit", {"P1", false}},
        {"OtrospadeTemperaEdit", {"38", false}},
        {"PadeFatigaChk", {"", true}},
        {"EditVCM", {"93,3", false}},
    };
    // Counting the calls catches a field that is skipped or asked for twice, which the few values
    // checked below could miss.
    int reads = 0;
    const PatientRecord record = RecordFromControls([&](const FieldSpec& field) {
        ++reads;
        const auto it = form.find(field.control);
        // A control missing from the map acts as one left blank and unticked.
        return it == form.end() ? ControlEntry{} : it->second;
    });
    EXPECT_EQ(reads, 94);  // fields 1 to 84 and 94 to 103
    EXPECT_EQ(record.Id(), "P1");
    EXPECT_EQ(record.Integer("Temperatura"), 38);
    EXPECT_TRUE(record.Boolean("Fatiga"));
    EXPECT_EQ(record.Text("VCM"), "93,3");
    // From here the fields were given no input, and what they store differs: integer 0, the text
    // "0", no value at all, or an empty text.
    EXPECT_EQ(record.Value("Sexo"), FieldValue(std::int32_t{0}));
    EXPECT_EQ(record.Value("Cuando_Perd_Peso"), FieldValue(std::string("0")));
    EXPECT_EQ(record.Value("Act_Sexual"), FieldValue());
    EXPECT_EQ(record.Value("Prediagnostico"), FieldValue(std::string()));
}

}  // namespace
}  // namespace valto
