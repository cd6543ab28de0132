#include "GuiTestSupport.h"

#include "analysis/CellReviewWindow.h"
#include "app/HelpWindow.h"
#include "app/windows/Image.h"
#include "app/windows/EscalaImage.h"
#include "history/histbueno.h"
#include "prediagnosis/Wizard.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

using namespace valto;
using namespace valto::test;

namespace {

struct PageLinks {
    QSet<QString> anchors;  // the names a link can point at with "#"
    QStringList links;  // every href
    QStringList images;
};

PageLinks Read(const QString& page)
{
    QTextBrowser browser;
    browser.setSource(QUrl(QStringLiteral("qrc:/manual/") + page));
    PageLinks found;
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames())
                found.anchors << name;
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                found.links << format.anchorHref();
            if (format.isImageFormat())
                found.images << format.toImageFormat().name();
        }
    return found;
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    // From the contents, every link of every page reaches a page of the
    // resources and, with "#", a name on it; every picture is there; and
    // every file of docs/manual is compiled in and reached.
    void EveryLinkOfTheManualFindsItsTarget()
    {
        QStringList queue{QStringLiteral("index.html")};
        QSet<QString> seen{queue.front()};
        QStringList broken;
        QSet<QString> used;
        while (!queue.isEmpty()) {
            const QString page = queue.takeFirst();
            const PageLinks links = Read(page);
            for (const QString& image : links.images) {
                used << image;
                if (!QFile::exists(QStringLiteral(":/manual/") + image))
                    broken << page + QStringLiteral(": picture ") + image;
            }
            for (const QString& link : links.links) {
                QVERIFY2(!link.contains(QStringLiteral("://")), qPrintable(page + QStringLiteral(": ") + link));
                const QString target = link.section(QLatin1Char('#'), 0, 0);
                const QString anchor = link.section(QLatin1Char('#'), 1);
                const QString file = target.isEmpty() ? page : target;
                if (!QFile::exists(QStringLiteral(":/manual/") + file)) {
                    broken << page + QStringLiteral(": ") + link;
                    continue;
                }
                if (!anchor.isEmpty() && !Read(file).anchors.contains(anchor))
                    broken << page + QStringLiteral(": ") + link + QStringLiteral(" (no such name)");
                if (!seen.contains(file)) {
                    seen << file;
                    queue << file;
                }
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
        const QStringList files = QDir(QStringLiteral(VALTO_MANUAL_DIR)).entryList(QDir::Files);
        QVERIFY(files.contains(QStringLiteral("indice.html")));
        for (const QString& file : files) {
            QVERIFY2(QFile::exists(QStringLiteral(":/manual/") + file), qPrintable(file + " is not compiled in"));
            QVERIFY2(seen.contains(file) || used.contains(file), qPrintable(file + " is reached by no link"));
        }
    }

    void ContenidoAndIndiceOpenTheirPagesWithBackAndForward()
    {
        MainFixture f;
        QVERIFY(!f.main->HelpWindow());
        f.Action("AyudaContenido")->trigger();
        THelpWindow* help = f.main->HelpWindow();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->CurrentPage(), QStringLiteral("index.html"));
        QVERIFY(!help->Browser()->toPlainText().isEmpty());
        QVERIFY(!help->BackButton()->isEnabled());
        f.Action("AyudaIndice")->trigger();
        QCOMPARE(f.main->HelpWindow(), help);
        QCOMPARE(help->CurrentPage(), QStringLiteral("indice.html"));
        help->BackButton()->click();
        QCOMPARE(help->CurrentPage(), QStringLiteral("index.html"));
        help->ForwardButton()->click();
        QCOMPARE(help->CurrentPage(), QStringLiteral("indice.html"));
        QCOMPARE(f.Action("AyudaContenido")->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void SearchWithinThePage()
    {
        THelpWindow help;
        help.ShowPage(QStringLiteral("analisis.html"));
        auto* notFound = help.findChild<QLabel*>(QStringLiteral("HelpNotFound"));
        QVERIFY(help.FindInPage(QStringLiteral("superpuestas")));
        QCOMPARE(help.Browser()->textCursor().selectedText(), QStringLiteral("superpuestas"));
        // Past the last occurrence it starts again from the top.
        QVERIFY(help.FindInPage(QStringLiteral("superpuestas")));
        QVERIFY(help.FindInPage(QStringLiteral("superpuestas")));
        QVERIFY(notFound->isHidden());
        QVERIFY(!help.FindInPage(QStringLiteral("xyzzy")));
        QVERIFY(!notFound->isHidden());
        QVERIFY(notFound->text().contains(QStringLiteral("xyzzy")));
    }

    void F1InADialogOrFormOpensItsPage_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("page");
        QTest::newRow("history") << "HistorialClinico"
                                 << "historial.html";
        QTest::newRow("laboratory tab") << "Estudiolab"
                                        << "laboratorio.html";
        QTest::newRow("final tab") << "BotonPrediagnosticoFinal"
                                   << "prediagnostico.html#final";
        QTest::newRow("search") << "IDBusca"
                                << "historial.html#buscar";
        QTest::newRow("wizard") << "Win_Wizard"
                                << "asistente.html";
        QTest::newRow("password") << "PasswordDlg"
                                  << "ventana.html#avanzadas";
        QTest::newRow("element editor") << "Crea_EE"
                                        << "elementos.html";
    }

    void F1InADialogOrFormOpensItsPage()
    {
        QFETCH(QString, form);
        QFETCH(QString, page);
        MainFixture f;
        auto* widget = f.main->findChild<QWidget*>(form);
        QVERIFY(widget);
        widget->window()->show();
        if (auto* tabs = f.main->HistorialClinico()->findChild<QTabWidget*>(QStringLiteral("Historial"));
            tabs && tabs->indexOf(widget) >= 0)
            tabs->setCurrentWidget(widget);
        QTest::keyClick(widget, Qt::Key_F1);
        QVERIFY(f.main->HelpWindow());
        QCOMPARE(f.main->HelpWindow()->CurrentPage(), page);
    }

    // The cell list is a window of its own beside its picture's.
    void F1InTheCellListOpensItsPage()
    {
        MainFixture f;
        TChild* window = f.OpenAnalysedSmear(dir_.path());
        QVERIFY(window && window->ReviewWindow());
        QTest::keyClick(window->ReviewWindow()->CellList(), Qt::Key_F1);
        QVERIFY(f.main->HelpWindow());
        QCOMPARE(f.main->HelpWindow()->CurrentPage(), QStringLiteral("revision.html#lista"));
    }

    void F1InTheReportPreviewOpensItsPage()
    {
        MainFixture f;
        QVERIFY(f.SavePatientAndAnalyse(QStringLiteral("HC-24"), dir_.path()));
        QString page;
        f.prompts.QueueModal([&](QDialog& dialog) {
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_F1);
            if (f.main->HelpWindow())
                page = f.main->HelpWindow()->CurrentPage();
            dialog.hide();
            return int(QDialog::Rejected);
        });
        f.main->HistorialClinico()->InformeClick();
        QCOMPARE(page, QStringLiteral("prediagnostico.html#informe"));
    }

    // A modal dialog blocks the main window's children: the help window is
    // the dialog's own then, and goes with it.
    void F1InAModalDialogShowsTheHelpAboveIt()
    {
        MainFixture f;
        auto* scale = new TScale(f.main.get());
        QPointer<THelpWindow> help;
        QTimer::singleShot(0, [&] {
            QTest::keyClick(scale->OKBtn(), Qt::Key_F1);
            help = f.main->HelpWindow();
            scale->reject();
        });
        scale->exec();
        QVERIFY(help);
        QCOMPARE(help->parentWidget(), scale);
        QCOMPARE(help->CurrentPage(), QStringLiteral("imagenes.html#escala"));
        delete scale;
        QVERIFY(!help);
        f.Action("AyudaContenido")->trigger();
        QCOMPARE(f.main->HelpWindow()->parentWidget(), f.main.get());
    }
};

VALTO_GUI_TEST_MAIN(HelpWindowTest)
#include "HelpWindow_test.moc"
