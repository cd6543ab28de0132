/*
 * Loads two Spanish catalogues, Qt's own and the program's, and installs each one that is found.
 * The two are independent: a failure of the first is logged and the second is still tried.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace valto {

QStringList ProgramTranslationFolders()
{
    const QString bin = QCoreApplication::applicationDirPath();
    // For a program in /opt/valto/bin the second folder becomes
    // /opt/valto/share/valto/translations, with the ".." resolved.
    return {bin + QStringLiteral("/translations"),
            QDir::cleanPath(bin + QStringLiteral("/../share/valto/translations"))};
}

bool InstallSpanishTranslations(QCoreApplication& application, const QStringList& folders)
{
    // The translators live as long as the application that owns them.
    auto* qt = new QTranslator(&application);
    const bool qtLoaded = qt->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (qtLoaded)
        QCoreApplication::installTranslator(qt);
    else
        qWarning("Qt's Spanish translation qtbase_es was not found in %s",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));

    auto* own = new QTranslator(&application);
    bool ownLoaded = false;
    for (const QString& folder : folders)
        if (own->load(QStringLiteral("valto_es"), folder)) {
            // Qt searches the translator installed last first, so the program's texts win over
            // Qt's where both translate the same one. The search stops at the first folder that
            // loads.
            QCoreApplication::installTranslator(own);
            ownLoaded = true;
            break;
        }
    if (!ownLoaded)
        qWarning("the program's Spanish translation valto_es.qm was not found in %s",
                 qPrintable(folders.join(QStringLiteral(", "))));
    return qtLoaded && ownLoaded;
}

}  // namespace valto
