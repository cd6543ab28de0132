#include "frame/Error.h"

namespace valto {

Error::Error(const std::string& text) : std::runtime_error(text) {}

}  // namespace valto
