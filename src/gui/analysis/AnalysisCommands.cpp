// The main window's commands of the cell-image analysis. The core computes
// everything; these commands show the texts and keep the results.
#include "analysis/AnalysisCommands.h"

#include "analysis/ImageAnalysis.h"
#include "analysis/NucleiCount.h"
#include "analysis/ReviewSession.h"
#include "app/Main.h"
#include "app/windows/Image.h"
#include "frame/Clock.h"
#include "frame/Version.h"
#include "history/BuscaID.h"
#include "history/PatientAnalyses.h"
#include "history/histbueno.h"
#include "imaging/BitmapFile.h"
#include "morphology/ElementFile.h"
#include "morphology/Unidad_EE.h"
#include "platform/CoreText.h"
#include "platform/Prompts.h"
#include "report/OverlayThumbnail.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <utility>

#include <memory>

namespace valto {
namespace {

// The hourglass while the core runs; the progress bar hidden when the run
// ends, however it ends, and the status panel put back as it was should the
// run fail part-way.
class RunFrame {
public:
    explicit RunFrame(TVALTOMain& main) : main_(main), status_(main.StatusText())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RunFrame()
    {
        RestoreCursor();
        if (!done_)
            main_.OperationProgress().SetStatus(status_.toStdString());
        main_.OperationProgress().SetVisible(false);
    }
    RunFrame(const RunFrame&) = delete;
    RunFrame& operator=(const RunFrame&) = delete;

