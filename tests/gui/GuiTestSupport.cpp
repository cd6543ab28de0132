/*
 * Builds a complete main window whose dialogs are answered from a script, and writes the bitmap
 * files that the window tests feed to it. A test queues answers in `prompts`, triggers an action
 * by its object name and then reads the window's state or the recorded messages. Gradient makes a
 * picture in memory, while WritePaletteBitmap lays out a file byte by byte and leaves the disk to
 * WriteBytes. A failed action lookup or byte write ends the test program at once.
 */
#include "GuiTestSupport.h"

#include "imaging/BitmapFile.h"

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>

namespace valto::test {

MainFixture::MainFixture(bool pauseOver) : main(std::make_unique<TVALTOMain>(prompts))
{
    main->CreateForms();
    main->resize(1200, 900);
    main->show();
    if (pauseOver)
        main->TimerTimer();
}

QAction* MainFixture::Action(const char* name) const
{
    QAction* action = main->findChild<QAction*>(QString::fromUtf8(name));
    // qFatal ends the whole program, so callers can use the result without a null check.
    if (!action)
        qFatal("no action %s", name);
    return action;
}

bool MainFixture::MenuEnabled(const char* name) const
{
    return main->Menu(QString::fromUtf8(name))->menuAction()->isEnabled();
}

bool MainFixture::MenuVisible(const char* name) const
{
    return main->Menu(QString::fromUtf8(name))->menuAction()->isVisible();
}

void MainFixture::Open(const QString& path, int magnification)
{
    // Both answers have to be queued before the trigger, because the command asks for them while
    // it runs.
    prompts.QueueOpenPath(path);
    prompts.QueueScale(magnification);
    Action("ArchivoAbririmagen")->trigger();
}

int MainFixture::ChildCount() const
{
    return static_cast<int>(main->ClientArea()->subWindowList().size());
}

Picture Gradient(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 11 + 3);
            p[2] = static_cast<std::uint8_t>(x * 5 + y * 13 + 1);
        }
    return picture;
}

void WritePicture(const QString& path, const Picture& picture)
{
    WriteBitmapFile(path.toStdString(), picture);
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void WritePaletteBitmap(const QString& path, int width, int height)
{
    // A bitmap row is padded to a multiple of four bytes: width 10 gives 13 / 4 * 4 = 12.
    const int rowBytes = (width + 3) / 4 * 4;
    const int offset = 14 + 40 + 256 * 4;
    QByteArray bytes;
    // Values go out low byte first, as the format wants: 1078 is 0x0436 and becomes 36 04.
    auto put16 = [&](int v) {
        bytes.append(char(v & 255));
        bytes.append(char((v >> 8) & 255));
    };
    auto put32 = [&](int v) {
        put16(v & 0xffff);
        put16((v >> 16) & 0xffff);
    };
    bytes.append("BM");
    put32(offset + rowBytes * height);
    put32(0);
    put32(offset);
    put32(40);
    put32(width);
    put32(height);
    put16(1);
    put16(8);
    put32(0);
    put32(rowBytes * height);
    put32(2835);
    put32(2835);
    put32(256);
    put32(0);
    for (int i = 0; i < 256; ++i) {
        bytes.append(char(i / 2));  // blue
        bytes.append(char(255 - i));
        bytes.append(char(i));  // red
        bytes.append('\0');
    }
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
        for (int x = 0; x < width; ++x)
            bytes.append(char((x + 3 * y) % 256));
        for (int pad = width; pad < rowBytes; ++pad)
            bytes.append('\0');
    }
    WriteBytes(path, bytes);
}

QString Typed(const QString& number)
{
    QString text = number;
    // Every point is replaced, so the number must carry no thousands separators.
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace valto::test
