/*
 * Replays a patient record through the logic of the clinical history form and prints the resulting
 * prediagnoses as JSON. RecordReader turns the file into Entries and refuses the first thing it
 * does not accept; Form then applies the entries step by step, reporting problems on standard
 * error and carrying on. RunPrediagnose works out the history, laboratory and final results from
 * the filled form. The order inside Form matters, because each age update sees just what has been
 * entered so far.
 */
#include "Command.h"
#include "Json.h"
#include "JsonFile.h"

#include "frame/Error.h"
#include "history/AgeBand.h"
#include "history/LabValues.h"
#include "history/PatientFields.h"
#include "prediagnosis/FinalPrediagnosis.h"
#include "prediagnosis/HistoryPrediagnosis.h"
#include "prediagnosis/LabPrediagnosis.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <map>
#include <optional>
#include <ostream>

namespace valto::cli {
namespace {

// valto-cli reads and writes laboratory numbers with a point, whatever the locale.
constexpr std::string_view Separator = ".";

// The title of the box in which the desktop program reports a conversion error.
constexpr std::string_view ErrorBoxTitle = "VALTO";

// The entries of RECORD.json.
struct Entries {
    // Left empty when the key is absent or null; Form then skips the sex step altogether.
    std::optional<int> sex;  // 0 "Femenino", 1 "Masculino", none selected
    std::string ageText = "18";  // what the form shows after "Nuevo"
    AgeUnit ageUnit = AgeUnit::Years;
    std::map<std::string, bool> checks;  // check box name -> ticked
    // Ordered by column, so the form receives the texts in column order whatever their order in
    // the file.
    std::map<int, std::string> lab;  // column -> text
    int imageVerdict = 0;  // 0 until an image analysis has run
    FinalBoxes boxes;
};

// Checks and decodes the record file. Refusals made here go through Refuse, which puts the file
// name in front. The typed helpers test the JSON type before converting, because Qt's conversions
// quietly give 0, false or an empty string for a value of another type.
class RecordReader {
public:
    explicit RecordReader(std::string file) : file_(std::move(file)) {}

    // Being [[noreturn]] lets Choice end without a return value and lets callers use a pointer or
    // optional right after the test that refuses it.
    [[noreturn]] void Refuse(const std::string& what) const { throw UsageError(file_ + ": " + what); }

    QJsonObject Object(const QJsonValue& value, const std::string& key) const
    {
        if (!value.isObject())
            Refuse("\"" + key + "\" must be an object");
        return value.toObject();
    }

    std::string String(const QJsonValue& value, const std::string& key) const
    {
        if (!value.isString())
            Refuse("\"" + key + "\" must be a string");
        return value.toString().toStdString();
    }

    bool Bool(const QJsonValue& value, const std::string& key) const
    {
        if (!value.isBool())
            Refuse("\"" + key + "\" must be true or false");
        return value.toBool();
    }

    // A whole JSON number that is one of `allowed`.
    int Choice(const QJsonValue& value, const std::string& key, std::initializer_list<int> allowed,
               const std::string& names) const
    {
        // For a value that is not a number this gives 0, so without the isDouble test the text "x"
        // would pass as choice 0. With 0, 1, 2 and 4 allowed, 2.0 is taken as 2, while 2.5 and 3
        // are refused.
        const double number = value.toDouble();
        if (value.isDouble() && std::trunc(number) == number)
            for (const int choice : allowed)
                if (number == choice)
                    return choice;
        Refuse("\"" + key + "\" must be " + names);
    }

