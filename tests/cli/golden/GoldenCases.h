#pragma once

// The golden pictures of the table of image commands: the input, the seed
// and the values typed into each command's dialogs. valto-cli apply and the
// desktop's menu commands are both checked against the same pictures.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace valto::golden {

inline const std::filesystem::path OperationsFolder = std::filesystem::path(VALTO_GOLDEN_DIR) / "operations";
inline const std::filesystem::path Input = std::filesystem::path(VALTO_GOLDEN_DIR) / "apply" / "input.bmp";
// The morphology commands run on black objects on white with an element of their own.
inline const std::filesystem::path Cells = std::filesystem::path(VALTO_GOLDEN_DIR) / "apply" / "cells.bmp";
inline const std::filesystem::path Element = std::filesystem::path(VALTO_GOLDEN_DIR) / "apply" / "element.EE";
inline constexpr std::uint32_t Seed = 20261222;

// The values typed into each command's dialogs, chosen away from the
// defaults (which often copy the picture) and inside the limits. A command
// not listed takes its dialogs' defaults.
inline const std::map<std::string, std::vector<std::string>> Values = {
    {"EfectosBrillo", {"-40"}},
    {"EfectosContraste", {"0.6"}},
    {"EfectosChimenea", {"30", "60", "180"}},
    {"RuidosGamma", {"12.5", "3"}},
    {"RuidosGauss", {"20", "4", "2"}},
    {"RuidosExpNeg", {"15", "3", "2"}},
    {"RuidosRayleigh", {"18", "2"}},
    {"RuidosChepina", {"2", "0.3"}},
    {"RuidosUniforme", {"25", "6", "2"}},
    {"RuidosCoherente", {"40", "0.7", "0.3", "2"}},
    {"IgualasExponencial", {"2.5"}},
    {"IgualasRayleigh", {"60"}},
    {"FiltrosOutlier", {"12"}},
};

}  // namespace valto::golden
