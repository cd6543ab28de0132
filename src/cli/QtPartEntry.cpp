// The entry points of valto-cli's Qt part (valto-cli-qt.so), the only
// symbols it shows: the program calls them with its own streams, and the
// exceptions of the commands reach the program as they would from its own
// code.
#include "AnalysisJson.h"
#include "Command.h"

#include "frame/Error.h"
#include "imagefiles/PictureFile.h"

#include <QThreadPool>

#include <string_view>

namespace valto::cli {

Picture ReadInput(const std::string& path)
{
    try {
        return ReadPictureFile(path);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
}

namespace {

// Qt converts large pictures on the threads of its global pool, which stay
// waiting for more work after it. Their end is waited for before the part
// hands back, so that none is left running while the process ends and Qt's
// own globals are destroyed. A command that made and ended an application
// has no pool left: the application's end waited for it.
struct QtThreadsEnded {
    ~QtThreadsEnded()
    {
        if (QThreadPool* pool = QThreadPool::globalInstance())
            pool->waitForDone();
    }
};

}  // namespace

}  // namespace valto::cli

extern "C" __attribute__((visibility("default"))) int valto_cli_qt_run(const char* command,
                                                                      const std::vector<std::string>& words,
                                                                      std::ostream& out, std::ostream& err)
{
    using namespace valto::cli;
    const QtThreadsEnded ended;
    const std::string_view name = command;
    if (name == "prediagnose")
        return RunPrediagnose(words, out, err);
    if (name == "records")
        return RunRecords(words, out, err);
    if (name == "batch")
        return RunBatch(words, out, err);
    if (name == "report")
        return RunReport(words, out, err);
    if (name == "analyze-reviewed")
        return RunReviewedAnalysis(words, out, err);
    err << "valto-cli: the Qt part has no command " << name << '\n';
    return 2;
}

extern "C" __attribute__((visibility("default"))) void valto_cli_qt_read_picture(const std::string& path,
                                                                                valto::Picture& picture)
{
    const valto::cli::QtThreadsEnded ended;
    picture = valto::ReadPictureFile(path);
}
