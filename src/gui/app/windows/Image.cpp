#include "app/windows/Image.h"

#include "analysis/AnalysisOverlay.h"
#include "analysis/CellReviewWindow.h"
#include "analysis/ReviewSession.h"
#include "app/CommandGuard.h"
#include "app/Main.h"
#include "platform/CoreText.h"
#include "platform/PictureImage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <utility>

namespace valto {
namespace {

// Ctrl+M on an image window, when no command of the main window takes it
// (its "&Ver histograma" is hidden without the advanced options), runs the
// popup's "&Histograma", so that the key always reaches one of the two.
class HistogramKey : public QObject {
public:
    explicit HistogramKey(TChild& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_M) && !key->isAutoRepeat()) {
                window_.Action(QStringLiteral("Histogram"))->trigger();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TChild& window_;
};

}  // namespace

TChild::TChild(QWidget* parent) : QMdiSubWindow(parent), image_(new ImageView), popup_(new QMenu(this))
{
    setObjectName(QStringLiteral("Child"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No maximise button: the window keeps the size of its picture.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/child.png")));
    SetCaption(QStringLiteral("Untitled"));
    SetHint(QStringLiteral("Imagen "));

    image_->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(image_);
    // A window wider than its picture (a caption longer than the picture is
    // wide) shows the picture in its top-left corner.
    if (layout())
        layout()->setAlignment(image_, Qt::AlignLeft | Qt::AlignTop);
    // A new caption (saved under a longer name) may need a wider title bar.
    connect(this, &QWidget::windowTitleChanged, this, [this] {
        if (!picture_.Empty())
            FitWindowToPicture(*this);
    });

    popup_->setObjectName(QStringLiteral("ChildPopup"));
    // Ctrl+F4 reaches "&Cerrar imagen" of the main window and Ctrl+M its
    // "&Ver histograma" (or, while that is hidden, this window's
    // "&Histograma", see HistogramKey), which do the same as these two items.
    // The popup shows both keys, but they are not live on this window: two
    // live commands on one key cancel each other.
    QAction* close = MakeAction("VentanaCerrar", "&Cerrar", "", "");
    close->setProperty("category", QStringLiteral("Ventana"));
    popup_->addAction(close);
    QAction* separator = popup_->addSeparator();
    separator->setObjectName(QStringLiteral("N1"));
    QAction* histogram = MakeAction("Histogram", "&Histograma", "Muestra el histograma de la imagen", "");
    popup_->addAction(histogram);
    for (const auto& [action, key] : {std::pair{close, "Ctrl+F4"}, std::pair{histogram, "Ctrl+M"}}) {
        removeAction(action);  // an item of a popup menu alone never takes its key
        action->setShortcut(QKeySequence(ToQString(key)));
    }
    // The system menu's "&Close" carries Ctrl+F4 where Qt follows the Windows
    // keys, which would leave Ctrl+F4 to neither command; it keeps its other keys.
    if (QMenu* system = systemMenu())
        for (QAction* action : system->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4)) > 0)
                action->setShortcuts(keys);
        }
    popup_->addAction(MakeAction("NumObjetos", "Num. &Objetos",
                                 "Dice cuantos objetos tiene la imagen (si ya fue segmentada)", "Ctrl+N"));
    popup_->addAction(
        MakeAction("VerObjetos", "&Ver objetos", "Ver los objetos identificados de forma aislada", "Ctrl+V"));
    popup_->addAction(MakeAction("DetectForma", "&Detecta la forma", "Reconoce la forma del objeto", "Ctrl+F"));
    popup_->addAction(MakeAction("DetectTama", "Detecta el &tamaño", "Determina el tamaño del objeto", "Ctrl+T"));
    popup_->addAction(MakeAction("DetectCelHolRate", "Tasa &celula/nucleo",
                                 "Determina la tasa entre el tamaño de la celula y el de los huecos o nucleos de "
                                 "la misma",
                                 "Ctrl+R"));
    connect(close, &QAction::triggered, this, [this] { RunGuarded(*this, [this] { VentanaCerrarExecute(); }); });
    const struct {
        const char* action;
        void (TChild::*run)();
    } commands[] = {
        {"Histogram", &TChild::HistogramExecute},   {"NumObjetos", &TChild::NumObjetosExecute},
        {"VerObjetos", &TChild::VerObjetosExecute}, {"DetectForma", &TChild::DetectFormaExecute},
        {"DetectTama", &TChild::DetectTamaExecute}, {"DetectCelHolRate", &TChild::DetectCelHolRateExecute},
    };
    for (const auto& command : commands)
        connect(Action(ToQString(command.action)), &QAction::triggered, this,
                [this, run = command.run] { RunGuarded(*this, [this, run] { (this->*run)(); }); });
    connect(image_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(image_->viewport()->mapToGlobal(at)); });
    installEventFilter(new HistogramKey(*this));

    // The commands of the view and the review are on the window's own menu
    // (its title bar's), beside its keys; the popup keeps the picture's
    // commands as they always were.
    QAction* fit = MakeAction("ZoomAjustar", "Ajustar a la &ventana", "Muestra la imagen entera en la ventana", "");
    QAction* actual = MakeAction("ZoomReal", "Tamaño &real (1:1)", "Muestra la imagen a su tamaño", "Ctrl+0");
    QAction* in = MakeAction("ZoomAcercar", "A&cercar", "Amplía la imagen", "Ctrl++");
    in->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    QAction* out = MakeAction("ZoomAlejar", "A&lejar", "Reduce la imagen", "Ctrl+-");
    QAction* scale =
        MakeAction("Escala", "&Escala...", "Cambia la escala (el aumento del microscopio) de la imagen", "");
    QAction* overlay = MakeAction("VerAnalisis", "Ver &análisis",
                                  "Muestra u oculta los objetos del análisis sobre la imagen", "Ctrl+E");
    overlay->setCheckable(true);
    QAction* list = MakeAction("RevisarCelulas", "Revisar &células...",
                               "Lista de los objetos del análisis, para revisarlos y corregirlos", "Ctrl+L");
    QAction* save = MakeAction("GuardarRevision", "&Guardar revisión", "Guarda las correcciones junto a la imagen", "");
    QAction* undo = MakeAction("DeshacerCorreccion", "&Deshacer corrección", "Deshace la última corrección", "Ctrl+Z");
    QAction* redo = MakeAction("RehacerCorreccion", "Re&hacer corrección", "Rehace la corrección deshecha", "Ctrl+Y");
    for (QAction* action : {overlay, list, save, undo, redo})
        action->setEnabled(false);
    connect(fit, &QAction::triggered, image_, &ImageView::FitToWindow);
    connect(actual, &QAction::triggered, image_, [this] { image_->SetZoom(1); });
    connect(in, &QAction::triggered, image_, &ImageView::ZoomIn);
    connect(out, &QAction::triggered, image_, &ImageView::ZoomOut);
    connect(scale, &QAction::triggered, this, [this] { RunGuarded(*this, [this] { EscalaExecute(); }); });
    connect(overlay, &QAction::toggled, this, [this](bool on) {
        if (overlay_)
            overlay_->setVisible(on);
        UpdateStatusLine();
    });
    connect(list, &QAction::triggered, this, [this] { RunGuarded(*this, [this] { RevisarCelulasExecute(); }); });
    connect(save, &QAction::triggered, this, [this] { RunGuarded(*this, [this] { GuardarRevisionExecute(); }); });
    connect(undo, &QAction::triggered, this, [this] {
        if (review_)
            review_->UndoStack()->undo();
    });
    connect(redo, &QAction::triggered, this, [this] {
        if (review_)
            review_->UndoStack()->redo();
    });
    if (QMenu* system = systemMenu()) {
        system->addSeparator();
        for (QAction* action : {fit, actual, in, out})
            system->addAction(action);
        system->addSeparator();
        system->addAction(scale);
        system->addSeparator();
        for (QAction* action : {overlay, list, save, undo, redo})
            system->addAction(action);
    }

    connect(image_, &ImageView::zoomChanged, this, [this] { UpdateStatusLine(); });
    connect(image_, &ImageView::pointerMoved, this, [this](QPoint pixel) {
        pointer_ = pixel;
        UpdateStatusLine();
    });
    connect(image_, &ImageView::pixelClicked, this, [this](QPoint pixel) {
        if (review_ && overlay_ && overlay_->isVisible())
            review_->Select(review_->RowAt(pixel));
        pointer_ = pixel;
        UpdateStatusLine();
    });
}

