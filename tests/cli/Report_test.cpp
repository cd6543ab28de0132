// valto-cli report: the patient's prediagnosis report written headless.
#include "CliRunner.h"
#include "JsonReader.h"
#include "ScratchFolder.h"
#include "core/history/HistoryTestSupport.h"
#include "report/PdfTools.h"
#include "report/StoredFields.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

// Writes reports as PDF files through valto-cli and checks both the JSON answer and the text read
// back from the PDF. The fixture fills a database directly through PatientStore, and the commands
// then read it by its path. P1 has two image analyses and P2 has none, so both forms of the report
// can be tested. Refused reports must give status 2 and leave the output path untouched.
class ReportCli : public ScratchFolderTest {
protected:
    ReportCli() : ScratchFolderTest("valto-report-cli") {}
    void SetUp() override
    {
        EnsureQtApplication();
        // Has to come before Db() is used: the base class sets the scratch folder here, and until
        // then Path() would give a bare file name in the working directory.
        ScratchFolderTest::SetUp();
        PatientStore store(Db());
        PatientRecord record = Patient("P1", "Ana Ñúñez");
        record.Set("Palido", true);
        store.Append(record);
        store.Append(Patient("P2", "Sin campos"));
        AppendAnalysis(store, StoredField("P1", DiseaseSmears / "chula-disease-001.bmp"));
        AppendAnalysis(store, StoredField("P1", DiseaseSmears / "chula-disease-002.bmp"));
    }
    std::string Db() const { return Path("histo.db").string(); }
};

TEST_F(ReportCli, WritesThePatientsReport)
{
    // The space in the name checks that the path travels as one argument and comes back whole in
    // the answer.
    const fs::path out = Path("informe P1.pdf");
    const CliResult r = RunCli({"report", "--db", Db(), "P1", "-o", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject answer = ParseObject(r.out);
    EXPECT_EQ(answer.value("report").toString().toStdString(), out.string());
    EXPECT_EQ(answer.value("analyses").toInt(), 2);

    const std::string text = PdfText(out);
    for (const char* expected :
         {"Informe de prediagnóstico de anemia", "P1", "Ana Ñúñez", "Por HC: Normal", "Es ferropenica: 2 campos",
          "chula-disease-001.bmp", "chula-disease-002.bmp", "VALTO propone; el diagnóstico corresponde al clínico"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
    // The time of the run is not known beforehand, so only the shape of date and time is checked.
    EXPECT_TRUE(std::regex_search(text, std::regex("Fecha del informe: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"))) << text;

    // A patient without analyses has a report too.
    const CliResult none = RunCli({"report", "--db", Db(), "P2", "-o", Path("p2.pdf").string()});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(PdfText(Path("p2.pdf")).find("Sin análisis de imagen"), std::string::npos);
}

TEST_F(ReportCli, ARefusedReportIsOneLineAndLeavesNoFile)
{
    const std::string out = Path("out.pdf").string();
    fs::create_directory(Path("folder.pdf"));
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::string output;  // what must not appear
        const char* needle;
    };
    // The output column is usually the path given to -o. For the folder row the folder itself
    // exists beforehand, so a path inside it is looked at instead. /proc takes no new files even
    // from root, so that row also holds where tests run as root.
    const Row rows[] = {
        {"unknown ID", {"report", "--db", Db(), "P9", "-o", out}, out, "P9"},
        {"ID of another case", {"report", "--db", Db(), "p1", "-o", out}, out, "p1"},
        {"no ID", {"report", "--db", Db(), "-o", out}, out, "ID"},
        {"no output", {"report", "--db", Db(), "P1"}, out, "-o"},
        {"an empty store", {"report", "--db", "", "P1", "-o", out}, out, "--db"},
        {"output in a missing folder",
         {"report", "--db", Db(), "P1", "-o", Path("none/out.pdf").string()},
         Path("none/out.pdf").string(),
         "none/out.pdf"},
        {"output that is a folder",
         {"report", "--db", Db(), "P1", "-o", Path("folder.pdf").string()},
         Path("folder.pdf/x").string(),
         "folder.pdf"},
        {"output where no file can be made",
         {"report", "--db", Db(), "P1", "-o", "/proc/valto-report.pdf"},
         "/proc/valto-report.pdf",
         "valto-report.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectOneLineError(RunCli(row.words), 2, row.needle);
        // The rows share one output path, so a file left by one refused report would make the
        // later rows fail too.
        EXPECT_FALSE(fs::exists(row.output));
    }

    // A file already there stays as it was when the report is refused.
    std::ofstream(out, std::ios::binary) << "earlier report";
    ExpectOneLineError(RunCli({"report", "--db", Db(), "P9", "-o", out}), 2, "P9");
    EXPECT_EQ(ReadWholeFile(out), "earlier report");
}

}  // namespace
}  // namespace valto::cli
