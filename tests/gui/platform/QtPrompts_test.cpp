/*
 * Drives the real QtPrompts on live Qt widgets and checks what the user meets: where forms open,
 * the question before a file is replaced, and how message text is shown. A prompt blocks in an
 * event loop of its own, so each test first arms a zero-delay timer, and its lambda runs inside
 * that loop. The lambda finds the open window through activeModalWidget, copies what the test
 * needs into captured locals, then clicks or presses Esc so that the blocked call returns. The
 * assertions on those locals come after the call.
 */
#include "GuiTestSupport.h"

#include "app/About.h"
#include "app/windows/DialogoDatos.h"
#include "platform/QtPrompts.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace valto;
using namespace valto::test;

// The real prompts: where the program's forms open, and what a message box lets the user do.
class QtPromptsTest : public QObject {
    Q_OBJECT

private:
    // The outer rectangle of the modal window the next prompt shows, read
    // once it is up, before it is closed with Esc.
    static void ReadNextModal(QRect& frame)
    {
        // Call this before the prompt: the timer fires once the prompt's own loop runs. The
        // rectangle is captured by reference, so it must outlive that call.
        QTimer::singleShot(0, [&frame] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            frame = modal->frameGeometry();
            // Esc rejects the dialog, which ends its loop and lets the blocked prompt return.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    }

private slots:
    void Issue17_TheProgramsFormsOpenAtTheCentreOfTheScreen_data()
    {
        // The number picks the branch of the switch in the test; anything but 0 and 1 runs the
        // about box.
        QTest::addColumn<int>("form");
        QTest::newRow("scale") << 0;
        QTest::newRow("parameter") << 1;
        QTest::newRow("about box") << 2;
    }

    void Issue17_TheProgramsFormsOpenAtTheCentreOfTheScreen()
    {
        QFETCH(int, form);
        // A main window in a corner of the screen, much smaller than it.
        QWidget main;
        // This window's centre is about (169, 109), far from the middle of an ordinary screen, so
        // a form centred on its parent instead of the screen would be caught.
        main.setGeometry(10, 10, 320, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QtPrompts prompts;
        prompts.SetParent(&main);
        ScriptedPrompts messages;
        TAboutBox about(QStringLiteral("https://valto.example.org/"), messages, &main);
        // A disabled widget ignores key events, and ReadNextModal relies on Esc to close the form.
        about.setEnabled(true);
        QRect frame;
        ReadNextModal(frame);
        switch (form) {
        // Esc closes the question, so 2 is the result of a cancelled AskScale(0).
        case 0: QCOMPARE(prompts.AskScale(0), 2); break;
        case 1:
            prompts.AskParameter({.dialogCaption = "Brillo de la imagen",
                                  .label = "Brillo: (-225 a 255)",
                                  .lower = -255,
                                  .upper = 255,
                                  .initial = 0,
                                  .initialText = "0"});
            break;
        default: prompts.RunModal(about); break;
        }
        // A default QRect is invalid, so this also catches a form that was never read.
        QVERIFY(frame.isValid());
        const QPoint centre = main.screen()->availableGeometry().center();
        // Integer centres may round differently on each axis: one pixel off both ways gives a
        // length of 2 and passes, 3 does not.
        QVERIFY2((frame.center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("(%1, %2)").arg(frame.center().x()).arg(frame.center().y())));
    }

    // Qt's save dialogs ask before a picture or an element replaces a file:
    // "No" leaves the dialog open for another name, "Yes" takes the file.
    void TheSaveDialogsAskBeforeReplacingAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("picture") << "existe.bmp";
        QTest::newRow("element") << "existe.EE";
    }

    void TheSaveDialogsAskBeforeReplacingAFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString existing = dir.filePath(name);
        QFile file(existing);
        // The file only has to exist for the dialog to ask; its content plays no part.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QWidget main;
        main.show();
        QtPrompts prompts;
        prompts.SetParent(&main);
        QStringList questions;
        // The existing file chosen and the dialog accepted, the question it
        // asks is answered `answer`.
        const auto acceptAnswering = [&](QMessageBox::StandardButton answer) {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(existing);
            // Armed before accept(), because accept() blocks while the question is open.
            QTimer::singleShot(0, [&questions, answer] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                questions << box->text();
                box->button(answer)->click();
            });
            // QFileDialog::accept is protected, while QDialog::accept is public and virtual, so
            // the cast still reaches the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();  // as the "Save" button does
        };
        bool stayedOpen = false;
        // "No" has to come first: "Yes" ends the dialog and unblocks the save prompt. stayedOpen
        // is read between the two, when only the file dialog can still be modal.
        QTimer::singleShot(0, [&] {
            acceptAnswering(QMessageBox::No);
            stayedOpen = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
            acceptAnswering(QMessageBox::Yes);
        });
        // SaveElementPath is given neither folder nor name; selectFile with the full path brings
        // both dialogs to the same file.
        const QString chosen = name.endsWith(QStringLiteral(".bmp")) ? prompts.SaveImagePath(dir.path(), name)
                                                                      : prompts.SaveElementPath();
        QCOMPARE(questions.size(), 2);
        QVERIFY2(questions[0].contains(name), qPrintable(questions[0]));
        QVERIFY(stayedOpen);
        // Canonical paths resolve links and spelling differences in the temporary folder; an empty
        // choice gives an empty path and does not match.
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
    }

