#include "histogram/Histograma.h"

#include "app/Main.h"
#include "app/windows/Image.h"
#include "histogram/HistogramFilter.h"
#include "histogram/HistogramPlot.h"
#include "histogram/Segmentation.h"
#include "platform/CoreText.h"
#include "platform/LocaleNumber.h"
#include "platform/Prompts.h"
#include "platform/TitleStrut.h"
#include "segmentation/ObjectCommands.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace valto {
namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Aqua(0, 255, 255);
const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);

// The face the plot writes in, at the window's 11-pixel size. Where Arial
// itself is missing, fontconfig offers a face of the same metrics (Liberation
// Sans); it is drawn smoothed, since its unsmoothed outlines at this size
// lose their spacing.
QFont PlotFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Text with its cell's top-left corner at (x, y), on the black of the
// brush as a canvas writes it, so that a label covers what lies beneath.
void TextOut(QPainter& painter, int x, int y, const QString& text, const QColor& colour)
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Black);
    painter.setPen(colour);
    painter.drawText(x, y + metrics.ascent(), text);
}

// A pen line from one point towards another, the end point left out as a
// canvas leaves it: a bar of height h covers exactly h pixels. Only the
// vertical and horizontal lines of the plot are drawn.
void LineTo(QPainter& painter, QPoint from, QPoint to, const QColor& colour)
{
    if (from.x() == to.x() && from.y() != to.y()) {
        const int top = to.y() < from.y() ? to.y() + 1 : from.y();
        painter.fillRect(QRect(from.x(), top, 1, std::abs(to.y() - from.y())), colour);
    } else if (from.y() == to.y() && from.x() != to.x()) {
        const int left = to.x() < from.x() ? to.x() + 1 : from.x();
        painter.fillRect(QRect(left, from.y(), std::abs(to.x() - from.x()), 1), colour);
    }
}

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A result of the histogram window's commands: "Untitled<N>.bmp" like every
// result, but with no file path and magnification 0, since it was made from
// the window's copy of a picture and not from an image window.
TChild* OpenPlainResult(TVALTOMain& main, const Picture& picture)
{
    TChild* window = main.OpenResultWindow(QString(), picture, 0);
    window->SetImagePath(QString());
    return window;
}

}  // namespace

HistogramCanvas::HistogramCanvas(QWidget* parent) : QWidget(parent), surface_(Size, Size, QImage::Format_RGB32)
{
    surface_.fill(Black);
    setFixedSize(Size, Size);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HistogramCanvas::Refresh()
{
    refreshing_ = true;
    repaint();
    refreshing_ = false;
}

void HistogramCanvas::paintEvent(QPaintEvent*)
{
    if (!refreshing_ && exposed)
        exposed();
    QPainter painter(this);
    painter.drawImage(0, 0, surface_);
}

void HistogramCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (moved) {
        const QPoint at = event->position().toPoint();
        moved(at.x(), at.y());
    }
}

