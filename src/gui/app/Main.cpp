#include "app/Main.h"

#include "app/About.h"
#include "app/HelpWindow.h"
#include "app/MainCommands.h"
#include "app/Password.h"
#include "app/Settings.h"
#include "app/okcancl1.h"
#include "app/windows/Image.h"
#include "app/windows/OperationFrame.h"
#include "app/windows/Unidad_Colores.h"
#include "history/BuscaID.h"
#include "history/histbueno.h"
#include "morphology/Unidad_EE.h"
#include "platform/CoreText.h"
#include "platform/ErrorText.h"
#include "platform/Prompts.h"
#include "prediagnosis/Wizard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace valto {
namespace {

// The area the child windows live in, with the decorative picture stretched
// over it behind them.
class ClientAreaWithPicture : public QMdiArea {
public:
    explicit ClientAreaWithPicture(QWidget* parent)
        : QMdiArea(parent), picture_(QStringLiteral(":/pictures/background.jpg"))
    {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints its own background first; called after the picture, it would cover
        // it. The painter is opened on the viewport because a scroll area's paint events are for
        // that widget, not for the outer frame.
        QMdiArea::paintEvent(event);
        QPainter painter(viewport());
        painter.drawPixmap(viewport()->rect(), picture_);
    }

private:
    QPixmap picture_;
};

// Finds a menu by its object name or by its caption without the "&".
QMenu* FindMenu(const QHash<QString, QMenu*>& menus, std::string_view name)
{
    // The exact object name wins; only then are captions compared, so "Histograma" also reaches
    // the menu titled "Histo&grama". The hash has no fixed order, so a caption used for lookup has
    // to be unique. No match gives nullptr.
    const QString wanted = ToQString(name);
    if (QMenu* menu = menus.value(wanted, nullptr))
        return menu;
    for (QMenu* menu : menus)
        if (QString(menu->title()).remove(QLatin1Char('&')) == wanted)
            return menu;
    return nullptr;
}

}  // namespace

