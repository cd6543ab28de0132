#include "platform/RadioGroup.h"

#include "platform/ButtonLock.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace valto {

RadioGroup::RadioGroup(const QString& title, const QList<Item>& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this))
{
    auto* layout = new QGridLayout(this);
    const int perColumn = static_cast<int>((items.size() + columns - 1) / std::max(columns, 1));
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i].caption, this);
        buttons_.push_back(button);
        values_.push_back(items[i].value);
        group_->addButton(button, i);
        layout->addWidget(button, i % perColumn, i / perColumn);
    }
    // A button checked by the user (a click, an arrow key) changes the
    // selection before its click is reported, as a selection made here does.
    connect(group_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked && !updating_ && index != index_) {
            index_ = index;
            emit Changed();
        }
    });
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::Clicked);
}

void RadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    if (index == index_)
        return;
    index_ = index;
    updating_ = true;
    // An exclusive group refuses to uncheck its last checked button.
    group_->setExclusive(false);
    for (int i = 0; i < Count(); ++i)
        buttons_[i]->setChecked(i == index);
    group_->setExclusive(true);
    updating_ = false;
    emit Changed();
}

void RadioGroup::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    for (QRadioButton* button : buttons_)
        SetButtonReadOnly(*button, readOnly);
}

QString RadioGroup::Value() const
{
    return index_ < 0 ? QString() : values_[index_];
}

QStringList RadioGroup::Values() const
{
    return values_;
}

}  // namespace valto
