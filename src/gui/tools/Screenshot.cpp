// valto-screenshot SMEAR.bmp OUT.png [HISTOGRAM.png [FORM.png WIZARD.png]]:
// the main window as a user sees it after opening a smear image, rendered
// to a PNG for the documentation; with a third name, also the main window
// with the smear's histogram window beside it; with two more, the clinical
// history form and the wizard as they first open.
#include "app/Main.h"
#include "app/Translations.h"
#include "app/windows/Image.h"
#include "histogram/Histograma.h"
#include "history/histbueno.h"
#include "prediagnosis/Wizard.h"
#include "platform/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VALTO"));
    QApplication::setApplicationName(QStringLiteral("VALTO"));
    if (argc != 3 && argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: valto-screenshot SMEAR.bmp OUT.png [HISTOGRAM.png [FORM.png WIZARD.png]]\n");
        return 2;
    }
    valto::InstallSpanishTranslations(application);
    const QString smear = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString histogramOut = argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString formOut = argc == 6 ? QString::fromLocal8Bit(argv[4]) : QString();
    const QString wizardOut = argc == 6 ? QString::fromLocal8Bit(argv[5]) : QString();

    valto::ScriptedPrompts prompts;
    valto::TVALTOMain mainWindow(prompts);
    mainWindow.CreateForms();
    mainWindow.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    mainWindow.show();
    mainWindow.TimerTimer();

    prompts.QueueOpenPath(smear);
    prompts.QueueScale(1000);
    mainWindow.Action(QStringLiteral("ArchivoAbririmagen"))->trigger();
    if (!prompts.shown.empty()) {
        std::fprintf(stderr, "%s\n", qPrintable(prompts.shown.front().text));
        return 1;
    }
    // A negative of the smear beside it, when that command is built.
    if (QAction* negative = mainWindow.Action(QStringLiteral("EfectosNegativo")))
        negative->trigger();
    const auto windows = mainWindow.ClientArea()->subWindowList();
    if (!windows.isEmpty())
        windows.front()->move(12, 12);
    if (windows.size() > 1)
        windows.back()->move(windows.front()->geometry().right() + 24, 60);
    int status = 1;
    QTimer::singleShot(800, [&] {
        mainWindow.SetStatusText(QStringLiteral("Bienvenidos al Morvanel"));
        status = mainWindow.grab().save(out) ? 0 : 1;
        // exit, not quit: quit asks the windows to close, and the main window
        // would first ask about results nobody saved.
        if (histogramOut.isEmpty() || windows.isEmpty()) {
            QApplication::exit(status);
            return;
        }
        // The smear's histogram window beside it, in place of the negative.
        // The negative was never saved: its window is closed without keeping it.
        if (windows.size() > 1) {
            prompts.QueueUnsaved(valto::UnsavedChoice::Discard);
            windows.back()->close();
        }
        auto* image = qobject_cast<valto::TChild*>(windows.front());
        valto::THistograma* histogram = valto::OpenHistogramWindow(mainWindow, *image, false);
        histogram->move(image->geometry().right() + 24, 60);
        QTimer::singleShot(400, [&] {
            mainWindow.SetStatusText(QStringLiteral("Muestra el histograma de la imagen"));
            status = status == 0 && mainWindow.grab().save(histogramOut) ? 0 : 1;
            if (formOut.isEmpty()) {
                QApplication::exit(status);
                return;
            }
            // Each form shown and laid out as the user first sees it.
            QWidget* form = mainWindow.HistorialClinico();
            form->show();
            QTimer::singleShot(400, [&, form] {
                status = status == 0 && form->grab().save(formOut) ? 0 : 1;
                form->hide();
                QWidget* wizard = mainWindow.Win_Wizard();
                wizard->show();
                QTimer::singleShot(400, [&, wizard] {
                    status = status == 0 && wizard->grab().save(wizardOut) ? 0 : 1;
                    wizard->hide();
                    QApplication::exit(status);
                });
            });
        });
    });
    application.exec();
    return status;
}
