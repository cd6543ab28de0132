/*
 * Drives the main window the way a user would and reads back what its widgets show. The fixture
 * queues answers in `prompts` and then triggers menu actions or clicks on a form, so an answer has
 * to be queued before the action that asks for it. Small writers make pictures and files of known
 * content for those actions to open. The text collectors walk the widget tree below a window: one
 * gathers its texts, one compares the width of texts with the room they have, and one matches
 * gathered texts against a word list. They report as lists of strings, so a failing test can print
 * what was found.
 */
#include "GuiTestSupport.h"

#include "analysis/SmearPictures.h"
#include "app/windows/Image.h"
#include "history/histbueno.h"
#include "imaging/BitmapFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QStyle>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTreeView>

namespace valto::test {

// `prompts` is declared before `main` in the struct, so it exists when the window's constructor
// receives it and is destroyed only after the window. Keep that order of members.
MainFixture::MainFixture(bool pauseOver) : main(std::make_unique<TVALTOMain>(prompts))
{
    main->CreateForms();
    main->resize(1200, 900);
    main->show();
    // Calling the timer's handler directly ends the start-up pause without waiting for the clock.
    // With `pauseOver` false the window stays in the pause for the test to examine.
    if (pauseOver)
        main->TimerTimer();
}

// Looks the action up by object name, not by caption, at any depth below the window. A name that
// is not found aborts the test program, so callers use the result without a null check.
QAction* MainFixture::Action(const char* name) const
{
    QAction* action = main->findChild<QAction*>(QString::fromUtf8(name));
    if (!action)
        qFatal("no action %s", name);
    return action;
}

// Asks the menu's own action, which stands for its entry in the bar or parent menu; the state of
// the items inside does not count.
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
    // Both answers go in before the trigger, because trigger() runs the connected slots before it
    // returns and the questions come up meanwhile.
    prompts.QueueOpenPath(path);
    prompts.QueueScale(magnification);
    Action("ArchivoAbririmagen")->trigger();
}

int MainFixture::ChildCount() const
{
    // The list holds the subwindows of the area whether shown or hidden, so a hidden child still
    // counts.
    return static_cast<int>(main->ClientArea()->subWindowList().size());
}

TChild* MainFixture::OpenAnalysedSmear(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("frotis-analizado.bmp"));
    const QString smear = QStringLiteral(VALTO_DATASETS "/bccd/bccd-001.bmp");
    const bool dataset = QFile::exists(smear);
    // A smear already in the folder is used again, so a second call with the same folder opens the
    // same file.
    if (!QFile::exists(path)) {
        if (dataset) {
            QFile::copy(smear, path);
        } else {
            // The nucleus is drawn after the first cell because it lies inside it; the other way
            // round the cell would cover it.
            Picture picture = SmearBackdrop(160, 90);
            DrawBlock(picture, 10, 10, 60, 60, SmearCell);
            DrawBlock(picture, 30, 30, 6, 9, SmearNucleus);
            DrawBlock(picture, 90, 10, 60, 60, SmearCell);
            WritePicture(path, picture);
        }
    }
    // The magnification belongs to the picture: 1000 for the data set's smear, 2000 for the drawn
    // one. It follows `dataset` and not the file, so the folder must not already hold a smear of
    // the other kind.
    Open(path, dataset ? 1000 : 2000);
    Action("OpcionesPatrons")->trigger();
    // The analysis runs on the picture just opened, and the window returned is whichever image
    // window is active once the action has finished.
    return main->ActiveImageWindow();
}

TChild* MainFixture::SavePatientAndAnalyse(const QString& id, const QString& folder)
{
    // The patient is entered and saved before the picture is opened, since the analysis is kept
    // for the patient on this form. The fields are found by object name, so renaming them in the
    // form breaks this step.
    THistorialClinico* form = main->HistorialClinico();
    form->show();
    form->Nuevo1Click();
    form->findChild<QLineEdit*>(QStringLiteral("GralIDEdit"))->setText(id);
    form->findChild<QLineEdit*>(QStringLiteral("GralNombreEdit"))->setText(QStringLiteral("Paciente ") + id);
    form->GuardarClick();
    return OpenAnalysedSmear(folder);
}

