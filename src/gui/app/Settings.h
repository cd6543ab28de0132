#pragma once

#include <QString>

class QSettings;

namespace valto {

// The program's settings live in QSettings under organisation and
// application "VALTO". The first start writes the defaults, so that an
// administrator finds every setting in the configuration file.
void EnsureDefaultSettings(QSettings& settings);

// The folder the open and save dialogs start in: the user's pictures folder
// unless changed.
QString DefaultImageFolder();

// The address the about box opens.
QString ProjectWebPage();

}  // namespace valto
