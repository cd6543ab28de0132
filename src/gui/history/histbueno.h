#pragma once

#include "classifier/PooledCounts.h"
#include "history/LabValues.h"
#include "history/PatientAnalyses.h"
#include "history/PatientRecord.h"
#include "history/ReferenceTable.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;

namespace valto {

class BirthDatePicker;
class ConnectionLost;
class PatientStore;
struct FieldSpec;
class Prompts;
struct AgeEntry;
struct LabSheet;
struct SymptomChecks;
class RadioGroup;
class TIDBusca;

// The desktop's one message for a connection to the patients' server that
// was lost or could not be made: what is on the form stays, and a retry
// connects again.
QString LostConnectionText(const ConnectionLost& lost);

// The clinical-history form, created once at start-up and kept hidden until
// "&Historial Clinico" shows it. Its nine tabs show one current patient
// record, bound control by control through the field table; its menu
// creates, saves, finds and deletes records. It owns the laboratory
// reference table Datos_EL and the age band chosen in it.
class THistorialClinico : public QDialog {
    Q_OBJECT
public:
    explicit THistorialClinico(Prompts& prompts, QWidget* parent = nullptr);
    ~THistorialClinico() override;

    // The dialog "Buscar" and "Borrar" ask their identifier with.
    void SetSearchDialog(TIDBusca& dialog) { idBusca_ = &dialog; }

    // The database file or server URI; the store's default unless set before the table opens.
    void SetDatabasePath(const QString& path) { databasePath_ = path; }
    // Lets the table go, so that the next use opens the store the settings
    // name now.
    void CloseStore();

    // Opens the table General1 once and shows its first record in "ID"
    // order. A database that cannot be opened is reported and false returned;
    // the next call tries again.
    bool OpenTable();

    // Record operations of the form's menu.
    void Nuevo1Click();
    // True when the record was added.
    bool GuardarClick();
    void Buscar1Click();
    void Borrar1Click();
    void HistoMenuSalirClick();

    // The age in days from the age edit and the unit chosen in SelEdad;
    // throws valto::Error when the age is not a whole number.
    std::int32_t AgeInDays() const;
    // Sets the band from the age, its unit and the sex (GralEdadEditChange);
    // an age that is not a whole number is reported and the band kept.
    void UpdateAgeBand();
    // Sets the unit, the age and the birth-date display from the picked date.
    void FechaChange();

    // The laboratory tab: re-evaluates one value's state (the handlers
    // EditHemoglobinaChange ... EditReticChange), and refreshes the ten
    // range labels when the tab is shown.
    // The state of one laboratory value; `report` says a text that is no number.
    void EvaluateLabValue(int column, bool report);
    void EstudiolabShow();
    // The values the laboratory prediagnosis filled in, shown as estimates
    // until the user types over them or a record is shown.
    const std::array<bool, LabColumnCount>& LabEstimated() const { return estimated_; }

    const ReferenceTable& Datos_EL() const { return datosEL_; }

    // The prediagnosis of the form (defined in prediagnosis/HistoryPrediagnosisTab.cpp).
    // "Prediagnosticar" of the laboratory tab and "< < Prediagnostico Final > >"
    // of the last tab; both throw valto::Error when a value stops the
    // laboratory prediagnosis, which their buttons report.
    void Button1Click();
    void BtnPredFinalClick();
    // The save-time text of the symptoms on PreMemo (run by "Guardar").
    void HistoryPrediagnosisText();
    // The two rule sets on the form as it stands; LabPrediagnosis fills the
    // empty laboratory edits and recomputes the band, and throws as above.
    int HistoryVerdict() const;
    int LabPrediagnosis();
    // The wizard disables both prediagnosis buttons while it shows the form.
    void SetPrediagnosisButtonsEnabled(bool enabled);
    // "Valores estimados, no medidos: ..." for the values on the form that
    // are estimates; empty when none.
    QString EstimatedLabNote() const;
    // The form's values the rules read.
    SymptomChecks Symptoms() const;
    AgeEntry AgeEntered() const;
    LabSheet LabSheetShown() const;

    // The record the controls show, or null for none.
    const PatientRecord* CurrentRecord() const;

