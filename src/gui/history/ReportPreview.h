#pragma once

#include "prediagnosis/PatientReport.h"

class QWidget;
class QPrintPreviewDialog;

namespace valto {

class Prompts;

// The object name of the preview and of its "Guardar PDF..." action.
inline constexpr const char* ReportPreviewName = "VistaPreviaInforme";
inline constexpr const char* ReportPdfActionName = "GuardarInformePdf";

// Shows the report in Qt's print preview (QPrintPreviewDialog, A4): its
// print button prints through the system's printers, and "Guardar PDF..."
// on its tool bar saves the same pages as a PDF file (whole or not at all).
// The preview is shown through `prompts`, which tests answer.
void ShowReportPreview(Prompts& prompts, QWidget* parent, const PatientReport& report);

// Saves the report as PDF where the user chooses; false when cancelled. A
// file that cannot be written is reported and nothing is left.
bool SaveReportAsPdf(Prompts& prompts, const PatientReport& report);

}  // namespace valto
