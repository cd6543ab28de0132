/*
 * Drives a two-button RadioGroup by clicks, by SetItemIndex and by checking a button directly, and
 * compares its index, value, check marks and signals. Changed is expected once per real change of
 * selection, whatever caused it; Clicked is expected for clicks alone and comes after Changed.
 */
#include "GuiTestSupport.h"

#include "platform/RadioGroup.h"

#include <QRadioButton>
#include <QSignalSpy>

using namespace valto;

namespace {

// The group is declared before its spies, which connect to it as they are built and are destroyed
// first.
struct Group {
    RadioGroup radio{
        QStringLiteral("Sexo"),
        {{QStringLiteral("Femenino"), QStringLiteral("0")}, {QStringLiteral("Masculino"), QStringLiteral("1")}}};
    QSignalSpy changed{&radio, &RadioGroup::Changed};
    QSignalSpy clicked{&radio, &RadioGroup::Clicked};

    // Counts the marks on the buttons themselves, so a button left checked after a clear is
    // noticed even when ItemIndex() is already -1.
    int CheckedButtons() const
    {
        int n = 0;
        for (int i = 0; i < radio.Count(); ++i)
            n += radio.Button(i)->isChecked() ? 1 : 0;
        return n;
    }
};

}  // namespace

class RadioGroupTest : public QObject {
    Q_OBJECT

private slots:
    void StartsWithNoItem()
    {
        Group g;
        QCOMPARE(g.radio.ItemIndex(), -1);
        QCOMPARE(g.radio.Value(), QString());
        QCOMPARE(g.CheckedButtons(), 0);
    }

    void ClickSelectsThenReportsTheClick()
    {
        Group g;
        QList<int> order;  // 1 changed, 2 clicked
        connect(&g.radio, &RadioGroup::Changed, &g.radio, [&] { order << 1; });
        connect(&g.radio, &RadioGroup::Clicked, &g.radio, [&] { order << 2; });
        g.radio.Button(1)->click();
        QCOMPARE(g.radio.ItemIndex(), 1);
        QCOMPARE(g.radio.Value(), QStringLiteral("1"));
        QCOMPARE(order, QList<int>({1, 2}));
        // A click on the selected item is a click, not a change.
        g.radio.Button(1)->click();
        QCOMPARE(g.changed.count(), 1);
        QCOMPARE(g.clicked.count(), 2);
    }

    void ProgramSelectsAndClearsWithoutClicks()
    {
        Group g;
        g.radio.SetItemIndex(0);
        QCOMPARE(g.radio.Value(), QStringLiteral("0"));
        QVERIFY(g.radio.Button(0)->isChecked());
        g.radio.SetItemIndex(0);
        QCOMPARE(g.changed.count(), 1);
        g.radio.SetItemIndex(-1);
        QCOMPARE(g.radio.ItemIndex(), -1);
        QCOMPARE(g.CheckedButtons(), 0);
        g.radio.SetItemIndex(7);  // no such item: none
        QCOMPARE(g.radio.ItemIndex(), -1);
        // Selecting 0 and clearing make two changes; repeating 0, and asking for 7 when nothing is
        // selected, add none.
        QCOMPARE(g.changed.count(), 2);
        QCOMPARE(g.clicked.count(), 0);
        // After clearing, the group is exclusive again.
        g.radio.Button(0)->click();
        g.radio.Button(1)->click();
        QCOMPARE(g.CheckedButtons(), 1);
        QCOMPARE(g.radio.ItemIndex(), 1);
    }

    void ButtonCheckedDirectlyIsTheSelection()
    {
        Group g;
        // setChecked() emits toggled but not clicked, so the selection has to follow the toggle.
        g.radio.Button(1)->setChecked(true);  // as an arrow key does
        QCOMPARE(g.radio.ItemIndex(), 1);
        QCOMPARE(g.changed.count(), 1);
    }
};

VALTO_GUI_TEST_MAIN(RadioGroupTest)
#include "RadioGroup_test.moc"
