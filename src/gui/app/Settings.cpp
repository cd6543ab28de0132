/*
 * Fills in the settings that are absent and reads the image folder and the web page back. Both
 * readers repeat the default as their fallback, so they also work before the defaults were
 * written.
 */
#include "app/Settings.h"

#include "app/Password.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace valto {
namespace {

QString DefaultFolderValue()
{
    // Qt returns an empty string when it cannot determine the location; the home folder then
    // stands in.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

const QString DefaultWebPage = QStringLiteral("https://valto.example.org/");

}  // namespace

void EnsureDefaultSettings(QSettings& settings)
{
    // Only an absent key is written, so a value changed by the user, even to an empty one,
    // survives the next start.
    if (!settings.contains(QStringLiteral("DefaultImageFolder")))
        settings.setValue(QStringLiteral("DefaultImageFolder"), DefaultFolderValue());
    if (!settings.contains(QStringLiteral("ProjectWebPage")))
        settings.setValue(QStringLiteral("ProjectWebPage"), DefaultWebPage);
    EnsureAdvancedPassword(settings);
}

QString DefaultImageFolder()
{
    QSettings settings;
    return settings.value(QStringLiteral("DefaultImageFolder"), DefaultFolderValue()).toString();
}

QString ProjectWebPage()
{
    QSettings settings;
    return settings.value(QStringLiteral("ProjectWebPage"), DefaultWebPage).toString();
}

}  // namespace valto
