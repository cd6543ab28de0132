#pragma once

#include "frame/Error.h"
#include "history/PatientRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
// table General1 of the expected fields). The file was left as it was.
class UnusableDatabase : public Error {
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

// The patient database "histo": one SQLite file holding the table General1,
// "ID" its unique primary key, read in "ID" order. Every write is one
// transaction committed with the write-ahead log and full synchronisation, so
// that a killed process or a power cut loses no committed record. A new file
// is readable and writable by its owner only.
//
// The store needs Qt's SQLite driver and so a QCoreApplication (or
// QApplication) alive while it is open. One store is one connection; several
// stores, in this process or others, may have the same file open.
class PatientStore {
public:
    // Opens the database file, creating it with the table when it does not
    // exist (its folder must). Throws UnusableDatabase, naming the file, for a
    // file that is not a patient database (another kind of file, a file the
    // user may not read or write, tables, views or triggers VALTO does not
    // make), and valto::Error for any other failure; a refused file is never
    // written, and a file this call created is removed again.
    explicit PatientStore(std::string path);
    ~PatientStore();
    PatientStore(const PatientStore&) = delete;
    PatientStore& operator=(const PatientStore&) = delete;

    const std::string& Path() const { return path_; }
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
    // the first write of a store the file passes SQLite's quick check, or
    // DamagedDatabase is thrown and nothing is written.
    void Append(const PatientRecord& record);

    // The deletion walk of "Borrar": from the first record to the last in
    // "ID" order, each record whose "ID" equals the text exactly (whole text,
    // case-sensitive) is deleted, with the analyses kept for it. Returns how
    // many rows the database removed from General1; one transaction, after
    // the same check as Append.
    int DeleteMatching(const std::string& id);

private:
    struct Prepared;
    Prepared& Statements() const;
    void CheckWholeFile() const;

    std::string path_;
    std::string connection_;
    mutable std::unique_ptr<Prepared> prepared_;  // the search and the insert, prepared once
    mutable bool checked_ = false;  // the file passed the quick check
};

// The statements the store runs, built from the field table.
std::string CreateTableStatement();
std::string InsertStatement();  // named parameters :f0 ... :f102 in table order
inline constexpr const char* SearchStatement = "SELECT * FROM General1 WHERE ID=:id";

// The settings key that may name the database file (QSettings of
// organisation and application "VALTO").
inline constexpr const char* HistoryDatabaseSetting = "HistoryDatabase";

// The file the desktop program and valto-cli use when none is given: the
// setting HistoryDatabase when set, otherwise "histo.db" in the application
// data folder of VALTO (QStandardPaths::AppDataLocation of organisation and
// application "VALTO"; ~/.local/share/VALTO/VALTO/histo.db on Linux). The
// folder is created, private to its owner, when missing.
std::string DefaultDatabasePath();

}  // namespace valto
