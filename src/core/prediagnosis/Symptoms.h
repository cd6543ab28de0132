#pragma once

#include <array>
#include <string_view>

namespace valto {

// The symptom check boxes of the clinical history form that the
// clinical-history rules read, ticked or not, as they stand when a rule set
// runs. The other symptom boxes (dementia, depression, fever, the habits...)
// take part in neither rule set.
struct SymptomChecks {
    // General signs.
    bool pallor = false;  // PadePalidoChk
    bool palpitations = false;  // PadePalpitaChk
    bool fatigue = false;  // PadeFatigaChk
    bool memoryLoss = false;  // PadePerdmemChk
    bool diarrhoea = false;  // PadeDiarreaChk
    bool jaundice = false;  // PadeIctericiaChk
    // Iron signs and the iron sum.
    bool gastrointestinal = false;  // PadeceGastroinChk
    bool parasites = false;  // PadeceParasiChk
    bool bleedingNose = false;  // PadeceHNarizChk
    bool bleedingGums = false;  // PadeceHEnciasChk
    bool bleedingHaemorrhoids = false;  // PadeceHHemoChk
    bool bleedingVomit = false;  // PadeceHVomisaChk
    bool bleedingDigestive = false;  // PadeceHDigesChk
    bool bleedingStool = false;  // PadeceHDefecaChk
    bool cheilosis = false;  // PadeceQueiChk
    bool brokenHair = false;  // OtrospadeCabelloChk
    bool koilonychia = false;  // PadeceCoiloChk
    bool drySkin = false;  // OtrospadePielsecaChk
    // Vitamin signs.
    bool atrophicGastritis = false;  // OtrospadeGastriChk
    bool smoothTongue = false;  // OtrospadeLengualisaChk
    bool alcohol = false;  // NopatoTomaChk
    bool weightLoss = false;  // OtrospadePerdpesoChk
    bool appetiteLoss = false;  // OtrospadePerdapetiChk
    bool tongueInflammation = false;  // OtrospadeInflalenChk

    // Any of the six bleeding sites: the one bleeding sign of the iron group.
    bool AnyBleeding() const;
};

// Each check box the rules read, by its name on the form, with its member:
// the form and valto-cli fill a SymptomChecks through this one list.
struct SymptomBox {
    std::string_view control;
    bool SymptomChecks::*member;
};

extern const std::array<SymptomBox, 24> SymptomBoxes;

// The member of a check box the rules read ("PadePalidoChk" gives pallor),
// or null for a box they ignore or a name that is no box.
bool SymptomChecks::*SymptomOfControl(std::string_view control);

}  // namespace valto