    Entries Read() const
    {
        const QJsonObject record = ReadJsonObjectFile(file_, "a record file", "bad JSON: a record must be an object");
        Entries entries;
        // Keys may come in any order, since each one fills only its own part of the entries;
        // absent keys keep the defaults of Entries.
        for (auto it = record.begin(); it != record.end(); ++it) {
            const std::string key = it.key().toStdString();
            const QJsonValue value = it.value();
            if (key == "sex") {
                if (!value.isNull())
                    entries.sex = Choice(value, key, {0, 1}, "0 (\"Femenino\"), 1 (\"Masculino\") or null");
            } else if (key == "ageText") {
                entries.ageText = String(value, key);
            } else if (key == "ageUnit") {
                const std::string unit = String(value, key);
                const auto parsed = AgeUnitFromText(unit);
                if (!parsed)
                    Refuse("\"ageUnit\" must be \"Días\", \"Semanas\", \"Meses\" or \"Años\", not \"" + unit + "\"");
                entries.ageUnit = *parsed;
            } else if (key == "checks") {
                ReadChecks(Object(value, key), entries);
            } else if (key == "lab") {
                ReadLab(Object(value, key), entries);
            } else if (key == "imageVerdict") {
                entries.imageVerdict = Choice(value, key, {0, 1, 2, 4}, "an image verdict: 0, 1, 2 or 4");
            } else if (key == "boxes") {
                ReadBoxes(Object(value, key), entries);
            } else {
                Refuse("unknown key \"" + key +
                       "\" (sex, ageText, ageUnit, checks, lab, imageVerdict and boxes are the keys of a record)");
            }
        }
        return entries;
    }

private:
    void ReadChecks(const QJsonObject& checks, Entries& entries) const
    {
        for (auto it = checks.begin(); it != checks.end(); ++it) {
            const std::string name = it.key().toStdString();
            const FieldSpec* field = FieldOfControl(name);
            // The null test comes first because KindOf needs a field to look at; a known control
            // of another kind is refused as well.
            if (!field || KindOf(*field) != ControlKind::CheckBox)
                Refuse("\"checks\": \"" + name + "\" is not a check box of the clinical history form");
            entries.checks[name] = Bool(it.value(), "checks." + name);
        }
    }

    void ReadLab(const QJsonObject& lab, Entries& entries) const
    {
        for (auto it = lab.begin(); it != lab.end(); ++it) {
            const std::string name = it.key().toStdString();
            const int column = LabColumnOfEdit(name);
            if (column < 0)
                Refuse("\"lab\": \"" + name + "\" is not a laboratory edit (EditHemoglobina ... EditRetic)");
            const std::string text = String(it.value(), "lab." + name);
            // The edit takes no more characters than its field holds.
            const FieldSpec* field = FieldOfControl(name);
            // The limit applies only where a field is found for the edit. A text of exactly the
            // field's size is accepted.
            if (field && CharacterCount(text) > static_cast<std::size_t>(field->size))
                Refuse("\"lab\": \"" + name + "\" is longer than " + std::to_string(field->size) + " characters");
            entries.lab[column] = text;
        }
    }

    void ReadBoxes(const QJsonObject& boxes, Entries& entries) const
    {
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            const std::string name = it.key().toStdString();
            // Picks the flag to fill by name; a null pointer marks an unknown name, which is
            // refused before the pointer is used.
            bool* box = name == "BoxImag" ? &entries.boxes.boxImag
                        : name == "BoxHC" ? &entries.boxes.boxHC
                        : name == "BoxEL" ? &entries.boxes.boxEL
                                          : nullptr;
            if (!box)
                Refuse("\"boxes\": \"" + name + "\" is not BoxImag, BoxHC or BoxEL");
            *box = Bool(it.value(), "boxes." + name);
        }
    }

    std::string file_;
};

// The clinical history form with the record's entries, taken in the order
// a user gives them: sex, unit, age, check boxes, laboratory texts. What
// the form would report in a message box goes to standard error.
struct Form {
    ReferenceTable table = BuildReferenceTable();
    AgeEntry age;  // "18" in "Años", no sex selected
    SymptomChecks checks;
    LabSheet sheet;

