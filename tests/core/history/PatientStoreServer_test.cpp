// The patient store on a PostgreSQL server: what a shared server adds to the
// cases every store passes (PatientStore_test.cpp).
#include "history/PatientAnalyses.h"
#include "history/PatientStore.h"
#include "history/StoreAddress.h"

#include "HistoryTestSupport.h"
#include "postgres/TestServer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace valto {
namespace {

// One analysis of a field of the patient, every kind of value set.
PatientAnalysis Field(const std::string& patient, const std::string& file)
{
    PatientAnalysis analysis;
    analysis.patientId = patient;
    analysis.file = file;
    analysis.sha256 = std::string(64, 'c');
    analysis.magnification = 1000;
    analysis.date = "2026-12-31T12:00:00+01:00";
    analysis.counts.counts = {7, 21, 1, 21, 3, 5, 7, 2, 20, 2};
    analysis.counts.nucleoli = {2, -1};
    analysis.verdict = 4;
    // Tests that need an analysis without a review reset this field themselves.
    analysis.verified = VerifiedResult{{{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}, {0}}, 2, 3};
    analysis.version = "1.0";
    analysis.thumbnail = {0x89, 'P', 'N', 'G', 0, 255};
    return analysis;
}

class ServerStoreTest : public StoreTest {};

// Only the parser is exercised, so this is a plain TEST without the store fixture or a running
// server.
TEST(StoreAddress, ReadsTheUriAndRefusesWhatCannotBeUsed)
{
    const ServerAddress full = ParseServerAddress("postgresql://valto@clinica.example:5433/histo?sslmode=require");
    EXPECT_EQ(full.user, "valto");
    EXPECT_EQ(full.host, "clinica.example");
    EXPECT_EQ(full.port, 5433);
    EXPECT_EQ(full.database, "histo");
    EXPECT_EQ(full.sslmode, "require");
    // The two escaped bytes C3 B3 are one letter in UTF-8, so the name must be decoded as bytes
    // first and read as UTF-8 afterwards. The shorter scheme name is accepted too.
    const ServerAddress plain = ParseServerAddress("postgres://127.0.0.1/hist%C3%B3");
    EXPECT_EQ(plain.user, "");
    // Parts left out of the address take defaults, here PostgreSQL's usual port.
    EXPECT_EQ(plain.port, 5432);
    EXPECT_EQ(plain.database, "histó");
    EXPECT_EQ(plain.sslmode, "prefer");  // TLS whenever the server offers it
    // The highest port that exists; 65536 and 0 are among the refused rows below.
    EXPECT_EQ(ParseServerAddress("postgresql://h:65535/d").port, 65535);
    EXPECT_EQ(ParseServerAddress("postgresql://h:1/d?connect_timeout=1").connectTimeout, 1);

    struct Row {
        const char* uri;
        const char* reason;
    };
    const Row rows[] = {
        {"postgresql://valto:clave@h/histo", "a password does not belong"},
        {"postgresql://valto:clave@h:bad/histo", ""},  // unreadable, and still the password is not shown
        {"postgresql://h:65536/d", "not a valid address"},
        {"postgresql://h:0/d", "port"},
        {"postgresql://h/", "names no database"},
        {"postgresql://h/a/b", "names no database"},
        {"postgresql:///d", "names no server"},
        {"postgresql://h/d?sslmode=on", "sslmode must be one of"},
        {"postgresql://h/d?connect_timeout=0", "connect_timeout"},
        {"postgresql://h/d?host=other", "unknown parameter 'host'"},
        {"postgresql://h/d#x", "fragment"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.uri);
        try {
            ParseServerAddress(row.uri);
            ADD_FAILURE() << "accepted";
        } catch (const BadStoreAddress& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(row.reason), std::string::npos) << text;
            // Whatever the reason for the refusal, the password typed into the address must not be
            // repeated in the message, which may end up on a screen or in a log.
            EXPECT_EQ(text.find("clave"), std::string::npos) << text;
        }
    }
}

