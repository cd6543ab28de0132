/*
 * Checks the scale dialog, whose result is the chosen scale itself or 2 for cancel. The radio
 * buttons, the edit box and the arrows all show one number, and a change made through one of them
 * is read back through the others. Most tests call the handlers without showing the dialog; those
 * about closing it run exec() and act from a zero timer.
 */
#include "GuiTestSupport.h"

#include "app/windows/EscalaImage.h"
#include "platform/UpDown.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace valto;
using namespace valto::test;

class ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void StartsAt2000()
    {
        TScale dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Escala de la imagen"));
        // The id of each radio button is its scale, so checkedId() can be compared with the number
        // directly.
        QCOMPARE(dialog.ScaleRadioGrp()->checkedId(), 2000);
        QCOMPARE(dialog.ScaleEdit()->text(), QStringLiteral("2 000"));
        QCOMPARE(dialog.ScaleUpDn()->Position(), 2000);
        QCOMPARE(dialog.ScaleRadioGrp()->buttons().size(), 7);
        QVERIFY(dialog.OKBtn()->isDefault());
        // The first text holds a space, "2 000", and OK still gives 2000.
        dialog.OKBtnClick();
        QCOMPARE(dialog.result(), 2000);
    }

    // "Escala..." on an image window opens at the window's magnification.
    void OpensAtAGivenScale_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("radio");  // -1: none
        QTest::newRow("an item of the list") << 1000 << 1000;
        QTest::newRow("the lowest item") << 200 << 200;
        // 1234 has no button of its own, so none is checked, but the position and the result keep
        // the exact number.
        QTest::newRow("a typed one") << 1234 << -1;
    }

    void OpensAtAGivenScale()
    {
        QFETCH(int, scale);
        QFETCH(int, radio);
        TScale dialog;
        dialog.ShowScale(scale);
        QCOMPARE(dialog.ScaleRadioGrp()->checkedId(), radio);
        QCOMPARE(dialog.ScaleUpDn()->Position(), scale);
        dialog.OKBtnClick();
        QCOMPARE(dialog.result(), scale);
    }

    void OkGivesTheShownNumber_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::newRow("radio 1260") << 1260 << QString() << 1260;
        QTest::newRow("radio 200") << 200 << QString() << 200;
        QTest::newRow("typed 1100") << 0 << QStringLiteral("1100") << 1100;
        // A typed 2 is returned as it is and cannot be told from the cancel code.
        QTest::newRow("typed 2 reads as cancel") << 0 << QStringLiteral("2") << 2;
        // Text the arrows cannot take leaves their position alone, and OK returns that position:
        // 800, set by the radio button before.
        QTest::newRow("beyond the range keeps the last position") << 800 << QStringLiteral("20000") << 800;
        QTest::newRow("not a number keeps the last position") << 600 << QStringLiteral("mil") << 600;
    }

    void OkGivesTheShownNumber()
    {
        QFETCH(int, radio);
        QFETCH(QString, typed);
        QFETCH(int, result);
        TScale dialog;
        // A radio of 0 or an empty text means that the row skips that step; typed rows then start
        // from the dialog's first position, 2000.
        if (radio != 0) {
            dialog.ScaleRadioGrp()->button(radio)->click();
            QCOMPARE(dialog.ScaleEdit()->text(), QString::number(radio));
        }
        if (!typed.isEmpty())
            dialog.ScaleEdit()->setText(typed);
        dialog.OKBtnClick();
        QCOMPARE(dialog.result(), result);
    }

    void ArrowsStepByAHundredWithinTheRange()
    {
        TScale dialog;
        dialog.ScaleUpDn()->ClickUp();
        QCOMPARE(dialog.ScaleEdit()->text(), QStringLiteral("2100"));
        // From 200 the clicks lead to 100, to 0 and, at the lower limit, to 0 again.
        dialog.ScaleRadioGrp()->button(200)->click();
        dialog.ScaleUpDn()->ClickDown();
        dialog.ScaleUpDn()->ClickDown();
        dialog.ScaleUpDn()->ClickDown();
        QCOMPARE(dialog.ScaleEdit()->text(), QStringLiteral("0"));
        QCOMPARE(dialog.ScaleUpDn()->Position(), 0);
    }

    void ZeroDoesNotEndTheDialog()
    {
        TScale dialog;
        bool stillOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            // Selecting everything first makes the typed "0" replace "2 000" and not add to it.
            dialog.ScaleEdit()->selectAll();
            QTest::keyClicks(dialog.ScaleEdit(), QStringLiteral("0"));
            dialog.OKBtn()->click();
            // Must be read before the cancel click, since by the time exec() returns the dialog is
            // closed either way.
            stillOpen = dialog.isVisible();
            dialog.CancelBtn()->click();
        });
        QCOMPARE(dialog.exec(), 2);
        QVERIFY(stillOpen);
    }

    void EscAndTheCloseBoxGiveTwo()
    {
        {
            TScale dialog;
            QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
            QCOMPARE(dialog.exec(), 2);
        }
        {
            TScale dialog;
            QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
            QCOMPARE(dialog.exec(), 2);
        }
        {
            TScale dialog;
            QTimer::singleShot(0, &dialog, [&] {
                // The button sets the number and OK ends the dialog with it, so exec() returns
                // 1500 and not a plain accepted code.
                dialog.ScaleRadioGrp()->button(1500)->click();
                dialog.OKBtn()->click();
            });
            QCOMPARE(dialog.exec(), 1500);
        }
    }
};

VALTO_GUI_TEST_MAIN(ScaleTest)
#include "EscalaImage_test.moc"
