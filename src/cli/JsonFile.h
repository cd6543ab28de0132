#pragma once

#include <QJsonObject>

#include <string>

namespace valto::cli {

// The JSON object in the file `path` (`what` names it in the errors of
// reading, e.g. "a record file"). A file that cannot be read, bad JSON and a
// document that is not an object are bad usage: "PATH: bad JSON: REASON at
// offset N", or "PATH: " followed by `notAnObject`. A key given twice in one
// object is bad JSON too, since either value may be the one meant.
QJsonObject ReadJsonObjectFile(const std::string& path, const std::string& what, const std::string& notAnObject);

}  // namespace valto::cli