// Each channel wraps at 256. As 11 and 7 are odd, the second byte tells the rows apart and the
// first the columns, so pixels all differ while neither side exceeds 256; beyond that the pattern
// repeats. Pixel (2, 1) gets the bytes 15, 14, 24.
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
    // Opening for writing empties an existing file. A short write counts as a failure like a
    // failed open, and the file is closed when `file` goes out of scope.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void WritePaletteBitmap(const QString& path, int width, int height)
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) / 4 * 4 = 8.
    const int rowBytes = (width + 3) / 4 * 4;
    // The pixels begin after the 14-byte file header, the 40-byte information header and 256
    // palette entries of four bytes, at 1078.
    const int offset = 14 + 40 + 256 * 4;
    QByteArray bytes;
    // Numbers are stored low byte first, whatever the byte order of the machine: 1078 through
    // put32 becomes 54, 4, 0, 0.
    auto put16 = [&](int v) {
        bytes.append(char(v & 255));
        bytes.append(char((v >> 8) & 255));
    };
    auto put32 = [&](int v) {
        put16(v & 0xffff);
        put16((v >> 16) & 0xffff);
    };
    // The fields are appended in file order with no positions given, so leaving one out or
    // changing its width shifts everything after it and makes `offset` wrong.
    bytes.append("BM");
    put32(offset + rowBytes * height);
    put32(0);
    put32(offset);
    // The information header starts here with its own length. The positive height below is what
    // declares the rows to be stored bottom-up.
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
    // Entries are stored blue, green, red and an unused byte: entry 200 is 100, 55, 200, 0.
    for (int i = 0; i < 256; ++i) {
        bytes.append(char(i / 2));  // blue
        bytes.append(char(255 - i));
        bytes.append(char(i));  // red
        bytes.append('\0');
    }
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
        // The index wraps at the palette's size: pixel (10, 90) gives 280 % 256 = 24.
        for (int x = 0; x < width; ++x)
            bytes.append(char((x + 3 * y) % 256));
        for (int pad = width; pad < rowBytes; ++pad)
            bytes.append('\0');
    }
    WriteBytes(path, bytes);
}

QString Typed(const QString& number)
{
    // Works on a copy because replace() changes the string in place.
    QString text = number;
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

namespace {

void AddText(QStringList& texts, const QObject& from, QString text)
{
    // Removes every "&", so a shortcut mark cannot split a word for EnglishWords. Blank texts are
    // dropped, while the others keep their outer spaces.
    text.remove(QLatin1Char('&'));
    if (!text.trimmed().isEmpty())
        texts << from.objectName() + QStringLiteral(": ") + text;
}

void AddActions(QStringList& texts, const QList<QAction*>& actions)
{
    // Submenus are followed to any depth. An action without a tool tip of its own returns one made
    // from its caption, so the same text can appear twice; repeats are kept.
    for (const QAction* action : actions) {
        AddText(texts, *action, action->text());
        AddText(texts, *action, action->statusTip());
        AddText(texts, *action, action->toolTip());
        if (const QMenu* menu = action->menu())
            AddActions(texts, menu->actions());
    }
}

void AddHeaders(QStringList& texts, const QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c)
        AddText(texts, view, model->headerData(c, Qt::Horizontal).toString());
}

// The items a view shows at its top level (a file list's names, sizes and
// kinds).
void AddCells(QStringList& texts, const QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    // The root is the index the view shows, such as the current folder of a file list, and not the
    // top of the model.
    const QModelIndex root = view.rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
        for (int c = 0; c < model->columnCount(root); ++c)
            AddText(texts, view, model->index(r, c, root).data().toString());
}

}  // namespace

