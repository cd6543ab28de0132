/*
 * Checks how analysed picture fields, a patient record and a time become one report. Adult and
 * Field build small inputs, BuildPatientReport joins them, and the tests read back the pooled
 * counts, the verdict lines, the date and the age. CountsToPool is also called directly, to see
 * which analysis of a picture enters the pool. Where the expected text depends on the day, a
 * ScopedClock is set first and must be alive when Now() is called.
 */
#include "prediagnosis/PatientReport.h"

#include "frame/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

// Hemoglobin is passed as text, so a test can give a number, a non-number such as "abc", or
// nothing at all. With age 40 and Sexo 1 the report's band reads "adulto, hombre".
PatientRecord Adult(const std::string& hemoglobin)
{
    PatientRecord record;
    record.Set("ID", std::string("P1"));
    record.Set("Edad", std::int32_t{40});
    record.Set("Sexo", std::int32_t{1});
    record.Set("Hemoglobina", hemoglobin);
    return record;
}

// Sets the ten counts alone; checksum and magnification keep their defaults. Two such fields still
// count as two ("2 campos" in the first test), so fields without a checksum are not merged.
PatientAnalysis Field(std::array<std::int32_t, PatternCountSize> counts)
{
    PatientAnalysis field;
    field.counts.counts = counts;
    return field;
}

TEST(PatientReport, AReviewedFieldIsPooledWithItsVerifiedCounts)
{
    // The machine saw 10 normal cells; the review found them small and empty.
    PatientAnalysis reviewed = Field({10, 0, 0, 10, 0, 0, 10, 0, 0, 0});
    reviewed.verified = VerifiedResult{{{10, 0, 0, 0, 0, 10, 0, 0, 10, 0}, {}}, 4, 20};
    const std::vector<PatientAnalysis> fields = {reviewed, Field({4, 0, 0, 0, 0, 4, 0, 0, 4, 0})};
    const PatientReport report = BuildPatientReport(Adult("15"), fields, ".", Now());
    ASSERT_TRUE(report.pooled);
    // The small cells tell the two sources apart: the verified 10 plus 4 gives 14, while the
    // machine's counts would give 0 plus 4. The cell total is 14 either way.
    EXPECT_EQ(report.pooled->counts.counts[CountSmall], 14);
    EXPECT_EQ(report.pooled->cells, 14);
    EXPECT_EQ(report.imageLine, "Es ferropenica: 2 campos, 14 células");
}

// A picture analysed again for the same patient is still one field: the
// pool takes its latest analysis once, and a picture at another
// magnification, or another picture, is a field of its own.
TEST(PatientReport, APictureAnalysedTwiceIsPooledOnce)
{
    const auto picture = [](const std::string& sha, int magnification,
                            std::array<std::int32_t, PatternCountSize> counts) {
        PatientAnalysis field = Field(counts);
        field.sha256 = sha;
        field.magnification = magnification;
        return field;
    };
    const std::string a(64, 'a');
    const std::string b(64, 'b');
    PatientAnalysis again = picture(a, 1000, {10, 0, 0, 10, 0, 0, 10, 0, 0, 0});
    again.verified = VerifiedResult{{{10, 0, 0, 0, 0, 10, 0, 0, 10, 0}, {}}, 4, 20};
    const std::vector<PatientAnalysis> fields = {picture(a, 1000, {10, 0, 0, 10, 0, 0, 10, 0, 0, 0}),
                                                 picture(b, 1000, {4, 0, 0, 0, 0, 4, 0, 0, 4, 0}), again,
                                                 picture(a, 2000, {3, 0, 0, 3, 0, 0, 3, 0, 0, 0})};
    const std::vector<PatternCounts> pool = CountsToPool(fields);
    // The later analysis of picture a at 1000 takes the place of the first one, so the order is a,
    // b, then a at 2000. The size is asserted because the indexing below needs three entries.
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_EQ(pool[0], again.verified->counts);
    EXPECT_EQ(pool[1], fields[1].counts);
    EXPECT_EQ(pool[2], fields[3].counts);

    const PatientReport report = BuildPatientReport(Adult("15"), fields, ".", Now());
    ASSERT_TRUE(report.pooled);
    EXPECT_EQ(report.pooled->fields, 3);
    // 10 + 4 + 3 = 17; pooling the repeated analysis as well would give 27.
    EXPECT_EQ(report.pooled->cells, 17);
    EXPECT_EQ(report.fields.size(), 4u);  // every analysis is still listed
}

