#pragma once

#include "Command.h"

#include "history/PatientStore.h"

#include <memory>
#include <string>

namespace valto::cli {

// The store a command's --db names, or the desktop program's when none is
// given. An empty --db, or a file in a folder that does not exist, is bad
// usage.
std::string StorePath(const Arguments& args);

// Opens the store; a file that is not a patient database is bad usage (exit 2).
// A Qt application must be alive (Qt's SQL drivers are plugins).
std::unique_ptr<PatientStore> OpenStore(const std::string& path);

}  // namespace valto::cli
