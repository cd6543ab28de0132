#pragma once

#include "histogram/CriticalPoints.h"
#include "histogram/Histogram.h"
#include "imaging/Picture.h"

#include <QImage>
#include <QMdiSubWindow>

#include <functional>
#include <optional>
#include <string_view>

class QAction;
class QMenu;

namespace valto {

class TChild;
class TVALTOMain;

// The surface the plot is drawn on: the window's client area, 300 x 300,
// black until a histogram is drawn. What the window draws shows at once
// (`Refresh`); a paint the window system asks for (the canvas uncovered or
// shown again) first lets the window draw its plot anew (`exposed`), as a
// window's paint handler does, which also clears the read-out.
class HistogramCanvas : public QWidget {
public:
    static constexpr int Size = 300;

    explicit HistogramCanvas(QWidget* parent = nullptr);

    QImage& Surface() { return surface_; }
    const QImage& Surface() const { return surface_; }
    // Shows what has been drawn on the surface, without drawing anew.
    void Refresh();
    // Called with client coordinates on every move of the pointer over the canvas.
    std::function<void(int, int)> moved;
    // Called before every paint the window system asks for.
    std::function<void()> exposed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage surface_;
    bool refreshing_ = false;
};

// A histogram window: a small child of the main window of fixed size that
// plots the grey histogram of one picture, reads out the value under the
// pointer and carries the popup of the histogram commands. It owns its
// histogram, a copy of the picture the histogram was computed from, and the
// critical points last counted on it; closing it destroys it.
class THistograma : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit THistograma(TVALTOMain& main, QWidget* parent = nullptr);

    // A new, empty histogram window in the main window's client area, shown
    // and active. It paints nothing until a histogram is assigned.
    static THistograma* Create(TVALTOMain& main);

    const GreyHistogram* Histogram() const { return histogram_ ? &*histogram_ : nullptr; }
    // Takes a copy of the bins and draws them.
    void SetHistogram(const GreyHistogram& histogram);
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(Picture picture) { picture_ = std::move(picture); }
    // The largest bin of the histogram shown, or 1 when every bin is 0.
    float DisplayMaximum() const { return displayMaximum_; }
    // The label of the vertical axis's top, with the system's decimal separator ("0,0428").
    QString MaximumText() const;
    // The label of its foot, 0.0 with the same separator ("0,0").
    static QString MinimumText();
    // Empty until "Cuenta &puntos criticos" has run on this window.
    const std::optional<CriticalPoints>& Critical() const { return critical_; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& hint) { setStatusTip(hint); }

    HistogramCanvas* Canvas() const { return canvas_; }
    QMenu* HistoPopup() const { return popup_; }
    QAction* Action(const QString& name) const;

    // Paints the whole plot; does nothing while the window has no histogram.
    void DrawHistogram();
    // The read-out of the grey level and probability under the pointer.
    void FormMouseMove(int x, int y);

    // The popup's commands.
    void HistoRecsalculoExecute();
    void HistoCierraExecute() { close(); }
    void HistoDetectCriticPointsExecute();
    void HistoCuantosCriticPtsExecute();
    void HistoFilt1Execute();
    void HistoFilt2Execute();
    void HistoFilt3Execute();
    void HistoUmbralExecute();
    void HistoEtiqExecute();
    void HistoBinarExecute();
    void HistoContornExecute();

private:
    QAction* MakeAction(const char* name, const char* caption, const QString& hint);
    // The drawing of DrawHistogram on the canvas's surface, without showing it.
    void PaintPlot();
    // Holds the outer size at the canvas plus the frame the window draws around it.
    void FitToCanvas();
    // The three filter commands: a new window beside this one with the
    // filtered bins, or nothing when the dialog is cancelled.
    enum class Filter { Mean, Median, Alpha };
    void OpenFilteredWindow(Filter filter);
    // The grey-value commands: one new image window with the routine's result.
    void RunClassCommand(std::string_view action);

    TVALTOMain& main_;
    HistogramCanvas* canvas_;
    QMenu* popup_;
    std::optional<GreyHistogram> histogram_;
    Picture picture_;
    float displayMaximum_ = 1.0f;
    std::optional<CriticalPoints> critical_;
};

// Opens a histogram window for an image window: fills the image window's
// histogram cache when it is empty (so a second window computes nothing),
// gives the new window copies of the cached bins and of the picture, and
// names it "Histograma de " followed by the image window's caption. With
// `besideActive` the new window is moved 15 pixels right of and below the
// histogram window that is active once it exists.
THistograma* OpenHistogramWindow(TVALTOMain& main, TChild& image, bool besideActive);

}  // namespace valto
