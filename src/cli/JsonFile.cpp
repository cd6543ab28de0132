/*
 * Loads a whole file into memory, parses it with Qt and hands back its top-level object, turning
 * an Error from reading into the UsageError that the later checks throw too.
 */
#include "JsonFile.h"

#include "Command.h"

#include "frame/Error.h"
#include "frame/InputFile.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdint>
#include <vector>

namespace valto::cli {

QJsonObject ReadJsonObjectFile(const std::string& path, const std::string& what, const std::string& notAnObject)
{
    // Only a regular file is read: a named pipe or a device is refused at once.
    std::vector<std::uint8_t> raw;
    try {
        raw = InputFile(path, what).ReadAll();
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
    // Built with an explicit length, so a zero byte does not end the text early.
    const QByteArray bytes(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size()));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Tested before isObject, since a failed parse yields a null document that would be reported
    // as not an object.
    if (error.error != QJsonParseError::NoError)
        throw UsageError(path + ": bad JSON: " + error.errorString().toStdString() + " at offset " +
                         std::to_string(error.offset));
    if (!document.isObject())
        throw UsageError(path + ": " + notAnObject);
    return document.object();
}

}  // namespace valto::cli
