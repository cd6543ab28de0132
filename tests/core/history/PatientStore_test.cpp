#include "history/PatientStore.h"

#include "HistoryTestSupport.h"
#include "postgres/TestServer.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace valto {

// The engine as GoogleTest names a case.
void PrintTo(StoreEngine engine, std::ostream* out);
void PrintTo(StoreEngine engine, std::ostream* out)
{
    *out << (engine == StoreEngine::Sqlite ? "a file" : "a server");
}

namespace {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PatientStoreTest : public StoreTest {};

// The cases every store must pass, run on a file and on a server database.
class EveryEngine : public StoreTest, public ::testing::WithParamInterface<StoreEngine> {
protected:
    // The store of this test: a file in the scratch folder, or a new
    // database of the shared test server.
    const std::string& Location()
    {
        if (location_.empty())
            location_ = GetParam() == StoreEngine::Sqlite ? Db() : test::SharedCluster().NewDatabase();
        return location_;
    }

private:
    std::string location_;
};

INSTANTIATE_TEST_SUITE_P(Engines, EveryEngine, ::testing::Values(StoreEngine::Sqlite, StoreEngine::Postgres),
                         [](const auto& engine) { return engine.param == StoreEngine::Sqlite ? "File" : "Server"; });

std::vector<std::string> Ids(const PatientStore& store)
{
    return store.Ids();
}

TEST_P(EveryEngine, CreatedOnFirstUseAndReadInIdOrder)
{
    {
        PatientStore store(Location());
        EXPECT_EQ(store.Engine(), GetParam());
        EXPECT_EQ(store.Count(), 0u);
        for (const char* id : {"P2", "p1", "P12", "P1", "A", "Ñ1", "N1"})
            store.Append(Patient(id));
    }
    const PatientStore reopened(Location());
    // Byte order: capitals before small letters, "P1" before "P12", a
    // letter beyond ASCII after them all.
    EXPECT_EQ(Ids(reopened), (std::vector<std::string>{"A", "N1", "P1", "P12", "P2", "p1", "Ñ1"}));
    const auto all = reopened.ReadAll();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[2].Id(), "P1");
}

TEST_P(EveryEngine, EveryKindOfValueReadsBackAsWritten)
{
    PatientRecord record = Patient("P1", "María José Ñúñez");
    record.Set("Edad", std::int32_t{-2147483647 - 1});
    record.Set("Temperatura", std::int32_t{38});
    record.Set("Palido", true);
    record.Set("Fatiga", false);
    record.Set("Cuando_Perd_Peso", std::string("0"));
    record.Set("Hemoglobina", std::string("13,5"));
    record.Set("VCM", std::string("0093"));  // a text that looks like a number stays text
    record.Set("Prediagnostico", std::string(300, 'x'));
    record.Set("VMat_Constr", std::string("adobe\nlámina \\ 'teja' \"x\""));
    PatientStore store(Location());
    store.Append(record);
    const auto found = store.Search("P1");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, record);
    EXPECT_EQ(found->Value("NHijos"), FieldValue());  // never written, still empty
    EXPECT_EQ(found->Value("Carne"), FieldValue());
}

