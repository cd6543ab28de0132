#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace valto {

// A framed group of radio items, each carrying a value string. Unlike a
// plain exclusive QButtonGroup it can show no item selected, which is how a
// record with no choice (or no record at all) is shown.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    struct Item {
        QString caption;
        QString value;
    };

    RadioGroup(const QString& title, const QList<Item>& items, int columns = 1, QWidget* parent = nullptr);

    // The selected item, -1 for none.
    int ItemIndex() const { return index_; }
    void SetItemIndex(int index);
    // The value string of the selected item; empty with none selected.
    QString Value() const;
    QStringList Values() const;
    QRadioButton* Button(int index) const { return buttons_.at(index); }
    int Count() const { return static_cast<int>(buttons_.size()); }
    // A read-only group shows its selection but the user cannot change it;
    // SetItemIndex still does.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }

signals:
    // The selection changed, by the user or by the program.
    void Changed();
    // The user clicked an item.
    void Clicked();

private:
    QList<QRadioButton*> buttons_;
    QStringList values_;
    QButtonGroup* group_;
    int index_ = -1;
    bool updating_ = false;
    bool readOnly_ = false;
};

}  // namespace valto
