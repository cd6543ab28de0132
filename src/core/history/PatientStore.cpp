#include "history/PatientStore.h"

#include "frame/InputFile.h"
#include "history/PatientAnalyses.h"
#include "history/StoreAddress.h"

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

// Makes the name an SQL identifier. A quote inside the name is not doubled, so this is for names
// from the field table, not for text from outside.
std::string Quoted(std::string_view name)
{
    std::string quoted(1, '"');
    quoted += name;
    quoted += '"';
    return quoted;
}

// checkTable compares this text with the type stored in the file, after turning that one to upper
// case. The words must therefore stay in capitals, and changing one makes existing databases be
// refused.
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
    // O_EXCL makes the test for existence and the creation one step, so of two processes only one
    // gets the file. The mode is given at creation, so the file is at no moment open to others.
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
    // A server keeps a check field as its own boolean.
    if (field.type == FieldType::Boolean && type == QMetaType::Bool)
        return std::nullopt;
    if (type != QMetaType::LongLong && type != QMetaType::Int)
        return std::string(text ? "a text" : type == QMetaType::Double ? "a fraction" : "bytes");
    const qlonglong number = value.toLongLong();
    if (field.type == FieldType::Boolean && number != 0 && number != 1)
        return std::to_string(number) + ", not 0 or 1";
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return std::to_string(number) + ", beyond 32 bits";
    return std::nullopt;
}

// Turns a column into the kind its field takes, so that PatientRecord::Set accepts it. NULL
// becomes "" in a text field and empty in the others; a boolean is true for any number but 0.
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
    // A boolean, which a file keeps as 1 or 0 and a server as its boolean.
    if (const auto* flag = std::get_if<bool>(&value))
        return QVariant(*flag);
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

// A driver's or server's message on one line: its first line, the reason.
// PostgreSQL's client library puts the statement it quotes ("LINE 1: ...",
// in the user's language) and hints on the lines below, the server its
// severity in front ("ERROR:  "), and Qt's driver the SQLSTATE in
// parentheses after it all.
std::string OneLine(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    QString line;
    for (const QString& each : text.split(QLatin1Char('\n'))) {
        line = each.trimmed();
        if (!line.isEmpty())
            break;
    }
    for (const char* severity : {"ERROR:", "FATAL:"})
        if (line.startsWith(QLatin1String(severity)))
            line = line.mid(static_cast<qsizetype>(std::strlen(severity))).trimmed();
    const QString code = QStringLiteral("(%1)").arg(error.nativeErrorCode());
    if (!error.nativeErrorCode().isEmpty() && line.endsWith(code))
        line = line.chopped(code.size()).trimmed();
    return S(line.simplified());
}

// A server error that means the connection itself is gone: no SQLSTATE (the
// client library's own failure), the connection class 08, or the server
// shutting down or ending the session (57P01 to 57P03).
bool IsLostConnection(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code.isEmpty() || code.startsWith(QStringLiteral("08")) || code.startsWith(QStringLiteral("57P"));
}

// The insert that the primary key refused: another workstation added the
// same "ID" a moment before (SQLITE_CONSTRAINT_PRIMARYKEY, unique_violation).
bool IsDuplicateKey(StoreEngine engine, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (engine == StoreEngine::Postgres)
        return code == QStringLiteral("23505");
    return code == QStringLiteral("1555") || code == QStringLiteral("2067") ||
           error.databaseText().contains(QStringLiteral("UNIQUE constraint failed"));
}

// The type a server reports for a column, written as the table statement
// declares it ("character varying" of 20 is VARCHAR(20)).
std::string ServerType(const QString& dataType, int length)
{
    if (dataType == QStringLiteral("character varying"))
        return "VARCHAR(" + std::to_string(length) + ")";
    return S(dataType.toUpper());
}

// One column of a table named General1, as either engine describes it.
struct Column {
    std::string name;
    std::string type;  // as the table statement declares it: VARCHAR(20), INTEGER, ...
    bool key = false;  // part of the primary key
    std::string order;  // why the column does not compare byte by byte, or empty
};

// The first value of every row of a query that has run; the query is done.
std::vector<std::string> FirstColumn(QSqlQuery& query)
{
    std::vector<std::string> values;
    while (query.next())
        values.push_back(S(query.value(0).toString()));
    query.finish();
    return values;
}

