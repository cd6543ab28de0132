// valto-cli records against a PostgreSQL server that the workstations of a
// clinic share, and records copy between a file and a server.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"
#include "core/history/HistoryTestSupport.h"
#include "postgres/TestServer.h"

#include "history/PatientAnalyses.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace valto::cli {
namespace {

class RecordsServerCli : public ScratchFolderTest {
protected:
    RecordsServerCli() : ScratchFolderTest("valto-records-server") {}

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = Path(name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string RecordJson(const std::string& id, const std::string& name = "Ana")
    {
        std::string json = R"({"ID": ")";
        json += id;
        json += R"(", "Nombre": ")";
        json += name;
        json += R"("})";
        return json;
    }
    static std::vector<std::string> Ids(const std::string& store)
    {
        const CliResult r = RunCli({"records", "--db", store, "list"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> ids;
        for (const QJsonValue& v : ParseObject(r.out).value("ids").toArray())
            ids.push_back(v.toString().toStdString());
        return ids;
    }
    static std::string Export(const std::string& store)
    {
        const CliResult r = RunCli({"records", "--db", store, "export"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // The analyses of each patient as records analyses prints them.
    static std::string ExportAnalyses(const std::string& store)
    {
        std::string all;
        for (const std::string& id : Ids(store)) {
            const CliResult r = RunCli({"records", "--db", store, "analyses", "--", id});
            EXPECT_EQ(r.status, 0) << r.err;
            all += id;
            all += ": ";
            all += r.out;
        }
        return all;
    }
    using Words = std::vector<std::string>;
    // Runs the writers at the same time, each its command lines one after
    // another; every result, writer by writer.
    static std::vector<CliResult> Writers(const std::vector<std::vector<Words>>& writers)
    {
        std::vector<std::vector<CliResult>> results(writers.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < writers.size(); ++i)
            threads.emplace_back([&, i] {
                for (const Words& words : writers[i])
                    results[i].push_back(RunCli(words));
            });
        for (std::thread& thread : threads)
            thread.join();
        std::vector<CliResult> all;
        for (const auto& each : results)
            all.insert(all.end(), each.begin(), each.end());
        return all;
    }
    static std::vector<CliResult> AllAtOnce(const std::vector<Words>& commands)
    {
        std::vector<std::vector<Words>> writers;
        for (const Words& words : commands)
            writers.push_back({words});
        return Writers(writers);
    }
};

TEST_F(RecordsServerCli, SixteenWritersAtOnceLoseNothing)
{
    const std::string store = test::SharedCluster().NewDatabase();
    constexpr int Count = 16;
    constexpr int Each = 4;
    // Each writer adds its records one process after another, all writers at once.
    std::vector<std::vector<Words>> writers(Count);
    std::set<std::string> expected;
    for (int w = 0; w < Count; ++w) {
        for (int n = 0; n < Each; ++n) {
            std::string id = "W";
            id += std::to_string(w);
            id += '-';
            id += std::to_string(n);
            expected.insert(id);
            writers[w].push_back({"records", "--db", store, "add", Write(id + ".json", RecordJson(id))});
        }
    }
    for (const CliResult& r : Writers(writers))
        EXPECT_EQ(r.status, 0) << r.err;
    const auto ids = Ids(store);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), expected);
    EXPECT_EQ(ids.size(), expected.size());
}

TEST_F(RecordsServerCli, TheSameIdFromSixteenWritersAtOnceGivesOneRecord)
{
    const std::string store = test::SharedCluster().NewDatabase();
    ASSERT_EQ(Ids(store), std::vector<std::string>{});  // the table exists: the race is the adds' alone
    std::vector<Words> commands;
    for (int w = 0; w < 16; ++w) {
        std::string name = std::to_string(w);
        name += ".json";
        commands.push_back({"records", "--db", store, "add", Write(name, RecordJson("P1", "Escritor"))});
    }
    int added = 0;
    for (const CliResult& r : AllAtOnce(commands)) {
        if (r.status == 0) {
            ++added;
            EXPECT_EQ(ParseObject(r.out).value("added").toString(), QStringLiteral("P1"));
        } else {
            ExpectOneLineError(r, 2, "\"P1\" is already in the table");
        }
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Ids(store), std::vector<std::string>{"P1"});
}

TEST_F(RecordsServerCli, ManyWritersOnANewDatabaseCreateTheTableOnce)
{
    const std::string store = test::SharedCluster().NewDatabase();
    std::vector<Words> commands;
    for (int w = 0; w < 8; ++w) {
        const std::string id = std::string("N") + std::to_string(w);
        commands.push_back({"records", "--db", store, "add", Write(id + ".json", RecordJson(id))});
    }
    for (const CliResult& r : AllAtOnce(commands))
        EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Ids(store).size(), 8u);
}

TEST_F(RecordsServerCli, CopyBothWaysKeepsEveryField)
{
    const std::string file = Path("histo.db").string();
    for (const std::string& json : {
             std::string(R"({"ID": "B", "Nombre": "Ñandú 'x'", "Edad": -4, "Carne": true, "Eritrocito": "4,5",
                            "Prediagnostico": "texto\nlargo", "Temperatura": 2147483647})"),
             std::string(R"({"ID": "A", "Act_Sexual": "", "Fiebre": "", "Sexo": 1})"),
             std::string(R"({"ID": "P1' OR '1'='1"})"),
         }) {
        const CliResult r = RunCli({"records", "--db", file, "add", Write("r.json", json)});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Analyses of two of the patients, one reviewed, one without a thumbnail.
    {
        EnsureQtApplication();
        PatientStore store(file);
        for (const auto& [id, name] : {std::pair{"B", "campo 1 ñ.bmp"}, {"B", "campo2.bmp"}, {"P1' OR '1'='1", "x.bmp"}}) {
            PatientAnalysis analysis;
            analysis.patientId = id;
            analysis.file = name;
            analysis.sha256 = std::string(64, 'e');
            analysis.magnification = 1260;
            analysis.date = "2026-12-31T23:00:00+01:00";
            analysis.counts.counts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
            analysis.counts.nucleoli = {3};
            analysis.verdict = 2;
            analysis.version = "1.0";
            if (name == std::string("campo2.bmp"))
                analysis.verified = VerifiedResult{{{2, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {}}, 4, 1};
            else
                analysis.thumbnail = {0x89, 'P', 'N', 'G', 0};
            AppendAnalysis(store, analysis);
        }
    }
    const std::string analyses = ExportAnalyses(file);
    ASSERT_NE(analyses.find("campo2.bmp"), std::string::npos) << analyses;

    const std::string server = test::SharedCluster().NewDatabase();
    const CliResult up = RunCli({"records", "copy", "--from", file, "--to", server});
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_EQ(ParseObject(up.out).value("copied").toInt(-1), 3);
    EXPECT_EQ(Export(server), Export(file));
    EXPECT_EQ(ExportAnalyses(server), analyses);

    const std::string back = Path("back.db").string();
    const CliResult down = RunCli({"records", "copy", "--from", server, "--to", back});
    ASSERT_EQ(down.status, 0) << down.err;
    EXPECT_EQ(ParseObject(down.out).value("copied").toInt(-1), 3);
    EXPECT_EQ(Export(back), Export(file));
    EXPECT_EQ(ExportAnalyses(back), analyses);
    {
        PatientStore store(back);
        EXPECT_EQ(AnalysesOf(store, "B").at(0).thumbnail, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0}));
    }

    // A target that holds any of the IDs takes none of them.
    const std::string partly = test::SharedCluster().NewDatabase();
    ASSERT_EQ(RunCli({"records", "--db", partly, "add", Write("b.json", R"({"ID": "B", "Nombre": "Otra"})")}).status,
              0);
    struct Row {
        const char* name;
        std::string from;
        std::string to;
        const char* id;
    };
    const Row rows[] = {
        {"into the server it came from", file, server, "\"A\""},
        {"into a server holding one of the IDs", file, partly, "\"B\""},
        {"into the file it came from", back, back, "\"A\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = Export(row.to) + ExportAnalyses(row.to);
        const CliResult r = RunCli({"records", "copy", "--from", row.from, "--to", row.to});
        ExpectOneLineError(r, 2, row.id);
        EXPECT_NE(r.err.find("nothing was copied"), std::string::npos) << r.err;
        EXPECT_EQ(Export(row.to) + ExportAnalyses(row.to), before);
    }

    // A file of the layout before analyses were kept is only read.
    const std::string old = Path("old.db").string();
    ASSERT_EQ(RunCli({"records", "--db", old, "add", Write("o.json", RecordJson("O1"))}).status, 0);
    const CliResult fromOld = RunCli({"records", "copy", "--from", old, "--to", test::SharedCluster().NewDatabase()});
    EXPECT_EQ(fromOld.status, 0) << fromOld.err;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-layout"));
        db.setDatabaseName(QString::fromStdString(old));
        ASSERT_TRUE(db.open());
        EXPECT_EQ(db.tables(), QStringList{QStringLiteral("General1")});
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old-layout"));

    // An empty store copies nothing, and says so.
    const std::string empty = test::SharedCluster().NewDatabase();
    ASSERT_EQ(Ids(empty), std::vector<std::string>{});
    const CliResult none = RunCli({"records", "copy", "--from", empty, "--to", Path("none.db").string()});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(ParseObject(none.out).value("copied").toInt(-1), 0);
}

TEST_F(RecordsServerCli, BadStoresAreRefusedWithOneLine)
{
    const test::TestCluster& cluster = test::SharedCluster();
    const std::string port = std::to_string(cluster.Port());
    const std::string server = cluster.Uri("postgres");
    struct Row {
        const char* name;
        std::vector<std::string> words;
        int status;
        const char* reason;
    };
    const Row rows[] = {
        {"a password in the URI",
         {"records", "--db", "postgresql://postgres:s3cr3t@127.0.0.1:" + port + "/postgres", "list"},
         2,
         "a password does not belong in the address"},
        {"no database", {"records", "--db", "postgresql://postgres@127.0.0.1:" + port, "list"}, 2, "names no database"},
        {"no server", {"records", "--db", "postgresql:///histo", "list"}, 2, "names no server"},
        {"an unknown parameter", {"records", "--db", server + "?options=-c", "list"}, 2, "unknown parameter 'options'"},
        {"an unknown sslmode", {"records", "--db", server + "?sslmode=always", "list"}, 2, "sslmode must be one of"},
        {"TLS demanded of a server without it", {"records", "--db", server + "?sslmode=require", "list"}, 1, "SSL"},
        {"a database that is not there", {"records", "--db", cluster.Uri("nonexistent"), "list"}, 1, "nonexistent"},
        {"a port where no server listens",
         {"records", "--db", "postgresql://postgres@127.0.0.1:1/histo", "list"},
         1,
         "cannot connect to the server"},
        {"copy without --to", {"records", "copy", "--from", server}, 2, "needs --from STORE and --to STORE"},
        {"copy from a file that is not there",
         {"records", "copy", "--from", Path("no.db").string(), "--to", server},
         2,
         "no such file"},
        {"copy with --db", {"records", "--db", server, "copy", "--from", server, "--to", server}, 2, "not --db"},
        {"--from outside copy", {"records", "--from", server, "list"}, 2, "belong to records copy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = RunCli(row.words);
        ExpectOneLineError(r, row.status, row.reason);
        EXPECT_EQ(r.err.find("s3cr3t"), std::string::npos) << r.err;
    }
}

using test::ScopedVariable;

// A role the administrator gave too few rights: the server's refusal in one
// line, and nothing changed.
TEST_F(RecordsServerCli, ARefusedRightIsOneLineAndChangesNothing)
{
    test::TestCluster& cluster = test::SharedCluster();
    const std::string owner = cluster.NewDatabase();
    ASSERT_EQ(RunCli({"records", "--db", owner, "add", Write("p.json", RecordJson("P1"))}).status, 0);
    const std::string database = owner.substr(owner.rfind('/') + 1);
    const std::string role = "reader_" + database;
    cluster.Sql("postgres", "CREATE ROLE " + role + " LOGIN PASSWORD 'clave-de-prueba'");
    cluster.Sql(database, "GRANT SELECT, INSERT ON general1 TO " + role);
    const ScopedVariable file("PGPASSFILE", Write("pgpass", "*:*:*:" + role + ":clave-de-prueba\n"));
    std::filesystem::permissions(Path("pgpass"), std::filesystem::perms::owner_read);
    const std::string reader = cluster.Uri(database, role);
    ExpectOneLineError(RunCli({"records", "--db", reader, "delete", "P1"}), 1,
                       "the record \"P1\" cannot be deleted: permission denied for table general1");
    EXPECT_EQ(Ids(reader), std::vector<std::string>{"P1"});
}

TEST_F(RecordsServerCli, ThePasswordComesFromPgpassOrPgpasswordAndIsNeverShown)
{
    test::TestCluster& cluster = test::SharedCluster();
    const std::string store = cluster.NewDatabase();
    std::ifstream pgpass(cluster.PasswordFile());
    std::string line;
    std::getline(pgpass, line);
    const std::string password = line.substr(line.rfind(':') + 1);
    {
        // No ~/.pgpass: PGPASSWORD.
        const ScopedVariable file("PGPASSFILE", "/dev/null");
        const ScopedVariable right("PGPASSWORD", password);
        EXPECT_EQ(RunCli({"records", "--db", store, "list"}).status, 0);
    }
    {
        const ScopedVariable file("PGPASSFILE", "/dev/null");
        const ScopedVariable wrong("PGPASSWORD", "not-the-password");
        const CliResult r = RunCli({"records", "--db", store, "list"});
        ExpectOneLineError(r, 1, "password authentication failed");
        EXPECT_EQ(r.err.find("not-the-password"), std::string::npos) << r.err;
    }
}

TEST_F(RecordsServerCli, AServerThatStopsGivesOneLineAndTheNextRunReconnects)
{
    const auto cluster = test::TestCluster::Start(Path("cluster"));
    const ScopedVariable password("PGPASSFILE", cluster->PasswordFile());
    const std::string store = cluster->NewDatabase();
    const std::string record = Write("p1.json", RecordJson("P1"));
    ASSERT_EQ(RunCli({"records", "--db", store, "add", record}).status, 0);
    cluster->Pause();
    for (const char* command : {"list", "add"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> words = {"records", "--db", store, command};
        if (std::string(command) == "add")
            words.push_back(Write("p2.json", RecordJson("P2")));
        ExpectOneLineError(RunCli(words), 1, store);
    }
    cluster->Resume();
    EXPECT_EQ(Ids(store), std::vector<std::string>{"P1"});
}

}  // namespace
}  // namespace valto::cli