THistograma::THistograma(TVALTOMain& main, QWidget* parent)
    : QMdiSubWindow(parent), main_(main), canvas_(new HistogramCanvas), popup_(new QMenu(this))
{
    setObjectName(QStringLiteral("Histograma"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the system menu with its close command: no minimise, no maximise.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/child.png")));
    SetCaption(ToQString(HistogramCaptionPrefix));
    SetHint(ToQString(HistogramCaptionPrefix));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    canvas_->setObjectName(QStringLiteral("HistogramCanvas"));
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    canvas_->moved = [this](int x, int y) { FormMouseMove(x, y); };
    // FormPaint: the whole plot again, the read-out gone.
    canvas_->exposed = [this] { PaintPlot(); };
    setWidget(canvas_);

    popup_->setObjectName(QStringLiteral("HistoPopup"));
    const struct {
        const char* item;
        const char* action;
        const char* caption;
        QString hint;
        void (THistograma::*run)();
    } items[] = {
        {"Recalculaelhistograma1", "HistoRecsalculo", "Recalcula el histograma", QString(),
         &THistograma::HistoRecsalculoExecute},
        {"HistoCerrar", "HistoCierra", "&Cerrar histograma", QStringLiteral("Cierra el histograma"),
         &THistograma::HistoCierraExecute},
        {"HistoN1", nullptr, nullptr, QString(), nullptr},
        {"HistoCountCriticPts", "HistoDetectCriticPoints", "Cuenta &puntos criticos",
         QStringLiteral("Cuenta los maximos y minimos del histograma"), &THistograma::HistoDetectCriticPointsExecute},
        {"HistoWhereCriticPts", "HistoCuantosCriticPts", "C&uantos puntos criticos hay",
         QStringLiteral("Muestra cuantos y donde hay puntos criticos en el histograma"),
         &THistograma::HistoCuantosCriticPtsExecute},
        {"HistoN2", nullptr, nullptr, QString(), nullptr},
        {"Filtrado1delhistograma1", "HistoFilt1", "Filtrado &1 del histograma",
         QStringLiteral("Filtrado por promedio del histograma"), &THistograma::HistoFilt1Execute},
        {"Filtrado2delhistograma1", "HistoFilt2", "Filtrado &2 del histograma",
         QStringLiteral("Filtrado por mediana del histograma"), &THistograma::HistoFilt2Execute},
        {"FIltrado3delhistograma1", "HistoFilt3", "FIltrado &3 del histograma",
         QStringLiteral("Filtrado por constantes del histograma"), &THistograma::HistoFilt3Execute},
        {"Umbralizacionporreconocimiento1", "HistoUmbral", "&Umbralizacion por reconocimiento",
         QStringLiteral("Umbraliza los objetos de acuerdo al histograma"), &THistograma::HistoUmbralExecute},
        {"Etiquetado1", "HistoEtiq", "&Etiquetado", QStringLiteral("Etiqueta los objetos de cierto \"color\""),
         &THistograma::HistoEtiqExecute},
        {"Binarizacion1", "HistoBinar", "&Binarizacion", QString(), &THistograma::HistoBinarExecute},
        {"Contornos1", "HistoContorn", "&Contornos", QString(), &THistograma::HistoContornExecute},
    };
    for (const auto& entry : items) {
        if (!entry.action) {
            popup_->addSeparator()->setObjectName(ToQString(entry.item));
            continue;
        }
        QAction* action = MakeAction(entry.action, entry.caption, entry.hint);
        action->setProperty("menuItem", ToQString(entry.item));
        popup_->addAction(action);
        const auto run = entry.run;
        connect(action, &QAction::triggered, this, [this, run] { main_.Guarded([this, run] { (this->*run)(); }); });
    }
    // Nothing to report before the first count.
    Action(QStringLiteral("HistoCuantosCriticPts"))->setEnabled(false);

    connect(canvas_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(canvas_->mapToGlobal(at)); });
    connect(this, &QMdiSubWindow::aboutToActivate, this, &THistograma::DrawHistogram);
    connect(this, &QWidget::windowTitleChanged, this, &THistograma::FitToCanvas);
    FitToCanvas();
}

QAction* THistograma::MakeAction(const char* name, const char* caption, const QString& hint)
{
    auto* action = new QAction(ToQString(caption), this);
    action->setObjectName(ToQString(name));
    action->setProperty("category", QStringLiteral("Histograma"));
    action->setStatusTip(hint);
    addAction(action);
    return action;
}

QAction* THistograma::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void THistograma::FitToCanvas()
{
    // The frame is measured on the window itself, as image windows do. The
    // plot keeps its 300 by 300; a title longer than the plot is wide (a
    // long file name, a large desktop font) widens the window to keep it
    // whole in its title bar.
    const QMargins frame = contentsMargins();
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) +
                      TitleBarButtons;
    setFixedSize(std::max(HistogramCanvas::Size + frame.left() + frame.right(), title),
                 HistogramCanvas::Size + frame.top() + frame.bottom());
}

