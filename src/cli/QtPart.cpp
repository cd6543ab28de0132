// The program's side of its Qt part: the part is looked for beside the
// program (a build folder), then where an installation puts it, loaded on
// the first use of a command or a picture that needs it, and its entry
// points called with the program's own streams.
#include "AnalysisJson.h"
#include "Command.h"

#include "frame/Error.h"
#include "imagefiles/PictureKind.h"
#include "imaging/BitmapFile.h"

#include <cstdlib>
#include <dlfcn.h>
#include <exception>
#include <iostream>
#include <filesystem>
#include <string>
#include <system_error>

namespace valto::cli {
namespace {

using RunEntry = int (*)(const char* command, const std::vector<std::string>& words, std::ostream& out,
                         std::ostream& err);
using ReadEntry = void (*)(const std::string& path, Picture& picture);

struct QtPart {
    RunEntry run = nullptr;
    ReadEntry read = nullptr;
};

// The folder of the running program.
std::filesystem::path ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

const QtPart& LoadQtPart()
{
    static const QtPart part = [] {
        const std::filesystem::path folder = ProgramFolder();
        std::string reasons;
        for (const std::filesystem::path& candidate :
             {folder / QtPartFile, folder / VALTO_QT_PART_FROM_BIN / QtPartFile}) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(candidate, ec))
                continue;
            // Bound now, so that a part that does not fit this program fails here and not half-way.
            void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                reasons = ::dlerror();
                continue;
            }
            QtPart found;
            found.run = reinterpret_cast<RunEntry>(::dlsym(handle, "valto_cli_qt_run"));
            found.read = reinterpret_cast<ReadEntry>(::dlsym(handle, "valto_cli_qt_read_picture"));
            if (found.run != nullptr && found.read != nullptr)
                return found;
            reasons = candidate.string() + " lacks its entry points";
        }
        throw Error(std::string("the Qt part of valto-cli (") + QtPartFile + ") cannot be loaded" +
                    (reasons.empty() ? ": it is not installed" : ": " + reasons));
    }();
    return part;
}

// Qt loaded as a part of its own does not end cleanly every time: the
// destruction of its globals at exit, after threads that used it (a batch
// of damaged files on several jobs), corrupted the heap now and then. Once
// a command of the part has answered, the program ends at once, its answer
// flushed, without running the destructors at exit: every file the command
// wrote is closed and every store it opened is shut by then.
[[noreturn]] void EndAfterQtPart(std::ostream& out, std::ostream& err, int status)
{
    if (!out.flush() || !std::cout.flush()) {
        err << "valto-cli: standard output cannot be written\n";
        status = 1;
    }
    err.flush();
    std::cerr.flush();
    std::_Exit(status);
}

int RunInQtPart(const char* command, const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    int status = 1;
    // The failures as the program's own end reports them.
    try {
        status = LoadQtPart().run(command, words, out, err);
    } catch (const UsageError& e) {
        err << "valto-cli: " << PrintableName(e.what()) << '\n';
        status = 2;
    } catch (const std::exception& e) {
        err << "valto-cli: " << PrintableName(e.what()) << '\n';
        status = 1;
    } catch (...) {
        err << "valto-cli: unexpected failure\n";
        status = 1;
    }
    EndAfterQtPart(out, err, status);
}

}  // namespace

bool InputIsBitmap(const std::string& path)
{
    return ReadInputWith(path, ReadsAsBitmap);
}

Picture ReadInput(const std::string& path)
{
    try {
        if (ReadsAsBitmap(path))
            return ReadBitmapFile(path);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
    Picture picture;
    const QtPart& part = LoadQtPart();
    try {
        part.read(path, picture);
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
    return picture;
}

int RunReviewedAnalysis(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    return RunInQtPart("analyze-reviewed", words, out, err);
}

int RunPrediagnose(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    return RunInQtPart("prediagnose", words, out, err);
}

int RunRecords(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    return RunInQtPart("records", words, out, err);
}

int RunBatch(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    return RunInQtPart("batch", words, out, err);
}

int RunReport(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    return RunInQtPart("report", words, out, err);
}

}  // namespace valto::cli
