#include "report/ReportDocument.h"

#include "PdfTools.h"
#include "StoredFields.h"
#include "cli/ScratchFolder.h"

#include "classifier/PooledCounts.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace valto {
namespace {

// Fonts need a GUI application: one for the whole test program, offscreen,
// ended when the tests are over (before the program's own end, where Qt's
// statics are gone) so that the font library's caches are let go as in the
// programs and the leak checker does not count them.
void EnsureGuiApplication()
{
    static int argc = 3;
    static char name[] = "valto_report_tests";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}

class GuiApplicationEnd : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};
[[maybe_unused]] ::testing::Environment* const applicationEnd =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnd);

// A woman of 34 with four general signs, nose bleeding and koilonychia
// (the history says iron deficiency), a low haemoglobin and ferritin, a
// high protoporphyrin with a low VCM (the laboratory says iron deficiency),
// and the other laboratory values left for the prediagnosis to estimate.
PatientRecord Patient()
{
    PatientRecord record;
    record.Set("ID", std::string("HC-0042"));
    record.Set("Nombre", std::string("María José Ñúñez"));
    record.Set("Fecha_Nac", std::string("02/03/1992"));
    record.Set("Edad", std::int32_t{34});
    record.Set("Sexo", std::int32_t{0});
    for (const char* sign : {"Palido", "Palpita", "Fatiga", "Perdida_Memo", "Hem_Nariz", "Coiloniquia"})
        record.Set(sign, true);
    record.Set("Hemoglobina", std::string("10.5"));
    record.Set("Ferritina", std::string("8"));
    record.Set("Protoporfirina", std::string("90"));
    record.Set("VCM", std::string("70"));
    return record;
}

class ReportDocumentTest : public cli::ScratchFolderTest {
protected:
    ReportDocumentTest() : ScratchFolderTest("valto-report") {}
    void SetUp() override
    {
        EnsureGuiApplication();
        ScratchFolderTest::SetUp();
    }
};

// A line of the laid-out text that holds every one of the words.
bool HasLineWith(const std::string& text, const std::vector<std::string>& words)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (const std::string& word : words)
            all = all && line.find(word) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

TEST_F(ReportDocumentTest, EverySectionHoldsThePatientsValues)
{
    const ScopedClock clock({2026, 12, 31}, 12, 5);
    std::vector<PatientAnalysis> fields = {StoredField("HC-0042", DiseaseSmears / "chula-disease-001.bmp"),
                                           StoredField("HC-0042", DiseaseSmears / "chula-disease-002.bmp")};
    fields[1].verified = VerifiedResult{fields[1].counts, 1, 3};
    const PatientReport report = BuildPatientReport(Patient(), fields, ".", Now());
    const auto pdf = Path("informe.pdf");
    WriteReportPdf(report, pdf.string());

    const std::string layout = CommandOutput("pdftotext -layout -enc UTF-8 " + QuotedForShell(pdf.string()) + " -");
    const std::string cells = std::to_string(report.pooled->cells);
    struct Row {
        const char* name;
        std::vector<std::string> words;  // together on one line
    };
    const Row rows[] = {
        {"title", {"Informe de prediagnóstico de anemia"}},
        {"date and version", {"Fecha del informe: 31/12/2026 12:05", std::string("versión ") + ProgramVersion()}},
        {"identity", {"Registro", "HC-0042"}},
        {"name", {"Nombre", "María José Ñúñez"}},
        {"birth date", {"02/03/1992"}},
        {"age", {"Edad", "34 años"}},
        {"sex", {"Sexo", "Femenino"}},
        {"age band", {"Grupo de edad", "adulto, mujer"}},
        {"history", {"Por HC: Ferropenica"}},
        {"a sign that drove it", {"¿Ha tenido palpitaciones?"}},
        {"measured haemoglobin", {"Hemoglobina (g/dl)", "10.5", "12 - 16", "Bajo"}},
        {"measured ferritin", {"Ferritina Serica (mcg/l)", "8", "12 - 12", "Bajo"}},
        {"estimated haematocrit", {"Hematocrito (%)", "41", "36 - 46", "Normal"}},
        {"laboratory answer", {"Posible Anemia Ferropenica"}},
        {"pooled image", {"Por Imagen: Es ferropenica: 2 campos, " + cells + " células"}},
        {"first field", {"Campo 1: chula-disease-001.bmp"}},
        {"second field", {"Campo 2: chula-disease-002.bmp"}},
        {"magnification", {"Aumento", "1000"}},
        {"checksum", {fields[0].sha256.substr(0, 32)}},
        {"machine verdict", {"Veredicto de la máquina", "Es ferropenica"}},
        {"no review", {"Veredicto verificado", "Sin revisión"}},
        {"review", {"Veredicto verificado", "Es otra enfermedad (3 correcciones)"}},
        {"final", {"Ferropenica"}},
        {"disclaimer", {"VALTO propone; el diagnóstico corresponde al clínico"}},
        {"signature", {"Firma del clínico"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(HasLineWith(layout, row.words)) << layout;
    }
    // Measured and estimated values are printed apart, the measured first.
    const std::size_t estimates = layout.find("Valores estimados");
    ASSERT_NE(estimates, std::string::npos);
    EXPECT_LT(layout.find("10.5"), estimates);
    EXPECT_GT(layout.find("Hematocrito (%)"), estimates);
    // The sections in their order.
    std::size_t at = 0;
    for (const char* heading : {"Paciente", "Prediagnóstico por historial clínico", "Estudios de laboratorio",
                                "Análisis de imagen", "Prediagnóstico final", "VALTO propone"}) {
        const std::size_t found = layout.find(heading, at);
        EXPECT_NE(found, std::string::npos) << heading;
        at = found == std::string::npos ? at : found;
    }
}

TEST_F(ReportDocumentTest, AnA4PageWithItsFontsEmbeddedAndOneThumbnailPerField)
{
    const ScopedClock clock({2026, 12, 31});
    const std::vector<PatientAnalysis> fields = {StoredField("HC-0042", DiseaseSmears / "chula-disease-001.bmp"),
                                                 StoredField("HC-0042", DiseaseSmears / "chula-disease-002.bmp")};
    const auto pdf = Path("informe.pdf");
    WriteReportPdf(BuildPatientReport(Patient(), fields, ".", Now()), pdf.string());

    const auto png = Path("page.png");
    RenderFirstPage(pdf, png, 72);
    const QImage page(QString::fromStdString(png.string()));
    // A4 is 210 x 297 mm: 595 x 842 points.
    EXPECT_EQ(page.width(), 595);
    EXPECT_EQ(page.height(), 842);
    // Not a blank page: the text darkens some of it.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 1000);

    // Every font the PDF uses is embedded: no "no" in the emb column.
    const std::string fonts = PdfFonts(pdf);
    std::istringstream lines(fonts);
    int listed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("TrueType") == std::string::npos && line.find("Type") == std::string::npos)
            continue;
        if (line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0)
            continue;
        ++listed;
        EXPECT_NE(line.find(" yes "), std::string::npos) << fonts;
    }
    EXPECT_GT(listed, 0) << fonts;

    // One picture per field, as pdfimages lists them after two header lines.
    const std::string images = PdfImages(pdf);
    std::istringstream rows(images);
    int pictures = -2;
    for (std::string line; std::getline(rows, line);)
        pictures += line.empty() ? 0 : 1;
    EXPECT_EQ(pictures, 2) << images;
}

