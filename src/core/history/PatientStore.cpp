#include "history/PatientStore.h"

#include "frame/InputFile.h"
#include "history/PatientAnalyses.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace valto {
namespace {

constexpr char SqliteHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

std::string Quoted(std::string_view name)
{
    std::string quoted(1, '"');
    quoted += name;
    quoted += '"';
    return quoted;
}

std::string DeclaredType(const FieldSpec& field)
{
    switch (field.type) {
    case FieldType::Text: return "VARCHAR(" + std::to_string(field.size) + ")";
    case FieldType::Integer: return "INTEGER";
    case FieldType::Boolean: return "BOOLEAN";
    // TEXT, not MEMO: SQLite would give an unknown type numeric affinity and
    // turn a memo "123" into a number.
    case FieldType::Memo: return "TEXT";
    }
    return {};
}

// Why the file cannot be a patient database, checked on its first bytes before
// SQLite touches it: a file of another kind is refused, never written. A file
// the user may not read or write is said to be so, not taken for another kind.
std::optional<std::string> HeaderProblem(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        struct stat link {};
        // SQLite would make the file the link names, with the umask's
        // permissions rather than the owner's alone.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) {
            if (S_ISLNK(link.st_mode))
                return std::string("a link to nothing");
            // Not a link: another process made the file between the two
            // looks, and it is read as it is now.
            return HeaderProblem(path);
        }
        if (error == ENOENT)
            return std::nullopt;  // no file yet
        return std::string("cannot be read: ") + std::strerror(error);
    }
    // A named pipe or a device would be opened by SQLite as a file of no
    // pages and fail at its first write with a bare "disk I/O error".
    if (!S_ISREG(info.st_mode))
        return "is " + KindOfSpecialFile(info.st_mode) + ", not a database file";
    if (info.st_size == 0)
        return std::nullopt;  // an empty file: a database not yet initialised
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    char header[16] = {};
    const ssize_t got = ::read(fd, header, sizeof header);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, SqliteHeader, sizeof header) != 0)
        return std::string("not a patient database (not an SQLite database file)");
    // SQLite would open it read-only and fail at the first write.
    if (::access(path.c_str(), W_OK) != 0)
        return std::string("cannot be written: ") + std::strerror(errno);
    return std::nullopt;
}

// Creates the file readable and writable by its owner only. SQLite gives its
// write-ahead log and shared-memory files the mode of the database file.
bool CreatePrivateFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;  // made by another process a moment ago
        throw Error(path + ": cannot create the database: " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);  // whatever the umask took away
    ::close(fd);
    return true;
}

// What a stored value is when it is not of the kind VALTO writes into its
// field: texts into text and memo fields, whole numbers of 32 bits into
// number fields, 0 or 1 into check fields (or nothing). A flipped byte of a
// record's header, or another program, leaves such values; read as they
// come they would be other values (a text age as 0, 3.7 as 4).
std::optional<std::string> KindProblem(const FieldSpec& field, const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    const int type = value.typeId();
    const bool text = type == QMetaType::QString;
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        return text ? std::nullopt : std::optional<std::string>(type == QMetaType::QByteArray ? "bytes" : "a number");
    if (type != QMetaType::LongLong && type != QMetaType::Int)
        return std::string(text ? "a text" : type == QMetaType::Double ? "a fraction" : "bytes");
    const qlonglong number = value.toLongLong();
    if (field.type == FieldType::Boolean && number != 0 && number != 1)
        return std::to_string(number) + ", not 0 or 1";
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return std::to_string(number) + ", beyond 32 bits";
    return std::nullopt;
}

FieldValue ReadValue(const FieldSpec& field, const QVariant& value)
{
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        return value.isNull() ? std::string() : S(value.toString());
    if (value.isNull())
        return std::monostate{};
    if (field.type == FieldType::Boolean)
        return value.toLongLong() != 0;
    return static_cast<std::int32_t>(value.toLongLong());
}

QVariant Bound(const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return Q(*text);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return QVariant(static_cast<int>(*number));
    if (const auto* flag = std::get_if<bool>(&value))
        return QVariant(*flag ? 1 : 0);
    return QVariant();
}

// The key of every row VALTO writes is a text that is never empty: a row
// without one is what SQLite gives for a cell its damaged page points
// outside the page, not a record.
void CheckHasId(const QSqlQuery& query, const std::string& path)
{
    if (query.value(0).isNull())
        throw DamagedDatabase(path + ": the database is damaged: a record without an ID");
}