QStringList ShownTexts(QWidget& top)
{
    QStringList texts;
    // findChildren leaves out the widget it is called on, so `top` is put in front to have its own
    // hints and actions read too. Hidden children are included.
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    widgets.prepend(&top);
    AddText(texts, top, top.windowTitle());
    for (QWidget* widget : widgets) {
        AddText(texts, *widget, widget->toolTip());
        AddText(texts, *widget, widget->statusTip());
        AddActions(texts, widget->actions());
        // Rich text is turned into plain text first, otherwise its tags and attributes would be
        // read as words on the screen.
        if (const auto* label = qobject_cast<QLabel*>(widget))
            AddText(texts, *label,
                    Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                       : label->text());
        else if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            AddText(texts, *button, button->text());
        else if (const auto* box = qobject_cast<QGroupBox*>(widget))
            AddText(texts, *box, box->title());
        else if (const auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                AddText(texts, *tabs, tabs->tabText(i));
        else if (const auto* edit = qobject_cast<QLineEdit*>(widget))
            AddText(texts, *edit, edit->placeholderText());
        else if (const auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                AddText(texts, *combo, combo->itemText(i));
        else if (const auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            AddText(texts, *memo, memo->toPlainText());
        else if (const auto* rich = qobject_cast<QTextEdit*>(widget))
            AddText(texts, *rich, rich->toPlainText());
        else if (const auto* menu = qobject_cast<QMenu*>(widget))
            AddText(texts, *menu, menu->title());
        // A header is an item view in Qt as well, so the headings of a table can appear a second
        // time under the header's own name.
        if (const auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            AddHeaders(texts, *view);
            AddCells(texts, *view);
        }
    }
    return texts;
}

namespace {

void AddCut(QStringList& cut, const QWidget& widget, const QString& text, int needs, int has)
{
    // Equal widths count as whole; only a text that needs more than it has is listed.
    if (needs > has)
        cut << QStringLiteral("%1: %2 (needs %3, has %4)").arg(widget.objectName(), text).arg(needs).arg(has);
}

QString Plain(QString text)
{
    // The shortcut mark is not drawn as a character, so measuring it would make the text seem too
    // wide.
    return text.remove(QLatin1Char('&'));
}

}  // namespace

QStringList CutTexts(QWidget& top)
{
    // Room a window manager takes from a title bar for its icon and buttons.
    constexpr int TitleButtons = 110;
    QStringList cut;
    // Subwindow titles have a font of their own, which can differ from the window's. A title 300
    // pixels wide needs 410 with the room for the buttons.
    const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
    if (!top.windowTitle().isEmpty())
        AddCut(cut, top, top.windowTitle(), titleMetrics.horizontalAdvance(top.windowTitle()) + TitleButtons,
               top.width());
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // isVisibleTo asks whether the widget would show if `top` did, so `top` itself need not be
        // on screen. Pages of tabs not selected are skipped; a test has to select each page and
        // call again to measure them.
        if (!widget->isVisibleTo(&top))
            continue;
        const QFontMetrics metrics(widget->font());
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            // The width of a single line says nothing about a label that wraps or shows a picture
            // or rich text, so these are not measured.
            if (label->wordWrap() || !label->pixmap().isNull() || label->text().isEmpty() ||
                Qt::mightBeRichText(label->text()))
                continue;
            int widest = 0;
            // A buddy's "&" shows as an underline; spaces at the ends show as nothing.
            const QString text = label->buddy() ? Plain(label->text()) : label->text();
            // Each line of the label is measured by itself and the widest one decides.
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
            // The contents rectangle leaves out the label's frame and margins, where no text is
            // drawn.
            AddCut(cut, *label, text, widest, label->contentsRect().width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            // A push button's hint has a style's least width (wider than a
            // short text needs) and the style's own margins (narrower than
            // the estimate): the text is whole at either.
            const QString text = Plain(button->text());
            // The smaller figure wins for a push button: with a hint of 80 and a text of 20 it
            // needs min(80, 32) = 32, so a width of 40 passes. Check boxes and radio buttons use
            // the hint alone, which includes their indicator.
            const int needs = qobject_cast<QPushButton*>(button)
                                  ? std::min(button->sizeHint().width(), metrics.horizontalAdvance(text) + 12)
                                  : button->sizeHint().width();
            AddCut(cut, *button, text, needs, button->width());
        } else if (const auto* box = qobject_cast<QGroupBox*>(widget)) {
            if (!box->title().isEmpty())
                AddCut(cut, *box, Plain(box->title()), metrics.horizontalAdvance(Plain(box->title())) + 16,
                       box->width());
        } else if (const auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Only the current item is drawn in the closed box. An editable one is left out
            // because its text can be scrolled.
            if (!combo->currentText().isEmpty() && !combo->isEditable())
                // The style's own room for the arrow and frame, or an estimate.
                AddCut(cut, *combo, combo->currentText(),
                       std::min(combo->sizeHint().width(), metrics.horizontalAdvance(combo->currentText()) + 30),
                       combo->width());
        } else if (const auto* header = qobject_cast<QHeaderView*>(widget)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            // `c` is the logical column for the hidden test, the caption and the size alike, so
            // columns moved by the user still match their captions.
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
                AddCut(cut, *header, text, metrics.horizontalAdvance(text) + 12, header->sectionSize(c));
            }
        } else if (const auto* tree = qobject_cast<QTreeView*>(widget)) {
            // A list's columns all in view, and its items beside the icon
            // where there is one.
            AddCut(cut, *tree, QStringLiteral("(its columns)"), tree->header()->length(), tree->viewport()->width());
            const QAbstractItemModel* model = tree->model();
            const QModelIndex root = tree->rootIndex();
            // The test for a model stands in the loop condition, so a view without one is passed
            // over before rowCount is called.
            for (int r = 0; model && r < model->rowCount(root); ++r)
                for (int c = 0; c < model->columnCount(root); ++c) {
                    if (tree->isColumnHidden(c))
                        continue;
                    const QModelIndex index = model->index(r, c, root);
                    const QString text = index.data().toString();
                    if (text.isEmpty())
                        continue;
                    // An icon takes its width and a gap of 8 from the column: a text of 100 beside
                    // an icon of 16 needs 100 + 24 + 8 = 132.
                    const int icon = index.data(Qt::DecorationRole).isNull() ? 0 : tree->iconSize().width() + 8;
                    AddCut(cut, *tree, text, metrics.horizontalAdvance(text) + icon + 8, tree->columnWidth(c));
                }
        } else if (const auto* table = qobject_cast<QTableView*>(widget)) {
            // A table's cells (the cell list's outcomes and corrections),
            // each beside its icon where it has one.
            const QAbstractItemModel* model = table->model();
            for (int r = 0; model && r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c) {
                    if (table->isColumnHidden(c))
                        continue;
                    const QModelIndex index = model->index(r, c);
                    const QString text = index.data().toString();
                    if (text.isEmpty())
                        continue;
                    // A pixmap shows at its own size, an icon at the view's.
                    const QVariant decoration = index.data(Qt::DecorationRole);
                    int icon = 0;
                    // The type is tested before the general case because a pixmap is also a
                    // non-null decoration: one 24 wide takes 32, whatever the view's icon size.
                    if (decoration.typeId() == QMetaType::QPixmap)
                        icon = decoration.value<QPixmap>().width() + 8;
                    else if (!decoration.isNull())
                        icon = table->iconSize().width() + 8;
                    const QVariant font = index.data(Qt::FontRole);
                    // A cell's font may set only some attributes, such as bold; resolve() takes
                    // the rest from the table's font, so the text is measured as it is drawn.
                    const QFontMetrics cellMetrics(font.isValid() ? font.value<QFont>().resolve(table->font())
                                                                  : table->font());
                    // The item's text margins as Qt's delegate lays them out.
                    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
                    AddCut(cut, *table, text, cellMetrics.horizontalAdvance(text) + icon + margins,
                           table->columnWidth(c));
                }
        } else if (const auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            const QTabBar* bar = tabs->tabBar();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QString text = Plain(tabs->tabText(i));
                const QRect rect = bar->tabRect(i);
                AddCut(cut, *tabs, text, metrics.horizontalAdvance(text) + 8, rect.width());
                // A tab can be wide enough for its caption and still lie partly or wholly outside
                // the bar, so this test is separate and one tab can be listed twice. Both
                // rectangles are in the bar's coordinates.
                if (!bar->rect().contains(rect))
                    cut << tabs->objectName() + QStringLiteral(": ") + text + QStringLiteral(" (outside the tab bar)");
            }
        }
    }
    return cut;
}