TVALTOMain::TVALTOMain(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), sink_(prompts, state_.WizardMode),
      progress_(std::make_unique<FrameProgress>(*this)), seeds_(ClockSeed)
{
    setObjectName(QStringLiteral("VALTOMain"));
    setWindowTitle(QStringLiteral("V A L T O"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/valto.png")));
    setStatusTip(QStringLiteral("Bienvenidos al Morvanel"));

    area_ = new ClientAreaWithPicture(this);
    area_->setObjectName(QStringLiteral("ClientArea"));
    // Closing a child activates the one that was active before it, as
    // multiple-document windows do, not the first one created.
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Windows larger than the area, or tiled into tiles smaller than they
    // are, are reached by scrolling. Without scroll bars the area would
    // make the main window itself grow to hold them, off the screen.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);

    BuildCommands();
    BuildImageCommands();
    BuildProgressBar();
    BuildStatusBar();

    // FormCreate: settings, state and the timer that ends the start-up pause.
    QSettings settings;
    EnsureDefaultSettings(settings);
    state_.EffectsData = effectsdata{};
    state_.WizardMode = false;
    state_.ImageReportText.clear();
    state_.LastImageFolder = DefaultImageFolder();
    state_.ResultBaseName = QStringLiteral("Untitled");
    state_.ResultCounter = 1;

    qApp->installEventFilter(this);

    setEnabled(false);
    timer_.setInterval(StartupInterval);
    connect(&timer_, &QTimer::timeout, this, &TVALTOMain::TimerTimer);
    timer_.start();
}

// Defaulted here rather than in the header, where FrameProgress is only declared: unique_ptr needs
// the complete type to delete it.
TVALTOMain::~TVALTOMain() = default;

void TVALTOMain::CreateForms()
{
    // The form pointers are null until this has run. TCrea_EE and THistorialClinico are made
    // before the dialogs they use, which are therefore handed to them afterwards.
    creaEE_ = new TCrea_EE(prompts_, this);
    colores_ = new TColores(this);
    creaEE_->SetColores(colores_);
    historial_ = new THistorialClinico(prompts_, this);
    idBusca_ = new TIDBusca(this);
    historial_->SetSearchDialog(*idBusca_);
    wizard_ = new TWin_Wizard(this);
    passwordDlg_ = new TPasswordDlg(prompts_, this);
    okBottomDlg_ = new TOKBottomDlg(this);
}

QAction* TVALTOMain::Action(const QString& name) const
{
    return actions_.value(name, nullptr);
}

QMenu* TVALTOMain::Menu(const QString& name) const
{
    return menus_.value(name, nullptr);
}

// The menus, their items and the tool bar, row by row in table order.
void TVALTOMain::BuildCommands()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);

    // Rows can only refer to what earlier rows made: FindMenu sees just the menus inserted so far,
    // and a tool button looks up an action already in actions_. A separator uses its parent
    // untested, so its row must name an existing menu. An empty menu name gives a null parent,
    // which sends a menu to the menu bar and leaves an action in no menu.
    for (const MainCommand& row : MainCommands()) {
        const QString name = ToQString(row.name);
        QMenu* parent = row.menu.empty() ? nullptr : FindMenu(menus_, row.menu);
        switch (row.item) {
        case CommandItem::Menu:
        case CommandItem::ImageSubmenu: {
            auto* menu = new QMenu(ToQString(row.caption), parent ? static_cast<QWidget*>(parent) : menuBar());
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            if (!row.hint.empty())
                menu->menuAction()->setStatusTip(ToQString(row.hint));
            // A submenu's enabled state is set on the menu itself, which its
            // item follows: set on the item alone, it would come back on when
            // the main window is enabled at the end of the start-up pause.
            menu->setEnabled(row.startEnabled);
            menu->menuAction()->setVisible(row.startVisible);
            menus_.insert(name, menu);
            if (row.item == CommandItem::ImageSubmenu)
                break;  // placed among the image commands
            if (parent)
                parent->addMenu(menu);
            else
                menuBar()->addMenu(menu);
            break;
        }
        case CommandItem::Separator: {
            QAction* separator = parent->addSeparator();
            separator->setObjectName(name);
            separator->setVisible(row.startVisible);
            break;
        }
        case CommandItem::Action: {
            auto* action = new QAction(ToQString(row.caption), this);
            action->setObjectName(name);
            if (!row.category.empty())
                action->setProperty("category", ToQString(row.category));
            if (!row.actionCaption.empty())
                action->setProperty("actionCaption", ToQString(row.actionCaption));
            action->setStatusTip(ToQString(row.hint));
            action->setToolTip(row.hint.empty() ? action->text() : action->statusTip());
            if (!row.shortcut.empty())
                action->setShortcut(QKeySequence(ToQString(row.shortcut)));
            if (row.icon != QStyle::SP_CustomBase)
                action->setIcon(style()->standardIcon(row.icon));
            action->setEnabled(row.startEnabled);
            action->setVisible(row.startVisible);
            // A row without a handler leaves its action enabled but unconnected, so choosing it
            // does nothing. Otherwise the handler is copied into the lambda and run through
            // Guarded, so that an exception ends in a message instead of escaping into Qt's signal
            // delivery.
            if (const CommandHandler run = row.run)
                connect(action, &QAction::triggered, this, [this, run] { Guarded([this, run] { run(*this); }); });
            actions_.insert(name, action);
            if (parent)
                parent->addAction(action);
            break;
        }
        case CommandItem::ToolButton: {
            // The button shares the menu item's QAction, so enabling or hiding that action changes
            // both: ToolButton3 is greyed with ArchivoGuardarimagen, and ToolButton14 stays hidden
            // as long as OpcionesHistograma is.
            QAction* action = Action(ToQString(row.action));
            toolBar_->addAction(action);
            if (QWidget* button = toolBar_->widgetForAction(action))
                button->setObjectName(name);
            break;
        }
        case CommandItem::ToolSeparator: toolBar_->addSeparator(); break;
        }
    }
}

