// The analyses kept with the patient on the clinical-history form: stored by
// "&Análisis de Imagen", listed on the last tab, pooled by the final
// prediagnosis and printed by "Informe...".
#include "GuiTestSupport.h"
#include "prediagnosis/PrediagnosisTestSupport.h"
#include "report/PdfTools.h"
#include "report/StoredFields.h"

#include "analysis/ReviewSession.h"
#include "app/windows/Image.h"
#include "classifier/ImageClassifier.h"
#include "classifier/PooledCounts.h"
#include "history/BuscaID.h"
#include "history/PatientStore.h"
#include "history/ReportPreview.h"

#include <QAction>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace valto::test {
namespace {

// A patient typed on the form and saved: the form then shows them.
void SavePatient(MainFixture& f, const QString& id)
{
    Form(f).Nuevo1Click();
    FormEdit(f, "GralIDEdit")->setText(id);
    FormEdit(f, "GralNombreEdit")->setText(QStringLiteral("Paciente ") + id);
    Form(f).GuardarClick();
}

// Adds a patient to the store behind the form's back, as another program would.
void AddToStore(const std::string& id)
{
    PatientStore store(DefaultDatabasePath());
    if (store.Search(id))
        return;  // from an earlier row: the test program has one store
    PatientRecord record;
    record.Set("ID", id);
    store.Append(record);
}

std::vector<PatientAnalysis> KeptFor(const std::string& id)
{
    PatientStore store(DefaultDatabasePath());
    return AnalysesOf(store, id);
}

QStandardItemModel* Model(const MainFixture& f)
{
    return Form(f).findChild<QStandardItemModel*>(QStringLiteral("AnalisisModel"));
}

}  // namespace

class PatientAnalysesTabTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString SmearFile()
    {
        const QString path = dir_.filePath(QStringLiteral("campo.bmp"));
        if (!QFileInfo::exists(path))
            WritePicture(path, Smear());
        return path;
    }