    void RestoreCursor()
    {
        if (busy_)
            QApplication::restoreOverrideCursor();
        busy_ = false;
    }
    void Done() { done_ = true; }

private:
    TVALTOMain& main_;
    QString status_;
    bool busy_ = true;
    bool done_ = false;
};

// The predesigned elements are loaded into the program's one element, the
// editor's, which keeps the last one loaded when the run is over.
PredesignedElements ProgramElements(TVALTOMain& main)
{
    TCrea_EE* editor = main.Crea_EE();
    if (!editor)
        return PredesignedElements(PredesignedElementFolders());
    return PredesignedElements([editor](const std::string& name, MessageSink& messages) -> const StructuringElement& {
        editor->LoadPredesignedElement(ToQString(name), messages);
        return editor->Element();
    });
}

const QString KeepTitle = QStringLiteral("Análisis de imagen");

VerifiedResult VerifiedOf(const ReviewSession& review)
{
    const VerifiedAnalysis& verified = review.Verified();
    return {verified.counts, verified.Verdict(), verified.corrections};
}

// What is kept of one analysis. The checksum is of the picture's file when
// the window shows a file as it was opened; a result window (never saved,
// or named like a file it does not hold) is known by the bytes a save as a
// 24-bit bitmap would write.
PatientAnalysis AnalysisOfWindow(const TChild& window, const ImageAnalysisResult& result)
{
    PatientAnalysis analysis;
    const QString& path = window.ImagePath();
    analysis.file = path.toStdString();
    analysis.sha256 = !IsUntitled(window) && QFileInfo(path).isFile() ? Sha256OfFile(path.toStdString())
                                                                      : Sha256Hex(EncodeBitmap(window.GetPicture()));
    analysis.magnification = result.magnification;
    analysis.date = IsoLocalDateTime(Now());
    analysis.counts = result.counts;
    analysis.verdict = result.Verdict();
    analysis.version = ProgramVersion();
    analysis.thumbnail = OverlayThumbnail(window.GetPicture(), result);
    // A review saved beside the picture, carried onto this analysis, is its
    // verified result from the start.
    if (const ReviewSession* review = window.Review(); review && !review->Review().Empty())
        analysis.verified = VerifiedOf(*review);
    return analysis;
}

void Kept(TVALTOMain& main, const std::string& id)
{
    main.State().ImageReportPatient = id;
    main.SetStatusText(QStringLiteral("Análisis guardado con el paciente %1").arg(QString::fromStdString(id)));
}

// Each time the review of a kept analysis is saved beside its picture, the
// patient's analysis gains its verified counts and verdict.
void FollowReview(TVALTOMain& main, QObject* session, const std::string& id, const PatientAnalysis& analysis)
{
    auto* review = qobject_cast<ReviewSession*>(session);
    if (!review)
        return;
    QObject::connect(review, &ReviewSession::saved, review,
                     [&main, review, id, sha256 = analysis.sha256, magnification = analysis.magnification] {
                         main.Guarded([&] {
                             if (THistorialClinico* form = main.HistorialClinico())
                                 form->KeepReview(id, sha256, magnification, VerifiedOf(*review));
                         });
                     });
}

// The patient on the form gets the analysis; with none shown the user is
// asked whether to keep it, and for whom, through the record dialog. The ID
// it was kept for, or nothing.
std::optional<std::string> KeepWithPatient(TVALTOMain& main, const PatientAnalysis& analysis)
{
    THistorialClinico* form = main.HistorialClinico();
    if (!form)
        return std::nullopt;
    if (std::optional<std::string> id = form->PatientOnForm()) {
        form->KeepAnalysis(*id, analysis);
        Kept(main, *id);
        return id;
    }
    Prompts& prompts = main.GetPrompts();
    if (!prompts.AskYesNo(KeepTitle, QStringLiteral("El Historial Clinico no muestra ningún paciente guardado. "
                                                    "¿Guardar este análisis con un paciente registrado?")))
        return std::nullopt;
    TIDBusca* dialog = main.IDBusca();
    if (!dialog)
        return std::nullopt;
    struct Restore {
        TIDBusca& dialog;
        QString caption;
        QString label;
        ~Restore()
        {
            dialog.setWindowTitle(caption);
            dialog.Label()->setText(label);
        }
    } restore{*dialog, dialog->windowTitle(), dialog->Label()->text()};
    dialog->setWindowTitle(KeepTitle);
    dialog->Label()->setText(QStringLiteral("Registro del paciente"));
    if (prompts.RunModal(*dialog) != QDialog::Accepted)
        return std::nullopt;
    const std::string id = dialog->EditBusca()->text().toStdString();
    if (!form->HasPatient(id)) {
        prompts.Show(KeepTitle,
                     QStringLiteral("No hay ningún paciente con el registro \"%1\"; el análisis no se guardó.")
                         .arg(QString::fromStdString(id)),
                     MessageIcon::Warning);
        return std::nullopt;
    }
    form->KeepAnalysis(id, analysis);
    Kept(main, id);
    return id;
}

// The active image window, or nullptr after telling the user that the
// command works on one.
TChild* ImageToAnalyse(TVALTOMain& main, const char* title)
{
    TChild* window = main.ActiveImageWindow();
    if (!window)
        main.GetPrompts().Show(QString::fromUtf8(title),
                               QStringLiteral("No hay ninguna imagen abierta: abra una con \"Archivo > Abrir "
                                              "imagen...\" y elija su escala antes de analizarla."),
                               MessageIcon::Information);
    return window;
}

}  // namespace

void KeepPendingAnalysis(TVALTOMain& main)
{
    std::optional<PatientAnalysis> pending = std::exchange(main.State().PendingAnalysis, std::nullopt);
    const QPointer<QObject> review = std::exchange(main.State().PendingReview, nullptr);
    if (!pending)
        return;
    if (const std::optional<std::string> id = KeepWithPatient(main, *pending))
        FollowReview(main, review, *id, *pending);
}

PrototypeTable& ProgramPrototypes()
{
    static PrototypeTable prototypes;
    return prototypes;
}

void OpcionesNumNucleosExecute(TVALTOMain& main)
{
    TChild* window = ImageToAnalyse(main, "Numero de Nucleos");
    if (!window)
        return;
    RunFrame frame(main);
    PredesignedElements elements = ProgramElements(main);
    const NucleiCountResult result =
        CountNuclei(window->GetPicture(), window->Magnification(), elements, main.OperationProgress(), main.Messages());
    // The count is shown before the status text and the cursor are put
    // back, and also while the wizard runs: it is not one of its steps.
    if (result.text)
        main.GetPrompts().Show(ToQString(NucleiCountTitle), ToQString(*result.text), MessageIcon::None);
    // The last stage's text would outlive the count.
    main.OperationProgress().SetStatus("Conteo de núcleos terminado");
    frame.Done();
}

void OpcionesPatronsExecute(TVALTOMain& main)
{
    TChild* window = ImageToAnalyse(main, "Análisis de Imagen");
    if (!window)
        return;
    // An image without a magnification (an object window) has no scale
    // factor: it is refused before any work, and the results of the
    // last analysis stay.
    CheckMagnification(window->Magnification());
    RunFrame frame(main);
    PredesignedElements elements = ProgramElements(main);
    auto result = std::make_shared<const ImageAnalysisResult>(
        AnalyseImage(window->GetPicture(), window->Magnification(), elements, ProgramPrototypes(),
                     main.OperationProgress(), main.Messages()));
    // The last stage's text ("Binarizando objetos...") would outlive the run.
    main.OperationProgress().SetStatus("Análisis de imagen terminado");
    frame.Done();
    frame.RestoreCursor();

    MainWindowState& state = main.State();
    state.ImageVerdict = result->Verdict();
    // The objects are shown over the picture before the boxes, so that the
    // user sees what was counted while reading the counts.
    window->ShowAnalysis(result);
    if (!state.WizardMode) {
        const ImageClassification& verdict = result->classification;
        main.GetPrompts().Show(ToQString(verdict.title), ToQString(verdict.message), verdict.icon);
        main.GetPrompts().Show(ToQString(ImageReportTitle), ToQString(result->report), MessageIcon::None);
    }
    state.SetImageReportText(ToQString(result->report));
    state.ImageReportPatient.reset();

    // In the wizard the patient is named at the next step, which keeps it.
    PatientAnalysis analysis = AnalysisOfWindow(*window, *result);
    if (state.WizardMode) {
        state.PendingAnalysis = std::move(analysis);
        state.PendingReview = window->Review();
    } else if (const std::optional<std::string> id = KeepWithPatient(main, analysis)) {
        FollowReview(main, window->Review(), *id, analysis);
    }
    // Then the cell list beside the picture, where the counts can be
    // checked and corrected; inside the wizard, whose dialog holds the
    // screen, it waits for "Revisar células..." on the image window.
    if (!state.WizardMode)
        window->RevisarCelulasExecute();
}

}  // namespace valto
