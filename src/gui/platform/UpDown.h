#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace valto {

// An up/down control: two arrow buttons holding a position between a lower
// and an upper limit, moved by an increment and never wrapping around. Tied
// to an edit box it shows its position there, follows a whole number typed
// in the box (within the limits; anything else keeps the last valid
// position) and answers the box's up and down keys. Untied, it only reports
// the clicks and its owner decides what they do.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    void SetLimits(int lower, int upper);
    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    void SetIncrement(int increment) { increment_ = increment; }
    int Increment() const { return increment_; }

    int Position() const { return position_; }
    // Sets the position; a tied edit box shows it.
    void SetPosition(int position);

    // Ties the control to an edit box, or unties it with nullptr.
    void SetAssociate(QLineEdit* edit);
    QLineEdit* Associate() const { return associate_; }

    // Takes the number of a tied edit box as the position when it is a whole
    // number within the limits; otherwise the last valid position stays.
    void FollowAssociate();

    // The arrows, as a click on them.
    void ClickUp() { Click(true); }
    void ClickDown() { Click(false); }

signals:
    void Clicked(bool up);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Click(bool up);

    QToolButton* up_;
    QToolButton* down_;
    QLineEdit* associate_ = nullptr;
    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
    int increment_ = 1;
};

}  // namespace valto
