#include "history/BirthDatePicker.h"

#include "history/BirthDate.h"
#include "platform/Today.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace valto {
namespace {

QString Shown(const QDate& date)
{
    return date.isValid() ? QString::fromStdString(BirthDateText(CivilDateOf(date))) : QString();
}

QString RefusalText(BirthDateProblem problem, const QString& typed)
{
    const QString unchanged = QStringLiteral(" No se ha cambiado nada.");
    switch (problem) {
    case BirthDateProblem::None: break;
    case BirthDateProblem::Unreadable:
        return QStringLiteral("\u00AB%1\u00BB no es una fecha: escr\u00EDbala como 15/03/1985.").arg(typed) + unchanged;
    case BirthDateProblem::NoSuchDay: return QStringLiteral("La fecha %1 no existe.").arg(typed) + unchanged;
    case BirthDateProblem::InTheFuture:
        return QStringLiteral("La fecha de nacimiento %1 es posterior a hoy, %2.").arg(typed, Shown(TodayDate())) +
               unchanged;
    case BirthDateProblem::BeforeEarliest:
        return QStringLiteral("La fecha de nacimiento %1 es anterior a %2.")
                   .arg(typed, Shown(QDateOf(EarliestBirthDate))) +
               unchanged;
    }
    return {};
}

}  // namespace

BirthDatePicker::BirthDatePicker(QWidget* parent) : QAbstractSpinBox(parent)
{
    // Focus leaving the picker takes what was typed, as Enter does.
    connect(this, &QAbstractSpinBox::editingFinished, this, &BirthDatePicker::TakeTyped);
    // Wide enough for 00/00/0000 beside the arrows.
    setMinimumWidth(sizeHint().width() + fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
}

void BirthDatePicker::setDate(const QDate& date)
{
    date_ = date.isValid() ? date : QDate();
    ShowDate();
}

bool BirthDatePicker::Pick(const QDate& date)
{
    if (!date.isValid() || date < QDateOf(EarliestBirthDate) || date > TodayDate())
        return false;
    const bool changed = date != date_;
    date_ = date;
    ShowDate();
    if (changed)
        emit datePicked(date_);
    return true;
}

bool BirthDatePicker::TakeTyped()
{
    const QString typed = lineEdit()->text().trimmed();
    if (typed.isEmpty() || typed == Shown(date_)) {
        ShowDate();
        return true;
    }
    const TypedBirthDate read = ReadBirthDate(typed.toStdString(), Today());
    if (read.date)
        return Pick(QDateOf(*read.date));
    ShowDate();
    emit refused(RefusalText(read.problem, typed));
    return false;
}

void BirthDatePicker::ShowDate()
{
    lineEdit()->setText(Shown(date_));
}

// The part of 15/03/1985 the cursor is in: the day up to the first
// separator, the month up to the second, then the year. A step goes by the
// calendar, so that the 31st steps on to the 1st and a year keeps its month.
void BirthDatePicker::stepBy(int steps)
{
    const int cursor = lineEdit()->cursorPosition();
    QDate from = date_;
    const TypedBirthDate typed = ReadBirthDate(lineEdit()->text().trimmed().toStdString(), Today());
    if (typed.date)
        from = QDateOf(*typed.date);
    if (!from.isValid())
        from = TodayDate();
    QDate to = cursor <= 2 ? from.addDays(steps) : cursor <= 5 ? from.addMonths(steps) : from.addYears(steps);
    to = std::clamp(to, QDateOf(EarliestBirthDate), TodayDate());
    Pick(to);
    lineEdit()->setCursorPosition(cursor);
}

QAbstractSpinBox::StepEnabled BirthDatePicker::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (!date_.isValid())
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (date_ < TodayDate())
        enabled |= StepUpEnabled;
    if (date_ > QDateOf(EarliestBirthDate))
        enabled |= StepDownEnabled;
    return enabled;
}

// Digits and the separators a date is typed with; the text is read when
// it is taken, not at every key.
QValidator::State BirthDatePicker::validate(QString& input, int& /*pos*/) const
{
    if (input.size() > 12)
        return QValidator::Invalid;
    for (const QChar c : input)
        if (!c.isDigit() && !QStringLiteral("/-. ").contains(c))
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void BirthDatePicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!isReadOnly())
            TakeTyped();
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

}  // namespace valto