void TVALTOMain::BuildImageCommands()
{
    AddImageCommands(ImageOperations());
    // A submenu no row has reached yet ends its menu.
    for (const MainCommand& row : MainCommands())
        if (row.item == CommandItem::ImageSubmenu)
            PlaceSubmenu(Menu(ToQString(row.name)), FindMenu(menus_, row.menu));
}

void TVALTOMain::PlaceSubmenu(QMenu* submenu, QMenu* menu)
{
    // Adding a menu that is already there would move it to the end. The test lets the first call
    // fix its place, and later rows of the same submenu leave it alone.
    if (!menu->actions().contains(submenu->menuAction()))
        menu->addMenu(submenu);
}

void TVALTOMain::AddImageCommands(std::span<const ImageOperation> rows)
{
    for (const ImageOperation& op : rows) {
        QMenu* menu = FindMenu(menus_, op.menu);
        // Without a submenu the target is the menu itself. An unknown name costs only its own row:
        // a warning is logged and the loop goes on.
        QMenu* target = op.submenu.empty() ? menu : FindMenu(menus_, op.submenu);
        if (!menu || !target) {
            qWarning("the image command %s names no menu of the main window", qPrintable(ToQString(op.action)));
            continue;
        }
        if (target != menu)
            PlaceSubmenu(target, menu);
        if (!op.separatorBefore.empty())
            target->addSeparator()->setObjectName(ToQString(op.separatorBefore));
        auto* action = new QAction(ToQString(op.MenuCaption()), this);
        action->setObjectName(ToQString(op.action));
        action->setProperty("category", ToQString(op.category));
        action->setProperty("menuItem", ToQString(op.menuItem));
        action->setStatusTip(ToQString(op.MenuHint()));
        actions_.insert(action->objectName(), action);
        connect(action, &QAction::triggered, this, [this, &op] { RunImageOperation(op); });
        target->addAction(action);
    }
}

void TVALTOMain::BuildProgressBar()
{
    // The progress bar sits on the tool bar; the operation frame places it.
    progressBar_ = new QProgressBar(toolBar_);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setFixedSize(200, 13);
    progressBar_->setRange(0, 100);
    progressBar_->setTextVisible(false);
    progressBar_->setToolTip(QStringLiteral("Procesando..."));
    progressBar_->setStatusTip(QStringLiteral("Procesando..."));
    progressBar_->hide();
    progressBar_->setEnabled(false);
}

void TVALTOMain::BuildStatusBar()
{
    statusPanel_ = new QLabel(QStringLiteral("Bienvenidos al Morvanel"));
    statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel_->setFixedWidth(StatusPanelWidth);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(statusPanel_);
    imagePanel_ = new QLabel;
    imagePanel_->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(imagePanel_, 1);
    // The lambda holds nothing of the main window: while it is taken down,
    // the area still reports activations after its members are gone.
    QLabel* panel = imagePanel_;
    auto status = std::make_shared<QMetaObject::Connection>();
    connect(area_, &QMdiArea::subWindowActivated, panel, [panel, status](QMdiSubWindow* window) {
        QObject::disconnect(*status);
        auto* image = qobject_cast<TChild*>(window);
        panel->setText(image ? image->StatusLine() : QString());
        if (image)
            *status = QObject::connect(image, &TChild::statusLineChanged, panel, &QLabel::setText);
    });
}

QString TVALTOMain::StatusText() const
{
    return statusPanel_->text();
}

void TVALTOMain::SetStatusText(const QString& text)
{
    statusPanel_->setText(text);
}

bool TVALTOMain::event(QEvent* event)
{
    // The first panel is the program's hint display.
    if (event->type() == QEvent::StatusTip) {
        statusPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Handled here, the tip does not reach QMainWindow, which would show it as a temporary
        // status-bar message and cover this panel. The empty tip Qt sends when the pointer leaves
        // an item clears the text.
        return true;
    }
    return QMainWindow::event(event);
}

void TVALTOMain::TimerTimer()
{
    timer_.stop();
    setEnabled(true);
    OpenPendingStartupFiles();
}

