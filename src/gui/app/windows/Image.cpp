#include "app/windows/Image.h"

#include "app/CommandGuard.h"
#include "app/Main.h"
#include "platform/CoreText.h"
#include "platform/PictureImage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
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

TChild::TChild(QWidget* parent) : QMdiSubWindow(parent), image_(new QLabel), popup_(new QMenu(this))
{
    setObjectName(QStringLiteral("Child"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No maximise button: the window keeps the size of its picture.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/child.png")));
    SetCaption(QStringLiteral("Untitled"));
    SetHint(QStringLiteral("Imagen "));

    image_->setObjectName(QStringLiteral("Image"));
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    connect(image_, &QLabel::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(image_->mapToGlobal(at)); });
    installEventFilter(new HistogramKey(*this));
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
    image_->setPixmap(QPixmap::fromImage(ToQImage(picture_)));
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
    FreeHistogram();
    QMdiSubWindow::closeEvent(event);
}

void FitWindowToPicture(TChild& window)
{
    const QSize picture(window.GetPicture().Width(), window.GetPicture().Height());
    window.Image()->setFixedSize(picture);
    // The subwindow keeps its frame and title bar as contents margins.
    const QMargins frame = window.contentsMargins();
    window.setFixedSize(std::max(picture.width() + frame.left() + frame.right(), TitleBarWidth(window)),
                        picture.height() + frame.top() + frame.bottom());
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