TEST_F(ServerStoreTest, ADatabaseOfAnotherLayoutIsRefusedAndLeftAsItWas)
{
    test::TestCluster& cluster = test::SharedCluster();
    std::string uncollated = CreateTableStatement(StoreEngine::Postgres);
    // Twelve characters are the exact length of the clause with its leading space. If the
    // statement no longer held it, find would return npos and erase would throw, so the row cannot
    // quietly test an unchanged table. The two edits below work the same way, with 14 and 21
    // characters.
    uncollated.erase(uncollated.find(" COLLATE \"C\""), 12);
    std::string retyped = CreateTableStatement(StoreEngine::Postgres);
    retyped.replace(retyped.find("\"Edad\" INTEGER"), 14, "\"Edad\" VARCHAR(3)");
    std::string keyless = CreateTableStatement(StoreEngine::Postgres);
    keyless.erase(keyless.find(" NOT NULL PRIMARY KEY"), 21);
    struct Row {
        const char* name;
        std::string sql;
        const char* reason;
    };
    // The rows go from no table at all to a single missing property, so each reason has to come
    // from a check of its own: presence, number of fields, type, collation, key.
    const Row rows[] = {
        {"another program's database", "CREATE TABLE stock (item text)", "no table General1"},
        {"a table of fewer fields",
         "CREATE TABLE general1 (\"ID\" varchar(20) COLLATE \"C\" PRIMARY KEY, \"Nombre\" varchar(200))",
         "2 fields, not 103"},
        {"a field of another type", retyped, "Edad"},
        {"an ID compared by the language's rules", uncollated, "collation"},
        {"no primary key", keyless, "primary key"},
    };
    // The fixed ordering makes two results comparable as plain text.
    const std::string layout = "SELECT table_name, column_name, data_type FROM information_schema.columns "
                               "WHERE table_schema = 'public' ORDER BY 1, ordinal_position";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string uri = cluster.NewDatabase();
        // The database's name is what follows the last slash of the address.
        const std::string database = uri.substr(uri.rfind('/') + 1);
        cluster.Sql(database, row.sql);
        // A row is put into whichever table the statement made, so the store meets a table in use
        // and not an empty one.
        cluster.Sql(database,
                    "INSERT INTO " +
                        std::string(row.sql.find("stock") != std::string::npos ? "stock (item)" : "general1 (\"ID\")") +
                        " VALUES ('P1')");
        // The layout covers the columns in the public schema, while the count of pg_class also
        // changes when an index or a table is added elsewhere in this database.
        const std::string before =
            cluster.Sql(database, layout) + cluster.Sql(database, "SELECT count(*) FROM pg_class");
        try {
            PatientStore store(uri);
            ADD_FAILURE() << "opened";
        } catch (const UnusableDatabase& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(uri), std::string::npos) << text;
            EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        }
        EXPECT_EQ(cluster.Sql(database, layout) + cluster.Sql(database, "SELECT count(*) FROM pg_class"), before);
    }
}

// A clinic's role may read, add and delete records but not create tables:
// the table is made once by the database's owner.
TEST_F(ServerStoreTest, ARoleThatMayNotCreateTheTableIsToldSoAndWorksOnceItExists)
{
    test::TestCluster& cluster = test::SharedCluster();
    const std::string owner = cluster.NewDatabase();
    const std::string database = owner.substr(owner.rfind('/') + 1);
    // Roles belong to the whole server and not to one database, so the database's name is built in
    // to keep the role's name from clashing.
    const std::string role = "clinic_" + database;
    cluster.Sql("postgres", "CREATE ROLE " + role + " LOGIN PASSWORD 'clave-de-prueba'");
    const test::ScopedVariable password("PGPASSWORD", "clave-de-prueba");
    // libpq would otherwise be free to look in a password file; this one has no entries, so
    // PGPASSWORD alone decides.
    const test::ScopedVariable noFile("PGPASSFILE", "/dev/null");
    const std::string clinic = cluster.Uri(database, role);
    try {
        PatientStore store(clinic);
        ADD_FAILURE() << "the table was created";
    } catch (const Error& e) {
        // The text is compared whole, so anything added around the server's reason makes the test
        // fail.
        const std::string text = e.what();
        // The server's reason alone: no severity, no quoted statement, no SQLSTATE.
        EXPECT_EQ(text, clinic + ": cannot create the table General1: permission denied for schema public");
    }
    {
        // These settings are meant for the owner's connection alone; the clinic's store opened
        // further down needs the role's own password again.
        const test::ScopedVariable ownersFile("PGPASSFILE", cluster.PasswordFile());
        const test::ScopedVariable noPassword("PGPASSWORD", "");
        PatientStore created(owner);
    }
    // The owner's first use made both tables, so that both can be granted.
    EXPECT_EQ(cluster.Sql(database, "SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables "
                                    "WHERE schemaname = 'public'"),
              "analyses,general1\n");
    // Nothing is granted on analyses yet, so the patient can be added while the analysis is
    // refused.
    cluster.Sql(database, "GRANT SELECT, INSERT, DELETE ON general1 TO " + role);
    PatientStore store(clinic);
    store.Append(Patient("P1"));
    try {
        AppendAnalysis(store, Field("P1", "campo.bmp"));
        ADD_FAILURE() << "an analysis was added without the right";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("permission denied for table analyses"), std::string::npos) << e.what();
    }
    // UPDATE is needed for the review set later, and DELETE because removing the patient also
    // removes its analyses.
    cluster.Sql(database, "GRANT SELECT, INSERT, UPDATE, DELETE ON analyses TO " + role);
    PatientAnalysis analysis = Field("P1", "campo.bmp");
    // Without a review at first, the one read back below can have come only from
    // SetVerifiedResult.
    analysis.verified.reset();
    AppendAnalysis(store, analysis);
    // A review kept later, with the rights the README grants.
    const VerifiedResult review{{{7, 20, 1, 21, 3, 5, 7, 2, 20, 2}, {2}}, 4, 1};
    EXPECT_TRUE(SetVerifiedResult(store, "P1", analysis.sha256, analysis.magnification, review));
    analysis.verified = review;
    EXPECT_EQ(AnalysesOf(store, "P1"), std::vector<PatientAnalysis>{analysis});
    EXPECT_EQ(store.DeleteMatching("P1"), 1);
    EXPECT_EQ(store.Count(), 0u);
    // Counts the whole table from outside the store, so a row left under any ID would be seen.
    EXPECT_EQ(cluster.Sql(database, "SELECT count(*) FROM analyses"), "0\n");
}

