#pragma once

#include "prediagnosis/PatientReport.h"

#include <QByteArray>

#include <memory>
#include <string>

class QPagedPaintDevice;
class QTextDocument;

namespace valto {

// The report as a document: identity, the three prediagnoses with what
// drove them, the laboratory values (measured and estimated apart), each
// field with its overlay thumbnail, counts and verdicts, the pooled and the
// final prediagnosis, the version, the date and the disclaimer, in Spanish.
// Needs a QGuiApplication (fonts).
std::unique_ptr<QTextDocument> ReportDocument(const PatientReport& report);

// Prints the report on any paged device: a QPrinter chosen in a print
// dialog or a preview, or a QPdfWriter. The device's page size and margins
// are used as they are; each page ends with the patient's ID, the report's
// date and "Página N de M". `fromPage` and `toPage` (1-based, 0 for no
// bound) are the range a print dialog chose. Throws valto::Error when the
// device cannot be painted on.
void PrintReport(const PatientReport& report, QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);

// The report as the bytes of an A4 PDF file, its fonts embedded.
QByteArray ReportPdf(const PatientReport& report);

// Writes the PDF whole or not at all (a failed write leaves no file and an
// old file as it was); throws valto::Error naming the file.
void WriteReportPdf(const PatientReport& report, const std::string& path);

}  // namespace valto
