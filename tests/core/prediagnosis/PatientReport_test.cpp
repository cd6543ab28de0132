#include "prediagnosis/PatientReport.h"

#include "frame/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

PatientRecord Adult(const std::string& hemoglobin)
{
    PatientRecord record;
    record.Set("ID", std::string("P1"));
    record.Set("Edad", std::int32_t{40});
    record.Set("Sexo", std::int32_t{1});
    record.Set("Hemoglobina", hemoglobin);
    return record;
}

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
    EXPECT_EQ(report.pooled->counts.counts[CountSmall], 14);
    EXPECT_EQ(report.pooled->cells, 14);
    EXPECT_EQ(report.imageLine, "Es ferropenica: 2 campos, 14 células");
}

TEST(PatientReport, ALaboratoryValueThatIsNoNumberLeavesTheOtherSources)
{
    const PatientReport report =
        BuildPatientReport(Adult("abc"), {Field({10, 0, 0, 10, 0, 0, 10, 0, 0, 0})}, ".", Now());
    EXPECT_FALSE(report.labAnswered);
    EXPECT_EQ(report.labMessage.rfind("Sin prediagnóstico de laboratorio: ", 0), 0u) << report.labMessage;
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
    EXPECT_EQ(report.historyVerdict, 4);
    EXPECT_EQ(report.labVerdict, 0);
    EXPECT_EQ(report.finalLines, (std::vector<std::string>{"Por Imagenes: Sin análisis de imagen",
                                                           "Por HC: Ferropenica", "Por EL: Normal"}));
}

TEST(PatientReport, ShownDateTime)
{
    EXPECT_EQ(ShownDateTime("2026-12-31T12:05:00+01:00"), "31/12/2026 12:05");
    EXPECT_EQ(ShownDateTime("2026-12-31"), "2026-12-31");
    EXPECT_EQ(ShownDateTime(""), "");
}

}  // namespace
}  // namespace valto