// Whether the tables of a database hold General1 (names compare as SQL
// names do, whatever their case). A database holding only the tables of
// others is not a patient database, and is refused before anything is written.
bool HoldsPatientTable(const std::string& store, const std::vector<std::string>& tables)
{
    bool table = false;
    for (const std::string& name : tables)
        table = table || Q(name).compare(QStringLiteral("General1"), Qt::CaseInsensitive) == 0;
    if (!table && !tables.empty())
        throw UnusableDatabase(store + ": not a patient database (it has no table General1)");
    return table;
}

// Refuses a table General1 whose columns are not the field table's, in
// order, with "ID" alone as its primary key.
void CheckLayout(const std::string& store, const std::vector<Column>& columns)
{
    std::string problem;
    for (std::size_t i = 0; i < columns.size() && problem.empty(); ++i) {
        const Column& column = columns[i];
        if (i >= FieldCount) {
            problem = "more than " + std::to_string(FieldCount) + " fields";
            break;
        }
        const FieldSpec& field = PatientFields[i];
        if (column.name != field.name || column.type != DeclaredType(field))
            problem = "field " + std::to_string(i + 1) + " is " + column.name + " " + column.type + ", not " +
                      std::string(field.name) + " " + DeclaredType(field);
        else if (column.key != (i == 0))
            problem = i == 0 ? "its primary key is not the ID" : "field " + column.name + " is part of its primary key";
        else if (!column.order.empty())
            problem = column.order;
    }
    if (problem.empty() && columns.size() < FieldCount)
        problem = std::to_string(columns.size()) + " fields, not " + std::to_string(FieldCount);
    if (!problem.empty())
        throw UnusableDatabase(store + ": not a patient database (table General1: " + problem + ")");
}

// Serialises the creation of the table by workstations that open a new
// database at the same moment; any constant of the program's own does.
constexpr const char* CreationLock = "SELECT pg_advisory_xact_lock(7826501)";

}  // namespace

DuplicateRecord::DuplicateRecord(const std::string& file, const std::string& id)
    : Error(file + ": a record with the ID \"" + id + "\" is already in the table; nothing was added"), id_(id)
{}

std::string CreateTableStatement(StoreEngine engine)
{
    const bool server = engine == StoreEngine::Postgres;
    std::string sql = "CREATE TABLE General1 (";
    for (std::size_t i = 0; i < FieldCount; ++i) {
        const FieldSpec& field = PatientFields[i];
        if (i > 0)
            sql += ", ";
        sql += Quoted(field.name) + " " + DeclaredType(field);
        // Whole-text, case-sensitive identity, in byte order on both engines.
        if (i == 0)
            sql += server ? " COLLATE \"C\" NOT NULL PRIMARY KEY" : " NOT NULL PRIMARY KEY COLLATE BINARY";
        if (field.type == FieldType::Text)
            sql += " CHECK (length(" + Quoted(field.name) + ") <= " + std::to_string(field.size) + ")";
    }
    // Without a row id the file keeps the table in "ID" order itself.
    return sql + (server ? ")" : ") WITHOUT ROWID");
}

// Parameter :f0 stands for the first column, :f1 for the second and so on. Append binds by
// position, so names and values must be built in the same order.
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

template <typename Reader>
auto PatientStore::Reading(Reader read) const
{
    const bool reconnecting = lost_;
    try {
        if (reconnecting)
            Reconnect();
        return read();
    } catch (const ConnectionLost&) {
        // A connection that broke since the last use (a restarted server)
        // is made again once; a server that is down stays reported.
        if (engine_ != StoreEngine::Postgres || reconnecting)
            throw;
        Reconnect();
        return read();
    }
}

