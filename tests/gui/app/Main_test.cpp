#include "GuiTestSupport.h"

#include "app/About.h"
#include "app/MainCommands.h"
#include "app/Password.h"
#include "app/Settings.h"
#include "app/VALTOSplash.h"
#include "app/okcancl1.h"
#include "app/windows/DialogoDatos.h"
#include "app/windows/EscalaImage.h"
#include "app/windows/Image.h"
#include "app/windows/Unidad_Colores.h"
#include "history/BuscaID.h"
#include "history/PatientStore.h"
#include "history/histbueno.h"
#include "imaging/BitmapFile.h"
#include "morphology/Unidad_EE.h"
#include "platform/CoreText.h"
#include "prediagnosis/Wizard.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace valto;
using namespace valto::test;

namespace {

// Gives the object names in menu order. Separators and submenus are actions too, so they show up
// under their own names and a test on the result also pins where they sit.
QStringList Names(const QList<QAction*>& actions)
{
    // An action without an object name adds an empty string, so an unnamed entry still makes a
    // comparison fail instead of dropping out.
    QStringList names;
    for (const QAction* action : actions)
        names << action->objectName();
    return names;
}

}  // namespace

// Records the addresses the about box hands to the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they arrived; a test reads both the count and the first entry.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name given as a string, so it has to stay a slot taking
    // one QUrl. A rename here would still compile but the addresses would no longer arrive.
    void Open(const QUrl& url) { opened << url; }
};

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data is not a test itself: it fills the table for the test of the same name, which then runs
// once per row. Helpers therefore have to stay outside the private slots section, or they would be
// run as tests.
class MainTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, and its folder is removed with it. Tests share it, so the
    // two that write a patient database use different file names; otherwise the patient saved by
    // one would turn up in the other.
    QTemporaryDir dir_;

    // Qt reports hidden items as disabled, so their enabled state shows once
    // the advanced options are on.
    static void ShowAdvanced(MainFixture& f)
    {
        // Queued before the trigger because trigger() runs the command, password question
        // included, before it returns.
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
    }

    // Writes a 12 x 9 gradient under the given name in the shared folder and returns its full
    // path. Tests that pass the same name get the same path, which is harmless since the picture
    // is the same as well.
    QString SmallPicture(const char* name)
    {
        // The name is taken as UTF-8, like the other narrow strings in these tests.
        const QString path = dir_.filePath(QString::fromUtf8(name));
        WritePicture(path, Gradient(12, 9));
        return path;
    }

