#include "JsonFile.h"

#include "Command.h"

#include "frame/Error.h"
#include "frame/InputFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace valto::cli {
namespace {

// A key given twice in one object, where QJsonDocument silently keeps the
// last: the key and the offset of its second literal. The document is valid
// JSON already, so strings and brackets are all there is to follow; keys are
// compared decoded ("ID" and "\u0049D" are one key).
std::optional<std::pair<QString, qsizetype>> RepeatedKey(const QByteArray& json)
{
    struct Level {
        bool object = false;
        bool expectKey = false;
        std::set<QString> keys;
    };
    std::vector<Level> levels;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            levels.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!levels.empty())
                levels.pop_back();
        } else if (c == ',' && !levels.empty()) {
            levels.back().expectKey = levels.back().object;
        } else if (c == ':' && !levels.empty()) {
            levels.back().expectKey = false;
        } else if (c == '"') {
            const qsizetype start = i;
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            if (levels.empty() || !levels.back().expectKey)
                continue;
            const QByteArray literal = "[" + json.mid(start, i - start + 1) + "]";
            const QString key = QJsonDocument::fromJson(literal).array().at(0).toString();
            if (!levels.back().keys.insert(key).second)
                return std::make_pair(key, start);
        }
    }
    return std::nullopt;
}

}  // namespace

QJsonObject ReadJsonObjectFile(const std::string& path, const std::string& what, const std::string& notAnObject)
{
    // Only a regular file is read: a named pipe or a device is refused at once.
    std::vector<std::uint8_t> raw;
    try {
        raw = InputFile(path, what).ReadAll();
    } catch (const Error& e) {
        throw UsageError(e.what());
    }
    const QByteArray bytes(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size()));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw UsageError(path + ": bad JSON: " + error.errorString().toStdString() + " at offset " +
                         std::to_string(error.offset));
    if (!document.isObject())
        throw UsageError(path + ": " + notAnObject);
    if (const auto repeated = RepeatedKey(bytes))
        throw UsageError(path + ": bad JSON: the key \"" + PrintableName(repeated->first.toStdString()) +
                         "\" is given twice in one object, at offset " + std::to_string(repeated->second));
    return document.object();
}

}  // namespace valto::cli