    // The counterpart of the centring test: a form moved before RunModal must not be centred.
    void AFormThatPlacedItselfStaysThere()
    {
        QWidget main;
        main.setGeometry(10, 10, 320, 200);
        main.show();
        QtPrompts prompts;
        prompts.SetParent(&main);
        ScriptedPrompts messages;
        TAboutBox about(QStringLiteral("https://valto.example.org/"), messages, &main);
        about.setEnabled(true);
        about.move(40, 30);
        QRect frame;
        ReadNextModal(frame);
        prompts.RunModal(about);
        // move() places the outer frame, so the frame's corner, not that of the client area, is
        // compared.
        QCOMPARE(frame.topLeft(), QPoint(40, 30));
    }

    void Issue17_AMessagesTextCanBeSelectedForCopying()
    {
        Qt::TextInteractionFlags flags;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            flags = box->textInteractionFlags();
            text = box->text();
            // Clicked last, since the box is read while it is still open.
            box->button(QMessageBox::Ok)->click();
        });
        QtPrompts().Show(QStringLiteral("Morvanel"), QStringLiteral("https://valto.example.org/"),
                         MessageIcon::Information);
        QCOMPARE(text, QStringLiteral("https://valto.example.org/"));
        QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
        QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
    }

    // A typed value or a file name quoted in a message shows as typed: "<b>"
    // is not bold and "<img ...>" loads nothing.
    void AMessageIsPlainTextWhateverItQuotes_data()
    {
        QTest::addColumn<bool>("question");
        QTest::newRow("message") << false;
        QTest::newRow("yes/no question") << true;
    }

    void AMessageIsPlainTextWhateverItQuotes()
    {
        QFETCH(bool, question);
        // Starts at a value other than the expected one, so a box that was never read cannot pass.
        // Under AutoText, Qt would take the tags in the text below for rich text.
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            format = box->textFormat();
            // button() returns null for a button the box lacks, so the click must match the kind
            // of prompt.
            box->button(question ? QMessageBox::No : QMessageBox::Ok)->click();
        });
        const QString text =
            QStringLiteral("Hemoglobina: '<b>1</b><img src=\"x.png\">' no es un valor numérico válido");
        if (question)
            QtPrompts().AskYesNo(QStringLiteral("Borrar"), text);
        else
            QtPrompts().Show(QStringLiteral("VALTO"), text, MessageIcon::Error);
        QCOMPARE(format, Qt::PlainText);
    }
};

VALTO_GUI_TEST_MAIN(QtPromptsTest)
#include "QtPrompts_test.moc"
