#pragma once

#include "frame/Error.h"
#include "history/PatientRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace valto {

// A record whose "ID" is already in the table: nothing was added.
class DuplicateRecord : public Error {
public:
    DuplicateRecord(const std::string& file, const std::string& id);
    const std::string& Id() const { return id_; }

private:
    std::string id_;
};

// A file that is not a patient database (not an SQLite file, or without the
// table General1 of the expected fields), or a server database with tables of
// another layout. It was left as it was.
class UnusableDatabase : public Error {
public:
    using Error::Error;
};

// The connection to the database server broke (the server stopped, the
// network went away) or cannot be made. The operation did not happen, unless
// the connection broke during its commit, when it may have; the store connects
// again on its next use.
class ConnectionLost : public Error {
public:
    using Error::Error;
};

// A patient database whose file is damaged (SQLite's own check, or a read
// that stopped on a broken page): nothing was written, and nothing is read
// from it as if it were whole.
class DamagedDatabase : public Error {
public:
    using Error::Error;
};

// Which engine keeps the records.
enum class StoreEngine { Sqlite, Postgres };

// The patient database "histo": the table General1, "ID" its unique primary
// key, read in "ID" order, kept either in one SQLite file (the default: one
// desktop, nothing to set up) or in a PostgreSQL database that the
// workstations of a clinic share. Both are reached through QtSql with the same
// field table and the same statements, values always bound as parameters.
//
// A file: every write is one transaction committed with the write-ahead log
// and full synchronisation, so that a killed process or a power cut loses no
// committed record; a new file is readable and writable by its owner only.
// A server: every write is one transaction; the primary key decides between
// two workstations adding the same "ID" at once.
//
// The store needs Qt's SQLite or PostgreSQL driver and so a QCoreApplication
// (or QApplication) alive while it is open. One store is one connection;
// several stores, in this process or others, may have the same database open.
class PatientStore {
public:
    // Opens the store: a database file, created with the table when it does
    // not exist (its folder must), or a postgresql:// URI (see StoreAddress.h),
    // whose table is created when missing and the role may create it. Throws
    // BadStoreAddress for a URI that cannot be used, UnusableDatabase, naming
    // the store, for a database that is not a patient database (another kind
    // of file, a file the user may not read or write, tables, views or
    // triggers VALTO does not make in a file, tables of another layout on a
    // server), ConnectionLost when the server cannot be reached and
    // valto::Error for any other failure; a refused database is never
    // written, and a file this call created is removed again.
    explicit PatientStore(std::string store);
    ~PatientStore();
    PatientStore(const PatientStore&) = delete;
    PatientStore& operator=(const PatientStore&) = delete;

    // The file path or URI the store was opened with, as messages name it.
    const std::string& Path() const { return path_; }
    StoreEngine Engine() const { return engine_; }
    // The QtSql connection of this store, through which the tables kept
    // beside General1 (the patients' analyses) are read and written.
    const std::string& Connection() const { return connection_; }

    // Every record in "ID" order. A read that stops on a damaged page throws
    // DamagedDatabase, never returns the records before it as the whole table
    // (so do Ids, Count and Search).
    std::vector<PatientRecord> ReadAll() const;
    // Every "ID" in order.
    std::vector<std::string> Ids() const;
    std::size_t Count() const;

    // The form's search: "SELECT * FROM General1 WHERE ID=:id" with the text
    // bound as the parameter "id", never pasted into the statement. The
    // record whose "ID" is exactly the text, or nothing; nothing only after
    // the file passed SQLite's quick check, since a damaged page can hide a
    // record from the search without an error.
    std::optional<PatientRecord> Search(const std::string& id) const;

    // Appends the record and commits it; on return the record is durable.
    // Throws DuplicateRecord when its "ID" is in the table and valto::Error
    // when a value does not fit its field or the "ID" is empty (a record no
    // search for a patient could tell apart); then nothing is added. Before
    // the first write of a store a file passes SQLite's quick check, or
    // DamagedDatabase is thrown and nothing is written.
    void Append(const PatientRecord& record);
    // Appends every record in one transaction: all of them or, when one "ID"
    // is already in the table (DuplicateRecord), empty, or a value does not
    // fit, none. `more` runs in the same transaction after the records,
    // before the commit (the analyses of a copy); what it throws undoes
    // everything.
    void AppendAll(const std::vector<PatientRecord>& records, const std::function<void()>& more = {});

    // The deletion walk of "Borrar": from the first record to the last in
    // "ID" order, each record whose "ID" equals the text exactly (whole text,
    // case-sensitive) is deleted, with the analyses kept for it. Returns how
    // many rows the database removed from General1; one transaction, after
    // the same check as Append.
    int DeleteMatching(const std::string& id);

    // For the tables kept beside General1 (PatientAnalyses.cpp), with the
    // rules of this store's own statements.
    //
    // A write transaction on the store's connection, begun at construction
    // (a file takes its write lock at once; a server connection lost since
    // the last use is made again) and rolled back unless committed.
    class Transaction;
    // Runs a read, once more on a new connection when a server's old one was
    // lost since the last use.
    void Read(const std::function<void()>& read) const;
    // Throws for a failed statement: ConnectionLost when a server's
    // connection broke (the next use connects again), DamagedDatabase for a
    // damaged file, otherwise valto::Error naming the store, what failed and
    // the database's reason. A server's transaction ends with the failure.
    [[noreturn]] void Fail(const std::string& what, const QSqlError& error) const;

private:
    struct Prepared;
    Prepared& Statements() const;
    void OpenFile();
    void OpenServer();
    void Connect() const;
    void Reconnect() const;
    // Runs a read, once more on a new connection when the old one was lost.
    template <typename Reader>
    auto Reading(Reader read) const;
    void Insert(Prepared& statements, const PatientRecord& record);
    // After the last row of a walk: the true end of the table, or a failure.
    void CheckEnded(const QSqlQuery& query, const std::string& what) const;
    void Rollback() const;
    void CheckWholeFile() const;

    std::string path_;
    StoreEngine engine_ = StoreEngine::Sqlite;
    std::string connection_;
    mutable std::unique_ptr<Prepared> prepared_;  // the search and the insert, prepared once
    mutable bool lost_ = false;  // the server connection broke; the next use connects again
    mutable bool open_ = false;  // a transaction of this store is open
    mutable bool connected_ = false;  // the server was reached once
    mutable bool checked_ = false;  // the file passed the quick check
};

class PatientStore::Transaction {
public:
    explicit Transaction(const PatientStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    const PatientStore& store_;
};

// The statements the store runs, built from the field table. On a server
// the table's name folds to general1; "ID" compares byte by byte (collation
// "C") as in a file, so that both keep the same order.
std::string CreateTableStatement(StoreEngine engine = StoreEngine::Sqlite);
std::string InsertStatement();  // named parameters :f0 ... :f102 in table order
inline constexpr const char* SearchStatement = "SELECT * FROM General1 WHERE \"ID\"=:id";

// The settings key that may name the database file (QSettings of
// organisation and application "VALTO").
inline constexpr const char* HistoryDatabaseSetting = "HistoryDatabase";

// The store the desktop program and valto-cli use when none is given: the
// setting HistoryDatabase (a file path or a postgresql:// URI) when set,
// otherwise "histo.db" in the application
// data folder of VALTO (QStandardPaths::AppDataLocation of organisation and
// application "VALTO"; ~/.local/share/VALTO/VALTO/histo.db on Linux). The
// folder is created, private to its owner, when missing.
std::string DefaultDatabasePath();

}  // namespace valto
