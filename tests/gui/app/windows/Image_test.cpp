/*
 * Drives the image windows from the user's side: a test builds a main window in a MainFixture,
 * queues dialog answers in f.prompts, triggers a command, then checks the window, the files on
 * disk and the questions that were asked. Answers have to be queued before the command, because
 * the dialogs take them while it runs; a save dialog without a queued path counts as cancelled.
 * Window numbers and other state start afresh with a new fixture, while the temporary folder is
 * shared by the whole run. Table-driven tests take their rows from the slot of the same name
 * ending in _data.
 */
#include "GuiTestSupport.h"

#include "app/windows/Image.h"
#include "imagefiles/PictureFile.h"
#include "imaging/BitmapFile.h"
#include "platform/PictureImage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <cmath>
#include <sys/stat.h>

using namespace valto;
using namespace valto::test;

// Qt Test finds the tests through the meta-object: it runs the private slots in the order of their
// declaration, all on one object. Helpers have to stay outside the slots section, or they would be
// candidates for tests too.
class ImageTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run, removed with the object. Files written by one test or data row
    // are still there in the next, so a test that needs a file to be missing must remove it or use
    // a name nobody wrote before.
    QTemporaryDir dir_;

    // Builds the name without touching the disk, so it serves as well for files that must not
    // exist.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Returns the full path so that the call can stand directly inside f.Open(). The default size
    // is not square, so a picture with width and height exchanged would not compare equal.
    QString WriteGradient(const QString& name, int width = 12, int height = 9)
    {
        WritePicture(Path(name), Gradient(width, height));
        return Path(name);
    }

    // Reads the bits per pixel straight from the bitmap header instead of through the program's
    // own reader, which hands out 24-bit pictures whatever the file held. A file that cannot be
    // opened gives -1, which matches no expected depth.
    static int BitCount(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // The field lies at offset 28: 14 bytes of file header, then 14 bytes into the information
        // header. Thirty bytes therefore just include both of its bytes.
        const QByteArray header = file.read(30);
        // Little-endian: a 24-bit file holds 0x18, 0x00, giving 24 | (0 << 8) = 24. The casts keep
        // a byte of 0x80 or more from being widened as a negative number where char is signed.
        return static_cast<unsigned char>(header[28]) | (static_cast<unsigned char>(header[29]) << 8);
    }