THistograma* THistograma::Create(TVALTOMain& main)
{
    QMdiArea* area = main.ClientArea();
    auto* window = new THistograma(main, area);
    area->addSubWindow(window);
    window->show();
    area->setActiveSubWindow(window);
    window->FitToCanvas();
    PlaceInsideArea(*window);
    return window;
}

void THistograma::SetHistogram(const GreyHistogram& histogram)
{
    histogram_ = histogram;
    DrawHistogram();
}

void THistograma::DrawHistogram()
{
    if (!histogram_)
        return;
    PaintPlot();
    canvas_->Refresh();
}

void THistograma::PaintPlot()
{
    if (!histogram_)
        return;
    const GreyHistogram& h = *histogram_;
    displayMaximum_ = valto::DisplayMaximum(h);

    QImage& surface = canvas_->Surface();
    {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(surface.rect(), Black);
        painter.setFont(PlotFont());

        TextOut(painter, PlotWidth / 4 + PlotLeft, PlotBaseline + 50, ToQString(PlotTitle), Aqua);
        LineTo(painter, {PlotLeft, PlotBaseline}, {PlotLeft, PlotBaseline - PlotHeight}, White);
        TextOut(painter, 1, 0, ToQString(PlotVerticalLabel), White);
        LineTo(painter, {PlotLeft, PlotBaseline}, {PlotLeft + PlotWidth, PlotBaseline}, White);
        TextOut(painter, 104, 235, ToQString(PlotHorizontalLabel), White);

        TextOut(painter, 3, 13, MaximumText(), White);
        TextOut(painter, 276, 230, QStringLiteral("255"), White);
        TextOut(painter, 3, 220, MinimumText(), White);
        TextOut(painter, 20, 230, QStringLiteral("0"), White);

        for (int b = 0; b < 256; ++b) {
            // Filtered bins are never above the maximum nor negative; the
            // limits only keep a bar on the canvas whatever the bins hold.
            const int height = std::clamp(BarHeight(h[b], displayMaximum_), 0, PlotBaseline);
            LineTo(painter, {PlotLeft + b, PlotBaseline}, {PlotLeft + b, PlotBaseline - height}, Red);
        }
    }
}

void THistograma::FormMouseMove(int x, int y)
{
    // A window still waiting for its histogram has nothing to read out.
    if (!histogram_)
        return;
    const std::optional<MouseReadout> readout = HistogramReadout(*histogram_, x, y);
    if (!readout)
        return;
    displayMaximum_ = valto::DisplayMaximum(*histogram_);
    {
        QPainter painter(&canvas_->Surface());
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(QRect(QPoint(1, 250), QPoint(64, 279)), Black);
        painter.setFont(PlotFont());
        TextOut(painter, 1, 250, ToQString(readout->x), Lime);
        TextOut(painter, 1, 265, WithSystemSeparator(ToQString(readout->y)), Lime);
    }
    canvas_->Refresh();
}

void THistograma::HistoRecsalculoExecute()
{
    if (picture_.Empty())
        return;
    histogram_.reset();
    SetHistogram(ComputeHistogram(picture_).histogram);
}

void THistograma::HistoDetectCriticPointsExecute()
{
    if (!histogram_)
        return;
    critical_ = FindCriticalPoints(*histogram_);
    Action(QStringLiteral("HistoCuantosCriticPts"))->setEnabled(true);
    HistoCuantosCriticPtsExecute();
}

void THistograma::HistoCuantosCriticPtsExecute()
{
    if (critical_)
        ShowCriticalPoints(*critical_, main_.Messages());
}

void THistograma::HistoFilt1Execute()
{
    OpenFilteredWindow(Filter::Mean);
}

void THistograma::HistoFilt2Execute()
{
    OpenFilteredWindow(Filter::Median);
}

void THistograma::HistoFilt3Execute()
{
    OpenFilteredWindow(Filter::Alpha);
}

