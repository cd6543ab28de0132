#pragma once

#include "frame/NextRandom.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"
#include "operations/ImageOperations.h"
#include "platform/PromptsSink.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolBar;

namespace valto {

class FrameProgress;
class Prompts;
class TChild;
class TColores;
class TCrea_EE;
class THistorialClinico;
class TIDBusca;
class TOKBottomDlg;
class TPasswordDlg;
class TWin_Wizard;

// The state the main window shares with the commands of every subsystem.
// All of it lives for the whole run.
struct MainWindowState {
    effectsdata EffectsData;
    QString SavedStatusText;
    bool WizardMode = false;
    std::int32_t ImageVerdict = 0;
    QString ImageReportText;  // the whole report of the last analysis
    int ResultCounter = 1;
    QString ResultBaseName = QStringLiteral("Untitled");
    QString LastImageFolder;

    // The report is kept whole: a report of many nucleated cells outgrows
    // any fixed buffer, and a cut one would lose cells.
    void SetImageReportText(const QString& text) { ImageReportText = text; }
};

// The main multiple-document window: menus, tool bar, status bar, progress
// bar, the image windows and the frame every image operation runs in.
class TVALTOMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int StartupInterval = 2501;  // milliseconds the window stays disabled
    static constexpr int StatusPanelWidth = 475;

    explicit TVALTOMain(Prompts& prompts, QWidget* parent = nullptr);
    ~TVALTOMain() override;

    // The long-lived forms, in the order the program makes them after the
    // splash window; each stays hidden until its command shows it.
    void CreateForms();

    MainWindowState& State() { return state_; }
    Prompts& GetPrompts() { return prompts_; }
    MessageSink& Messages() { return sink_; }
    QMdiArea* ClientArea() const { return area_; }
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    QToolBar* ToolBar() const { return toolBar_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QTimer& Timer() { return timer_; }

    TCrea_EE* Crea_EE() const { return creaEE_; }
    TColores* Colores() const { return colores_; }
    THistorialClinico* HistorialClinico() const { return historial_; }
    TIDBusca* IDBusca() const { return idBusca_; }
    TWin_Wizard* Win_Wizard() const { return wizard_; }
    TPasswordDlg* PasswordDlg() const { return passwordDlg_; }
    TOKBottomDlg* OKBottomDlg() const { return okBottomDlg_; }

    // The first status-bar panel, which also shows the hints.
    QString StatusText() const;
    void SetStatusText(const QString& text);

    // The active child window when it is an image window, else nullptr.
    TChild* ActiveImageWindow() const;

    void EnableImageCommands();
    void DisableImageCommands();
    void ShowAdvancedMenus();
    void HideAdvancedMenus();

    // A result in a new image window named "Untitled<N>.bmp" in the folder
    // part of `name`, carrying `magnification`; uses up one result number.
    TChild* OpenResultWindow(const QString& name, const Picture& picture, int magnification);

    // The operation frame.
    void BeginOperation(const QString& statusText, const Picture& source);
    void EndOperation(const QString& name, const Picture& result, int magnification);
    // Puts the cursor, status text and progress bar back and frees the
    // working copies when an operation stops with an error.
    void AbortOperation();
    bool OperationRunning() const { return resultCopy_ != nullptr; }
    Picture* ResultCopy() const { return resultCopy_.get(); }
    Picture* SourceCopy() const { return sourceCopy_.get(); }
    Progress& OperationProgress();
    RandomState& Random() { return random_; }

    // Runs one row of the table of image commands on the active image window.
    void RunImageOperation(const ImageOperation& op);

    // Runs a command, showing any error it raises as the event loop would.
    template <typename Command>
    void Guarded(Command&& command)
    {
        try {
            command();
        } catch (const std::exception& error) {
            ShowError(error);
        }
    }
    void ShowError(const std::exception& error);

    // Commands.
    void TimerTimer();
    void ArchivoAbririmagenExecute();
    void ArchivoGuardarimagenExecute();
    void ArchivoGuardarimagencomoExecute();
    void ArchivoCerrarimagenExecute();
    void ArchivoSalirExecute();
    void PWOptionsExecute();
    void OpcionesHistorialExecute() {}
    void PrediagnosticoClick() {}
    // The cell-image analysis: "Numero de Nucleos" and "&Análisis de Imagen".
    void OpcionesNumNucleosExecute();
    void OpcionesPatronsExecute();
    void VentanaMosaicoExecute();
    void VentanaCascadaExecute();
    void VentanaArreglaIconosExecute();
    void AyudaContenidoExecute() {}
    void AyudaIndiceExecute() {}
    void AyudaAcercadeExecute();
    // "Histo&grama": open and close histogram windows, filter the active
    // image window's cached histogram.
    void OpcionesHistogramaExecute();
    void OpcionesCierraHistoExecute();
    void OpcionesFltHistoExecute();
    void OpcionesFltHisto2Execute();
    // The commands by recognition: one window per grey class of the active image.
    void OpcionesBinarizaExecute();
    void OpcionesEtiquetaExecute();
    void OpcionesContornosExecute();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(const char* name, const char* category, const QString& caption, const QString& hint,
                        const QString& shortcut = {});
    QMenu* MakeMenu(QWidget* parent, const char* name, const QString& caption);
    QAction* AddSeparator(QMenu* menu, const char* name);
    void BuildArchivoMenu();
    void BuildOpcionesMenu();
    void BuildImageOperationMenus();
    void BuildVentanaMenu();
    void BuildAyudaMenu();
    void BuildToolBar();
    void BuildStatusBar();

    Prompts& prompts_;
    MainWindowState state_;
    PromptsSink sink_;
    std::unique_ptr<FrameProgress> progress_;
    RandomState random_;
    std::unique_ptr<Picture> resultCopy_;
    std::unique_ptr<Picture> sourceCopy_;
    bool busyCursor_ = false;

    QMdiArea* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QTimer timer_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;

    TCrea_EE* creaEE_ = nullptr;
    TColores* colores_ = nullptr;
    THistorialClinico* historial_ = nullptr;
    TIDBusca* idBusca_ = nullptr;
    TWin_Wizard* wizard_ = nullptr;
    TPasswordDlg* passwordDlg_ = nullptr;
    TOKBottomDlg* okBottomDlg_ = nullptr;
};

}  // namespace valto
