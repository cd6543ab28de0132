// valto-cli prediagnose: the clinical history form's rules on one record.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

// Feeds small JSON records to valto-cli prediagnose and checks the band, history, laboratory and
// final texts it answers. Prediagnose saves the text as record.json and runs the program; Answer
// also expects status 0 and parses the output, from which Text takes string members, a missing one
// reading as empty. The tables separate three outcomes: an answer with status 0, a malformed
// record refused with status 2, and a value that stops the prediagnosis with status 1 and no
// answer.
std::string Text(const QJsonObject& object, const char* key)
{
    return object.value(key).toString().toStdString();
}

class PrediagnoseCli : public ScratchFolderTest {
protected:
    PrediagnoseCli() : ScratchFolderTest("valto-prediagnose-cli") {}

    // Each call overwrites the same record.json, a name the error checks below rely on. The
    // temporary stream closes at the end of its statement, so the text is on disk before the
    // program is started.
    std::string Write(const std::string& json) const
    {
        const std::string path = Path("record.json").string();
        std::ofstream(path, std::ios::binary) << json;
        return path;
    }

    // Hands back the raw result, so tests of refused records can look at the status and the error
    // text.
    CliResult Prediagnose(const std::string& json) const { return RunCli({"prediagnose", Write(json)}); }

    QJsonObject Answer(const std::string& json) const
    {
        const CliResult r = Prediagnose(json);
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value; after a failure the parse below still runs.
        EXPECT_EQ(r.status, 0) << r.err;
        return ParseObject(r.out);
    }
};

TEST_F(PrediagnoseCli, AnEmptyRecordIsANewAdultManWithNothingTicked)
{
    const CliResult r = Prediagnose("{}");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const QJsonObject answer = ParseObject(r.out);
    // The six are band, historyText, historyVerdict, labVerdict, lab and final, so an added key
    // fails here.
    EXPECT_EQ(answer.keys().size(), 6);
    EXPECT_EQ(answer.value("band").toInt(), 13);
    EXPECT_EQ(Text(answer, "historyText"), "No tiene anemia, padece otra enfermedad");
    EXPECT_EQ(answer.value("historyVerdict").toInt(), 0);
    EXPECT_EQ(answer.value("labVerdict").toInt(), 0);
    const QJsonObject values = answer.value("lab").toObject().value("values").toObject();
    const QJsonObject states = answer.value("lab").toObject().value("states").toObject();
    // Three of these follow from the haemoglobin, haematocrit and erythrocytes: VCM = 47 * 10 /
    // 5.2 = 90.38462, HGM = 15.5 * 10 / 5.2 = 29.80769 and CHGM = 15.5 * 100 / 47 = 32.97872, each
    // with seven significant digits. Changing one of the three inputs changes the derived texts
    // too.
    const std::vector<std::pair<const char*, const char*>> filled = {
        {"EditHemoglobina", "15.5"}, {"EditHematocrito", "47"}, {"EditEritrocitos", "5.2"}, {"EditVCM", "90.38462"},
        {"EditSatTransf", "14"},     {"EditFerSer", "12"},      {"EditProto", "70"},        {"EditHGM", "29.80769"},
        {"EditCHGM", "32.97872"},    {"EditRetic", "1.65"}};
    EXPECT_EQ(values.size(), 10);
    for (const auto& [edit, text] : filled) {
        EXPECT_EQ(Text(values, edit), text) << edit;
        EXPECT_EQ(Text(states, edit), "Normal") << edit;
    }
    const QJsonObject final = answer.value("final").toObject();
    // No box is ticked, so the text by hand stops at its heading, while the wizard still reaches a
    // result.
    EXPECT_EQ(Text(final, "byHand"), "Resultados \n\n");
    EXPECT_EQ(Text(final, "wizard"), "Resultados \n\nNormal");
    // The answer is one line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
}

