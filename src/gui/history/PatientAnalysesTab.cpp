// The analyses kept with the patient on the clinical-history form: their list
// on the last tab, the pooled image answer, and "Informe...", the patient's
// report in a print preview. The store and the report are the core's and the
// report library's; the form shows what they give.
#include "history/histbueno.h"

#include "app/CommandGuard.h"
#include "classifier/ImageClassifier.h"
#include "classifier/PooledCounts.h"
#include "frame/Clock.h"
#include "history/PatientStore.h"
#include "history/ReportPreview.h"
#include "platform/Prompts.h"
#include "prediagnosis/PatientReport.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace valto {
namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FileNameOf(const std::string& path)
{
    const QString text = QString::fromStdString(path);
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

void THistorialClinico::BuildAnalysesPanel(QWidget* page, QBoxLayout* layout)
{
    auto* heading = new QLabel(QStringLiteral("Análisis de imagen del paciente"), page);
    heading->setObjectName(QStringLiteral("LblAnalisis"));
    layout->addWidget(heading);

    analyses_ = new QStandardItemModel(0, 6, page);
    analyses_->setObjectName(QStringLiteral("AnalisisModel"));
    analyses_->setHorizontalHeaderLabels({QStringLiteral("Archivo"), QStringLiteral("Fecha"), QStringLiteral("Aumento"),
                                          QStringLiteral("Células"), QStringLiteral("Veredicto"),
                                          QStringLiteral("Verificado")});
    auto* view = new QTableView(page);
    view->setObjectName(QStringLiteral("AnalisisView"));
    view->setModel(analyses_);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumHeight(90);
    layout->addWidget(view, 1);

    auto* bottom = new QHBoxLayout;
    auto* summary = new QLabel(Text(NoImageAnalysis), page);
    summary->setObjectName(QStringLiteral("AnalisisResumen"));
    summary->setWordWrap(true);
    bottom->addWidget(summary, 1);
    auto* report = new QPushButton(QStringLiteral("Informe..."), page);
    report->setObjectName(QStringLiteral("BtnInforme"));
    report->setAutoDefault(false);
    connect(report, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { InformeClick(); }); });
    bottom->addWidget(report);
    layout->addLayout(bottom);

    // "Guardar" enabled means a new patient is being typed, who has no
    // analyses yet; disabled again, the saved patient's list shows.
    if (guardar_)
        connect(guardar_, &QAction::enabledChanged, this, [this] { RefreshAnalyses(); });
}

std::optional<std::string> THistorialClinico::PatientOnForm() const
{
    if (!store_ || guardar_->isEnabled())
        return std::nullopt;
    const PatientRecord* record = CurrentRecord();
    if (!record)
        return std::nullopt;
    return record->Id();
}

std::vector<PatientAnalysis> THistorialClinico::AnalysesOfPatientOnForm()
{
    const std::optional<std::string> id = PatientOnForm();
    if (!id)
        return {};
    return AnalysesOf(Store(), *id);
}

std::optional<PooledClassification> THistorialClinico::PooledImageOfPatientOnForm()
{
    const std::vector<PatternCounts> fields = CountsToPool(AnalysesOfPatientOnForm());
    if (fields.empty())
        return std::nullopt;
    return ClassifyPooled(fields);
}

bool THistorialClinico::HasPatient(const std::string& id)
{
    return OpenTable() && Store().Search(id).has_value();
}

void THistorialClinico::KeepAnalysis(const std::string& patientId, PatientAnalysis analysis)
{
    if (!OpenTable())
        throw Error("the patient database cannot be opened; the analysis was not kept");
    analysis.patientId = patientId;
    try {
        AppendAnalysis(Store(), analysis);
    } catch (const ConnectionLost& lost) {
        throw Error(LostConnectionText(lost).toStdString());  // in Spanish, as every message of the form
    }
    RefreshAnalyses();
}

