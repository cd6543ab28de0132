// valto-cli batch: the image analysis of every smear given, each on its own
// (its own prototype table of program start, predesigned elements, progress
// and messages), spread over worker threads; the answers, the tables and
// the overlays come in the order given, whatever the number of jobs.
#include "AnalysisJson.h"
#include "Batch.h"
#include "Command.h"
#include "Json.h"

#include "frame/Clock.h"
#include "frame/Error.h"
#include "frame/Version.h"
#include "imagefiles/DecoderMessages.h"
#include "imagefiles/PictureFile.h"
#include "imaging/BitmapFile.h"
#include "morphology/ElementFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace valto::cli {
namespace {

namespace fs = std::filesystem;

struct BatchArguments {
    int magnification = 0;
    std::string elementFolder;
    std::size_t jobs = 1;
    std::string csv;
    std::string cells;
    std::string samples;
    std::string html;
    std::string overlays;
    SampleBy sampleBy = SampleBy::None;
    int minimumCells = DefaultMinimumCells;
    std::vector<std::string> files;
    std::vector<std::string> folders;  // for each file, the folder argument it was found in, or ""
};

// The picture files of a folder, sorted by name; not its subfolders, and not
// hidden files (the "._x.png" companions that copies from some systems leave
// beside each picture are no pictures). Anything else named like a picture
// (a link to nothing, a loop of links, a named pipe) is listed, so that it
// gets its line and its error as a file named on the command line does.
std::vector<std::string> PicturesIn(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> found;  // name, path
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.empty() || name.front() == '.' || !HasPictureSuffix(name) || it->is_directory(kind))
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

// The predesigned elements of the magnification that the folder holds, by
// name; a malformed one is refused before any work, a missing one is the
// desktop's message, named once.
std::vector<std::string> CheckElementFolder(const std::string& folder, int magnification,
                                            std::vector<std::string>& missing)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw UsageError("--ee-dir: '" + folder + "' is not a folder");
    std::vector<std::string> found;
    for (const std::string& name : {MergingElementName(magnification), SeparatingElementName(magnification)}) {
        const fs::path path = fs::path(folder) / name;
        if (!fs::exists(path, error)) {
            missing.push_back(path.string());
            continue;
        }
        try {
            (void)ReadElementFile(path.string());
        } catch (const Error& e) {
            throw UsageError(e.what());
        }
        found.push_back(name);
    }
    return found;
}

// Whether a new file can be made in `folder`; the system's reason when not.
// A file is made and dropped at once, as only that proves it (the
// superuser's rights, a read-only mount, a full quota of files).
std::string CannotCreateIn(const fs::path& folder)
{
    const std::string where = folder.empty() ? std::string(".") : folder.string();
    int fd = ::open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return std::strerror(errno);
    std::string probe = (fs::path(where) / ".valto-probe-XXXXXX").string();
    fd = ::mkstemp(probe.data());
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// The folder `path` lies in, as absolute and plain as the system allows.
fs::path FolderOf(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    return (error ? fs::path(path) : absolute).lexically_normal().parent_path();
}

// An output never replaces a folder, a device or a read-only file; the
// option and the path are named, as for every other refusal of an output.
void CheckReplaceable(const std::string& option, const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status))
        throw UsageError(option + ": '" + PrintableName(path) + "' is a folder, not a file");
    if (fs::is_character_file(status) || fs::is_block_file(status))
        throw UsageError(option + ": '" + PrintableName(path) + "' is a device, not a file");
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw UsageError(option + ": '" + PrintableName(path) + "' is not a plain file");
    try {
        CheckOutputFile(path);
    } catch (const Error& e) {
        throw UsageError(option + ": " + e.what());
    }
}

// An output table or page: a file, in a folder that exists (or is the
// overlays' folder, made before the work) and takes new files.
void CheckOutputPath(const std::string& option, const std::string& path, const std::string& overlays)
{
    if (path.empty())
        throw UsageError(option + ": no file name given");
    CheckReplaceable(option, path);
    const fs::path folder = FolderOf(path);
    if (!overlays.empty() && folder == FolderOf((fs::path(overlays) / "x").string()))
        return;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw UsageError(option + ": '" + PrintableName(path) + "': '" + PrintableName(folder.string()) +
                         (fs::exists(folder, error) ? "' is not a folder" : "' does not exist"));
    const std::string reason = CannotCreateIn(folder);
    if (!reason.empty())
        throw UsageError(option + ": '" + PrintableName(path) + "': the folder '" + PrintableName(folder.string()) +
                         "' cannot take a new file: " + reason);
}