TEST_F(PrediagnoseCli, RecordsOfTheForm)
{
    struct Row {
        const char* name;
        std::string json;
        int band;
        std::string historyText;
        int historyVerdict;
        int labVerdict;
        // One line for each ticked box, in the order image, history, laboratory; empty when none
        // is ticked.
        std::string byHand;  // after "Resultados \n\n"
        // Does not depend on the boxes: a single result, or a line for each source when they do
        // not agree.
        std::string wizard;
    };
    // A bare "lab" member without outer braces, so that rows can splice it into their own object.
    // The VCM given matches the other values: 30 * 10 / 3 = 100.
    const std::string megaloblasticLab = R"("lab": {"EditHemoglobina": "8", "EditHematocrito": "30", )"
                                         R"("EditEritrocitos": "3", "EditVCM": "100", "EditFerSer": "100", )"
                                         R"("EditRetic": "3"})";
    const std::string allBoxes = R"("boxes": {"BoxImag": true, "BoxHC": true, "BoxEL": true})";
    // The verdict numbers come back as words in the final texts. History verdict 1 prints as "Otra
    // Enfermedad", even in the iron row whose history text names iron deficiency, and 5 prints as
    // "Otra anemia". Laboratory verdict 2 is "Megaloblastica" by hand but "Megaloblastica B12"
    // from the wizard. With history verdict 5 the wizard lists image and laboratory only. In the
    // no agreement row the image, history and laboratory verdicts are 4, 1 and 2, so all three
    // lines appear.
    const Row rows[] = {
        {"an adult woman", R"({"sex": 0, "ageText": "20"})", 12, "No tiene anemia, padece otra enfermedad", 0, 0, "",
         "Normal"},
        {"a girl of two months", R"({"sex": 0, "ageText": "2", "ageUnit": "Meses"})", 5,
         "No tiene anemia, padece otra enfermedad", 0, 0, "", "Normal"},
        {"eleven years whatever the sex", R"({"sex": 0, "ageText": "11"})", 9,
         "No tiene anemia, padece otra enfermedad", 0, 0, "", "Normal"},
        // The unit is chosen while the age still reads 18: 18 days.
        {"an empty age keeps the band of the unit's click", R"({"sex": 0, "ageText": "", "ageUnit": "Días"})", 3,
         "No tiene anemia, padece otra enfermedad", 0, 0, "", "Normal"},
        {"the iron sum of 6",
         R"({"checks": {"PadePalidoChk": true, "PadePalpitaChk": true, "PadePerdmemChk": true,
             "PadeceHNarizChk": true, "PadeceHEnciasChk": true, "PadeceHDefecaChk": true, "PadeceQueiChk": true,
             "OtrospadeCabelloChk": true, "PadeceCoiloChk": true, "OtrospadeDemeChk": true}, )" +
             allBoxes + "}",
         13, "Anemia por deficiencia de Hierro", 1, 0,
         "Por Imagen: Normal\n\nPor HC: Otra Enfermedad\n\nPor EL: Normal\n\n", "Normal"},
        {"no agreement: three lines",
         R"({"imageVerdict": 4, "checks": {"PadePalidoChk": true, "PadeFatigaChk": true}, )" + megaloblasticLab + ", " +
             allBoxes + "}",
         13, "", 1, 2, "Por Imagen: Ferropenica\n\nPor HC: Otra Enfermedad\n\nPor EL: Megaloblastica\n\n",
         "Por Imagenes: Ferropenica\n\nPor HC: Otra Enfermedad\n\nPor EL: Megaloblastica B12\n\n"},
        {"another anaemia by hand only",
         R"({"imageVerdict": 1, "checks": {"PadePalidoChk": true, "PadePalpitaChk": true, "PadeFatigaChk": true,
             "PadePerdmemChk": true, "PadeceHHemoChk": false}, "boxes": {"BoxHC": true}, )" +
             megaloblasticLab + "}",
         13, "", 5, 2, "Por HC: Otra anemia\n\n", "Por Imagenes: Otra Enfermedad\n\nPor EL: Megaloblastica B12\n\n"},
        {"B12 from the history agrees with a normal image",
         R"({"checks": {"PadePalidoChk": true, "PadePalpitaChk": true, "PadeDiarreaChk": true,
             "PadeIctericiaChk": true, "OtrospadeGastriChk": true}, "lab": {"EditProto": "71", "EditVCM": "79"}})",
         13, "Anemia por falta de vitamina B12", 2, 4, "", "Megaloblastica por falta de Vitamina B12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Answer expects status 0, so a row that is refused fails there before its fields are
        // compared.
        const QJsonObject answer = Answer(row.json);
        EXPECT_EQ(answer.value("band").toInt(), row.band);
        EXPECT_EQ(Text(answer, "historyText"), row.historyText);
        EXPECT_EQ(answer.value("historyVerdict").toInt(), row.historyVerdict);
        EXPECT_EQ(answer.value("labVerdict").toInt(), row.labVerdict);
        const QJsonObject final = answer.value("final").toObject();
        EXPECT_EQ(Text(final, "byHand"), "Resultados \n\n" + row.byHand);
        EXPECT_EQ(Text(final, "wizard"), "Resultados \n\n" + row.wizard);
    }
}

