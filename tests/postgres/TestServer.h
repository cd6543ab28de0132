#pragma once

// PostgreSQL servers for the tests, each a throwaway cluster that
// tests/postgres/cluster.sh makes in a folder of its own, listening on
// 127.0.0.1 only. The shared one is the cluster of ctest's fixture (its
// folder in VALTO_TEST_POSTGRES) or, when a test program runs by itself, one
// started on first use and stopped when the program ends. Tests that stop
// their server start a private one.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace valto::test {

inline std::string ReadLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Runs a shell command line; throws with its output when it fails.
inline std::string Shell(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run: " + command);
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    if (::pclose(pipe) != 0)
        throw std::runtime_error(command + " failed: " + output);
    return output;
}

inline std::string Quote(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Sets an environment variable for this process and the programs it starts,
// and puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old)
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class TestCluster {
public:
    // Starts a new cluster in `folder` (owned: stopped and removed at the end),
    // or takes the running one found there.
    static std::unique_ptr<TestCluster> Start(const std::filesystem::path& folder)
    {
        Shell(Quote(VALTO_TEST_CLUSTER) + " start " + Quote(folder.string()));
        return std::unique_ptr<TestCluster>(new TestCluster(folder, true));
    }
    static std::unique_ptr<TestCluster> Running(const std::filesystem::path& folder)
    {
        return std::unique_ptr<TestCluster>(new TestCluster(folder, false));
    }
    ~TestCluster()
    {
        if (owned_)
            std::system((Quote(VALTO_TEST_CLUSTER) + " stop " + Quote(folder_.string()) + " >/dev/null 2>&1").c_str());
    }
    TestCluster(const TestCluster&) = delete;
    TestCluster& operator=(const TestCluster&) = delete;

    int Port() const { return port_; }
    // The address of a database of this cluster as the superuser reaches it.
    std::string Uri(const std::string& database, const std::string& user = "postgres") const
    {
        return "postgresql://" + user + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    // The file of the superuser's password, for PGPASSFILE.
    std::string PasswordFile() const { return (folder_ / "pgpass").string(); }

    // psql as the superuser on a database: the rows of its answer, unaligned.
    std::string Sql(const std::string& database, const std::string& sql) const
    {
        return Shell("env -u PGPASSWORD PGPASSFILE=" + Quote(PasswordFile()) + " psql -X -q -At -v ON_ERROR_STOP=1 " +
                     Quote(Uri(database)) + " -c " + Quote(sql));
    }
    // A new empty database of its own for one test; its URI.
    std::string NewDatabase()
    {
        static std::atomic<int> counter{0};
        std::string name = "t";
        name += std::to_string(::getpid());
        name += '_';
        name += std::to_string(++counter);
        Sql("postgres", "CREATE DATABASE " + name);
        return Uri(name);
    }

    // Stops the server (fast: sessions are ended) and starts it again on the same port.
    void Pause() const { Shell(Quote(VALTO_TEST_CLUSTER) + " pause " + Quote(folder_.string())); }
    void Resume() const { Shell(Quote(VALTO_TEST_CLUSTER) + " resume " + Quote(folder_.string())); }
    // Starts the server again offering TLS, with a self-signed certificate.
    void OfferTls() const { Shell(Quote(VALTO_TEST_CLUSTER) + " tls " + Quote(folder_.string())); }

private:
    TestCluster(std::filesystem::path folder, bool owned) : folder_(std::move(folder)), owned_(owned)
    {
        port_ = std::stoi(ReadLine(folder_ / "port"));
    }

    std::filesystem::path folder_;
    bool owned_;
    int port_ = 0;
};

// The cluster the tests of this program share. The programs these tests
// start (valto-cli, psql) find the superuser's password through PGPASSFILE.
inline TestCluster& SharedCluster()
{
    static const std::unique_ptr<TestCluster> cluster = [] {
        const char* fixture = std::getenv("VALTO_TEST_POSTGRES");
        std::unique_ptr<TestCluster> found;
        if (fixture && *fixture && std::filesystem::exists(std::filesystem::path(fixture) / "uri"))
            found = TestCluster::Running(fixture);
        else
            found = TestCluster::Start(std::filesystem::temp_directory_path() /
                                       ("valto-test-postgres-" + std::to_string(::getpid())));
        ::setenv("PGPASSFILE", found->PasswordFile().c_str(), 1);
        ::unsetenv("PGPASSWORD");
        return found;
    }();
    return *cluster;
}

}  // namespace valto::test