// Rolls back a transaction that did not reach its commit. A file takes its
// write lock at the start, so that two writers never both read and then write.
PatientStore::Transaction::Transaction(const PatientStore& store) : store_(store)
{
    const bool server = store_.engine_ == StoreEngine::Postgres;
    if (server && store_.lost_)
        store_.Reconnect();
    for (int attempt = 0;; ++attempt) {
        QSqlQuery begin(QSqlDatabase::database(Q(store_.connection_), false));
        if (begin.exec(server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
            break;
        // Nothing was sent yet: a connection lost since the last use is made again.
        if (server && attempt == 0 && IsLostConnection(begin.lastError())) {
            store_.Reconnect();
            continue;
        }
        store_.Fail("cannot start a transaction", begin.lastError());
    }
    store_.open_ = true;
}

PatientStore::Transaction::~Transaction()
{
    if (store_.open_)
        store_.Rollback();
}

void PatientStore::Transaction::Commit()
{
    QSqlQuery commit(QSqlDatabase::database(Q(store_.connection_), false));
    const bool committed = commit.exec(QStringLiteral("COMMIT"));
    store_.open_ = false;  // a commit that fails ends the transaction too
    if (!committed)
        store_.Fail("cannot commit", commit.lastError());
}

void PatientStore::Rollback() const
{
    open_ = false;
    QSqlQuery rollback(QSqlDatabase::database(Q(connection_), false));
    rollback.exec(QStringLiteral("ROLLBACK"));
}

PatientStore::PatientStore(std::string store) : path_(std::move(store))
{
    static std::atomic<unsigned> stores{0};
    connection_ = "valto-history-" + std::to_string(++stores);
    if (IsServerAddress(path_)) {
        engine_ = StoreEngine::Postgres;
        OpenServer();
    } else {
        OpenFile();
    }
}

void PatientStore::OpenFile()
{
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
            std::vector<Column> columns;
            while (query.next())
                columns.push_back({.name = S(query.value(1).toString()),
                                   .type = S(query.value(2).toString().toUpper()),
                                   .key = query.value(5).toInt() != 0,
                                   .order = {}});
            if (query.lastError().type() != QSqlError::NoError)
                fail("cannot read the table General1");
            query.finish();
            CheckLayout(path_, columns);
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
            Transaction transaction(*this);
            if (!hasTable() && !query.exec(Q(CreateTableStatement())))
                fail("cannot create the table General1");
            transaction.Commit();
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

void PatientStore::OpenServer()
{
    const ServerAddress address = ParseServerAddress(path_);
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Q(connection_));
        if (!db.isValid())
            throw Error(path_ + ": Qt's PostgreSQL driver is not available (package libqt6sql6-psql)");
        db.setHostName(Q(address.host));
        db.setPort(address.port);
        db.setDatabaseName(Q(address.database));
        if (!address.user.empty())
            db.setUserName(Q(address.user));
        // No password is set: libpq takes it from ~/.pgpass or PGPASSWORD.
        db.setConnectOptions(QStringLiteral("sslmode=%1;connect_timeout=%2;application_name=valto")
                                 .arg(Q(address.sslmode))
                                 .arg(address.connectTimeout));
        Connect();

        QSqlQuery query(db);
        query.setForwardOnly(true);
        const auto run = [&](const char* sql, const char* what) {
            if (!query.exec(QString::fromLatin1(sql)))
                Fail(what, query.lastError());
        };
        // Only read until the database has shown it holds the patient table
        // (or nothing of anyone else's): a refused database is never written.
        const auto hasTable = [&]() {
            run("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()",
                "cannot read the database");
            return HoldsPatientTable(path_, FirstColumn(query));
        };
        const auto checkTable = [&]() {
            run("SELECT kcu.column_name FROM information_schema.table_constraints tc "
                "JOIN information_schema.key_column_usage kcu "
                "ON kcu.constraint_schema = tc.constraint_schema AND kcu.constraint_name = tc.constraint_name "
                "WHERE tc.table_schema = current_schema() AND tc.table_name = 'general1' "
                "AND tc.constraint_type = 'PRIMARY KEY'",
                "cannot read the table General1");
            const std::vector<std::string> key = FirstColumn(query);
            run("SELECT column_name, data_type, coalesce(character_maximum_length, 0), coalesce(collation_name, '') "
                "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = 'general1' "
                "ORDER BY ordinal_position",
                "cannot read the table General1");
            std::vector<Column> columns;
            while (query.next()) {
                Column column{.name = S(query.value(0).toString()),
                              .type = ServerType(query.value(1).toString(), query.value(2).toInt()),
                              .key = false,
                              .order = {}};
                column.key = std::find(key.begin(), key.end(), column.name) != key.end();
                // The ID must sort as in a file: byte by byte.
                const QString collation = query.value(3).toString();
                if (columns.empty() && collation != QStringLiteral("C"))
                    column.order = "the ID does not compare byte by byte (collation " +
                                   (collation.isEmpty() ? std::string("of the database") : S(collation)) + ", not C)";
                columns.push_back(std::move(column));
            }
            query.finish();
            CheckLayout(path_, columns);
        };
        if (!hasTable()) {
            Transaction transaction(*this);
            run(CreationLock, "cannot create the table General1");
            query.finish();
            if (!hasTable()) {
                if (!query.exec(Q(CreateTableStatement(StoreEngine::Postgres))))
                    Fail("cannot create the table General1", query.lastError());
                // The analyses' table with it, so that the owner who makes the
                // database's tables can grant a workstation's role its rights
                // on both at once.
                if (!query.exec(Q(CreateAnalysesStatement())))
                    Fail("cannot create the table Analyses", query.lastError());
            }
            transaction.Commit();
        }
        checkTable();
    } catch (...) {
        QSqlDatabase::database(Q(connection_), false).close();
        QSqlDatabase::removeDatabase(Q(connection_));
        throw;
    }
}

// Opens the server connection; a server that cannot be reached is a lost
// connection, which the next use tries again.
void PatientStore::Connect() const
{
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    if (!db.open()) {
        // A store that was connected lost its server; one that never was
        // could not reach it (no server there, a wrong password).
        const bool was = connected_;
        lost_ = true;
        const std::string text = OneLine(db.lastError());
        db.close();
        throw ConnectionLost(path_ + (was ? ": the connection to the server was lost and cannot be made again: "
                                          : ": cannot connect to the server: ") +
                             text);
    }
    lost_ = false;
    connected_ = true;
}

void PatientStore::Reconnect() const
{
    prepared_.reset();  // prepared on the old connection
    QSqlDatabase::database(Q(connection_), false).close();
    Connect();
}

void PatientStore::Fail(const std::string& what, const QSqlError& error) const
{
    if (engine_ == StoreEngine::Postgres && IsLostConnection(error)) {
        lost_ = true;
        open_ = false;  // gone with the connection
        throw ConnectionLost(path_ + ": the connection to the server was lost (" + OneLine(error) + ")");
    }
    // A server ignores everything after a failed statement until the
    // transaction ends, even the release of the statements prepared in it,
    // which Qt's driver would report on standard error: it ends here.
    if (engine_ == StoreEngine::Postgres && open_)
        Rollback();
    // A read stopped by a broken page: a damaged file is said to be damaged,
    // never read as a shorter table.
    if (engine_ == StoreEngine::Sqlite && (IsDamaged(error) || IsNotADatabase(error)))
        throw DamagedDatabase(path_ + ": the database is damaged: " + OneLine(error));
    throw Error(path_ + ": " + what + ": " + OneLine(error));
}

// Defined here so that the header needs no Qt types. The destructor must stay in this file too,
// since unique_ptr can delete only a complete type.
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
        if (!statements->search.prepare(QString::fromLatin1(SearchStatement)))
            Fail("cannot prepare the statements", statements->search.lastError());
        if (!statements->insert.prepare(Q(InsertStatement())))
            Fail("cannot prepare the statements", statements->insert.lastError());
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

void PatientStore::CheckEnded(const QSqlQuery& query, const std::string& what) const
{
    if (query.lastError().type() != QSqlError::NoError)
        Fail(what, query.lastError());
}

std::vector<PatientRecord> PatientStore::ReadAll() const
{
    return Reading([&] {
        QSqlQuery query(QSqlDatabase::database(Q(connection_), false));
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT * FROM General1 ORDER BY \"ID\"")))
            Fail("cannot read the table General1", query.lastError());
        std::vector<PatientRecord> records;
        while (query.next()) {
            CheckHasId(query, path_);
            records.push_back(ReadRecord(query, path_));
        }
        CheckEnded(query, "cannot read the table General1");
        return records;
    });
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
    return Reading([&] {
        QSqlQuery query(QSqlDatabase::database(Q(connection_), false));
        query.setForwardOnly(true);
        if (!query.exec(IdWalkStatement()))
            Fail("cannot read the table General1", query.lastError());
        std::vector<std::string> ids;
        while (query.next()) {
            CheckHasId(query, path_);
            ids.push_back(S(query.value(0).toString()));
        }
        CheckEnded(query, "cannot read the table General1");
        return ids;
    });
}