// The overlays' folder: one that exists and takes new files, or one that can
// be made where its nearest existing folder takes new ones.
void CheckOverlayFolder(const std::string& overlays)
{
    std::error_code error;
    if (overlays.empty() || (fs::exists(overlays, error) && !fs::is_directory(overlays, error)))
        throw UsageError("--overlays: '" + PrintableName(overlays) + "' is not a folder");
    fs::path existing = fs::absolute(fs::path(overlays), error).lexically_normal();
    while (!existing.empty() && !fs::exists(existing, error) && existing != existing.parent_path())
        existing = existing.parent_path();
    if (!fs::is_directory(existing, error))
        throw UsageError("--overlays: '" + PrintableName(overlays) + "' cannot be made: '" +
                         PrintableName(existing.string()) + "' is not a folder");
    const std::string reason = CannotCreateIn(existing);
    if (!reason.empty())
        throw UsageError("--overlays: '" + PrintableName(overlays) + "' cannot take new files: " + reason);
}

// Whether `path` names the same file as one of `files`, however spelt.
bool IsOneOf(const std::string& path, const std::vector<std::string>& files)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return false;
    return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        std::error_code unreadable;
        return fs::equivalent(path, file, unreadable);
    });
}

BatchArguments ParseBatchArguments(const std::vector<std::string>& words, std::vector<std::string>& elements,
                                   std::vector<std::string>& missingElements)
{
    const Arguments args = ParseArguments(words, {"--magnification", "--ee-dir", "--jobs", "--csv", "--cells",
                                                  "--overlays", "--sample-by", "--samples", "--html", "--min-cells"});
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
    elements = CheckElementFolder(parsed.elementFolder, parsed.magnification, missingElements);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (args.Has("--jobs")) {
        const int jobs = ParseWhole(args.Single("--jobs"), "--jobs");
        if (jobs < 1)
            throw UsageError("--jobs: '" + args.Single("--jobs") + "' is not a whole number of 1 or more");
        parsed.jobs = static_cast<std::size_t>(jobs);
    } else {
        parsed.jobs = cores;
    }
    if (args.Has("--min-cells")) {
        parsed.minimumCells = ParseWhole(args.Single("--min-cells"), "--min-cells");
        if (parsed.minimumCells < 0)
            throw UsageError("--min-cells: '" + args.Single("--min-cells") + "' is not a whole number of 0 or more");
    }
    if (args.Has("--sample-by")) {
        const std::string by = args.Single("--sample-by");
        if (by == "folder")
            parsed.sampleBy = SampleBy::Folder;
        else if (by == "prefix")
            parsed.sampleBy = SampleBy::Prefix;
        else
            throw UsageError("--sample-by: '" + by + "' is neither folder nor prefix");
    }
    // A table of samples needs to know what a sample is; guessing would
    // pool fields the laboratory keeps apart.
    if (args.Has("--samples") && parsed.sampleBy == SampleBy::None)
        throw UsageError("--samples: give --sample-by folder or --sample-by prefix");

    // Every output before any work: a night's batch must not end on a path
    // that was wrong from the start.
    parsed.overlays = args.Single("--overlays");
    if (args.Has("--overlays"))
        CheckOverlayFolder(parsed.overlays);
    std::vector<std::pair<std::string, fs::path>> outputs;  // option, file
    for (const auto& [option, target] : {std::pair{"--csv", &parsed.csv}, std::pair{"--cells", &parsed.cells},
                                         std::pair{"--samples", &parsed.samples}, std::pair{"--html", &parsed.html}}) {
        if (!args.Has(option))
            continue;
        *target = args.Single(option);
        CheckOutputPath(option, *target, parsed.overlays);
        const fs::path file = FolderOf(*target) / fs::path(*target).filename();
        for (const auto& [other, taken] : outputs)
            if (taken == file)
                throw UsageError(std::string(option) + ": '" + PrintableName(*target) + "' is also " + other);
        outputs.emplace_back(option, file);
    }

    for (const std::string& given : args.positional) {
        std::error_code error;
        if (fs::is_directory(given, error)) {
            const std::vector<std::string> found = PicturesIn(given);
            parsed.files.insert(parsed.files.end(), found.begin(), found.end());
            parsed.folders.insert(parsed.folders.end(), found.size(), given);
        } else {
            parsed.files.push_back(given);  // what cannot be read is that image's failure
            parsed.folders.emplace_back();
        }
    }
    if (parsed.files.empty())
        throw UsageError("no picture files (.bmp, .png, .jpg, .jpeg, .tif, .tiff) in the folders given");
    // A table written at the end over one of the smears would lose it.
    for (const auto& [option, target] : {std::pair{"--csv", &parsed.csv}, std::pair{"--cells", &parsed.cells},
                                         std::pair{"--samples", &parsed.samples}, std::pair{"--html", &parsed.html}})
        if (!target->empty() && IsOneOf(*target, parsed.files))
            throw UsageError(std::string(option) + ": '" + PrintableName(*target) +
                             "' is one of the pictures to analyse");
    return parsed;
}

