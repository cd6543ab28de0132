/*
 * Shows a patient report in a modal print preview and saves it as PDF from there. The preview
 * draws nothing itself: it emits paintRequested and the handler prints the report on the device it
 * is given. The action added to the tool bar goes to SaveReportAsPdf, which works from the same
 * report and not from the preview's pages. Both paths catch exceptions and tell the user through
 * Prompts.
 */
#include "history/ReportPreview.h"

#include "platform/Prompts.h"
#include "report/ReportDocument.h"

#include <QAction>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace valto {

bool SaveReportAsPdf(Prompts& prompts, const PatientReport& report)
{
    const QString path =
        prompts.SaveReportPath(QStringLiteral("informe-%1.pdf").arg(QString::fromStdString(report.id)));
    // An empty path means the user cancelled, so false is returned without a message.
    if (path.isEmpty())
        return false;
    try {
        WriteReportPdf(report, path.toStdString());
    } catch (const std::exception& error) {
        prompts.Show(QStringLiteral("Informe"), QString::fromUtf8(error.what()), MessageIcon::Error);
        return false;
    }
    return true;
}

void ShowReportPreview(Prompts& prompts, QWidget* parent, const PatientReport& report)
{
    // Declared before the preview, which keeps a pointer to it, so that it is destroyed after the
    // preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(QStringLiteral("Informe %1").arg(QString::fromStdString(report.id)));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QString::fromLatin1(ReportPreviewName));
    preview.setWindowTitle(QStringLiteral("Informe de prediagnóstico - %1").arg(QString::fromStdString(report.id)));
    // Both references are captured, not copied; they stay valid because the preview is a local
    // object that ends before this function returns.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&prompts, &report](QPrinter* device) {
        // Nothing may leave a Qt signal: a failure is told here.
        try {
            // Qt gives 0 for both page numbers when no range was set.
            PrintReport(report, *device, device->fromPage(), device->toPage());
        } catch (const std::exception& error) {
            prompts.Show(QStringLiteral("Informe"), QString::fromUtf8(error.what()), MessageIcon::Error);
        }
    });
    auto* pdf = new QAction(QStringLiteral("Guardar PDF..."), &preview);
    pdf->setObjectName(QString::fromLatin1(ReportPdfActionName));
    QObject::connect(pdf, &QAction::triggered, &preview, [&prompts, &report] { SaveReportAsPdf(prompts, report); });
    if (auto* tools = preview.findChild<QToolBar*>())
        tools->addAction(pdf);
    else
        preview.addAction(pdf);
    // A page's width and height where the screen has room, and no larger
    // than the screen (a laptop's 768 rows) where it has not.
    QSize size(900, 1000);
    // With 1366 by 768 available, nine tenths is 1229 by 691, so the preview opens at 900 by 691.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    preview.resize(size);
    prompts.RunModal(preview);
}

}  // namespace valto