PatientRecord ReadRecord(const QSqlQuery& query, const std::string& path)
{
    PatientRecord record;
    for (std::size_t i = 0; i < FieldCount; ++i) {
        const QVariant value = query.value(static_cast<int>(i));
        if (const auto problem = KindProblem(PatientFields[i], value)) {
            // "holds 7 in its field Palido, not 0 or 1": the number before the field, the rest after it.
            const std::size_t comma = problem->find(',');
            throw DamagedDatabase(path + ": the database is damaged: the record \"" +
                                  PrintableName(S(query.value(0).toString())) + "\" holds " + problem->substr(0, comma) +
                                  " in its field " + std::string(PatientFields[i].name) +
                                  (comma == std::string::npos ? std::string() : problem->substr(comma)));
        }
        record.Set(i, ReadValue(PatientFields[i], value));
    }
    return record;
}

// SQLite's primary result code of a failure; the driver may give an extended
// one (SQLITE_CORRUPT_INDEX, 779), whose low byte it is.
int PrimaryCode(const QSqlError& error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return number ? code & 0xFF : -1;
}

bool IsNotADatabase(const QSqlError& error)
{
    return PrimaryCode(error) == 26;  // SQLITE_NOTADB
}

bool IsDamaged(const QSqlError& error)
{
    return PrimaryCode(error) == 11;  // SQLITE_CORRUPT
}

// The tables of the program's own layout. SQLite's indexes of their keys
// ("sqlite_autoindex_General1_1") and its own tables ("sqlite_sequence",
// "sqlite_stat1") come with them; any other table, index, view or trigger
// was made by someone else, and a trigger can turn an insert into nothing.
// The patients' analyses are kept beside General1 (their layout is checked
// where they are read and written).
constexpr const char* OwnTables[] = {"General1", AnalysesTable};

bool IsOwnTable(const QString& name)
{
    return std::any_of(std::begin(OwnTables), std::end(OwnTables),
                       [&name](const char* own) { return name == QLatin1String(own); });
}

// A read stopped by the driver, after its statement ran: a damaged file is
// said to be damaged, never read as a shorter table.
[[noreturn]] void FailRead(const std::string& path, const QSqlError& error,
                           const char* what = "cannot read the table General1")
{
    if (IsDamaged(error) || IsNotADatabase(error))
        throw DamagedDatabase(path + ": the database is damaged: " + S(error.databaseText()));
    throw Error(path + ": " + what + ": " + S(error.databaseText()));
}

// After the last row of a walk: true end of the table, or a failure.
void CheckWalkEnded(const QSqlQuery& query, const std::string& path,
                    const char* what = "cannot read the table General1")
{
    if (query.lastError().type() != QSqlError::NoError)
        FailRead(path, query.lastError(), what);
}

// Rolls back a transaction that did not reach its commit.
class Transaction {
public:
    Transaction(QSqlDatabase& db, const std::string& path) : db_(db)
    {
        QSqlQuery begin(db_);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw Error(path + ": cannot start a transaction: " + S(begin.lastError().databaseText()));
    }
    ~Transaction()
    {
        if (!done_) {
            QSqlQuery rollback(db_);
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
    }
    void Commit(const std::string& path)
    {
        QSqlQuery commit(db_);
        if (!commit.exec(QStringLiteral("COMMIT")))
            throw Error(path + ": cannot commit: " + S(commit.lastError().databaseText()));
        done_ = true;
    }

private:
    QSqlDatabase& db_;
    bool done_ = false;
};

}  // namespace

DuplicateRecord::DuplicateRecord(const std::string& file, const std::string& id)
    : Error(file + ": a record with the ID \"" + id + "\" is already in the table; nothing was added"), id_(id)
{}

std::string CreateTableStatement()
{
    std::string sql = "CREATE TABLE General1 (";
    for (std::size_t i = 0; i < FieldCount; ++i) {
        const FieldSpec& field = PatientFields[i];
        if (i > 0)
            sql += ", ";
        sql += Quoted(field.name) + " " + DeclaredType(field);
        if (i == 0)
            sql += " NOT NULL PRIMARY KEY COLLATE BINARY";  // whole-text, case-sensitive identity
        if (field.type == FieldType::Text)
            sql += " CHECK (length(" + Quoted(field.name) + ") <= " + std::to_string(field.size) + ")";
    }
    // Without a row id the table is kept in "ID" order itself.
    return sql + ") WITHOUT ROWID";
}