// Counted over the records themselves: count(*) counts the cells of the
// table's pages without reading one.
std::size_t PatientStore::Count() const
{
    return Ids().size();
}

std::optional<PatientRecord> PatientStore::Search(const std::string& id) const
{
    return Reading([&] {
        QSqlQuery& query = Statements().search;
        query.bindValue(0, Q(id));
        if (!query.exec())
            Fail("the search failed", query.lastError());
        std::optional<PatientRecord> found;
        if (query.next())
            found = ReadRecord(query, path_);
        else
            CheckEnded(query, "the search failed");
        query.finish();
        if (!found)
            CheckWholeFile();
        return found;
    });
}

void PatientStore::CheckWholeFile() const
{
    // A server keeps its own pages; a file is checked once.
    if (checked_ || engine_ == StoreEngine::Postgres)
        return;
    // The quick check walks every page of the file: a damaged one would take
    // the new record into a table that reads back short.
    QSqlQuery check(QSqlDatabase::database(Q(connection_), false));
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        Fail("cannot read the table General1", check.lastError());
    std::vector<std::string> problems;
    while (check.next()) {
        const std::string line = S(check.value(0).toString());
        if (line != "ok" && line.rfind("*** in database", 0) != 0)
            problems.push_back(line);
    }
    CheckEnded(check, "cannot read the table General1");
    if (!problems.empty())
        throw DamagedDatabase(path_ + ": the database is damaged: " + PrintableName(problems.front()) +
                              (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : ""));
    checked_ = true;
}

