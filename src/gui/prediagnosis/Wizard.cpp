#include "prediagnosis/Wizard.h"

#include "analysis/AnalysisCommands.h"
#include "app/Main.h"
#include "history/HistoryCommands.h"
#include "history/histbueno.h"
#include "platform/TitleStrut.h"
#include "platform/Prompts.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace valto {
namespace {

// The narrowest the welcome text is laid out.
constexpr int MemoWidth = 280;

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The marker before a step: character 216 of the Wingdings symbol font
// where the font is there, a check mark otherwise; green, 17 pixels high.
QLabel* MakeMarker(QWidget* parent, int step)
{
    auto* marker = new QLabel(parent);
    // The index counts from 0 and the object name from 1: step 0 gives "Paso1".
    marker->setObjectName(QStringLiteral("Paso%1").arg(step + 1));
    QFont font = marker->font();
    if (QFontDatabase::families().contains(QStringLiteral("Wingdings"))) {
        font.setFamily(QStringLiteral("Wingdings"));
        marker->setText(QString(QChar(216)));
    } else {
        marker->setText(QString(QChar(0x2714)));
    }
    font.setPixelSize(17);
    marker->setFont(font);
    marker->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0)"));
    marker->hide();
    return marker;
}

// The wizard shows the clinical history with its two prediagnosis buttons
// disabled, and enables them again however the showing ends.
class PrediagnosisButtonsOff {
public:
    // The form may be null; both ends of the guard then do nothing.
    explicit PrediagnosisButtonsOff(THistorialClinico* form) : form_(form)
    {
        if (form_)
            form_->SetPrediagnosisButtonsEnabled(false);
    }
    ~PrediagnosisButtonsOff()
    {
        if (form_)
            form_->SetPrediagnosisButtonsEnabled(true);
    }
    // A copy's destructor would enable the buttons while the original still has to keep them off.
    PrediagnosisButtonsOff(const PrediagnosisButtonsOff&) = delete;
    PrediagnosisButtonsOff& operator=(const PrediagnosisButtonsOff&) = delete;

private:
    THistorialClinico* form_;
};

}  // namespace

TWin_Wizard::TWin_Wizard(TVALTOMain* main) : TOKBottomDlg(main), main_(main)
{
    setObjectName(QStringLiteral("Win_Wizard"));
    setWindowTitle(Text(WizardCaption));

    // "Siguiente >>" runs a step and never closes the dialog; the cancel
    // button resets the wizard before it closes it.
    OKBtn()->disconnect(this);
    CancelBtn()->disconnect(this);
    OKBtn()->setDefault(false);
    OKBtn()->setAutoDefault(false);
    CancelBtn()->setAutoDefault(false);
    connect(OKBtn(), &QPushButton::clicked, this, &TWin_Wizard::OKBtnClick);
    connect(CancelBtn(), &QPushButton::clicked, this, &TWin_Wizard::CancelBtnClick);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFixedSize(105, 105);
    image->setScaledContents(true);
    image->setPixmap(QPixmap(QStringLiteral(":/pictures/about.jpg")));

    // The step list, in the dialog's framed bevel.
    QFrame* bevel = Bevel();
    bevel->setMinimumSize(0, 0);
    auto* steps = new QGridLayout(bevel);
    for (int i = 0; i < static_cast<int>(WizardStepLabels.size()); ++i) {
        markers_[static_cast<std::size_t>(i)] = MakeMarker(bevel, i);
        auto* label = new QLabel(Text(WizardStepLabels[static_cast<std::size_t>(i)]), bevel);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // A hidden marker keeps its place.
        QSizePolicy keep = markers_[static_cast<std::size_t>(i)]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        markers_[static_cast<std::size_t>(i)]->setSizePolicy(keep);
        steps->addWidget(markers_[static_cast<std::size_t>(i)], i, 0);
        steps->addWidget(label, i, 1);
    }
    steps->setColumnStretch(1, 1);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    // Tall enough for the welcome text (below): a scroll bar only for a longer text.
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo_->setMinimumWidth(MemoWidth);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->removeWidget(bevel);
    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addWidget(bevel, 1);
    layout->insertLayout(0, top);
    layout->insertWidget(1, memo_, 1);
    // "Informe..." beside the two buttons: the report of the patient the
    // wizard has just prediagnosed.
    informe_ = new QPushButton(QStringLiteral("Informe..."), this);
    informe_->setObjectName(QStringLiteral("BtnInforme"));
    informe_->setAutoDefault(false);
    if (auto* buttons = qobject_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout()))
        buttons->insertWidget(0, informe_);
    else
        layout->addWidget(informe_);
    connect(informe_, &QPushButton::clicked, this, [this] {
        if (main_ && main_->HistorialClinico())
            main_->Guarded([this] { main_->HistorialClinico()->InformeClick(); });
    });

    Draw();
    // The dialog takes the size of its contents, at least its designed 284
    // by 298, with the whole welcome text in view.
    const int frame = 2 * (memo_->frameWidth() + static_cast<int>(memo_->document()->documentMargin()));
    memo_->setMinimumHeight(WrappedTextHeight(memo_->toPlainText(), memo_->font(), MemoWidth - frame) + frame + 4);
    setMinimumSize(284, 298);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TWin_Wizard::Enter(const WizardState& next)
{
    state_ = next;
    // WizardMode is set exactly while a click runs its step.
    if (main_)
        main_->State().WizardMode = state_.running;
    Draw();
}