// The analyses kept beside the records, on a server: every value back, in
// the order added, gone with the record; a table of another layout refused.
TEST_F(ServerStoreTest, AnalysesReadBackInOrderAndGoWithTheirRecord)
{
    test::TestCluster& cluster = test::SharedCluster();
    const std::string uri = cluster.NewDatabase();
    PatientStore store(uri);
    // The last ID is a legitimate one of 12 characters, but spliced into a condition as SQL it
    // would match every row.
    for (const char* id : {"P1", "p1", "x' OR '1'='1"})
        store.Append(Patient(id));
    PatientAnalysis second = Field("P1", "/frotis/campo 2 ñ.bmp");
    second.verified.reset();
    second.thumbnail.clear();
    second.counts.nucleoli.clear();
    AppendAnalysis(store, Field("P1", "campo1.bmp"));
    // Added between the two analyses of P1 to show that the order and the grouping do not depend
    // on adjacent rows.
    AppendAnalysis(store, Field("x' OR '1'='1", "otro.bmp"));
    AppendAnalysis(store, second);
    EXPECT_EQ(AnalysesOf(store, "P1"), (std::vector<PatientAnalysis>{Field("P1", "campo1.bmp"), second}));
    EXPECT_TRUE(AnalysesOf(store, "p1").empty());
    EXPECT_EQ(AnalysesOf(store, "x' OR '1'='1").size(), 1u);
    EXPECT_THROW(AppendAnalysis(store, Field("P9", "campo.bmp")), Error);  // no such patient

    EXPECT_EQ(store.DeleteMatching("P1"), 1);
    // Asking for a deleted patient gives an empty list, not an error.
    EXPECT_TRUE(AnalysesOf(store, "P1").empty());
    EXPECT_EQ(AnalysesOf(store, "x' OR '1'='1").size(), 1u);

    const std::string other = cluster.NewDatabase();
    const std::string database = other.substr(other.rfind('/') + 1);
    { PatientStore made(other); }
    // The table was made correctly a moment ago, so the extra column is the only difference and
    // has to be enough for a refusal.
    cluster.Sql(database, "ALTER TABLE analyses ADD COLUMN \"Extra\" integer");
    PatientStore reopened(other);
    // Opening and adding a record still work; the foreign layout matters only once analyses are
    // asked for.
    reopened.Append(Patient("P1"));
    EXPECT_THROW(AnalysesOf(reopened, "P1"), UnusableDatabase);
}

// Workstations adding analyses of one patient at the same moment each get a
// number of their own: nothing is refused and nothing lost.
TEST_F(ServerStoreTest, AnalysesAddedAtOnceForOnePatientAreAllKept)
{
    const std::string uri = test::SharedCluster().NewDatabase();
    // This store makes the tables and the patient before any thread starts, so the threads compete
    // only over adding analyses.
    PatientStore store(uri);
    store.Append(Patient("P1"));
    constexpr int Writers = 8;
    constexpr int Each = 10;
    // One element per thread, sized in advance: each writes only its own, so no lock is needed.
    std::vector<std::string> failures(Writers);
    {
        // A jthread joins when destroyed, so the end of this block waits for all the writers and
        // the checks after it read finished results.
        std::vector<std::jthread> writers;
        for (int w = 0; w < Writers; ++w)
            writers.emplace_back([&, w] {
                // An exception leaving a thread's function would end the whole process, so it is
                // kept as text and reported afterwards.
                try {
                    PatientStore own(uri);  // a connection of this thread's own
                    for (int n = 0; n < Each; ++n) {
                        // Names such as "3-7" tell the writer and its turn, so no two analyses are
                        // equal.
                        std::string file = std::to_string(w);
                        file += '-';
                        file += std::to_string(n);
                        AppendAnalysis(own, Field("P1", file));
                    }
                } catch (const std::exception& e) {
                    failures[static_cast<std::size_t>(w)] = e.what();
                }
            });
    }
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
    // 8 writers with 10 analyses each make 80.
    EXPECT_EQ(AnalysesOf(store, "P1").size(), static_cast<std::size_t>(Writers * Each));
}