TChild* TVALTOMain::ActiveImageWindow() const
{
    // The current window, which stays current while the program itself is not the active application.
    return qobject_cast<TChild*>(area_->currentSubWindow());
}

// `enabled` picks the property to change, the enabled state or the visibility, and `on` is its new
// value. Each name is looked up among the menus first, then among the actions; one found in
// neither is passed over.
void TVALTOMain::SetGroup(CommandGroup group, bool enabled, bool on)
{
    for (const std::string_view member : GroupMembers(group)) {
        const QString name = ToQString(member);
        if (QMenu* menu = Menu(name)) {
            // Enabling acts on the menu widget but visibility on its action: setVisible on the
            // QMenu itself would open or close the popup instead of showing or hiding its entry.
            if (enabled)
                menu->setEnabled(on);
            else
                menu->menuAction()->setVisible(on);
        } else if (QAction* action = Action(name)) {
            if (enabled)
                action->setEnabled(on);
            else
                action->setVisible(on);
        }
    }
}

void TVALTOMain::EnableImageCommands()
{
    SetGroup(CommandGroup::ImageCommands, true, true);
    SetGroup(CommandGroup::ImageCommandsOnce, true, true);
}

void TVALTOMain::DisableImageCommands()
{
    // ImageCommandsOnce is left out, so what EnableImageCommands turned on in that group stays on.
    SetGroup(CommandGroup::ImageCommands, true, false);
}

// Visibility only: whether an item is enabled belongs to the image commands.
void TVALTOMain::ShowAdvancedMenus()
{
    SetGroup(CommandGroup::AdvancedMenus, false, true);
}

void TVALTOMain::HideAdvancedMenus()
{
    SetGroup(CommandGroup::AdvancedMenus, false, false);
}

void TVALTOMain::PWOptionsExecute()
{
    QAction* item = Action(QStringLiteral("PWOptions"));
    if (passwordDlg_->AdvancedActive()) {
        HideAdvancedMenus();
        item->setText(QStringLiteral("Activar Opciones Avanzadas"));
        passwordDlg_->SetAdvancedActive(false);
        return;
    }
    prompts_.AskPassword(*passwordDlg_);
    // The dialog is kept between uses, so its field is emptied whether or not the password was
    // accepted. Acceptance is read back from AdvancedActive(); if that is still false, the menus
    // and the caption stay as they were.
    passwordDlg_->Password()->clear();
    if (passwordDlg_->AdvancedActive()) {
        ShowAdvancedMenus();
        item->setText(QStringLiteral("Desactivar Opciones Avanzadas"));
    }
}

void TVALTOMain::VentanaMosaicoExecute()
{
    area_->tileSubWindows();
}

void TVALTOMain::VentanaCascadaExecute()
{
    area_->cascadeSubWindows();
}

void TVALTOMain::VentanaArreglaIconosExecute()
{
    // Minimised windows in rows along the bottom of the area, left to right.
    int x = 0;
    // y is the bottom edge of the current row and x the next free place in it. In an area 500 wide
    // and 400 high, icons of 200 by 30 go to (0, 370) and (200, 370); the third would end at 600,
    // so y becomes 370 and it lands at (0, 340).
    int y = area_->viewport()->height();
    int rowHeight = 0;
    for (QMdiSubWindow* window : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (x > 0 && x + size.width() > area_->viewport()->width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        window->move(x, y - size.height());
        x += size.width();
    }
}

void TVALTOMain::AyudaAcercadeExecute()
{
    TAboutBox box(ProjectWebPage(), prompts_, this);
    box.setEnabled(true);
    prompts_.RunModal(box);
}

void TVALTOMain::AyudaContenidoExecute()
{
    ShowHelp(QStringLiteral("index.html"));
}

void TVALTOMain::AyudaIndiceExecute()
{
    ShowHelp(QStringLiteral("indice.html"));
}

THelpWindow* TVALTOMain::HelpWindow() const
{
    return help_;
}

void TVALTOMain::ShowHelp(const QString& page)
{
    // A modal dialog blocks every window but its own children: the help
    // window is made a child of the dialog open, so that it can be read
    // and used beside it (and goes when the dialog goes).
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner || owner == help_)
        owner = this;
    if (help_ && help_->parentWidget() != owner)
        delete help_;
    if (!help_)
        help_ = new THelpWindow(owner);
    help_->ShowPage(page);
}

