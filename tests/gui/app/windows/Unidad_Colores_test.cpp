/*
 * Drives the grey value picker the way a user does and checks what Value() holds afterwards.
 * exec() blocks until the dialog closes, so a test that shows the picker first queues its input on
 * a zero-delay timer. That input then runs inside the dialog's own event loop and closes it. The
 * range test never shows the dialog and works on the controls directly.
 */
#include "GuiTestSupport.h"

#include "app/windows/Unidad_Colores.h"
#include "platform/UpDown.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace valto;
using namespace valto::test;

class ColoresTest : public QObject {
    Q_OBJECT

private slots:
    void KeepsItsValueBetweenShowings()
    {
        TColores picker;
        QCOMPARE(picker.windowTitle(), QStringLiteral("Colores"));
        QCOMPARE(picker.Edit_Color()->text(), QStringLiteral("0"));
        // The timer has to be set before exec(), which does not return until something closes the
        // dialog. Two clicks up from 0 give 2.
        QTimer::singleShot(0, &picker, [&] {
            picker.UpDownColor()->ClickUp();
            picker.UpDownColor()->ClickUp();
            picker.Aceptar()->click();
        });
        QCOMPARE(picker.exec(), int(QDialog::Accepted));
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.Value(), 2);
        QTimer::singleShot(0, &picker, [&] {
            QCOMPARE(picker.Edit_Color()->text(), QStringLiteral("2"));
            // With the old text selected the typed digits replace it; otherwise they would be
            // added to the 2 already there.
            picker.Edit_Color()->selectAll();
            QTest::keyClicks(picker.Edit_Color(), QStringLiteral("200"));
            picker.Aceptar()->click();
        });
        picker.exec();
        QCOMPARE(picker.Value(), 200);
    }

    void TheValueIsTypedIntoItsBoxEachTimeThePickerOpens()
    {
        TColores picker;
        QTimer::singleShot(0, &picker, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&picker));
            QTest::mouseClick(picker.Aceptar(), Qt::LeftButton);  // leaves the focus on "Aceptar"
        });
        picker.exec();
        QTimer::singleShot(0, &picker, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&picker));
            // The keys go to whichever widget has the focus, so 128 arrives only if reopening
            // moved the focus from the button back to the box.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("128"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(picker.exec(), int(QDialog::Accepted));
        QCOMPARE(picker.Value(), 128);
    }

    void StaysWithinTheGreyRange()
    {
        TColores picker;
        picker.UpDownColor()->ClickDown();
        QCOMPARE(picker.Value(), 0);
        picker.Edit_Color()->setText(QStringLiteral("300"));
        picker.AceptarClick();
        QCOMPARE(picker.Value(), 0);  // 300 is not a grey value; the last valid one stays
        picker.UpDownColor()->SetPosition(255);
        picker.UpDownColor()->ClickUp();
        QCOMPARE(picker.Value(), 255);
    }
};

VALTO_GUI_TEST_MAIN(ColoresTest)
#include "Unidad_Colores_test.moc"
