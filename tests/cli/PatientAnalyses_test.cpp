// The analyses kept with a patient, read by valto-cli records analyses, and
// the pooled answer of several fields.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"
#include "core/history/HistoryTestSupport.h"

#include "classifier/PooledCounts.h"
#include "history/PatientAnalyses.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <filesystem>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

const fs::path Diseases = fs::path(VALTO_DATASETS) / "chula-rbc-diseases";

PatientAnalysis Field(const std::string& file, std::array<std::int32_t, PatternCountSize> counts,
                      std::vector<std::int32_t> nucleoli, int verdict)
{
    PatientAnalysis analysis;
    analysis.patientId = "P1";
    analysis.file = file;
    analysis.sha256 = std::string(64, '0');
    analysis.magnification = 1000;
    analysis.date = "2026-12-31T12:00:00+01:00";
    analysis.counts = PatternCounts{counts, std::move(nucleoli)};
    analysis.verdict = verdict;
    analysis.version = "1.0";
    return analysis;
}

class AnalysesCli : public ScratchFolderTest {
protected:
    AnalysesCli() : ScratchFolderTest("valto-analyses-cli") {}
    void SetUp() override
    {
        EnsureQtApplication();
        ScratchFolderTest::SetUp();
    }
    std::string Db() const { return Path("histo.db").string(); }
};

TEST_F(AnalysesCli, AnalysesListsThePatientsFieldsInTheOrderTheyWereMade)
{
    PatientAnalysis reviewed = Field("campo-2.bmp", {4, 19, 4, 14, 9, 4, 13, 6, 8, 1}, {2}, 1);
    reviewed.verified = VerifiedResult{{{4, 18, 4, 13, 9, 4, 12, 6, 8, 1}, {2}}, 4, 2};
    {
        PatientStore store(Db());
        store.Append(Patient("P1"));
        store.Append(Patient("P2"));
        AppendAnalysis(store, Field("campo-1.bmp", {7, 21, 1, 21, 3, 5, 7, 2, 20, 2}, {2, 0}, 4));
        AppendAnalysis(store, reviewed);
    }
    const CliResult r = RunCli({"records", "--db", Db(), "analyses", "P1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonArray analyses = ParseObject(r.out).value("analyses").toArray();
    ASSERT_EQ(analyses.size(), 2);
    const QJsonObject first = analyses[0].toObject();
    EXPECT_EQ(first.value("file").toString(), QStringLiteral("campo-1.bmp"));
    EXPECT_EQ(first.value("sha256").toString(), QString(64, QLatin1Char('0')));
    EXPECT_EQ(first.value("magnification").toInt(), 1000);
    EXPECT_EQ(first.value("date").toString(), QStringLiteral("2026-12-31T12:00:00+01:00"));
    EXPECT_EQ(first.value("counts").toObject().value("elliptic").toInt(), 21);
    EXPECT_EQ(first.value("counts").toObject().value("nucleated").toInt(), 2);
    EXPECT_EQ(first.value("nucleoli").toArray(), (QJsonArray{2, 0}));
    EXPECT_EQ(first.value("verdict").toInt(), 4);
    EXPECT_EQ(first.value("message").toString(), QStringLiteral("Es ferropenica"));
    EXPECT_TRUE(first.value("verified").isNull());
    EXPECT_EQ(first.value("version").toString(), QStringLiteral("1.0"));
    const QJsonObject verified = analyses[1].toObject().value("verified").toObject();
    EXPECT_EQ(verified.value("counts").toObject().value("elliptic").toInt(), 18);
    EXPECT_EQ(verified.value("verdict").toInt(), 4);
    EXPECT_EQ(verified.value("corrections").toInt(), 2);

    for (const char* none : {"P2", "p1", "P9"}) {
        SCOPED_TRACE(none);
        const CliResult empty = RunCli({"records", "--db", Db(), "analyses", none});
        ASSERT_EQ(empty.status, 0) << empty.err;
        EXPECT_TRUE(ParseObject(empty.out).value("analyses").toArray().isEmpty()) << empty.out;
    }
    ExpectOneLineError(RunCli({"records", "--db", Db(), "analyses"}), 2, "takes one argument");
    // An empty store name is a mistake, never the desktop's own database.
    ExpectOneLineError(RunCli({"records", "--db", "", "analyses", "P1"}), 2, "--db");
}

TEST_F(AnalysesCli, ATableOfAnotherLayoutIsOneLineAndExitTwo)
{
    {
        PatientStore store(Db());
        QSqlQuery query(QSqlDatabase::database(QString::fromStdString(store.Connection())));
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE Analyses (\"Other\" TEXT)")));
    }
    ExpectOneLineError(RunCli({"records", "--db", Db(), "analyses", "P1"}), 2, "table Analyses");
}

// The answer of `analyze` on one dataset smear at the Chula microscope's
// magnification, as counts.
PatternCounts Analysed(const std::string& name)
{
    const CliResult r = RunCli({"analyze", "--magnification", "1000", (Diseases / name).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const QJsonObject answer = ParseObject(r.out);
    const QJsonObject counts = answer.value("counts").toObject();
    PatternCounts result;
    const char* keys[] = {"circular", "elliptic",          "corcholata", "normalSize", "big",
                          "small",    "normalHaemoglobin", "full",       "empty",      "nucleated"};
    for (std::size_t i = 0; i < PatternCountSize; ++i)
        result.counts[i] = counts.value(QString::fromLatin1(keys[i])).toInt();
    for (const QJsonValue& value : answer.value("nucleoli").toArray())
        result.nucleoli.push_back(value.toInt());
    return result;
}

template <typename Values>
std::string CommaList(const Values& values)
{
    std::string list;
    for (const auto value : values) {
        if (!list.empty())
            list += ',';
        list += std::to_string(value);
    }
    return list;
}

int Classified(const PatternCounts& counts)
{
    const CliResult r =
        RunCli({"classify", "--counts", CommaList(counts.counts), "--nucleoli", CommaList(counts.nucleoli)});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseObject(r.out).value("verdicts").toArray().at(0).toInt();
}

TEST_F(AnalysesCli, TwoFieldsPooledAnswerAsClassifyOnTheirSummedCounts)
{
    const PatternCounts one = Analysed("chula-disease-001.bmp");
    const PatternCounts two = Analysed("chula-disease-002.bmp");
    const std::vector<PatternCounts> both = {one, two};
    const PooledClassification pooled = ClassifyPooled(both);
    EXPECT_EQ(pooled.fields, 2);
    EXPECT_EQ(pooled.cells, AcceptedCells(one) + AcceptedCells(two));
    EXPECT_EQ(pooled.classification.verdict, Classified(PoolCounts(both)));
    EXPECT_EQ(pooled.classification.message, "Es ferropenica");
    // The second field alone says another disease.
    const std::vector<PatternCounts> second = {two};
    EXPECT_EQ(ClassifyPooled(second).classification.message, "Es otra enfermedad");
    EXPECT_EQ(ClassifyPooled(second).classification.verdict, Classified(two));
}

}  // namespace
}  // namespace valto::cli