bool TVALTOMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The main window's own F1 is "Contenido"; the help window has no page of its own.
    if (!widget || widget->window() == this || (help_ && widget->window() == help_))
        return QMainWindow::eventFilter(watched, event);
    ShowHelp(HelpPageFor(widget));
    return true;
}

void TVALTOMain::ArchivoSalirExecute()
{
    close();
}

// Every road out (Ctrl+S "&Salir", its tool button, the menu, the close box)
// ends here: results nobody saved are asked about once, then every child
// closes, the last first.
void TVALTOMain::closeEvent(QCloseEvent* event)
{
    // The clinical form keeps a new patient's entry while hidden; leaving
    // the program is what would drop it. It is asked about first: its
    // "Descartar" changes nothing, so a later "Cancelar" about the pictures
    // leaves both the entry and the pictures' question as they were.
    QList<TChild*> images;
    for (QMdiSubWindow* window : area_->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<TChild*>(window))
            images.push_back(child);
    if ((historial_ && !historial_->SettleUnsavedEdits(THistorialClinico::EditsRoad::Quit)) ||
        !SettleUnsaved(UnsavedWindows(), true) || !SettleUnsavedReviews(images, true)) {
        event->ignore();
        return;
    }
    const QList<QMdiSubWindow*> children = area_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->close();
    event->accept();
}

QList<TChild*> TVALTOMain::UnsavedWindows() const
{
    QList<TChild*> unsaved;
    for (QMdiSubWindow* window : area_->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<TChild*>(window); child && child->NeedsSaving())
            unsaved.push_back(child);
    return unsaved;
}

bool TVALTOMain::SettleUnsaved(const QList<TChild*>& windows, bool quitting)
{
    if (windows.isEmpty())
        return true;
    // A long list is cut: the question must fit on the screen.
    constexpr qsizetype listed = 15;
    QStringList names;
    for (qsizetype i = 0; i < windows.size() && i < listed; ++i)
        names.push_back(windows[i]->Caption());
    if (windows.size() > listed)
        names.push_back(QStringLiteral("y %1 más").arg(windows.size() - listed));
    const bool one = windows.size() == 1;
    QString text;
    if (quitting)
        text = (one ? QStringLiteral("Esta imagen no se ha guardado:\n\n")
                    : QStringLiteral("Estas imágenes no se han guardado:\n\n")) +
               names.join(QLatin1Char('\n')) +
               (one ? QStringLiteral("\n\n¿Guardarla antes de salir?")
                    : QStringLiteral("\n\n¿Guardarlas antes de salir?"));
    else
        text = QStringLiteral("La imagen %1 no se ha guardado.\n\n¿Guardarla antes de cerrarla?").arg(names.front());
    const UnsavedChoice choice =
        prompts_.AskUnsaved(quitting ? QStringLiteral("Salir") : QStringLiteral("Cerrar imagen"), text,
                            quitting ? QStringLiteral("Guardar todo") : QStringLiteral("Guardar"));
    if (choice == UnsavedChoice::Cancel)
        return false;
    if (choice == UnsavedChoice::Save) {
        for (TChild* window : windows) {
            // The window being saved is the one in front, so that the user
            // sees which picture the save dialog names.
            area_->setActiveSubWindow(window);
            bool saved = false;
            try {
                saved = SaveImageWindow(*window, false);
            } catch (const std::exception& error) {
                ShowError(error.what());
            }
            if (!saved)
                return false;
        }
        return true;
    }
    for (TChild* window : windows)
        window->SetNeedsSaving(false);
    return true;
}

void TVALTOMain::ShowError(const char* text)
{
    prompts_.Show(QStringLiteral("VALTO"), ErrorText(text), MessageIcon::Error);
}

}  // namespace valto
