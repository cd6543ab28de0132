// valto-cli batch: the image analysis of every smear given, each on its own
// (its own prototype table of program start, predesigned elements, progress
// and messages), spread over worker threads; the answers, the tables and
// the overlays come in the order given, whatever the number of jobs.
#include "AnalysisJson.h"
#include "Batch.h"
#include "Command.h"
#include "Json.h"

#include "frame/Error.h"
#include "imagefiles/PictureFile.h"
#include "imaging/BitmapFile.h"
#include "morphology/ElementFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

struct BatchArguments {
    int magnification = 0;
    std::string elementFolder;
    std::size_t jobs = 1;
    std::string csv;
    std::string cells;
    std::string overlays;
    std::vector<std::string> files;
};

// The picture files of a folder, sorted by name; not its subfolders, and not
// hidden files (the "._x.png" companions that copies from some systems leave
// beside each picture are no pictures).
std::vector<std::string> PicturesIn(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> found;  // name, path
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.empty() || name.front() == '.' || !HasPictureSuffix(name) || !it->is_regular_file(kind))
            continue;
        found.emplace_back(name, (fs::path(folder) / name).string());
    }
    if (error)
        throw UsageError(PrintableName(folder) + ": the folder cannot be read: " + error.message());
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& [name, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

void CheckElementFolder(const std::string& folder, int magnification)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw UsageError("--ee-dir: '" + folder + "' is not a folder");
    // A missing element is the desktop's message for each image; a malformed
    // one is refused before any work.
    for (const std::string& name : {MergingElementName(magnification), SeparatingElementName(magnification)}) {
        const fs::path path = fs::path(folder) / name;
        if (!fs::exists(path, error))
            continue;
        try {
            (void)ReadElementFile(path.string());
        } catch (const Error& e) {
            throw UsageError(e.what());
        }
    }
}

BatchArguments ParseBatchArguments(const std::vector<std::string>& words)
{
    const Arguments args =
        ParseArguments(words, {"--magnification", "--ee-dir", "--jobs", "--csv", "--cells", "--overlays"});
    if (args.positional.empty())
        throw UsageError("expected IMAGE_OR_FOLDER..., got no file name");
    if (!args.Has("--magnification"))
        throw UsageError("--magnification M is required");
    BatchArguments parsed;
    parsed.magnification = ParseWhole(args.Single("--magnification"), "--magnification");
    try {
        CheckMagnification(parsed.magnification);
    } catch (const Error& e) {
        throw UsageError(std::string("--magnification: ") + e.what());
    }
    parsed.elementFolder = args.Single("--ee-dir", StartupFolder());
    CheckElementFolder(parsed.elementFolder, parsed.magnification);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (args.Has("--jobs")) {
        const int jobs = ParseWhole(args.Single("--jobs"), "--jobs");
        if (jobs < 1)
            throw UsageError("--jobs: '" + args.Single("--jobs") + "' is not a whole number of 1 or more");
        parsed.jobs = static_cast<std::size_t>(jobs);
    } else {
        parsed.jobs = cores;
    }
    parsed.csv = args.Single("--csv");
    parsed.cells = args.Single("--cells");
    parsed.overlays = args.Single("--overlays");
    if (args.Has("--csv"))
        CheckOutput(parsed.csv);
    if (args.Has("--cells"))
        CheckOutput(parsed.cells);
    if (args.Has("--overlays")) {
        std::error_code error;
        if (parsed.overlays.empty() ||
            (fs::exists(parsed.overlays, error) && !fs::is_directory(parsed.overlays, error)))
            throw UsageError("--overlays: '" + parsed.overlays + "' is not a folder");
        fs::create_directories(parsed.overlays, error);
        if (error)
            throw UsageError("--overlays: '" + parsed.overlays + "' cannot be made: " + error.message());
    }
    for (const std::string& given : args.positional) {
        std::error_code error;
        if (fs::is_directory(given, error)) {
            const std::vector<std::string> found = PicturesIn(given);
            parsed.files.insert(parsed.files.end(), found.begin(), found.end());
        } else {
            parsed.files.push_back(given);  // what cannot be read is that image's failure
        }
    }
    if (parsed.files.empty())
        throw UsageError("no picture files (.bmp, .png, .jpg, .jpeg, .tif, .tiff) in the folders given");
    return parsed;
}

// DIR/NAME.overlay.png, NAME the file's name without its suffix; a name that
// an earlier image of the batch already took gets "-2", "-3", ... after it.
std::vector<std::string> OverlayPaths(const std::vector<std::string>& files, const std::string& folder)
{
    std::map<std::string, int> taken;
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        const std::string stem = fs::path(file).stem().string();
        std::string name = stem;
        for (int n = 2; taken.count(name) != 0; ++n)
            name = stem + "-" + std::to_string(n);
        taken[name] = 1;
        paths.push_back((fs::path(folder) / (name + ".overlay.png")).string());
    }
    return paths;
}

