#include "history/PatientStore.h"

#include "history/PatientAnalyses.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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
// SQLite touches it: a file of another kind is refused, never written.
std::optional<std::string> HeaderProblem(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0)
        return std::nullopt;  // an empty file is a database not yet initialised
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(header, sizeof header) || std::memcmp(header, SqliteHeader, sizeof header) != 0)
        return "not a patient database (not an SQLite database file)";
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

PatientRecord ReadRecord(const QSqlQuery& query)
{
    PatientRecord record;
    for (std::size_t i = 0; i < FieldCount; ++i)
        record.Set(i, ReadValue(PatientFields[i], query.value(static_cast<int>(i))));
    return record;
}

bool IsNotADatabase(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QStringLiteral("26") || code == QStringLiteral("11");  // SQLITE_NOTADB, SQLITE_CORRUPT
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

    if (std::filesystem::is_directory(path_))
        throw Error(path_ + ": a folder, not a database file");
    if (const auto problem = HeaderProblem(path_))
        throw UnusableDatabase(path_ + ": " + *problem);
    const bool created = !std::filesystem::exists(path_) && CreatePrivateFile(path_);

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
            throw Error(path_ + ": " + what + ": " + S(error.databaseText()));
        };
        // Only read until the file has shown it is a patient database (or an
        // empty one): a file that is refused is never written.
        const auto hasTable = [&]() {
            if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master")))
                fail("cannot read the database");
            bool table = false;
            bool other = false;
            while (query.next())
                (query.value(0).toString() == QStringLiteral("General1") ? table : other) = true;
            query.finish();
            if (!table && other)
                throw UnusableDatabase(path_ + ": not a patient database (it has no table General1)");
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
        throw Error(path_ + ": cannot read the table General1: " + S(query.lastError().databaseText()));
    std::vector<PatientRecord> records;
    while (query.next())
        records.push_back(ReadRecord(query));
    return records;
}

std::vector<std::string> PatientStore::Ids() const
{
    QSqlQuery query(QSqlDatabase::database(Q(connection_), false));
    if (!query.exec(QStringLiteral("SELECT \"ID\" FROM General1 ORDER BY \"ID\"")))
        throw Error(path_ + ": cannot read the table General1: " + S(query.lastError().databaseText()));
    std::vector<std::string> ids;
    while (query.next())
        ids.push_back(S(query.value(0).toString()));
    return ids;
}

std::size_t PatientStore::Count() const
{
    QSqlQuery query(QSqlDatabase::database(Q(connection_), false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM General1")) || !query.next())
        throw Error(path_ + ": cannot read the table General1: " + S(query.lastError().databaseText()));
    return static_cast<std::size_t>(query.value(0).toLongLong());
}

std::optional<PatientRecord> PatientStore::Search(const std::string& id) const
{
    QSqlQuery& query = Statements().search;
    query.bindValue(0, Q(id));
    if (!query.exec())
        throw Error(path_ + ": the search failed: " + S(query.lastError().databaseText()));
    std::optional<PatientRecord> found;
    if (query.next())
        found = ReadRecord(query);
    query.finish();
    return found;
}

void PatientStore::Append(const PatientRecord& record)
{
    for (std::size_t i = 0; i < FieldCount; ++i)
        if (const auto problem = ValueProblem(PatientFields[i], record.Value(i)))
            throw Error(path_ + ": " + *problem + "; nothing was added");

    Prepared& statements = Statements();
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    Transaction transaction(db, path_);
    QSqlQuery& search = statements.search;
    search.bindValue(0, Q(record.Id()));
    if (!search.exec())
        throw Error(path_ + ": the search failed: " + S(search.lastError().databaseText()));
    const bool duplicate = search.next();
    search.finish();
    if (duplicate)
        throw DuplicateRecord(path_, record.Id());

    QSqlQuery& insert = statements.insert;
    for (std::size_t i = 0; i < FieldCount; ++i)
        insert.bindValue(static_cast<int>(i), Bound(record.Value(i)));
    if (!insert.exec())
        throw Error(path_ + ": the record \"" + record.Id() +
                    "\" cannot be added: " + S(insert.lastError().databaseText()));
    insert.finish();
    transaction.Commit(path_);
}

int PatientStore::DeleteMatching(const std::string& id)
{
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    Transaction transaction(db, path_);
    QSqlQuery walk(db);
    if (!walk.exec(QStringLiteral("SELECT \"ID\" FROM General1 ORDER BY \"ID\"")))
        throw Error(path_ + ": cannot read the table General1: " + S(walk.lastError().databaseText()));
    std::vector<QString> doomed;
    while (walk.next()) {
        const QString current = walk.value(0).toString();
        if (S(current) == id)  // whole text, byte for byte
            doomed.push_back(current);
    }
    walk.finish();
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM General1 WHERE \"ID\"=:id"));
    for (const QString& current : doomed) {
        remove.bindValue(QStringLiteral(":id"), current);
        if (!remove.exec())
            throw Error(path_ + ": the record \"" + S(current) +
                        "\" cannot be deleted: " + S(remove.lastError().databaseText()));
        // A later patient given the same ID must not inherit them.
        DeleteAnalysesOf(*this, S(current));
    }
    transaction.Commit(path_);
    return static_cast<int>(doomed.size());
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
