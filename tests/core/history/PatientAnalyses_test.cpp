/*
 * Exercises the analyses kept beside the patient records in an SQLite file: adding them, reading
 * them back, attaching a later review and removing them with their patient. Most cases build
 * values with Analysis, write them through a PatientStore on the fixture's Db() path and compare
 * them with what AnalysesOf returns. Where a layout has to be made or inspected without the store,
 * Execute and Tables reach the same file through Qt connections of their own. A patient has to be
 * appended before its analyses, since an analysis for an unknown ID is refused.
 */
#include "history/PatientAnalyses.h"

#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <fstream>
#include <string>
#include <vector>

namespace valto {
namespace {

class PatientAnalysesTest : public StoreTest {};

// Two calls for one patient describe the same picture at the same magnification, because the
// checksum and magnification are fixed. The review test relies on this and changes those fields
// where it needs another picture.
PatientAnalysis Analysis(const std::string& patient, const std::string& file, int verdict)
{
    PatientAnalysis analysis;
    analysis.patientId = patient;
    analysis.file = file;
    analysis.sha256 = std::string(64, 'a');
    analysis.magnification = 1000;
    analysis.date = "2026-12-31T12:00:00+01:00";
    analysis.counts.counts = {7, 21, 1, 21, 3, 5, 7, 2, 20, 2};
    // The negative entry has to survive storage as well as the positive one.
    analysis.counts.nucleoli = {2, -1};
    analysis.verdict = verdict;
    analysis.version = "1.0";
    // The zero byte would cut the thumbnail short if it were handled as C text, and 0x89 and 255
    // lie beyond ASCII.
    analysis.thumbnail = {0x89, 'P', 'N', 'G', 0, 255};
    return analysis;
}

// Runs statements on a database file through a connection of its own.
void Execute(const std::string& path, const std::vector<std::string>& statements)
{
    {
        // The connection and its query live in an inner block because Qt wants every handle gone
        // before removeDatabase drops the name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("by-hand"));
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const std::string& statement : statements)
            ASSERT_TRUE(query.exec(QString::fromStdString(statement))) << statement;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("by-hand"));
}

QStringList Tables(const std::string& path)
{
    QStringList tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables"));
        db.setDatabaseName(QString::fromStdString(path));
        // EXPECT is used here because GoogleTest's ASSERT macros return without a value, which a
        // function returning a list cannot do.
        EXPECT_TRUE(db.open());
        tables = db.tables();
        // Sorting lets the callers compare whole lists without depending on the order in which the
        // driver names the tables.
        tables.sort();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables"));
    return tables;
}

TEST_F(PatientAnalysesTest, EveryValueReadsBackForItsPatientInTheOrderAdded)
{
    PatientAnalysis first = Analysis("P1", "/smears/campo 1 ñ.bmp", 4);
    PatientAnalysis second = Analysis("P1", "campo2.bmp", 1);
    // This analysis takes the other extremes: zero counts, no nucleoli, no thumbnail, but a
    // verified result, which the first one lacks.
    second.counts.counts = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    second.counts.nucleoli.clear();
    second.thumbnail.clear();
    second.verified = VerifiedResult{{{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}, {0}}, 2, 3};
    // "P1" is a prefix of "P12", so a search by prefix would mix the two patients.
    PatientAnalysis other = Analysis("P12", "otro.bmp", 0);
    {
        PatientStore store(Db());
        for (const char* id : {"P1", "P12", "p1"})
            store.Append(Patient(id));
        AppendAnalysis(store, first);
        // Adding the other patient's analysis in between shows that the order holds within one
        // patient even when the rows are not adjacent.
        AppendAnalysis(store, other);
        AppendAnalysis(store, second);
    }
    // The first store is closed by now, so the values can come only from the file.
    PatientStore reopened(Db());
    EXPECT_EQ(AnalysesOf(reopened, "P1"), (std::vector<PatientAnalysis>{first, second}));
    EXPECT_EQ(AnalysesOf(reopened, "P12"), (std::vector<PatientAnalysis>{other}));
    EXPECT_TRUE(AnalysesOf(reopened, "p1").empty());  // the whole ID, case-sensitive
    EXPECT_TRUE(AnalysesOf(reopened, "P1' OR '1'='1").empty());
}

TEST_F(PatientAnalysesTest, AnAnalysisThatCannotBeKeptAddsNothing)
{
    struct Row {
        const char* name;
        PatientAnalysis analysis;
        const char* reason;
    };
    // One character over the limit of 4096; longestName sits exactly on it and is accepted at the
    // end.
    PatientAnalysis longName = Analysis("P1", std::string(4097, 'x'), 0);
    PatientAnalysis longestName = Analysis("P1", std::string(4096, 'x'), 0);
    PatientAnalysis shortSum = Analysis("P1", "a.bmp", 0);
    // Leaves 63 digits, one fewer than required.
    shortSum.sha256.pop_back();
    const Row rows[] = {
        {"unknown patient", Analysis("P9", "a.bmp", 0), "no patient has the ID \"P9\""},
        {"patient of another case", Analysis("p1", "a.bmp", 0), "no patient has the ID \"p1\""},
        {"file name too long", longName, "longer than 4096"},
        {"checksum too short", shortSum, "64 hexadecimal digits"},
    };
    PatientStore store(Db());
    store.Append(Patient("P1"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            AppendAnalysis(store, row.analysis);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // Each refusal has to give its own reason and also say that nothing was added, so both
            // parts of the message are checked.
            EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("no analysis was added"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(AnalysesOf(store, "P1").empty());
    AppendAnalysis(store, longestName);  // the longest name that fits
    EXPECT_EQ(AnalysesOf(store, "P1").size(), 1u);
}

TEST_F(PatientAnalysesTest, ADatabaseOfTheEarlierLayoutGainsTheTableAndKeepsItsRecords)
{
    // The file as the program wrote it before analyses were kept.
    const std::string insert = "INSERT INTO General1 (\"ID\", \"Nombre\", \"Hemoglobina\") VALUES ('P1', 'Ana', '9,5')";
    Execute(Db(), {CreateTableStatement(), insert});
    // Fixes the starting point: if Analyses were already there, the test would prove nothing about
    // adding it.
    ASSERT_EQ(Tables(Db()), QStringList{QStringLiteral("General1")});

    {
        PatientStore store(Db());
        EXPECT_EQ(store.Ids(), std::vector<std::string>{"P1"});
        EXPECT_TRUE(AnalysesOf(store, "P1").empty());
        AppendAnalysis(store, Analysis("P1", "a.bmp", 4));
        store.Append(Patient("P2"));
    }
    EXPECT_EQ(Tables(Db()), (QStringList{QStringLiteral("Analyses"), QStringLiteral("General1")}));
    PatientStore reopened(Db());
    const auto found = reopened.Search("P1");
    ASSERT_TRUE(found);
    // The value has a decimal comma and has to come through the change of layout as the same text.
    EXPECT_EQ(found->Value("Hemoglobina"), FieldValue(std::string("9,5")));
    EXPECT_EQ(reopened.Ids(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(AnalysesOf(reopened, "P1").size(), 1u);
}

TEST_F(PatientAnalysesTest, ATableOfAnotherLayoutIsRefusedAndLeftAsItIs)
{
    Execute(Db(), {CreateTableStatement(), "CREATE TABLE Analyses (\"PatientID\" TEXT, \"Notes\" TEXT)",
                   "INSERT INTO Analyses VALUES ('P1', 'keep me')"});
    PatientStore store(Db());
    // Opening the store succeeds with the foreign table in place; only the calls that need
    // analyses throw, which is why the records stay usable.
    EXPECT_THROW(AnalysesOf(store, "P1"), UnusableDatabase);
    EXPECT_THROW(AppendAnalysis(store, Analysis("P1", "a.bmp", 0)), UnusableDatabase);
    // The records still work, and the foreign table still holds its row.
    store.Append(Patient("P1"));
    // Looks up the store's own Qt connection by name, so the foreign row is read without opening a
    // second one.
    QSqlQuery query(QSqlDatabase::database(QString::fromStdString(store.Connection())));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT \"Notes\" FROM Analyses")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("keep me"));
}

TEST_F(PatientAnalysesTest, DeletingAPatientDeletesItsAnalysesOnly)
{
    PatientStore store(Db());
    store.Append(Patient("P1"));
    store.Append(Patient("P12"));
    AppendAnalysis(store, Analysis("P1", "a.bmp", 4));
    AppendAnalysis(store, Analysis("P12", "b.bmp", 0));
    EXPECT_EQ(store.DeleteMatching("P1"), 1);
    // The ID is used again on purpose: rows left behind by the deletion would now show up under
    // the new patient.
    store.Append(Patient("P1", "Otra paciente"));
    EXPECT_TRUE(AnalysesOf(store, "P1").empty());  // nothing inherited by a new P1
    EXPECT_EQ(AnalysesOf(store, "P12").size(), 1u);
}

// A review saved after the analysis was kept reaches the patient's latest
// analysis of that picture at that magnification, and no other.
TEST_F(PatientAnalysesTest, AReviewSavedLaterIsKeptWithTheLatestAnalysisOfItsPicture)
{
    PatientStore store(Db());
    store.Append(Patient("P1"));
    store.Append(Patient("P2"));
    PatientAnalysis other = Analysis("P1", "b.bmp", 0);
    other.sha256 = std::string(64, 'b');
    PatientAnalysis zoomed = Analysis("P1", "a.bmp", 0);
    zoomed.magnification = 2000;
    // The order of this list fixes the indices checked below: p1[0] and p1[1] are identical, p1[2]
    // is the other picture and p1[3] the other magnification.
    for (const PatientAnalysis& analysis :
         {Analysis("P1", "a.bmp", 0), Analysis("P1", "a.bmp", 0), other, zoomed, Analysis("P2", "a.bmp", 0)})
        AppendAnalysis(store, analysis);
    const VerifiedResult verified{{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {3}}, 4, 5};

    EXPECT_TRUE(SetVerifiedResult(store, "P1", std::string(64, 'a'), 1000, verified));
    const std::vector<PatientAnalysis> p1 = AnalysesOf(store, "P1");
    ASSERT_EQ(p1.size(), 4u);
    EXPECT_FALSE(p1[0].verified);  // an earlier analysis of the same picture
    // Has to be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(p1[1].verified);
    EXPECT_EQ(*p1[1].verified, verified);
    EXPECT_FALSE(p1[2].verified);  // another picture
    EXPECT_FALSE(p1[3].verified);  // the same picture at another magnification
    EXPECT_FALSE(AnalysesOf(store, "P2")[0].verified);  // another patient

    // Nothing of the picture for this patient, or at this magnification: nothing changes.
    EXPECT_FALSE(SetVerifiedResult(store, "P2", std::string(64, 'b'), 1000, verified));
    // An unknown patient gives false here, whereas AppendAnalysis throws for one.
    EXPECT_FALSE(SetVerifiedResult(store, "P9", std::string(64, 'a'), 1000, verified));
    EXPECT_FALSE(SetVerifiedResult(store, "P1", std::string(64, 'a'), 800, verified));
    EXPECT_FALSE(AnalysesOf(store, "P2")[0].verified);
}

TEST_F(PatientAnalysesTest, Sha256OfBytesAndOfAFile)
{
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex({'a', 'b', 'c'}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string file = Path("abc.bin").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is hashed.
    std::ofstream(file, std::ios::binary) << "abc";
    EXPECT_EQ(Sha256OfFile(file), Sha256Hex({'a', 'b', 'c'}));
    EXPECT_THROW(Sha256OfFile(Path("missing.bmp").string()), Error);
}

}  // namespace
}  // namespace valto
