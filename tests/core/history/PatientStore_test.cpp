/*
 * Pins down what the patient store promises: values read back as written, IDs match exactly, and
 * what does not fit, is damaged or belongs to another program is refused and left unchanged. The
 * EveryEngine cases run once on an SQLite file and once on a PostgreSQL database, both reached
 * through Location(). The PatientStoreTest cases concern the SQLite file itself, its bytes,
 * permissions and log; many prepare a file by hand or with RunSql, open a store on it and compare
 * ReadWholeFile before and after. Work that needs fewer rights or a size limit runs in a forked
 * child, so the test process keeps its own.
 */
#include "history/PatientStore.h"

#include "HistoryTestSupport.h"
#include "postgres/TestServer.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace valto {

// The engine as GoogleTest names a case.
void PrintTo(StoreEngine engine, std::ostream* out);
// GoogleTest finds this through the namespace of its argument, so it has to stand in valto itself
// and not in the unnamed namespace below.
void PrintTo(StoreEngine engine, std::ostream* out)
{
    *out << (engine == StoreEngine::Sqlite ? "a file" : "a server");
}

namespace {

std::string ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened gives an empty text and no error, so a companion file that does
    // not exist can be part of a comparison.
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
        // The location is chosen at the first call and then kept. A test that opens several stores
        // needs the same database each time, while every call of NewDatabase would make another.
        if (location_.empty())
            location_ = GetParam() == StoreEngine::Sqlite ? Db() : test::SharedCluster().NewDatabase();
        return location_;
    }

private:
    std::string location_;
};

// The suffix appears in the test's name, so a failure or a filter can tell the two engines apart.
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
        // The store is given only the location and has to tell the engine from its form.
        EXPECT_EQ(store.Engine(), GetParam());
        EXPECT_EQ(store.Count(), 0u);
        // Added out of order, so the sorted list below cannot be the order of insertion.
        for (const char* id : {"P2", "p1", "P12", "P1", "A", "Ñ1", "N1"})
            store.Append(Patient(id));
    }
    const PatientStore reopened(Location());
    // Byte order: capitals before small letters, "P1" before "P12", a
    // letter beyond ASCII after them all.
    EXPECT_EQ(Ids(reopened), (std::vector<std::string>{"A", "N1", "P1", "P12", "P2", "p1", "Ñ1"}));
    const auto all = reopened.ReadAll();
    ASSERT_EQ(all.size(), 7u);
    // ReadAll has to follow the same order as Ids, where "P1" comes third.
    EXPECT_EQ(all[2].Id(), "P1");
}

