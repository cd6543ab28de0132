#pragma once

#include "app/windows/ImageView.h"
#include "histogram/Histogram.h"
#include "imaging/Picture.h"

#include <QMdiSubWindow>
#include <QPoint>

#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace valto {

class AnalysisOverlay;
class CellReview;
class CellReviewWindow;
class ReviewSession;
struct ImageAnalysisResult;

// An image window: a child of the main window showing one 24-bit picture
// from the top-left corner, with the popup menu of the per-image commands.
// The picture shows at 1:1 when it fits the main window's client area and
// fitted to the window when it does not; it zooms (Ctrl+wheel, Ctrl++,
// Ctrl+-, Ctrl+0 for 1:1), while every command reads the picture itself.
// After an analysis the window shows its objects over the picture and
// keeps their review. Its caption is its name (the file name, or
// "Untitled<N>.bmp" for a result). Closing destroys it; a picture the
// program made and nobody saved is asked about first.
class TChild : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TChild(QWidget* parent = nullptr);
    ~TChild() override;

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
    void SetMagnification(int magnification);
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

    ImageView* Image() const { return image_; }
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
    // "Escala...": the magnification asked again with the scale dialog, as
    // long as no analysis of the window is shown (its counts were scaled by
    // the magnification it was made with).
    void EscalaExecute();
    // "&Guardar revisión": the review beside the picture's file.
    void GuardarRevisionExecute();
    // "Revisar &células...": the cell list of the analysis.
    void RevisarCelulasExecute();

    // What the status bar shows for this window: the magnification, the
    // zoom, the pixel under the pointer (x, y, red, green, blue, grey) and
    // the object under it.
    QString StatusLine() const { return statusLine_; }

    // The analysis of this window's picture, shown over it with its review
    // (a review of the window's file, read when it was opened, takes its
    // corrections when it fits). Replaces an earlier one, whose corrections
    // carry over: the same picture at the same magnification has the same objects.
    void ShowAnalysis(std::shared_ptr<const ImageAnalysisResult> analysis);
    ReviewSession* Review() const { return review_; }
    AnalysisOverlay* Overlay() const { return overlay_; }
    CellReviewWindow* ReviewWindow() const { return reviewWindow_; }
    // A review read from the file beside the picture when it was opened,
    // waiting for the analysis (the file and its checksum were checked).
    void SetSavedReview(std::shared_ptr<const CellReview> review, int magnification);
    const CellReview* SavedReview() const { return savedReview_.get(); }
    // Corrections made since the review was last saved (or read).
    bool ReviewUnsaved() const;
    // The user chose to lose them: closing no longer asks about them.
    void DropUnsavedReview();

signals:
    void statusLineChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(const char* name, const char* caption, const char* hint, const char* shortcut);
    void UpdateStatusLine();

    Picture picture_;
    ImageView* image_;
    QMenu* popup_;
    QString imagePath_;
    int magnification_ = 0;
    int lastLabel_ = -1;
    int classValue_ = -1;
    bool needsSaving_ = false;
    std::unique_ptr<HistogramResult> histogram_;
    QPoint pointer_{-1, -1};
    QString statusLine_;
    ReviewSession* review_ = nullptr;
    AnalysisOverlay* overlay_ = nullptr;
    CellReviewWindow* reviewWindow_ = nullptr;
    // The list was hidden while another picture was the active one.
    bool listSteppedAside_ = false;
    std::shared_ptr<const CellReview> savedReview_;
    int savedReviewMagnification_ = 0;
};

// Sizes the window so that its whole picture shows and holds that size, so
// that it cannot be resized. The frame is measured on the window itself
// rather than assumed. A picture narrower than the window's caption and
// title-bar buttons need gets a window that wide, the picture in its
// top-left corner. A picture larger than the client area of the main window
// gets the largest window of its proportions that the area holds, the
// picture fitted to it.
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