TEST(PatientReport, ALaboratoryValueThatIsNoNumberLeavesTheOtherSources)
{
    const PatientReport report =
        BuildPatientReport(Adult("abc"), {Field({10, 0, 0, 10, 0, 0, 10, 0, 0, 0})}, ".", Now());
    EXPECT_FALSE(report.labAnswered);
    EXPECT_EQ(report.labMessage.rfind("Sin prediagnóstico de laboratorio: ", 0), 0u) << report.labMessage;
    // Image and history agree here, yet each keeps its own line, and the laboratory, which gave no
    // answer, gets none.
    EXPECT_EQ(report.finalLines, (std::vector<std::string>{"Por Imagenes: Normal", "Por HC: Normal"}));
    EXPECT_EQ(report.imageLine, "Es normal: 1 campo, 10 células");
}

TEST(PatientReport, WithoutAnalysesTheImageSaysSoAndTheOthersStillSpeak)
{
    const ScopedClock clock({2027, 1, 2}, 8, 30);
    const PatientReport report = BuildPatientReport(Adult(""), {}, ".", Now());
    EXPECT_EQ(report.date, "02/01/2027 08:30");
    EXPECT_EQ(report.imageLine, "Sin análisis de imagen");
    // The history and the laboratory agree without the image, which says it has none.
    EXPECT_EQ(report.finalLines, (std::vector<std::string>{"Normal", "Sin análisis de imagen"}));
    EXPECT_EQ(report.ageBand, "adulto, hombre");
    // Every value was estimated: none was typed.
    for (const ReportLabValue& value : report.lab)
        EXPECT_TRUE(value.estimated) << value.caption;
}

TEST(PatientReport, WithoutAnalysesAndNoAgreementEachSourceIsGiven)
{
    PatientRecord record = Adult("15");
    // An iron-deficient history beside a normal laboratory.
    for (const char* sign : {"Palido", "Palpita", "Fatiga", "Perdida_Memo", "Hem_Encias", "Coiloniquia"})
        record.Set(sign, true);
    const PatientReport report = BuildPatientReport(record, {}, ".", Now());
    // Code 4 prints as "Ferropenica" and 0 as "Normal". Since the two differ, no joint verdict is
    // written and each source is named.
    EXPECT_EQ(report.historyVerdict, 4);
    EXPECT_EQ(report.labVerdict, 0);
    EXPECT_EQ(report.finalLines, (std::vector<std::string>{"Por Imagenes: Sin análisis de imagen",
                                                           "Por HC: Ferropenica", "Por EL: Normal"}));
}

// The age is the one the form shows for the birth date on the report's
// day, in its unit; without a readable birth date the stored age, in years.
TEST(PatientReport, TheAgeFollowsTheBirthDate)
{
    const ScopedClock clock({2026, 12, 31}, 12, 0);
    struct Row {
        const char* name;
        std::string birth;
        std::int32_t stored;
        std::string age;
        std::string band;
    };
    // On 31/12/2026 a birth on 01/01/1991 still gives 35, since 36 is reached a day later, while
    // 31/12/1990 gives 36. In the rows with a readable date the stored age would print something
    // else, so using it by mistake would show.
    const Row rows[] = {
        {"a baby of 3 months stored as 3", "30/09/2026", 3, "3 meses", "3 a 6 meses"},
        {"a birthday today", "31/12/1990", 18, "36 años", "adulto, hombre"},
        {"the day before a birthday", "01/01/1991", 18, "35 años", "adulto, hombre"},
        {"a boy of 17", "01/01/2009", 40, "17 años", "12 a 18 años, hombre"},
        {"no birth date", "", 40, "40 años", "adulto, hombre"},
        {"a birth date that cannot be read", "mañana", 40, "40 años", "adulto, hombre"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PatientRecord record = Adult("");
        record.Set("Fecha_Nac", row.birth);
        record.Set("Edad", row.stored);
        const PatientReport report = BuildPatientReport(record, {}, ".", Now());
        EXPECT_EQ(report.age, row.age);
        EXPECT_EQ(report.ageBand, row.band);
    }
}

TEST(PatientReport, ShownDateTime)
{
    // The time is shown as written: the +01:00 offset does not shift 12:05, and the seconds are
    // dropped. A text without a time comes back unchanged.
    EXPECT_EQ(ShownDateTime("2026-12-31T12:05:00+01:00"), "31/12/2026 12:05");
    EXPECT_EQ(ShownDateTime("2026-12-31"), "2026-12-31");
    EXPECT_EQ(ShownDateTime(""), "");
}

}  // namespace
}  // namespace valto