private slots:
    void AnAnalysisIsKeptForThePatientOnTheForm()
    {
        MainFixture f;
        SavePatient(f, QStringLiteral("A1"));
        f.Open(SmearFile(), 1000);
        for (int run = 1; run <= 2; ++run) {
            f.Action("OpcionesPatrons")->trigger();
            QCOMPARE(Model(f)->rowCount(), run);
        }
        QVERIFY(f.prompts.asked.empty());  // a patient on the form: no question
        const std::vector<PatientAnalysis> kept = KeptFor("A1");
        QCOMPARE(kept.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(kept[0].file), SmearFile());
        QCOMPARE(kept[0].sha256, Sha256OfFile(SmearFile().toStdString()));
        QCOMPARE(kept[0].magnification, 1000);
        QCOMPARE(kept[0].version, std::string(ProgramVersion()));
        QVERIFY(!kept[0].thumbnail.empty());
        QVERIFY(!kept[0].verified);
        QCOMPARE(Model(f)->item(0, 0)->text(), QStringLiteral("campo.bmp"));
        QCOMPARE(Model(f)->item(0, 5)->text(), QStringLiteral("Sin revisión"));
        // Both runs are listed, but the one picture is one field of the
        // pool, by its latest analysis: it is not counted twice.
        const std::vector<PatternCounts> fields = {kept[1].counts};
        const PooledClassification pooled = ClassifyPooled(fields);
        QVERIFY2(LabelText(f, "AnalisisResumen")
                     .startsWith(QStringLiteral("Por Imagen: %1: 1 campo, ")
                                     .arg(QString::fromStdString(pooled.classification.message))),
                 qPrintable(LabelText(f, "AnalisisResumen")));
        QVERIFY(f.main->StatusText().contains(QStringLiteral("A1")));
        // Another patient shown: their (empty) list.
        SavePatient(f, QStringLiteral("A2"));
        QCOMPARE(Model(f)->rowCount(), 0);
        QCOMPARE(LabelText(f, "AnalisisResumen"), QStringLiteral("Sin análisis de imagen"));
    }

    void WithNoPatientOnTheFormTheUserIsAsked_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("keptForB1");
        QTest::addColumn<bool>("warned");
        QTest::newRow("no") << false << QString() << 0 << false;
        QTest::newRow("yes, a patient of the store") << true << QStringLiteral("B1") << 1 << false;
        QTest::newRow("yes, an unknown ID") << true << QStringLiteral("B9") << 0 << true;
        QTest::newRow("yes, the ID in another case") << true << QStringLiteral("b1") << 0 << true;
    }

    void WithNoPatientOnTheFormTheUserIsAsked()
    {
        QFETCH(bool, yes);
        QFETCH(QString, typed);
        QFETCH(int, keptForB1);
        QFETCH(bool, warned);
        MainFixture f;
        AddToStore("B1");
        const std::size_t before = KeptFor("B1").size();
        f.Open(SmearFile(), 1000);
        f.prompts.QueueYesNo(yes);
        QString captionDuring;
        f.prompts.QueueModal([&](QDialog& dialog) {
            captionDuring = dialog.windowTitle();
            dynamic_cast<TIDBusca&>(dialog).EditBusca()->setText(typed);
            return int(QDialog::Accepted);
        });
        f.Action("OpcionesPatrons")->trigger();
        QCOMPARE(f.prompts.asked.size(), std::size_t(1));
        QVERIFY(f.prompts.asked[0].text.contains(QStringLiteral("ningún paciente")));
        QCOMPARE(KeptFor("B1").size(), before + static_cast<std::size_t>(keptForB1));
        QCOMPARE(ShownWith(f.prompts, QStringLiteral("Análisis de imagen")).size(), warned ? 1 : 0);
        if (yes) {
            QCOMPARE(captionDuring, QStringLiteral("Análisis de imagen"));
            // The record dialog reads as before for "Buscar".
            QCOMPARE(f.main->IDBusca()->windowTitle(), QStringLiteral("Buscar"));
        }
    }

    void TheFinalPrediagnosisRestsOnThePatientsPooledFields()
    {
        MainFixture f;
        SavePatient(f, QStringLiteral("C1"));
        for (const char* smear : {"chula-disease-001.bmp", "chula-disease-002.bmp"})
            Form(f).KeepAnalysis("C1", StoredField("C1", DiseaseSmears / smear));
        const std::vector<PatientAnalysis> kept = KeptFor("C1");
        QCOMPARE(kept.size(), std::size_t(2));
        const std::vector<PatternCounts> fields = {kept[0].counts, kept[1].counts};
        const PooledClassification pooled = ClassifyPooled(fields);
        QCOMPARE(pooled.classification.verdict, 4);  // ferropenic pooled; the second field alone is not
        FormControl<QCheckBox>(f, "BoxImag")->setChecked(true);
        FormControl<QPushButton>(f, "BtnPredFinal")->click();
        const QString text = ShownWith(f.prompts, QStringLiteral("Resultados")).last().text;
        QCOMPARE(text,
                 QStringLiteral("Resultados \n\nPor Imagen: Ferropenica\n\nImagen del paciente: 2 campos, %1 células")
                     .arg(pooled.cells));
        QCOMPARE(Model(f)->rowCount(), 2);
    }

    // Only the analyses of the patient on the form speak for the image: a
    // patient without any has none, whoever was analysed last.
    void TheFinalPrediagnosisNeverUsesAnotherPatientsImage()
    {
        MainFixture f;
        SavePatient(f, QStringLiteral("E1"));
        f.Open(SmearFile(), 1000);
        f.Action("OpcionesPatrons")->trigger();  // kept for E1, and the run's last verdict
        for (const char* smear : {"chula-disease-001.bmp", "chula-disease-002.bmp"})
            Form(f).KeepAnalysis("E1", StoredField("E1", DiseaseSmears / smear));
        QCOMPARE(KeptFor("E1").size(), std::size_t(3));
        FormControl<QCheckBox>(f, "BoxImag")->setChecked(true);
        const auto finalText = [&] {
            FormControl<QPushButton>(f, "BtnPredFinal")->click();
            return ShownWith(f.prompts, QStringLiteral("Resultados")).last().text;
        };
        const QString e1 = finalText();
        QVERIFY2(e1.contains(QStringLiteral("Imagen del paciente: 3 campos")), qPrintable(e1));
        const QString none = QStringLiteral("Resultados \n\nPor Imagen: Sin análisis de imagen\n\n");
        QCOMPARE(Model(f)->rowCount(), 3);

        // "Nuevo": the patient being typed has no list yet.
        Form(f).Nuevo1Click();
        QCOMPARE(Model(f)->rowCount(), 0);
        QCOMPARE(LabelText(f, "AnalisisResumen"), QStringLiteral("Sin análisis de imagen"));

        // Another patient saved: no image of theirs.
        SavePatient(f, QStringLiteral("E2"));
        QCOMPARE(finalText(), none);
        // A new patient typed and not saved yet has none either.
        Form(f).Nuevo1Click();
        FormEdit(f, "GralIDEdit")->setText(QStringLiteral("E3"));
        QCOMPARE(finalText(), none);
        // In the wizard too: the history and the laboratory decide alone.
        SavePatient(f, QStringLiteral("E4"));
        f.main->State().WizardMode = true;
        const QString inWizard = finalText();
        f.main->State().WizardMode = false;
        QVERIFY2(inWizard.contains(QStringLiteral("Sin análisis de imagen")), qPrintable(inWizard));
        QVERIFY2(!inWizard.contains(QStringLiteral("Imagen del paciente")), qPrintable(inWizard));

        // E1 found again: their own three fields.
        f.prompts.QueueModal([](QDialog& dialog) {
            auto& busca = dynamic_cast<TIDBusca&>(dialog);
            busca.EditBusca()->setText(QStringLiteral("E1"));
            busca.OKBtn()->click();
            return busca.result();
        });
        Form(f).Buscar1Click();
        QCOMPARE(finalText(), e1);
        QCOMPARE(Model(f)->rowCount(), 3);
    }

    // A review saved after the analysis was kept gives it its verified
    // result; analysed again, the picture's saved review comes with the new
    // analysis from the start.
    void AReviewSavedLaterIsKeptWithTheAnalysis()
    {
        MainFixture f;
        SavePatient(f, QStringLiteral("R1"));
        const QString path = dir_.filePath(QStringLiteral("revision.bmp"));
        WritePicture(path, Smear());
        f.Open(path, 2000);
        f.Action("OpcionesPatrons")->trigger();
        TChild* window = f.main->ActiveImageWindow();
        QVERIFY(window && window->Review());
        QVERIFY(!KeptFor("R1").at(0).verified);
        window->Review()->Correct({ReviewedKind::Cell, 2}, CellCorrection{.excluded = true});
        window->GuardarRevisionExecute();
        std::vector<PatientAnalysis> kept = KeptFor("R1");
        QCOMPARE(kept.size(), std::size_t(1));
        QVERIFY(kept[0].verified);
        QCOMPARE(kept[0].verified->corrections, 1);
        QCOMPARE(AcceptedCells(kept[0].verified->counts), AcceptedCells(kept[0].counts) - 1);
        QCOMPARE(Model(f)->item(0, 5)->text(), QString::fromStdString(ImageVerdictText(kept[0].verified->verdict)));

        f.Action("OpcionesPatrons")->trigger();
        kept = KeptFor("R1");
        QCOMPARE(kept.size(), std::size_t(2));
        QVERIFY(kept[1].verified);
        QCOMPARE(kept[1].verified->corrections, 1);
    }

    void InformeShowsThePreviewWhichPrintsAndSavesThePdf()
    {
        MainFixture f;
        // Without a patient on the form there is nothing to report.
        Form(f).InformeClick();
        QVERIFY(!f.prompts.modalForms.contains(QString::fromLatin1(ReportPreviewName)));
        QCOMPARE(ShownWith(f.prompts, QStringLiteral("Informe")).size(), 1);

        SavePatient(f, QStringLiteral("D1"));
        Form(f).KeepAnalysis("D1", StoredField("D1", DiseaseSmears / "chula-disease-001.bmp"));
        const QString saved = dir_.filePath(QStringLiteral("informe-d1.pdf"));
        const QString printed = dir_.filePath(QStringLiteral("impreso.pdf"));
        f.prompts.QueueReportPath(saved);
        bool preview = false;
        f.prompts.QueueModal([&](QDialog& dialog) {
            auto* dialogPreview = qobject_cast<QPrintPreviewDialog*>(&dialog);
            preview = dialogPreview != nullptr;
            if (!dialogPreview)
                return int(QDialog::Rejected);
            // "Guardar PDF..." on the preview's tool bar.
            dialog.findChild<QAction*>(QString::fromLatin1(ReportPdfActionName))->trigger();
            // What its print button sends to a printer, here one printing to a file.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            emit dialogPreview->paintRequested(&printer);
            return int(QDialog::Rejected);
        });
        FormControl<QPushButton>(f, "BtnInforme")->click();
        QVERIFY(preview);
        QCOMPARE(f.prompts.reportNames, QStringList{QStringLiteral("informe-D1.pdf")});
        // The record as stored: no note, since nothing typed is left out.
        QCOMPARE(ShownWith(f.prompts, QStringLiteral("Informe")).size(), 1);
        for (const QString& pdf : {saved, printed}) {
            const std::string text = PdfText(pdf.toStdString());
            QVERIFY2(text.find("Paciente D1") != std::string::npos, text.c_str());
            QVERIFY2(text.find("chula-disease-001.bmp") != std::string::npos, text.c_str());
            QVERIFY2(text.find("VALTO propone; el diagnóstico corresponde al clínico") != std::string::npos,
                     text.c_str());
        }

        // A name typed over the stored record is not in the report, and the user is told so.
        FormEdit(f, "GralNombreEdit")->setText(QStringLiteral("Otro nombre"));
        f.prompts.QueueModal([](QDialog&) { return int(QDialog::Rejected); });
        Form(f).InformeClick();
        const auto told = ShownWith(f.prompts, QStringLiteral("Informe"));
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.last().text.contains(QStringLiteral("como está guardado")), qPrintable(told.last().text));
    }
};

}  // namespace valto::test

VALTO_GUI_TEST_MAIN(valto::test::PatientAnalysesTabTest)
#include "PatientAnalysesTab_test.moc"