// Each file's path from the deepest folder that holds every input, so that
// two inputs of one name in different folders are told apart ("p1/x.png",
// "p2/x.png") and a single folder's files keep their plain names.
std::vector<std::string> ShownNames(const std::vector<std::string>& files)
{
    std::vector<fs::path> paths;
    paths.reserve(files.size());
    for (const std::string& file : files) {
        std::error_code error;
        const fs::path absolute = fs::absolute(fs::path(file), error);
        paths.push_back((error ? fs::path(file) : absolute).lexically_normal());
    }
    fs::path root = paths.front().parent_path();
    for (const fs::path& path : paths) {
        const fs::path folder = path.parent_path();
        fs::path common;
        auto a = root.begin();
        auto b = folder.begin();
        for (; a != root.end() && b != folder.end() && *a == *b; ++a, ++b)
            common /= *a;
        root = common;
    }
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const fs::path& path : paths)
        names.push_back(path.lexically_relative(root).generic_string());
    return names;
}

// DIR/NAME.overlay.png, NAME the file's name without its suffix; a name that
// an earlier image of the batch already took gets "-2", "-3", ... after it,
// and the renaming is said on standard error, with whose name it was.
std::vector<std::string> OverlayPaths(const std::vector<BatchImage>& images, const std::string& folder,
                                      std::ostream& err)
{
    std::map<std::string, std::size_t> taken;  // name, the image that took it
    std::vector<std::string> paths;
    paths.reserve(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string stem = fs::path(images[i].file).stem().string();
        std::string name = stem;
        for (int n = 2; taken.count(name) != 0; ++n)
            name = stem + "-" + std::to_string(n);
        if (name != stem)
            err << "valto-cli: " << PrintableName(images[i].shownName) << ": overlay " << PrintableName(name)
                << ".overlay.png, as " << PrintableName(stem) << ".overlay.png is "
                << PrintableName(images[taken[stem]].shownName) << "'s\n";
        taken[name] = i;
        paths.push_back((fs::path(folder) / (name + ".overlay.png")).string());
    }
    return paths;
}

