/*
 * Checks the password that unlocks the advanced items, from the salted hash kept in QSettings up
 * to the menus, actions and tool buttons it shows. The first tests call the password functions
 * directly on a QSettings object. The later ones build a MainFixture, queue an answer in
 * f.prompts, trigger PWOptions and then look at the window. The answer has to be queued before the
 * trigger that uses it up.
 */
#include "GuiTestSupport.h"

#include "app/Password.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>

using namespace valto;
using namespace valto::test;

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The helpers sit under plain private, so they are not run as tests.
class PasswordTest : public QObject {
    Q_OBJECT

private:
    // The names of the advanced items whose visibility is not `visible`.
    static QStringList AdvancedItemsNot(const MainFixture& f, bool visible)
    {
        // Collects every mismatch instead of stopping at the first, so one failed run names all
        // the wrong items. With visible = true the list holds the hidden ones, with false the
        // shown ones.
        QStringList wrong;
        for (const char* menu : {"OpcionesHistogram", "MenuEfectosOpciones", "MenuIgualasOpciones",
                                 "MenuRuidosOpciones", "MenuFiltrosOpciones", "MenuMorfologia"})
            if (f.MenuVisible(menu) != visible)
                wrong << QString::fromUtf8(menu);
        for (const char* action : {"OpcionesBinariza", "OpcionesEtiqueta", "OpcionesContornos", "OpcionesNumNucleos"})
            if (f.Action(action)->isVisible() != visible)
                wrong << QString::fromUtf8(action);
        // The tool bar lays its buttons out on the next turn of the event loop.
        QCoreApplication::processEvents();
        // isVisibleTo() tells whether the button would show if the tool bar were shown, so the
        // answer does not depend on the window being on screen.
        for (const char* button : {"ToolButton14", "ToolButton15"})
            if (f.main->ToolBar()->findChild<QWidget*>(QString::fromUtf8(button))->isVisibleTo(f.main->ToolBar()) !=
                visible)
                wrong << QString::fromUtf8(button);
        return wrong;
    }

    // QVERIFY reports only the failed expression, so the names of the wrong items are printed here
    // first, on one line.
    static bool AdvancedItemsVisible(const MainFixture& f, bool visible)
    {
        const QStringList wrong = AdvancedItemsNot(f, visible);
        if (!wrong.isEmpty())
            qWarning("%s", qPrintable(wrong.join(QLatin1Char(' '))));
        return wrong.isEmpty();
    }

    // Takes no `visible` argument because these three actions are expected to stay hidden in both
    // states.
    static bool SeparatorsHidden(const MainFixture& f)
    {
        for (const char* name : {"N5Opciones", "N6Opciones", "N3"})
            if (f.Action(name)->isVisible())
                return false;
        return true;
    }

private slots:
    // ChangedPasswordReplacesTheDefault stores "Otra Clave"; without this clearing, the later
    // tests that type "brondex" would be refused.
    void init() { QSettings().clear(); }

    // The fixed digest pins the salt before the password with nothing between them, and the result
    // as lower-case hex.
    void HashIsSaltedSha256()
    {
        // SHA-256 of "ab" + "c", that is of "abc".
        QCOMPARE(HashPassword(QStringLiteral("ab"), QStringLiteral("c")),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // One password under two salts has to give two hashes, which shows that the salt takes
        // part.
        QVERIFY(HashPassword(QStringLiteral("salt1"), QStringLiteral("brondex")) !=
                HashPassword(QStringLiteral("salt2"), QStringLiteral("brondex")));
    }

    void VerificationIsExact_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the default") << QStringLiteral("brondex") << true;
        QTest::newRow("capitals") << QStringLiteral("BRONDEX") << false;
        QTest::newRow("one capital") << QStringLiteral("Brondex") << false;
        QTest::newRow("leading space") << QStringLiteral(" brondex") << false;
        QTest::newRow("trailing space") << QStringLiteral("brondex ") << false;
        QTest::newRow("prefix") << QStringLiteral("brond") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void VerificationIsExact()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QSettings settings;
        // Nothing has stored a password at this point, so the "the default" row also requires
        // verification to work on empty settings.
        QCOMPARE(VerifyAdvancedPassword(settings, typed), accepted);
    }

