/*
 * Turns a patient's report into HTML, lays it out as a text document, and paints it page by page
 * on a printer or into a PDF. ReportDocument builds the document and registers the thumbnails
 * under the names the HTML uses. PrintReport fits it to the device, moves tables that a page break
 * would part, and adds a footer to each page it paints. ReportPdf runs the same printing into
 * memory, and WriteReportPdf puts the finished bytes on disk. The steps in PrintReport depend on
 * their order, since page size and moved tables decide the page count.
 */
#include "report/ReportDocument.h"

#include "classifier/ImageClassifier.h"
#include "imaging/BitmapFile.h"

#include "frame/Error.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <span>

namespace valto {
namespace {

// Escapes report text so that "Hb < 12" shows as typed and is not read as markup. Text painted
// directly, such as the page footer, must not go through here.
QString Html(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

QString Html(std::string_view text)
{
    // The size is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

// Both arguments go in as they are, so a value from the report must be escaped by the caller. The
// two-argument arg replaces both places in one pass, so a "%2" inside the label is left alone.
QString Row(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td class='label' style='white-space: nowrap'>%1</td><td>%2</td></tr>")
        .arg(label, value);
}

// The counts in the words and order of the analysis report.
QString CountsTable(const PatternCounts& counts)
{
    // The places are numbered down the columns, not along the rows: 1 to 3 are shapes, 4 to 6
    // sizes, 7 to 9 haemoglobin. Each arg fills the lowest number left, so the order of the calls
    // below has to match.
    const auto& c = counts.counts;
    return QStringLiteral("<table class='counts' cellspacing='0' cellpadding='2'>"
                          "<tr><th>Forma</th><th>Tamaño</th><th>Tasa Hemoglobina-Celula</th></tr>"
                          "<tr><td>Circulares: %1</td><td>Normales: %4</td><td>Normales: %7</td></tr>"
                          "<tr><td>Elipticos: %2</td><td>Grandes: %5</td><td>Llenas: %8</td></tr>"
                          "<tr><td>'Corcholatas': %3</td><td>Chicos: %6</td><td>Vacias: %9</td></tr>"
                          "</table><p>Numero de células con nucleolos: %10</p>")
        .arg(c[CountCircular])
        .arg(c[CountElliptic])
        .arg(c[CountCorcholata])
        .arg(c[CountNormalSize])
        .arg(c[CountBig])
        .arg(c[CountSmall])
        .arg(c[CountNormalHaemoglobin])
        .arg(c[CountFull])
        .arg(c[CountEmpty])
        .arg(c[CountNucleated]);
}

// Takes the values whose estimated flag equals the argument. The report calls it once with false
// and once with true, so each value lands in exactly one of the two tables, in its original order.
QString LabTable(const std::vector<ReportLabValue>& values, bool estimated)
{
    QString rows;
    for (const ReportLabValue& value : values)
        if (value.estimated == estimated)
            rows +=
                QStringLiteral("<tr><td>%1</td><td class='number'>%2</td><td class='number'>%3</td><td>%4</td></tr>")
                    .arg(Html(value.caption), Html(value.value), Html(value.range), Html(value.state));
    // Without a matching value a short text replaces the table, so no heading row stands alone.
    if (rows.isEmpty())
        return QStringLiteral("<p>Ninguno.</p>");
    return QStringLiteral("<table class='grid' cellspacing='0' cellpadding='3'>"
                          "<tr><th>Estudio</th><th>Valor</th><th>Intervalo de referencia</th><th>Estado</th></tr>%1"
                          "</table>")
        .arg(rows);
}

QString BaseName(const std::string& path)
{
    const QString text = QString::fromStdString(path);
    // Without a slash lastIndexOf gives -1, and mid(0) returns the whole text.
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

// One field: its overlay beside what was measured on it, in one table row so
// that the picture and its heading stay on the same page.
QString FieldBlock(const PatientAnalysis& field, int number)
{
    // Stays as it is for a field without a verification; otherwise it becomes the verified verdict
    // with the number of corrections.
    QString verified = QStringLiteral("Sin revisión");
    if (field.verified)
        verified = Html(ImageVerdictText(field.verified->verdict)) +
                   QStringLiteral(" (%1 %2)")
                       .arg(field.verified->corrections)
                       .arg(field.verified->corrections == 1 ? QStringLiteral("corrección")
                                                             : QStringLiteral("correcciones"));
    // The file name goes in last, so a "%1" or "%2" in it is not taken for a place to fill.
    QString text = QStringLiteral("<h3>Campo %1: %2</h3>").arg(number).arg(BaseName(field.file).toHtmlEscaped());
    text += QStringLiteral("<table class='plain'>");
    // The full path gets a row only when it says more than the heading: "a/b.bmp" does, "b.bmp"
    // does not.
    if (BaseName(field.file) != QString::fromStdString(field.file))
        text += Row(QStringLiteral("Archivo"), Html(field.file));
    text += Row(QStringLiteral("Aumento"), QString::number(field.magnification));
    text += Row(QStringLiteral("Fecha del análisis"), Html(ShownDateTime(field.date)));
    text += Row(QStringLiteral("Versión del programa"), Html(field.version));
    text += Row(QStringLiteral("Veredicto de la máquina"), Html(ImageVerdictText(field.verdict)));
    text += Row(QStringLiteral("Veredicto verificado"), verified);
    text += QStringLiteral("</table>");
    text += QStringLiteral("<p>SHA-256: <span class='hash'>%1</span></p>").arg(Html(field.sha256));
    text += QStringLiteral("<p>Conteos de la máquina:</p>") + CountsTable(field.counts);
    if (field.verified)
        text += QStringLiteral("<p>Conteos verificados:</p>") + CountsTable(field.verified->counts);
    // The name must match the resource that ReportDocument adds for the same field. An empty
    // thumbnail has no resource there, so text stands in for the picture. The width is the shown
    // size, whatever the pixels of the thumbnail.
    const QString image = field.thumbnail.empty() ? QStringLiteral("<p>(sin miniatura)</p>")
                                                  : QStringLiteral("<img src='campo%1.png' width='200'>").arg(number);
    // This is a top-level table of the document, which is what KeepTablesWhole looks for; the
    // smaller tables inside it move along with it.
    return QStringLiteral("<table class='field' width='100%' cellspacing='0' cellpadding='4'><tr>"
                          "<td valign='top' width='210'>%1</td><td valign='top'>%2</td></tr></table>")
        .arg(image, text);
}

// Builds the body in reading order: patient, history, laboratory, image and final prediagnosis.
// The thumbnails are mentioned by name only, so the result shows them just in a document that
// holds those resources.
QString ReportHtml(const PatientReport& report)
{
    // Qt's rich text knows only a part of CSS, so a new rule here has to be one that QTextDocument
    // supports.
    QString html =
        QStringLiteral("<html><head><style>"
                       "h1 { font-size: 15pt; margin-bottom: 2px; }"
                       "h3 { font-size: 10pt; margin-top: 10px; margin-bottom: 2px; }"
                       "h2 { font-size: 12pt; margin-top: 14px; margin-bottom: 4px; border-bottom: 1px solid #888; }"
                       "td.label { color: #444; padding-right: 12px; }"
                       "table.grid th, table.counts th { background-color: #e8e8e8; text-align: left; }"
                       "table.grid { border-collapse: collapse; }"
                       "td.number { text-align: right; }"
                       "span.hash { font-family: 'DejaVu Sans Mono'; font-size: 7pt; }"
                       "p.disclaimer { font-size: 11pt; font-weight: bold; margin-top: 16px; }"
                       "</style></head><body>");
    html += QStringLiteral("<h1>%1</h1>").arg(Html(ReportTitle));
    html += QStringLiteral("<p>Fecha del informe: %1 &nbsp;&nbsp; VALTO, versión %2</p>")
                .arg(Html(report.date), Html(report.version));

    html += QStringLiteral("<h2>Paciente</h2><table class='plain'>");
    html += Row(QStringLiteral("Registro"), Html(report.id));
    html += Row(QStringLiteral("Nombre"), Html(report.name));
    html += Row(QStringLiteral("Fecha de Nacimiento"), Html(report.birthDate));
    html += Row(QStringLiteral("Edad"), Html(report.age));
    html += Row(QStringLiteral("Sexo"), Html(report.sex));
    html += Row(QStringLiteral("Grupo de edad"), Html(report.ageBand));
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h2>Prediagnóstico por historial clínico</h2>");
    html += QStringLiteral("<p><b>%1</b></p>").arg(Html(report.historyLine));
    if (!report.historyText.empty())
        html += QStringLiteral("<p>Reglas al guardar: %1</p>").arg(Html(report.historyText));
    QString signs;
    // The separator goes before each sign but the first: two signs give "a; b", and none leaves
    // the text empty for the fallback below.
    for (const std::string& sign : report.historySigns)
        signs += (signs.isEmpty() ? QString() : QStringLiteral("; ")) + Html(sign);
    html += QStringLiteral("<p>Respuestas que lo decidieron: %1</p>")
                .arg(signs.isEmpty() ? QStringLiteral("ningún signo marcado") : signs);

    html += QStringLiteral("<h2>Estudios de laboratorio</h2>");
    html += QStringLiteral("<p><b>%1</b></p>").arg(Html(report.labMessage));
    html += QStringLiteral("<p>Valores medidos:</p>") + LabTable(report.lab, false);
    html += QStringLiteral("<p>Valores estimados por el prediagnóstico (no medidos):</p>") + LabTable(report.lab, true);

    html += QStringLiteral("<h2>Análisis de imagen</h2>");
    html += QStringLiteral("<p><b>Por Imagen: %1</b></p>").arg(Html(report.imageLine));
    // With a single field the sum would repeat the counts that its own block shows.
    if (report.pooled && report.fields.size() > 1)
        html += QStringLiteral("<p>Conteos de los campos sumados:</p>") + CountsTable(report.pooled->counts);
    // Fields are numbered from 1, in step with the picture names in ReportDocument.
    for (std::size_t i = 0; i < report.fields.size(); ++i)
        html += FieldBlock(report.fields[i], static_cast<int>(i + 1));

    // The final prediagnosis, the disclaimer and the signature in one table,
    // which printing keeps on one page.
    QString closing = QStringLiteral("<h2>Prediagnóstico final</h2>");
    for (const std::string& line : report.finalLines)
        closing += QStringLiteral("<p><b>%1</b></p>").arg(Html(line));
    closing += QStringLiteral("<p class='disclaimer'>%1</p>").arg(Html(ReportDisclaimer));
    closing += QStringLiteral("<p><br>Firma del clínico: ______________________________ &nbsp;&nbsp; "
                              "Fecha: ____________</p>");
    // The percent sign in "100%" is followed by a quote, not a digit, so arg fills just the %1.
    html += QStringLiteral("<table width='100%' cellspacing='0' cellpadding='0'><tr><td style='padding-top: "
                           "14px'>%1</td></tr></table>")
                .arg(closing);
    html += QStringLiteral("</body></html>");
    return html;
}

// A table that fits on a page but would be parted by a page break starts on
// the next page instead: a field's picture stays beside its heading and
// counts, and the final prediagnosis beside the signature. Tables are moved
// from the first on, each after the ones before it have found their place.
void KeepTablesWhole(QTextDocument& document, qreal pageHeight)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Only direct children of the root frame are visited; a table nested in another is not moved
    // by itself.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        // Asked anew for each table, as a table moved earlier shifts this one down.
        const QRectF box = layout->frameBoundingRect(table);
        // Compares the pages of the first and last pixel. With pages of 1000, a table from 900 to
        // 1100 touches pages 0 and 1 and is parted; one that ends at exactly 1000 gives 999 and
        // stays on page 0.
        const bool parted = std::floor(box.top() / pageHeight) != std::floor((box.bottom() - 1) / pageHeight);
        // A table as tall as a page or taller stays where it is, since a new page could not hold
        // it whole either.
        if (!parted || box.height() >= pageHeight)
            continue;
        QTextTableFormat format = table->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
    }
}

}  // namespace

// Makes the document without a page size or a device; PrintReport sets both. The caller owns the
// result.
std::unique_ptr<QTextDocument> ReportDocument(const PatientReport& report)
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    // No ligatures: "fi" stays two letters that a search in the PDF finds.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document->setDefaultFont(font);
    document->setMetaInformation(QTextDocument::DocumentTitle, Html(ReportTitle));
    // The pictures are added before the HTML that names them is set, under "campo1.png" for the
    // first field.
    for (std::size_t i = 0; i < report.fields.size(); ++i) {
        const std::vector<std::uint8_t>& png = report.fields[i].thumbnail;
        if (png.empty())
            continue;
        QImage image;
        image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
        document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("campo%1.png").arg(i + 1)), image);
    }
    document->setHtml(ReportHtml(report));
    return document;
}

