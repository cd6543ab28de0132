/*
 * Puts the brightness and contrast questions to the number dialog and checks the code it ends
 * with, the texts it shows and how its arrows move the number. Each test sets the dialog up with a
 * question from the table of image operations, changes the edit box or the arrows, then ends it by
 * OK or cancel and reads result(). Contrast is a real number counted in hundredths, whereas
 * brightness is a whole number tied directly to the arrows. The default locale decides the decimal
 * separator, so it is set before each dialog is built, and init() puts it back to "." before every
 * test.
 */
#include "GuiTestSupport.h"

#include "app/windows/DialogoDatos.h"
#include "operations/ImageOperations.h"
#include "platform/UpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <langinfo.h>

using namespace valto;
using namespace valto::test;

namespace {

// The brightness and contrast questions, as the table of image commands asks them.
ParameterSpec Brightness()
{
    // Takes the live entry of the table, not a copy of its numbers, so a change to the limits
    // there shows up in the expectations below.
    return FindImageOperation("EfectosBrillo")->params.at(0);
}

ParameterSpec Contrast()
{
    return FindImageOperation("EfectosContraste")->params.at(0);
}

}  // namespace

class DataDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Texts with "." are typed as a user of a "." locale would; the
    // separator tests choose their locale on purpose.
    void init() { QLocale::setDefault(QLocale::c()); }

    void OkAndCancelGiveTheResultCode_data()
    {
        QTest::addColumn<bool>("contrast");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        // A chosen 0 does not come back as 0 but as a code of its own, -256 here and -1 for
        // contrast. A result of 0 is thus left to mean that the dialog has not ended.
        QTest::newRow("brightness 0") << false << false << QStringLiteral("0") << -256;
        QTest::newRow("brightness 17") << false << false << QStringLiteral("17") << 17;
        QTest::newRow("brightness -40") << false << false << QStringLiteral("-40") << -40;
        // A number above the upper limit is brought down to it, not refused.
        QTest::newRow("brightness 300 is the limit") << false << false << QStringLiteral("300") << 255;
        // Cancel has a code for each question, one below that question's code for zero: -257 here,
        // -2 for contrast.
        QTest::newRow("brightness cancel") << false << true << QString() << -257;
        // Contrast is returned in hundredths: 1.0 x 100 = 100. In the same way 300 is first
        // limited to 255 and then gives 25500.
        QTest::newRow("contrast 1.0") << true << false << QStringLiteral("1.0") << 100;
        QTest::newRow("contrast 0") << true << false << QStringLiteral("0") << -1;
        QTest::newRow("contrast 300 is the limit") << true << false << QStringLiteral("300") << 25500;
        // Text that is no number counts as 0 and so gives the code for zero, -1.
        QTest::newRow("contrast text is 0") << true << false << QStringLiteral("mucho") << -1;
        QTest::newRow("contrast cancel") << true << true << QString() << -2;
    }

    void OkAndCancelGiveTheResultCode()
    {
        QFETCH(bool, contrast);
        QFETCH(bool, cancel);
        QFETCH(QString, typed);
        QFETCH(int, result);
        TDataDialog dialog;
        dialog.SetupDataDialog(contrast ? Contrast() : Brightness());
        // The handlers are called directly and the dialog is never shown, so no event loop is
        // needed and result() can be read straight away.
        if (cancel) {
            dialog.CancelBtnDataDlgClick();
        } else {
            dialog.EditDataDlg()->setText(typed);
            dialog.OKBtnDataDlgClick();
        }
        QCOMPARE(dialog.result(), result);
    }

    void SetupShowsTheQuestion()
    {
        TDataDialog dialog;
        QVERIFY(dialog.HlpBtnDataDlg()->isEnabled());
        dialog.SetupDataDialog(Contrast());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Contraste de la imagen"));
        QCOMPARE(dialog.LabelDataDlg()->text(), QStringLiteral("Contraste: (0.0 a 255.0)"));
        QCOMPARE(dialog.LabelDataDlg()->font().pixelSize(), 13);
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("1.0"));
        // The first text is selected, so that typing replaces it.
        QCOMPARE(dialog.EditDataDlg()->selectedText(), QStringLiteral("1.0"));
        // With 100 steps to the unit, the upper limit 255.0 becomes position 25500 and the first
        // text "1.0" position 100.
        QCOMPARE(dialog.StepsPerUnit(), 100);
        QCOMPARE(dialog.UpDnDataDlg()->Lower(), 0);
        QCOMPARE(dialog.UpDnDataDlg()->Upper(), 25500);
        QCOMPARE(dialog.UpDnDataDlg()->Position(), 100);
        // For a real number the arrows are not tied to the edit box, since their position is in
        // hundredths and would otherwise appear there as "100".
        QVERIFY(!dialog.UpDnDataDlg()->Associate());
        QVERIFY(dialog.NumberRefusal()->isHidden());
    }

    // The label's limits take the separator of the box under it.
    void TheLabelShowsTheLocalesSeparator()
    {
        // Set before the dialog is built. It needs no undoing, as init() sets the default again
        // before the next test.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        TDataDialog dialog;
        dialog.SetupDataDialog(Contrast());
        QCOMPARE(dialog.LabelDataDlg()->text(), QStringLiteral("Contraste: (0,0 a 255,0)"));
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("1,0"));
    }

    void RealArrowsFollowTheirOwnRule()
    {
        TDataDialog dialog;
        dialog.SetupDataDialog(Contrast());
        // One click is one hundredth: position 100 goes to 101, shown as "1.01".
        dialog.UpDnDataDlg()->ClickUp();
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("1.01"));
        QCOMPARE(dialog.UpDnDataDlg()->Position(), 101);
        dialog.EditDataDlg()->setText(QStringLiteral("0.0"));
        // At the lower limit the number stays put, but the text is written anew, and a whole value
        // loses its decimals: "0.0" becomes "0".
        dialog.UpDnDataDlg()->ClickDown();
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("0"));
        QCOMPARE(dialog.UpDnDataDlg()->Position(), 0);
        dialog.EditDataDlg()->setText(QStringLiteral("2.0"));
        // The arrow keys in the edit box act like clicks on the arrows.
        QTest::keyClick(dialog.EditDataDlg(), Qt::Key_Up);
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("2.01"));
        // 254.995 + 0.01 would be 255.005, so it stops at the limit, 255, and the position at
        // 25500.
        dialog.EditDataDlg()->setText(QStringLiteral("254.995"));
        dialog.UpDnDataDlg()->ClickUp();
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("255"));
        QCOMPARE(dialog.UpDnDataDlg()->Position(), 25500);
    }

    void WholeArrowsMoveTheTiedNumber()
    {
        TDataDialog dialog;
        dialog.SetupDataDialog(Brightness());
        // A whole number needs no conversion, so the arrows are tied to the edit box and write
        // their position there.
        QCOMPARE(dialog.UpDnDataDlg()->Associate(), dialog.EditDataDlg());
        // Two steps up show "2", so the question starts from 0; one key press down then leaves the
        // 1 that OK returns.
        dialog.UpDnDataDlg()->ClickUp();
        dialog.UpDnDataDlg()->ClickUp();
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("2"));
        QTest::keyClick(dialog.EditDataDlg(), Qt::Key_Down);
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("1"));
        dialog.OKBtnDataDlgClick();
        QCOMPARE(dialog.result(), 1);
    }

    void EndingResetsTheDialog()
    {
        TDataDialog dialog;
        dialog.SetupDataDialog(Contrast());
        dialog.OKBtnDataDlgClick();
        // The result outlives the reset: OK stores 100 for the contrast 1.0, while the texts, the
        // steps and the limits are cleared.
        QCOMPARE(dialog.result(), 100);
        QVERIFY(dialog.windowTitle().isEmpty());
        QVERIFY(dialog.EditDataDlg()->text().isEmpty());
        QVERIFY(dialog.LabelDataDlg()->text().isEmpty());
        QCOMPARE(dialog.StepsPerUnit(), 0);
        QCOMPARE(dialog.UpDnDataDlg()->Upper(), 0);
        QCOMPARE(dialog.UpDnDataDlg()->Position(), 0);
        // The contrast question had untied the arrows; ending the dialog ties them to the edit box
        // again, ready for the next setup.
        QCOMPARE(dialog.UpDnDataDlg()->Associate(), dialog.EditDataDlg());
    }

    void EscAndTheCloseBoxActAsCancel()
    {
        {
            TDataDialog dialog;
            dialog.SetupDataDialog(Brightness());
            // The key press is queued because exec() blocks. Passing the dialog as context drops
            // the call if the dialog is destroyed first.
            QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
            QCOMPARE(dialog.exec(), -257);
        }
        {
            TDataDialog dialog;
            dialog.SetupDataDialog(Contrast());
            // Closing the window must give the cancel code of the question asked, -2 for contrast,
            // and not Qt's plain rejected result, 0.
            QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
            QCOMPARE(dialog.exec(), -2);
        }
        {
            TDataDialog dialog;
            dialog.SetupDataDialog(Contrast());
            QTimer::singleShot(0, &dialog, [&] {
                dialog.EditDataDlg()->setText(QStringLiteral("2.5"));
                QTest::keyClick(dialog.EditDataDlg(), Qt::Key_Return);  // "OK" is the default button
            });
            // 2.5 x 100 = 250, reached through the default button and not by calling the handler.
            QCOMPARE(dialog.exec(), 250);
        }
    }

    void NumbersUseTheSystemDecimalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shown");  // the contrast question's first text
        QTest::addColumn<QString>("start");  // typed before the arrow
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("arrowed");  // shown after the arrow
        QTest::addColumn<QString>("typed");  // typed before "OK"
        QTest::addColumn<int>("result");
        const QLocale point = QLocale::c();
        const QLocale comma(QLocale::Spanish, QLocale::Spain);
        // Each row is used twice: the arrow acts on the start text, then a new text is typed and
        // confirmed. Here 1.0 goes up to 1.01, and 1.5 gives 150.
        QTest::newRow("point: up") << point << "1.0"
                                   << "1.0" << true << "1.01"
                                   << "1.5" << 150;
        QTest::newRow("point: down to the lower limit") << point << "1.0"
                                                        << "0.0" << false << "0"
                                                        << "0.25" << 25;
        QTest::newRow("point: up to the upper limit") << point << "1.0"
                                                      << "254.995" << true << "255"
                                                      << "254.5" << 25450;
        // The other separator is refused; 0 means the dialog stays open.
        QTest::newRow("point: a comma is refused") << point << "1.0"
                                                   << "2,5" << true << "2.01"
                                                   << "1,5" << 0;
        QTest::newRow("comma: up") << comma << "1,0"
                                   << "1,0" << true << "1,01"
                                   << "1,5" << 150;
        QTest::newRow("comma: down to the lower limit") << comma << "1,0"
                                                        << "0,0" << false << "0"
                                                        << "0,25" << 25;
        QTest::newRow("comma: up to the upper limit") << comma << "1,0"
                                                      << "254,995" << true << "255"
                                                      << "254,5" << 25450;
        // The arrow goes by the whole part before the wrong separator: "2.5" counts as 2, and 2 +
        // 0.01 shows "2,01". OK is stricter and refuses "1.5".
        QTest::newRow("comma: a point is refused") << comma << "1,0"
                                                   << "2.5" << true << "2,01"
                                                   << "1.5" << 0;
        // Without decimals there is no separator to refuse: 3 - 0.01 shows "2,99", and "3" gives
        // 300.
        QTest::newRow("comma: whole number") << comma << "1,0"
                                             << "3" << false << "2,99"
                                             << "3" << 300;
    }

    void NumbersUseTheSystemDecimalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shown);
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, arrowed);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QLocale::setDefault(locale);
        TDataDialog dialog;
        dialog.SetupDataDialog(Contrast());
        QCOMPARE(dialog.EditDataDlg()->text(), shown);
        dialog.EditDataDlg()->setText(start);
        if (up)
            dialog.UpDnDataDlg()->ClickUp();
        else
            dialog.UpDnDataDlg()->ClickDown();
        QCOMPARE(dialog.EditDataDlg()->text(), arrowed);
        dialog.EditDataDlg()->setText(typed);
        dialog.OKBtnDataDlgClick();
        // A refused OK leaves the result at 0, so the 0 in a row also tells that a refusal is
        // expected.
        QCOMPARE(dialog.result(), result);
        // Refused: the text stays as typed and the line says which separator to use, until the next edit.
        QCOMPARE(dialog.Refused(), result == 0);
        if (dialog.Refused()) {
            QCOMPARE(dialog.EditDataDlg()->text(), typed);
            // The first text is "1.0" or "1,0", so its second character is the separator the
            // message has to name.
            const QString separator = shown.mid(1, 1);
            QCOMPARE(dialog.NumberRefusal()->text(), QStringLiteral("Escriba los decimales con «") + separator +
                                                         QStringLiteral("», por ejemplo 1") + separator +
                                                         QStringLiteral("5."));
            // Any edit will do; deleting the last character is enough to take the refusal back.
            QTest::keyClick(dialog.EditDataDlg(), Qt::Key_Backspace);
            QVERIFY(!dialog.Refused());
        }
    }

    // Without a locale chosen by the test, the dialog takes the separator of
    // the system it runs on: a comma under LC_ALL=es_ES.UTF-8, as the C
    // library names it for the environment.
    void FollowsTheSystemsLocale()
    {
        // Undoes the "C" default that init() has just set.
        QLocale::setDefault(QLocale::system());
        // The expected separator comes from the C library and not from QLocale, so the test does
        // not measure Qt against itself.
        const QString separator = QString::fromLatin1(nl_langinfo(RADIXCHAR));
        TDataDialog dialog;
        dialog.SetupDataDialog(Contrast());
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("1") + separator + QStringLiteral("0"));
        dialog.UpDnDataDlg()->ClickUp();
        QCOMPARE(dialog.EditDataDlg()->text(), QStringLiteral("1") + separator + QStringLiteral("01"));
        dialog.EditDataDlg()->setText(QStringLiteral("2") + separator + QStringLiteral("5"));
        dialog.OKBtnDataDlgClick();
        QCOMPARE(dialog.result(), 250);
    }
};

VALTO_GUI_TEST_MAIN(DataDialogTest)
#include "DialogoDatos_test.moc"
