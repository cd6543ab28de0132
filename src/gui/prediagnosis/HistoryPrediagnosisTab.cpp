// The prediagnosis of the clinical-history form: "Prediagnosticar" of the
// laboratory tab, the last tab's "< < Prediagnostico Final > >" and the
// save-time text on PreMemo. The rules are the core's; the form gives them
// its values and shows what they return.
#include "history/histbueno.h"

#include "app/CommandGuard.h"
#include "app/Main.h"
#include "classifier/PooledCounts.h"
#include "history/LabValues.h"
#include "platform/Prompts.h"
#include "platform/RadioGroup.h"
#include "prediagnosis/FinalPrediagnosis.h"
#include "prediagnosis/HistoryPrediagnosis.h"
#include "prediagnosis/LabPrediagnosis.h"
#include "prediagnosis/PatientReport.h"
#include "prediagnosis/Symptoms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace valto {
namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string Separator()
{
    return QLocale::system().decimalPoint().toStdString();
}

// The state a label shows, measured or estimated; every state label holds
// one of their texts.
LabState StateShown(const QLabel& label)
{
    return StateOfLabel(label.text().toStdString()).value_or(LabState::Normal);
}

// The main window's shared state, when the form belongs to one.
const MainWindowState* SharedState(const QObject& form)
{
    for (QObject* p = form.parent(); p; p = p->parent())
        if (auto* main = qobject_cast<TVALTOMain*>(p))
            return &main->State();
    return nullptr;
}

}  // namespace

void THistorialClinico::ConnectPrediagnosis()
{
    connect(findChild<QPushButton*>(QStringLiteral("Button1")), &QPushButton::clicked, this,
            [this] { RunGuarded(*this, [this] { Button1Click(); }); });
    connect(findChild<QPushButton*>(QStringLiteral("BtnPredFinal")), &QPushButton::clicked, this,
            [this] { RunGuarded(*this, [this] { BtnPredFinalClick(); }); });
}

SymptomChecks THistorialClinico::Symptoms() const
{
    SymptomChecks checks;
    for (const SymptomBox& box : SymptomBoxes)
        checks.*box.member = Check(std::string(box.control).c_str())->isChecked();
    return checks;
}

AgeEntry THistorialClinico::AgeEntered() const
{
    return {Edit("GralEdadEdit")->text().toStdString(), static_cast<AgeUnit>(selEdad_->ItemIndex()),
            FirstItem("GralSexoRG")};
}

LabSheet THistorialClinico::LabSheetShown() const
{
    LabSheet sheet;
    for (const LabColumn& lab : LabColumns) {
        sheet.texts[lab.column] = findChild<QLineEdit*>(Text(lab.edit))->text().toStdString();
        sheet.states[lab.column] = StateShown(*findChild<QLabel*>(Text(lab.stateLabel)));
        sheet.estimated[lab.column] = estimated_[static_cast<std::size_t>(lab.column)];
    }
    return sheet;
}

// A filled value is written into its edit as an estimate; the change
// evaluates its state label as typing would, in the band the prediagnosis
// has just set.
void THistorialClinico::ShowLabSheet(const LabSheet& sheet)
{
    for (const LabColumn& lab : LabColumns) {
        auto* edit = findChild<QLineEdit*>(Text(lab.edit));
        const QString text = QString::fromStdString(sheet.texts[lab.column]);
        if (edit->text() == text)
            continue;
        estimated_[static_cast<std::size_t>(lab.column)] = sheet.estimated[lab.column];
        fillingLab_ = true;
        edit->setText(text);
        fillingLab_ = false;
    }
}

void THistorialClinico::HistoryPrediagnosisText()
{
    if (const auto text = valto::HistoryPrediagnosisText(Symptoms()))
        findChild<QLabel*>(QStringLiteral("PreMemo"))->setText(Text(*text));
}

int THistorialClinico::HistoryVerdict() const
{
    return valto::HistoryVerdict(Symptoms());
}

// The values filled before a value that stops the routine stay on the form.
int THistorialClinico::LabPrediagnosis()
{
    LabSheet sheet = LabSheetShown();
    try {
        const LabOutcome outcome = valto::LabPrediagnosis(datosEL_, AgeEntered(), sheet, Separator());
        ShowLabSheet(sheet);
        return outcome.verdict;
    } catch (...) {
        ShowLabSheet(sheet);
        throw;
    }
}

// An answer drawn with estimates says which values were estimated, so that
// a "Normal" never stands unexplained beside a measured "Bajo" or "Alto".
QString THistorialClinico::EstimatedLabNote() const
{
    const std::string note = EstimatedNote(estimated_);
    return note.empty() ? QString() : QString::fromStdString(note);
}

void THistorialClinico::Button1Click()
{
    const int verdict = LabPrediagnosis();
    QString text = Text(LabPrediagnosisMessage(verdict));
    if (const QString note = EstimatedLabNote(); !note.isEmpty())
        text += QStringLiteral("\n\n") + note;
    prompts_.Show(Text(LabMessageTitle), text, MessageIcon::None);
}

// The image's part rests on the analyses kept for the patient on the form
// alone: their fields pooled and classified once, and the answer says how
// many fields and cells it rests on. A patient without any (or no saved
// patient on the form) has no image verdict, whatever was analysed last for
// someone else, and the answer says so.
void THistorialClinico::BtnPredFinalClick()
{
    const MainWindowState* shared = SharedState(*this);
    FinalInputs in;
    const std::optional<PooledClassification> pooled = PooledImageOfPatientOnForm();
    if (pooled)
        in.image = pooled->classification.verdict;
    in.history = HistoryVerdict();
    in.lab = LabPrediagnosis();
    in.boxImag = Check("BoxImag")->isChecked();
    in.boxHC = Check("BoxHC")->isChecked();
    in.boxEL = Check("BoxEL")->isChecked();
    const bool wizardMode = shared && shared->WizardMode;
    QString text = Text(FinalPrediagnosisText(in, wizardMode));
    // By hand the image's basis goes with the image's line.
    const bool imageShown = wizardMode || in.boxImag;
    if (pooled && imageShown && !text.endsWith(QStringLiteral("\n\n")))
        text += QStringLiteral("\n\n");
    if (pooled && imageShown)
        text += QStringLiteral("Imagen del paciente: %1 %2, %3 %4")
                    .arg(pooled->fields)
                    .arg(pooled->fields == 1 ? QStringLiteral("campo") : QStringLiteral("campos"))
                    .arg(pooled->cells)
                    .arg(pooled->cells == 1 ? QStringLiteral("célula") : QStringLiteral("células"));
    // The wizard's answer always draws on the laboratory; by hand only its ticked line does.
    if (wizardMode || in.boxEL)
        if (const QString note = EstimatedLabNote(); !note.isEmpty())
            text += (text.endsWith(QStringLiteral("\n\n")) ? QString() : QStringLiteral("\n\n")) + note;
    prompts_.Show(Text(FinalTitle), text, MessageIcon::None);
}

void THistorialClinico::SetPrediagnosisButtonsEnabled(bool enabled)
{
    findChild<QPushButton*>(QStringLiteral("Button1"))->setEnabled(enabled);
    findChild<QPushButton*>(QStringLiteral("BtnPredFinal"))->setEnabled(enabled);
}

}  // namespace valto