    // Each later step has its own try block, so an Error is printed and the next step still runs,
    // as a user could go on after closing a message box. The first update stands outside them: an
    // Error there ends the construction.
    Form(const Entries& entries, std::ostream& err)
    {
        // The form after its creation and a "Nuevo".
        UpdateAgeBand(table, age.text, age.unit, age.female);
        const auto report = [&](const std::exception& error) { err << ErrorBoxTitle << ": " << error.what() << '\n'; };
        if (entries.sex) {
            age.female = *entries.sex == 0;
            try {
                // The age here is still the default "18" in years, because the record's unit and
                // age text are entered only afterwards.
                ApplySexToBand(table, AgeInDays(age.text, age.unit), age.female);
            } catch (const Error& error) {
                report(error);
            }
        }
        // The unit changes while the age text is still "18". A record of "6" in "Meses" therefore
        // passes through 18 months before reaching 6 months, and a message about that passing
        // state would be printed too.
        age.unit = entries.ageUnit;
        try {
            UpdateAgeBand(table, age.text, age.unit, age.female);
        } catch (const Error& error) {
            report(error);
        }
        // An age text equal to the one already shown changes nothing, so "18" causes no further
        // update and the unit step above has the last word.
        if (entries.ageText != age.text) {
            age.text = entries.ageText;
            try {
                UpdateAgeBand(table, age.text, age.unit, age.female);
            } catch (const Error& error) {
                report(error);
            }
        }
        // SymptomOfControl gives a pointer to the member that belongs to the check box; a name
        // without one is accepted but sets nothing.
        for (const auto& [name, ticked] : entries.checks)
            if (bool SymptomChecks::*member = SymptomOfControl(name))
                checks.*member = ticked;
        // Entered last, so the table passed along has already been through the sex and age steps.
        // A problem with one text is printed and the remaining texts are still entered.
        for (const auto& [column, text] : entries.lab)
            if (const auto problem = SetLabText(table, sheet, column, text, Separator))
                err << ErrorBoxTitle << ": " << *problem << '\n';
    }
};

// Builds two objects with the same keys, the edit names: one with the texts, one with their
// states. It goes through LabColumns, not the record, so columns the record left out are listed
// too. The sheet is indexed by the column number stored in the entry, not by the loop position.
Json LabJson(const LabSheet& sheet)
{
    Json values = Json::MakeObject();
    Json states = Json::MakeObject();
    for (const LabColumn& column : LabColumns) {
        values.Set(std::string(column.edit), sheet.texts[column.column]);
        states.Set(std::string(column.edit), std::string(LabStateText(sheet.states[column.column])));
    }
    Json lab = Json::MakeObject();
    lab.Set("values", std::move(values)).Set("states", std::move(states));
    return lab;
}

}  // namespace

int RunPrediagnose(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const Arguments args = ParseArguments(words, {});
    ExpectPositional(args, 1, "RECORD.json");
    const std::string& file = args.positional[0];
    // The file is read and checked completely before the form is built, so a refused record
    // produces no form messages.
    const Entries entries = RecordReader(file).Read();

    Form form(entries, err);
    try {
        // "Guardar" writes PreMemo, empty before, and then the record.
        const std::string historyText(HistoryPrediagnosisText(form.checks).value_or(""));
        const int historyVerdict = HistoryVerdict(form.checks);
        const int labVerdict = LabPrediagnosis(form.table, form.age, form.sheet, Separator).verdict;
        const std::int32_t band = form.table.Band;
        const Json lab = LabJson(form.sheet);
        // The two final texts are made from the same inputs and differ only in the last argument:
        // false for "byHand", true for "wizard".
        const std::string byHand = BtnPredFinalText(entries.imageVerdict, form.checks, form.table, form.age, form.sheet,
                                                    Separator, entries.boxes, false);
        const std::string inWizard = BtnPredFinalText(entries.imageVerdict, form.checks, form.table, form.age,
                                                      form.sheet, Separator, entries.boxes, true);

        // Nothing is printed until every result is known, so an Error in one of the calculations
        // leaves no partial answer on standard output.
        Json final = Json::MakeObject();
        final.Set("byHand", byHand).Set("wizard", inWizard);
        Json answer = Json::MakeObject();
        answer.Set("band", static_cast<int>(band))
            .Set("historyText", historyText)
            .Set("historyVerdict", historyVerdict)
            .Set("lab", lab)
            .Set("labVerdict", labVerdict)
            .Set("final", std::move(final));
        out << answer.Dump() << '\n';
    } catch (const Error& error) {
        // The record was read; the prediagnosis stopped on one of its values.
        throw Error(file + ": " + error.what());
    }
    return 0;
}

}  // namespace valto::cli