std::string InsertStatement()
{
    std::string names;
    std::string values;
    for (std::size_t i = 0; i < FieldCount; ++i) {
        names += (i ? ", " : "") + Quoted(PatientFields[i].name);
        values += (i ? ", :f" : ":f") + std::to_string(i);
    }
    return "INSERT INTO General1 (" + names + ") VALUES (" + values + ")";
}

PatientStore::PatientStore(std::string path) : path_(std::move(path))
{
    static std::atomic<unsigned> stores{0};
    connection_ = "valto-history-" + std::to_string(++stores);

    std::error_code folder;
    // Qt's driver takes the name as UTF-8 text: another name would open, or
    // make, a file of another name than the one given.
    if (Q(path_).toStdString() != path_)
        throw UnusableDatabase(path_ + ": the name is not UTF-8, which the database driver cannot open");
    if (const auto problem = HeaderProblem(path_))
        throw UnusableDatabase(path_ + ": " + *problem);
    const bool created = !std::filesystem::exists(path_, folder) && CreatePrivateFile(path_);

    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Q(connection_));
        if (!db.isValid())
            throw Error(path_ + ": Qt's SQLite driver is not available (" + S(db.lastError().text()) + ")");
        db.setDatabaseName(Q(path_));
        // Other programs (the desktop and valto-cli) may write at the same time.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            throw Error(path_ + ": cannot open the database: " + S(db.lastError().databaseText()));

        QSqlQuery query(db);
        const auto fail = [&](const char* what) {
            const QSqlError error = query.lastError();
            if (IsNotADatabase(error))
                throw UnusableDatabase(path_ + ": not a patient database (" + S(error.databaseText()) + ")");
            if (IsDamaged(error))
                throw DamagedDatabase(path_ + ": the database is damaged: " + S(error.databaseText()));
            throw Error(path_ + ": " + what + ": " + S(error.databaseText()));
        };
        // Only read until the file has shown it is a patient database (or an
        // empty one): a file that is refused is never written.
        const auto hasTable = [&]() {
            if (!query.exec(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master")))
                fail("cannot read the database");
            bool table = false;
            std::string foreign;  // the first entry VALTO does not make
            while (query.next()) {
                const QString type = query.value(0).toString();
                const QString name = query.value(1).toString();
                const bool own =
                    (type == QStringLiteral("table") &&
                     (IsOwnTable(name) || name.startsWith(QStringLiteral("sqlite_")))) ||
                    (type == QStringLiteral("index") && name.startsWith(QStringLiteral("sqlite_autoindex_")) &&
                     IsOwnTable(query.value(2).toString()));
                if (name == QStringLiteral("General1") && type == QStringLiteral("table"))
                    table = true;
                else if (!own && foreign.empty())
                    foreign = S(type) + " \"" + PrintableName(S(name)) + "\"";
            }
            if (query.lastError().type() != QSqlError::NoError)
                fail("cannot read the database");
            query.finish();
            if (!table && !foreign.empty())
                throw UnusableDatabase(path_ + ": not a patient database (it has no table General1)");
            if (!foreign.empty())
                throw UnusableDatabase(path_ + ": not a patient database (it holds the " + foreign +
                                       ", which VALTO does not make)");
            return table;
        };
        const auto checkTable = [&]() {
            if (!query.exec(QStringLiteral("PRAGMA table_info(\"General1\")")))
                fail("cannot read the table General1");
            std::size_t column = 0;
            std::string problem;
            while (query.next()) {
                if (column >= FieldCount) {
                    problem = "more than " + std::to_string(FieldCount) + " fields";
                    break;
                }
                const FieldSpec& field = PatientFields[column];
                const std::string name = S(query.value(1).toString());
                const std::string type = S(query.value(2).toString().toUpper());
                const bool key = query.value(5).toInt() != 0;
                if (name != field.name || type != DeclaredType(field) || key != (column == 0)) {
                    problem = "field " + std::to_string(column + 1) + " is " + name + " " + type + ", not " +
                              std::string(field.name) + " " + DeclaredType(field);
                    break;
                }
                ++column;
            }
            if (query.lastError().type() != QSqlError::NoError)
                fail("cannot read the table General1");
            query.finish();
            if (problem.empty() && column != FieldCount)
                problem = std::to_string(column) + " fields, not " + std::to_string(FieldCount);
            if (!problem.empty())
                throw UnusableDatabase(path_ + ": not a patient database (table General1: " + problem + ")");
        };
        const bool present = hasTable();
        if (present)
            checkTable();

        // Changing the journal mode takes the file for itself and does not wait
        // for the busy timeout: while another program opens the new file at
        // the same moment, it is tried again for a while.
        for (int attempt = 0;; ++attempt) {
            if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && query.next())
                break;
            const QString code = query.lastError().nativeErrorCode();
            const bool busy = code == QStringLiteral("5") || code == QStringLiteral("6");  // SQLITE_BUSY, SQLITE_LOCKED
            if (!busy || attempt >= 1000)
                fail("cannot turn on the write-ahead log");
            query.finish();
            ::usleep(10000);
        }
        if (query.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
            throw Error(path_ + ": the write-ahead log cannot be used here (journal mode " +
                        S(query.value(0).toString()) + ")");
        query.finish();
        if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
            fail("cannot turn on full synchronisation");

        if (!present) {
            // Another program may be creating the table at the same moment.
            Transaction transaction(db, path_);
            if (!hasTable() && !query.exec(Q(CreateTableStatement())))
                fail("cannot create the table General1");
            transaction.Commit(path_);
            checkTable();
        }
    } catch (...) {
        QSqlDatabase::database(Q(connection_), false).close();
        QSqlDatabase::removeDatabase(Q(connection_));
        // A database this call began (a full disk, a folder that refuses the
        // log) is not left behind as an empty or half-made file.
        if (created)
            for (const char* suffix : {"", "-wal", "-shm"})
                ::unlink((path_ + suffix).c_str());
        throw;
    }

    if (created)
        for (const char* suffix : {"", "-wal", "-shm"})
            ::chmod((path_ + suffix).c_str(), 0600);
}

