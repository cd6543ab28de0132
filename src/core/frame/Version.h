#pragma once

namespace valto {

// The program's version as the build declares it ("1.0"), written into every
// stored analysis and printed report so that a result can be traced to the
// program that made it.
const char* ProgramVersion();

}  // namespace valto
