// The main window's commands that move pictures between image windows and
// files: open, save, save under a new name, close, and the result windows
// of the image operations.
#include "app/Main.h"
#include "app/windows/Image.h"
#include "imagefiles/PictureFile.h"
#include "imaging/BitmapFile.h"
#include "platform/Prompts.h"

#include <QFileInfo>
#include <QMdiArea>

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
    const int magnification = prompts_.AskScale();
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
    return true;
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
    area_->addSubWindow(window);
    window->show();
    area_->setActiveSubWindow(window);
    FitWindowToPicture(*window);
    PlaceInsideArea(*window);
    return window;
}

void TVALTOMain::ArchivoGuardarimagenExecute()
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    if (IsUntitled(*window) || IsOtherPictureName(window->ImagePath())) {
        ArchivoGuardarimagencomoExecute();
        return;
    }
    WriteBitmapFile(window->ImagePath().toStdString(), window->GetPicture());
}

void TVALTOMain::ArchivoGuardarimagencomoExecute()
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    const QString path = prompts_.SaveImagePath(state_.LastImageFolder, BitmapNameFor(window->Caption()));
    if (path.isEmpty())
        return;
    state_.LastImageFolder = FolderOf(path);
    // A picture that cannot be written leaves the caption and ImagePath as they were.
    WriteBitmapFile(path.toStdString(), window->GetPicture());
    window->SetCaption(QFileInfo(path).fileName());
    window->SetImagePath(path);
}

void TVALTOMain::ArchivoCerrarimagenExecute()
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    // The count still includes the closing window.
    const qsizetype children = area_->subWindowList().size();
    window->close();
    if (children == 1)
        DisableImageCommands();
}

}  // namespace valto