void THistorialClinico::KeepReview(const std::string& patientId, const std::string& sha256, int magnification,
                                   const VerifiedResult& verified)
{
    if (!OpenTable())
        throw Error("the patient database cannot be opened; the review was not kept with the patient");
    try {
        SetVerifiedResult(Store(), patientId, sha256, magnification, verified);
    } catch (const ConnectionLost& lost) {
        throw Error(LostConnectionText(lost).toStdString());
    }
    RefreshAnalyses();
}

// The list follows the record shown; a store that cannot be read leaves it
// empty and says why under it, since the record itself is still shown.
void THistorialClinico::RefreshAnalyses()
{
    if (!analyses_)
        return;
    analyses_->removeRows(0, analyses_->rowCount());
    auto* summary = findChild<QLabel*>(QStringLiteral("AnalisisResumen"));
    std::vector<PatientAnalysis> fields;
    try {
        fields = AnalysesOfPatientOnForm();
    } catch (const ConnectionLost& lost) {
        summary->setText(LostConnectionText(lost));
        return;
    } catch (const std::exception& error) {
        summary->setText(QString::fromUtf8(error.what()));
        return;
    }
    for (const PatientAnalysis& field : fields) {
        const QList<QStandardItem*> row = {
            new QStandardItem(FileNameOf(field.file)),
            new QStandardItem(QString::fromStdString(ShownDateTime(field.date))),
            new QStandardItem(QString::number(field.magnification)),
            new QStandardItem(QString::number(AcceptedCells(field.counts))),
            new QStandardItem(QString::fromStdString(ImageVerdictText(field.verdict))),
            new QStandardItem(field.verified ? QString::fromStdString(ImageVerdictText(field.verified->verdict))
                                             : QStringLiteral("Sin revisión")),
        };
        row.front()->setToolTip(QString::fromStdString(field.file + "\nSHA-256 " + field.sha256));
        analyses_->appendRow(row);
    }
    if (auto* view = findChild<QTableView*>(QStringLiteral("AnalisisView"))) {
        view->resizeColumnsToContents();
        // Qt sizes a column to its text to the pixel, which a heading in a
        // bolder or larger desktop font outgrows: a little room besides.
        for (int column = 0; column < analyses_->columnCount(); ++column)
            view->setColumnWidth(column, view->columnWidth(column) + view->fontMetrics().averageCharWidth());
    }
    if (fields.empty()) {
        summary->setText(Text(NoImageAnalysis));
        return;
    }
    const PooledClassification pooled = ClassifyPooled(CountsToPool(fields));
    summary->setText(QStringLiteral("Por Imagen: %1: %2 %3, %4 %5")
                         .arg(QString::fromStdString(pooled.classification.message))
                         .arg(pooled.fields)
                         .arg(pooled.fields == 1 ? QStringLiteral("campo") : QStringLiteral("campos"))
                         .arg(pooled.cells)
                         .arg(pooled.cells == 1 ? QStringLiteral("célula") : QStringLiteral("células")));
}

// The report is built from the record as it is stored, not from what the
// form shows: a printed report carries only what was saved.
void THistorialClinico::InformeClick()
{
    const std::optional<std::string> id = PatientOnForm();
    if (!id) {
        prompts_.Show(QStringLiteral("Informe"),
                      QStringLiteral("Guarde o busque un paciente antes de hacer su informe."),
                      MessageIcon::Information);
        return;
    }
    const std::optional<PatientRecord> record = Store().Search(*id);
    if (!record) {
        prompts_.Show(QStringLiteral("Informe"), QStringLiteral("El paciente ya no está en el historial."),
                      MessageIcon::Information);
        return;
    }
    // Changes typed over a stored record are never written, so the report
    // cannot carry them: the user is told before it is shown.
    if (HasUnsavedEdits())
        prompts_.Show(QStringLiteral("Informe"),
                      QStringLiteral("El informe muestra el registro \"%1\" como está guardado; los cambios escritos "
                                     "en el formulario no aparecen en él.")
                          .arg(QString::fromStdString(*id)),
                      MessageIcon::Information);
    const PatientReport report =
        BuildPatientReport(*record, AnalysesOf(Store(), *id), QLocale::system().decimalPoint().toStdString(), Now());
    ShowReportPreview(prompts_, this, report);
}

}  // namespace valto