void TWin_Wizard::Draw()
{
    const WizardView view = ViewOf(state_);
    for (std::size_t i = 0; i < markers_.size(); ++i)
        markers_[i]->setVisible(view.markers[i]);
    OKBtn()->setText(Text(view.nextCaption));
    OKBtn()->setEnabled(view.nextEnabled);
    CancelBtn()->setText(Text(view.cancelCaption));
    if (informe_)
        informe_->setVisible(state_.step >= 4 && !state_.running);
    const QString memo = Text(view.memo);
    if (memo_->toPlainText() != memo)
        memo_->setPlainText(memo);
}

void TWin_Wizard::OKBtnClick()
{
    // A step can open dialogs that process events, so a call that arrives while one is running
    // must not start another.
    if (state_.running || !ViewOf(state_).nextEnabled)
        return;
    const WizardAction action = ActionOfStep(state_.step);
    Enter(NextStep(state_, WizardInput::Click));
    // Paints the running state at once; update() would wait for the event loop, which the step may
    // hold up.
    repaint();
    // The main window's one guard shows the error and restores the frame;
    // the click then ends with the step where it was.
    bool done = false;
    if (main_)
        main_->Guarded([&] {
            // An exception skips the assignment below, so done stays false and the click ends as
            // StepFailed. Without a main window nothing runs, and that counts as failed too.
            RunStep(action);
            done = true;
        });
    Enter(NextStep(state_, done ? WizardInput::StepDone : WizardInput::StepFailed));
}

void TWin_Wizard::RunStep(WizardAction action)
{
    if (!main_)
        return;
    THistorialClinico* form = main_->HistorialClinico();
    switch (action) {
    case WizardAction::OpenImage: main_->ArchivoAbririmagenExecute(); break;
    case WizardAction::AnalyseImage: OpcionesPatronsExecute(*main_); break;
    case WizardAction::OpenHistory: {
        {
            const PrediagnosisButtonsOff off(form);
            OpcionesHistorialExecute(*main_);
        }
        // The patient is on the form now: the step's analysis is theirs.
        KeepPendingAnalysis(*main_);
        break;
    }
    case WizardAction::FinalPrediagnosis:
        if (form)
            form->BtnPredFinalClick();
        break;
    case WizardAction::Details: {
        if (!form)
            break;
        // The image's line and report are the patient's own: the pooled
        // verdict of their analyses, and the last analysis's report only
        // when it was kept for them.
        const MainWindowState& shared = main_->State();
        std::optional<int> image;
        if (const std::optional<PooledClassification> pooled = form->PooledImageOfPatientOnForm())
            image = pooled->classification.verdict;
        const int history = form->HistoryVerdict();
        const int lab = form->LabPrediagnosis();
        const std::optional<std::string> patient = form->PatientOnForm();
        const std::string report =
            patient && shared.ImageReportPatient == patient ? shared.ImageReportText.toStdString() : std::string();
        // The laboratory line says which of its values were estimated.
        const std::string labNote = form->EstimatedLabNote().toStdString();
        main_->GetPrompts().Show(Text(WizardDetailsTitle),
                                 Text(WizardDetailsText(image, history, lab, report, labNote)), MessageIcon::None);
        break;
    }
    case WizardAction::None: break;
    }
}

void TWin_Wizard::CancelBtnClick()
{
    // The state is reset before the dialog closes because the same object is shown again later and
    // must then start at the first step.
    Enter(NextStep(state_, WizardInput::Cancel));
    reject();
}

void TWin_Wizard::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handling of Escape calls reject() directly, which would close the dialog
    // without resetting the state.
    if (event->key() == Qt::Key_Escape) {
        CancelBtn()->click();
        return;
    }
    TOKBottomDlg::keyPressEvent(event);
}

}  // namespace valto
