/*
 * Lets the user pick a magnification from seven radio items or enter another one, and returns the
 * number as the dialog's result. The radio group, the up/down control and the edit box all show
 * the same choice, and ChooseScale and ShowScale set them together. The accept button reads the
 * up/down control alone, after it has taken over what the edit box holds.
 */
#include "app/windows/EscalaImage.h"

#include "app/CommandGuard.h"
#include "platform/DialogButtons.h"
#include "platform/UpDown.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace valto {

TScale::TScale(QWidget* parent)
    : QDialog(parent), radios_(new QButtonGroup(this)), edit_(new QLineEdit(this)), upDown_(new UpDown(this)),
      ok_(new QPushButton(QStringLiteral("Aceptar"), this)), cancel_(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("Scale"));
    setWindowTitle(QStringLiteral("Escala de la imagen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* picture = new QLabel(frame);
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/scale.png")));
    auto* radioBox = new QGroupBox(QStringLiteral("Escala: 1x"), frame);
    radioBox->setObjectName(QStringLiteral("ScaleRadioGrp"));
    radios_->setObjectName(QStringLiteral("ScaleRadioGrp"));
    auto* radioGrid = new QGridLayout(radioBox);
    const int scales[] = {200, 600, 800, 1000, 1260, 1500, 2000};
    // Two columns filled top to bottom, four items in the first.
    for (int i = 0; i < 7; ++i) {
        auto* radio = new QRadioButton(QString::number(scales[i]), radioBox);
        // The button's id is the magnification itself, so idClicked delivers the scale directly
        // and button(scale) tells whether a number is on the list.
        radios_->addButton(radio, scales[i]);
        // Index 5, the item 1500, lands in row 5 % 4 = 1 and column 5 / 4 = 1.
        radioGrid->addWidget(radio, i % 4, i / 4);
    }
    // The checked item must agree with the position and the text set below; button(2000) would be
    // null if 2000 left the list.
    radios_->button(2000)->setChecked(true);

    auto* otherBox = new QGroupBox(QStringLiteral("Otra escala"), frame);
    otherBox->setObjectName(QStringLiteral("ScaleGrp"));
    edit_->setObjectName(QStringLiteral("ScaleEdit"));
    upDown_->setObjectName(QStringLiteral("ScaleUpDn"));
    upDown_->SetLimits(0, 10000);
    upDown_->SetIncrement(100);
    upDown_->SetPosition(2000);
    upDown_->SetAssociate(edit_);
    edit_->setText(QStringLiteral("2 000"));
    auto* otherRow = new QHBoxLayout(otherBox);
    otherRow->addWidget(new QLabel(QStringLiteral("1 x "), otherBox));
    otherRow->addWidget(edit_);
    otherRow->addWidget(upDown_);

    auto* frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(picture, 0, 0, Qt::AlignTop);
    frameLayout->addWidget(radioBox, 0, 1);
    frameLayout->addWidget(otherBox, 1, 0, 1, 2);

    QHBoxLayout* buttons = OkCancelRow(ok_, cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog border: not resizable
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // idClicked comes from the user's clicks and not from setChecked, so ChooseScale can check an
    // item without calling itself again.
    connect(radios_, &QButtonGroup::idClicked, this,
            [this](int scale) { RunGuarded(*this, [this, scale] { ChooseScale(scale); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { OKBtnClick(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { CancelBtnClick(); }); });
}

void TScale::ChooseScale(int scale)
{
    // A number that is not on the list has no button; the check then stays where it was, which is
    // why ShowScale handles that case itself.
    if (QAbstractButton* radio = radios_->button(scale))
        radio->setChecked(true);
    upDown_->SetPosition(scale);
    edit_->setText(QString::number(scale));
}

void TScale::ShowScale(int scale)
{
    if (radios_->button(scale)) {
        ChooseScale(scale);
        return;
    }
    // An exclusive group keeps one item checked; the check is taken off
    // with the group open.
    radios_->setExclusive(false);
    // No item is checked when the previous number was off the list too, so the pointer can be
    // null.
    if (QAbstractButton* checked = radios_->checkedButton())
        checked->setChecked(false);
    // Without this, later clicks could leave several items checked at once.
    radios_->setExclusive(true);
    upDown_->SetPosition(scale);
    edit_->setText(QString::number(scale));
}

void TScale::OKBtnClick()
{
    // A modal result of 0 cannot end the dialog, so a shown 0 keeps it open.
    upDown_->FollowAssociate();
    // The position is read after FollowAssociate, so a number typed without touching the arrows
    // counts as well.
    const int magnification = upDown_->Position();
    if (magnification != 0)
        done(magnification);
}

}  // namespace valto
