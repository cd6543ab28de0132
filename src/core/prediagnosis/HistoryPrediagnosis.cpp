/*
 * Turns the ticked symptoms into a diagnosis in two separate ways. HistoryPrediagnosisText applies
 * a few rules in order and yields a label text, while HistoryVerdict looks the signs up in two
 * decision tables and yields a code. The verdict reads the general table first and goes on to the
 * specific one only with four or more general signs. The two ways weigh the signs differently and
 * can disagree: pallor and fatigue alone give no text but verdict 1.
 */
#include "prediagnosis/HistoryPrediagnosis.h"

#include "prediagnosis/VerdictCode.h"

#include <algorithm>

namespace valto {
namespace {

int Tick(bool checked)
{
    return checked ? 1 : 0;
}

// The sum in tenths of a point, so that a sum of exactly 6 is 60 and never
// a hair below it.
int IronSumTenths(const SymptomChecks& c)
{
    // Each bleeding site counts by itself here, whereas SpecificSigns folds all six into one sign.
    const int points = Tick(c.parasites) + Tick(c.bleedingNose) + Tick(c.bleedingGums) + Tick(c.bleedingHaemorrhoids) +
                       Tick(c.bleedingVomit) + Tick(c.bleedingDigestive) + Tick(c.bleedingStool) + Tick(c.cheilosis) +
                       Tick(c.brokenHair) + Tick(c.koilonychia);
    // Six one-point signs give 60 and reach the limit; five with dry skin give 57 and do not.
    return 8 * Tick(c.gastrointestinal) + 10 * points + 7 * Tick(c.drySkin);
}

std::array<GeneralSignsRow, 64> BuildGeneralSignsTable()
{
    std::array<GeneralSignsRow, 64> table{};
    for (int combination = 0; combination < 64; ++combination) {
        GeneralSignsRow& row = table[combination];
        int count = 0;
        for (int sign = 0; sign < 6; ++sign) {
            // The first sign takes the highest bit, so a row's index is its inputs read as a
            // binary number: pallor and fatigue, 101000, are row 40.
            row.inputs[sign] = (combination >> (5 - sign)) & 1;
            count += row.inputs[sign];
        }
        row.normal = count <= 1 ? 1 : 0;
        row.otherDisease = count == 2 || count == 3 ? 1 : 0;
        row.anaemia = count >= 4 ? 1 : 0;
    }
    return table;
}

std::array<SpecificSignsRow, 4096> BuildSpecificSignsTable()
{
    // The braces zero every row; the branches below set at most one flag and rely on the others
    // being 0 already.
    std::array<SpecificSignsRow, 4096> table{};
    for (int combination = 0; combination < 4096; ++combination) {
        SpecificSignsRow& row = table[combination];
        std::array<std::int32_t, 3> counts{};
        for (int sign = 0; sign < 12; ++sign) {
            row.inputs[sign] = (combination >> (11 - sign)) & 1;
            // Signs 0 to 3 fall in group 0, 4 to 7 in group 1 and 8 to 11 in group 2.
            counts[sign / 4] += row.inputs[sign];
        }
        const auto [a, b, f] = counts;
        row.ironCount = a;
        row.b12Count = b;
        row.folicCount = f;
        // At most one flag: the first that applies.
        if (a >= 2 && b <= 1 && f <= 1)
            row.iron = 1;
        else if (b >= 2 && f <= 1 && a <= 1)
            row.b12 = 1;
        else if (f >= 2 && a <= 1 && b <= 1)
            row.folicAcid = 1;
    }
    return table;
}

}  // namespace

double IronSum(const SymptomChecks& checks)
{
    return IronSumTenths(checks) / 10.0;
}

std::optional<std::string_view> HistoryPrediagnosisText(const SymptomChecks& c)
{
    // Two of the three first signs: an average of at least 0.5.
    if (Tick(c.pallor) + Tick(c.palpitations) + Tick(c.fatigue) < 2)
        return history_text::NoAnaemia;
    if (c.memoryLoss && !c.diarrhoea && !c.jaundice && IronSumTenths(c) >= 60)
        return history_text::IronDeficiency;
    // Must stay ahead of the folic acid rule: when alcohol and smooth tongue are ticked as well,
    // both rules hold and B12 wins.
    if (c.atrophicGastritis && c.diarrhoea && c.jaundice)
        return history_text::VitaminB12;
    if (c.diarrhoea && c.alcohol && c.smoothTongue)
        return history_text::FolicAcid;
    return std::nullopt;
}

const std::array<GeneralSignsRow, 64>& GeneralSignsTable()
{
    // The content never changes, so building it once is the same as
    // building it on every call.
    static const std::array<GeneralSignsRow, 64> table = BuildGeneralSignsTable();
    return table;
}

const std::array<SpecificSignsRow, 4096>& SpecificSignsTable()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const std::array<SpecificSignsRow, 4096> table = BuildSpecificSignsTable();
    return table;
}

std::array<std::int32_t, 6> GeneralSigns(const SymptomChecks& c)
{
    return {Tick(c.pallor),     Tick(c.palpitations), Tick(c.fatigue),
            Tick(c.memoryLoss), Tick(c.diarrhoea),    Tick(c.jaundice)};
}

std::array<std::int32_t, 12> SpecificSigns(const SymptomChecks& c)
{
    // The order carries meaning: the table counts these in fours, so a sign moved across a group
    // boundary would count for another anaemia.
    return {Tick(c.AnyBleeding()),    Tick(c.cheilosis),    Tick(c.brokenHair),   Tick(c.koilonychia),
            Tick(c.gastrointestinal), Tick(c.diarrhoea),    Tick(c.jaundice),     Tick(c.weightLoss),
            Tick(c.alcohol),          Tick(c.smoothTongue), Tick(c.appetiteLoss), Tick(c.tongueInflammation)};
}

int HistoryVerdict(const SymptomChecks& checks)
{
    const auto general = GeneralSigns(checks);
    const auto& generalTable = GeneralSignsTable();
    // The search cannot fail, because Tick yields only 0 or 1 and the table holds every
    // combination; that is why the iterator is used without a check against end().
    const auto generalRow = std::find_if(generalTable.begin(), generalTable.end(),
                                         [&](const GeneralSignsRow& row) { return row.inputs == general; });
    if (generalRow->normal)
        return verdict::Normal;
    if (generalRow->otherDisease)
        return verdict::OtherDisease;

    const auto specific = SpecificSigns(checks);
    const auto& specificTable = SpecificSignsTable();
    const auto specificRow = std::find_if(specificTable.begin(), specificTable.end(),
                                          [&](const SpecificSignsRow& row) { return row.inputs == specific; });
    if (specificRow->iron)
        return verdict::IronDeficiency;
    if (specificRow->b12)
        return verdict::MegaloblasticB12;
    if (specificRow->folicAcid)
        return verdict::MegaloblasticFolicAcid;
    // Reached when no group has two signs or when more than one has: cheilosis and broken hair
    // beside diarrhoea and jaundice give counts 2, 2, 0 and no flag.
    return verdict::UndeterminedAnaemia;
}

}  // namespace valto
