/*
 * Ties the check boxes of the form to the flags of SymptomChecks. SymptomBoxes pairs each control
 * name with a pointer to a member, and SymptomOfControl searches it by name, so a caller can read
 * or set a flag on whichever SymptomChecks it holds. AnyBleeding condenses the six bleeding flags
 * into one.
 */
#include "prediagnosis/Symptoms.h"

namespace valto {

// However many sites are ticked the answer is a single true, so in SpecificSigns bleeding alone
// cannot reach the two iron signs needed.
bool SymptomChecks::AnyBleeding() const
{
    return bleedingNose || bleedingGums || bleedingHaemorrhoids || bleedingVomit || bleedingDigestive || bleedingStool;
}

// clang-format off
const std::array<SymptomBox, 24> SymptomBoxes = {{
    {"PadePalidoChk", &SymptomChecks::pallor},
    {"PadePalpitaChk", &SymptomChecks::palpitations},
    {"PadeFatigaChk", &SymptomChecks::fatigue},
    {"PadePerdmemChk", &SymptomChecks::memoryLoss},
    {"PadeDiarreaChk", &SymptomChecks::diarrhoea},
    {"PadeIctericiaChk", &SymptomChecks::jaundice},
    {"PadeceGastroinChk", &SymptomChecks::gastrointestinal},
    {"PadeceParasiChk", &SymptomChecks::parasites},
    {"PadeceHNarizChk", &SymptomChecks::bleedingNose},
    {"PadeceHEnciasChk", &SymptomChecks::bleedingGums},
    {"PadeceHHemoChk", &SymptomChecks::bleedingHaemorrhoids},
    {"PadeceHVomisaChk", &SymptomChecks::bleedingVomit},
    {"PadeceHDigesChk", &SymptomChecks::bleedingDigestive},
    {"PadeceHDefecaChk", &SymptomChecks::bleedingStool},
    {"PadeceQueiChk", &SymptomChecks::cheilosis},
    {"OtrospadeCabelloChk", &SymptomChecks::brokenHair},
    {"PadeceCoiloChk", &SymptomChecks::koilonychia},
    {"OtrospadePielsecaChk", &SymptomChecks::drySkin},
    {"OtrospadeGastriChk", &SymptomChecks::atrophicGastritis},
    {"OtrospadeLengualisaChk", &SymptomChecks::smoothTongue},
    {"NopatoTomaChk", &SymptomChecks::alcohol},
    {"OtrospadePerdpesoChk", &SymptomChecks::weightLoss},
    {"OtrospadePerdapetiChk", &SymptomChecks::appetiteLoss},
    {"OtrospadeInflalenChk", &SymptomChecks::tongueInflammation},
}};
// clang-format on

bool SymptomChecks::*SymptomOfControl(std::string_view control)
{
    // Names are compared exactly, case included, and the first match wins.
    for (const SymptomBox& box : SymptomBoxes)
        if (box.control == control)
            return box.member;
    // A null member pointer marks an unknown control and must be tested before it is applied to an
    // object.
    return nullptr;
}

}  // namespace valto
