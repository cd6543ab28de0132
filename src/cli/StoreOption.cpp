/*
 * Settles which store a command works on and opens it, turning a bad file or address into a
 * UsageError.
 */
#include "StoreOption.h"

#include "history/StoreAddress.h"

#include <filesystem>

namespace valto::cli {

std::string StorePath(const Arguments& args)
{
    std::string path = args.Single("--db");
    // "--db ''" is a mistake (an unset variable, say), not a wish for the
    // desktop's own database.
    if (args.Has("--db") && path.empty())
        throw UsageError("--db: an empty name names no database");
    // Still empty here only when --db was not given.
    if (path.empty())
        return DefaultDatabasePath();
    return path;
}

std::unique_ptr<PatientStore> OpenStore(const std::string& path)
{
    // A server address has no folder to check. For a bare file name, absolute supplies the current
    // folder, where parent_path alone would be empty.
    if (!IsServerAddress(path)) {
        const auto folder = std::filesystem::absolute(path).parent_path();
        if (!std::filesystem::is_directory(folder))
            throw UsageError(path + ": no such folder");
    }
    try {
        return std::make_unique<PatientStore>(path);
    } catch (const UnusableDatabase& e) {
        throw UsageError(e.what());
    } catch (const BadStoreAddress& e) {
        throw UsageError(e.what());
    }
}

}  // namespace valto::cli