TEST_F(PrediagnoseCli, TheComputedVCMIsWrittenWithAPoint)
{
    const QJsonObject answer = Answer(R"({"lab": {"EditHematocrito": "42", "EditEritrocitos": "4.5"}})");
    const QJsonObject lab = answer.value("lab").toObject();
    // The record gives no VCM; the program fills it in as 42 * 10 / 4.5 = 93.33333.
    EXPECT_EQ(Text(lab.value("values").toObject(), "EditVCM"), "93.33333");
    EXPECT_EQ(Text(lab.value("states").toObject(), "EditVCM"), "Normal");
    EXPECT_EQ(Text(lab.value("states").toObject(), "EditHematocrito"), "Normal");
}

TEST_F(PrediagnoseCli, StatesAreEvaluatedInTheBandOfTheMomentTheTextIsTyped)
{
    // Haemoglobin 10 for a woman of two months is normal; a text that is no
    // number keeps the label's first state and is reported as the form does.
    const CliResult r = Prediagnose(
        R"({"sex": 0, "ageText": "2", "ageUnit": "Meses", "lab": {"EditHemoglobina": "10", "EditSatTransf": "n/d"}})");
    ASSERT_EQ(r.status, 0) << r.err;
    // The text is reported but the run still succeeds. The same kind of text in EditHemoglobina
    // ends with status 1, as the last test shows.
    EXPECT_EQ(r.err, "VALTO: 'n/d' no es un valor numérico válido\n");
    const QJsonObject lab = ParseObject(r.out).value("lab").toObject();
    EXPECT_EQ(Text(lab.value("states").toObject(), "EditHemoglobina"), "Normal");
    // The rejected text stays in the answer exactly as typed.
    EXPECT_EQ(Text(lab.value("values").toObject(), "EditSatTransf"), "n/d");
    EXPECT_EQ(Text(lab.value("states").toObject(), "EditSatTransf"), "Normal");
}

