#pragma once

#include <QString>

#include <string_view>

namespace valto {

// The core's texts (UTF-8 string views, C strings and std::strings) as Qt strings.
inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace valto
