// The main window's commands that move pictures between image windows and
// files: open, save, save under a new name, close, and the result windows
// of the image operations.
#include "app/Main.h"
#include "app/windows/Image.h"
#include "frame/Error.h"
#include "imagefiles/PictureFile.h"
#include "imaging/BitmapFile.h"
#include "platform/ErrorText.h"
#include "platform/Prompts.h"
#include "review/ReviewFile.h"

#include <QFileInfo>
#include <QMdiArea>

#include <filesystem>
#include <memory>
#include <utility>

namespace valto {
namespace {

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Everything up to and including the last separator; empty when there is none.
QString FolderPart(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash + 1);
}

// Pictures are saved as bitmaps only: a window opened from a PNG, JPEG or
// TIFF file is offered its name ending in ".bmp", so that a save never puts
// a bitmap into the original camera file under its old name.
bool IsOtherPictureName(const QString& path)
{
    return HasPictureSuffix(path.toStdString()) && !path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

QString BitmapNameFor(const QString& name)
{
    if (!IsOtherPictureName(name))
        return name;
    return name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".bmp");
}

// A file's one name, whatever way to it was typed: through links when the
// file exists, the absolute path otherwise.
QString FileKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The image window other than `except` whose file is `path`, if any; with
// `showingFile`, only a window whose picture is what the file holds (a
// result nobody saved carries a path but is not that file's picture).
TChild* WindowOfFile(const QMdiArea* area, const QString& path, const TChild* except, bool showingFile = false)
{
    const QString wanted = FileKey(path);
    for (QMdiSubWindow* window : area->subWindowList())
        if (auto* child = qobject_cast<TChild*>(window); child && child != except && !child->ImagePath().isEmpty() &&
                                                         !(showingFile && child->NeedsSaving()) &&
                                                         FileKey(child->ImagePath()) == wanted)
            return child;
    return nullptr;
}

}  // namespace

void TVALTOMain::ArchivoAbririmagenExecute()
{
    const QString path = prompts_.OpenImagePath(state_.LastImageFolder);
    if (path.isEmpty())
        return;
    OpenImageFile(path);
}

bool TVALTOMain::OpenImageFile(const QString& path)
{
    // A file open already comes to the front instead of a second window of
    // the same name.
    if (TChild* open = WindowOfFile(area_, path, nullptr, true)) {
        area_->setActiveSubWindow(open);
        return true;
    }
    const int magnification = prompts_.AskScale(0);
    if (magnification == 2)
        return false;
    state_.LastImageFolder = FolderOf(path);
    // The file is read before the window is made, so that a file that cannot
    // be read leaves no window behind and enables nothing.
    Picture picture = ReadPictureFile(path.toStdString());
    auto* window = new TChild(area_);
    window->SetPicture(std::move(picture));
    FitWindowToPicture(*window);
    window->SetCaption(QFileInfo(path).fileName());
    window->SetHint(QStringLiteral("Imagen ") + window->Caption());
    window->SetMagnification(magnification);
    area_->addSubWindow(window);
    window->show();
    area_->setActiveSubWindow(window);
    FitWindowToPicture(*window);
    PlaceInsideArea(*window);
    window->SetImagePath(path);
    EnableImageCommands();
    OpenSavedReview(*window);
    return true;
}

void TVALTOMain::OpenSavedReview(TChild& window)
{
    // The review saved beside the file waits for the window's analysis. One
    // that cannot be read or is of another picture is said so and left as
    // it is; the picture opens all the same.
    const std::string picture = window.ImagePath().toStdString();
    const std::string path = ReviewPathFor(picture);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return;
    try {
        const ReviewFile review = ReadReviewFile(path);
        if (review.sha256 != FileSha256(picture)) {
            prompts_.Show(QStringLiteral("Revisión de células"),
                          QStringLiteral("La revisión %1 es de otra imagen: no se usa.")
                              .arg(QFileInfo(QString::fromStdString(path)).fileName()),
                          MessageIcon::Warning);
            return;
        }
        window.SetSavedReview(std::make_shared<CellReview>(review.review), review.magnification);
    } catch (const Error& e) {
        prompts_.Show(QStringLiteral("Revisión de células"), ErrorText(e.what()), MessageIcon::Warning);
    }
}

void TVALTOMain::OpenStartupFiles(const QStringList& paths)
{
    startupFiles_ = paths;
    if (!timer_.isActive())
        OpenPendingStartupFiles();
}

void TVALTOMain::OpenPendingStartupFiles()
{
    // Each file on its own: one that cannot be read says so and the others still open.
    const QStringList paths = std::exchange(startupFiles_, {});
    for (const QString& path : paths)
        Guarded([this, &path] { OpenImageFile(QFileInfo(path).absoluteFilePath()); });
}

TChild* TVALTOMain::OpenResultWindow(const QString& name, const Picture& picture, int magnification)
{
    const QString path =
        FolderPart(name) + state_.ResultBaseName + QString::number(state_.ResultCounter) + QStringLiteral(".bmp");
    ++state_.ResultCounter;
    auto* window = new TChild(area_);
    window->SetPicture(picture);
    FitWindowToPicture(*window);
    window->SetImagePath(path);
    window->SetCaption(QFileInfo(path).fileName());
    window->SetHint(QStringLiteral("Imagen ") + window->Caption());
    window->SetMagnification(magnification);
    window->SetNeedsSaving(true);
    area_->addSubWindow(window);
    window->show();
    area_->setActiveSubWindow(window);
    FitWindowToPicture(*window);
    PlaceInsideArea(*window);
    return window;
}

void TVALTOMain::ArchivoGuardarimagenExecute()
{
    if (TChild* window = ActiveImageWindow())
        SaveImageWindow(*window, false);
}

void TVALTOMain::ArchivoGuardarimagencomoExecute()
{
    if (TChild* window = ActiveImageWindow())
        SaveImageWindow(*window, true);
}

bool TVALTOMain::SaveImageWindow(TChild& window, bool askName)
{
    if (!askName && !IsUntitled(window) && !IsOtherPictureName(window.ImagePath())) {
        WriteBitmapFile(window.ImagePath().toStdString(), window.GetPicture());
        window.SetNeedsSaving(false);
        return true;
    }
    const QString path = prompts_.SaveImagePath(state_.LastImageFolder, BitmapNameFor(window.Caption()));
    if (path.isEmpty())
        return false;
    // Two windows never carry one file's name: the other window's picture
    // is what that file holds, and replacing it would leave that window
    // showing a picture the file no longer has.
    if (TChild* other = WindowOfFile(area_, path, &window)) {
        prompts_.Show(QStringLiteral("Guardar imagen como..."),
                      QStringLiteral("La imagen %1 está abierta en otra ventana. Guárdela con otro nombre.")
                          .arg(other->Caption()),
                      MessageIcon::Warning);
        return false;
    }
    state_.LastImageFolder = FolderOf(path);
    // A picture that cannot be written leaves the caption and ImagePath as they were.
    WriteBitmapFile(path.toStdString(), window.GetPicture());
    window.SetCaption(QFileInfo(path).fileName());
    window.SetImagePath(path);
    window.SetNeedsSaving(false);
    return true;
}

void TVALTOMain::ArchivoCerrarimagenExecute()
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    // The count still includes the closing window, which stays when the
    // user keeps an unsaved result.
    const qsizetype children = area_->subWindowList().size();
    if (!window->close())
        return;
    if (children == 1)
        DisableImageCommands();
}

}  // namespace valto
