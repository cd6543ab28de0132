#pragma once

#include "Command.h"

#include "history/PatientStore.h"

#include <memory>
#include <string>

namespace valto::cli {

// The store a command's --db names (a file path or a postgresql:// URI), or
// the desktop program's when none is given. An empty one is bad usage.
std::string StorePath(const Arguments& args);

// Opens the store a --db, --from or --to names. A file in a folder that does
// not exist, a file that is not a patient database or a server URI that
// cannot be used is bad usage (exit 2); a server that cannot be reached is a
// failure (exit 1). A Qt application must be alive (Qt's SQL drivers are
// plugins).
std::unique_ptr<PatientStore> OpenStore(const std::string& path);

}  // namespace valto::cli
