#include "app/Main.h"

#include "app/About.h"
#include "app/Password.h"
#include "app/Settings.h"
#include "app/okcancl1.h"
#include "app/windows/Image.h"
#include "app/windows/OperationFrame.h"
#include "app/windows/Unidad_Colores.h"
#include "history/BuscaID.h"
#include "history/histbueno.h"
#include "morphology/Unidad_EE.h"
#include "platform/Prompts.h"
#include "prediagnosis/Wizard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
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
        QMdiArea::paintEvent(event);
        QPainter painter(viewport());
        painter.drawPixmap(viewport()->rect(), picture_);
    }

private:
    QPixmap picture_;
};

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The position of a menu item among the items of its menu, for rows of the
// table of image commands that arrive in another order; unknown items go last.
int MenuRank(const QStringList& order, std::string_view item)
{
    const qsizetype at = order.indexOf(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    return at < 0 ? static_cast<int>(order.size()) : static_cast<int>(at);
}

}  // namespace

TVALTOMain::TVALTOMain(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), sink_(prompts, state_.WizardMode),
      progress_(std::make_unique<FrameProgress>(*this))
{
    setObjectName(QStringLiteral("VALTOMain"));
    setWindowTitle(QStringLiteral("V A L T O"));
    setStatusTip(QStringLiteral("Bienvenidos al Morvanel"));

    area_ = new ClientAreaWithPicture(this);
    area_->setObjectName(QStringLiteral("ClientArea"));
    // Closing a child activates the one that was active before it, as
    // multiple-document windows do, not the first one created.
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(area_);

    BuildArchivoMenu();
    BuildOpcionesMenu();
    BuildVentanaMenu();
    BuildAyudaMenu();
    BuildToolBar();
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

    setEnabled(false);
    timer_.setInterval(StartupInterval);
    connect(&timer_, &QTimer::timeout, this, &TVALTOMain::TimerTimer);
    timer_.start();
}

TVALTOMain::~TVALTOMain() = default;

void TVALTOMain::CreateForms()
{
    creaEE_ = new TCrea_EE(this);
    colores_ = new TColores(this);
    historial_ = new THistorialClinico(this);
    idBusca_ = new TIDBusca(this);
    wizard_ = new TWin_Wizard(this);
    passwordDlg_ = new TPasswordDlg(prompts_, this);
    okBottomDlg_ = new TOKBottomDlg(this);
}

QAction* TVALTOMain::MakeAction(const char* name, const char* category, const QString& caption, const QString& hint,
                                const QString& shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(Text(name));
    action->setProperty("category", Text(category));
    action->setStatusTip(hint);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    actions_.insert(action->objectName(), action);
    return action;
}

QMenu* TVALTOMain::MakeMenu(QWidget* parent, const char* name, const QString& caption)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(Text(name));
    menu->menuAction()->setObjectName(Text(name));
    menus_.insert(menu->objectName(), menu);
    return menu;
}

QAction* TVALTOMain::AddSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(Text(name));
    return separator;
}

QAction* TVALTOMain::Action(const QString& name) const
{
    return actions_.value(name, nullptr);
}

QMenu* TVALTOMain::Menu(const QString& name) const
{
    return menus_.value(name, nullptr);
}

