/*
 * Gives callers the VALTO_VERSION text as a plain C string.
 */
#include "frame/Version.h"

namespace valto {

const char* ProgramVersion()
{
    return VALTO_VERSION;
}

}  // namespace valto
