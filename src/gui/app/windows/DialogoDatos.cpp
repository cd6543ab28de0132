/*
 * Asks for one number, whole or real, and returns it encoded in the dialog's result code.
 * SetupDataDialog must run before each question: it copies the specification, from which the later
 * steps take the mode, the limits and the meaning of the result. In whole mode the up/down control
 * is tied to the edit box; in real mode it is untied, and arrow clicks and keys go through
 * UpDnDataDlgClick. Accepting checks the decimal separator, then turns text and position into the
 * result. Every ending passes through done, which clears the question again.
 */
#include "app/windows/DialogoDatos.h"

#include "app/CommandGuard.h"
#include "platform/CoreText.h"
#include "platform/LocaleNumber.h"
#include "platform/TitleStrut.h"
#include "platform/UpDown.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

namespace valto {

TDataDialog::TDataDialog(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), refusal_(new QLabel(this)), edit_(new QLineEdit(this)),
      upDown_(new UpDown(this)), ok_(new QPushButton(QStringLiteral("Aceptar"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancelar"), this)), help_(new QPushButton(QStringLiteral("Ay&uda"), this))
{
    setObjectName(QStringLiteral("DataDialog"));
    setToolTip(QStringLiteral("Introduce los datos necesarios para la funcion seleccionada"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    label_->setObjectName(QStringLiteral("LabelDataDlg"));
    edit_->setObjectName(QStringLiteral("EditDataDlg"));
    upDown_->setObjectName(QStringLiteral("UpDnDataDlg"));
    ok_->setObjectName(QStringLiteral("OKBtnDataDlg"));
    cancel_->setObjectName(QStringLiteral("CancelBtnDataDlg"));
    help_->setObjectName(QStringLiteral("HlpBtnDataDlg"));

    QFont font = label_->font();
    font.setPixelSize(13);
    label_->setFont(font);
    ok_->setDefault(true);
    // "Ayuda" is F1: the dialog's page of the manual, where the main window listens.
    connect(help_, &QPushButton::clicked, this, [this] {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(this, &f1);
    });
    refusal_->setObjectName(QStringLiteral("NumberRefusal"));
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #b00000"));
    refusal_->hide();
    // textEdited is emitted for the user's typing but not for setText, so text written by the
    // program does not hide the line.
    connect(edit_, &QLineEdit::textEdited, refusal_, &QLabel::hide);

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/data.png")));
    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog border: not resizable
    layout->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(label_, 0, 1, 1, 2);
    layout->addWidget(edit_, 1, 1);
    layout->addWidget(upDown_, 1, 2);
    layout->addWidget(refusal_, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    layout->addLayout(buttons, 4, 0, 1, 3);
    layout->addWidget(TitleStrut(*this), 5, 0, 1, 3);

    connect(ok_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { OKBtnDataDlgClick(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { CancelBtnDataDlgClick(); }); });
    connect(upDown_, &UpDown::Clicked, this,
            [this](bool up) { RunGuarded(*this, [this, up] { UpDnDataDlgClick(up); }); });
    edit_->installEventFilter(this);
    Reset();
}

void TDataDialog::Reset()
{
    setWindowTitle(QString());
    edit_->clear();
    refusal_->hide();
    label_->clear();
    stepsPerUnit_ = 0;
    spec_ = ParameterSpec{};
    // The tie is cut first, so limits and position change with no edit box attached; it is made
    // again once they are all set.
    upDown_->SetAssociate(nullptr);
    upDown_->SetLimits(0, 0);
    upDown_->SetPosition(0);
    upDown_->SetIncrement(1);
    upDown_->SetAssociate(edit_);
}

void TDataDialog::SetupDataDialog(const ParameterSpec& question)
{
    spec_ = question;
    setWindowTitle(ToQString(question.dialogCaption));
    // The limits in the label with the separator the box shows: "(0,0 a 255,0)" under a decimal comma.
    static const QRegularExpression decimal(QStringLiteral("(\\d)\\.(\\d)"));
    // A point is replaced when it stands between two digits, so one that ends a sentence or an
    // abbreviation stays.
    label_->setText(ToQString(question.label)
                        .replace(decimal, QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2")));
    // Limits and position count steps, not units: at 10 steps per unit a position of 25 stands for
    // 2.5.
    const DialogSteps steps = SetupSteps(question);
    upDown_->SetAssociate(nullptr);
    upDown_->SetLimits(steps.lower, steps.upper);
    upDown_->SetPosition(steps.position);
    edit_->setText(WithSystemSeparator(ToQString(question.initialText)));
    // A real parameter stays untied, and that missing tie is what UpDnDataDlgClick and eventFilter
    // test to know the mode.
    if (question.whole)
        upDown_->SetAssociate(edit_);
    stepsPerUnit_ = question.stepsPerUnit;
    edit_->setFocus();
    edit_->selectAll();
}

std::string TDataDialog::TypedText() const
{
    QString text = edit_->text();
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) {
        // A real is read with the system's separator only: under a decimal
        // comma a point is no part of the number and ends it, as a comma
        // ends it under a decimal point ("1.5" reads as 1 there).
        if (!spec_.whole) {
            // OKBtnDataDlgClick refuses such a text before it gets here, but the arrows do not:
            // under a decimal comma "1.5" steps on from "1", while "2,5" becomes "2.5".
            const qsizetype stop = text.indexOf(QLatin1Char('.'));
            if (stop >= 0)
                text.truncate(stop);
        }
        text.replace(point, QLatin1String("."));
    }
    return text.toStdString();
}

void TDataDialog::UpDnDataDlgClick(bool up)
{
    // A tied control moves the number itself, so acting here as well would step twice. Zero steps
    // per unit means that no question is set up.
    if (upDown_->Associate() || stepsPerUnit_ == 0)
        return;
    const ArrowOutcome outcome = RealArrow(TypedText(), up, stepsPerUnit_, upDown_->Lower(), upDown_->Upper());
    // Position and text are both written back, since OkResult is given both when the dialog is
    // accepted.
    upDown_->SetPosition(outcome.position);
    edit_->setText(WithSystemSeparator(ToQString(outcome.text)));
}

bool TDataDialog::Refused() const
{
    // isHidden tells the label's own state; isVisible would also be false whenever the dialog
    // itself is not on screen.
    return !refusal_->isHidden();
}

void TDataDialog::OKBtnDataDlgClick()
{
    // A real written with the other separator would be read as a different
    // number ("1.5" as 1 under a decimal comma): it is refused, the dialog
    // stays open with the text as typed, and the line says why once.
    const QString point = QLocale().decimalPoint();
    const QLatin1Char other(point == QStringLiteral(".") ? ',' : '.');
    if (!spec_.whole && edit_->text().contains(other)) {
        refusal_->setText(QStringLiteral("Escriba los decimales con «%1», por ejemplo %2.")
                              .arg(point, QStringLiteral("1") + point + QStringLiteral("5")));
        refusal_->show();
        edit_->setFocus();
        return;
    }
    // The result is worked out before done starts, because done resets the specification, the text
    // and the position it is made from.
    done(OkResult(spec_, TypedText(), upDown_->Position()));
}

void TDataDialog::CancelBtnDataDlgClick()
{
    done(CancelResult(spec_));
}

void TDataDialog::reject()
{
    CancelBtnDataDlgClick();
}

void TDataDialog::done(int result)
{
    QDialog::done(result);
    // Closing a shown dialog has already reset it through hideEvent, and a second reset changes
    // nothing. This call covers a dialog ended without having been shown, which gets no hide
    // event. The result code is not touched.
    Reset();
}

bool TDataDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress && !upDown_->Associate()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            UpDnDataDlgClick(key == Qt::Key_Up);
            // The key is used up here, so the edit box does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDataDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    Reset();
}

}  // namespace valto