void TVALTOMain::BuildArchivoMenu()
{
    QMenu* menu = MakeMenu(menuBar(), "MenuArchivo", Text("&Archivo"));
    menuBar()->addMenu(menu);
    QAction* open = MakeAction("ArchivoAbririmagen", "Archivo", Text("&Abrir imagen..."), Text("Abrir una imagen"),
                               QStringLiteral("Ctrl+A"));
    QAction* save = MakeAction("ArchivoGuardarimagen", "Archivo", Text("&Guardar imagen"), Text("Guardar imagen"),
                               QStringLiteral("Ctrl+G"));
    QAction* saveAs = MakeAction("ArchivoGuardarimagencomo", "Archivo", Text("G&uardar imagen como..."),
                                 Text("Guardar imagen como..."));
    QAction* close = MakeAction("ArchivoCerrarimagen", "Archivo", Text("&Cerrar imagen"), Text("Cerrar la imagen"),
                                QStringLiteral("Ctrl+F4"));
    // The item shows what the switch will do; the action's own caption is "Opciones Avanzadas".
    QAction* advanced = MakeAction("PWOptions", "Archivo", Text("Activar Opciones Avanzadas"), QString());
    advanced->setProperty("actionCaption", Text("Opciones Avanzadas"));
    QAction* quit = MakeAction("ArchivoSalir", "Archivo", Text("&Salir"), Text("Salir"), QStringLiteral("Ctrl+S"));
    for (QAction* action : {save, saveAs, close})
        action->setEnabled(false);
    open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    quit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    menu->addAction(open);
    menu->addAction(save);
    menu->addAction(saveAs);
    menu->addAction(close);
    AddSeparator(menu, "N1Archivo");
    menu->addAction(advanced);
    AddSeparator(menu, "N4");
    menu->addAction(quit);

    connect(open, &QAction::triggered, this, [this] { Guarded([this] { ArchivoAbririmagenExecute(); }); });
    connect(save, &QAction::triggered, this, [this] { Guarded([this] { ArchivoGuardarimagenExecute(); }); });
    connect(saveAs, &QAction::triggered, this, [this] { Guarded([this] { ArchivoGuardarimagencomoExecute(); }); });
    connect(close, &QAction::triggered, this, [this] { Guarded([this] { ArchivoCerrarimagenExecute(); }); });
    connect(advanced, &QAction::triggered, this, [this] { Guarded([this] { PWOptionsExecute(); }); });
    connect(quit, &QAction::triggered, this, &TVALTOMain::ArchivoSalirExecute);
}

