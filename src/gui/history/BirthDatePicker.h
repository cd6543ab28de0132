#pragma once

#include <QAbstractSpinBox>
#include <QDate>

namespace valto {

// The birth-date picker Fecha: a date with an up-down spin, written
// 15/03/1985, that also takes a date typed as a clinician types it
// (ReadBirthDate). The arrow keys step the part of the date the cursor is
// in, by calendar days, months or years, from 01/01/1900 up to today; a step
// over the end of a month goes on into the next. A typed date is taken on
// Enter or when the picker loses the focus; one that is unreadable, after
// today or before 1900 is refused with a message and changes nothing.
// Today is the program's clock's, asked at each use.
class BirthDatePicker : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit BirthDatePicker(QWidget* parent = nullptr);

    // The date shown; null when the picker shows none.
    QDate date() const { return date_; }
    // Shows a date (null: none) without picking it: no signal.
    void setDate(const QDate& date);

    // What a step or a typed date does: the date, once within 1900 to today,
    // becomes the picked date and datePicked is emitted when it changed.
    // A date outside that range is refused (false) and nothing changes.
    bool Pick(const QDate& date);

    // Takes a typed date not yet taken (Enter and leaving the picker do);
    // false when it was refused, the message sent by refused().
    bool TakeTyped();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    // The user picked a date (by a step or by typing).
    void datePicked(const QDate& date);
    // A typed date was refused; the text says why, in Spanish.
    void refused(const QString& message);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowDate();

    QDate date_;
};

}  // namespace valto