private slots:
    // Rows around one rule: the name counts as untitled when the part before the dot begins with
    // exactly "Untitled", case included. Whatever follows the eighth letter is ignored.
    void IsUntitledComparesTheFirstEightLettersBeforeTheDot_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("untitled");
        QTest::newRow("result") << QStringLiteral("Untitled3.bmp") << true;
        QTest::newRow("plain") << QStringLiteral("Untitled.bmp") << true;
        QTest::newRow("no extension") << QStringLiteral("Untitled") << true;
        // Eleven letters before the dot, of which the first eight match, so a file the user named
        // this way is untitled too.
        QTest::newRow("longer name") << QStringLiteral("UntitledXYZ.bmp") << true;
        QTest::newRow("lower case") << QStringLiteral("untitled.bmp") << false;
        QTest::newRow("shorter") << QStringLiteral("Untitle.bmp") << false;
        // Only the four letters "Unti" stand before the first dot; the comparison must not
        // continue across it.
        QTest::newRow("dot inside") << QStringLiteral("Unti.tled.bmp") << false;
        QTest::newRow("file name") << QStringLiteral("a.bmp") << false;
        // An empty caption has no eight letters to compare and must give false without reading
        // past its end.
        QTest::newRow("empty") << QString() << false;
    }

    void IsUntitledComparesTheFirstEightLettersBeforeTheDot()
    {
        QFETCH(QString, caption);
        QFETCH(bool, untitled);
        QCOMPARE(IsUntitled(caption), untitled);
    }

    // Checks everything a window takes over from the file and from the two dialogs, the file
    // dialog and the scale question, and that the folder is remembered for the next time.
    void OpeningShowsTheFileWithItsMagnification()
    {
        MainFixture f;
        const QString path = WriteGradient(QStringLiteral("celulas.bmp"), 37, 21);
        f.Open(path, 1260);
        TChild* child = f.main->ActiveImageWindow();
        QVERIFY(child);
        QCOMPARE(child->Caption(), QStringLiteral("celulas.bmp"));
        QCOMPARE(child->Hint(), QStringLiteral("Imagen celulas.bmp"));
        QCOMPARE(child->Magnification(), 1260);
        QCOMPARE(child->ImagePath(), path);
        // Both values stay at -1 for a picture read from a file, since no labelling or
        // classification produced it.
        QCOMPARE(child->LastLabel(), -1);
        QCOMPARE(child->ClassValue(), -1);
        QCOMPARE(child->GetPicture(), Gradient(37, 21));
        QCOMPARE(f.main->State().LastImageFolder, dir_.path());
        // One opening costs exactly one file dialog and one scale question.
        QCOMPARE(f.prompts.openFolders.size(), 1);
        QCOMPARE(f.prompts.scaleQuestions, 1);
    }

    void WindowShowsTheWholePictureAndCannotBeResized()
    {
        MainFixture f;
        f.Open(WriteGradient(QStringLiteral("fit.bmp"), 160, 90));
        TChild* child = f.main->ActiveImageWindow();
        // Equal minimum and maximum sizes are what makes the window fixed; the resize further down
        // relies on it.
        QCOMPARE(child->minimumSize(), child->maximumSize());
        QCOMPARE(child->size(), child->minimumSize());
        QCOMPARE(child->Image()->size(), QSize(160, 90));
        QVERIFY(child->rect().contains(child->Image()->geometry()));
        // QWidget clamps a requested size to the minimum and maximum, so growing by 50 x 30 must
        // change nothing.
        child->resize(child->width() + 50, child->height() + 30);
        QCOMPARE(child->size(), child->minimumSize());
    }

    // A picture wider than the area once opened at 1:1 with the area
    // scrolling to it; it now opens fitted into the area, whole, still at
    // its top-left and out of no one's reach.
    void APictureLargerThanTheAreaOpensFittedInsideIt()
    {
        MainFixture f;
        // Another window is open first, so the position checked below is not just the place where
        // a first window lands.
        f.Open(WriteGradient(QStringLiteral("primera.bmp"), 300, 200));
        f.Open(WriteGradient(QStringLiteral("ancha.bmp"), 2000, 300));
        TChild* wide = f.main->ActiveImageWindow();
        QCOMPARE(wide->Caption(), QStringLiteral("ancha.bmp"));
        QMdiArea* area = f.main->ClientArea();
        QVERIFY(wide->width() <= area->viewport()->width());
        QCOMPARE(wide->x(), 0);
        QVERIFY(wide->y() >= 0);
        // bottom() is the last row inside the window, not the row after it, hence the strict
        // comparison with the height; the width above is a count and may equal the viewport's.
        QVERIFY(wide->geometry().bottom() < area->viewport()->height());
        QCOMPARE(wide->minimumSize(), wide->maximumSize());
        // The whole picture shows, in the picture's proportions, without scroll bars.
        ImageView* view = wide->Image();
        QVERIFY(view->Zoom() < 1);
        // Both sides must follow the same zoom. At a zoom of 0.4, for example, 2000 x 300 would
        // show as 800 x 120; the view has whole pixels, so a difference below one is rounding.
        QVERIFY(std::abs(view->width() - 2000 * view->Zoom()) < 1);
        QVERIFY(std::abs(view->height() - 300 * view->Zoom()) < 1);
        // Lets pending layout events run first: a scroll bar that would still appear has to be
        // visible by the time it is asked about.
        QCoreApplication::processEvents();
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // A result of it is placed the same way.
        TChild* result = f.main->OpenResultWindow(wide->ImagePath(), wide->GetPicture(), 0);
        QCOMPARE(result->x(), 0);
        QVERIFY(result->y() >= 0);
        QCOMPARE(result->size(), wide->size());
    }

    // Pictures far narrower than a title bar. The second row adds a long caption, so that the text
    // and not just the buttons decides the width.
    void Issue17_ATinyPicturesWindowHasRoomForItsCaptionAndButtons_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("1 x 1") << 1 << QStringLiteral("punto.bmp");
        QTest::newRow("10 x 10, long name") << 10 << QStringLiteral("frotis_de_sangre_periferica.bmp");
    }

    // Asks the style, rather than the window, how much room the caption gets: it fills in a title
    // bar option as the window would be drawn and compares the label's rectangle with the measured
    // text.
    void Issue17_ATinyPicturesWindowHasRoomForItsCaptionAndButtons()
    {
        QFETCH(int, width);
        QFETCH(QString, name);
        MainFixture f;
        f.Open(WriteGradient(name, width, width));
        TChild* child = f.main->ActiveImageWindow();
        // The title bar as the style lays it out at the window's width: the
        // caption's room left by the icon and the buttons holds the whole caption.
        QStyleOptionTitleBar option;
        // Fills in palette, direction and state from the window but knows nothing of title bars,
        // so the caption, flags and controls are set by hand afterwards.
        option.initFrom(child);
        option.text = child->Caption();
        option.titleBarFlags = child->windowFlags();
        option.titleBarState = Qt::WindowActive;
        option.subControls = QStyle::SC_All;
        // initFrom() left the whole window's rectangle here; the layout needs just the strip of
        // the title bar, at the real width under test.
        option.rect = QRect(0, 0, child->width(), child->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        const QRect label =
            child->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, child);
        // Qt keeps a separate font for the title bars of MDI windows. Measuring with the
        // application's default font could accept a caption that is cut off on screen.
        const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
        QVERIFY2(label.width() >= metrics.horizontalAdvance(name),
                 qPrintable(QStringLiteral("%1 < %2").arg(label.width()).arg(metrics.horizontalAdvance(name))));
        // Still fixed, with the picture at its size in the top-left corner.
        QCOMPARE(child->minimumSize(), child->maximumSize());
        QCOMPARE(child->Image()->size(), QSize(width, width));
        // The room added for the caption goes to the right of the picture, which keeps its corner
        // instead of being centred.
        QCOMPARE(child->Image()->pos(), child->contentsRect().topLeft());
        // Only the width grows for the caption. The height remains the picture's plus the frame:
        // for the 1 x 1 row, 1 + top margin + bottom margin.
        QCOMPARE(child->height(), width + child->contentsMargins().top() + child->contentsMargins().bottom());
    }

    // The width depends on the caption, so it has to be worked out again when saving changes the
    // name, not just when the window opens.
    void Issue17_ALongerNameAfterSavingWidensTheWindow()
    {
        MainFixture f;
        // At two pixels wide the picture never decides the width, before or after the save.
        f.Open(WriteGradient(QStringLiteral("a.bmp"), 2, 2));
        TChild* child = f.main->ActiveImageWindow();
        const int before = child->width();
        const QString target = Path(QStringLiteral("un_nombre_bastante_mas_largo_que_el_primero.bmp"));
        f.prompts.QueueSavePath(target);
        f.Action("ArchivoGuardarimagencomo")->trigger();
        QCOMPARE(child->Caption(), QFileInfo(target).fileName());
        QVERIFY(child->width() > before);
        // Exactly the width the title bar needs, so the window neither cuts the new name nor grows
        // more than necessary.
        QCOMPARE(child->width(), TitleBarWidth(*child));
    }

    // The empty path stands for a cancelled dialog. The scale question comes after the file dialog
    // and must be skipped then.
    void CancellingTheFileDialogAsksNothingElse()
    {
        MainFixture f;
        f.prompts.QueueOpenPath(QString());
        f.Action("ArchivoAbririmagen")->trigger();
        QCOMPARE(f.prompts.scaleQuestions, 0);
        QCOMPARE(f.ChildCount(), 0);
    }

    void CancellingTheScaleOpensNothing()
    {
        MainFixture f;
        // Kept from the fixture's own start value, so the test does not depend on which folder
        // that is.
        const QString before = f.main->State().LastImageFolder;
        // The answer 2 ends the opening, unlike 800 or 1260 in other tests, which become the
        // window's magnification. A file was already chosen at that point, yet its folder must not
        // be remembered.
        f.Open(WriteGradient(QStringLiteral("cancel.bmp")), 2);
        QCOMPARE(f.ChildCount(), 0);
        QCOMPARE(f.main->State().LastImageFolder, before);
        QVERIFY(!f.Action("ArchivoGuardarimagen")->isEnabled());
    }

    // Opening expands the palette, and saving writes the expanded picture: the depth of the file
    // on disk changes from 8 to 24 while the colours remain.
    void AnEightBitFileOpensAsTwentyFourBitsAndSavesAsTwentyFour()
    {
        MainFixture f;
        const QString path = Path(QStringLiteral("paleta.bmp"));
        WritePaletteBitmap(path, 7, 5);
        // Makes sure the starting file really has a palette; otherwise the 24 found at the end
        // would prove nothing.
        QCOMPARE(BitCount(path), 8);
        f.Open(path);
        TChild* child = f.main->ActiveImageWindow();
        QVERIFY(child);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // The palette index WritePaletteBitmap gave the pixel, whose entry holds i, 255 -
                // i and i / 2. Pixel (2, 1) has index 2 + 3 = 5 and so the bytes 5, 250, 2. The
                // largest index at 7 x 5 is 6 + 12 = 18, so the remainder changes nothing here.
                const int i = (x + 3 * y) % 256;
                const std::uint8_t* p = child->GetPicture().Row(y) + 3 * x;
                QCOMPARE(int(p[0]), i);
                QCOMPARE(int(p[1]), 255 - i);
                QCOMPARE(int(p[2]), i / 2);
            }
        const Picture opened = child->GetPicture();
        // "&Guardar imagen" on an opened file replaces it without a question.
        f.Action("ArchivoGuardarimagen")->trigger();
        // No entry in saveFolders means that no save dialog was opened.
        QVERIFY(f.prompts.saveFolders.isEmpty());
        QVERIFY(f.prompts.shown.empty());
        QCOMPARE(BitCount(path), 24);
        QCOMPARE(ReadBitmapFile(path.toStdString()), opened);
    }

    // The endings also vary in form, with an upper-case ".TIF" and the long ".jpeg". JPEG changes
    // pixel values when encoding, so its row is marked as not lossless.
    void PngJpegAndTiffFilesOpenAndAreSavedAsBitmapsUnderANewName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("PNG") << QStringLiteral("camara.png") << QByteArray("png") << true;
        QTest::newRow("TIFF") << QStringLiteral("camara.TIF") << QByteArray("tiff") << true;
        QTest::newRow("JPEG") << QStringLiteral("camara.jpeg") << QByteArray("jpeg") << false;
    }

    // Saves twice: first with no path queued, which must leave the camera's file as it was, then
    // with a name, which must write the bitmap.
    void PngJpegAndTiffFilesOpenAndAreSavedAsBitmapsUnderANewName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, lossless);
        MainFixture f;
        const QString path = Path(name);
        // With that bitmap in place the second save would bring the replace question, to which no
        // answer is queued.
        QFile::remove(Path(QStringLiteral("camara.bmp")));  // left by the row before
        QVERIFY(QImageWriter(path, format).write(ToQImage(Gradient(40, 30))));
        // Called on the spot so that the file is closed again before the program opens it. The
        // bytes are compared after the save, which would also notice a rewrite with the same
        // pixels.
        const QByteArray original = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        f.Open(path, 800);
        TChild* child = f.main->ActiveImageWindow();
        QVERIFY(child);
        QCOMPARE(child->Caption(), name);
        QCOMPARE(child->ImagePath(), path);
        QCOMPARE(child->GetPicture().Width(), 40);
        // A decoded JPEG differs slightly from the gradient, so that row is held to the width
        // alone.
        if (lossless)
            QCOMPARE(child->GetPicture(), Gradient(40, 30));
        QVERIFY(f.Action("ArchivoGuardarimagen")->isEnabled());

        // "&Guardar imagen" never writes a bitmap into the camera's file: it
        // asks for a name, offering the same one ending in ".bmp".
        f.Action("ArchivoGuardarimagen")->trigger();
        // Nothing was queued, so the dialog was cancelled, but the proposed name was recorded all
        // the same.
        QCOMPARE(f.prompts.saveNames, QStringList({QStringLiteral("camara.bmp")}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);
        // Compared with the saved file below in place of the gradient, which makes the check exact
        // for the JPEG row too.
        const Picture opened = child->GetPicture();
        f.prompts.QueueSavePath(Path(QStringLiteral("camara.bmp")));
        f.Action("ArchivoGuardarimagen")->trigger();
        QCOMPARE(child->Caption(), QStringLiteral("camara.bmp"));
        QCOMPARE(BitCount(Path(QStringLiteral("camara.bmp"))), 24);
        QCOMPARE(ReadBitmapFile(Path(QStringLiteral("camara.bmp")).toStdString()), opened);
    }

    void ABrokenPngIsRefusedWithItsReason()
    {
        MainFixture f;
        const QString path = Path(QStringLiteral("roto.png"));
        QVERIFY(QImageWriter(path, "png").write(ToQImage(Gradient(40, 30))));
        // The closing IEND chunk takes 12 bytes: length, type and checksum of 4 each. Cutting 13
        // removes it and the last byte of the IDAT chunk's checksum, so the reader finds a chunk
        // whose stated end lies beyond the file.
        QFile::resize(path, QFileInfo(path).size() - 13);  // into the last data chunk
        f.Open(path);
        QCOMPARE(f.ChildCount(), 0);
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().text,
                 path + QStringLiteral(": truncated PNG file, chunk IDAT ends after the file"));
        QVERIFY(!f.Action("ArchivoGuardarimagen")->isEnabled());
    }

    // Damages one valid bitmap in different ways, so that each row reaches a later check of the
    // reader than plain text does, and names the reason expected from it.
    void BrokenFilesAreRefusedWithTheirReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Ten pixels take 30 bytes, padded to 32 per row, after a header of 14 + 40 = 54 bytes.
        // The cuts below are reckoned from these sizes.
        const std::vector<std::uint8_t> good = EncodeBitmap(Gradient(10, 8));
        const QByteArray whole(reinterpret_cast<const char*>(good.data()), qsizetype(good.size()));
        // Header without rows. Being refused as too large and not as truncated shows that the
        // dimensions are judged before the rows are looked for. Writing to it leaves whole as it
        // was, because QByteArray detaches on the first change.
        QByteArray huge = whole.left(54);
        huge[18] = char(0x20);  // width 20000 (0x4E20)
        huge[19] = char(0x4E);
        huge[22] = char(0x20);  // height 20000
        huge[23] = char(0x4E);
        QTest::newRow("not a bitmap") << QStringLiteral("texto.bmp") << QByteArray("hola, esto no es una imagen")
                                      << QStringLiteral("not a bitmap file");
        QTest::newRow("empty") << QStringLiteral("vacio.bmp") << QByteArray() << QStringLiteral("not a bitmap file");
        // 54 + 3 x 32 = 150 bytes: the header and three complete rows of the eight it announces.
        QTest::newRow("truncated rows") << QStringLiteral("corto.bmp") << whole.left(54 + 3 * 32)
                                        << QStringLiteral("truncated bitmap, 3 of 8 rows");
        // Twenty bytes keep the signature, so the file is recognised as a bitmap, but the header
        // ends before its fields are complete.
        QTest::newRow("truncated header")
            << QStringLiteral("cabecera.bmp") << whole.left(20) << QStringLiteral("truncated bitmap header");
        QTest::newRow("too large") << QStringLiteral("enorme.bmp") << huge << QStringLiteral("picture too large");
    }

    void BrokenFilesAreRefusedWithTheirReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        MainFixture f;
        const QString path = Path(name);
        WriteBytes(path, bytes);
        f.Open(path);
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        const ScriptedPrompts::Message& message = f.prompts.shown.front();
        // Compares the beginning only, since the message may go on after the reason.
        QVERIFY2(message.text.startsWith(path + QStringLiteral(": ") + reason), qPrintable(message.text));
        QCOMPARE(message.icon, MessageIcon::Error);
        QCOMPARE(f.ChildCount(), 0);
        // Searches the whole object tree, so a window that was created and then left out of the
        // area after the failure would be found too.
        QVERIFY(f.main->findChildren<TChild*>().isEmpty());
        QVERIFY(!f.Action("ArchivoGuardarimagen")->isEnabled());
        // With no image open the commands must stay off, as they were before the attempt.
        QVERIFY(!f.MenuEnabled("MenuEfectosOpciones"));
    }

    void AFileThatVanishedIsRefused()
    {
        MainFixture f;
        // Never written by any test, which gives the same state as a file deleted between choosing
        // and reading it.
        const QString path = Path(QStringLiteral("borrado.bmp"));
        f.Open(path);
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().text, path + QStringLiteral(": no such file"));
        QCOMPARE(f.ChildCount(), 0);
    }

    // The rows hold special files that open without an error but never deliver an end, so the kind
    // of file has to be tested before it is read.
    void Issue16_WhatIsNotARegularFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        const QString fifo = Path(QStringLiteral("tuberia.bmp"));
        // Creates the pipe once for the run: mkfifo fails if the name exists. encodeName() turns
        // the path into the bytes the system call expects.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // A pipe nobody writes to would hang the reader; /dev/zero would fill the memory.
        QTest::newRow("named pipe") << fifo << fifo + QStringLiteral(": is a named pipe, not a bitmap file");
        QTest::newRow("device") << QStringLiteral("/dev/zero")
                                << QStringLiteral("/dev/zero: is a device, not a bitmap file");
        // The name holds a real line break, while the expected message shows a backslash and an n,
        // so that it stays on one line. No such file exists, hence the reason.
        const QString odd = Path(QStringLiteral("a\nb.bmp"));
        QTest::newRow("newline in the name")
            << odd << Path(QStringLiteral("a\\nb.bmp")) + QStringLiteral(": no such file");
    }

    // Success includes returning at all: reading the pipe would block the test here until Qt
    // Test's time limit.
    void Issue16_WhatIsNotARegularFileIsRefusedAtOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        MainFixture f;
        f.Open(path);
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown.front().text, text);
        QCOMPARE(f.prompts.shown.front().icon, MessageIcon::Error);
        QCOMPARE(f.ChildCount(), 0);
        QVERIFY(!f.Action("ArchivoGuardarimagen")->isEnabled());
    }

    // The number comes from a counter in the main window's state, not from the windows open at the
    // moment, so a closed window's number is not given out again.
    void ResultWindowsAreNumberedForTheWholeRun()
    {
        MainFixture f;
        const QString source = dir_.path() + QStringLiteral("/a.bmp");
        TChild* first = f.main->OpenResultWindow(source, Gradient(4, 3), 800);
        QCOMPARE(first->Caption(), QStringLiteral("Untitled1.bmp"));
        // The folder is taken from the source's path and joined to the new name. The source file
        // itself need not exist.
        QCOMPARE(first->ImagePath(), dir_.path() + QStringLiteral("/Untitled1.bmp"));
        QCOMPARE(first->Hint(), QStringLiteral("Imagen Untitled1.bmp"));
        QCOMPARE(first->Magnification(), 800);
        QCOMPARE(first->LastLabel(), -1);
        QCOMPARE(first->ClassValue(), -1);
        QCOMPARE(first->GetPicture(), Gradient(4, 3));
        first->close();
        TChild* second = f.main->OpenResultWindow(QStringLiteral("objetos"), Gradient(2, 2), 0);
        QCOMPARE(second->Caption(), QStringLiteral("Untitled2.bmp"));
        // A source without a folder leaves the bare name as the path.
        QCOMPARE(second->ImagePath(), QStringLiteral("Untitled2.bmp"));
        // The counter holds the next number: 1 at the start, 3 after two results.
        QCOMPARE(f.main->State().ResultCounter, 3);
        QCOMPARE(second->minimumSize(), second->maximumSize());
    }

    // Follows a result through three saves: cancelled, given a name, then repeated. Only the first
    // two may open the dialog.
    void SavingAnUntitledWindowAsksForAName()
    {
        MainFixture f;
        f.Open(WriteGradient(QStringLiteral("a.bmp")));
        // The new window becomes the active one, so the save commands below apply to the result
        // and not to a.bmp.
        f.main->OpenResultWindow(dir_.path() + QStringLiteral("/a.bmp"), Gradient(6, 5), 0);
        f.Action("ArchivoGuardarimagen")->trigger();  // cancelled: nothing written
        QCOMPARE(f.prompts.saveNames, QStringList({"Untitled1.bmp"}));
        // Holds as long as no earlier test has written this name into the shared folder.
        // AFileOfAnUnsavedResultsNameOpens writes it, so it must stay declared after this test.
        QVERIFY(!QFile::exists(dir_.path() + QStringLiteral("/Untitled1.bmp")));

        const QString target = Path(QStringLiteral("b.bmp"));
        f.prompts.QueueSavePath(target);
        f.Action("ArchivoGuardarimagen")->trigger();
        TChild* child = f.main->ActiveImageWindow();
        QCOMPARE(child->Caption(), QStringLiteral("b.bmp"));
        QCOMPARE(child->ImagePath(), target);
        // The hint keeps the name the window was created with; a save changes the caption and the
        // path alone.
        QCOMPARE(child->Hint(), QStringLiteral("Imagen Untitled1.bmp"));
        QCOMPARE(f.main->State().LastImageFolder, dir_.path());
        QCOMPARE(ReadBitmapFile(target.toStdString()), Gradient(6, 5));
        QCOMPARE(BitCount(target), 24);

        // Removed so that the file's return proves the next save wrote it, not that the earlier
        // copy was still there.
        QFile::remove(target);
        f.Action("ArchivoGuardarimagen")->trigger();  // now written there without a dialog
        // Still the two dialogs of the cancelled and the named save.
        QCOMPARE(f.prompts.saveNames.size(), 2);
        QCOMPARE(ReadBitmapFile(target.toStdString()), Gradient(6, 5));
    }

    // The save dialog's confirmation, answered No and Yes, over a file no
    // window shows; and over a file another window shows, which is refused.
    void SavingOverAFileAsksFirst_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("openElsewhere");
        QTest::addColumn<bool>("written");
        QTest::newRow("refused") << false << false << false;
        QTest::newRow("confirmed") << true << false << true;
        QTest::newRow("another window's file") << true << true << false;
    }

    // The file starts as 4 x 4 and the result is 6 x 5, so its content tells which of them is on
    // disk. A refusal of either kind must leave the window untitled and still unsaved.
    void SavingOverAFileAsksFirst()
    {
        QFETCH(bool, replace);
        QFETCH(bool, openElsewhere);
        QFETCH(bool, written);
        MainFixture f;
        const QString target = WriteGradient(QStringLiteral("existe.bmp"), 4, 4);
        if (openElsewhere)
            f.Open(target);
        TChild* result = f.main->OpenResultWindow(target, Gradient(6, 5), 800);
        f.prompts.QueueSavePath(target);
        f.prompts.QueueReplace(replace);
        f.main->ArchivoGuardarimagencomoExecute();
        // The question is asked in all three rows; the check for another window's file comes in
        // addition to it and does not replace it.
        QCOMPARE(f.prompts.replaceAsked, QStringList({target}));
        QCOMPARE(ReadBitmapFile(target.toStdString()), written ? Gradient(6, 5) : Gradient(4, 4));
        QCOMPARE(result->Caption(), written ? QStringLiteral("existe.bmp") : QStringLiteral("Untitled1.bmp"));
        QCOMPARE(result->NeedsSaving(), !written);
        // Answering No is silent. Refusing a file that another window shows needs a message,
        // because the user had said Yes.
        QCOMPARE(f.prompts.shown.size(), openElsewhere ? std::size_t{1} : std::size_t{0});
        if (openElsewhere)
            QVERIFY2(f.prompts.shown.front().text.contains(QStringLiteral("existe.bmp")),
                     qPrintable(f.prompts.shown.front().text));
    }

    // The proposed bitmap name exists already, so accepting it must still go through the replace
    // question. No answer is queued for that, which counts as No: the 3 x 3 bitmap survives and
    // the window keeps the PNG's name.
    void GuardarImagenOfAPngAsksBeforeReplacingItsBitmap()
    {
        MainFixture f;
        const QString png = Path(QStringLiteral("bccd-001.png"));
        QVERIFY(QImageWriter(png, "png").write(ToQImage(Gradient(8, 8))));
        const QString bitmap = WriteGradient(QStringLiteral("bccd-001.bmp"), 3, 3);
        f.Open(png);
        f.prompts.QueueSavePath(bitmap);  // the name the dialog proposes, taken as it is
        f.Action("ArchivoGuardarimagen")->trigger();
        QCOMPARE(f.prompts.saveNames, QStringList({"bccd-001.bmp"}));
        QCOMPARE(f.prompts.replaceAsked, QStringList({bitmap}));
        QCOMPARE(ReadBitmapFile(bitmap.toStdString()), Gradient(3, 3));
        QCOMPARE(f.main->ActiveImageWindow()->Caption(), QStringLiteral("bccd-001.png"));
    }

    void AFileOpenAlreadyComesToTheFront()
    {
        MainFixture f;
        const QString path = WriteGradient(QStringLiteral("una.bmp"));
        f.Open(path);
        TChild* first = f.main->ActiveImageWindow();
        f.Open(WriteGradient(QStringLiteral("otra.bmp")));
        // Queues the path alone, without a magnification, since the scale question must not come
        // up.
        f.prompts.QueueOpenPath(path);
        f.Action("ArchivoAbririmagen")->trigger();
        QCOMPARE(f.ChildCount(), 2);
        QCOMPARE(f.main->ActiveImageWindow(), first);
        QCOMPARE(f.prompts.scaleQuestions, 2);  // no magnification asked for a window that exists
    }

    // A result nobody saved carries a path, not the file's picture: the
    // file of that name, left by an earlier run, opens in a window of its own.
    void AFileOfAnUnsavedResultsNameOpens()
    {
        MainFixture f;
        const QString earlier = WriteGradient(QStringLiteral("Untitled1.bmp"), 4, 3);
        // Nothing is written for the result; its path merely happens to equal the existing file's.
        // A search for open windows by path alone would bring this one forward and never show the
        // file.
        TChild* result = f.main->OpenResultWindow(Path(QStringLiteral("fuente.bmp")), Gradient(6, 5), 800);
        QCOMPARE(result->ImagePath(), earlier);
        f.Open(earlier);
        QCOMPARE(f.ChildCount(), 2);
        TChild* opened = f.main->ActiveImageWindow();
        QVERIFY(opened != result);
        QCOMPARE(opened->GetPicture(), Gradient(4, 3));
        QVERIFY(!opened->NeedsSaving());
    }

    // The rule for captions applied to real files: saving Untitled.bmp asks for a name although
    // the file exists, while untitled.bmp is written back straight away.
    void AFileNamedUntitledIsUntitledButLowerCaseIsNot()
    {
        MainFixture f;
        f.Open(WriteGradient(QStringLiteral("Untitled.bmp")));
        f.Action("ArchivoGuardarimagen")->trigger();
        QCOMPARE(f.prompts.saveNames, QStringList({"Untitled.bmp"}));

        // A separate folder keeps the two names apart even on a file system that ignores case.
        QDir(dir_.path()).mkdir(QStringLiteral("lower"));
        const QString lower = dir_.path() + QStringLiteral("/lower/untitled.bmp");
        WritePicture(lower, Gradient(3, 3));
        f.Open(lower);
        f.Action("ArchivoGuardarimagen")->trigger();
        // Still the one dialog from Untitled.bmp, so the second save went directly to its file.
        QCOMPARE(f.prompts.saveNames.size(), 1);
        QVERIFY(f.prompts.shown.empty());
    }

    void AFailedSaveKeepsTheCaptionAndPath()
    {
        MainFixture f;
        const QString path = WriteGradient(QStringLiteral("keep.bmp"));
        f.Open(path);
        // The folder does not exist, so the failure comes from writing, after the dialog has
        // already returned a path.
        const QString target = dir_.path() + QStringLiteral("/no/such/folder/x.bmp");
        f.prompts.QueueSavePath(target);
        f.Action("ArchivoGuardarimagencomo")->trigger();
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QVERIFY2(f.prompts.shown.front().text.startsWith(target + QStringLiteral(": ")),
                 qPrintable(f.prompts.shown.front().text));
        TChild* child = f.main->ActiveImageWindow();
        // Caption and path may change only after the file has been written. Otherwise the next
        // save would go to a place that was never usable.
        QCOMPARE(child->Caption(), QStringLiteral("keep.bmp"));
        QCOMPARE(child->ImagePath(), path);
    }

    void CtrlF4OnAnImageWindowReachesCerrarImagen()
    {
        MainFixture f;
        f.Open(WriteGradient(QStringLiteral("tecla.bmp")));
        f.main->activateWindow();
        // Qt delivers shortcuts only in an active window, so the key would be lost if it were sent
        // sooner.
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        TChild* child = f.main->ActiveImageWindow();
        child->setFocus();
        QTest::keyClick(child, Qt::Key_F4, Qt::ControlModifier);
        // Closing leaves the deletion to the event loop. Sending those events by hand makes the
        // window disappear now, without waiting for the loop to turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.ChildCount(), 0);
        // "&Cerrar imagen" closed the last window, so the image commands are off again.
        QVERIFY(!f.Action("ArchivoGuardarimagen")->isEnabled());
    }

    // Builds a window without a main window, which also shows the values a TChild has before any
    // picture is loaded.
    void PopupHasEveryItemInOrder()
    {
        TChild child;
        const struct {
            const char* name;
            const char* caption;
            const char* hint;
            const char* key;
        } rows[] = {
            {"VentanaCerrar", "&Cerrar", "", "Ctrl+F4"},
            {"N1", "", "", ""},
            {"Histogram", "&Histograma", "Muestra el histograma de la imagen", "Ctrl+M"},
            {"NumObjetos", "Num. &Objetos", "Dice cuantos objetos tiene la imagen (si ya fue segmentada)", "Ctrl+N"},
            {"VerObjetos", "&Ver objetos", "Ver los objetos identificados de forma aislada", "Ctrl+V"},
            {"DetectForma", "&Detecta la forma", "Reconoce la forma del objeto", "Ctrl+F"},
            {"DetectTama", "Detecta el &tamaño", "Determina el tamaño del objeto", "Ctrl+T"},
            {"DetectCelHolRate", "Tasa &celula/nucleo",
             "Determina la tasa entre el tamaño de la celula y el de los huecos o nucleos de la misma", "Ctrl+R"},
        };
        const QList<QAction*> items = child.ChildPopup()->actions();
        // Has to come before the loop, which reads the table with the menu's index.
        QCOMPARE(items.size(), qsizetype(std::size(rows)));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const char* row = rows[i].name;
            // The row's name is the failure message, so a mismatch says which item is wrong. The
            // texts are compared through fromUtf8() because some captions contain letters outside
            // ASCII.
            QVERIFY2(items[i]->objectName() == QString::fromUtf8(row), row);
            QVERIFY2(items[i]->text() == QString::fromUtf8(rows[i].caption), row);
            QVERIFY2(items[i]->statusTip() == QString::fromUtf8(rows[i].hint), row);
            // The key the popup shows beside the item.
            QVERIFY2(items[i]->shortcut() == QKeySequence(QString::fromUtf8(rows[i].key)), row);
        }
        QCOMPARE(child.Caption(), QStringLiteral("Untitled"));
        QCOMPARE(child.Hint(), QStringLiteral("Imagen "));
        QCOMPARE(child.Magnification(), 0);
    }

    // The cache has to go when the window closes, not when the object is destroyed, and the two
    // moments lie apart. The test looks in between them.
    void ClosingFreesTheHistogramCache()
    {
        MainFixture f;
        f.Open(WriteGradient(QStringLiteral("cache.bmp")));
        TChild* child = f.main->ActiveImageWindow();
        child->StoreHistogram(ComputeHistogram(child->GetPicture()));
        QVERIFY(child->CachedHistogram());
        // Becomes null by itself when the window is destroyed, which a plain pointer could not
        // tell.
        QPointer<TChild> watch(child);
        child->close();
        QVERIFY(!watch.isNull());  // destroyed on the next turn of the event loop
        // The object may still be used here; after the deferred deletion below, child points to
        // nothing.
        QVERIFY(!child->CachedHistogram());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated meta-object code must be
// included at the end, after the class is complete; without it the test does not link.
VALTO_GUI_TEST_MAIN(ImageTest)
#include "Image_test.moc"
