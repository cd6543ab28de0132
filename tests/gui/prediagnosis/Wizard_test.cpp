// The wizard driven as a user drives it: the five clicks from an image to
// the details, cancelling, the close box, and a step that fails.
#include "PrediagnosisTestSupport.h"

#include "analysis/ImageAnalysis.h"
#include "classifier/ImageClassifier.h"
#include "classifier/PooledCounts.h"
#include "history/histbueno.h"
#include "prediagnosis/FinalPrediagnosis.h"
#include "prediagnosis/Wizard.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace valto;
using namespace valto::test;

namespace {

// The state expected after a click; the markers stand for the labels Paso1 to Paso4, in that
// order.
struct Row {
    int step;
    std::array<bool, 4> markers;
    const char* next;
    bool nextEnabled;
    const char* cancel;
};

// What the dialog shows, against a row of the wizard's table of states.
void ExpectRow(const TWin_Wizard& wizard, const Row& row)
{
    // A comparison that fails in here returns from this function alone, and the calling test goes
    // on with its next line.
    QCOMPARE(wizard.WizardStep(), row.step);
    // isHidden() is used because isVisible() is false for any child of a dialog that is not on
    // screen, and the callbacks often run without showing the wizard.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(!wizard.findChild<QLabel*>(QStringLiteral("Paso%1").arg(i + 1))->isHidden(),
                 row.markers[static_cast<std::size_t>(i)]);
    QCOMPARE(wizard.OKBtn()->text(), QString::fromUtf8(row.next));
    QCOMPARE(wizard.OKBtn()->isEnabled(), row.nextEnabled);
    QCOMPARE(wizard.CancelBtn()->text(), QString::fromUtf8(row.cancel));
}

// Short names, so that a row of markers can be read as a picture: {X, X, o, o} has the first two
// steps marked.
constexpr bool o = false, X = true;

// A main window plus a smear picture on disk, which lasts as long as the session. The wizard
// belongs to the main window, so its step carries over from one Show to the next within a session.
class Session {
public:
    Session()
    {
        const QString path = dir_.filePath(QStringLiteral("frotis.bmp"));
        WritePicture(path, Smear());
        path_ = path;
    }

    MainFixture f;
    TWin_Wizard& Wizard() const { return *f.main->Win_Wizard(); }
    const QString& SmearPath() const { return path_; }