TChild::~TChild()
{
    // The view and the review outlive this object's own members while
    // QObject takes its children down, and would still report to it.
    image_->disconnect(this);
    delete reviewWindow_;
    if (review_)
        review_->disconnect(this);
}

void TChild::SetMagnification(int magnification)
{
    magnification_ = magnification;
    UpdateStatusLine();
}

void TChild::UpdateStatusLine()
{
    QStringList parts;
    if (magnification_ > 0)
        parts << QStringLiteral("Escala 1x%1").arg(magnification_);
    parts << QStringLiteral("Zoom %1%").arg(image_->Zoom() * 100, 0, 'f', image_->Zoom() < 0.1 ? 1 : 0);
    const QPoint at = pointer_;
    // The whole description of the object under the pointer; the status
    // bar's line is too short for it.
    QString tip;
    if (at.x() >= 0 && at.x() < picture_.Width() && at.y() >= 0 && at.y() < picture_.Height()) {
        const std::uint8_t* p = picture_.Row(at.y()) + 3 * at.x();
        parts << QStringLiteral("x %1, y %2: R %3 G %4 B %5, gris %6")
                     .arg(at.x())
                     .arg(at.y())
                     .arg(p[0])
                     .arg(p[1])
                     .arg(p[2])
                     .arg((p[0] + p[1] + p[2]) / 3);
        if (review_ && overlay_ && overlay_->isVisible()) {
            const int row = review_->RowAt(at);
            if (row >= 0)
                parts << review_->Summarise(row);
            tip = review_->DescribeInLines(row);
        }
    }
    image_->setToolTip(tip);
    statusLine_ = parts.join(QStringLiteral(" | "));
    emit statusLineChanged(statusLine_);
}