TEST_P(EveryEngine, EveryKindOfValueReadsBackAsWritten)
{
    PatientRecord record = Patient("P1", "María José Ñúñez");
    // The smallest 32-bit integer, written as a difference because 2147483648 alone does not fit
    // an int.
    record.Set("Edad", std::int32_t{-2147483647 - 1});
    record.Set("Temperatura", std::int32_t{38});
    record.Set("Palido", true);
    // A stored false must stay distinct from a field never written, which reads back as an empty
    // FieldValue.
    record.Set("Fatiga", false);
    record.Set("Cuando_Perd_Peso", std::string("0"));
    record.Set("Hemoglobina", std::string("13,5"));
    record.Set("VCM", std::string("0093"));  // a text that looks like a number stays text
    // Longer than the 200 characters that Nombre holds, so this field must not share that limit.
    record.Set("Prediagnostico", std::string(300, 'x'));
    // A line break, a backslash and both kinds of quote: each would come back changed if the text
    // were escaped by hand on its way in or out.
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
        // The exception carries the ID as a value of its own, so callers need not take it out of
        // the message.
        EXPECT_EQ(e.Id(), "P1");
        EXPECT_NE(std::string(e.what()).find("\"P1\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(store.Count(), 1u);
    // The first record keeps its name, which shows that the second add did not replace it.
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
    // Each text is one character over its field's limit: 20, 200 and 10.
    const Row rows[] = {
        {"an ID of 21 characters", "ID", std::string(21, 'a')},
        {"a name of 201 characters", "Nombre", std::string(201, 'n')},
        {"a haemoglobin of 11 characters", "Hemoglobina", "13.50000001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PatientRecord record = Patient("P9");
        // Set takes a text that is too long; the length is judged when the record is appended.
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
    // Ten of the letters take two bytes each in UTF-8, 30 bytes in all, so a limit counted in
    // bytes would be stricter than one counted in characters.
    full.Set("Reside", std::string("Añañañañañañañañañañ"));  // 20 characters, more bytes
    store.Append(full);
    EXPECT_EQ(store.Count(), 1u);
}

TEST_P(EveryEngine, DeleteAndSearchAreExactAndCaseSensitive)
{
    // The last field lists the IDs expected to remain, in the byte order that Ids uses, where
    // "P12" precedes "p1".
    struct Row {
        const char* text;
        int deleted;
        std::vector<std::string> left;
    };
    // "P" is a prefix of two IDs and "P1 " differs from one by a trailing space, and neither may
    // delete anything: the text is not completed, trimmed or folded.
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
        // Only the three IDs added above may be found.
        const bool there =
            std::string(row.text) == "P1" || std::string(row.text) == "p1" || std::string(row.text) == "P12";
        const auto found = store.Search(row.text);
        EXPECT_EQ(found.has_value(), there);
        if (found) {
            EXPECT_EQ(found->Id(), row.text);
        }
        EXPECT_EQ(store.DeleteMatching(row.text), row.deleted);
        EXPECT_EQ(Ids(store), row.left);
        // All rows use one database, so what is left has to be removed or the next round's adds
        // would be refused as duplicates.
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
    // The list mixes the habits of both engines, among them PostgreSQL's "$1" placeholder and its
    // E'' notation, and every text is tried on both.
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
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
    // tables.
    EXPECT_TRUE(store.ReadAll() == before) << "the table was changed";
    // And such a text is an identifier like any other (those that fit one).
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Six of the texts would be too long or short depending on this limit alone; an ID holds
        // at most 20 characters, and for plain ASCII size() counts exactly those. "' OR 1=1 --"
        // has 11 and goes on, while the DROP TABLE text is skipped.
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
    // Recent commits may stand only in the write-ahead log, so the main file alone could look
    // unchanged after a write.
    const std::string before = ReadWholeFile(Db()) + ReadWholeFile(Db() + "-wal");
    for (const char* text : {"P1' OR '1'='1", "' OR 1=1 --", "P1'; DELETE FROM General1; --"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(store.Search(text));
        // Matching no row must not leave a trace in the log either, which the comparison below
        // would show.
        EXPECT_EQ(store.DeleteMatching(text), 0);
    }
    EXPECT_TRUE(ReadWholeFile(Db()) + ReadWholeFile(Db() + "-wal") == before) << "the file was changed";
}

TEST_F(PatientStoreTest, FilesAreCreatedForTheOwnerOnly)
{
    // With this mask a file created in the ordinary way would be readable by everyone, so mode
    // 0600 has to come from the store itself.
    const mode_t old = ::umask(022);
    {
        PatientStore store(Db());
        store.Append(Patient("P1"));
        // Checked while the store is open, because SQLite normally removes the two companion files
        // when the last connection closes.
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
    // The store has to be still open here, for a clean close would remove the log.
    EXPECT_TRUE(std::filesystem::exists(Db() + "-wal"));
    // The log mode is kept in the file itself.
    std::ifstream in(Db(), std::ios::binary);
    // Bytes 18 and 19 of an SQLite file are its write and read versions, so the first 20 bytes are
    // enough.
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
        // The temporary query is gone by the end of the statement, so nothing holds the connection
        // when it is closed and removed.
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Stock (Item TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // A table General1 with fewer fields, and one with a field of another type.
    const std::string fewer = Db("fewer.db");
    const std::string retyped = Db("retyped.db");
    {
        // One connection serves both files in turn: it is closed before it is pointed at the
        // second.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fewer"));
        db.setDatabaseName(QString::fromStdString(fewer));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE General1 (ID VARCHAR(20) PRIMARY KEY, Nombre VARCHAR(200))"));
        db.close();
        db.setDatabaseName(QString::fromStdString(retyped));
        ASSERT_TRUE(db.open());
        std::string sql = CreateTableStatement();
        // Only the type of one field changes, so the number of fields still agrees and the refusal
        // has to come from comparing types.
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
    // The texts holding zero bytes are built with an explicit length, since a plain literal would
    // end at the first zero. The garbage row has the full 16-byte SQLite signature and so passes a
    // check of the signature alone, while "SQLite" is only its beginning.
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
            // The stream closes at the end of this block, so the bytes are on the file before they
            // are read back.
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
        // A foreign file must be recognised before the store switches it to a write-ahead log.
        EXPECT_FALSE(std::filesystem::exists(row.path + "-wal"));
    }
}

TEST_F(PatientStoreTest, AMissingFolderIsAClearError)
{
    // The store makes the file but not the folder around it, and the message has to name the whole
    // path.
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
    // Both stores are open before the first record exists, so the second can see it only by asking
    // the database again, not from something read at opening.
    PatientStore second(Location());
    first.Append(Patient("P1"));
    EXPECT_TRUE(second.Search("P1"));
    EXPECT_THROW(second.Append(Patient("P1")), DuplicateRecord);
    EXPECT_EQ(second.DeleteMatching("P1"), 1);
    EXPECT_EQ(first.Count(), 0u);
}

// Changes a file behind the store's back, past its checks on layout and values. It returns void
// because the ASSERT inside needs that.
void RunSql(const std::string& path, const char* sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(QSqlQuery(db).exec(QString::fromLatin1(sql))) << sql;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// The text of what opening the store throws, in a child process that may not
// read the file: the superuser reads every file, so a child of the
// superuser's becomes the user nobody first.
std::string OpeningRefusalWithoutRights(const std::string& path)
{
    // The child has its own copy of memory, so its text can come back only through the pipe.
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string text = "opened";
        // The group is changed first, because a process that has given up the superuser's ID may
        // no longer change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            text = "cannot become nobody";
        else
            try {
                PatientStore store(path);
            } catch (const UnusableDatabase& e) {
                text = e.what();
            } catch (const std::exception& e) {
                // The prefix makes the caller's check on the start of the message fail when the
                // exception has the wrong type.
                text = std::string("not UnusableDatabase: ") + e.what();
            }
        (void)!::write(pipe[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[512];
    // The loop ends when no write end is open any more, which is why the parent closes its own
    // copy first; otherwise it would wait forever. Texts longer than the buffer are gathered piece
    // by piece.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

// A damaged store is said to be damaged: never read as a shorter table,
// never written into. Forty records fill several pages of the table.
TEST_F(PatientStoreTest, ADamagedStoreIsNeverReadAsASoundOne)
{
    // Makes the records "P100" to "P139" with at least 250 characters each, more than 10000 bytes
    // in all. The store is closed on return, which brings the log's content into the main file
    // that is damaged next.
    const auto fill = [](const std::string& path) {
        PatientStore store(path);
        for (int n = 0; n < 40; ++n) {
            const std::string id = std::to_string(100 + n);
            PatientRecord record = Patient(std::string("P").append(id), std::string(150, 'n'));
            record.Set("VMat_Constr", std::string(100, 'd'));
            store.Append(record);
        }
    };
    const auto changeBytes = [](const std::string& path, std::size_t at, std::size_t count) {
        std::string bytes = ReadWholeFile(path);
        ASSERT_GT(bytes.size(), at + count);
        // XOR with a value other than zero changes every byte it touches, whatever was there, and
        // the file keeps its size.
        for (std::size_t i = at; i < at + count; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    // Tells how the loop below provokes the refusal: by opening the store here, by opening it in a
    // child without rights, or by calling its methods.
    enum class Refused { AtOpening, AtOpeningWithoutRights, AtReading };
    struct Row {
        const char* name;
        std::function<void(const std::string&)> damage;
        Refused refused;
        std::string reason;
    };
    const Row rows[] = {
        // The header of the last page, a leaf of General1 after the first:
        // the walk reads well up to it.
        {"32 bytes flipped in a page",
         [&](const std::string& path) { changeBytes(path, std::filesystem::file_size(path) - 4096, 32); },
         Refused::AtReading, "the database is damaged"},
        // The first record of the first leaf of General1 said to be 8191
        // bytes long: its ID still reads, the rest of it runs into a page
        // that is not there.
        {"a record's size changed",
         [](const std::string& path) {
             std::string bytes = ReadWholeFile(path);
             // The search starts at the second page, because the first begins with the file's
             // header and not with a page type.
             std::size_t page = 4096;
             while (page < bytes.size() && bytes[page] != 0x0A)  // a leaf (of a table without row IDs)
                 page += 4096;
             ASSERT_LT(page, bytes.size());
             // Bytes 8 and 9 of a leaf hold the offset of its first record within the page, high
             // byte first: 0x0F and 0x20 give 0x0F20, or 3872. The casts to unsigned char keep
             // bytes from 0x80 up from turning negative.
             const std::size_t cell = page + ((static_cast<std::size_t>(static_cast<unsigned char>(bytes[page + 8])) << 8) |
                                              static_cast<unsigned char>(bytes[page + 9]));
             // SQLite stores the size seven bits to a byte, with the top bit meaning that another
             // byte follows. The size written below takes two bytes, so the old one has to as well
             // or the record's next byte would be overwritten.
             ASSERT_NE(bytes[cell] & 0x80, 0) << "a size of two bytes";
             // The low seven bits of 0xBF are 0x3F, and 0x3F times 128 plus 0x7F is 8064 + 127 =
             // 8191.
             bytes[cell] = static_cast<char>(0xBF);
             bytes[cell + 1] = 0x7F;
             std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
         },
         Refused::AtReading, "the database is damaged"},
        {"cut at half its size",
         [](const std::string& path) {
             // The integer divisions round down to whole pages: 11 pages are 45056 bytes, half is
             // 22528, and the cut falls at 20480, after page 5.
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 / 4096 * 4096);
         },
         Refused::AtReading, "the database is damaged"},
        {"a trigger that empties the table",
         [](const std::string& path) {
             // With this trigger in place an add would wipe the records, so the store has to
             // refuse before it writes anything.
             RunSql(path, "CREATE TRIGGER wipe AFTER INSERT ON General1 BEGIN DELETE FROM General1; END");
         },
         Refused::AtOpening, "holds the trigger \"wipe\", which VALTO does not make"},
        {"a view", [](const std::string& path) { RunSql(path, "CREATE VIEW Names AS SELECT Nombre FROM General1"); },
         Refused::AtOpening, "holds the view \"Names\""},
        {"an index of someone else's",
         [](const std::string& path) { RunSql(path, "CREATE INDEX ByName ON General1 (Nombre)"); }, Refused::AtOpening,
         "holds the index \"ByName\""},
        {"a file the user may not read", [](const std::string& path) { ::chmod(path.c_str(), 0); },
         Refused::AtOpeningWithoutRights, std::string("cannot be read: ") + std::strerror(EACCES)},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row damages a fresh file of its own, so no damage carries over to the next.
        const std::string path = Db("damaged-" + std::to_string(++n) + ".db");
        fill(path);
        row.damage(path);
        const std::string before = ReadWholeFile(path);
        if (row.refused != Refused::AtReading) {
            // Gives the refusal's text, or "opened" when nothing was thrown, which fails both
            // checks below.
            const auto refusal = [&] {
                try {
                    PatientStore store(path);
                } catch (const UnusableDatabase& e) {
                    return std::string(e.what());
                }
                return std::string("opened");
            };
            const std::string text = row.refused == Refused::AtOpening ? refusal() : OpeningRefusalWithoutRights(path);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the path.
            EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        } else {
            // A file damaged where the opening reads may be refused at once.
            std::unique_ptr<PatientStore> store;
            // Both outcomes are allowed: a refusal leaves the pointer null and the calls below are
            // skipped, while an opening that succeeds puts the burden on every one of them.
            try {
                store = std::make_unique<PatientStore>(path);
            } catch (const DamagedDatabase& e) {
                EXPECT_NE(std::string(e.what()).find(path + ": " + row.reason), std::string::npos) << e.what();
            }
            const auto expectDamage = [&](const char* what, const std::function<void()>& call) {
                SCOPED_TRACE(what);
                try {
                    call();
                    ADD_FAILURE() << "no error";
                } catch (const DamagedDatabase& e) {
                    EXPECT_NE(std::string(e.what()).find(path + ": " + row.reason), std::string::npos) << e.what();
                }
            };
            if (store) {
                expectDamage("Ids", [&] { (void)store->Ids(); });
                expectDamage("ReadAll", [&] { (void)store->ReadAll(); });
                expectDamage("Count", [&] { (void)store->Count(); });
                // The ID is new and its place may lie in a sound page, yet the add has to be
                // refused as well.
                expectDamage("Append", [&] { store->Append(Patient("P999")); });
                // "P120" is one of the forty records, so a result of nothing found would be wrong
                // too.
                expectDamage("DeleteMatching", [&] { (void)store->DeleteMatching("P120"); });
            }
        }
        ::chmod(path.c_str(), 0600);
        // The store is closed by now, so this also covers what closing it might have written.
        EXPECT_TRUE(ReadWholeFile(path) == before) << "the file was changed";
    }
}

// A value of a kind VALTO never writes into its field (left by a flipped
// byte of a record's header, or by another program) is damage: it is never
// read as another value (a text age as 0, 3.7 as 4, 2^40 as 0).
TEST_F(PatientStoreTest, AValueOfAnotherKindThanItsFieldIsDamageNotAnotherValue)
{
    struct Row {
        const char* sql;
        const char* reason;
    };
    // SQLite lets a column hold other kinds than it declares: an INTEGER column converts only what
    // loses nothing, so 'treinta' stays a text and 3.7 a fraction. The value -2147483649 is one
    // below the smallest 32-bit integer and would read as 2147483647 if cut to 32 bits.
    const Row rows[] = {
        {"UPDATE General1 SET Edad = 'treinta' WHERE ID = 'P1'", "the record \"P1\" holds a text in its field Edad"},
        {"UPDATE General1 SET Edad = 3.7 WHERE ID = 'P1'", "the record \"P1\" holds a fraction in its field Edad"},
        {"UPDATE General1 SET Edad = 1099511627776 WHERE ID = 'P1'",
         "the record \"P1\" holds 1099511627776 in its field Edad, beyond 32 bits"},
        {"UPDATE General1 SET Edad = -2147483649 WHERE ID = 'P1'",
         "the record \"P1\" holds -2147483649 in its field Edad, beyond 32 bits"},
        {"UPDATE General1 SET Palido = 7 WHERE ID = 'P1'", "the record \"P1\" holds 7 in its field Palido, not 0 or 1"},
        {"UPDATE General1 SET Palido = 'si' WHERE ID = 'P1'", "the record \"P1\" holds a text in its field Palido"},
        {"UPDATE General1 SET Nombre = X'FFFE' WHERE ID = 'P1'", "the record \"P1\" holds bytes in its field Nombre"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sql);
        const std::string path = Db("kind-" + std::to_string(++n) + ".db");
        {
            PatientStore store(path);
            PatientRecord record = Patient("P1");
            // The largest value the field may hold, so the limit itself is shown to be accepted
            // before the statement goes beyond it.
            record.Set("Edad", std::int32_t{2147483647});
            record.Set("Palido", true);
            store.Append(record);
            store.Append(Patient("P2"));
        }
        RunSql(path, row.sql);
        // Opening succeeds, because the layout is intact and the values are judged only when they
        // are read.
        PatientStore store(path);
        const auto expectDamage = [&](const char* what, const std::function<void()>& call) {
            SCOPED_TRACE(what);
            try {
                call();
                ADD_FAILURE() << "no error";
            } catch (const DamagedDatabase& e) {
                EXPECT_EQ(std::string(e.what()), path + ": the database is damaged: " + row.reason);
            }
        };
        expectDamage("ReadAll", [&] { (void)store.ReadAll(); });
        expectDamage("Search", [&] { (void)store.Search("P1"); });
        // Only the damaged record is refused; ReadAll fails because it has to pass through that
        // record.
        EXPECT_TRUE(store.Search("P2").has_value());
    }
}

TEST_P(EveryEngine, AnEmptyIdIsRefusedAndDeleteCountsTheRowsRemoved)
{
    PatientStore store(Location());
    EXPECT_THROW(store.Append(Patient("")), Error);
    EXPECT_EQ(store.Count(), 0u);
    store.Append(Patient("P1"));
    EXPECT_EQ(store.DeleteMatching("P1"), 1);
    // Deleting what is no longer there is no error and simply counts zero rows.
    EXPECT_EQ(store.DeleteMatching("P1"), 0);
}

// A database that cannot be made whole (here the file may not grow past one
// kilobyte, as on a full disk) is not left behind as an empty file.
TEST_F(PatientStoreTest, AFailedCreationLeavesNothingBehind)
{
    const std::string path = Db("new.db");
    // The limit applies to a whole process, so it is set in a child and the test's own files are
    // not affected.
    const pid_t child = ::fork();
    if (child == 0) {
        // By default this signal ends the process when a file grows past its limit. Ignored, it
        // lets the write fail with an error that the store can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            PatientStore store(path);
            // The limit may strike while opening or here; either way the store is destroyed before
            // the handler runs, so its clean-up is done when the child exits.
            store.Append(Patient("P1"));
        } catch (const Error&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to read, so this is settled first. Status 0
    // stands for an Error caught and 1 for a store that was made after all.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the store was made in a kilobyte";
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;
}

}  // namespace
}  // namespace valto