TEST_F(PrediagnoseCli, BadRecordsAreRefusedNamingWhatIsWrong)
{
    struct Row {
        const char* name;
        std::string json;
        std::string needle;
    };
    // Each row breaks one rule, often by a near miss. A boolean is not taken as sex 1, 2.5 is not
    // rounded to an image verdict, and "PadePalido" does not stand for "PadePalidoChk".
    // "13.500000001" has 12 characters, two more than the field takes, though it is a valid
    // number.
    const Row rows[] = {
        {"not JSON", R"({"sex": 0,)", "bad JSON"},
        {"not an object", "[1, 2]", "must be an object"},
        {"an unknown key", R"({"age": "18"})", "unknown key \"age\""},
        {"sex as text", R"({"sex": "0"})", "\"sex\" must be 0"},
        {"sex 2", R"({"sex": 2})", "\"sex\" must be 0"},
        {"sex true", R"({"sex": true})", "\"sex\" must be 0"},
        {"age as a number", R"({"ageText": 18})", "\"ageText\" must be a string"},
        {"an unknown unit", R"({"ageUnit": "Anos"})", "\"ageUnit\" must be"},
        {"checks as a list", R"({"checks": ["PadePalidoChk"]})", "\"checks\" must be an object"},
        {"an unknown box", R"({"checks": {"PadePalido": true}})", "\"PadePalido\" is not a check box"},
        {"an edit among the boxes", R"({"checks": {"GralIDEdit": true}})", "\"GralIDEdit\" is not a check box"},
        {"a box ticked with 1", R"({"checks": {"PadePalidoChk": 1}})",
         "\"checks.PadePalidoChk\" must be true or false"},
        {"a number for a laboratory text", R"({"lab": {"EditHemoglobina": 13.5}})",
         "\"lab.EditHemoglobina\" must be a string"},
        {"an unknown edit", R"({"lab": {"EditHb": "13.5"}})", "\"EditHb\" is not a laboratory edit"},
        {"a text longer than its field", R"({"lab": {"EditHemoglobina": "13.500000001"}})",
         "longer than 10 characters"},
        {"image verdict 3", R"({"imageVerdict": 3})", "\"imageVerdict\" must be"},
        {"image verdict as text", R"({"imageVerdict": "4"})", "\"imageVerdict\" must be"},
        {"image verdict 2.5", R"({"imageVerdict": 2.5})", "\"imageVerdict\" must be"},
        {"an unknown box of the last tab", R"({"boxes": {"BoxIm": true}})", "\"BoxIm\" is not BoxImag"},
        {"a box as text", R"({"boxes": {"BoxEL": "true"}})", "\"boxes.BoxEL\" must be true or false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = Prediagnose(row.json);
        // The common part is the file name before the reason; the reason itself is looked for
        // separately below.
        ExpectOneLineError(r, 2, "record.json: ");
        EXPECT_NE(r.err.find(row.needle), std::string::npos) << r.err;
    }
}

TEST_F(PrediagnoseCli, UsageAndMissingFiles)
{
    const CliResult missing = RunCli({"prediagnose", Path("none.json").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.json: no such file"), std::string::npos) << missing.err;
    // Joining an empty name gives the scratch folder itself, so the program is handed a directory
    // as its record.
    const CliResult folder = RunCli({"prediagnose", Path("").string()});
    EXPECT_EQ(folder.status, 2);
    // The first line break is also the last character, so the message does not run over several
    // lines.
    EXPECT_EQ(folder.err.find('\n'), folder.err.size() - 1) << folder.err;
    EXPECT_EQ(RunCli({"prediagnose"}).status, 2);
    // Both calls write and return the same path; it is the number of arguments that is refused.
    EXPECT_EQ(RunCli({"prediagnose", Write("{}"), Write("{}")}).status, 2);
    const CliResult help = RunCli({"prediagnose", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("valto-cli prediagnose RECORD.json"), std::string::npos);
}

TEST_F(PrediagnoseCli, AValueThePrediagnosisCannotReadStopsItWithNoAnswer)
{
    struct Row {
        const char* name;
        std::string json;
        std::string reported;  // the form's message box while the entries are given
        std::string failure;
    };
    // An unreadable text shows up twice: once as it is entered and again, with the field's name,
    // when the prediagnosis needs it. Erythrocytes of "0" are a valid number, so nothing is
    // reported on entry, and the failure comes only when the VCM is divided by them. The age is
    // read as a whole number, hence "entero" in its message.
    const Row rows[] = {
        {"haemoglobin", R"({"lab": {"EditHemoglobina": "abc"}})", "VALTO: 'abc' no es un valor numérico válido\n",
         "record.json: Hemoglobina: 'abc' no es un valor numérico válido"},
        {"erythrocytes of 0", R"({"lab": {"EditEritrocitos": "0"}})", "",
         "record.json: VCM: no se puede calcular, Eritrocito es 0 (división entre cero)"},
        {"age", R"({"ageText": "x"})", "VALTO: 'x' no es un valor entero válido\n",
         "record.json: Edad: 'x' no es un valor entero válido"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = Prediagnose(row.json);
        // Status 1 marks a well-formed record whose values cannot be used, against 2 for a record
        // that is refused outright.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Path("") ends in a separator, so joined to the failure text it gives the full path of
        // record.json. The whole error output is compared, which also fixes the order: entry
        // message first, failure last.
        EXPECT_EQ(r.err, row.reported + "valto-cli: " + Path("").string() + row.failure + "\n");
    }
}

}  // namespace
}  // namespace valto::cli