struct PatientStore::Prepared {
    QSqlQuery search;
    QSqlQuery insert;
};

PatientStore::Prepared& PatientStore::Statements() const
{
    if (!prepared_) {
        const QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
        auto statements = std::make_unique<Prepared>(Prepared{QSqlQuery(db), QSqlQuery(db)});
        statements->search.setForwardOnly(true);
        if (!statements->search.prepare(QString::fromLatin1(SearchStatement)) ||
            !statements->insert.prepare(Q(InsertStatement())))
            throw Error(path_ + ": cannot prepare the statements: " + S(db.lastError().databaseText()));
        prepared_ = std::move(statements);
    }
    return *prepared_;
}

PatientStore::~PatientStore()
{
    prepared_.reset();  // the statements go before their connection
    QSqlDatabase::database(Q(connection_), false).close();
    QSqlDatabase::removeDatabase(Q(connection_));
}

std::vector<PatientRecord> PatientStore::ReadAll() const
{
    QSqlQuery query(QSqlDatabase::database(Q(connection_), false));
    if (!query.exec(QStringLiteral("SELECT * FROM General1 ORDER BY \"ID\"")))
        FailRead(path_, query.lastError());
    std::vector<PatientRecord> records;
    while (query.next()) {
        CheckHasId(query, path_);
        records.push_back(ReadRecord(query, path_));
    }
    CheckWalkEnded(query, path_);
    return records;
}

namespace {

// The IDs in order, each read with the last field of its record: SQLite
// reads a record only as far as the fields asked for, and a record damaged
// past its first bytes would give its ID as if the rest were sound. Read to
// its end, it fails here as it fails in ReadAll.
QString IdWalkStatement()
{
    return QStringLiteral("SELECT \"ID\", \"%1\" FROM General1 ORDER BY \"ID\"")
        .arg(QString::fromUtf8(PatientFields[FieldCount - 1].name.data(),
                               static_cast<qsizetype>(PatientFields[FieldCount - 1].name.size())));
}

}  // namespace

std::vector<std::string> PatientStore::Ids() const
{
    QSqlQuery query(QSqlDatabase::database(Q(connection_), false));
    if (!query.exec(IdWalkStatement()))
        FailRead(path_, query.lastError());
    std::vector<std::string> ids;
    while (query.next()) {
        CheckHasId(query, path_);
        ids.push_back(S(query.value(0).toString()));
    }
    CheckWalkEnded(query, path_);
    return ids;
}

// Counted over the records themselves: count(*) counts the cells of the
// table's pages without reading one.
std::size_t PatientStore::Count() const
{
    return Ids().size();
}

