#pragma once

#include <QLocale>
#include <QString>

namespace valto {

// A number the core wrote with "." as the user reads numbers on this
// system: "0.0428" reads "0,0428" under a decimal comma.
inline QString WithSystemSeparator(QString text)
{
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

}  // namespace valto
