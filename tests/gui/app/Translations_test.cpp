/*
 * Runs the program's dialogs, menu texts and error messages with the Spanish translations
 * installed and compares the wording with fixed Spanish strings. The translators are installed
 * once on the application object before the first test, and the later tests rely on that. Modal
 * dialogs are inspected from a zero timer that fires inside their own event loop, while error
 * lines go through ErrorText directly or through the prompts recorded by a fixture. The tests of
 * files and of the database share one temporary folder, where each uses a file name of its own.
 */
#include "GuiTestSupport.h"

#include "app/Translations.h"
#include "app/okcancl1.h"
#include "app/windows/EscalaImage.h"
#include "history/BuscaID.h"
#include "history/histbueno.h"
#include "platform/ErrorText.h"
#include "platform/QtPrompts.h"
#include "platform/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

using namespace valto;
using namespace valto::test;

// The desktop with the translations the program installs at start: Qt's own
// dialogs and the program's file errors in Spanish.
class TranslationsTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so files stay between tests. A new test needs a file name
    // that no other test uses; "fija.bmp", for one, is left read-only.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // QtTest runs this slot before all the others, and when it fails none of them runs, so a
        // missing translation folder shows up here and not as many wrong texts.
        QVERIFY(InstallSpanishTranslations(*QApplication::instance(), {QStringLiteral(VALTO_TRANSLATIONS_DIR)}));
    }

    void TheOpenDialogSpeaksSpanish()
    {
        QStringList texts;
        // OpenImagePath blocks until its dialog closes, so the check is queued first and runs once
        // the dialog's event loop turns. It must end by closing the dialog, or the call below
        // would not return.
        QTimer::singleShot(0, [&texts] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The "&" that marks a button's shortcut letter is taken out, so the comparison does
            // not depend on which letter was chosen.
            for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                texts << QString(button->text()).remove(QLatin1Char('&'));
            dialog->reject();
        });
        QtPrompts prompts;
        // A rejected dialog gives an empty path.
        QCOMPARE(prompts.OpenImagePath(dir_.path()), QString());
        // The order of the buttons varies with the platform's style; sorting leaves only the
        // wording to compare.
        texts.sort();
        QCOMPARE(texts, QStringList({"Abrir", "Cancelar"}));
    }

    void TheSaveDialogAndMessageBoxesSpeakSpanish()
    {
        QStringList save;
        QTimer::singleShot(0, [&save] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                save << QString(button->text()).remove(QLatin1Char('&'));
            dialog->reject();
        });
        QtPrompts prompts;
        QCOMPARE(prompts.SaveImagePath(dir_.path(), QStringLiteral("a.bmp")), QString());
        save.sort();
        QCOMPARE(save, QStringList({"Cancelar", "Guardar"}));

        QStringList answers;
        QTimer::singleShot(0, [&answers] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (const QAbstractButton* button : box->buttons())
                answers << QString(button->text()).remove(QLatin1Char('&'));
            // Clicking "No" both closes the box and gives the answer, which AskYesNo returns as
            // false.
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!prompts.AskYesNo(QStringLiteral("Pregunta"), QStringLiteral("¿Seguro?")));
        answers.sort();
        QCOMPARE(answers, QStringList({"No", "Sí"}));
    }

    void TheCoreErrorsReadInSpanish_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        // Both texts are read as UTF-8, because the Spanish ones hold accented letters in plain
        // string literals.
        const auto row = [](const char* name, const char* english, const char* spanish) {
            QTest::newRow(name) << QString::fromUtf8(english) << QString::fromUtf8(spanish);
        };
        row("not a bitmap", "chula.bmp: not a bitmap file", "chula.bmp: no es un archivo de mapa de bits");
        // The path, with its space, and both numbers must pass unchanged into the Spanish
        // sentence.
        row("truncated rows", "/img/a b.bmp: truncated bitmap, 26 of 480 rows",
            "/img/a b.bmp: mapa de bits incompleto, 26 de 480 filas");
        // Two translations in one line: the failure itself and the system's reason after the
        // second colon.
        row("system reason", "x.bmp: cannot be written: Permission denied",
            "x.bmp: no se puede escribir: Permiso denegado");
        row("read-only", "x.bmp: cannot be written: the file is read-only",
            "x.bmp: no se puede escribir: el archivo es de solo lectura");
        // A reason without a translation stays in English behind the translated first half, so the
        // detail is not lost.
        row("reason of no known wording", "x.bmp: cannot be written: Stale file handle",
            "x.bmp: no se puede escribir: Stale file handle");
        row("kinds of file", "/imagenes/p.bmp: is a named pipe, not a bitmap file",
            "/imagenes/p.bmp: es una tubería con nombre, no un archivo de mapa de bits");
        // Five parts vary here: the name and the numbers 4, 1, 3 and 2. This is as many as the
        // placeholders %1 to %5 checked further down.
        row("five numbers", "e.EE: origin (4, 1) is outside the 3 x 2 element",
            "e.EE: el origen (4, 1) está fuera del elemento de 3 x 2");
        // The name reads just like an error text, yet only the part after the colon may be
        // translated.
        row("a name that looks like a reason", "not a bitmap file: not a bitmap file",
            "not a bitmap file: no es un archivo de mapa de bits");
        // Markers inside a file name must come out as they are. Filling the pattern with one
        // QString::arg call after another would put later values into the "%2" and "%1" of the
        // name.
        row("a name with a placeholder", "%2 y %1.bmp: truncated bitmap, 1 of 2 rows",
            "%2 y %1.bmp: mapa de bits incompleto, 1 de 2 filas");
        row("a damaged patient database", "/datos/histo.db: the database is damaged: database disk image is malformed",
            "/datos/histo.db: la base de datos está dañada: la imagen de disco de la base de datos está mal formada");
        row("a value of another kind than its field",
            "/datos/histo.db: the database is damaged: the record \"P1\" holds a text in its field Edad",
            "/datos/histo.db: la base de datos está dañada: el registro \"P1\" tiene un texto en su campo Edad");
        // The value 7 and both names are carried over, while the fixed words around them change,
        // "not 0 or 1" becoming "no 0 ni 1".
        row("a check field of neither 0 nor 1",
            "/datos/histo.db: the database is damaged: the record \"P1\" holds 7 in its field Palido, not 0 or 1",
            "/datos/histo.db: la base de datos está dañada: el registro \"P1\" tiene 7 en su campo Palido, no 0 ni 1");
        row("a row without an ID", "/datos/histo.db: the database is damaged: a record without an ID",
            "/datos/histo.db: la base de datos está dañada: un registro sin ID");
        row("a pipe in place of the database", "/datos/histo.db: is a named pipe, not a database file",
            "/datos/histo.db: es una tubería con nombre, no un archivo de base de datos");
        row("a link to nothing", "/datos/histo.db: a link to nothing",
            "/datos/histo.db: un enlace que no lleva a ningún archivo");
        row("a trigger of someone else's",
            "/datos/histo.db: not a patient database (it holds the trigger \"borra\", which VALTO does not make)",
            "/datos/histo.db: no es una base de datos de pacientes (contiene el disparador \"borra\", que VALTO no "
            "crea)");
        // The server's own reason is kept word for word; only the program's part of the line is
        // translated.
        row("a server role that may not create the table",
            "postgresql://valto@servidor/histo: cannot create the table General1: permission denied for schema public",
            "postgresql://valto@servidor/histo: no se puede crear la tabla General1: permission denied for schema "
            "public");
        // A line that matches no pattern comes back unchanged, not empty.
        row("a line of no pattern stays", "something else went wrong", "something else went wrong");
        row("the guard's last resort", "unknown error", "error desconocido");
    }

    void TheCoreErrorsReadInSpanish()
    {
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        QCOMPARE(ErrorText(english.toStdString()), spanish);
    }

    void EveryTextOfTheTableIsTranslated()
    {
        for (int i = 0; i < ErrorPatternCount(); ++i) {
            const char* source = ErrorPattern(i);
            // QCoreApplication::translate returns the source text when it finds no translation, so
            // a result equal to the source counts as missing. A line whose Spanish happened to
            // equal its English would fail here too.
            const QString translated = QCoreApplication::translate("valto::ErrorText", source);
            QVERIFY2(translated != QString::fromUtf8(source), source);
            // A translation keeps every placeholder of its line.
            for (const char* p : {"%1", "%2", "%3", "%4", "%5"})
                QCOMPARE(translated.contains(QLatin1String(p)), QString::fromUtf8(source).contains(QLatin1String(p)));
        }
    }

    void TheSystemsOwnTextsStayExactly()
    {
        // The window is built with the translators already active, so these texts show that the
        // program's own captions keep their exact wording beside Qt's translated ones.
        MainFixture f;
        QCOMPARE(f.Action("ArchivoAbririmagen")->text(), QStringLiteral("&Abrir imagen..."));
        QCOMPARE(f.main->windowTitle(), QStringLiteral("V A L T O"));
        TScale scale;
        QCOMPARE(scale.OKBtn()->text(), QStringLiteral("Aceptar"));
        QCOMPARE(scale.CancelBtn()->text(), QStringLiteral("Cancelar"));
        QCOMPARE(f.main->OKBottomDlg()->OKBtn()->text(), QStringLiteral("Aceptar"));
        QCOMPARE(f.main->OKBottomDlg()->CancelBtn()->text(), QStringLiteral("Cancelar"));
    }

    void AFileThatCannotBeOpenedIsReportedInSpanish()
    {
        MainFixture f;
        const QString path = dir_.filePath(QStringLiteral("chula.bmp"));
        // The content decides, not the ending: plain text under a ".bmp" name is refused as not
        // being a bitmap.
        WriteBytes(path, QByteArray("no soy una imagen"));
        f.Open(path);
        // Exactly one message may appear; a second one for the same failure would fail the test.
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().text, path + QStringLiteral(": no es un archivo de mapa de bits"));
        QCOMPARE(f.prompts.shown.front().title, QStringLiteral("VALTO"));
    }

    void AReadOnlyTargetIsReportedInSpanish()
    {
        MainFixture f;
        const QString path = dir_.filePath(QStringLiteral("fija.bmp"));
        WritePicture(path, Gradient(4, 3));
        // The mode is changed only after the picture is written, since the file has to exist with
        // valid content. Mode 0444 leaves it readable, so opening works and only the save is
        // refused.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        f.Open(path);
        f.Action("ArchivoGuardarimagen")->trigger();
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().text,
                 path + QStringLiteral(": no se puede escribir: el archivo es de solo lectura"));
    }

    // The store's refusal of an "ID" already in the table reaches the
    // clinician in Spanish, as every other failure does, and without the
    // database's place: the refusal is the user's own doing.
    void ARefusedDuplicateIdIsReportedInSpanish()
    {
        ScriptedPrompts prompts;
        TIDBusca search;
        THistorialClinico form{prompts};
        form.SetSearchDialog(search);
        const QString db = dir_.filePath(QStringLiteral("histo.db"));
        form.SetDatabasePath(db);
        // No test here writes this file beforehand, so OpenTable has to succeed on a path that
        // starts without a database.
        QVERIFY(form.OpenTable());
        auto* id = form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"));
        // The first round adds "P1" and the second tries the same ID again, which is the refusal
        // under test.
        for (int i = 0; i < 2; ++i) {
            form.Nuevo1Click();
            id->setText(QStringLiteral("P1"));
            form.GuardarClick();
        }
        // One message for each of the two saves; the refusal is the last, so the checks below read
        // back().
        QCOMPARE(prompts.shown.size(), std::size_t{2});
        QCOMPARE(prompts.shown.back().icon, MessageIcon::Error);
        QCOMPARE(prompts.shown.back().text, QStringLiteral("Ya hay un registro con el ID \"P1\"; no se añadió nada"));
        QVERIFY(!prompts.shown.back().text.contains(db));
    }
};

// The test class is declared in a .cpp file, so the output of moc has to be included after it for
// its slots to be found.
VALTO_GUI_TEST_MAIN(TranslationsTest)
#include "Translations_test.moc"
