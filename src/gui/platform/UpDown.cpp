/*
 * Steps a bounded number from the arrow buttons or from the Up and Down keys of a tied edit box,
 * all of which end in Click. With a box tied, Click first reads the box, then steps and writes the
 * new number back through SetPosition. Typing only updates position_ through FollowAssociate,
 * which does not write to the box, so a half-typed number is left alone.
 */
#include "platform/UpDown.h"

#include "frame/ParameterSpec.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace valto {

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    for (QToolButton* button : {up_, down_}) {
        button->setFixedSize(17, 12);
        button->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus in the edit box.
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { Click(true); });
    connect(down_, &QToolButton::clicked, this, [this] { Click(false); });
}

void UpDown::SetLimits(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
    // std::clamp needs its bounds in order, so limits given as 10 and 0 still allow 0 to 10.
    position_ = std::clamp(position_, std::min(lower_, upper_), std::max(lower_, upper_));
}

void UpDown::SetPosition(int position)
{
    position_ = std::clamp(position, std::min(lower_, upper_), std::max(lower_, upper_));
    if (associate_)
        associate_->setText(QString::number(position_));
}

void UpDown::SetAssociate(QLineEdit* edit)
{
    if (associate_) {
        // Without both removals the old box's keys and typing would still reach this control.
        associate_->removeEventFilter(this);
        disconnect(associate_, nullptr, this, nullptr);
    }
    associate_ = edit;
    if (associate_) {
        associate_->installEventFilter(this);
        // textEdited reports only the user's edits, so the setText in SetPosition does not come
        // back here.
        connect(associate_, &QLineEdit::textEdited, this, &UpDown::FollowAssociate);
    }
}

void UpDown::FollowAssociate()
{
    if (!associate_)
        return;
    const auto typed = ReadWholeText(associate_->text().toStdString());
    if (typed && *typed >= std::min(lower_, upper_) && *typed <= std::max(lower_, upper_))
        position_ = *typed;
}

void UpDown::Click(bool up)
{
    if (associate_) {
        // Picks up text set by the program too: with limits 0 to 100 and step 1, a box holding 40
        // goes up to 41, while 250 is ignored and the last valid position steps instead.
        FollowAssociate();
        SetPosition(up ? position_ + increment_ : position_ - increment_);
    }
    // Sent after the step, so a slot reads the new position, and sent even when a limit stopped
    // the move.
    emit Clicked(up);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Click(key == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace valto