private slots:
    // The window refuses input until its start-up timer has fired; the handler both enables the
    // window and stops the timer.
    void StartsDisabledUntilTheTimerFires()
    {
        // The false argument keeps the fixture in the start-up pause. A fixture made without it is
        // already past the pause, as the tests that use commands at once rely on.
        MainFixture f(false);
        QVERIFY(!f.main->isEnabled());
        QVERIFY(f.main->Timer().isActive());
        // One millisecond more than the 2500 of the splash timer checked further down, so a change
        // to one interval has to be weighed against the other.
        QCOMPARE(f.main->Timer().interval(), 2501);
        // Calls the handler directly, which spares the test a wait of two and a half seconds.
        f.main->TimerTimer();
        QVERIFY(f.main->isEnabled());
        QVERIFY(!f.main->Timer().isActive());
    }

    void MainWindowLooksAsDesigned()
    {
        MainFixture f;
        QCOMPARE(f.main->windowTitle(), QStringLiteral("V A L T O"));
        QCOMPARE(f.main->StatusText(), QStringLiteral("Bienvenidos al Morvanel"));
        // The panel is looked up by object name, so the name is part of what the window has to
        // keep.
        QCOMPARE(f.main->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->width(), 475);
        QProgressBar* bar = f.main->ProgressBar();
        QCOMPARE(bar->size(), QSize(200, 13));
        // isHidden() tells that the bar itself was hidden. isVisible() would also be false merely
        // because a parent is not shown.
        QVERIFY(bar->isHidden());
        QVERIFY(!bar->isEnabled());
        QCOMPARE(bar->toolTip(), QStringLiteral("Procesando..."));
        const MainWindowState& state = f.main->State();
        // Counter and base name together give the names of results: 1 and "Untitled" lead to the
        // "Untitled1.bmp" that the closing tests expect, and the next result is "Untitled2.bmp".
        QCOMPARE(state.ResultCounter, 1);
        QCOMPARE(state.ResultBaseName, QStringLiteral("Untitled"));
        QVERIFY(!state.WizardMode);
        QVERIFY(state.ImageReportText.isEmpty());
        // Only that some folder is set is checked, since the actual folder depends on the machine.
        QVERIFY(!state.LastImageFolder.isEmpty());
    }

    // One row per action with its state in a fresh window, before any picture is open. Actions
    // that need a picture start disabled but visible, while the advanced ones start hidden.
    void ActionsStartAsDesigned_data()
    {
        // Columns have to be declared before the first row, in the order in which the values are
        // streamed into it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        const struct {
            const char* name;
            bool enabled;
            bool visible;
        } rows[] = {
            {"ArchivoAbririmagen", true, true},
            {"ArchivoGuardarimagen", false, true},
            {"ArchivoGuardarimagencomo", false, true},
            {"ArchivoCerrarimagen", false, true},
            {"PWOptions", true, true},
            {"ArchivoSalir", true, true},
            {"OpcionesHistorial", true, true},
            {"OpcionesPredPasoaPaso", true, true},
            {"OpcionesPatrons", true, true},
            {"AyudaAcercade", true, true},
            {"VentanaMosaico", false, true},
            {"VentanaCascada", false, true},
            {"VentanaArreglaIconos", false, true},
            {"AyudaContenido", true, true},
            {"AyudaIndice", true, true},
            // Qt reports a hidden action as disabled.
            {"OpcionesBinariza", false, false},
            {"OpcionesEtiqueta", false, false},
            {"OpcionesContornos", false, false},
            {"OpcionesNumNucleos", false, false},
            {"OpcionesHistograma", false, false},
            {"OpcionesCierraHisto", false, false},
            {"N5Opciones", false, false},
            {"N6Opciones", false, false},
            {"N3", false, false},
        };
        // The action name serves as row tag as well, so a failure names the action it is about.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.name) << row.enabled << row.visible;
    }

    // Builds a new main window for each row, so no row sees a state changed by another.
    void ActionsStartAsDesigned()
    {
        // QFETCH finds the column by the variable's name and checks its type, so both have to
        // match the addColumn calls.
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        MainFixture f;
        QAction* action = f.main->findChild<QAction*>(name);
        // QVERIFY leaves the test when it fails, which keeps the lines below from using a null
        // pointer.
        QVERIFY(action);
        QCOMPARE(action->isEnabled(), enabled);
        QCOMPARE(action->isVisible(), visible);
    }

    // These entries are menus, not plain commands, so they are looked up through Menu() and judged
    // by their menu action.
    void AdvancedSubmenusStartOffAndHidden_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"OpcionesHistogram", "MenuEfectosOpciones", "MenuIgualasOpciones",
                                 "MenuRuidosOpciones", "MenuFiltrosOpciones", "MenuMorfologia"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    // Checks two separate switches: the advanced options decide whether a submenu is visible, an
    // open picture whether it is enabled. With the options on and no picture, it has to be visible
    // and still disabled.
    void AdvancedSubmenusStartOffAndHidden()
    {
        QFETCH(QString, name);
        MainFixture f;
        QMenu* menu = f.main->Menu(name);
        QVERIFY(menu);
        QVERIFY(!menu->menuAction()->isVisible());
        // Needed before the enabled state is read: a hidden menu reports itself disabled whatever
        // its own setting, so the last check would prove nothing without it.
        ShowAdvanced(f);
        QVERIFY(menu->menuAction()->isVisible());
        QVERIFY(!menu->menuAction()->isEnabled());
    }

    // Expected texts as they stand in the menus. The ampersand marks the access key and is part of
    // the compared text. An empty hint or shortcut is an expectation too: that row asserts that
    // the action has none.
    void CaptionsHintsAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcut");
        const struct {
            const char* name;
            const char* caption;
            const char* hint;
            const char* shortcut;
        } rows[] = {
            {"ArchivoAbririmagen", "&Abrir imagen...", "Abrir una imagen", "Ctrl+A"},
            {"ArchivoGuardarimagen", "&Guardar imagen", "Guardar imagen", "Ctrl+G"},
            {"ArchivoGuardarimagencomo", "G&uardar imagen como...", "Guardar imagen como...", ""},
            {"ArchivoCerrarimagen", "&Cerrar imagen", "Cerrar la imagen", "Ctrl+F4"},
            {"PWOptions", "Activar Opciones Avanzadas", "", ""},
            {"ArchivoSalir", "&Salir", "Salir", "Ctrl+S"},
            {"OpcionesHistorial", "&Historial Clinico", "Historial clìnico", "Ctrl+H"},
            {"OpcionesPredPasoaPaso", "Prediagnostico Paso a Paso", "Cierra el historial", ""},
            {"OpcionesHistograma", "&Ver histograma", "Muestra el histograma de la imagen", "Ctrl+M"},
            {"OpcionesCierraHisto", "Cerrar His&tograma", "Cierra el histograma", ""},
            {"OpcionesFltHisto", "Filtra el Histograma &1", "Filtra el histograma de la imagen", ""},
            {"OpcionesFltHisto2", "Filtra el Histograma &2", "2da implementacion para filtrar el histograma", ""},
            {"MorfologiaCreaEE", "Crear Elemento Estructura", "", ""},
            {"OpcionesBinariza", "&Binarizacion de los objetos",
             "Binarizado de los objetos de la imagen por reconocimiento de formas", ""},
            {"OpcionesEtiqueta", "&Etiquetado de los objetos",
             "Etiquetado de los objetos de la imagen por reconocimiento de formas", ""},
            {"OpcionesContornos", "&Contornos de los objetos", "Detecta los contornos de los objetos de la imagen", ""},
            {"OpcionesNumNucleos", "Numero de Nucleos", "", ""},
            {"OpcionesPatrons", "&Análisis de Imagen", "Detecta los patrones relevantes de la imagen", ""},
            {"VentanaMosaico", "&Mosaico", "Acomoda las ventanas en mosaico", ""},
            {"VentanaCascada", "&Cascada", "Acomoda las ventanas en cascada", ""},
            {"VentanaArreglaIconos", "&Arregla iconos", "Arregla los iconos", ""},
            {"AyudaContenido", "&Contenido", "Contenido", "F1"},
            {"AyudaIndice", "&Indice", "Indice", ""},
            {"AyudaAcercade", "&Acerca de...", "Acerca de", "Ctrl+Alt+A"},
        };
        // The source strings are UTF-8, and captions such as "&Análisis de Imagen" hold accented
        // letters, so each one goes through fromUtf8.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.name) << QString::fromUtf8(row.caption)
                                    << QString::fromUtf8(row.hint) << QString::fromUtf8(row.shortcut);
    }

    void CaptionsHintsAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcut);
        MainFixture f;
        QAction* action = f.main->Action(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        // The hint is kept as status tip, the text that Qt sends to the main window when the
        // pointer rests on the entry.
        QCOMPARE(action->statusTip(), hint);
        // Compares key sequences rather than strings, so the way a shortcut is spelled does not
        // matter. An empty string gives an empty sequence, which equals that of an action without
        // a shortcut.
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    }

    // Compares whole menus, separators included, so an entry that is added, lost or moved makes
    // the test fail even if each command still works.
    void MenusKeepTheirOrder()
    {
        MainFixture f;
        // The names starting with N stand in the lists along with the commands, because separators
        // are entries with an object name of their own.
        QCOMPARE(Names(f.main->Menu(QStringLiteral("MenuArchivo"))->actions()),
                 QStringList({"ArchivoAbririmagen", "ArchivoGuardarimagen", "ArchivoGuardarimagencomo",
                              "ArchivoCerrarimagen", "N1Archivo", "PWOptions", "N4", "ArchivoSalir"}));
        // The submenus appear here under the same names by which Menu() finds them.
        QCOMPARE(Names(f.main->Menu(QStringLiteral("MenuOpciones"))->actions()),
                 QStringList({"OpcionesHistorial", "OpcionesBaseDatos", "OpcionesPredPasoaPaso", "N3Opciones",
                              "OpcionesHistogram", "N5Opciones", "MenuEfectosOpciones", "MenuIgualasOpciones",
                              "MenuRuidosOpciones", "MenuFiltrosOpciones", "MenuMorfologia", "N6Opciones",
                              "OpcionesBinariza", "OpcionesEtiqueta", "OpcionesContornos", "N3", "OpcionesNumNucleos",
                              "OpcionesPatrons"}));
        QCOMPARE(Names(f.main->Menu(QStringLiteral("OpcionesHistogram"))->actions()),
                 QStringList({"OpcionesHistograma", "OpcionesCierraHisto", "OpcionesFltHisto", "OpcionesFltHisto2"}));
        QCOMPARE(Names(f.main->Menu(QStringLiteral("MenuVentana"))->actions()),
                 QStringList({"VentanaMosaico", "VentanaCascada", "VentanaArreglaIconos"}));
        QCOMPARE(Names(f.main->Menu(QStringLiteral("MenuAyuda"))->actions()),
                 QStringList({"AyudaContenido", "AyudaIndice", "N2Ayuda", "AyudaAcercade"}));
        // Only the first three entries are compared here; the full content of this menu is checked
        // in the test on the morphology rows.
        const QStringList morphology = Names(f.main->Menu(QStringLiteral("MenuMorfologia"))->actions());
        QCOMPARE(morphology.mid(0, 3), QStringList({"MorfologiaCreaEE", "N1Morfologia", "Erosin1"}));
        const QStringList filters = Names(f.main->Menu(QStringLiteral("MenuFiltrosOpciones"))->actions());
        // Takes the last two entries, so the filters in front of them can grow in number while the
        // two submenus have to stay at the end.
        QCOMPARE(filters.mid(filters.size() - 2), QStringList({"MenuFiltrosPunto", "MenuFiltrosMArit"}));
        QCOMPARE(f.main->Menu(QStringLiteral("MenuFiltrosPunto"))->menuAction()->statusTip(),
                 QStringLiteral("Filtros de punto"));
    }

    // Turns the tool bar into a list of button names with "|" for a separator, so one comparison
    // covers order and grouping.
    void ToolBarKeepsItsOrder()
    {
        MainFixture f;
        QStringList buttons;
        // A separator has no button name worth comparing, hence the sign. For the others the name
        // is that of the button made for the action, which can differ from the name of the action.
        for (QAction* action : f.main->ToolBar()->actions())
            buttons << (action->isSeparator() ? QStringLiteral("|")
                                              : f.main->ToolBar()->widgetForAction(action)->objectName());
        QCOMPARE(buttons,
                 QStringList({"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "|", "|", "ToolButton14",
                              "ToolButton15", "|", "ToolButton10", "Prediagnostico", "|", "ToolButton12"}));
        // The hidden button still holds its place in the list above, because that list goes by
        // actions and not by what is on show.
        QVERIFY(f.main->ToolBar()->findChild<QWidget*>(QStringLiteral("ToolButton14"))->isHidden());
        QVERIFY(!f.main->ToolBar()->findChild<QWidget*>(QStringLiteral("ToolButton3"))->isEnabled());
        // findChild also filters by type, so this finds the action called Prediagnostico and not
        // the tool button that has the same name.
        QCOMPARE(f.main->findChild<QAction*>(QStringLiteral("Prediagnostico"))->statusTip(),
                 QStringLiteral("Prediagnostico Paso a Paso"));
    }

    // Walks the table of image operations and checks that each row became an action with the row's
    // caption and hint and that it was placed somewhere the user can reach.
    void EveryTableRowHasItsActionInItsMenu()
    {
        MainFixture f;
        for (const ImageOperation& op : ImageOperations()) {
            // Pointer and size are passed together, so the conversion does not depend on a
            // terminating zero after the text.
            const QString name = QString::fromUtf8(op.action.data(), qsizetype(op.action.size()));
            QAction* action = f.main->Action(name);
            QVERIFY2(action, qPrintable(name));
            QCOMPARE(action->text(), QString::fromUtf8(op.MenuCaption().data(), qsizetype(op.MenuCaption().size())));
            QCOMPARE(action->statusTip(), QString::fromUtf8(op.MenuHint().data(), qsizetype(op.MenuHint().size())));
            // associatedObjects() holds the menus and tool bars an action was added to. If it is
            // empty, the action exists but no user could find it.
            QVERIFY2(!action->associatedObjects().isEmpty(), qPrintable(name + " sits in no menu"));
        }
        // Every advanced family has its menu whether or not its rows exist yet.
        for (const char* menu :
             {"MenuEfectosOpciones", "MenuIgualasOpciones", "MenuRuidosOpciones", "MenuFiltrosOpciones",
              "MenuFiltrosPunto", "MenuFiltrosMArit", "MenuMorfologia", "Erosin1"})
            QVERIFY2(f.main->Menu(QString::fromUtf8(menu)), menu);
    }

    // Matches actions and table rows in both directions: an action with no row, an action named by
    // two rows and a row that made no action all fail.
    void EveryActionComesFromExactlyOneTableRow()
    {
        MainFixture f;
        QHash<QString, int> rows;
        // The command table also has entries of other kinds, and only those that stand for an
        // action are counted.
        for (const MainCommand& row : MainCommands())
            if (row.item == CommandItem::Action)
                ++rows[ToQString(row.name)];
        // Both tables add to the same counters, so a name used once in each comes to 2 and fails
        // below.
        for (const ImageOperation& op : ImageOperations())
            ++rows[ToQString(op.action)];
        // Only direct children are taken. The actions that menus own for themselves, such as those
        // that open a submenu, lie deeper and have no row of their own.
        const QList<QAction*> actions = f.main->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        // With an empty list the loop below would pass without checking anything.
        QVERIFY(!actions.isEmpty());
        // value() gives 0 for a name that has no row, so missing and doubled rows are caught by
        // the same comparison and the message states the count.
        for (const QAction* action : actions)
            QVERIFY2(rows.value(action->objectName()) == 1,
                     qPrintable(action->objectName() + " is made by " +
                                QString::number(rows.value(action->objectName())) + " rows"));
        // The loop finds actions without a row; this comparison finds the opposite, a row name for
        // which no action was made.
        QCOMPARE(actions.size(), rows.size());
        // Every button of the tool bar shows an action made by a row.
        for (QAction* action : f.main->ToolBar()->actions())
            QVERIFY(action->isSeparator() || actions.contains(action));
    }

    // The fixed entry for the structuring element and its separator come first, then the rows of
    // the operations table with the erosion commands gathered in a submenu.
    void MorphologyRowsFollowTheEditorAndItsSeparator()
    {
        MainFixture f;
        QCOMPARE(Names(f.main->Menu(QStringLiteral("MenuMorfologia"))->actions()),
                 QStringList({"MorfologiaCreaEE", "N1Morfologia", "Erosin1", "MorfologiaDilatacion", "N2Morfologia",
                              "MorfologiaApertura", "MorfologiaCerradura"}));
        QCOMPARE(Names(f.main->Menu(QStringLiteral("Erosin1"))->actions()),
                 QStringList({"MorfologiaErosion", "MorfologiaErosionFinal"}));
        // The object name and the title of this submenu differ. The rows added in the next test
        // name it by its title, so both have to stay.
        QCOMPARE(f.main->Menu(QStringLiteral("Erosin1"))->title(), QStringLiteral("Erosión"));
    }

    // Adds two rows to a finished window. The first goes into the existing submenu "Erosión" of
    // the morphology menu, the second to the end of that menu itself behind a new separator.
    void RowsAddedLaterLandInTheirMenusAndSubmenus()
    {
        // Rows as a subsystem adds them to the table, naming their menus by
        // object name or by caption, one with a separator before it.
        static const ImageOperation rows[] = {
            {.action = "PruebaErosion",
             .menuItem = "PruebaErosion1",
             .category = "Morfología",
             .menu = "MenuMorfologia",
             .submenu = "Erosión",
             .caption = "Erosion de prueba"},
            {.action = "PruebaApertura",
             .menuItem = "PruebaApertura1",
             .category = "Morfología",
             .menu = "Morfologia",
             .separatorBefore = "N9Morfologia",
             .caption = "Apertura de prueba"},
        };
        MainFixture f;
        // The rows are static and so outlive the main window, whether or not it keeps hold of them
        // after this call.
        f.main->AddImageCommands(rows);
        const QStringList morphology = Names(f.main->Menu(QStringLiteral("MenuMorfologia"))->actions());
        // The tail shows that the old last entry was left in place, with separator and command
        // following it. The erosion row must not appear here, as it belongs in the submenu.
        QCOMPARE(morphology.mid(morphology.size() - 3),
                 QStringList({"MorfologiaCerradura", "N9Morfologia", "PruebaApertura"}));
        // Looks at the last entry only: a row added later goes behind the ones already there.
        QCOMPARE(Names(f.main->Menu(QStringLiteral("Erosin1"))->actions()).last(), QStringLiteral("PruebaErosion"));
        QCOMPARE(f.main->Action(QStringLiteral("PruebaApertura"))->text(), QStringLiteral("Apertura de prueba"));
    }

    // Opening a picture enables the commands that need one but leaves the advanced menus hidden;
    // their enabled state can be read only once they are shown.
    void FirstOpenEnablesTheImageCommands()
    {
        MainFixture f;
        f.Open(SmallPicture("first.bmp"));
        QCOMPARE(f.ChildCount(), 1);
        for (const char* name : {"VentanaMosaico", "VentanaCascada", "VentanaArreglaIconos", "ArchivoGuardarimagen",
                                 "ArchivoGuardarimagencomo", "ArchivoCerrarimagen"})
            QVERIFY2(f.Action(name)->isEnabled(), name);
        for (const char* name : {"MenuEfectosOpciones", "MenuRuidosOpciones", "MenuIgualasOpciones",
                                 "MenuFiltrosOpciones", "OpcionesHistogram", "MenuMorfologia"})
            QVERIFY2(!f.MenuVisible(name), name);  // visibility belongs to the advanced options
        // No picture is opened after this point, so the menus found enabled below were enabled by
        // the open and not by the advanced options. The test on the submenus shows that the
        // options alone leave them disabled.
        ShowAdvanced(f);
        for (const char* name : {"MenuEfectosOpciones", "MenuRuidosOpciones", "MenuIgualasOpciones",
                                 "MenuFiltrosOpciones", "OpcionesHistogram", "MenuMorfologia"})
            QVERIFY2(f.MenuEnabled(name), name);
    }

    // Closing the last picture turns off the image commands and the advanced menus, except the
    // morphology menu, which has to stay enabled.
    void CloseImageDisablesButLeavesMorphology()
    {
        MainFixture f;
        // Switched on from the start. Otherwise the menus would be hidden and count as disabled,
        // and the checks after the close would pass without any effect of the close.
        ShowAdvanced(f);
        f.Open(SmallPicture("close.bmp"));
        f.Action("ArchivoCerrarimagen")->trigger();
        // A closed window is deleted later by a posted event. A test has no running event loop to
        // deliver it, so it is sent here; without it the window could still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.ChildCount(), 0);
        for (const char* name : {"VentanaMosaico", "VentanaCascada", "VentanaArreglaIconos", "ArchivoGuardarimagen",
                                 "ArchivoGuardarimagencomo", "ArchivoCerrarimagen"})
            QVERIFY2(!f.Action(name)->isEnabled(), name);
        for (const char* name : {"MenuEfectosOpciones", "MenuRuidosOpciones", "MenuIgualasOpciones",
                                 "MenuFiltrosOpciones", "OpcionesHistogram"})
            QVERIFY2(!f.MenuEnabled(name), name);
        QVERIFY(f.MenuEnabled("MenuMorfologia"));
    }

    // Counterpart to the test above: with two pictures open, closing one leaves a window for the
    // commands to work on, so they may not be turned off.
    void CloseImageWithAnotherWindowOpenKeepsTheCommands()
    {
        MainFixture f;
        f.Open(SmallPicture("one.bmp"));
        f.Open(SmallPicture("two.bmp"));
        f.Action("ArchivoCerrarimagen")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.ChildCount(), 1);
        QVERIFY(f.Action("ArchivoGuardarimagen")->isEnabled());
    }

    // The order in which windows were last active decides which one comes next, not the order in
    // which they were opened.
    void ClosingAWindowActivatesThePreviouslyActiveOne()
    {
        MainFixture f;
        f.Open(SmallPicture("first.bmp"));
        TChild* first = f.main->ActiveImageWindow();
        f.Open(SmallPicture("second.bmp"));
        f.Open(SmallPicture("third.bmp"));
        TChild* third = f.main->ActiveImageWindow();
        // The test means something only if the pointers belong to different windows, so this is
        // settled before they are compared.
        QVERIFY(first && third && first != third);
        // third, then first active: closing first goes back to third, not on to second.
        QMdiArea* area = f.main->findChild<QMdiArea*>();
        // Activating third and then first makes third the one last active before first. By order
        // of opening, second would be the neighbour of first, so a wrong rule shows up as a
        // different window.
        area->setActiveSubWindow(third);
        area->setActiveSubWindow(first);
        QCOMPARE(f.main->ActiveImageWindow(), first);
        f.Action("ArchivoCerrarimagen")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.main->ActiveImageWindow(), third);
    }

    // The close command in the window's own menu does not touch the commands of the main window.
    // Saving thus stays enabled with no window left, and has to end quietly.
    void PopupCloseLeavesTheCommandsEnabledAndSaveThenDoesNothing()
    {
        MainFixture f;
        f.Open(SmallPicture("popup.bmp"));
        TChild* child = f.main->ActiveImageWindow();
        QVERIFY(child);
        // This action belongs to the image window, unlike ArchivoCerrarimagen, which belongs to
        // the main window and disables the commands.
        child->Action(QStringLiteral("VentanaCerrar"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.ChildCount(), 0);
        QVERIFY(f.Action("ArchivoGuardarimagen")->isEnabled());
        f.Action("ArchivoGuardarimagen")->trigger();
        f.Action("ArchivoGuardarimagencomo")->trigger();
        // No folder recorded means that no save dialog was asked for, and the next check shows
        // that no message came up either.
        QVERIFY(f.prompts.saveFolders.isEmpty());
        QVERIFY(f.prompts.shown.empty());
    }

    void StatusPanelShowsTheHints()
    {
        MainFixture f;
        // showStatusText() sends a status tip event to the given widget, the same way as hovering
        // over the entry does, so no mouse movement is needed.
        f.Action("ArchivoAbririmagen")->showStatusText(f.main.get());
        QCOMPARE(f.main->StatusText(), QStringLiteral("Abrir una imagen"));
    }

    // Qt appends a child to its parent's list as it is made, so the order of the dialogs among the
    // children is the order in which they were created.
    void FormsAreMadeOnceInOrderAndHidden()
    {
        MainFixture f;
        QStringList order;
        for (QObject* child : f.main->children())
            if (auto* dialog = qobject_cast<QDialog*>(child)) {
                // Dialogs only: menus, tool bars and other children are passed over by the cast.
                order << dialog->objectName();
                QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
            }
        QCOMPARE(order, QStringList({"Crea_EE", "Colores", "HistorialClinico", "IDBusca", "Win_Wizard", "PasswordDlg",
                                     "OKBottomDlg"}));
        // The list above compares names; this checks that the wizard accessor also returns a form
        // of this class, since qobject_cast gives null for any other.
        QVERIFY(qobject_cast<TOKBottomDlg*>(f.main->Win_Wizard()));
    }

    // Follows a click on the link through to Qt's URL service and makes sure that the click does
    // not close the box; only the OK button does.
    void AboutBoxOpensThePageAndStaysOpenUntilOk()
    {
        MainFixture f;
        UrlCatcher catcher;
        // Handlers for both schemes are set, so the address is caught whichever of the two it uses
        // and no real browser starts during the test.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
        bool stayedOpen = false;
        QStringList texts;
        // The queued function takes the place of the user while the box is open. It collects what
        // it needs into local variables, because the box no longer exists once the command
        // returns.
        f.prompts.QueueModal([&](QDialog& dialog) -> int {
            // The cast to a reference throws if another dialog comes up, so the test cannot go on
            // with the wrong one.
            auto& box = dynamic_cast<TAboutBox&>(dialog);
            texts << box.windowTitle() << box.AboutTitleLbl()->text() << box.AboutVerLbl()->text()
                  << box.AboutValtositeLabel()->toolTip() << box.AboutValtositeLabel()->text();
            const bool enabled = box.isEnabled();
            QTest::mouseClick(box.AboutValtositeLabel(), Qt::LeftButton);
            // Read between the click on the link and the click on OK. Taken any later, it would
            // show the box as OK leaves it.
            stayedOpen = enabled && box.result() == 0 && box.isEnabled();
            box.AboutOKButton()->click();
            return box.result();
        });
        f.Action("AyudaAcercade")->trigger();
        // The service does not own the catcher, which dies at the end of this test, so it has to
        // be taken out before a later link is sent to it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(f.prompts.modalForms, QStringList({"AboutBox"}));
        QCOMPARE(texts, QStringList({"Morvanel", "VALTO - Morvanel", "Versión 1.0", "Página web del proyecto",
                                     ProjectWebPage()}));
        QVERIFY(stayedOpen);
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.front(), QUrl(ProjectWebPage()));
        // The box is destroyed when closed; the next command makes a fresh one.
        QVERIFY(f.main->findChildren<TAboutBox*>().isEmpty());
    }

    // When the browser cannot be started, the user gets the address in a message to copy by hand,
    // and the about box stays open.
    void Issue17_ALinkNoBrowserCanOpenShowsTheAddress()
    {
        MainFixture f;
        bool stayedOpen = false;
        f.prompts.QueueModal([&](QDialog& dialog) -> int {
            auto& box = dynamic_cast<TAboutBox&>(dialog);
            // Stands in for the system's browser: the return value tells the box whether the
            // address could be opened, so false takes the path with the message.
            box.SetBrowser([](const QUrl&) { return false; });
            QTest::mouseClick(box.AboutValtositeLabel(), Qt::LeftButton);
            stayedOpen = box.result() == 0 && box.isEnabled();
            box.AboutOKButton()->click();
            return box.result();
        });
        f.Action("AyudaAcercade")->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().title, QStringLiteral("Morvanel"));
        // Only the end of the text is fixed, the address on a line of its own. The wording before
        // it can change without breaking the test.
        QVERIFY2(f.prompts.shown.front().text.endsWith(QStringLiteral("\n") + ProjectWebPage()),
                 qPrintable(f.prompts.shown.front().text));
        QCOMPARE(f.prompts.shown.front().icon, MessageIcon::Information);

        // A browser that starts says nothing.
        f.prompts.QueueModal([&](QDialog& dialog) -> int {
            auto& box = dynamic_cast<TAboutBox&>(dialog);
            // Set again because each command makes a new box, which knows nothing of the function
            // given to the first.
            box.SetBrowser([](const QUrl&) { return true; });
            QTest::mouseClick(box.AboutValtositeLabel(), Qt::LeftButton);
            box.AboutOKButton()->click();
            return box.result();
        });
        f.Action("AyudaAcercade")->trigger();
        // Still 1, the message from the first half: the record is not cleared in between, so a
        // second message would make it 2.
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    }

    void Issue17_TilingAndCascadingKeepTheMainWindowsSize()
    {
        // Three 640 x 480 pictures tile into tiles smaller than they are; the
        // main window keeps its size, and the area scrolls instead.
        MainFixture f;
        // A fixed starting size, large enough for one picture but not for three beside each other.
        f.main->resize(800, 600);
        // Lets the pending resize and layout events run, so the comparison sees the settled size.
        QCoreApplication::processEvents();
        QCOMPARE(f.main->size(), QSize(800, 600));
        for (int i = 0; i < 3; ++i)
            f.main->OpenResultWindow(QString(), Gradient(640, 480), 0);
        // trigger() does nothing on a disabled action, so the arranging commands have to be
        // enabled for the loop to test them.
        f.main->EnableImageCommands();
        // Tiling comes twice, the second time from a cascade, so it is tested from two different
        // starting layouts.
        for (const char* command : {"VentanaMosaico", "VentanaCascada", "VentanaMosaico"}) {
            QVERIFY(f.Action(command)->isEnabled());
            f.Action(command)->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(f.main->size(), QSize(800, 600));
            for (QMdiSubWindow* window : f.main->ClientArea()->subWindowList()) {
                // Equal minimum and maximum mean a fixed size. Arranging may move such a window
                // but not shrink it to its tile, which the next check confirms.
                QCOMPARE(window->minimumSize(), window->maximumSize());
                QCOMPARE(window->size(), window->minimumSize());
            }
        }
        // Two pictures side by side need at least 1280 pixels, more than the 800 of the main
        // window, so the area has to offer scrolling.
        QVERIFY(f.main->ClientArea()->horizontalScrollBar()->isVisible());
        // A smaller main window stays as small as it is made.
        f.main->resize(600, 400);
        // Without this, a layout that pushes the window back to a larger size might act only after
        // the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(f.main->size(), QSize(600, 400));
    }

    // Shows five dialogs one after the other and checks that each has a fixed size, equal to the
    // one it is shown with.
    void DialogsKeepTheSizeOfTheirContents()
    {
        MainFixture f;
        TScale scale;
        TDataDialog data;
        // Filled before it is shown, so that its size is taken with the caption, label and range
        // in place.
        data.SetupDataDialog({.dialogCaption = "Brillo de la imagen",
                              .label = "Brillo: (-225 a 255)",
                              .lower = -255,
                              .upper = 255,
                              .initial = 0,
                              .initialText = "0"});
        TAboutBox about(ProjectWebPage(), f.prompts);
        // Three of the dialogs are made here, while the other two belong to the main window. The
        // table only points to them and frees none.
        const struct {
            const char* name;
            QDialog* dialog;
        } rows[] = {
            {"scale", &scale},
            {"parameter", &data},
            {"about", &about},
            {"password", f.main->PasswordDlg()},
            {"grey value", f.main->Colores()},
        };
        for (const auto& row : rows) {
            // The sizes are read after the dialog is on screen, because showing it is what
            // completes its layout.
            row.dialog->show();
            QVERIFY2(QTest::qWaitForWindowExposed(row.dialog), row.name);
            // A dialog border: the user cannot drag the dialog to another size.
            QVERIFY2(row.dialog->minimumSize() == row.dialog->maximumSize(), row.name);
            QVERIFY2(row.dialog->size() == row.dialog->minimumSize(), row.name);
            // Hidden again so that the next dialog is shown without this one on screen.
            row.dialog->hide();
        }
    }

    // Every road out of the program and out of one image window, with an
    // opened picture and, on the rows that say so, a result nobody saved.
    void LeavingWithAnUnsavedResultAsksFirst_data()
    {
        // The answer is carried as an int, a type Qt Test can store without further registration,
        // and is turned back into the enumeration in the test.
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        const char* roads[] = {"Ctrl+S", "ToolButton1", "menu", "close box", "window close box", "Cerrar imagen"};
        // Gives three rows for each of the six roads, 18 in all, with names such as "Ctrl+S,
        // Cancelar".
        for (const char* road : roads) {
            const QString name = QString::fromUtf8(road);
            // With everything saved no question is due, yet the queued answer is Cancel. If a
            // question were asked after all, the window would stay open and the row would fail.
            QTest::newRow(qPrintable(name + QStringLiteral(", all saved")))
                << name << false << int(UnsavedChoice::Cancel) << true;
            QTest::newRow(qPrintable(name + QStringLiteral(", Cancelar")))
                << name << true << int(UnsavedChoice::Cancel) << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", Descartar")))
                << name << true << int(UnsavedChoice::Discard) << true;
        }
    }

    // One body serves all rows: it sets up the windows, leaves by the road named in the row, then
    // checks the question and what is left open.
    void LeavingWithAnUnsavedResultAsksFirst()
    {
        QFETCH(QString, road);
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        MainFixture f;
        f.Open(SmallPicture("abierta.bmp"));
        // A guarded pointer turns null when its window is deleted, so it can be asked afterwards
        // whether the window is gone. A plain pointer would dangle.
        QPointer<TChild> window = f.main->ActiveImageWindow();
        if (unsaved)
            window = f.main->OpenResultWindow(QString(), Gradient(5, 4), 800);
        // Tells the four ways of ending the program from the two that close a single window:
        // "close box" counts as quitting, "window close box" and "Cerrar imagen" do not.
        const bool quitting = !road.contains(QStringLiteral("window")) && road != QStringLiteral("Cerrar imagen");
        // Queued on each row, even where no question is expected, so a wrong question would get a
        // known answer.
        f.prompts.QueueUnsaved(static_cast<UnsavedChoice>(answer));
        if (road == QStringLiteral("Ctrl+S")) {
            // A shortcut works only in the active window, so the key is sent after the window
            // system has made it active.
            f.main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
            QTest::keyClick(f.main.get(), Qt::Key_S, Qt::ControlModifier);
        } else if (road == QStringLiteral("ToolButton1")) {
            // On this road the row's text is also the object name of the button.
            f.main->ToolBar()->findChild<QToolButton*>(road)->click();
        } else if (road == QStringLiteral("menu")) {
            // Takes the entry out of the menu's own list instead of asking for the action by name,
            // which shows that it can be reached from this menu.
            const QList<QAction*> items = f.main->Menu(QStringLiteral("MenuArchivo"))->actions();
            const auto salir = std::find_if(items.begin(), items.end(), [](const QAction* item) {
                return item->objectName() == QStringLiteral("ArchivoSalir");
            });
            QVERIFY(salir != items.end());
            (*salir)->trigger();
        } else if (road == QStringLiteral("close box")) {
            f.main->close();
        } else if (road == QStringLiteral("window close box")) {
            // This is the result when the row has one, otherwise the opened picture, as the
            // pointer was changed above.
            window->close();
        } else {
            f.Action("ArchivoCerrarimagen")->trigger();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (unsaved) {
            // One question and no more, even though quitting closes two windows here.
            QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{1});
            const auto& question = f.prompts.unsavedAsked.front();
            QCOMPARE(question.title, quitting ? QStringLiteral("Salir") : QStringLiteral("Cerrar imagen"));
            QCOMPARE(question.saveCaption, quitting ? QStringLiteral("Guardar todo") : QStringLiteral("Guardar"));
            // The result was opened without a path, so the question lists it under the generated
            // name, made from "Untitled" and the first counter value 1.
            QVERIFY2(question.text.contains(QStringLiteral("Untitled1.bmp")), qPrintable(question.text));
            // Opened pictures are in their files: only the result is listed.
            QVERIFY2(!question.text.contains(QStringLiteral("abierta.bmp")), qPrintable(question.text));
        } else {
            QVERIFY(f.prompts.unsavedAsked.empty());
        }
        if (quitting) {
            QCOMPARE(!f.main->isVisible(), closes);
            // After a cancel both the opened picture and the result have to be there, which gives
            // 2: no window may be closed before the question is answered.
            QCOMPARE(f.ChildCount(), closes ? 0 : (unsaved ? 2 : 1));
        } else {
            QVERIFY(f.main->isVisible());
            // When a single window is closed the program goes on, and the guarded pointer tells
            // whether that window was deleted.
            QCOMPARE(window.isNull(), closes);
        }
    }

    // Saving everything on the way out asks for a path per result. If one of those dialogs is
    // cancelled, the program stays open, but what was already written stays written.
    void GuardarTodoSavesEveryResultBeforeLeaving()
    {
        MainFixture f;
        // Both results get the same path, yet the save dialogs are expected to propose the
        // numbered names Untitled1.bmp and Untitled2.bmp.
        f.main->OpenResultWindow(dir_.filePath(QStringLiteral("x.bmp")), Gradient(5, 4), 800);
        f.main->OpenResultWindow(dir_.filePath(QStringLiteral("x.bmp")), Gradient(3, 3), 800);
        const QString first = dir_.filePath(QStringLiteral("primera.bmp"));
        f.prompts.QueueUnsaved(UnsavedChoice::Save);
        // One path for two results: the first is saved to it, and the second dialog finds no
        // answer left and counts as cancelled.
        f.prompts.QueueSavePath(first);
        f.main->close();  // the second save dialog is cancelled: the program stays
        QVERIFY(f.main->isVisible());
        QCOMPARE(f.prompts.saveNames, QStringList({"Untitled1.bmp", "Untitled2.bmp"}));
        // Read back from disk, so this proves that the first picture was saved whole although
        // leaving was called off.
        QCOMPARE(ReadBitmapFile(first.toStdString()), Gradient(5, 4));
        // The saved result has left the list and only the 3 x 3 one remains, so a second attempt
        // need not save the first again.
        QCOMPARE(f.main->UnsavedWindows().size(), qsizetype(1));
        QVERIFY(f.prompts.unsavedAsked.back().text.contains(QStringLiteral("Untitled2.bmp")));

        f.prompts.QueueUnsaved(UnsavedChoice::Save);
        f.prompts.QueueSavePath(dir_.filePath(QStringLiteral("segunda.bmp")));
        f.main->close();
        QVERIFY(!f.main->isVisible());
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{2});
        // The question on the second attempt may no longer list the picture that now has its own
        // file.
        QVERIFY(!f.prompts.unsavedAsked.back().text.contains(QStringLiteral("primera.bmp")));
        QCOMPARE(ReadBitmapFile(dir_.filePath(QStringLiteral("segunda.bmp")).toStdString()), Gradient(3, 3));
    }

    void LeavingWithAPatientEnteredButNotSavedAsksFirst()
    {
        MainFixture f;
        THistorialClinico& form = *f.main->HistorialClinico();
        // Points the form at a new file in the temporary folder, which also lets the test read
        // back exactly what this run stored.
        form.SetDatabasePath(dir_.filePath(QStringLiteral("histo.db")));
        form.Nuevo1Click();
        // Typed into the field but not stored; this alone has to make the form count as edited.
        form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"))->setText(QStringLiteral("P7"));
        // No answer is queued, and the prompts then act as if the user had cancelled, so the
        // question is recorded and the window stays.
        f.main->close();
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{1});
        QCOMPARE(f.prompts.unsavedAsked[0].title, QStringLiteral("Historial Clinico"));
        QVERIFY(f.main->isVisible());
        f.prompts.QueueUnsaved(UnsavedChoice::Save);
        f.main->close();
        QVERIFY(!f.main->isVisible());
        // Opens the database anew from its file, so the patient is proven to be stored and not
        // merely held by the form.
        QCOMPARE(PatientStore(dir_.filePath(QStringLiteral("histo.db")).toStdString()).Ids(),
                 std::vector<std::string>{"P7"});
    }

    // Both kinds of unsaved work: a cancelled question about the pictures
    // after "Descartar" for the patient leaves everything as it was.
    void LeavingCancelledHalfWayLosesNothing()
    {
        MainFixture f;
        THistorialClinico& form = *f.main->HistorialClinico();
        form.SetDatabasePath(dir_.filePath(QStringLiteral("mitad.db")));
        form.Nuevo1Click();
        form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"))->setText(QStringLiteral("P7"));
        TChild* result = f.main->OpenResultWindow(QString(), Gradient(5, 4), 800);
        // The answers are used up in order: the first goes to the question about the patient, the
        // second to the one about the pictures.
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        f.prompts.QueueUnsaved(UnsavedChoice::Cancel);
        f.main->close();
        QVERIFY(f.main->isVisible());
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{2});
        // This order is what makes the case delicate, as the patient's data is given up before the
        // user is asked about the pictures.
        QCOMPARE(f.prompts.unsavedAsked[0].title, QStringLiteral("Historial Clinico"));
        QCOMPARE(f.prompts.unsavedAsked[1].title, QStringLiteral("Salir"));
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"))->text(), QStringLiteral("P7"));
        // "Descartar" may take effect only once leaving is certain. If the form were cleared at
        // the first answer, the cancel that follows would come too late and the patient would be
        // lost.
        QVERIFY(form.HasUnsavedEdits());
        QVERIFY(result->NeedsSaving());

        // Asked again, both questions come back; discarded, the program ends.
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        f.main->close();
        // The record runs on over both attempts: two questions each, so four. A count of three
        // would mean that the first attempt had dropped one kind of unsaved work.
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{4});
        QVERIFY(!f.main->isVisible());
        // The ID was typed in but discarded, so the store must hold no patient.
        QVERIFY(PatientStore(dir_.filePath(QStringLiteral("mitad.db")).toStdString()).Ids().empty());
    }

    // Opened pictures are already in their files, so nothing is unsaved and the program closes
    // them without stopping.
    void SalirClosesEveryOpenedPictureWithoutAQuestion()
    {
        MainFixture f;
        f.Open(SmallPicture("s1.bmp"));
        f.Open(SmallPicture("s2.bmp"));
        f.Action("ArchivoSalir")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.main->isVisible());
        QCOMPARE(f.ChildCount(), 0);
        QVERIFY(f.prompts.shown.empty());
    }

    void SplashShowsItselfForItsTimeThenGoes()
    {
        // The splash is not deleted here: it disposes of itself when its time is up, and the
        // guarded pointer shows that it did.
        QPointer<TSplash> splash = new TSplash;
        splash->show();
        QCOMPARE(splash->size(), QSize(400, 300));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->SplashTimer().isActive());
        QCOMPARE(splash->SplashTimer().interval(), 2500);
        // Called directly in place of waiting for the interval. The splash disappears at once but
        // is deleted only by the posted event sent below.
        splash->SplashTimerTimer();
        QVERIFY(!splash->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(splash.isNull());
    }

    // Messages from the core code reach the user through the prompts, except while the wizard
    // runs, when they are dropped.
    void CoreMessagesAreShownExceptInTheWizard()
    {
        MainFixture f;
        f.main->Messages().Show("Etiquetado", "Hay demasiados objetos", MessageIcon::Warning);
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().title, QStringLiteral("Etiquetado"));
        QCOMPARE(f.prompts.shown.front().text, QStringLiteral("Hay demasiados objetos"));
        QCOMPARE(f.prompts.shown.front().icon, MessageIcon::Warning);
        // State() gives access to the window's own state, so setting the flag here acts on the
        // next message.
        f.main->State().WizardMode = true;
        f.main->Messages().Show("Etiquetado", "Hay demasiados objetos", MessageIcon::Warning);
        // The count stays at 1: the same message sent a second time was not shown.
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    }

    void ArrangeIconsPutsMinimisedWindowsAtTheBottom()
    {
        MainFixture f;
        f.Open(SmallPicture("icon.bmp"));
        TChild* child = f.main->ActiveImageWindow();
        child->showMinimized();
        // Moved away from the left edge first, so the position found afterwards can only come from
        // the command.
        child->move(40, 40);
        f.Action("VentanaArreglaIconos")->trigger();
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height.
        // With a viewport 500 high, a window at the very bottom has bottom() 499, hence the 1
        // added.
        QCOMPARE(child->geometry().bottom() + 1, f.main->ClientArea()->viewport()->height());
        QCOMPARE(child->x(), 0);
    }
    // "Abrir con VALTO" hands the files to the program; each opens
    // with its own scale question once the start-up pause is over, a
    // cancelled scale skips only its file and a file that cannot be read
    // says so while the others still open.
    void FilesGivenAtStartOpenWithTheirScale()
    {
        // Starts inside the pause, so the files have to wait for the timer.
        MainFixture f(false);
        const QString first = SmallPicture("first.bmp");
        const QString skipped = SmallPicture("skipped.bmp");
        const QString last = SmallPicture("last.bmp");
        // One scale per file, in the order given: 800 for the first, 1000 for the missing one, 2
        // for the one to be skipped and 2000 for the last. The 2 plays the part of a cancelled
        // question.
        for (const int scale : {800, 1000, 2, 2000})
            f.prompts.QueueScale(scale);
        f.main->OpenStartupFiles({first, dir_.filePath(QStringLiteral("missing.bmp")), skipped, last});
        // Neither a window nor a question may appear before the timer handler runs.
        QCOMPARE(f.ChildCount(), 0);
        QCOMPARE(f.prompts.scaleQuestions, 0);
        f.main->TimerTimer();
        // The missing file takes a question as well. If it did not, the later files would get the
        // wrong scales and the magnifications checked below would not match.
        QCOMPARE(f.prompts.scaleQuestions, 4);
        QCOMPARE(f.ChildCount(), 2);
        // A single message, about the missing file; skipping a file by cancelling its scale is the
        // user's choice and is not reported.
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QVERIFY2(f.prompts.shown.front().text.contains(QStringLiteral("missing.bmp")),
                 qPrintable(f.prompts.shown.front().text));
        // By creation, index 0 is the first file and index 1 the last, whichever window is active.
        const QList<QMdiSubWindow*> windows = f.main->ClientArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(qobject_cast<TChild*>(windows[0])->ImagePath(), first);
        QCOMPARE(qobject_cast<TChild*>(windows[0])->Magnification(), 800);
        QCOMPARE(qobject_cast<TChild*>(windows[1])->ImagePath(), last);
        QCOMPARE(qobject_cast<TChild*>(windows[1])->Magnification(), 2000);
        QVERIFY(f.Action("ArchivoGuardarimagen")->isEnabled());
    }

    void FilesGivenAfterThePauseOpenAtOnce()
    {
        // The default fixture is past the start-up pause, so the files open within the call and no
        // timer has to be fired.
        MainFixture f;
        f.prompts.QueueScale(1260);
        f.main->OpenStartupFiles({SmallPicture("now.bmp")});
        QCOMPARE(f.ChildCount(), 1);
    }

    void TheMainWindowHasTheProgramsIcon()
    {
        MainFixture f;
        // An icon with no picture behind it reports no sizes, so this also fails if the icon is
        // set but its image cannot be loaded.
        QVERIFY(!f.main->windowIcon().availableSizes().isEmpty());
    }
};

// Names the class whose slots are to be run. The include that follows brings in the meta-object
// code of the Q_OBJECT classes declared in this source file, without which the test would not
// link.
VALTO_GUI_TEST_MAIN(MainTest)
#include "Main_test.moc"