// "2026-12-31T21:34:10Z".
std::string IsoDate(std::chrono::system_clock::time_point instant)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Each analysis makes and drops a dozen pictures of the smear's size. The
// allocator maps blocks that large afresh and unmaps them when freed, and
// every unmapping in a process of many threads makes each core running one
// of them flush its address cache; with these limits a worker reuses its
// own freed blocks for the next image (on fifteen jobs over 640 x 480
// smears, half the system time). Pictures of 32 MB and more (4000 x 3000)
// are still mapped for each, so that freed blocks kept for reuse never
// hold more than a few such pictures' worth.
void KeepWorkingPicturesMapped()
{
    constexpr int MapFrom = 32 << 20;
    constexpr int TrimFrom = 64 << 20;
    ::mallopt(M_MMAP_THRESHOLD, MapFrom);
    ::mallopt(M_TRIM_THRESHOLD, TrimFrom);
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

// The analysis of one image, its messages and its field quality; false,
// with the image's error set, when it cannot be analysed. A picture given
// as an rvalue is the analysis's own to work on.
template <typename Smear>
bool AnalyseInto(BatchImage& image, const BatchArguments& args, const std::string& name, Smear&& picture)
{
    try {
        // Everything an analysis keeps belongs to this image alone.
        CollectingSink sink;
        Progress progress;
        PredesignedElements elements(args.elementFolder);
        PrototypeTable prototypes;
        image.analysis =
            AnalyseImage(std::forward<Smear>(picture), args.magnification, elements, prototypes, progress, sink);
        // A missing element is named once for the batch; here it marks the image.
        const std::string missing = std::string("Error: ") + MissingElementText;
        const auto kept = std::remove(sink.messages.begin(), sink.messages.end(), missing);
        const bool missingElement = kept != sink.messages.end();
        sink.messages.erase(kept, sink.messages.end());
        image.messages = std::move(sink.messages);
        image.quality = AssessField(*image.analysis, image.width, image.height, args.minimumCells, missingElement);
    } catch (const std::bad_alloc&) {
        image.error = name + ": not enough memory to analyse it";
        return false;
    } catch (const std::exception& e) {
        image.error = name + ": cannot be analysed: " + PrintableName(e.what());
        return false;
    }
    return true;
}

void AnalyseOne(BatchImage& image, const BatchArguments& args)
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
    image.width = picture.Width();
    image.height = picture.Height();
    if (image.overlay.empty()) {
        // Without an overlay to draw on it, the picture is the analysis's own to work on.
        AnalyseInto(image, args, name, std::move(picture));
        return;
    }
    if (!AnalyseInto(image, args, name, picture))
        return;
    try {
        WriteOverlay(image.overlay, DrawOverlay(picture, *image.analysis, image.quality, image.shownName));
    } catch (const std::exception& e) {
        image.error = name + ": its overlay cannot be written: " + PrintableName(e.what());
    }
}