    void SettingsNeverHoldTheClearText()
    {
        QSettings settings;
        EnsureAdvancedPassword(settings);
        const QString salt = settings.value(QStringLiteral("AdvancedPassword/Salt")).toString();
        QCOMPARE(salt.size(), 32);
        for (const QString& key : settings.allKeys())
            QVERIFY2(!settings.value(key).toString().contains(QStringLiteral("brondex")), qPrintable(key));
        // The raw bytes also cover text outside the values, such as key names. The file has to
        // exist on disk by now for open() to succeed.
        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("brondex"));
    }

    void EachInstallationGetsItsOwnSalt()
    {
        QSettings settings;
        EnsureAdvancedPassword(settings);
        const QString first = settings.value(QStringLiteral("AdvancedPassword/Hash")).toString();
        // Clearing plays the part of a new installation. The password is the same both times, so
        // the hash can differ only if a new salt was made.
        settings.clear();
        EnsureAdvancedPassword(settings);
        QVERIFY(settings.value(QStringLiteral("AdvancedPassword/Hash")).toString() != first);
        QVERIFY(VerifyAdvancedPassword(settings, QStringLiteral("brondex")));
    }

    void ChangedPasswordReplacesTheDefault()
    {
        QSettings settings;
        // No password was stored before, so a change must also work on empty settings. Once it is
        // stored, the default must no longer be accepted.
        ChangeAdvancedPassword(settings, QStringLiteral("Otra Clave"));
        QVERIFY(VerifyAdvancedPassword(settings, QStringLiteral("Otra Clave")));
        QVERIFY(!VerifyAdvancedPassword(settings, QStringLiteral("brondex")));
    }

    void RightPasswordShowsEveryAdvancedItem()
    {
        MainFixture f;
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
        QVERIFY(f.prompts.shown.empty());
        QVERIFY(AdvancedItemsVisible(f, true));
        QVERIFY(SeparatorsHidden(f));
        QCOMPARE(f.Action("PWOptions")->text(), QStringLiteral("Desactivar Opciones Avanzadas"));
        // The accepted password must not stay behind in the dialog's text box.
        QVERIFY(f.main->PasswordDlg()->Password()->text().isEmpty());
        // Visible but not usable until an image is opened.
        QVERIFY(!f.MenuEnabled("MenuEfectosOpciones"));

        f.Action("PWOptions")->trigger();  // asks nothing on the way back
        // Still 1 from the first trigger; 2 would mean that switching off had asked as well.
        QCOMPARE(f.prompts.passwordQuestions, 1);
        QVERIFY(AdvancedItemsVisible(f, false));
        QVERIFY(SeparatorsHidden(f));
        QCOMPARE(f.Action("PWOptions")->text(), QStringLiteral("Activar Opciones Avanzadas"));
    }

    void SwitchingManyTimesNeverShowsTheSeparators()
    {
        MainFixture f;
        for (int i = 0; i < 3; ++i) {
            // One answer per round is enough, since only switching on asks for the password.
            f.prompts.QueuePassword(QStringLiteral("brondex"));
            f.Action("PWOptions")->trigger();
            QVERIFY(AdvancedItemsVisible(f, true));
            QVERIFY(SeparatorsHidden(f));
            f.Action("PWOptions")->trigger();
            QVERIFY(AdvancedItemsVisible(f, false));
        }
    }

    void WrongPasswordShowsTheMessageAndChangesNothing()
    {
        MainFixture f;
        // Differs from the right password only in case, so the exact comparison is also checked
        // through the window.
        f.prompts.QueuePassword(QStringLiteral("BRONDEX"));
        f.Action("PWOptions")->trigger();
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().title, QStringLiteral("Password"));
        QCOMPARE(f.prompts.shown.front().text, QStringLiteral("Password Incorrecto"));
        QVERIFY(AdvancedItemsVisible(f, false));
        QCOMPARE(f.Action("PWOptions")->text(), QStringLiteral("Activar Opciones Avanzadas"));
        QVERIFY(f.main->PasswordDlg()->Password()->text().isEmpty());
        QVERIFY(!f.main->PasswordDlg()->AdvancedActive());
    }

    void CancelChangesNothingAndShowsNothing()
    {
        MainFixture f;
        // An empty optional stands for "Cancel". An empty string would be an answer, and a wrong
        // one.
        f.prompts.QueuePassword(std::nullopt);
        f.Action("PWOptions")->trigger();
        QVERIFY(f.prompts.shown.empty());
        QVERIFY(AdvancedItemsVisible(f, false));
        QCOMPARE(f.Action("PWOptions")->text(), QStringLiteral("Activar Opciones Avanzadas"));
    }

    void ThePasswordIsTypedIntoItsBoxEachTimeTheDialogOpens()
    {
        MainFixture f;
        TPasswordDlg* dialog = f.main->PasswordDlg();
        dialog->show();
        // focusWidget() gives null while no widget of the application has the focus, so the window
        // must be active before keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::mouseClick(dialog->CancelBtn(), Qt::LeftButton);  // leaves the focus on "Cancel"
        QVERIFY(!dialog->isVisible());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The keys go to whichever widget has the focus, so they reach the password box only if
        // reopening moved the focus back from "Cancel".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("brondex"));
        QCOMPARE(dialog->Password()->text(), QStringLiteral("brondex"));
        dialog->reject();
    }

    void AdvancedMenusWorkAfterTheFirstOpen()
    {
        MainFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bmp"));
        WritePicture(path, Gradient(5, 4));
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
        // The items are switched on before any image is open, so opening one has to enable menus
        // that were already visible.
        f.Open(path);
        QVERIFY(f.MenuVisible("MenuEfectosOpciones"));
        QVERIFY(f.MenuEnabled("MenuEfectosOpciones"));
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
VALTO_GUI_TEST_MAIN(PasswordTest)
#include "Password_test.moc"
