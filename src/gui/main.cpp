#include "app/Main.h"
#include "app/CommandLine.h"
#include "app/Translations.h"
#include "app/VALTOSplash.h"
#include "platform/ErrorText.h"
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>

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

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

int main(int argc, char* argv[])
{
    // --help and --version are answered before the window system is
    // reached, so that they work without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const valto::CommandLine early = valto::ParseCommandLine(arguments);
        early.kind == valto::CommandLine::Kind::Help || early.kind == valto::CommandLine::Kind::Version) {
        Print(stdout, early.message);
        return 0;
    }

    // Without a display Qt would abort with its own English lines: the
    // program says so in Spanish, and where the headless commands are. A
    // platform chosen by hand (QT_QPA_PLATFORM, -platform) is Qt's to try.
    bool platformChosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    for (const QString& argument : arguments)
        platformChosen = platformChosen || argument == QStringLiteral("-platform");
    if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        Print(stderr, QStringLiteral("valto: no hay pantalla donde abrir la ventana (ni DISPLAY ni WAYLAND_DISPLAY). "
                                     "Las órdenes sin ventana están en valto-cli (valto-cli --help).\n"));
        return 1;
    }

    ValtoApplication application(argc, argv);
    // Parsed again once Qt has taken its own options (-platform, -style) out.
    const valto::CommandLine line = valto::ParseCommandLine(QCoreApplication::arguments().mid(1));
    if (line.kind == valto::CommandLine::Kind::Error) {
        Print(stderr, line.message);
        return 2;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/valto.png")));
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
        mainWindow.OpenStartupFiles(line.files);
        return application.exec();
    } catch (const std::exception& error) {
        valto::QtPrompts().Show(QStringLiteral("VALTO"), valto::ErrorText(error.what()), valto::MessageIcon::Error);
        return 1;
    }
}