void TVALTOMain::BuildOpcionesMenu()
{
    QMenu* menu = MakeMenu(menuBar(), "MenuOpciones", Text("&Opciones"));
    menuBar()->addMenu(menu);

    QAction* history = MakeAction("OpcionesHistorial", "Opciones", Text("&Historial Clinico"),
                                  Text("Historial clìnico"), QStringLiteral("Ctrl+H"));
    // Ctrl+F4 is also declared here and for "Cerrar His&tograma"; it reaches
    // "&Cerrar imagen", the one command of the three a user closes most.
    QAction* wizard = MakeAction("OpcionesPredPasoaPaso", "Opciones", Text("Prediagnostico Paso a Paso"),
                                 Text("Cierra el historial"));
    history->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    wizard->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    menu->addAction(history);
    menu->addAction(wizard);
    AddSeparator(menu, "N3Opciones");
    connect(history, &QAction::triggered, this, &TVALTOMain::OpcionesHistorialExecute);
    connect(wizard, &QAction::triggered, this, &TVALTOMain::PrediagnosticoClick);

    QMenu* histogram = MakeMenu(menu, "OpcionesHistogram", Text("Histo&grama"));
    menu->addMenu(histogram);
    QAction* showHistogram = MakeAction("OpcionesHistograma", "Histograma", Text("&Ver histograma"),
                                        Text("Muestra el histograma de la imagen"), QStringLiteral("Ctrl+M"));
    QAction* closeHistogram =
        MakeAction("OpcionesCierraHisto", "Histograma", Text("Cerrar His&tograma"), Text("Cierra el histograma"));
    showHistogram->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    closeHistogram->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    histogram->addAction(showHistogram);
    histogram->addAction(closeHistogram);
    QAction* filterHistogram = MakeAction("OpcionesFltHisto", "Histograma", Text("Filtra el Histograma &1"),
                                          Text("Filtra el histograma de la imagen"));
    QAction* filterHistogram2 = MakeAction("OpcionesFltHisto2", "Histograma", Text("Filtra el Histograma &2"),
                                           Text("2da implementacion para filtrar el histograma"));
    histogram->addAction(filterHistogram);
    histogram->addAction(filterHistogram2);
    connect(showHistogram, &QAction::triggered, this, [this] { Guarded([this] { OpcionesHistogramaExecute(); }); });
    connect(closeHistogram, &QAction::triggered, this, [this] { Guarded([this] { OpcionesCierraHistoExecute(); }); });
    connect(filterHistogram, &QAction::triggered, this, [this] { Guarded([this] { OpcionesFltHistoExecute(); }); });
    connect(filterHistogram2, &QAction::triggered, this, [this] { Guarded([this] { OpcionesFltHisto2Execute(); }); });
    AddSeparator(menu, "N5Opciones")->setVisible(false);

    menu->addMenu(MakeMenu(menu, "MenuEfectosOpciones", Text("&Efectos")));
    menu->addMenu(MakeMenu(menu, "MenuIgualasOpciones", Text("&Igualaciones")));
    menu->addMenu(MakeMenu(menu, "MenuRuidosOpciones", Text("&Ruidos")));
    QMenu* filters = MakeMenu(menu, "MenuFiltrosOpciones", Text("&Filtros"));
    menu->addMenu(filters);
    QMenu* point = MakeMenu(filters, "MenuFiltrosPunto", Text("&Punto"));
    point->menuAction()->setStatusTip(Text("Filtros de punto"));
    MakeMenu(filters, "MenuFiltrosMArit", Text("Media &Aritmética"));

    QMenu* morphology = MakeMenu(menu, "MenuMorfologia", Text("Morfologia"));
    menu->addMenu(morphology);
    morphology->addAction(MakeAction("MorfologiaCreaEE", "Morfología", Text("Crear Elemento Estructura"), QString()));
    AddSeparator(morphology, "N1Morfologia");
    MakeMenu(morphology, "Erosin1", Text("Erosión"));
    BuildImageOperationMenus();

    AddSeparator(menu, "N6Opciones")->setVisible(false);
    QAction* binarise = MakeAction("OpcionesBinariza", "Opciones", Text("&Binarizacion de los objetos"),
                                   Text("Binarizado de los objetos de la imagen por reconocimiento de formas"));
    QAction* label = MakeAction("OpcionesEtiqueta", "Opciones", Text("&Etiquetado de los objetos"),
                                Text("Etiquetado de los objetos de la imagen por reconocimiento de formas"));
    QAction* contours = MakeAction("OpcionesContornos", "Opciones", Text("&Contornos de los objetos"),
                                   Text("Detecta los contornos de los objetos de la imagen"));
    // A Qt menu item is its action, so these actions carry the items'
    // captions; their own captions are kept beside them.
    binarise->setProperty("actionCaption", Text("&Binarizacion por reconocimiento"));
    label->setProperty("actionCaption", Text("&Etiquetado por reconocimiento"));
    contours->setProperty("actionCaption", Text("&Contornos por reconocimiento"));
    QAction* nuclei = MakeAction("OpcionesNumNucleos", "Opciones", Text("Numero de Nucleos"), QString());
    QAction* analysis = MakeAction("OpcionesPatrons", "Opciones", Text("&Análisis de Imagen"),
                                   Text("Detecta los patrones relevantes de la imagen"));
    menu->addAction(binarise);
    menu->addAction(label);
    menu->addAction(contours);
    AddSeparator(menu, "N3")->setVisible(false);
    menu->addAction(nuclei);
    menu->addAction(analysis);
    connect(nuclei, &QAction::triggered, this, &TVALTOMain::OpcionesNumNucleosExecute);
    connect(analysis, &QAction::triggered, this, &TVALTOMain::OpcionesPatronsExecute);
    connect(binarise, &QAction::triggered, this, &TVALTOMain::OpcionesBinarizaExecute);
    connect(label, &QAction::triggered, this, &TVALTOMain::OpcionesEtiquetaExecute);
    connect(contours, &QAction::triggered, this, &TVALTOMain::OpcionesContornosExecute);

    for (const char* name : {"OpcionesHistogram", "MenuEfectosOpciones", "MenuIgualasOpciones", "MenuRuidosOpciones",
                             "MenuFiltrosOpciones", "MenuMorfologia"}) {
        Menu(Text(name))->setEnabled(false);
    }
    HideAdvancedMenus();
}

