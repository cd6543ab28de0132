#include "app/Main.h"
#include "app/Translations.h"
#include "app/VALTOSplash.h"
#include "platform/ErrorText.h"
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QScreen>

namespace {

// Qt cannot carry an exception through its event loop: an error that a
// command did not handle is shown here, and the program goes on.
class ValtoApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            valto::QtPrompts().Show(QStringLiteral("VALTO"), valto::ErrorText(error.what()), valto::MessageIcon::Error);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    ValtoApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VALTO"));
    QApplication::setApplicationName(QStringLiteral("VALTO"));
    valto::InstallSpanishTranslations(application);
    try {
        valto::QtPrompts prompts;
        valto::TVALTOMain mainWindow(prompts);
        prompts.SetParent(&mainWindow);
        auto* splash = new valto::TSplash;
        mainWindow.CreateForms();
        // Centred first, so that a desktop that does not maximise still shows it whole.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            mainWindow.resize(area.size() * 4 / 5);
            mainWindow.move(area.center() - mainWindow.rect().center());
        }
        mainWindow.showMaximized();
        splash->show();
        return application.exec();
    } catch (const std::exception& error) {
        valto::QtPrompts().Show(QStringLiteral("VALTO"), valto::ErrorText(error.what()), valto::MessageIcon::Error);
        return 1;
    }
}