// The desktop's message boxes of one image, kept for its progress line.
class CollectingSink : public MessageSink {
public:
    void Show(const std::string& title, const std::string& text, MessageIcon) override
    {
        messages.push_back(title + ": " + text);
    }
    std::vector<std::string> messages;
};

void AnalyseOne(BatchImage& image, const BatchArguments& args, const std::string& overlay)
{
    const std::string name = PrintableName(image.file);
    Picture picture;
    try {
        picture = ReadPictureFile(image.file);
    } catch (const Error& e) {
        image.error = PrintableName(e.what());  // names the file and the reason
        return;
    } catch (const std::bad_alloc&) {
        image.error = name + ": not enough memory to read it";
        return;
    } catch (const std::exception& e) {
        image.error = name + ": cannot be read: " + PrintableName(e.what());
        return;
    }
    try {
        // Everything an analysis keeps belongs to this image alone.
        CollectingSink sink;
        Progress progress;
        PredesignedElements elements(args.elementFolder);
        PrototypeTable prototypes;
        // Without an overlay to draw on it, the picture is the analysis's own to work on.
        image.analysis = overlay.empty() ? AnalyseImage(std::move(picture), args.magnification, elements, prototypes,
                                                        progress, sink)
                                         : AnalyseImage(picture, args.magnification, elements, prototypes, progress, sink);
        image.messages = std::move(sink.messages);
    } catch (const std::bad_alloc&) {
        image.error = name + ": not enough memory to analyse it";
        return;
    } catch (const std::exception& e) {
        image.error = name + ": cannot be analysed: " + PrintableName(e.what());
        return;
    }
    if (overlay.empty())
        return;
    try {
        WriteOverlay(overlay, DrawOverlay(picture, *image.analysis, fs::path(image.file).filename().string()));
    } catch (const std::exception& e) {
        image.error = name + ": its overlay cannot be written: " + PrintableName(e.what());
    }
}

// Qt's notes (a runtime folder not set, a font substituted, a JPEG's
// recovered damage) are not the batch's to print: its standard error is its
// progress. Only Qt's failures are shown.
void QtFailuresOnly(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "valto-cli: Qt: %s\n", text.toLocal8Bit().constData());
}

// The overlays letter their legends with Qt's fonts, which need a GUI
// application; the offscreen platform needs no display.
std::unique_ptr<QCoreApplication> FontApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 3;
    static char name[] = "valto-cli";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int RunBatch(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const BatchArguments args = ParseBatchArguments(words);
    qInstallMessageHandler(QtFailuresOnly);
    const std::unique_ptr<QCoreApplication> application = args.overlays.empty() ? nullptr : FontApplication();
    const std::vector<std::string> overlays =
        args.overlays.empty() ? std::vector<std::string>(args.files.size()) : OverlayPaths(args.files, args.overlays);

    std::vector<BatchImage> images(args.files.size());
    for (std::size_t i = 0; i < images.size(); ++i)
        images[i].file = args.files[i];
    BatchProgress progress(err, images.size(), ::isatty(STDERR_FILENO) == 1);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < images.size(); i = next++) {
            AnalyseOne(images[i], args, overlays[i]);
            progress.Done(images[i]);
        }
    };
    const std::size_t jobs = std::min(args.jobs, images.size());
    std::vector<std::thread> workers;
    for (std::size_t j = 1; j < jobs; ++j) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the system gives no more threads: the ones running share the work
        }
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    progress.Finish();

    // The tables before the answer: a table that cannot be written is a
    // failure with nothing on standard output.
    if (!args.csv.empty()) {
        const std::string csv = ImagesCsv(images);
        WriteFileAtomically(args.csv, std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    }
    if (!args.cells.empty()) {
        const std::string csv = CellsCsv(images);
        WriteFileAtomically(args.cells, std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    }
    Json list = Json::MakeArray();
    bool failed = false;
    for (const BatchImage& image : images) {
        Json entry = Json::MakeObject();
        entry.Set("file", image.file);
        if (image.analysis) {
            entry.Set("verdict", image.analysis->Verdict())
                .Set("message", image.analysis->classification.message)
                .Set("counts", CountsJson(image.analysis->counts));
        } else {
            entry.Set("verdict", nullptr).Set("message", nullptr).Set("counts", nullptr);
        }
        entry.Set("error", image.error.empty() ? Json(nullptr) : Json(image.error));
        failed = failed || !image.error.empty();
        list.Push(std::move(entry));
    }
    Json answer = Json::MakeObject();
    answer.Set("images", std::move(list));
    out << answer.Dump() << '\n';
    return failed ? 1 : 0;
}

}  // namespace valto::cli
