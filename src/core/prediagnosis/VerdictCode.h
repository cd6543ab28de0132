#pragma once

namespace valto {

// The integer every prediagnosis source answers in. The image gives 0, 1, 2
// or 4, the clinical history 0 to 5 and the laboratory 0, 2 or 4 (for the
// laboratory 0 is also another disease its rules do not name, and 2 is
// megaloblastic anaemia without telling B12 from folic acid).
namespace verdict {
inline constexpr int Normal = 0;
inline constexpr int OtherDisease = 1;
inline constexpr int MegaloblasticB12 = 2;
inline constexpr int MegaloblasticFolicAcid = 3;
inline constexpr int IronDeficiency = 4;
inline constexpr int UndeterminedAnaemia = 5;
}  // namespace verdict

}  // namespace valto
