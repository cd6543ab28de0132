// The patient store: 1,000 records added one commit each, and one record
// searched by ID among them, each beside the same statements run through the
// sqlite3 C library in the same run (same file settings: write-ahead log,
// full synchronisation); and the same 1,000 adds and 1,000 searches against a
// PostgreSQL server on this machine (a throwaway cluster started for the run,
// fsync off as the tests' is) beside the file.
#include "history/PatientStore.h"
#include "postgres/TestServer.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace valto;
namespace fs = std::filesystem;

constexpr int Records = 1000;

void EnsureQtApplication()
{
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, so these
    // are static rather than locals.
    static int argc = 1;
    static char name[] = "valto_bench";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process. The check makes repeated calls harmless, and
    // the object is left alive until the process ends.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Pads to six digits, so 500 gives "P000500" and each record number gets its own ID.
std::string Id(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "P%06d", n);
    return id;
}

// Only the ID varies with n. The explicit std::string, std::int32_t and bool values match the
// types that Peer::Append tells apart when binding.
PatientRecord Patient(int n)
{
    PatientRecord record;
    record.Set("ID", Id(n));
    record.Set("Nombre", std::string("Paciente de prueba"));
    record.Set("Edad", std::int32_t{30});
    record.Set("Palido", true);
    record.Set("Hemoglobina", std::string("13,5"));
    return record;
}

// A fresh file path in a folder of this run.
std::string FreshFile(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("valto-bench-history-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / name;
    // SQLite keeps the write-ahead log beside the database, and a leftover one must not meet a new
    // file of the same name. Removing a file that does not exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(path.string() + suffix);
    return path.string();
}

// The sqlite3 peer: the store's own statements, prepared once.
class Peer {
public:
    explicit Peer(const std::string& path)
    {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        // substr(13) cuts off "CREATE TABLE ", 13 characters with its last space, so the store's
        // statement must begin with exactly that. The table has to exist before the two statements
        // below are prepared, since preparing resolves its name.
        Exec(("CREATE TABLE IF NOT EXISTS " + CreateTableStatement().substr(13)).c_str());
        search_ = Prepare(SearchStatement);
        insert_ = Prepare(InsertStatement().c_str());
    }
    // Statements are finalised first, because sqlite3_close refuses a connection that still has
    // some.
    ~Peer()
    {
        sqlite3_finalize(search_);
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // As the store appends: begin, look the ID up, insert, commit.
    void Append(const PatientRecord& record)
    {
        // IMMEDIATE takes the write lock at once, so no other writer can add the same ID between
        // the lookup and the insert.
        Exec("BEGIN IMMEDIATE");
        if (Search(record.Id()))
            throw std::runtime_error("duplicate");
        for (std::size_t i = 0; i < FieldCount; ++i) {
            // SQLite numbers parameters from 1, so field 0 goes to slot 1.
            const int slot = static_cast<int>(i) + 1;
            const FieldValue& value = record.Value(i);
            // Every slot is bound on every call, empty fields as null, because sqlite3_reset keeps
            // the old bindings and a value of the previous record would otherwise remain.
            if (const auto* text = std::get_if<std::string>(&value))
                sqlite3_bind_text(insert_, slot, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else if (const auto* number = std::get_if<std::int32_t>(&value))
                sqlite3_bind_int(insert_, slot, *number);
            else if (const auto* flag = std::get_if<bool>(&value))
                sqlite3_bind_int(insert_, slot, *flag ? 1 : 0);
            else
                sqlite3_bind_null(insert_, slot);
        }
        if (sqlite3_step(insert_) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(insert_);
        Exec("COMMIT");
    }

    // The search with its bound parameter; reads every column of the row.
    bool Search(const std::string& id)
    {
        sqlite3_bind_text(search_, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        bool found = false;
        if (sqlite3_step(search_) == SQLITE_ROW) {
            found = true;
            // Fetching each column as text makes the peer pay for reading the row, not just for
            // finding it.
            for (int column = 0; column < sqlite3_column_count(search_); ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(search_, column));
        }
        // A statement must be reset before it can be bound again, and this also ends its read.
        sqlite3_reset(search_);
        return found;
    }

private:
    void Exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The message is copied before it is freed, since the exception needs it afterwards.
            const std::string text = message ? message : "sqlite3_exec failed";
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* search_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

void BM_StoreAddThousand(benchmark::State& state)
{
    EnsureQtApplication();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = FreshFile("store-add.db");
        state.ResumeTiming();
        // Opening the file, creating the table and closing at the end of the loop body are all
        // timed; only the file clean-up is not.
        PatientStore store(path);
        for (int n = 0; n < Records; ++n)
            store.Append(Patient(n));
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_StoreAddThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeerSqliteAddThousand(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = FreshFile("peer-add.db");
        state.ResumeTiming();
        Peer peer(path);
        for (int n = 0; n < Records; ++n)
            peer.Append(Patient(n));
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_PeerSqliteAddThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of 1,000 records, made once for the searches.
const std::string& SearchFile()
{
    // Runs on the first call only. The store is closed when the lambda returns, before a search
    // benchmark opens the file.
    static const std::string path = [] {
        EnsureQtApplication();
        const std::string file = FreshFile("search.db");
        PatientStore store(file);
        for (int n = 0; n < Records; ++n)
            store.Append(Patient(n));
        return file;
    }();
    return path;
}

void BM_StoreSearchOne(benchmark::State& state)
{
    const std::string& path = SearchFile();
    // Opened outside the loop, so only searches are timed.
    const PatientStore store(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Search(Id(Records / 2)));
}
BENCHMARK(BM_StoreSearchOne)->Unit(benchmark::kMicrosecond);

void BM_PeerSqliteSearchOne(benchmark::State& state)
{
    // The file already holds the store's table, which IF NOT EXISTS leaves as it is.
    Peer peer(SearchFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.Search(Id(Records / 2)));
}
BENCHMARK(BM_PeerSqliteSearchOne)->Unit(benchmark::kMicrosecond);

// The server of this run, started on first use and stopped at the end.
valto::test::TestCluster& Server()
{
    return valto::test::SharedCluster();
}

// 1,000 adds, each its own transaction, into a new database or file.
void BM_AddThousand(benchmark::State& state, StoreEngine engine)
{
    EnsureQtApplication();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string store = engine == StoreEngine::Sqlite ? FreshFile("add-thousand.db") : Server().NewDatabase();
        PatientStore opened(store);
        state.ResumeTiming();
        for (int n = 0; n < Records; ++n)
            opened.Append(Patient(n));
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK_CAPTURE(BM_AddThousand, File, StoreEngine::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_AddThousand, Server, StoreEngine::Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 searches of every ID of a store of 1,000 records.
void BM_SearchThousand(benchmark::State& state, StoreEngine engine)
{
    EnsureQtApplication();
    const std::string location = engine == StoreEngine::Sqlite ? SearchFile() : [] {
        static const std::string uri = [] {
            const std::string made = Server().NewDatabase();
            PatientStore store(made);
            for (int n = 0; n < Records; ++n)
                store.Append(Patient(n));
            return made;
        }();
        return uri;
    }();
    const PatientStore store(location);
    for (auto _ : state)
        for (int n = 0; n < Records; ++n)
            benchmark::DoNotOptimize(store.Search(Id(n)));
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK_CAPTURE(BM_SearchThousand, File, StoreEngine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchThousand, Server, StoreEngine::Postgres)->Unit(benchmark::kMillisecond);

}  // namespace