void TVALTOMain::BuildImageOperationMenus()
{
    struct Family {
        QStringList categories;
        const char* menu;
        QStringList order;  // the menu items in menu order
    };
    const Family families[] = {
        {{QStringLiteral("Efectos")},
         "MenuEfectosOpciones",
         {"fxGray", "fxBrillo", "fxContraste", "fxNegativo", "fxEscalon", "fxParabolapositiva", "fxParabolanegativa",
          "fxChimenea"}},
        {{QStringLiteral("Igualaciones")},
         "MenuIgualasOpciones",
         {"Histograma1", "Exponencial1", "Rayleigh1", "Cubica1", "Logaritmica1"}},
        {{QStringLiteral("Ruidos")},
         "MenuRuidosOpciones",
         {"nsGamma", "nsGaussiano", "nsExponencialnegativo", "nsRayleigh", "nsSalyPimienta", "nsUniforme",
          "nsCoherente"}},
        {{QStringLiteral("Filtros")},
         "MenuFiltrosOpciones",
         {"fltPasabajas", "fltPasaaltas", "fltGaussiana", "fltSuave", "fltMediana", "fltOutlier", "fltPMedio",
          "fltPMax", "fltPMin", "fltAritm1", "fltAritm2", "fltAritm3", "fltAritm4", "fltAritm5", "fltAritm6"}},
        {{QStringLiteral("Morfología"), QStringLiteral("Morfologia")},
         "MenuMorfologia",
         {"Erosion1", "ErosionFinal1", "Dilatacion1", "Apertura1", "Cerradura1"}},
    };
    for (const Family& family : families) {
        std::vector<const ImageOperation*> rows;
        for (const ImageOperation& op : ImageOperations())
            if (family.categories.contains(QString::fromUtf8(op.category.data(), qsizetype(op.category.size()))))
                rows.push_back(&op);
        std::stable_sort(rows.begin(), rows.end(), [&](const ImageOperation* a, const ImageOperation* b) {
            return MenuRank(family.order, a->menuItem) < MenuRank(family.order, b->menuItem);
        });
        QMenu* menu = Menu(Text(family.menu));
        for (const ImageOperation* op : rows) {
            const QString item = QString::fromUtf8(op->menuItem.data(), qsizetype(op->menuItem.size()));
            auto* action =
                new QAction(QString::fromUtf8(op->MenuCaption().data(), qsizetype(op->MenuCaption().size())), this);
            action->setObjectName(QString::fromUtf8(op->action.data(), qsizetype(op->action.size())));
            action->setProperty("category", QString::fromUtf8(op->category.data(), qsizetype(op->category.size())));
            action->setProperty("menuItem", item);
            action->setStatusTip(QString::fromUtf8(op->MenuHint().data(), qsizetype(op->MenuHint().size())));
            actions_.insert(action->objectName(), action);
            connect(action, &QAction::triggered, this, [this, op] { RunImageOperation(*op); });

            QMenu* target = menu;
            if (item.startsWith(QLatin1String("fltPM")))
                target = Menu(QStringLiteral("MenuFiltrosPunto"));
            else if (item.startsWith(QLatin1String("fltAritm")))
                target = Menu(QStringLiteral("MenuFiltrosMArit"));
            else if (item.startsWith(QLatin1String("Erosion")))
                target = Menu(QStringLiteral("Erosin1"));
            if (item == QLatin1String("Apertura1"))
                AddSeparator(menu, "N2Morfologia");
            target->addAction(action);
        }
    }
    // The sub-submenus follow the items of their menus.
    QMenu* filters = Menu(QStringLiteral("MenuFiltrosOpciones"));
    filters->addMenu(Menu(QStringLiteral("MenuFiltrosPunto")));
    filters->addMenu(Menu(QStringLiteral("MenuFiltrosMArit")));
    QMenu* morphology = Menu(QStringLiteral("MenuMorfologia"));
    QAction* firstAfterSeparator = nullptr;
    const QList<QAction*> items = morphology->actions();
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        if (items[i]->objectName() == QLatin1String("N1Morfologia"))
            firstAfterSeparator = items[i + 1];
    morphology->insertMenu(firstAfterSeparator, Menu(QStringLiteral("Erosin1")));
}

void TVALTOMain::BuildVentanaMenu()
{
    QMenu* menu = MakeMenu(menuBar(), "MenuVentana", Text("&Ventana"));
    menuBar()->addMenu(menu);
    QAction* tile = MakeAction("VentanaMosaico", "Ventana", Text("&Mosaico"), Text("Acomoda las ventanas en mosaico"));
    QAction* cascade =
        MakeAction("VentanaCascada", "Ventana", Text("&Cascada"), Text("Acomoda las ventanas en cascada"));
    QAction* icons = MakeAction("VentanaArreglaIconos", "Ventana", Text("&Arregla iconos"), Text("Arregla los iconos"));
    for (QAction* action : {tile, cascade, icons}) {
        action->setEnabled(false);
        menu->addAction(action);
    }
    connect(tile, &QAction::triggered, this, &TVALTOMain::VentanaMosaicoExecute);
    connect(cascade, &QAction::triggered, this, &TVALTOMain::VentanaCascadaExecute);
    connect(icons, &QAction::triggered, this, &TVALTOMain::VentanaArreglaIconosExecute);
}