// Qt's notes (a runtime folder not set, a font substituted) are not the
// batch's to print: its standard error is its progress. Only Qt's failures
// are shown, as whole lines; what the decoders say of a picture is that
// picture's error.
void QtFailuresOnly(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        WriteWholeLines(std::cerr, "valto-cli: Qt: " + OneLine(text.toStdString()) + "\n");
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

Json SampleJson(const BatchSample& sample, const BatchRun& run)
{
    Json entry = Json::MakeObject();
    entry.Set("sample", sample.name)
        .Set("fields", sample.pool.fields)
        .Set("cells", sample.pool.cells)
        .Set("verdict", sample.Classified() ? Json(sample.pool.classification.verdict) : Json(nullptr))
        .Set("message", sample.Classified() ? Json(sample.pool.classification.message) : Json(nullptr))
        .Set("counts", CountsJson(sample.pool.counts))
        .Set("flags", sample.flags.Text())
        .Set("magnification", run.magnification)
        .Set("version", run.version);
    return entry;
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

int RunBatch(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    BatchRun run;
    std::vector<std::string> missingElements;
    const BatchArguments args = ParseBatchArguments(words, run.elements, missingElements);
    run.version = ProgramVersion();
    run.magnification = args.magnification;
    run.elementFolder = args.elementFolder;
    run.date = IsoDate(Now());
    run.jobs = args.jobs;
    run.minimumCells = args.minimumCells;
    qInstallMessageHandler(QtFailuresOnly);
    KeepWorkingPicturesMapped();
    const std::unique_ptr<QCoreApplication> application = args.overlays.empty() ? nullptr : FontApplication();

    std::vector<BatchImage> images(args.files.size());
    const std::vector<std::string> shown = ShownNames(args.files);
    for (std::size_t i = 0; i < images.size(); ++i) {
        images[i].file = args.files[i];
        images[i].folder = args.folders[i];
        images[i].shownName = shown[i];
    }
    if (!args.overlays.empty()) {
        std::ostringstream renamed;  // said once the run is not refused
        const std::vector<std::string> overlays = OverlayPaths(images, args.overlays, renamed);
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Last night's overlays given again as smears are not drawn over.
            if (IsOneOf(overlays[i], args.files))
                throw UsageError("--overlays: '" + PrintableName(overlays[i]) + "', the overlay of '" +
                                 PrintableName(images[i].file) + "', is one of the pictures to analyse");
            CheckReplaceable("--overlays", overlays[i]);
            const fs::path overlay = FolderOf(overlays[i]) / fs::path(overlays[i]).filename();
            for (const auto& [option, table] : {std::pair{"--csv", &args.csv}, std::pair{"--cells", &args.cells},
                                                std::pair{"--samples", &args.samples}, std::pair{"--html", &args.html}})
                if (!table->empty() && FolderOf(*table) / fs::path(*table).filename() == overlay)
                    throw UsageError(std::string(option) + ": '" + PrintableName(*table) + "' is also the overlay of '" +
                                     PrintableName(images[i].file) + "'");
            images[i].overlay = overlays[i];
        }
        // The folder once every path has passed, so that a refused run leaves nothing behind.
        std::error_code error;
        fs::create_directories(args.overlays, error);
        if (error)
            throw UsageError("--overlays: '" + PrintableName(args.overlays) + "' cannot be made: " + error.message());
        err << renamed.str();
    }
    // The desktop names no file; a night's log must, once.
    for (const std::string& missing : missingElements)
        err << "Error: " << MissingElementText << ' ' << PrintableName(missing) << '\n';

    BatchProgress progress(err, images.size(), ::isatty(STDERR_FILENO) == 1);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < images.size(); i = next++) {
            AnalyseOne(images[i], args);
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
    progress.Finish(images);
    // The overlays on the disk before anything says they are done.
    if (!args.overlays.empty())
        SyncFileSystemOf(args.overlays);
    const std::vector<BatchSample> samples = GroupSamples(images, args.sampleBy, args.minimumCells);

    // The tables before the answer: a table that cannot be written is a
    // failure with nothing on standard output.
    if (!args.csv.empty())
        WriteText(args.csv, ImagesCsv(images, run));
    if (!args.cells.empty())
        WriteText(args.cells, CellsCsv(images, run));
    if (!args.samples.empty())
        WriteText(args.samples, SamplesCsv(samples, run));
    if (!args.html.empty())
        WriteText(args.html, HtmlIndex(images, samples, run, args.html));

    Json list = Json::MakeArray();
    bool failed = false;
    for (const BatchImage& image : images) {
        Json entry = Json::MakeObject();
        entry.Set("file", image.file);
        const ImageAnalysisResult* analysis = image.analysis ? &*image.analysis : nullptr;
        if (analysis) {
            entry.Set("verdict", analysis->Verdict())
                .Set("message", analysis->classification.message)
                .Set("counts", CountsJson(analysis->counts));
        } else {
            entry.Set("verdict", nullptr).Set("message", nullptr).Set("counts", nullptr);
        }
        entry.Set("error", image.error.empty() ? Json(nullptr) : Json(image.error))
            .Set("analysable", analysis != nullptr && image.quality.analysable)
            .Set("flags", analysis ? Json(image.quality.flags.Text()) : Json(nullptr))
            .Set("width", image.width > 0 ? Json(image.width) : Json(nullptr))
            .Set("height", image.height > 0 ? Json(image.height) : Json(nullptr))
            .Set("greyClasses", analysis ? Json(GreyClassesText(*analysis)) : Json(nullptr))
            .Set("magnification", run.magnification)
            .Set("version", run.version);
        failed = failed || !image.error.empty();
        list.Push(std::move(entry));
    }
    Json answer = Json::MakeObject();
    answer.Set("run", Json::MakeObject()
                          .Set("version", run.version)
                          .Set("magnification", run.magnification)
                          .Set("eeDir", run.elementFolder)
                          .Set("elements", Json::ArrayOf(run.elements))
                          .Set("date", run.date)
                          .Set("jobs", run.jobs));
    answer.Set("images", std::move(list));
    if (args.sampleBy != SampleBy::None) {
        Json pooled = Json::MakeArray();
        for (const BatchSample& sample : samples)
            pooled.Push(SampleJson(sample, run));
        answer.Set("samples", std::move(pooled));
    }
    out << answer.Dump() << '\n';
    return failed ? 1 : 0;
}

}  // namespace valto::cli
