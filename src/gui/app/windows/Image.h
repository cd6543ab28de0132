#pragma once

#include "histogram/Histogram.h"
#include "imaging/Picture.h"

#include <QMdiSubWindow>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace valto {

// An image window: a child of the main window showing one 24-bit picture at
// its natural size from the top-left corner, with the popup menu of the
// per-image commands. Its caption is its name (the file name, or
// "Untitled<N>.bmp" for a result). Closing destroys it; a picture the
// program made and nobody saved is asked about first.
class TChild : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TChild(QWidget* parent = nullptr);

    // The picture is set by the command that makes the window.
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(Picture picture);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& hint) { setStatusTip(hint); }

    const QString& ImagePath() const { return imagePath_; }
    void SetImagePath(const QString& path) { imagePath_ = path; }
    int Magnification() const { return magnification_; }
    void SetMagnification(int magnification) { magnification_ = magnification; }
    int LastLabel() const { return lastLabel_; }
    void SetLastLabel(int label) { lastLabel_ = label; }
    int ClassValue() const { return classValue_; }
    void SetClassValue(int value) { classValue_ = value; }

    // A result picture not written to a file yet. Opened and saved pictures
    // are in their files, and an object window is a view of its labelled
    // source, so neither needs saving.
    bool NeedsSaving() const { return needsSaving_; }
    void SetNeedsSaving(bool needsSaving) { needsSaving_ = needsSaving; }

    // The histogram cache: empty until first needed, replaced by the
    // equalisations and the histogram filters, freed when the window closes.
    const GreyHistogram* CachedHistogram() const { return histogram_ ? &histogram_->histogram : nullptr; }
    std::uint32_t CachedLargestCount() const { return histogram_ ? histogram_->largestCount : 0; }
    std::uint32_t CachedLowestCount() const { return histogram_ ? histogram_->lowestCount : 0; }
    void StoreHistogram(const HistogramResult& result);
    // The cache itself, made empty when there is none, for the runner to fill.
    HistogramResult& HistogramCache();
    void FreeHistogram();

    QLabel* Image() const { return image_; }
    QMenu* ChildPopup() const { return popup_; }
    QAction* Action(const QString& name) const;

    void VentanaCerrarExecute() { close(); }
    // The popup's commands on this window's picture.
    void HistogramExecute();
    void NumObjetosExecute();
    void VerObjetosExecute();
    void DetectFormaExecute();
    void DetectTamaExecute();
    void DetectCelHolRateExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(const char* name, const char* caption, const char* hint, const char* shortcut);

    Picture picture_;
    QLabel* image_;
    QMenu* popup_;
    QString imagePath_;
    int magnification_ = 0;
    int lastLabel_ = -1;
    int classValue_ = -1;
    bool needsSaving_ = false;
    std::unique_ptr<HistogramResult> histogram_;
};

// Sizes the window so that its whole picture shows and holds that size, so
// that it cannot be resized. The frame is measured on the window itself
// rather than assumed. A picture narrower than the window's caption and
// title-bar buttons need gets a window that wide, the picture in its
// top-left corner.
void FitWindowToPicture(TChild& window);

// The width a child window needs for its caption, its icon and its title-bar
// buttons, as its style lays them out.
int TitleBarWidth(const QMdiSubWindow& window);

// Moves a child window so that it lies inside its client area, as far as it
// can: one larger than the area goes to the area's top-left corner and the
// area scrolls to the rest, instead of the window's title bar lying outside
// where nothing reaches it.
void PlaceInsideArea(QMdiSubWindow& window);

// True when the caption's part before the first ".", at most 8 characters of
// it, is "Untitled" (letter case counting): "Untitled3.bmp" and
// "Untitled.bmp" are untitled, "untitled.bmp" and "Untitle.bmp" are not.
bool IsUntitled(const TChild& window);
bool IsUntitled(const QString& caption);

}  // namespace valto