bool WaitForFileLists(QWidget& top)
{
    // Views with another model, or none, are skipped, as are hidden ones, whose root might never
    // be filled.
    for (auto* view : top.findChildren<QAbstractItemView*>()) {
        auto* model = qobject_cast<QFileSystemModel*>(view->model());
        if (!model || !view->isVisibleTo(&top))
            continue;
        // The folder is read by a thread of its own; its entries come in
        // one batch.
        if (!QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 10000))
            return false;
    }
    // Handles the events that the new rows have posted, such as delayed layouts, before the caller
    // reads or measures the views.
    QApplication::processEvents();
    return true;
}

QStringList EnglishWords(const QStringList& texts)
{
    // Words of Qt's untranslated dialogs and of the core's English lines
    // that are no Spanish words (so not "error", "no" or "bytes"). The system's own "Password" (the
    // dialog's caption and "Password Incorrecto") and the "Untitled" of
    // result file names are kept as they are and are not on the list.
    static const QRegularExpression english(
        QStringLiteral("\\b(OK|Cancel|Help|Yes|Open|Save|Close|Apply|Dialog|File|Files|Folder|Look in|Size|Name|"
                       "Type|Date Modified|Back|Forward|Detail View|List View|Create New Folder|Parent Directory|"
                       "Restore|Move|Minimize|Maximize|Stay on Top|Undo|Redo|Print|Preview|Page|Previous|Next|"
                       "Zoom in|Zoom out|Fit width|Fit page|Portrait|Landscape|Export|Host|Port|User|Database|"
                       "the|of|and|not|cannot|is|no such|truncated|broken|empty|record|already|nothing|"
                       "unknown|reader|installed|chunk|marker|strip|tag|image)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Each match gives an entry, so "Open file" is listed once with [Open] and once with [file].
    // The loop advances only through next() in its body.
    QStringList found;
    for (const QString& text : texts)
        for (auto it = english.globalMatch(text); it.hasNext();)
            found << text + QStringLiteral(" [") + it.next().captured(1) + QStringLiteral("]");
    return found;
}

}  // namespace valto::test