// Paints the chosen pages on the device, both ends included; 0 or less for a page number means the
// first or last page of the report. Throws Error when painting cannot start.
void PrintReport(const PatientReport& report, QPagedPaintDevice& device, int fromPage, int toPage)
{
    const std::unique_ptr<QTextDocument> document = ReportDocument(report);
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Lets the layout measure its fonts at the resolution of the device. The page size below is in
    // the same device pixels, so the two agree.
    layout->setPaintDevice(&device);
    // Every page ends with a line that names the patient and the page, so
    // that a page parted from the others (the signature's, say) still says
    // whose report it belongs to.
    const qreal footer = device.logicalDpiY() * 0.9 / 2.54;
    // The body gives up the footer's height, so text cannot run into that line. At 300 dots per
    // inch the footer's 0.9 cm are about 106 pixels.
    const QSizeF body(device.width(), device.height() - footer);
    document->setPageSize(body);
    // Runs after the page size is set, since it needs the page breaks, and before the pages are
    // counted, since a moved table can add one.
    KeepTablesWhole(*document, body.height());
    const int pages = document->pageCount();
    // Limited to the pages there are, which also keeps the bounds of the clamp in order. Of 5
    // pages, a request for 2 to 9 prints 2 to 5, and one for 3 to 1 prints page 3 alone.
    const int first = fromPage > 0 ? std::min(fromPage, pages) : 1;
    const int last = toPage > 0 ? std::clamp(toPage, first, pages) : pages;

    QPainter painter(&device);
    if (!painter.isActive())
        throw Error("the report cannot be printed: the printer or the file does not accept it");
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(7);
    const QString who = QStringLiteral("%1 - %2 - %3")
                            .arg(QString::fromUtf8(ReportTitle.data(), static_cast<qsizetype>(ReportTitle.size())),
                                 QString::fromStdString(report.id), QString::fromStdString(report.date));
    for (int page = first; page <= last; ++page) {
        // The painter starts on a fresh page, so a new one is needed only between pages; asking
        // before the first would leave a blank sheet.
        if (page > first)
            device.newPage();
        // The document is one tall column and each page a slice of it. With a body 3000 high, page
        // 3 starts at 6000, and the painter is shifted up by that much.
        const QRectF shown(0, (page - 1) * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        // Tells the layout which slice is wanted, while the painter's own clip cuts off what
        // reaches beyond it.
        context.clip = shown;
        layout->draw(&painter, context);
        // Drops the shift and the clip; the footer lies below the body and would be cut away with
        // them.
        painter.restore();
        painter.setFont(small);
        const QRectF line(0, body.height(), body.width(), footer);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom, who);
        // The total is that of the whole report, so a printed range still shows "Página 2 de 5".
        painter.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Página %1 de %2").arg(page).arg(pages));
    }
}

QByteArray ReportPdf(const PatientReport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer has a block of its own so that it is gone before the buffer it writes to is
        // closed.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // A4 less these margins leaves 180 x 267 mm, of which the footer takes 9 mm of the height.
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // PrintReport reads this resolution back from the device for the footer's height, so it is
        // set before printing.
        writer.setResolution(300);
        writer.setTitle(QString::fromUtf8(ReportTitle.data(), static_cast<qsizetype>(ReportTitle.size())) +
                        QStringLiteral(" - ") + QString::fromStdString(report.id));
        writer.setCreator(QStringLiteral("VALTO ") + QString::fromStdString(report.version));
        PrintReport(report, writer);
    }
    buffer.close();
    return bytes;
}

void WriteReportPdf(const PatientReport& report, const std::string& path)
{
    // The whole PDF is made in memory first, so an Error from printing comes before the file at
    // the path is touched. The span below views these bytes, which stay alive until the write
    // returns.
    const QByteArray pdf = ReportPdf(report);
    WriteFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()), static_cast<std::size_t>(pdf.size())));
}

}  // namespace valto
