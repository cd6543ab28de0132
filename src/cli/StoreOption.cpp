#include "StoreOption.h"

#include <filesystem>

namespace valto::cli {

std::string StorePath(const Arguments& args)
{
    std::string path = args.Single("--db");
    // "--db ''" is a mistake (an unset variable, say), not a wish for the
    // desktop's own database.
    if (args.Has("--db") && path.empty())
        throw UsageError("--db: an empty name names no database");
    if (path.empty())
        return DefaultDatabasePath();
    const auto folder = std::filesystem::absolute(path).parent_path();
    if (!std::filesystem::is_directory(folder))
        throw UsageError(path + ": no such folder");
    return path;
}

std::unique_ptr<PatientStore> OpenStore(const std::string& path)
{
    try {
        return std::make_unique<PatientStore>(path);
    } catch (const UnusableDatabase& e) {
        throw UsageError(e.what());
    }
}

}  // namespace valto::cli
