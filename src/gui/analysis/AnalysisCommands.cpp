// The main window's commands of the cell-image analysis. The core computes
// everything; these commands show the texts and keep the results.
#include "analysis/AnalysisCommands.h"

#include "analysis/ImageAnalysis.h"
#include "analysis/NucleiCount.h"
#include "app/Main.h"
#include "app/windows/Image.h"
#include "morphology/ElementFile.h"
#include "morphology/Unidad_EE.h"
#include "platform/CoreText.h"
#include "platform/Prompts.h"

#include <QApplication>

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
    // Then the cell list beside the picture, where the counts can be
    // checked and corrected; inside the wizard, whose dialog holds the
    // screen, it waits for "Revisar células..." on the image window.
    if (!state.WizardMode)
        window->RevisarCelulasExecute();
}

}  // namespace valto