    // The analyses kept with patients (defined in history/PatientAnalysesTab.cpp).
    // The "ID" of the saved patient the form shows, or nothing: the table
    // never opened, no record shown, or a new patient typed and not saved.
    std::optional<std::string> PatientOnForm() const;
    // The analyses of the patient on the form, oldest first; none without one.
    std::vector<PatientAnalysis> AnalysesOfPatientOnForm();
    // Their fields pooled (verified counts where reviewed) and classified
    // once; nothing when the patient on the form has no analysis.
    std::optional<PooledClassification> PooledImageOfPatientOnForm();
    // Whether the store has a patient whose "ID" is exactly `id`.
    bool HasPatient(const std::string& id);
    // Keeps the analysis for the patient (committed before it returns) and
    // refreshes the list of the last tab. Throws valto::Error when it
    // cannot be kept.
    void KeepAnalysis(const std::string& patientId, PatientAnalysis analysis);
    // Keeps a review saved later with the patient's latest analysis of that
    // picture (nothing when there is none) and refreshes the list.
    void KeepReview(const std::string& patientId, const std::string& sha256, int magnification,
                    const VerifiedResult& verified);
    // "Informe...": the report of the patient on the form in a print
    // preview, from which it is printed or saved as PDF.
    void InformeClick();
    // Whether the controls hold what the user typed and no record keeps:
    // a new entry not saved yet, or changes to a record shown from the table.
    bool HasUnsavedEdits() const;
    // What is about to leave the form's entries: another record taking
    // their place ("Nuevo", "Buscar", "Borrar"), the form closing, or the
    // program ending.
    enum class EditsRoad { Replace, Close, Quit };
    // Before what is typed is dropped: the question (Guardar for a new
    // entry, Descartar, Cancelar). True when the caller may go on, the entry
    // saved or the changes discarded; false when the user cancelled or the
    // save was refused. Closing the form keeps a new entry for its next
    // showing, so only changes to a stored record are asked about then. On
    // the way out of the program "Descartar" leaves the form as it is: the
    // program may still stay, when a later question is cancelled.
    bool SettleUnsavedEdits(EditsRoad road = EditsRoad::Replace);

    // "Cerrar", "Salir", the close box and Esc all close the form through
    // closeEvent, which asks about unsaved edits first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Source { Table, Search };

    void BuildMenu();
    QWidget* BuildGeneral();
    QWidget* BuildHeredo();
    QWidget* BuildNoPato();
    QWidget* BuildPato();
    QWidget* BuildPadece();
    QWidget* BuildOtrosPad();
    QWidget* BuildEstudiolab();
    QWidget* BuildPrediagnosticoFinal();
    void ConnectFollowUpRules();
    void ConnectAgeAndLaboratory();
    void StartAtAdultAge();
    void ConnectPrediagnosis();
    void ShowLabSheet(const LabSheet& sheet);
    void BuildAnalysesPanel(QWidget* page, QBoxLayout* layout);
    void RefreshAnalyses();
    // A state label: the state's text and colour, or its estimate's.
    void DrawLabState(int column, LabState state);
    void MarkLabValuesMeasured();

    QLineEdit* Edit(const char* name) const;
    QCheckBox* Check(const char* name) const;
    RadioGroup* Radio(const char* name) const;
    bool FirstItem(const char* radio) const;
    void SetEnabled(std::initializer_list<const char*> names, bool enabled);
    void SetVisible(std::initializer_list<const char*> names, bool visible);

    // The record binding.
    PatientStore& Store();
    void ReadTable();
    void SetSource(Source source);
    void LockRecordControls();
    void ShowCurrentRecord();
    void ShowRecord(const PatientRecord* record);
    // The raw state of every bound control, to tell what the user changed.
    std::vector<QString> ControlSnapshot() const;
    void TakeBaseline();
    void ShowAgeFor(const QDate& birth);
    PatientRecord RecordFromForm() const;
    QString TypedText(const FieldSpec& field) const;
    void ReportError(const std::exception& error);

    // The follow-up questions and the sex rules, run whenever their control
    // changes, by the user or because a record is shown.
    void HeredoPadreRGChange();
    void HeredoEdopaRGChange();
    void HeredoMadreRGChange();
    void HeredoEdomaRGChange();
    void HeredoParejaRGChange();
    void HeredoEdoparRGChange();
    void NopatoCarneChkClick();
    void NopatoCerealChkClick();
    void NopatoHuevoChkClick();
    void NopatoPescaChkClick();
    void NopatoVerduChkClick();
    void PatoTransfuChkClick();
    void PatoOperaChkClick();
    void PatoFracturaChkClick();
    void OtrospadePerdapetiChkClick();
    void OtrospadePerdpesoChkClick();
    void OtrospadeFiebreChkClick();
    void GralSexoRGChange();
    void GralSexoRGClick();

    Prompts& prompts_;
    TIDBusca* idBusca_ = nullptr;
    ReferenceTable datosEL_;

    QString databasePath_;
    std::unique_ptr<PatientStore> store_;
    Source source_ = Source::Table;
    std::vector<PatientRecord> table_;  // in "ID" order
    int tablePosition_ = -1;  // the table's current record, -1 for none
    std::optional<PatientRecord> found_;  // the last search result (QData)
    bool birthDateEditable_ = false;  // the birth-date display, from the first "Nuevo" on
    std::array<bool, LabColumnCount> estimated_{};
    bool fillingLab_ = false;  // the prediagnosis is writing its estimates
    std::vector<QString> baseline_;  // the controls as the last record shown or "Nuevo" left them

    QMenuBar* menu_ = nullptr;
    QAction* guardar_ = nullptr;
    QTabWidget* historial_ = nullptr;
    QPushButton* cerrar_ = nullptr;
    BirthDatePicker* fecha_ = nullptr;
    RadioGroup* selEdad_ = nullptr;
    QStandardItemModel* analyses_ = nullptr;  // the patient's analyses on the last tab
};

}  // namespace valto