void TVALTOMain::BuildAyudaMenu()
{
    QMenu* menu = MakeMenu(menuBar(), "MenuAyuda", Text("A&yuda"));
    menuBar()->addMenu(menu);
    // There is no help system: the two help commands stay usable and do nothing.
    QAction* contents =
        MakeAction("AyudaContenido", "Ayuda", Text("&Contenido"), Text("Contenido"), QStringLiteral("F1"));
    QAction* index = MakeAction("AyudaIndice", "Ayuda", Text("&Indice"), Text("Indice"));
    QAction* about =
        MakeAction("AyudaAcercade", "Ayuda", Text("&Acerca de..."), Text("Acerca de"), QStringLiteral("Ctrl+Alt+A"));
    contents->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    menu->addAction(contents);
    menu->addAction(index);
    AddSeparator(menu, "N2Ayuda");
    menu->addAction(about);
    connect(contents, &QAction::triggered, this, &TVALTOMain::AyudaContenidoExecute);
    connect(index, &QAction::triggered, this, &TVALTOMain::AyudaIndiceExecute);
    connect(about, &QAction::triggered, this, [this] { Guarded([this] { AyudaAcercadeExecute(); }); });
}

void TVALTOMain::BuildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    // The wizard's button is not bound to an action of the menus.
    QAction* wizardButton = new QAction(QStringLiteral("Prediagnostico"), this);
    wizardButton->setObjectName(QStringLiteral("Prediagnostico"));
    wizardButton->setStatusTip(Text("Prediagnostico Paso a Paso"));
    wizardButton->setToolTip(Text("Prediagnostico Paso a Paso"));
    wizardButton->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    connect(wizardButton, &QAction::triggered, this, &TVALTOMain::PrediagnosticoClick);

    const struct {
        const char* button;
        QAction* action;
    } buttons[] = {
        {"ToolButton1", Action(QStringLiteral("ArchivoSalir"))},
        {"ToolButton2", Action(QStringLiteral("ArchivoAbririmagen"))},
        {"ToolButton3", Action(QStringLiteral("ArchivoGuardarimagen"))},
        {"ToolButton4", Action(QStringLiteral("ArchivoCerrarimagen"))},
        {nullptr, nullptr},
        {nullptr, nullptr},
        {"ToolButton14", Action(QStringLiteral("OpcionesHistograma"))},
        {"ToolButton15", Action(QStringLiteral("OpcionesCierraHisto"))},
        {nullptr, nullptr},
        {"ToolButton10", Action(QStringLiteral("OpcionesHistorial"))},
        {"Prediagnostico", wizardButton},
        {nullptr, nullptr},
        {"ToolButton12", Action(QStringLiteral("AyudaContenido"))},
    };
    for (const auto& entry : buttons) {
        if (!entry.action) {
            toolBar_->addSeparator();
            continue;
        }
        toolBar_->addAction(entry.action);
        if (QWidget* button = toolBar_->widgetForAction(entry.action))
            button->setObjectName(Text(entry.button));
    }

    // The progress bar sits on the tool bar; the operation frame places it.
    progressBar_ = new QProgressBar(toolBar_);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setFixedSize(200, 13);
    progressBar_->setRange(0, 100);
    progressBar_->setTextVisible(false);
    progressBar_->setToolTip(Text("Procesando..."));
    progressBar_->setStatusTip(Text("Procesando..."));
    progressBar_->hide();
    progressBar_->setEnabled(false);
}

void TVALTOMain::BuildStatusBar()
{
    statusPanel_ = new QLabel(Text("Bienvenidos al Morvanel"));
    statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel_->setFixedWidth(StatusPanelWidth);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(statusPanel_);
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
        return true;
    }
    return QMainWindow::event(event);
}

