// Writers killed in the middle of their adds lose no acknowledged record and
// never leave the file unreadable.
#include "history/PatientStore.h"

#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace valto {
namespace {

class DurabilityTest : public StoreTest {};

// In the child: adds records W<writer>-<n> forever, writing each ID to the
// pipe once its Append has returned. Never returns.
[[noreturn]] void Writer(const std::string& path, int writer, int pipe)
{
    try {
        PatientStore store(path);
        for (int n = 0;; ++n) {
            char id[20];
            std::snprintf(id, sizeof id, "W%d-%06d", writer, n);
            PatientRecord record = Patient(id, "Escritor");
            record.Set("Hemoglobina", std::string("13,5"));
            store.Append(record);
            const std::string line = std::string(id) + "\n";
            if (::write(pipe, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                ::_exit(3);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writer %d: %s\n", writer, e.what());
        ::_exit(2);
    }
}

std::string IntegrityCheck(const std::string& path)
{
    std::string answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(QString::fromStdString(path));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                answer = query.value(0).toString().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return answer;
}

TEST_F(DurabilityTest, KilledWritersLoseNoAcknowledgedRecord)
{
    constexpr int Writers = 3;
    constexpr int Rounds = 3;
    std::set<std::string> acknowledged;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::vector<pid_t> children;
        for (int w = 0; w < Writers; ++w) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(fds[0]);
                Writer(Db(), round * Writers + w, fds[1]);
            }
            children.push_back(pid);
        }
        ::close(fds[1]);
        // Let them add for a while, then kill them in the middle of their adds.
        FILE* acks = ::fdopen(fds[0], "r");
        ASSERT_NE(acks, nullptr);
        char line[64];
        int seen = 0;
        const int wanted = 20 + 15 * round;
        while (seen < wanted && std::fgets(line, sizeof line, acks)) {
            std::string id(line);
            id.pop_back();
            acknowledged.insert(id);
            ++seen;
        }
        for (const pid_t pid : children)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
        }
        // What reached the pipe before the kill was acknowledged too.
        while (std::fgets(line, sizeof line, acks)) {
            std::string id(line);
            if (!id.empty() && id.back() == '\n') {
                id.pop_back();
                acknowledged.insert(id);
            }
        }
        std::fclose(acks);
        EXPECT_EQ(seen, wanted);

        EXPECT_EQ(IntegrityCheck(Db()), "ok");
        const PatientStore store(Db());
        const auto ids = store.Ids();
        const std::set<std::string> present(ids.begin(), ids.end());
        for (const std::string& id : acknowledged)
            EXPECT_TRUE(present.count(id)) << id << " was acknowledged and is lost";
        // At most one unacknowledged commit per writer may be there besides.
        EXPECT_LE(present.size(), acknowledged.size() + Writers * (round + 1));
    }
}

}  // namespace
}  // namespace valto
