#pragma once

#include "frame/NextRandom.h"
#include "frame/effectsdata.h"
#include "history/PatientAnalyses.h"
#include "imaging/Picture.h"
#include "operations/ImageOperations.h"
#include "platform/PromptsSink.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <span>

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
class THelpWindow;
class TColores;
class TCrea_EE;
class THistorialClinico;
class TIDBusca;
class TOKBottomDlg;
class TPasswordDlg;
class TWin_Wizard;
enum class CommandGroup;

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
    // The wizard analyses before the patient is chosen: its analysis waits
    // here until the clinical history step names the patient.
    std::optional<PatientAnalysis> PendingAnalysis;
    QPointer<QObject> PendingReview;  // the review session of that analysis, while it lasts
    // The patient the last analysis was kept for; none until it is kept, so
    // that its report is never shown as another patient's.
    std::optional<std::string> ImageReportPatient;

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

    // The review saved beside an opened picture's file, kept by its window
    // for its analysis.
    void OpenSavedReview(TChild& window);
    // The active child window when it is an image window, else nullptr.
    TChild* ActiveImageWindow() const;

    // The named groups of the table of main-window commands, switched together.
    void EnableImageCommands();
    void DisableImageCommands();
    void ShowAdvancedMenus();
    void HideAdvancedMenus();

    // A result in a new image window named "Untitled<N>.bmp" in the folder
    // part of `name`, carrying `magnification`; uses up one result number.
    TChild* OpenResultWindow(const QString& name, const Picture& picture, int magnification);

    // The operation frame.
    void BeginOperation(const QString& statusText, const Picture& source);
    // The same for one command of the table: only the working copies its routine reads are made.
    void BeginOperation(const QString& statusText, const Picture& source, const ImageOperation& op);
    void EndOperation(const QString& name, const Picture& result, int magnification);
    // The abort path: the frame put back without a result window.
    void AbortOperation();
    bool OperationRunning() const { return copies_ != nullptr; }
    Picture* ResultCopy() const { return copies_ ? &copies_->result : nullptr; }
    Picture* SourceCopy() const { return copies_ ? &copies_->source : nullptr; }
    Progress& OperationProgress();
    RandomState& Random() { return random_; }
    // Where BeginOperation takes the seed of the random generator from; the
    // clock unless a test fixes it.
    void SetSeedSource(std::function<std::uint32_t()> seeds) { seeds_ = std::move(seeds); }

    // Runs one row of the table of image commands on the active image window.
    void RunImageOperation(const ImageOperation& op);
    // Adds rows of image commands to the menus and submenus they name, in
    // the order of the rows; a submenu comes where its first row comes. The
    // window adds the whole table when it is made; the rows must outlive it.
    void AddImageCommands(std::span<const ImageOperation> rows);

    // The one guard every command of every window runs through: a failure
    // is caught, the frame restored and the error's text shown, and the
    // program goes on.
    template <typename Command>
    void Guarded(Command&& command)
    {
        try {
            command();
        } catch (const std::exception& error) {
            RestoreFrame();
            ShowError(error.what());
        } catch (...) {
            RestoreFrame();
            ShowError("unknown error");
        }
    }
    void ShowError(const char* text);

    // Saves an image window: to its own file, or under a name the user picks
    // when it has none (an untitled result, a picture opened from another
    // format) or when `askName`. True when the picture was written; false
    // when the user cancelled or the name is another window's file. A
    // failed write throws, the window keeping its caption and path.
    bool SaveImageWindow(TChild& window, bool askName);

    // Before windows holding unsaved results close: one question listing
    // them (Guardar / Guardar todo, Descartar, Cancelar). True when they may
    // close, saved or discarded, and then no longer need saving; false when
    // the user cancelled or a save did not happen, which was reported.
    bool SettleUnsaved(const QList<TChild*>& windows, bool quitting);
    // The same for the corrections of a cell review not saved beside their
    // picture: one question per window (Guardar, Descartar, Cancelar), the
    // discarded ones dropped only once every window has been answered.
    bool SettleUnsavedReviews(const QList<TChild*>& windows, bool quitting);
    // The image windows holding results nobody saved, in creation order.
    QList<TChild*> UnsavedWindows() const;

    // The shell's own commands.
    void TimerTimer();
    void ArchivoAbririmagenExecute();
    // Opens one picture file as "&Abrir imagen..." does after its file
    // dialog: the scale question, then the window. False when the scale was cancelled.
    bool OpenImageFile(const QString& path);
    // The files named on the command line, each opened with its scale
    // question once the start-up pause is over (at once when it is).
    void OpenStartupFiles(const QStringList& paths);
    void ArchivoGuardarimagenExecute();
    void ArchivoGuardarimagencomoExecute();
    void ArchivoCerrarimagenExecute();
    void ArchivoSalirExecute();
    void PWOptionsExecute();
    void VentanaMosaicoExecute();
    void VentanaCascadaExecute();
    void VentanaArreglaIconosExecute();
    void AyudaAcercadeExecute();
    void AyudaContenidoExecute();
    void AyudaIndiceExecute();
    // The help window at `page` of the manual ("analisis.html#limites"),
    // above whichever dialog is open.
    void ShowHelp(const QString& page);
    // The help window, once shown; nullptr before.
    THelpWindow* HelpWindow() const;

protected:
    bool event(QEvent* event) override;
    // F1 in a dialog or form of the program: its page of the manual.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The busy frame's progress bar and status text, once the working copies exist.
    void ShowOperationStarted(const QString& statusText);
    void BuildCommands();
    void BuildImageCommands();
    void PlaceSubmenu(QMenu* submenu, QMenu* menu);
    void BuildProgressBar();
    void BuildStatusBar();
    void SetGroup(CommandGroup group, bool enabled, bool on);
    // The one restoring routine of the frame, shared by EndOperation, the
    // abort path and the guard: status text, progress bar, working copies
    // and cursor. Does nothing while no operation runs.
    void RestoreFrame();
    void OpenPendingStartupFiles();

    Prompts& prompts_;
    MainWindowState state_;
    PromptsSink sink_;
    std::unique_ptr<FrameProgress> progress_;
    RandomState random_;
    std::function<std::uint32_t()> seeds_;
    std::unique_ptr<WorkingCopies> copies_;
    bool busyCursor_ = false;

    QMdiArea* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    // The active image window's magnification, zoom and pixel under the pointer.
    QLabel* imagePanel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QTimer timer_;
    QStringList startupFiles_;
    QPointer<THelpWindow> help_;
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