// The store's connection is encrypted whenever the server offers TLS;
// sslmode=require refuses a server that does not, sslmode=disable never asks.
TEST_F(ServerStoreTest, TheConnectionUsesTlsWhenTheServerOffersIt)
{
    // A server of its own, because the test switches its TLS on and the shared one serves other
    // tests.
    const auto cluster = test::TestCluster::Start(Path("cluster"));
    const test::ScopedVariable password("PGPASSFILE", cluster->PasswordFile());
    const std::string uri = cluster->NewDatabase();
    // Whether the store's one connection, named "valto" to the server, is encrypted.
    const auto encrypted = [&] {
        // The server lists one value for each session, so a second connection would show as
        // "false,false" and the exact comparisons also prove that there is only one.
        return cluster->Sql("postgres", "SELECT string_agg(s.ssl::text, ',') FROM pg_stat_ssl s "
                                        "JOIN pg_stat_activity a USING (pid) WHERE a.application_name = 'valto'");
    };
    {
        PatientStore store(uri);
        store.Append(Patient("P1"));
        EXPECT_EQ(encrypted(), "false\n");
    }
    try {
        PatientStore store(uri + "?sslmode=require");
        ADD_FAILURE() << "connected in the clear";
    } catch (const ConnectionLost& e) {
        // A connection refused at opening has the same type as one lost later.
        EXPECT_NE(std::string(e.what()).find("SSL"), std::string::npos) << e.what();
    }

    // The database stays the same, which is why the stores below still expect the record added in
    // the clear.
    cluster->OfferTls();
    struct Row {
        const char* mode;
        const char* encrypted;
    };
    const Row rows[] = {{"", "true\n"}, {"?sslmode=require", "true\n"}, {"?sslmode=disable", "false\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // The address has no parameters yet, so the mode can simply be appended.
        PatientStore store(uri + row.mode);
        EXPECT_EQ(store.Ids(), std::vector<std::string>{"P1"});
        EXPECT_EQ(encrypted(), row.encrypted);
    }
}

TEST_F(ServerStoreTest, AServerStoppedWhileConnectedIsReportedAndReconnectedWhenBack)
{
    // Stopping the shared server would break other tests, so this one starts its own.
    const auto cluster = test::TestCluster::Start(Path("cluster"));
    const test::ScopedVariable password("PGPASSFILE", cluster->PasswordFile());
    const std::string uri = cluster->NewDatabase();
    PatientStore store(uri);
    store.Append(Patient("P1"));

    cluster->Pause();
    // Requires the specific exception type, the server's address in the text and a single line,
    // since libpq's own messages can span several.
    const auto expectLost = [&](const char* what, const auto& operation) {
        SCOPED_TRACE(what);
        try {
            operation();
            ADD_FAILURE() << "no failure";
        } catch (const ConnectionLost& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(uri), std::string::npos) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    };
    expectLost("a search", [&] { store.Search("P1"); });
    expectLost("an add", [&] { store.Append(Patient("P2")); });
    expectLost("a deletion", [&] { store.DeleteMatching("P1"); });
    expectLost("a list", [&] { store.Ids(); });
    expectLost("an analysis added", [&] { AppendAnalysis(store, Field("P1", "campo.bmp")); });
    expectLost("the analyses read", [&] { AnalysesOf(store, "P1"); });

    cluster->Resume();
    // The next use connects again; what failed did nothing.
    EXPECT_EQ(store.Ids(), std::vector<std::string>{"P1"});
    // Would fail as a duplicate if the add attempted during the outage had reached the table after
    // all.
    store.Append(Patient("P2"));
    ASSERT_TRUE(store.Search("P2"));

    // A restart between two uses goes unnoticed.
    cluster->Pause();
    // No call is made between the stop and the start, so the store still holds the dead connection
    // when the next call arrives.
    cluster->Resume();
    AppendAnalysis(store, Field("P1", "campo.bmp"));
    // The restart is repeated before each kind of call, since each has to notice the dead
    // connection by itself: adding an analysis, reading analyses, adding a record and counting.
    cluster->Pause();
    cluster->Resume();
    EXPECT_EQ(AnalysesOf(store, "P1").size(), 1u);
    cluster->Pause();
    cluster->Resume();
    store.Append(Patient("P3"));
    EXPECT_EQ(store.Ids(), (std::vector<std::string>{"P1", "P2", "P3"}));
    cluster->Pause();
    cluster->Resume();
    EXPECT_EQ(store.Count(), 3u);
}

}  // namespace
}  // namespace valto
