// valto-cli records, run as a clinic's scripts run it.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

// Drives the records commands of valto-cli against a database in a scratch folder and checks exit
// status, JSON or CSV output and error lines. Records() puts the database option before the given
// words, Write() makes the files that add reads, and Ids() lists what is stored, which shows
// whether a refused command changed anything. State passes from one command to the next through
// files, so the order of calls in a test matters. Some tests alter the database file directly
// between commands. Bad input must end with status 2, a damaged database with status 1.
std::vector<std::string> Strings(const QJsonValue& array)
{
    // toArray() gives an empty array for a value that is missing or not an array, so a wrong
    // answer shape appears here as an empty list, not as an error.
    std::vector<std::string> out;
    for (const QJsonValue& v : array.toArray())
        out.push_back(v.toString().toStdString());
    return out;
}

// Each test starts without a database: Db() only names the file, and the first command that opens
// it has to create it.
class RecordsCli : public ScratchFolderTest {
protected:
    RecordsCli() : ScratchFolderTest("valto-records-cli") {}

    std::string Db() const { return Path("histo.db").string(); }

    CliResult Records(std::vector<std::string> words) const
    {
        // The words are taken by value, so the caller's list stays as it was: {"list"} becomes
        // records --db PATH list.
        words.insert(words.begin(), {"records", "--db", Db()});
        return RunCli(words);
    }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = Path(name).string();
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // a command gets the path. Writing to a name again replaces the earlier text, which lets
        // the loops below reuse one file name.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Adds a record given as JSON text and expects it accepted.
    void Add(const std::string& json) const
    {
        // An ASSERT in a helper leaves only the helper: after a refused add the test is marked as
        // failed but still runs on.
        const CliResult r = Records({"add", Write("add.json", json)});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    std::vector<std::string> Ids() const
    {
        // EXPECT, since ASSERT can only be used in a function that returns void. After a failure
        // the caller still gets whatever could be parsed.
        const CliResult r = Records({"list"});
        EXPECT_EQ(r.status, 0) << r.err;
        return Strings(ParseObject(r.out).value("ids"));
    }
};

TEST_F(RecordsCli, AddListShowAndDelete)
{
    // The IDs go in out of order, and two differ only in case. The list must come back in byte
    // order: capital P (0x50) sorts before small p (0x70), and P1 before the longer P12 that
    // begins with it.
    for (const char* id : {"P2", "P1", "p1", "P12"})
        Add(std::string(R"({"ID": ")") + id + R"(", "Nombre": "Ana"})");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"P1", "P12", "P2", "p1"}));

    Add(R"({"ID": "Q7", "Nombre": "Luis", "Sexo": 1, "Edad": 38, "Palido": true, "Hemoglobina": "13,5",
            "Cuando_Perd_Peso": "0", "Prediagnostico": ""})");
    const CliResult shown = Records({"show", "Q7"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const QJsonObject record = ParseObject(shown.out).value("record").toObject();
    // Only eight fields were given, but show must answer with the full set of 103, the rest filled
    // with their empty values.
    EXPECT_EQ(record.size(), 103);
    EXPECT_EQ(record.value("Nombre").toString(), QStringLiteral("Luis"));
    // The -1 is what toInt gives when the key is missing or not a number, so a lost field cannot
    // pass for a stored 0 in the checks of this kind.
    EXPECT_EQ(record.value("Sexo").toInt(-1), 1);
    EXPECT_EQ(record.value("Edad").toInt(-1), 38);
    EXPECT_TRUE(record.value("Palido").isBool() && record.value("Palido").toBool());
    EXPECT_TRUE(record.value("Fatiga").isBool() && !record.value("Fatiga").toBool());  // left out: false
    EXPECT_EQ(record.value("Temperatura").toInt(-1), 0);  // left out: 0
    EXPECT_EQ(record.value("Hemoglobina").toString(), QStringLiteral("13,5"));
    EXPECT_EQ(record.value("Reside").toString(), QString());

    struct Row {
        const char* id;
        bool found;
        int deleted;
    };
    // The rows run in order on one store. P1 is found once and is gone the second time; p1 and P12
    // must outlive that deletion, which shows that case counts and that a prefix does not match.
    // An ID that is not there is still a success with status 0.
    const Row rows[] = {{"P1", true, 1}, {"P1", false, 0}, {"p1", true, 1}, {"P", false, 0}, {"P12", true, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const CliResult s = Records({"show", row.id});
        ASSERT_EQ(s.status, 0) << s.err;
        // Both checks are needed: a missing "record" key is neither an object nor null, so it
        // would satisfy the second half of the pair in no row that expects null.
        EXPECT_EQ(ParseObject(s.out).value("record").isObject(), row.found);
        EXPECT_EQ(ParseObject(s.out).value("record").isNull(), !row.found);
        const CliResult d = Records({"delete", row.id});
        ASSERT_EQ(d.status, 0) << d.err;
        EXPECT_EQ(ParseObject(d.out).value("deleted").toInt(-1), row.deleted);
    }
    EXPECT_EQ(Ids(), (std::vector<std::string>{"P2", "Q7"}));
}

TEST_F(RecordsCli, ADuplicateIdIsRefusedAndNothingAdded)
{
    Add(R"({"ID": "P1", "Nombre": "Ana"})");
    const CliResult r = Records({"add", Write("again.json", R"({"ID": "P1", "Nombre": "Otra"})")});
    ExpectOneLineError(r, 2, "\"P1\"");
    // The first name must survive: the refused add may neither replace the stored record nor put a
    // second one beside it.
    const CliResult s = Records({"show", "P1"});
    EXPECT_EQ(ParseObject(s.out).value("record").toObject().value("Nombre").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(Ids(), std::vector<std::string>{"P1"});
}

TEST_F(RecordsCli, BadRecordFilesAreRefusedWithOneLine)
{
    // One good record makes sure the store exists before the refusals, so the last check can tell
    // "nothing added" from "nothing readable".
    Add(R"({"ID": "P0"})");
    struct Row {
        const char* name;
        std::string json;
        const char* reason;
    };
    // Each row breaks one rule. 2147483648 is one more than the largest signed 32-bit number, and
    // the long ID is a P with 21 digits, so 22 characters against a limit of 20. Field names are
    // matched by exact case, so "id" is unknown rather than a missing ID.
    const Row rows[] = {
        {"not JSON", R"({"ID": "P1",)", "bad JSON"},
        {"an array", R"(["P1"])", "must be an object"},
        {"an ID that is a number", R"({"ID": 1})", "field ID must be a string"},
        {"an age that is a string", R"({"ID": "P1", "Edad": "38"})", "field Edad must be a whole number"},
        {"an age with a fraction", R"({"ID": "P1", "Edad": 38.5})", "field Edad must be a whole number"},
        {"an age beyond 32 bits", R"({"ID": "P1", "Edad": 2147483648})", "field Edad must be a whole number"},
        {"a check that is a string", R"({"ID": "P1", "Palido": "si"})", "field Palido must be true or false"},
        {"a check that is null", R"({"ID": "P1", "Palido": null})", "field Palido must be true or false"},
        {"an unknown field", R"({"ID": "P1", "Apellido": "Ruiz"})", "unknown field 'Apellido'"},
        {"a field name in another case", R"({"id": "P1"})", "unknown field 'id'"},
        {"an ID too long", R"({"ID": "P123456789012345678901"})", "ID: a text of 22 characters, the field holds 20"},
        {"a haemoglobin too long", R"({"ID": "P1", "Hemoglobina": "13.5000000001"})", "Hemoglobina"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = Write("bad.json", row.json);
        const CliResult r = Records({"add", file});
        ExpectOneLineError(r, 2, row.reason);
        // The line must also name the file, so that a script adding many files can tell which one
        // was refused.
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    }
    ExpectOneLineError(Records({"add", Path("missing.json").string()}), 2, "missing.json");
    EXPECT_EQ(Ids(), std::vector<std::string>{"P0"});
}

TEST_F(RecordsCli, RecordsThatCannotBeStoredAsWrittenAreRefused)
{
    Add(R"({"ID": "P0"})");
    struct Row {
        const char* name;
        std::string json;
        const char* reason;
    };
    const Row rows[] = {
        {"no field at all", "{}", "the record has no ID"},
        {"an empty ID", R"({"ID": "", "Nombre": "Ana"})", "the record has no ID"},
        {"a key given twice", R"({"ID": "P1", "Nombre": "Ana", "ID": "P2"})", "the key \"ID\" is given twice"},
        {"a key given twice, once escaped", R"({"ID": "P1", "\u0049D": "P2"})", "the key \"ID\" is given twice"},
        {"a NUL in the ID", R"({"ID": "P\u00001"})", "field ID holds a NUL character"},
        {"a NUL in a text", R"({"ID": "P1", "Nombre": "Ana\u0000"})", "field Nombre holds a NUL character"},
        {"a lone high surrogate", R"({"ID": "P\ud83d"})", "field ID holds half of a surrogate pair (\\ud83d)"},
        {"a lone low surrogate", R"({"ID": "P1", "Nombre": "\ude00x"})", "holds half of a surrogate pair (\\ude00)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectOneLineError(Records({"add", Write("bad.json", row.json)}), 2, row.reason);
    }
    // A whole pair is a character like any other; the same key in two objects is no repeat.
    Add(R"({"ID": "P\ud83d\ude00"})");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"P0", "P\xF0\x9F\x98\x80"}));
}

TEST_F(RecordsCli, AfterTwoDashesAnIdIsNeverAnOption)
{
    // Here the IDs come from a file, so add needs no dashes; only commands that take the ID as a
    // word do.
    Add(R"({"ID": "--help"})");
    Add(R"({"ID": "--db"})");
    // Without the two dashes, --help would be read as the option that prints the usage text, and
    // --db below as the one that names the store.
    const CliResult shown = Records({"show", "--", "--help"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(ParseObject(shown.out).value("record").toObject().value("ID").toString(), QStringLiteral("--help"));
    const CliResult deleted = Records({"delete", "--", "--db"});
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(ParseObject(deleted.out).value("deleted").toInt(), 1);
    EXPECT_EQ(Ids(), std::vector<std::string>{"--help"});
}

// A store damaged after its records were added: every command says so in one
// line (exit 1) instead of listing or exporting what it read before the damage.
TEST_F(RecordsCli, ADamagedStoreIsOneLineNeverAShortList)
{
    // Forty records with names of 150 letters spread the table over several pages, so damage to
    // one page leaves others readable, and a command could give a short list if it ignored the
    // error.
    for (int n = 0; n < 40; ++n)
        Add(R"({"ID": "P)" + std::to_string(100 + n) + R"(", "Nombre": ")" + std::string(150, 'n') + R"("})");
    std::string bytes = ReadWholeFile(Db());
    // Guards the offsets below: the file must be longer than three pages of 4096 bytes, or the
    // damage would land somewhere else.
    ASSERT_GT(bytes.size(), 3u * 4096);
    // Changes the first 32 bytes of the last page, where its header and first cell pointers stand.
    // XOR with a value other than zero alters every byte it touches, whatever was there. The file
    // keeps its length.
    for (std::size_t i = bytes.size() - 4096; i < bytes.size() - 4096 + 32; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    std::ofstream(Db(), std::ios::binary | std::ios::trunc) << bytes;
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"list"}, {"export"}, {"export", "--csv"}, {"delete", "P139"}}) {
        SCOPED_TRACE(words.front());
        ExpectOneLineError(Records(words), 1, "the database is damaged");
    }
    // Kept out of the loop because add needs an input file. The new record is valid, so the only
    // ground for refusal is the store.
    ExpectOneLineError(Records({"add", Write("new.json", R"({"ID": "Q1"})")}), 1, "the database is damaged");
}

// Cell pointers of a leaf page sent beyond the page: SQLite gives the cells
// as rows of nothing, without an error. A row without an ID cannot be one of
// ours (the key is never empty), so it is damage, not a record.
TEST_F(RecordsCli, RowsOfNothingFromABrokenLeafAreDamageNotRecords)
{
    for (int n = 0; n < 40; ++n)
        Add(R"({"ID": "P)" + std::to_string(100 + n) + R"(", "Nombre": ")" + std::string(150, 'n') + R"("})");
    std::string bytes = ReadWholeFile(Db());
    // Offset 8192 is where the third page starts, so this makes sure that page is there to be
    // altered.
    ASSERT_GT(bytes.size(), 3u * 4096);
    // The first leaf is the third page; its cell pointers follow its 8-byte header.
    for (std::size_t i = 2 * 4096 + 8; i < 2 * 4096 + 12; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0xFF);
    std::ofstream(Db(), std::ios::binary | std::ios::trunc) << bytes;
    struct Row {
        std::vector<std::string> words;
        const char* reason;
    };
    const Row rows[] = {
        {{"list"}, "the database is damaged: a record without an ID"},
        {{"export"}, "the database is damaged: a record without an ID"},
        {{"export", "--csv"}, "the database is damaged: a record without an ID"},
        // A write runs SQLite's quick check first, which finds the same rows,
        // and so does a search before it says a record is not there.
        {{"delete", "P139"}, "the database is damaged: NULL value in General1.ID"},
        {{"show", "P100"}, "the database is damaged: NULL value in General1.ID"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words.back());
        ExpectOneLineError(Records(row.words), 1, row.reason);
    }
}

// What stands at --db is not a file a database can be kept in: refused at
// once as bad input, and nothing is made in its place.
TEST_F(RecordsCli, ANameThatHoldsNoDatabaseFileIsRefused)
{
    std::filesystem::create_directory(Path("folder.db"));
    // Opening a pipe for reading waits for a writer, and none ever comes here, so a command has to
    // look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo(Path("pipe.db").c_str(), 0600), 0);
    // The first argument is the target, taken relative to the link's own folder. A command that
    // created a database through this link would therefore make nowhere.db in the scratch folder,
    // which is checked at the end.
    std::filesystem::create_symlink("nowhere.db", Path("dangling.db"));
    std::filesystem::create_symlink("loop2.db", Path("loop1.db"));
    std::filesystem::create_symlink("loop1.db", Path("loop2.db"));
    struct Row {
        const char* name;
        std::string path;
        const char* reason;
    };
    // The byte 0xFF occurs nowhere in valid UTF-8. That row and /dev/null are names only; the
    // other four were made above.
    const Row rows[] = {
        {"a folder", Path("folder.db").string(), "a folder, not a database file"},
        {"a named pipe", Path("pipe.db").string(), "a named pipe, not a database file"},
        {"a device", "/dev/null", "a device, not a database file"},
        {"a link to nothing", Path("dangling.db").string(), "a link to nothing"},
        // The system's reason follows, in the locale the program runs under.
        {"a loop of links", Path("loop1.db").string(), "loop1.db: cannot be read: "},
        {"a name that is not UTF-8", Path("histo\xff.db").string(), "not UTF-8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* command : {"list", "export"})
            ExpectOneLineError(RunCli({"records", "--db", row.path, command}), 2, row.reason);
        ExpectOneLineError(RunCli({"records", "--db", row.path, "add", Write("r.json", R"({"ID": "P1"})")}), 2,
                           row.reason);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("nowhere.db")));
    // The iterator counts links as entries without following them, so the broken ones count too.
    // Any journal or new database left behind would raise the number above six.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path(".")))
        ++entries;
    EXPECT_EQ(entries, 6u) << "the five names and r.json, nothing made beside them";
}

TEST_F(RecordsCli, SqlInAnIdFindsAndDeletesNothing)
{
    Add(R"({"ID": "P1"})");
    Add(R"({"ID": "P2"})");
    // Pasted into a quoted SQL condition, the first text would read ID = 'P1' OR '1'='1', which
    // holds for every row. Taken as a plain value it equals no stored ID, so show gives null and
    // delete counts 0.
    for (const char* text : {"P1' OR '1'='1", "' OR 1=1 --"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseObject(Records({"show", text}).out).value("record").isNull());
        EXPECT_EQ(ParseObject(Records({"delete", text}).out).value("deleted").toInt(-1), 0);
    }
    EXPECT_EQ(Ids(), (std::vector<std::string>{"P1", "P2"}));
}

TEST_F(RecordsCli, ExportAsJsonAddsBackTheSameRecords)
{
    // B is added before A, so the order of the export comes from sorting, not from insertion. The
    // record also carries accents, a negative number, a decimal comma and a line break, each of
    // which must survive the round trip.
    Add(R"({"ID": "B", "Nombre": "Ñandú", "Edad": -4, "Carne": true, "Eritrocito": "4,5",
            "Prediagnostico": "texto\nlargo"})");
    Add(R"({"ID": "A", "Act_Sexual": "", "Fiebre": ""})");  // "" leaves a field empty
    const CliResult exported = Records({"export"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const QJsonArray records = ParseObject(exported.out).value("records").toArray();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].toObject().value("ID").toString(), QStringLiteral("A"));
    EXPECT_EQ(records[0].toObject().value("Act_Sexual").toString(), QString());
    EXPECT_EQ(records[1].toObject().value("Prediagnostico").toString(), QStringLiteral("texto\nlargo"));

    // A backup read back into a new database gives the same export.
    const std::string copy = Path("copy.db").string();
    // add takes one record per file, so the array is split and each object goes through the same
    // input file in turn.
    for (const QJsonValue& record : records) {
        const std::string file = Write("one.json", QJsonDocument(record.toObject()).toJson().toStdString());
        const CliResult r = RunCli({"records", "--db", copy, "add", file});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const CliResult again = RunCli({"records", "--db", copy, "export"});
    // Compares the whole text, so the order of records, the formatting and the empty values must
    // all match, not just the fields looked at above.
    EXPECT_EQ(again.out, exported.out);
}

// The cells of a CSV text, by RFC 4180.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text)
{
    // Starts with one row holding one empty cell, so there is always a last cell to append to.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, and a single one ends the quoted
            // part. Commas and line breaks there are plain text: "Ruiz, ""Ana""" reads as Ruiz,
            // "Ana".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                rows.back().back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Steps over the line feed as well, so it does not begin the next cell. The 1 below
            // makes a new row with a single empty cell.
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // Every line has to end in a line break. If the last one did not, this would drop a real row
    // and the row count in the test would fail.
    rows.pop_back();  // after the last line break
    return rows;
}

TEST_F(RecordsCli, ExportAsCsv)
{
    Add(R"({"ID": "P2", "Nombre": "Ruiz, \"Ana\"", "Hemoglobina": "13,5", "Palido": true, "Edad": 38})");
    Add(R"({"ID": "P1", "VMat_Constr": "adobe\nlámina"})");
    const CliResult r = Records({"export", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can only match at the very start, so this checks the beginning of the
    // header line.
    EXPECT_EQ(r.out.rfind("ID,Nombre,Lug_Nac,", 0), 0u) << r.out.substr(0, 40);
    const auto rows = ReadCsv(r.out);
    // The header and two records. P1 comes first although it was added second, and the line break
    // inside its cell must not count as a new row.
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), 103u);
    // Columns count from 0, so 102 is the last of 103. The fixed positions below follow the order
    // of the fields, and a field put in before them would shift them.
    EXPECT_EQ(rows[0][102], "Reticulocitos");
    EXPECT_EQ(rows[1][0], "P1");
    EXPECT_EQ(rows[1][31], "adobe\nlámina");
    EXPECT_EQ(rows[2][1], "Ruiz, \"Ana\"");
    EXPECT_EQ(rows[2][93], "13,5");
    EXPECT_EQ(rows[2][49], "true");
    EXPECT_EQ(rows[2][5], "38");
    EXPECT_EQ(rows[2][84], "0");  // Act_Sexual, left out: 0
}

TEST_F(RecordsCli, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas)
{
    const std::string notes = Write("notes.db", "Paciente P1: anemia ferropenica\n");
    for (const char* command : {"list", "export"}) {
        SCOPED_TRACE(command);
        const CliResult r = RunCli({"records", "--db", notes, command});
        ExpectOneLineError(r, 2, notes);
        EXPECT_NE(r.err.find("not a patient database"), std::string::npos) << r.err;
    }
    const CliResult added = RunCli({"records", "--db", notes, "add", Write("r.json", R"({"ID": "P1"})")});
    ExpectOneLineError(added, 2, notes);
    EXPECT_EQ(ReadWholeFile(notes), "Paciente P1: anemia ferropenica\n");
    // SQLite keeps its write-ahead log in a file with this ending, so finding one would mean that
    // the notes had been opened as a database for writing.
    EXPECT_FALSE(std::filesystem::exists(notes + "-wal"));
}

TEST_F(RecordsCli, UsageErrors)
{
    struct Row {
        const char* name;
        std::vector<std::string> words;
        const char* reason;
    };
    // These rows hold the whole command line, not just the words after Records(), because several
    // vary the --db part itself or leave it out.
    const Row rows[] = {
        {"nothing to do", {"records", "--db", Db()}, "records needs one of"},
        {"an unknown command", {"records", "--db", Db(), "purge"}, "unknown records command 'purge'"},
        {"show without an ID", {"records", "--db", Db(), "show"}, "takes one argument"},
        {"list with an argument", {"records", "--db", Db(), "list", "P1"}, "takes no argument"},
        {"--csv outside export", {"records", "--db", Db(), "list", "--csv"}, "--csv belongs to records export"},
        {"an unknown option", {"records", "--db", Db(), "list", "--json"}, "unknown option --json"},
        {"a folder that is not there", {"records", "--db", Path("none/h.db").string(), "list"}, "no such folder"},
        {"an empty --db", {"records", "--db", "", "list"}, "--db: an empty name names no database"},
        {"an empty target", {"records", "copy", "--from", Db(), "--to", ""}, "needs --from STORE and --to STORE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectOneLineError(RunCli(row.words), 2, row.reason);
    }
    const CliResult help = RunCli({"records", "--help"});
    // Help that was asked for is an answer, not an error: status 0, with the text on standard
    // output.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("valto-cli records [--db STORE]"), std::string::npos) << help.out;
}

// Sets environment variables for the programs this test starts and puts them back.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not stay valid after that. A variable that was not set is kept as nullopt,
        // which is different from one set to an empty text.
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        // Goes backwards so that a name set twice ends at its first value: with a replaced by b
        // and then by c, the list holds a, b, and restoring b and then a leaves a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    // The names are kept as bare pointers, so they must outlive this object; string literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(RecordsCli, WithoutDbTheDesktopProgramsFile)
{
    // Being a local object, it restores the variables also when a failed ASSERT leaves the test
    // early.
    ScopedEnvironment environment;
    environment.Set("HOME", Path("home").string());
    environment.Set("XDG_DATA_HOME", Path("data").string());
    environment.Set("XDG_CONFIG_HOME", Path("config").string());
    // Only the home folder is made. The data folder is left for the command to create, which the
    // permission check below relies on.
    std::filesystem::create_directories(Path("home"));

    ASSERT_EQ(RunCli({"records", "add", Write("r.json", R"({"ID": "P1"})")}).status, 0);
    const auto standard = Path("data") / "VALTO" / "VALTO" / "histo.db";
    EXPECT_TRUE(std::filesystem::exists(standard));
    // The mask keeps the nine permission bits, which must be exactly 0700: patient data is not to
    // be open to other users.
    EXPECT_EQ(std::filesystem::status(standard.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // The desktop's setting may point elsewhere.
    std::filesystem::create_directories(Path("config") / "VALTO");
    std::ofstream(Path("config") / "VALTO" / "VALTO.conf") << "[General]\nHistoryDatabase=" << Db() << "\n";
    const CliResult r = RunCli({"records", "list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The list is empty because P1 went into the standard file, which shows that the setting was
    // followed. Listing alone creates the database it names.
    EXPECT_EQ(Strings(ParseObject(r.out).value("ids")), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(Db()));
}

}  // namespace
}  // namespace valto::cli