    // Shows the wizard from the tool button; `user` acts in it until the
    // showing ends.
    void Show(const std::function<void(TWin_Wizard&)>& user)
    {
        // The function is copied into the queue, but what it captured by reference still belongs
        // to the caller. That works because the queued callback runs during the click below,
        // before Show returns. The cast is to a reference, so it throws if some other dialog takes
        // this callback.
        f.prompts.QueueModal([user](QDialog& dialog) {
            user(dynamic_cast<TWin_Wizard&>(dialog));
            return dialog.result();
        });
        f.main->ToolBar()->findChild<QToolButton*>(QStringLiteral("Prediagnostico"))->click();
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The check boxes of the patient the wizard's history step enters.
void EnterPatient(MainFixture& f, const QString& id)
{
    // The new record is started before anything is typed or ticked, and the save comes last so
    // that it takes in all of it.
    Form(f).Nuevo1Click();
    FormEdit(f, "GralIDEdit")->setText(id);
    TickOnly(f, {"PadePalidoChk", "PadePalpitaChk", "PadeFatigaChk", "PadePerdmemChk", "PadeceHEnciasChk",
                 "PadeceCoiloChk"});
    FormEdit(f, "EditProto")->setText(QStringLiteral("71"));
    FormEdit(f, "EditVCM")->setText(QStringLiteral("79"));
    Form(f).GuardarClick();
}

}  // namespace

class WizardTest : public QObject {
    Q_OBJECT

private slots:
    void ItIsBuiltOnThePlainDialogWithItsStepList()
    {
        Session s;
        TWin_Wizard& w = s.Wizard();
        QCOMPARE(w.windowTitle(), QStringLiteral("Asistente para diagnostico"));
        // At least its designed size, and as large as its welcome text needs.
        QVERIFY(w.width() >= 284 && w.height() >= 298);
        QVERIFY(!w.OKBtn()->isDefault());
        const char* labels[] = {"Abrir Imagen", "Procesar Imagen", "Abrir Hostorial", "Prediagnosticar"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1))->text(), QString::fromUtf8(labels[i]));
        auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->document()->blockCount(), 7);
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("Bienvenido al Asistente para el Prediagnostico \n")));
        ExpectRow(w, {0, {o, o, o, o}, "Siguiente >>", true, "Cancelar"});
    }

    void ClicksFromAnImageToTheDetailsAndTheDetailsAgain()
    {
        Session s;
        const QString details = QString::fromUtf8(WizardDetailsTitle);
        const QString verdictTitle = QString::fromUtf8(PatternVerdictTitle);
        const QString reportTitle = QString::fromUtf8(ImageReportTitle);
        bool buttonsOffDuringTheForm = false;
        bool modeSetDuringTheForm = false;
        QStringList shownTitles;
        s.Show([&](TWin_Wizard& w) {
            const Row rows[] = {
                {1, {X, o, o, o}, "Siguiente >>", true, "Cancelar"},
                {2, {X, X, o, o}, "Siguiente >>", true, "Cancelar"},
                {3, {X, X, X, o}, "Siguiente >>", true, "Cancelar"},
                {4, {X, X, X, X}, "Ver Detalles", true, "Salir"},
                // "Ver Detalles" shows them again.
                {4, {X, X, X, X}, "Ver Detalles", true, "Salir"},
                {4, {X, X, X, X}, "Ver Detalles", true, "Salir"},
            };
            // Step 0 asks the picture and its magnification.
            s.f.prompts.QueueOpenPath(s.SmearPath());
            s.f.prompts.QueueScale(2000);
            // Step 2 shows the clinical history, where the patient is entered.
            s.f.prompts.QueueModal([&](QDialog& form) {
                buttonsOffDuringTheForm = !FormControl<QPushButton>(s.f, "Button1")->isEnabled() &&
                                          !FormControl<QPushButton>(s.f, "BtnPredFinal")->isEnabled();
                modeSetDuringTheForm = s.f.main->State().WizardMode;
                EnterPatient(s.f, QStringLiteral("W1"));
                form.close();
                return int(QDialog::Rejected);
            });
            auto* informe = w.findChild<QPushButton*>(QStringLiteral("BtnInforme"));
            QVERIFY(informe && informe->isHidden());
            for (const Row& row : rows) {
                const std::size_t before = s.f.prompts.shown.size();
                w.OKBtn()->click();
                for (std::size_t i = before; i < s.f.prompts.shown.size(); ++i)
                    shownTitles << s.f.prompts.shown[i].title;
                shownTitles << QStringLiteral("|");
                ExpectRow(w, row);
                QVERIFY(!s.f.main->State().WizardMode);
                // "Informe..." once the prediagnosis has run.
                QCOMPARE(informe->isHidden(), row.step < 4);
            }
        });
        QCOMPARE(s.f.prompts.openFolders.size(), 1);
        QCOMPARE(s.f.ChildCount(), 1);
        QVERIFY(buttonsOffDuringTheForm);
        QVERIFY(modeSetDuringTheForm);
        QVERIFY(FormControl<QPushButton>(s.f, "Button1")->isEnabled());
        QVERIFY(FormControl<QPushButton>(s.f, "BtnPredFinal")->isEnabled());
        QVERIFY(s.f.prompts.modalForms.contains(QStringLiteral("HistorialClinico")));
        // No box of the analysis; one "Resultados", one "Detalles".
        QVERIFY2(!shownTitles.contains(verdictTitle) && !shownTitles.contains(reportTitle),
                 qPrintable(shownTitles.join(QLatin1Char(','))));
        QStringList wanted = {"|", "|", "|", "Resultados", "|", details, "|", details, "|"};
        QStringList seen;
        for (const QString& t : shownTitles)
            if (t == QStringLiteral("|") || t == QStringLiteral("Resultados") || t == details)
                seen << t;
        QCOMPARE(seen, wanted);

        // The image verdict is the analysis's; the history is iron
        // deficiency and so is the laboratory (protoporphyrin high, VCM low).
        const MainWindowState& state = s.f.main->State();
        QVERIFY(!state.ImageReportText.isEmpty());
        const QString resultados = ShownWith(s.f.prompts, QStringLiteral("Resultados")).last().text;
        const QString detalles = ShownWith(s.f.prompts, details).last().text;
        // The step's analysis was kept for the patient entered at step 2, and
        // the final prediagnosis rests on it, saying so; the values the
        // laboratory filled in are named after the answer.
        const std::vector<PatientAnalysis> kept = s.f.main->HistorialClinico()->AnalysesOfPatientOnForm();
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].patientId, std::string("W1"));
        QCOMPARE(kept[0].magnification, 2000);
        const std::vector<PatternCounts> fields = {kept[0].counts};
        const PooledClassification pooled = ClassifyPooled(fields);
        const FinalInputs in{pooled.classification.verdict, 4, 4, false, false, false};
        QVERIFY(!Form(s.f).EstimatedLabNote().isEmpty());
        QCOMPARE(resultados, QString::fromUtf8(FinalPrediagnosisInWizard(in)) +
                                 QStringLiteral("\n\nImagen del paciente: 1 campo, %1 %2")
                                     .arg(pooled.cells)
                                     .arg(pooled.cells == 1 ? QStringLiteral("célula") : QStringLiteral("células")) +
                                 QStringLiteral("\n\n") + Form(s.f).EstimatedLabNote());
        QVERIFY(detalles.startsWith(QString::fromUtf8("Resultados del análisis:\n\n")));
        QVERIFY(detalles.contains(QStringLiteral("Por HC: Ferropenica\n\nPor EL: Ferropenica\n\n") +
                                  Form(s.f).EstimatedLabNote() + QStringLiteral("\n\n")));
        QVERIFY(detalles.endsWith(state.ImageReportText));
    }

    // The history step leaves a patient typed and never saved, and the
    // analysis is not kept for anyone: the prediagnosis has no image, and
    // the details carry no report of it.
    void WithoutAPatientTheImageIsNobodys()
    {
        Session s;
        s.Show([&](TWin_Wizard& w) {
            s.f.prompts.QueueOpenPath(s.SmearPath());
            s.f.prompts.QueueScale(2000);
            s.f.prompts.QueueModal([&](QDialog& form) {
                Form(s.f).Nuevo1Click();
                FormEdit(s.f, "GralIDEdit")->setText(QStringLiteral("W2"));
                form.close();
                return int(QDialog::Rejected);
            });
            s.f.prompts.QueueYesNo(false);
            for (int click = 0; click < 5; ++click)
                w.OKBtn()->click();
        });
        QCOMPARE(s.f.prompts.asked.size(), std::size_t(1));
        const MainWindowState& state = s.f.main->State();
        QVERIFY(!state.ImageReportText.isEmpty());
        const QString resultados = ShownWith(s.f.prompts, QStringLiteral("Resultados")).last().text;
        QVERIFY2(resultados.contains(QStringLiteral("Sin análisis de imagen")), qPrintable(resultados));
        QVERIFY2(!resultados.contains(QStringLiteral("Imagen del paciente")), qPrintable(resultados));
        const QString detalles = ShownWith(s.f.prompts, QString::fromUtf8(WizardDetailsTitle)).last().text;
        QVERIFY2(
            detalles.startsWith(QStringLiteral("Resultados del análisis:\n\nPor Imagenes: Sin análisis de imagen\n\n")),
            qPrintable(detalles));
        QVERIFY(!detalles.contains(state.ImageReportText));
    }

    void CancelAtStepTwoStartsAgain()
    {
        Session s;
        s.Show([&](TWin_Wizard& w) {
            w.OKBtn()->click();  // the open dialog, cancelled: the step moves on
            w.OKBtn()->click();  // no image to analyse
            ExpectRow(w, {2, {X, X, o, o}, "Siguiente >>", true, "Cancelar"});
            w.CancelBtn()->click();
            ExpectRow(w, {0, {o, o, o, o}, "Siguiente >>", true, "Cancelar"});
            QVERIFY(!s.f.main->State().WizardMode);
        });
        QCOMPARE(s.Wizard().result(), int(QDialog::Rejected));
        // Reopened, it starts at "Abrir Imagen".
        s.Show([&](TWin_Wizard& w) {
            ExpectRow(w, {0, {o, o, o, o}, "Siguiente >>", true, "Cancelar"});
            w.OKBtn()->click();
        });
        QCOMPARE(s.f.prompts.openFolders.size(), 2);
        // Escape is the cancel button.
        s.Show([&](TWin_Wizard& w) {
            w.show();
            ExpectRow(w, {1, {X, o, o, o}, "Siguiente >>", true, "Cancelar"});
            QTest::keyClick(&w, Qt::Key_Escape);
            ExpectRow(w, {0, {o, o, o, o}, "Siguiente >>", true, "Cancelar"});
            QVERIFY(w.isHidden());
        });
    }

    void TheCloseBoxKeepsTheStep()
    {
        Session s;
        s.Show([&](TWin_Wizard& w) {
            w.show();
            w.OKBtn()->click();
            w.close();
        });
        QVERIFY(s.Wizard().isHidden());
        s.f.Open(s.SmearPath(), 2000);
        const int opened = static_cast<int>(s.f.prompts.openFolders.size());
        s.Show([&](TWin_Wizard& w) {
            ExpectRow(w, {1, {X, o, o, o}, "Siguiente >>", true, "Cancelar"});
            w.OKBtn()->click();  // step 1: the analysis, not another open dialog
        });
        QCOMPARE(static_cast<int>(s.f.prompts.openFolders.size()), opened);
        QVERIFY(!s.f.main->State().ImageReportText.isEmpty());
        QCOMPARE(s.Wizard().WizardStep(), 2);
    }

    void AnErrorEndsTheClickWithWizardModeCleared()
    {
        Session s;
        s.Show([&](TWin_Wizard& w) {
            // At step 2 the user types a haemoglobin that is no number.
            s.f.prompts.QueueModal([&](QDialog&) {
                FormEdit(s.f, "EditHemoglobina")->setText(QStringLiteral("abc"));
                s.f.prompts.shown.clear();  // the state label's own conversion message
                return int(QDialog::Rejected);
            });
            for (int i = 0; i < 3; ++i)
                w.OKBtn()->click();
            ExpectRow(w, {3, {X, X, X, o}, "Siguiente >>", true, "Cancelar"});
            w.OKBtn()->click();  // the final prediagnosis stops on the haemoglobin
            ExpectRow(w, {3, {X, X, X, o}, "Siguiente >>", true, "Cancelar"});
            QVERIFY(!s.f.main->State().WizardMode);
            // With the value mended (as the form would hold it after a correction) the step runs again.
            FormEdit(s.f, "EditHemoglobina")->setText(QStringLiteral("15"));
            w.OKBtn()->click();
            ExpectRow(w, {4, {X, X, X, X}, "Ver Detalles", true, "Salir"});
        });
        const auto errors = ShownWith(s.f.prompts, QStringLiteral("VALTO"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].text.startsWith(QStringLiteral("Hemoglobina: 'abc'")), qPrintable(errors[0].text));
        QCOMPARE(ShownWith(s.f.prompts, QStringLiteral("Resultados")).size(), 1);
    }

    void ReachedFromTheMenuAndTheToolButton()
    {
        Session s;
        s.f.Action("OpcionesPredPasoaPaso")->trigger();
        s.f.Action("Prediagnostico")->trigger();
        // Nothing was queued for either showing, so the count rests on the names the prompts
        // record for the forms they are asked to run.
        QCOMPARE(s.f.prompts.modalForms.count(QStringLiteral("Win_Wizard")), 2);
    }
};

VALTO_GUI_TEST_MAIN(WizardTest)
#include "Wizard_test.moc"