QAction* TChild::MakeAction(const char* name, const char* caption, const char* hint, const char* shortcut)
{
    auto* action = new QAction(ToQString(caption), this);
    action->setObjectName(ToQString(name));
    action->setStatusTip(ToQString(hint));
    if (*shortcut) {
        action->setShortcut(QKeySequence(ToQString(shortcut)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(action);
    return action;
}

QAction* TChild::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TChild::SetPicture(Picture picture)
{
    picture_ = std::move(picture);
    image_->SetImage(ToQImage(picture_));
    UpdateStatusLine();
}

void TChild::StoreHistogram(const HistogramResult& result)
{
    HistogramCache() = result;
}

HistogramResult& TChild::HistogramCache()
{
    if (!histogram_)
        histogram_ = std::make_unique<HistogramResult>();
    return *histogram_;
}

void TChild::FreeHistogram()
{
    histogram_.reset();
}

void TChild::closeEvent(QCloseEvent* event)
{
    if (needsSaving_)
        if (auto* main = qobject_cast<TVALTOMain*>(window()); main && !main->SettleUnsaved({this}, false)) {
            event->ignore();
            return;
        }
    if (ReviewUnsaved())
        if (auto* main = qobject_cast<TVALTOMain*>(window()); main && !main->SettleUnsavedReviews({this}, false)) {
            event->ignore();
            return;
        }
    FreeHistogram();
    QMdiSubWindow::closeEvent(event);
}

void FitWindowToPicture(TChild& window)
{
    const QSize picture(window.GetPicture().Width(), window.GetPicture().Height());
    // The subwindow keeps its frame and title bar as contents margins.
    const QMargins frame = window.contentsMargins();
    QSize view = picture;
    double zoom = 1;
    if (QMdiArea* area = window.mdiArea()) {
        const QSize room = area->viewport()->size().shrunkBy(frame);
        // An area too small to show anything (a main window not laid out
        // yet) leaves the picture at 1:1, the area scrolling to the rest.
        constexpr int smallestRoom = 64;
        if (room.width() >= smallestRoom && room.height() >= smallestRoom && !picture.isEmpty() &&
            (picture.width() > room.width() || picture.height() > room.height())) {
            zoom = std::min(static_cast<double>(room.width()) / picture.width(),
                            static_cast<double>(room.height()) / picture.height());
            view = QSize(std::max(1, static_cast<int>(picture.width() * zoom)),
                         std::max(1, static_cast<int>(picture.height() * zoom)));
            // The zoom at which the picture fills the view without spilling
            // over it, so that no scroll bar appears.
            zoom = std::min(static_cast<double>(view.width()) / picture.width(),
                            static_cast<double>(view.height()) / picture.height());
            view = QSize(static_cast<int>(std::ceil(picture.width() * zoom - 1e-6)),
                         static_cast<int>(std::ceil(picture.height() * zoom - 1e-6)));
        }
    }
    // A new size is a new start of the zoom; a caption that widens the
    // window leaves the zoom the user chose.
    if (window.Image()->size() != view) {
        window.Image()->setFixedSize(view);
        window.Image()->SetZoom(zoom);
    }
    window.setFixedSize(std::max(view.width() + frame.left() + frame.right(), TitleBarWidth(window)),
                        view.height() + frame.top() + frame.bottom());
}

int TitleBarWidth(const QMdiSubWindow& window)
{
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.text = window.windowTitle();
    option.icon = window.windowIcon();
    option.titleBarFlags = window.windowFlags();
    option.titleBarState = static_cast<int>(window.windowState()) | Qt::WindowActive;
    option.subControls = QStyle::SC_All;
    QStyle* style = window.style();
    const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window);
    // The label takes what the buttons leave of the bar: measured on a wide
    // bar, the rest is what the buttons and the margins take.
    constexpr int wide = 4000;
    option.rect = QRect(0, 0, wide, height);
    const QRect label = style->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &window);
    // The title is written in the title-bar font, with a few pixels either
    // side as the styles leave them.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    constexpr int padding = 8;
    return wide - label.width() + metrics.horizontalAdvance(window.windowTitle()) + padding;
}

void PlaceInsideArea(QMdiSubWindow& window)
{
    QMdiArea* area = window.mdiArea();
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    const QPoint at = window.pos();
    window.move(std::clamp(at.x(), 0, std::max(0, room.width() - window.width())),
                std::clamp(at.y(), 0, std::max(0, room.height() - window.height())));
}

bool IsUntitled(const QString& caption)
{
    const qsizetype dot = caption.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? caption : caption.left(dot);
    return name.left(8) == QLatin1String("Untitled");
}

bool IsUntitled(const TChild& window)
{
    return IsUntitled(window.Caption());
}

}  // namespace valto