// Six fields make a report of several pages: every page names the patient
// and its number, and no field, nor the final prediagnosis with the
// signature, is parted by a page break.
TEST_F(ReportDocumentTest, EveryPageNamesThePatientAndNoBlockIsParted)
{
    const ScopedClock clock({2026, 12, 31}, 12, 5);
    const PatientAnalysis field = StoredField("HC-0042", DiseaseSmears / "chula-disease-001.bmp");
    std::vector<PatientAnalysis> fields(6, field);
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].file = "campo-" + std::to_string(i + 1) + ".bmp";
    const auto pdf = Path("informe.pdf");
    WriteReportPdf(BuildPatientReport(Patient(), fields, ".", Now()), pdf.string());

    std::vector<std::string> pages;
    for (int page = 1;; ++page) {
        std::string text = PdfPageText(pdf, page);
        if (text.find_first_not_of(" \n\f") == std::string::npos)
            break;
        pages.push_back(std::move(text));
    }
    ASSERT_GE(pages.size(), 3u);
    const std::string total = std::to_string(pages.size());
    const auto pageOf = [&](const std::string& words) {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].find(words) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NE(pages[i].find("Informe de prediagnóstico de anemia - HC-0042 - 31/12/2026 12:05"), std::string::npos)
            << pages[i];
        EXPECT_NE(pages[i].find("Página " + std::to_string(i + 1) + " de " + total), std::string::npos) << pages[i];
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i].file);
        const std::string heading = "Campo " + std::to_string(i + 1) + ": " + fields[i].file;
        const int page = pageOf(heading);
        ASSERT_GE(page, 0);
        // The field's last line follows its heading on the same page.
        const std::size_t at = pages[static_cast<std::size_t>(page)].find(heading);
        EXPECT_NE(pages[static_cast<std::size_t>(page)].find("Numero de células con nucleolos", at), std::string::npos)
            << pages[static_cast<std::size_t>(page)];
    }
    EXPECT_EQ(pageOf("Prediagnóstico final"), pageOf("Firma del clínico"));
}

// The review's line names its corrections in the number the count takes.
TEST_F(ReportDocumentTest, TheReviewLineCountsItsCorrectionsInTheRightNumber)
{
    struct Case {
        int corrections;
        const char* text;
    };
    for (const Case& c : {Case{0, "Es ferropenica (0 correcciones)"}, Case{1, "Es ferropenica (1 corrección)"},
                          Case{2, "Es ferropenica (2 correcciones)"}}) {
        SCOPED_TRACE(c.corrections);
        std::vector<PatientAnalysis> fields = {StoredField("HC-0042", DiseaseSmears / "chula-disease-001.bmp")};
        fields[0].verified = VerifiedResult{fields[0].counts, 4, c.corrections};
        const auto pdf = Path("informe.pdf");
        WriteReportPdf(BuildPatientReport(Patient(), fields, ".", Now()), pdf.string());
        const std::string layout =
            CommandOutput("pdftotext -layout -enc UTF-8 " + QuotedForShell(pdf.string()) + " -");
        EXPECT_TRUE(HasLineWith(layout, {"Veredicto verificado", c.text})) << layout;
    }
}

TEST_F(ReportDocumentTest, APatientWithoutAnalysesSaysSo)
{
    const PatientReport report = BuildPatientReport(Patient(), {}, ".", Now());
    const auto pdf = Path("informe.pdf");
    WriteReportPdf(report, pdf.string());
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Por Imagen: Sin análisis de imagen"), std::string::npos) << text;
    EXPECT_NE(text.find("VALTO propone; el diagnóstico corresponde al clínico"), std::string::npos) << text;
}

}  // namespace
}  // namespace valto