TEST_P(EveryEngine, ADuplicateIdIsRefusedByName)
{
    PatientStore store(Location());
    store.Append(Patient("P1", "Ana"));
    try {
        store.Append(Patient("P1", "Otra"));
        FAIL() << "a duplicate was accepted";
    } catch (const DuplicateRecord& e) {
        EXPECT_EQ(e.Id(), "P1");
        EXPECT_NE(std::string(e.what()).find("\"P1\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.Search("P1")->Text("Nombre"), "Ana");
    store.Append(Patient("p1"));  // another case is another record
    EXPECT_EQ(store.Count(), 2u);
}

TEST_P(EveryEngine, AValueThatDoesNotFitIsRefusedAndNothingAdded)
{
    PatientStore store(Location());
    struct Row {
        const char* name;
        const char* field;
        std::string text;
    };
    const Row rows[] = {
        {"an ID of 21 characters", "ID", std::string(21, 'a')},
        {"a name of 201 characters", "Nombre", std::string(201, 'n')},
        {"a haemoglobin of 11 characters", "Hemoglobina", "13.50000001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PatientRecord record = Patient("P9");
        record.Set(row.field, row.text);
        try {
            store.Append(record);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(row.field), std::string::npos) << e.what();
        }
        EXPECT_EQ(store.Count(), 0u);
    }
    PatientRecord full = Patient(std::string(20, 'a'), std::string(200, 'n'));
    full.Set("Reside", std::string("Añañañañañañañañañañ"));  // 20 characters, more bytes
    store.Append(full);
    EXPECT_EQ(store.Count(), 1u);
}

TEST_P(EveryEngine, DeleteAndSearchAreExactAndCaseSensitive)
{
    struct Row {
        const char* text;
        int deleted;
        std::vector<std::string> left;
    };
    const Row rows[] = {
        {"P1", 1, {"P12", "p1"}},
        {"p1", 1, {"P1", "P12"}},
        {"P12", 1, {"P1", "p1"}},
        {"P", 0, {"P1", "P12", "p1"}},
        {"P1 ", 0, {"P1", "P12", "p1"}},
        {"", 0, {"P1", "P12", "p1"}},
        {"P1' OR '1'='1", 0, {"P1", "P12", "p1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        PatientStore store(Location());
        for (const char* id : {"P1", "p1", "P12"})
            store.Append(Patient(id));
        const bool there =
            std::string(row.text) == "P1" || std::string(row.text) == "p1" || std::string(row.text) == "P12";
        const auto found = store.Search(row.text);
        EXPECT_EQ(found.has_value(), there);
        if (found) {
            EXPECT_EQ(found->Id(), row.text);
        }
        EXPECT_EQ(store.DeleteMatching(row.text), row.deleted);
        EXPECT_EQ(Ids(store), row.left);
        for (const std::string& id : row.left)
            store.DeleteMatching(id);
    }
}

TEST_P(EveryEngine, SqlInTheSearchTextFindsAndChangesNothing)
{
    PatientStore store(Location());
    for (const char* id : {"P1", "P2"})
        store.Append(Patient(id));
    const auto before = store.ReadAll();
    const std::string texts[] = {
        "P1' OR '1'='1",
        "' OR 1=1 --",
        "P1'; DELETE FROM General1; --",
        "'); DROP TABLE General1; --",
        "P1\\'; DELETE FROM General1; --",  // a backslash before the quote
        "$1",
        "E'\\x50\\x31'",
        "P1\" OR \"ID\" <> \"",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(store.Search(text));
        EXPECT_EQ(store.DeleteMatching(text), 0);
    }
    EXPECT_TRUE(store.ReadAll() == before) << "the table was changed";
    // And such a text is an identifier like any other (those that fit one).
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        if (text.size() > 20)
            continue;
        store.Append(Patient(text, text));
        ASSERT_TRUE(store.Search(text));
        EXPECT_EQ(store.Search(text)->Text("Nombre"), text);
        EXPECT_EQ(store.DeleteMatching(text), 1);
    }
    EXPECT_TRUE(store.ReadAll() == before) << "the table was changed";
}

// The file is not even written by such searches.
TEST_F(PatientStoreTest, SqlInTheSearchTextLeavesTheFileAsItWas)
{
    PatientStore store(Db());
    for (const char* id : {"P1", "P2"})
        store.Append(Patient(id));
    const std::string before = ReadWholeFile(Db()) + ReadWholeFile(Db() + "-wal");
    for (const char* text : {"P1' OR '1'='1", "' OR 1=1 --", "P1'; DELETE FROM General1; --"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(store.Search(text));
        EXPECT_EQ(store.DeleteMatching(text), 0);
    }
    EXPECT_TRUE(ReadWholeFile(Db()) + ReadWholeFile(Db() + "-wal") == before) << "the file was changed";
}

TEST_F(PatientStoreTest, FilesAreCreatedForTheOwnerOnly)
{
    const mode_t old = ::umask(022);
    {
        PatientStore store(Db());
        store.Append(Patient("P1"));
        for (const char* suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            struct stat info {};
            ASSERT_EQ(::stat((Db() + suffix).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }
    }
    ::umask(old);
}

TEST_F(PatientStoreTest, WriteAheadLogAndFullSynchronisation)
{
    PatientStore store(Db());
    store.Append(Patient("P1"));
    EXPECT_TRUE(std::filesystem::exists(Db() + "-wal"));
    // The log mode is kept in the file itself.
    std::ifstream in(Db(), std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(header[18], 2);  // write version 2: the write-ahead log
    EXPECT_EQ(header[19], 2);
}

TEST_F(PatientStoreTest, AFileThatIsNotAPatientDatabaseIsRefusedAndLeftAsItWas)
{
    // A database of some other program, with its own table.
    const std::string other = Db("other.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(QString::fromStdString(other));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Stock (Item TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // A table General1 with fewer fields, and one with a field of another type.
    const std::string fewer = Db("fewer.db");
    const std::string retyped = Db("retyped.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fewer"));
        db.setDatabaseName(QString::fromStdString(fewer));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE General1 (ID VARCHAR(20) PRIMARY KEY, Nombre VARCHAR(200))"));
        db.close();
        db.setDatabaseName(QString::fromStdString(retyped));
        ASSERT_TRUE(db.open());
        std::string sql = CreateTableStatement();
        sql.replace(sql.find("\"Edad\" INTEGER"), 14, "\"Edad\" VARCHAR(3)");
        ASSERT_TRUE(QSqlQuery(db).exec(QString::fromStdString(sql)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fewer"));

    struct Row {
        const char* name;
        std::string path;
        std::string bytes;  // written first when not empty
        const char* reason;
    };
    const Row rows[] = {
        {"a text file", Db("notes.txt"), "Paciente P1: anemia\n", "not an SQLite database file"},
        {"a short file", Db("short.db"), "SQLite", "not an SQLite database file"},
        {"a bitmap", Db("cell.bmp"), std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14) + std::string(200, '\x7f'),
         "not an SQLite database file"},
        {"an SQLite header on garbage", Db("garbage.db"), std::string("SQLite format 3\0", 16) + std::string(5000, 'z'),
         "not a patient database"},
        {"another program's database", other, "", "no table General1"},
        {"a table of fewer fields", fewer, "", "table General1"},
        {"a field of another type", retyped, "", "Edad"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.bytes.empty()) {
            std::ofstream out(row.path, std::ios::binary);
            out << row.bytes;
        }
        const std::string before = ReadWholeFile(row.path);
        try {
            PatientStore store(row.path);
            ADD_FAILURE() << "opened";
        } catch (const UnusableDatabase& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(row.path), std::string::npos) << text;
            EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        }
        EXPECT_TRUE(ReadWholeFile(row.path) == before) << "the file was changed";
        EXPECT_FALSE(std::filesystem::exists(row.path + "-wal"));
    }
}

TEST_F(PatientStoreTest, AMissingFolderIsAClearError)
{
    const std::string path = Db("no-such-folder/histo.db");
    try {
        PatientStore store(path);
        FAIL() << "opened";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST_P(EveryEngine, TwoStoresOnOneDatabaseSeeEachOthersRecords)
{
    PatientStore first(Location());
    PatientStore second(Location());
    first.Append(Patient("P1"));
    EXPECT_TRUE(second.Search("P1"));
    EXPECT_THROW(second.Append(Patient("P1")), DuplicateRecord);
    EXPECT_EQ(second.DeleteMatching("P1"), 1);
    EXPECT_EQ(first.Count(), 0u);
}

}  // namespace
}  // namespace valto