void THistograma::OpenFilteredWindow(Filter filter)
{
    if (!histogram_)
        return;
    THistograma* window = Create(main_);
    window->move(pos() + QPoint(15, 15));
    PlaceInsideArea(*window);
    window->SetPicture(picture_);

    // The new window stays black and empty while its dialog is open.
    const FilterOrigin origin = FilterOrigin::HistogramWindow;
    std::optional<GreyHistogram> filtered;
    if (filter == Filter::Alpha) {
        if (const std::optional<float> alpha = AlphaFromResult(main_.GetPrompts().AskParameter(AlphaDialog(origin))))
            filtered = FilterHistogramAlpha(*histogram_, *alpha);
    } else {
        const HistogramFilterMode mode =
            filter == Filter::Mean ? HistogramFilterMode::Mean : HistogramFilterMode::Median;
        if (const std::optional<int> n = HalfWidthFromResult(main_.GetPrompts().AskParameter(HalfWidthDialog(origin))))
            filtered = FilterHistogram(*histogram_, *n, mode);
    }
    if (!filtered) {
        // Nothing is left behind: the window the command came from is the
        // active one again, as it was before (the client area would
        // otherwise activate the first window it made).
        window->close();
        main_.ClientArea()->setActiveSubWindow(this);
        return;
    }
    window->SetCaption(Caption() + ToQString(FilteredCaptionSuffix));
    window->SetHint(Hint() + ToQString(FilteredCaptionSuffix));
    window->SetHistogram(*filtered);
}

void THistograma::HistoUmbralExecute()
{
    // Without counted critical points there are no minima, and the picture
    // comes out as the plain copy that thresholding without minima gives,
    // never a window without pixels.
    Picture result = picture_;
    if (critical_)
        ThresholdByCriticalPoints(critical_->maxima, critical_->minima, picture_, result);
    OpenPlainResult(main_, result);
}

void THistograma::HistoEtiqExecute()
{
    RunClassCommand("HistoEtiq");
}

void THistograma::HistoBinarExecute()
{
    RunClassCommand("HistoBinar");
}

void THistograma::HistoContornExecute()
{
    RunClassCommand("HistoContorn");
}

void THistograma::RunClassCommand(std::string_view action)
{
    const auto commands = HistogramClassCommands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const HistogramClassCommand& c) { return c.action == action; });
    if (command == commands.end())
        return;
    const ParameterSpec question = ClassValueQuestion(command->dialogCaption);
    const std::optional<float> value = DecodeResult(question, main_.GetPrompts().AskParameter(question));
    if (!value)
        return;
    const int c = static_cast<int>(*value);

    // No frame, status text or progress bar: only the fixed messages show.
    Progress quiet;
    OperationContext context{quiet, main_.Messages(), RandomState{}};
    Picture result;
    const int lastLabel = ApplyClassRoutine(command->routine, c, result, picture_, context);
    TChild* window = OpenPlainResult(main_, result);
    window->SetLastLabel(lastLabel);
    window->SetClassValue(c);
}

THistograma* OpenHistogramWindow(TVALTOMain& main, TChild& image, bool besideActive)
{
    THistograma* window = THistograma::Create(main);
    // A new child window is the active one as soon as it exists, so this
    // moves it 15 pixels from where the client area placed it.
    if (besideActive)
        if (auto* active = qobject_cast<THistograma*>(main.ClientArea()->currentSubWindow()))
            window->move(active->pos() + QPoint(15, 15));
    PlaceInsideArea(*window);
    BusyCursor busy;
    if (!image.CachedHistogram())
        image.StoreHistogram(ComputeHistogram(image.GetPicture()));
    window->SetPicture(image.GetPicture());
    window->SetCaption(window->Caption() + image.Caption());
    window->SetHint(window->Hint() + image.Caption());
    window->SetHistogram(*image.CachedHistogram());
    return window;
}

QString THistograma::MaximumText() const
{
    return WithSystemSeparator(ToQString(GeneralThreeDigits(displayMaximum_)));
}

QString THistograma::MinimumText()
{
    return WithSystemSeparator(QStringLiteral("0.0"));
}

}  // namespace valto