std::optional<PatientRecord> PatientStore::Search(const std::string& id) const
{
    QSqlQuery& query = Statements().search;
    query.bindValue(0, Q(id));
    if (!query.exec())
        FailRead(path_, query.lastError(), "the search failed");
    std::optional<PatientRecord> found;
    if (query.next())
        found = ReadRecord(query, path_);
    else
        CheckWalkEnded(query, path_, "the search failed");
    query.finish();
    if (!found)
        CheckWholeFile();
    return found;
}

void PatientStore::CheckWholeFile() const
{
    if (checked_)
        return;
    // The quick check walks every page of the file: a damaged one would take
    // the new record into a table that reads back short.
    QSqlQuery check(QSqlDatabase::database(Q(connection_), false));
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        FailRead(path_, check.lastError());
    std::vector<std::string> problems;
    while (check.next()) {
        const std::string line = S(check.value(0).toString());
        if (line != "ok" && line.rfind("*** in database", 0) != 0)
            problems.push_back(line);
    }
    CheckWalkEnded(check, path_);
    if (!problems.empty())
        throw DamagedDatabase(path_ + ": the database is damaged: " + PrintableName(problems.front()) +
                              (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : ""));
    checked_ = true;
}

void PatientStore::Append(const PatientRecord& record)
{
    if (record.Id().empty())
        throw Error(path_ + ": a record needs an ID; nothing was added");
    for (std::size_t i = 0; i < FieldCount; ++i)
        if (const auto problem = ValueProblem(PatientFields[i], record.Value(i)))
            throw Error(path_ + ": " + *problem + "; nothing was added");

    Prepared& statements = Statements();
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    Transaction transaction(db, path_);
    CheckWholeFile();
    QSqlQuery& search = statements.search;
    search.bindValue(0, Q(record.Id()));
    if (!search.exec())
        FailRead(path_, search.lastError(), "the search failed");
    const bool duplicate = search.next();
    if (!duplicate)
        CheckWalkEnded(search, path_, "the search failed");
    search.finish();
    if (duplicate)
        throw DuplicateRecord(path_, record.Id());

    QSqlQuery& insert = statements.insert;
    for (std::size_t i = 0; i < FieldCount; ++i)
        insert.bindValue(static_cast<int>(i), Bound(record.Value(i)));
    if (!insert.exec())
        throw Error(path_ + ": the record \"" + record.Id() +
                    "\" cannot be added: " + S(insert.lastError().databaseText()));
    // What the database says it stored, not what was asked of it.
    const int stored = insert.numRowsAffected();
    insert.finish();
    if (stored != 1)
        throw Error(path_ + ": the record \"" + record.Id() + "\" cannot be added: the database stored " +
                    std::to_string(stored) + " rows");
    transaction.Commit(path_);
}

int PatientStore::DeleteMatching(const std::string& id)
{
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    Transaction transaction(db, path_);
    CheckWholeFile();
    QSqlQuery walk(db);
    if (!walk.exec(IdWalkStatement()))
        FailRead(path_, walk.lastError());
    std::vector<QString> doomed;
    while (walk.next()) {
        CheckHasId(walk, path_);
        const QString current = walk.value(0).toString();
        if (S(current) == id)  // whole text, byte for byte
            doomed.push_back(current);
    }
    CheckWalkEnded(walk, path_);
    walk.finish();
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM General1 WHERE \"ID\"=:id"));
    int removed = 0;
    for (const QString& current : doomed) {
        remove.bindValue(QStringLiteral(":id"), current);
        if (!remove.exec())
            throw Error(path_ + ": the record \"" + S(current) +
                        "\" cannot be deleted: " + S(remove.lastError().databaseText()));
        removed += std::max(0, remove.numRowsAffected());
        // A later patient given the same ID must not inherit them.
        DeleteAnalysesOf(*this, S(current));
    }
    transaction.Commit(path_);
    return removed;
}

std::string DefaultDatabasePath()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VALTO"),
                             QStringLiteral("VALTO"));
    const QString chosen = settings.value(QString::fromLatin1(HistoryDatabaseSetting)).toString();
    if (!chosen.isEmpty())
        return S(chosen);
    // The desktop program's application data folder, whatever program asks.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/VALTO/VALTO");
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            throw Error(S(folder) + ": cannot create the data folder");
        ::chmod(folder.toLocal8Bit().constData(), 0700);
    }
    return S(folder + QStringLiteral("/histo.db"));
}

}  // namespace valto
