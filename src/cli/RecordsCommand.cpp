/*
 * Runs the records commands: each opens a patient store, does one thing with it and prints one
 * JSON object, or CSV for an export with --csv. RunRecords sorts the words, refuses bad
 * combinations before a store is opened, makes sure a Qt application is alive and then branches on
 * the command name; copy goes to RunCopy, which opens two stores instead of one. On the way in,
 * ReadRecordFile turns JSON into a typed PatientRecord through ValueFromJson and TextProblem. On
 * the way out, RecordJson, AnalysisJson and WriteCsv turn stored values back into text.
 */
#include "Command.h"
#include "Json.h"
#include "JsonFile.h"
#include "StoreOption.h"

#include "AnalysisJson.h"
#include "frame/Error.h"
#include "history/PatientAnalyses.h"
#include "history/PatientStore.h"
#include "history/StoreAddress.h"

#include "classifier/ImageClassifier.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

namespace valto::cli {
namespace {

// Tries each alternative of the variant in turn; get_if matches the exact type, so a boolean is
// never taken for an integer. What falls through is the empty value, printed as "", which
// ValueFromJson reads back as empty.
Json ValueJson(const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return Json(*text);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return Json(static_cast<int>(*number));
    if (const auto* flag = std::get_if<bool>(&value))
        return Json(*flag);
    return Json("");  // an empty field
}

// Goes by index, relying on PatientFields[i] and Value(i) meaning the same field, as
// ReadRecordFile does when it fills a record.
Json RecordJson(const PatientRecord& record)
{
    Json object = Json::MakeObject();
    for (std::size_t i = 0; i < FieldCount; ++i)
        object.Set(std::string(PatientFields[i].name), ValueJson(record.Value(i)));
    return object;
}

// An empty field matches none of the branches and leaves the text empty, while a stored 0 or false
// is written out as "0" or "false", so the two stay distinct in the export.
std::string CsvCell(const FieldValue& value)
{
    std::string text;
    if (const auto* s = std::get_if<std::string>(&value))
        text = *s;
    else if (const auto* number = std::get_if<std::int32_t>(&value))
        text = std::to_string(*number);
    else if (const auto* flag = std::get_if<bool>(&value))
        text = *flag ? "true" : "false";
    // Quoting is left to CsvField and applied to the finished text, whatever the field's type.
    return CsvField(text);
}

// The header and the rows walk the same indexes, so column i of a row belongs to name i of the
// header. With no records the header is still written. Lines end in CR LF, the line ending RFC
// 4180 gives for CSV.
void WriteCsv(const std::vector<PatientRecord>& records, std::ostream& out)
{
    for (std::size_t i = 0; i < FieldCount; ++i)
        out << (i ? "," : "") << PatientFields[i].name;
    out << "\r\n";
    for (const PatientRecord& record : records) {
        for (std::size_t i = 0; i < FieldCount; ++i)
            out << (i ? "," : "") << CsvCell(record.Value(i));
        out << "\r\n";
    }
}

Json AnalysisJson(const PatientAnalysis& analysis)
{
    // Stays null for an analysis without a verified result, so the key "verified" is present
    // either way and a reader tests its value, not its presence.
    Json verified = nullptr;
    if (analysis.verified) {
        verified = Json::MakeObject();
        verified.Set("counts", CountsJson(analysis.verified->counts))
            .Set("nucleoli", Json::ArrayOf(analysis.verified->counts.nucleoli))
            .Set("verdict", analysis.verified->verdict)
            .Set("message", ImageVerdictText(analysis.verified->verdict))
            .Set("corrections", analysis.verified->corrections);
    }
    Json object = Json::MakeObject();
    object.Set("file", analysis.file)
        .Set("sha256", analysis.sha256)
        .Set("magnification", analysis.magnification)
        .Set("date", analysis.date)
        .Set("counts", CountsJson(analysis.counts))
        .Set("nucleoli", Json::ArrayOf(analysis.counts.nucleoli))
        .Set("verdict", analysis.verdict)
        .Set("message", ImageVerdictText(analysis.verdict))
        .Set("verified", std::move(verified))
        .Set("version", analysis.version);
    return object;
}

// One value of RECORD.json for its field: a string for text and memo fields,
// a whole number of 32 bits for integers, true or false for booleans, and ""
// for an empty field of any kind (what show and export print for one).
// Why a JSON text cannot be stored as it is: a NUL, after which no search
// or deletion could match the ID, or half of a surrogate pair, which UTF-8
// cannot hold and would store as U+FFFD.
std::optional<std::string> TextProblem(const QString& text)
{
    // QString holds UTF-16 units, so a character beyond U+FFFF takes two: U+1F600 is d83d followed
    // by de00. The high half looks one unit ahead and the extra step skips its partner. A high
    // half at the end of the text, or a low half met first, falls to the second test and is
    // refused.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull())
            return "holds a NUL character (\\u0000)";
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            // Four hex digits and the closing NUL need five bytes, and a UTF-16 unit never needs
            // more than four digits.
            char code[8];
            std::snprintf(code, sizeof code, "%04x", static_cast<unsigned>(c.unicode()));
            return std::string("holds half of a surrogate pair (\\u") + code + ")";
        }
    }
    return std::nullopt;
}

