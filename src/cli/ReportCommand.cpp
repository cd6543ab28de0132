#include "Command.h"
#include "Json.h"
#include "StoreOption.h"

#include "frame/Clock.h"
#include "frame/Error.h"
#include "history/PatientAnalyses.h"
#include "prediagnosis/PatientReport.h"
#include "report/ReportDocument.h"

#include <QGuiApplication>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <unistd.h>

namespace valto::cli {
namespace {

// Refuses, before any work, an output that could not be written: its
// folder missing or closed to this user.
void CheckReportOutput(const std::string& path)
{
    CheckOutput(path);
    const auto folder = std::filesystem::absolute(path).parent_path();
    if (!std::filesystem::is_directory(folder))
        throw UsageError(path + ": cannot be written: no such folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw UsageError(path + ": cannot be written: " + std::strerror(errno));
}

}  // namespace

int RunReport(const std::vector<std::string>& words, std::ostream& out, std::ostream&)
{
    const Arguments args = ParseArguments(words, {"--db", "-o"});
    ExpectPositional(args, 1, "ID");
    if (!args.Has("-o"))
        throw UsageError("-o OUT.pdf is required");
    const std::string& id = args.positional[0];
    const std::string output = args.Single("-o");
    CheckReportOutput(output);
    const std::string path = StorePath(args);

    // Fonts and pictures need a GUI application; without a window system
    // its offscreen platform serves.
    static int argc = 3;
    static char name[] = "valto-cli";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    // Qt's notes on the way (no runtime folder for the offscreen platform,
    // for one) are not the command's answer: every failure that matters
    // comes back as an error and is reported in one line.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);

    const std::unique_ptr<PatientStore> store = OpenStore(path);
    const std::optional<PatientRecord> record = store->Search(id);
    if (!record)
        throw UsageError(id + ": no patient with this ID in " + path);
    std::vector<PatientAnalysis> analyses;
    try {
        analyses = AnalysesOf(*store, id);
    } catch (const UnusableDatabase& e) {
        throw UsageError(e.what());
    }
    const PatientReport report =
        BuildPatientReport(*record, analyses, QLocale::system().decimalPoint().toStdString(), Now());
    try {
        WriteReportPdf(report, output);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
    out << Json::MakeObject().Set("report", output).Set("analyses", analyses.size()).Dump() << '\n';
    return 0;
}

}  // namespace valto::cli
