#pragma once

namespace valto {

// The program's version ("1.0"), as the build names it: what every stored
// or printed result says it was made by.
const char* ProgramVersion();

}  // namespace valto
