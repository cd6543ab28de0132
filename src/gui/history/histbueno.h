#pragma once

#include <QDialog>
#include <QString>

#include <initializer_list>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTabWidget;

namespace valto {

class Prompts;
class RadioGroup;
class TIDBusca;

// The clinical-history form, created once at start-up and kept hidden until
// "&Historial Clinico" shows it. Its nine tabs show one current patient
// record; its menu creates, saves, finds and deletes records.
class THistorialClinico : public QDialog {
    Q_OBJECT
public:
    explicit THistorialClinico(Prompts& prompts, QWidget* parent = nullptr);
    ~THistorialClinico() override;

    // The dialog "Buscar" and "Borrar" ask their identifier with.
    void SetSearchDialog(TIDBusca& dialog) { idBusca_ = &dialog; }

    // Record operations of the form's menu.
    void Nuevo1Click();
    void GuardarClick();
    void Buscar1Click();
    void Borrar1Click();
    void HistoMenuSalirClick();

    // The age and its band.
    int AgeInDays();
    void UpdateAgeBand();
    void FechaChange();

    // The laboratory tab.
    void EstudiolabShow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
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

    QLineEdit* Edit(const char* name) const;
    QCheckBox* Check(const char* name) const;
    RadioGroup* Radio(const char* name) const;

    bool FirstItem(const char* radio) const;
    void SetEnabled(std::initializer_list<const char*> names, bool enabled);
    void SetVisible(std::initializer_list<const char*> names, bool visible);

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

    QMenuBar* menu_ = nullptr;
    QAction* guardar_ = nullptr;
    QTabWidget* historial_ = nullptr;
    QPushButton* cerrar_ = nullptr;
    QDateEdit* fecha_ = nullptr;
    RadioGroup* selEdad_ = nullptr;
};

}  // namespace valto
