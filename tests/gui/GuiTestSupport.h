#pragma once

#include "app/Main.h"
#include "imaging/Picture.h"
#include "platform/ScriptedPrompts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace valto::test {

// The main window as the program makes it at start-up, with its forms, the
// start-up pause already over and every dialog answered by `prompts`.
struct MainFixture {
    ScriptedPrompts prompts;
    std::unique_ptr<TVALTOMain> main;

    explicit MainFixture(bool pauseOver = true);
    QAction* Action(const char* name) const;
    bool MenuEnabled(const char* name) const;
    bool MenuVisible(const char* name) const;
    // Opens `path` through "&Abrir imagen..." with the given magnification.
    void Open(const QString& path, int magnification = 1000);
    int ChildCount() const;
    // Copies a smear of the data sets (bccd-001: cells accepted, rejected
    // at the border, for their size and for a nucleus) into `folder`, opens
    // it at 1000 and runs "&Análisis de Imagen", which shows the analysis
    // over the picture and opens the cell list; the picture's window.
    // Without the data sets, a drawn smear of two cells, one nucleated.
    TChild* OpenAnalysedSmear(const QString& folder);
    // Saves a patient `id` on the clinical history form (shown) and then
    // analyses the smear of OpenAnalysedSmear, which keeps the analysis
    // for them and lists it on the form's last tab.
    TChild* SavePatientAndAnalyse(const QString& id, const QString& folder);
};

// A picture whose pixels all differ, so that a wrong row or channel shows.
Picture Gradient(int width, int height);
void WritePicture(const QString& path, const Picture& picture);
// An 8-bit palette bitmap whose palette entry i is (i, 255 - i, i / 2) and
// whose pixel (x, y) uses entry (x + 3 * y) % 256.
void WritePaletteBitmap(const QString& path, int width, int height);
void WriteBytes(const QString& path, const QByteArray& bytes);
// Every text a user can read on `top` and its children, hidden ones too (a
// tab not shown yet): titles, captions, labels, tabs, menus and their
// items, hints, list items, the column headers of views and the items at
// their top level (a file list's names, sizes and kinds), each as
// "objectName: text" without the "&" of the shortcut.
QStringList ShownTexts(QWidget& top);
// The words of `texts` that are English words of the program's screens
// ("OK", "Cancel", "Look in", "the"...), each as "text [word]".
QStringList EnglishWords(const QStringList& texts);

// The texts of `top` and its shown children that their widgets cut: a
// label, button, check box or group box title narrower than its text (by
// QFontMetrics in the widget's font), a tab narrower than its caption or
// behind the tab bar's scroll arrows, and the window's title where the
// title bar (the window's width less room for its buttons) is too narrow;
// also a combo box's current item, a view's column headers, the items
// of a tree view's top level (a file list's names, sizes and kinds) and the
// cells of a table.
// Each as "objectName: text (needs N, has M)".
QStringList CutTexts(QWidget& top);

// Waits until each file list shown in `top` (Qt's file dialog) has read its
// folder, which must not be empty; false if one never did.
bool WaitForFileLists(QWidget& top);

// A number written with "." as a user types it in a form: with the decimal
// separator of the locale the test runs in ("0,5" under es_ES.UTF-8).
QString Typed(const QString& number);

}  // namespace valto::test

// Each test program gets settings and a data folder (where the patient
// database lives) of its own in fresh folders, so that no test reads or
// writes the user's settings or records and test programs running side by
// side do not share them. (Qt's test mode of QStandardPaths would put every
// program's settings in one shared folder.)
#define VALTO_GUI_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir config;                                                                                          \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());                                                            \
        QTemporaryDir data;                                                                                            \
        qputenv("XDG_DATA_HOME", data.path().toUtf8());                                                                \
        QApplication application(argc, argv);                                                                          \
        QApplication::setOrganizationName(QStringLiteral("VALTO"));                                                    \
        QApplication::setApplicationName(QStringLiteral("VALTO"));                                                     \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