// Converts by the field's declared type, not by the JSON type found, so "12" in quotes is refused
// for an integer field. The field name goes into each message, since a record file has many
// values.
FieldValue ValueFromJson(const std::string& file, const FieldSpec& field, const QJsonValue& value)
{
    const std::string where = file + ": field " + std::string(field.name);
    // Tested before the type, so that "" is accepted for integers and booleans too. It yields an
    // empty value, which replaces the 0 or false that ReadRecordFile set beforehand.
    if (value.isString() && value.toString().isEmpty())
        return std::monostate{};
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (!value.isString())
            throw UsageError(where + " must be a string");
        if (const auto problem = TextProblem(value.toString()))
            throw UsageError(where + " " + *problem);
        return value.toString().toStdString();
    case FieldType::Integer: {
        const double number = value.toDouble();
        if (!value.isDouble() || std::trunc(number) != number || number < -2147483648.0 || number > 2147483647.0)
            throw UsageError(where + " must be a whole number of 32 bits");
        return static_cast<std::int32_t>(number);
    }
    case FieldType::Boolean:
        if (!value.isBool())
            throw UsageError(where + " must be true or false");
        return value.toBool();
    }
    return std::monostate{};
}

// RECORD.json as "Guardar" would write it: the fields given, and every field
// left out empty, 0 or false by its type.
PatientRecord ReadRecordFile(const std::string& file)
{
    const QJsonObject object =
        ReadJsonObjectFile(file, "a record file", "bad JSON: a record must be an object of field names and values");

    PatientRecord record;
    // The defaults go in first and the file's own values after them, so a given value always wins
    // over its default.
    for (std::size_t i = 0; i < FieldCount; ++i) {
        if (PatientFields[i].type == FieldType::Integer)
            record.Set(i, std::int32_t{0});
        else if (PatientFields[i].type == FieldType::Boolean)
            record.Set(i, false);
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string name = it.key().toStdString();
        const auto index = FieldIndex(name);
        if (!index)
            throw UsageError(file + ": unknown field '" + name + "' (not a field of the table General1)");
        const FieldSpec& field = PatientFields[*index];
        const FieldValue value = ValueFromJson(file, field, it.value());
        // ValueFromJson has settled the type by now; this is the second test, on the typed value,
        // before it enters the record.
        if (const auto problem = ValueProblem(field, value))
            throw UsageError(file + ": " + *problem);
        record.Set(*index, value);
    }
    // A record nobody could tell apart from another: refused as the store refuses it.
    if (record.Id().empty())
        throw UsageError(file + ": the record has no ID (the field ID is missing or empty)");
    return record;
}

}  // namespace

namespace {

// records copy: every record and analysis of one store into another in one
// transaction of the target, refused whole when the target holds any of the
// IDs.
int RunCopy(const Arguments& args, std::ostream& out)
{
    if (args.positional.size() != 1)
        throw UsageError("records copy takes no argument");
    if (args.Has("--db"))
        throw UsageError("records copy takes --from STORE and --to STORE, not --db");
    const std::string from = args.Single("--from");
    const std::string to = args.Single("--to");
    if (from.empty() || to.empty())
        throw UsageError("records copy needs --from STORE and --to STORE (a file or a postgresql:// URI)");
    // A source file that is not there is a mistyped name, not an empty store.
    if (!IsServerAddress(from) && !std::filesystem::exists(from))
        throw UsageError(from + ": no such file");
    // The source is opened first, so a source that cannot be opened ends the command before the
    // target is touched.
    const std::unique_ptr<PatientStore> source = OpenStore(from);
    const std::unique_ptr<PatientStore> target = OpenStore(to);
    std::size_t copied = 0;
    try {
        copied = CopyStore(*source, *target);
    } catch (const DuplicateRecord& e) {
        throw UsageError(to + ": already holds a record with the ID \"" + e.Id() + "\"; nothing was copied");
    } catch (const UnusableDatabase& e) {
        throw UsageError(e.what());
    }
    out << Json::MakeObject().Set("copied", static_cast<int>(copied)).Dump() << '\n';
    return 0;
}

}  // namespace