void TVALTOMain::TimerTimer()
{
    timer_.stop();
    setEnabled(true);
}

TChild* TVALTOMain::ActiveImageWindow() const
{
    // The current window, which stays current while the program itself is not the active application.
    return qobject_cast<TChild*>(area_->currentSubWindow());
}

// A submenu's enabled state is set on the menu itself, which its item
// follows: set on the item alone, it would come back on when the main window
// is enabled at the end of the start-up pause.
void TVALTOMain::EnableImageCommands()
{
    for (const char* name : {"VentanaMosaico", "VentanaCascada", "VentanaArreglaIconos", "ArchivoGuardarimagen",
                             "ArchivoGuardarimagencomo", "ArchivoCerrarimagen"})
        Action(Text(name))->setEnabled(true);
    for (const char* name : {"MenuEfectosOpciones", "MenuRuidosOpciones", "MenuIgualasOpciones", "MenuFiltrosOpciones",
                             "OpcionesHistogram", "MenuMorfologia"})
        Menu(Text(name))->setEnabled(true);
}

void TVALTOMain::DisableImageCommands()
{
    for (const char* name : {"VentanaMosaico", "VentanaCascada", "VentanaArreglaIconos", "ArchivoGuardarimagen",
                             "ArchivoGuardarimagencomo", "ArchivoCerrarimagen"})
        Action(Text(name))->setEnabled(false);
    // "Morfologia" stays enabled once an image has been opened: its editor
    // works without an image.
    for (const char* name : {"MenuEfectosOpciones", "MenuRuidosOpciones", "MenuIgualasOpciones", "MenuFiltrosOpciones",
                             "OpcionesHistogram"})
        Menu(Text(name))->setEnabled(false);
}

void TVALTOMain::ShowAdvancedMenus()
{
    for (const char* name : {"OpcionesHistogram", "MenuEfectosOpciones", "MenuIgualasOpciones", "MenuRuidosOpciones",
                             "MenuFiltrosOpciones", "MenuMorfologia"})
        Menu(Text(name))->menuAction()->setVisible(true);
    for (const char* name : {"OpcionesBinariza", "OpcionesEtiqueta", "OpcionesContornos", "OpcionesNumNucleos",
                             "OpcionesHistograma", "OpcionesCierraHisto"})
        Action(Text(name))->setVisible(true);
}

void TVALTOMain::HideAdvancedMenus()
{
    for (const char* name : {"OpcionesHistogram", "MenuEfectosOpciones", "MenuIgualasOpciones", "MenuRuidosOpciones",
                             "MenuFiltrosOpciones", "MenuMorfologia"})
        Menu(Text(name))->menuAction()->setVisible(false);
    // The two histogram actions are also the tool-bar buttons ToolButton14 and ToolButton15.
    for (const char* name : {"OpcionesBinariza", "OpcionesEtiqueta", "OpcionesContornos", "OpcionesNumNucleos",
                             "OpcionesHistograma", "OpcionesCierraHisto"})
        Action(Text(name))->setVisible(false);
}

void TVALTOMain::PWOptionsExecute()
{
    QAction* item = Action(QStringLiteral("PWOptions"));
    if (passwordDlg_->AdvancedActive()) {
        HideAdvancedMenus();
        item->setText(Text("Activar Opciones Avanzadas"));
        passwordDlg_->SetAdvancedActive(false);
        return;
    }
    prompts_.AskPassword(*passwordDlg_);
    passwordDlg_->Password()->clear();
    if (passwordDlg_->AdvancedActive()) {
        ShowAdvancedMenus();
        item->setText(Text("Desactivar Opciones Avanzadas"));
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
    TAboutBox box(ProjectWebPage(), this);
    box.setEnabled(true);
    prompts_.RunModal(box);
}

void TVALTOMain::ArchivoSalirExecute()
{
    close();
}

void TVALTOMain::closeEvent(QCloseEvent* event)
{
    // Every child closes without a question, the last first; unsaved results are lost.
    const QList<QMdiSubWindow*> children = area_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->close();
    event->accept();
}

void TVALTOMain::ShowError(const std::exception& error)
{
    prompts_.Show(QStringLiteral("VALTO"), QString::fromUtf8(error.what()), MessageIcon::Error);
}

}  // namespace valto
