// The prediagnosis report of a patient with two analysed fields (thumbnails,
// counts, verdicts, laboratory values), written as an A4 PDF file whole or
// not at all: the model built from the stored record, the document laid out
// and printed. The peer writes the same lines and pictures straight onto a
// QPdfWriter with QPainter, no layout at all: the floor of a Qt PDF.
// The report must stay under a second.
#include "frame/Clock.h"
#include "imaging/BitmapFile.h"
#include "prediagnosis/PatientReport.h"
#include "report/ReportDocument.h"

#include "../tests/report/StoredFields.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace valto;
namespace fs = std::filesystem;

void EnsureGuiApplication()
{
    static int argc = 3;
    static char name[] = "valto_report_bench";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}

PatientRecord Patient()
{
    PatientRecord record;
    record.Set("ID", std::string("HC-0042"));
    record.Set("Nombre", std::string("María José Ñúñez"));
    record.Set("Edad", std::int32_t{34});
    record.Set("Sexo", std::int32_t{0});
    for (const char* sign : {"Palido", "Palpita", "Fatiga", "Perdida_Memo", "Hem_Nariz", "Coiloniquia"})
        record.Set(sign, true);
    record.Set("Hemoglobina", std::string("10.5"));
    record.Set("Ferritina", std::string("8"));
    return record;
}

const std::vector<PatientAnalysis>& TwoFields()
{
    static const std::vector<PatientAnalysis> fields = {
        StoredField("HC-0042", DiseaseSmears / "chula-disease-001.bmp"),
        StoredField("HC-0042", DiseaseSmears / "chula-disease-002.bmp")};
    return fields;
}

std::string OutputFile()
{
    const fs::path folder = fs::temp_directory_path() / ("valto-bench-report-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return (folder / "informe.pdf").string();
}

void BM_ReportTwoFields(benchmark::State& state)
{
    EnsureGuiApplication();
    const PatientRecord record = Patient();
    const std::vector<PatientAnalysis>& fields = TwoFields();
    const std::string out = OutputFile();
    for (auto _ : state) {
        const PatientReport report = BuildPatientReport(record, fields, ".", Now());
        WriteReportPdf(report, out);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}
BENCHMARK(BM_ReportTwoFields)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The peer: the report's lines drawn one under another and the two
// thumbnails, on the same page size, through the same whole-or-nothing save.
void BM_PlainPdfPeer(benchmark::State& state)
{
    EnsureGuiApplication();
    const PatientReport report = BuildPatientReport(Patient(), TwoFields(), ".", Now());
    std::vector<QString> lines = {QString::fromStdString(report.id), QString::fromStdString(report.name),
                                  QString::fromStdString(report.historyLine), QString::fromStdString(report.labMessage),
                                  QString::fromStdString(report.imageLine)};
    for (const ReportLabValue& value : report.lab)
        lines.push_back(
            QString::fromStdString(value.caption + " " + value.value + " " + value.range + " " + value.state));
    for (const std::string& line : report.finalLines)
        lines.push_back(QString::fromStdString(line));
    std::vector<QImage> thumbnails;
    for (const PatientAnalysis& field : report.fields)
        thumbnails.push_back(QImage::fromData(field.thumbnail.data(), static_cast<int>(field.thumbnail.size()), "PNG"));
    const std::string out = OutputFile();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(300);
            QPainter painter(&writer);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
            int y = 100;
            for (const QString& line : lines) {
                painter.drawText(100, y, line);
                y += 50;
            }
            for (const QImage& thumbnail : thumbnails) {
                painter.drawImage(QRect(100, y, 1000, 750), thumbnail);
                y += 800;
            }
        }
        WriteFileAtomically(out, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size())));
    }
}
BENCHMARK(BM_PlainPdfPeer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