int RunRecords(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    (void)err;
    // Takes --csv out of the words, since it has no value and the options given to ParseArguments
    // below are those that take one. From "--" on, everything is passed along untouched, the
    // marker included, so an ID spelled "--csv" can still be given after it.
    std::vector<std::string> rest;
    bool csv = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--") {
            rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
            break;
        }
        if (words[i] == "--csv")
            csv = true;
        else
            rest.push_back(words[i]);
    }
    const Arguments args = ParseArguments(rest, {"--db", "--from", "--to"});
    if (args.positional.empty())
        throw UsageError(
            "records needs one of list, show ID, add RECORD.json, delete ID, export [--csv], analyses ID, copy");
    const std::string& what = args.positional[0];
    // An unknown name gets 2 here as well, but the check of the name comes before the check of the
    // count, so the user hears of the wrong name first.
    const std::size_t wanted = (what == "list" || what == "export" || what == "copy") ? 1 : 2;
    if (what != "list" && what != "show" && what != "add" && what != "delete" && what != "export" &&
        what != "analyses" && what != "copy")
        throw UsageError("unknown records command '" + what + "' (list, show, add, delete, export, analyses or copy)");
    if (args.positional.size() != wanted)
        throw UsageError("records " + what + (wanted == 2 ? " takes one argument" : " takes no argument"));
    if (csv && what != "export")
        throw UsageError("--csv belongs to records export");
    if (what != "copy" && (args.Has("--from") || args.Has("--to")))
        throw UsageError("--from and --to belong to records copy");

    // Qt's SQL drivers are plugins, which load inside an application only.
    static int argc = 1;
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static and not temporaries.
    static char name[] = "valto-cli";
    static char* argv[] = {name, nullptr};
    // Declared before the store, so it is destroyed after it: the SQL driver is still there when
    // the store closes. Qt allows one application at a time, so an existing one is used.
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);

    if (what == "copy")
        return RunCopy(args, out);

    const std::string path = StorePath(args);
    // The record file is read whole before the store is touched.
    const std::optional<PatientRecord> record =
        what == "add" ? std::optional<PatientRecord>(ReadRecordFile(args.positional[1])) : std::nullopt;

    const std::unique_ptr<PatientStore> store = OpenStore(path);

    if (what == "list") {
        out << Json::MakeObject().Set("ids", Json::ArrayOf(store->Ids())).Dump() << '\n';
    } else if (what == "show") {
        const auto found = store->Search(args.positional[1]);
        // An unknown ID is an answer, not a failure: "record" is null and the status 0.
        out << Json::MakeObject().Set("record", found ? RecordJson(*found) : Json(nullptr)).Dump() << '\n';
    } else if (what == "add") {
        try {
            // The record holds a value exactly when the command is add, so it may be dereferenced
            // here.
            store->Append(*record);
        } catch (const DuplicateRecord& e) {
            throw UsageError(e.what());
        }
        out << Json::MakeObject().Set("added", record->Id()).Dump() << '\n';
    } else if (what == "delete") {
        const int deleted = store->DeleteMatching(args.positional[1]);
        out << Json::MakeObject().Set("deleted", deleted).Dump() << '\n';
    } else if (what == "analyses") {
        Json analyses = Json::MakeArray();
        std::vector<PatientAnalysis> kept;
        try {
            kept = AnalysesOf(*store, args.positional[1]);
        } catch (const UnusableDatabase& e) {
            throw UsageError(e.what());
        }
        for (const PatientAnalysis& analysis : kept)
            analyses.Push(AnalysisJson(analysis));
        out << Json::MakeObject().Set("analyses", std::move(analyses)).Dump() << '\n';
    } else if (csv) {
        // Only export gets here with csv set, as the check above refused it for the other
        // commands.
        WriteCsv(store->ReadAll(), out);
    } else {
        Json records = Json::MakeArray();
        for (const PatientRecord& each : store->ReadAll())
            records.Push(RecordJson(each));
        out << Json::MakeObject().Set("records", std::move(records)).Dump() << '\n';
    }
    return 0;
}

}  // namespace valto::cli
