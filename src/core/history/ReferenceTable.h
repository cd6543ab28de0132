#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace valto {

inline constexpr int AgeBandCount = 14;
inline constexpr int LabColumnCount = 10;

using LabRows = std::array<std::array<float, LabColumnCount>, AgeBandCount>;

// Datos_EL, the laboratory reference table the clinical history form owns:
// the current age band and, for each of the 14 bands (0 at birth ... 12 adult
// woman, 13 adult man), the mean, lower and upper limits of the ten values.
struct ReferenceTable {
    std::int32_t Band = 0;
    LabRows Mean{};
    LabRows Low{};
    LabRows High{};
};

// BuildReferenceTable: the means and lower limits of the reference ranges,
// and each upper limit as far above the mean as the lower one lies below it
// (2 x Mean - Low, in single precision), with Band 0. Band 13 haemoglobin is
// 13.5 to 17.5; the three iron values have Mean equal to Low, so a single value.
ReferenceTable BuildReferenceTable();

// One value of the laboratory tab: its column of the reference table, the
// caption (the erythrocytes' caption is "Eritrocitos (x 10", a superscript
// "12" and "/uL)"), its edit, field, state label and range label.
struct LabColumn {
    int column;
    std::string_view caption;
    std::string_view edit;
    std::string_view field;
    std::string_view stateLabel;
    std::string_view rangeLabel;
    std::string_view superscript = {};
    std::string_view captionTail = {};
};

// clang-format off
inline constexpr std::array<LabColumn, LabColumnCount> LabColumns = {{
    {0, "Hemoglobina (g/dl)", "EditHemoglobina", "Hemoglobina", "EstadoHemoglobina", "LblHemoglobina"},
    {1, "Hematocrito (%)", "EditHematocrito", "Hematocrito", "EstadoHematocrito", "LblHematocrito"},
    {2, "Eritrocitos (x 10", "EditEritrocitos", "Eritrocito", "EstadoEritrocitos", "LblEritrocitos", "12", "/uL)"},
    {3, "Volumen Globular Medio (fl)", "EditVCM", "VCM", "EstadoVCM", "LblVCM"},
    {4, "Saturación de Transferrina (%)", "EditSatTransf", "Transferrina", "EstadoSatTransf", "LblTransferr"},
    {5, "Ferritina Serica (mcg/l)", "EditFerSer", "Ferritina", "EstadoFerSer", "LblFerSer"},
    {6, "Protoporfirina (mcg/dl GR)", "EditProto", "Protoporfirina", "EstadoProto", "LblProto"},
    {7, "HGM (pg)", "EditHGM", "HGM", "EstadoHGM", "LblHGM"},
    {8, "CHGM (g/dl)", "EditCHGM", "CHGM", "EstadoCHGM", "LblCHGM"},
    {9, "Reticulocitos (%)", "EditRetic", "Reticulocitos", "EstadoRetic", "LblRetic"},
}};
// clang-format on

// The column of a laboratory edit ("EditVCM" is 3), or -1.
int LabColumnOfEdit(std::string_view edit);

}  // namespace valto