// One insert inside the caller's transaction. The search first gives the
// usual refusal; the primary key still decides when another workstation adds
// the same "ID" between the search and the insert.
void PatientStore::Insert(Prepared& statements, const PatientRecord& record)
{
    QSqlQuery& search = statements.search;
    search.bindValue(0, Q(record.Id()));
    if (!search.exec())
        Fail("the search failed", search.lastError());
    const bool duplicate = search.next();
    if (!duplicate)
        CheckEnded(search, "the search failed");
    search.finish();
    if (duplicate)
        throw DuplicateRecord(path_, record.Id());

    QSqlQuery& insert = statements.insert;
    for (std::size_t i = 0; i < FieldCount; ++i)
        insert.bindValue(static_cast<int>(i), Bound(record.Value(i)));
    if (!insert.exec()) {
        if (IsDuplicateKey(engine_, insert.lastError()))
            throw DuplicateRecord(path_, record.Id());
        Fail("the record \"" + record.Id() + "\" cannot be added", insert.lastError());
    }
    // What the database says it stored, not what was asked of it.
    const int stored = insert.numRowsAffected();
    insert.finish();
    if (stored != 1)
        throw Error(path_ + ": the record \"" + record.Id() + "\" cannot be added: the database stored " +
                    std::to_string(stored) + " rows");
}

void PatientStore::Append(const PatientRecord& record)
{
    AppendAll({record});
}

void PatientStore::Read(const std::function<void()>& read) const
{
    Reading([&] {
        read();
        return true;
    });
}

void PatientStore::AppendAll(const std::vector<PatientRecord>& records, const std::function<void()>& more)
{
    for (const PatientRecord& record : records) {
        if (record.Id().empty())
            throw Error(path_ + ": a record needs an ID; nothing was added");
        for (std::size_t i = 0; i < FieldCount; ++i)
            if (const auto problem = ValueProblem(PatientFields[i], record.Value(i)))
                throw Error(path_ + ": " + *problem + "; nothing was added");
    }

    Transaction transaction(*this);
    CheckWholeFile();
    Prepared& statements = Statements();
    for (const PatientRecord& record : records)
        Insert(statements, record);
    if (more)
        more();
    transaction.Commit();
}

int PatientStore::DeleteMatching(const std::string& id)
{
    Transaction transaction(*this);
    CheckWholeFile();
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    QSqlQuery walk(db);
    walk.setForwardOnly(true);
    if (!walk.exec(IdWalkStatement()))
        Fail("cannot read the table General1", walk.lastError());
    std::vector<QString> doomed;
    while (walk.next()) {
        CheckHasId(walk, path_);
        const QString current = walk.value(0).toString();
        if (S(current) == id)  // whole text, byte for byte
            doomed.push_back(current);
    }
    CheckEnded(walk, "cannot read the table General1");
    walk.finish();
    QSqlQuery remove(db);
    if (!remove.prepare(QStringLiteral("DELETE FROM General1 WHERE \"ID\"=:id")))
        Fail("cannot prepare the deletion", remove.lastError());
    int removed = 0;
    for (const QString& current : doomed) {
        remove.bindValue(QStringLiteral(":id"), current);
        if (!remove.exec())
            Fail("the record \"" + S(current) + "\" cannot be deleted", remove.lastError());
        removed += std::max(0, remove.numRowsAffected());
        // A later patient given the same ID must not inherit them.
        DeleteAnalysesOf(*this, S(current));
    }
    transaction.Commit();
    return removed;
}

// Gives the path only; the database file itself is made by PatientStore. A path from the setting
// is returned as it stands, without creating its folder.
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
    // PatientStore does not create folders, so it is done here. mkpath also makes missing parents,
    // but only the last folder gets mode 0700, and one that already exists keeps its mode.
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            throw Error(S(folder) + ": cannot create the data folder");
        ::chmod(folder.toLocal8Bit().constData(), 0700);
    }
    return S(folder + QStringLiteral("/histo.db"));
}

}  // namespace valto
