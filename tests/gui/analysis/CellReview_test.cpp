// The analysis over the image window's picture: the overlay of its objects,
// the cell list, the corrections with their undo, the saved review, the
// zoom, the status bar and the scale.
#include "GuiTestSupport.h"

#include "analysis/AnalysisOverlay.h"
#include "analysis/CellListModel.h"
#include "analysis/CellReviewWindow.h"
#include "analysis/OverlayPalette.h"
#include "analysis/ReviewSession.h"
#include "analysis/SmearPictures.h"
#include "app/windows/Image.h"
#include "frame/Error.h"
#include "imaging/BitmapFile.h"
#include "review/ReviewFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGraphicsScene>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>

#include <filesystem>

using namespace valto;
using namespace valto::test;

namespace {

// Two cells, the left one with a nucleus: red cell 1 is dropped for its
// nucleus, red cell 2 is counted, nucleated cell 1 is counted.
Picture Smear()
{
    // The cells cover columns 10 to 69 and 90 to 149 of 160, and rows 10 to 69 of 90, so neither
    // touches the border, which would be a reason to reject it. The nucleus starts at (30, 30),
    // inside the left cell. Tests below name these objects as red cell 1, red cell 2 and nucleated
    // cell 1, so moving a block can change their expected results.
    Picture picture = SmearBackdrop(160, 90);
    DrawBlock(picture, 10, 10, 60, 60, SmearCell);
    DrawBlock(picture, 30, 30, 6, 9, SmearNucleus);
    DrawBlock(picture, 90, 10, 60, 60, SmearCell);
    return picture;
}

const QString DatasetSmear = QStringLiteral(VALTO_DATASETS "/bccd/bccd-001.bmp");

// The --cells table of valto-cli batch, run in the program's start-up folder
// as the desktop runs there: one map of column name to field per row (the
// scratch folder's names hold no comma).
QList<QHash<QString, QString>> CliCells(const QString& picture, const QString& table, int magnification)
{
    // batch writes the table itself; this function reads it back once the process has ended,
    // waiting up to 120000 ms. A table that cannot be opened or has no lines gives an empty list,
    // which the caller sees as a wrong number of rows.
    QProcess cli;
    cli.start(QStringLiteral(VALTO_CLI), {QStringLiteral("batch"), QStringLiteral("--magnification"),
                                          QString::number(magnification), QStringLiteral("--cells"), table, picture});
    cli.waitForFinished(120000);
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The table's lines end in CR LF, so the piece after the last one is empty and is skipped
    // here. Fields are split without skipping: an empty field must keep its place, or the later
    // ones would land under the wrong column names.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    const QStringList header = lines.front().split(QLatin1Char(','));
    QList<QHash<QString, QString>> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(','));
        QHash<QString, QString> row;
        for (qsizetype c = 0; c < header.size() && c < fields.size(); ++c)
            row.insert(header[c], fields[c]);
        // A line whose field count differs from the header's is left out instead of half filled,
        // so a comma too many shows up as a missing row.
        if (fields.size() == header.size())
            rows << row;
    }
    return rows;
}

}  // namespace

// The usual path is: a picture goes to the scratch folder, the main window opens and analyses it,
// and the window's ReviewSession then holds the objects and corrections that the overlay, the list
// and the status bar show. Row numbers are session rows unless they come from the list's sorted
// proxy, whose rows need mapToSource first. A test that needs a main window makes its own
// MainFixture, so no window is carried from one test to the next.
class CellReviewTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the class and all their data rows. An analysis also picks up the
    // review saved beside its picture, so a picture name used twice could bring corrections from
    // one test into another; each test therefore uses names of its own.
    QTemporaryDir dir_;

    // A picture opened and analysed as a user does it: "&Abrir imagen..." and "&Análisis de Imagen".
    TChild* OpenAndAnalyse(MainFixture& f, const QString& path, int magnification)
    {
        // The analysis has finished when trigger() returns, so the session can be read at once.
        // The returned pointer does not own the window: it belongs to the main window's picture
        // area and must not be used once f is gone.
        f.Open(path, magnification);
        f.Action("OpcionesPatrons")->trigger();
        return f.main->ActiveImageWindow();
    }

    QString WriteSmear(const QString& name)
    {
        const QString path = dir_.filePath(name);
        WritePicture(path, Smear());
        return path;
    }

private slots:
    void OverlayObjectsAreTheCellsRowsOfTheCli()
    {
        if (!QFile::exists(DatasetSmear))
            QSKIP("no dataset smears here");
        // Both programs read this copy. In the scratch folder there is no review file beside it,
        // so the session starts with the machine's result alone.
        const QString path = dir_.filePath(QStringLiteral("bccd-001.bmp"));
        QVERIFY(QFile::copy(DatasetSmear, path));
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, path, 1000);
        ReviewSession* session = window->Review();
        QVERIFY(session);
        QVERIFY(window->Overlay() && window->Overlay()->isVisible());
        QVERIFY(window->Action(QStringLiteral("VerAnalisis"))->isChecked());

        const QList<QHash<QString, QString>> rows = CliCells(path, dir_.filePath(QStringLiteral("cells.csv")), 1000);
        // Ends the test before the loop if the counts differ, because rows[row] is indexed up to
        // the session's count. The next check asks for more than 10 objects, so that the loop has
        // something to compare.
        QCOMPARE(rows.size(), session->ObjectCount());
        QVERIFY(session->ObjectCount() > 10);
        for (int row = 0; row < session->ObjectCount(); ++row) {
            // Rows are compared by position, so the command line must give the objects in the
            // session's order, not just the same set.
            const QHash<QString, QString>& cli = rows[row];
            const auto number = [&](const char* column) { return cli.value(QString::fromUtf8(column)).toInt(); };
            const ReviewedObject object = session->ObjectAt(row);
            const ObjectBox box = session->BoxAt(row);
            QCOMPARE(cli.value(QStringLiteral("kind")),
                     object.kind == ReviewedKind::Cell ? QStringLiteral("cell") : QStringLiteral("nucleus"));
            QCOMPARE(number("object"), object.number);
            // Both sides are inclusive: right and bottom are the last column and row of the
            // object, not one past them.
            QCOMPARE((QList<int>{number("left"), number("top"), number("right"), number("bottom")}),
                     (QList<int>{box.minX, box.minY, box.maxX, box.maxY}));
            if (const RedCell* cell = session->CellAt(row)) {
                QCOMPARE(number("area"), cell->area);
                QCOMPARE(cli.value(QStringLiteral("outcome")), QString::fromUtf8(OutcomeName(cell->outcome).data()));
                // The classes are compared for accepted cells alone; beyond its box, a rejected
                // cell is held to the same area and outcome.
                if (cell->outcome == CellOutcome::Accepted) {
                    QCOMPARE(number("shape"), cell->shape);
                    QCOMPARE(cli.value(QStringLiteral("size")), QString::fromUtf8(SizeClassName(cell->size).data()));
                    // QCOMPARE of two floats allows a tiny relative difference, which leaves room
                    // for digits lost in the table's text.
                    QCOMPARE(cli.value(QStringLiteral("holeRatio")).toFloat(), cell->holeRatio);
                }
            } else {
                QCOMPARE(cli.value(QStringLiteral("outcome")),
                         session->NucleusAt(row)->Counted() ? QStringLiteral("counted") : QStringLiteral("small"));
            }
        }
        // The list shows the same objects, one row each.
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        QVERIFY(window->ReviewWindow());
        QCOMPARE(window->ReviewWindow()->Model()->rowCount(), session->ObjectCount());
        // The toggle hides and shows the overlay.
        window->Action(QStringLiteral("VerAnalisis"))->trigger();
        QVERIFY(!window->Overlay()->isVisible());
        window->Action(QStringLiteral("VerAnalisis"))->trigger();
        QVERIFY(window->Overlay()->isVisible());
    }

    void TheListOpensAfterTheAnalysisOutsideTheWizard_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::newRow("by hand") << false;
        QTest::newRow("in the wizard") << true;
    }

    void TheListOpensAfterTheAnalysisOutsideTheWizard()
    {
        QFETCH(bool, wizard);
        MainFixture f;
        f.Open(WriteSmear(QStringLiteral("lista.bmp")), 2000);
        f.main->State().WizardMode = wizard;
        f.Action("OpcionesPatrons")->trigger();
        f.main->State().WizardMode = false;
        TChild* window = f.main->ActiveImageWindow();
        // The overlay shows either way; the list waits inside the wizard.
        QVERIFY(window->Overlay() && window->Overlay()->isVisible());
        // In the wizard there may be no list window at all yet, hence the null test before
        // isVisible().
        QCOMPARE(window->ReviewWindow() != nullptr && window->ReviewWindow()->isVisible(), !wizard);
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        QVERIFY(window->ReviewWindow()->isVisible());
    }

    // The list is a window of its own over the main window: placed on the
    // status bar's rows, it would hide the pixel, the zoom and the object
    // under the pointer that the status bar shows.
    void TheListLeavesTheStatusBarInSight()
    {
        MainFixture f;
        f.main->show();
        const QRect screen = f.main->screen()->availableGeometry();
        // The main window over the screen's top three quarters, its status
        // bar well above the screen's bottom.
        f.main->setGeometry(screen.x(), screen.y(), screen.width(), screen.height() * 3 / 4);
        // The list is placed from the main window's position on the screen, which can be relied on
        // once the window is exposed. With an available height of 1080 the main window is 810 high
        // and 270 rows stay free under it.
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("barra.bmp")), 2000);
        QVERIFY(window->ReviewWindow() && window->ReviewWindow()->isVisible());
        const auto* bar = f.main->findChild<QStatusBar*>();
        QVERIFY(bar && bar->isVisible());
        // The bar's position is turned into screen coordinates, since the list is a window of its
        // own and frameGeometry() gives its place on the screen, title bar and borders included.
        const QRect status(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        const QRect list = window->ReviewWindow()->frameGeometry();
        QVERIFY2(!list.intersects(status), qPrintable(QStringLiteral("list %1,%2 %3x%4 over the status bar at y %5")
                                                          .arg(list.x())
                                                          .arg(list.y())
                                                          .arg(list.width())
                                                          .arg(list.height())
                                                          .arg(status.y())));
        // Still a list of some height.
        QVERIFY(list.height() >= 300);
    }

    // The room on the picture's right is more than the smallest list but
    // less than the list's own form needs: the list is not pushed off the
    // screen's edge.
    void TheListStaysOnTheScreen()
    {
        MainFixture f;
        f.main->show();
        const QRect screen = f.main->screen()->availableGeometry();
        f.main->setGeometry(screen);
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        const QString path = dir_.filePath(QStringLiteral("ancha.bmp"));
        // SmallestList is 380 wide, so on a screen of 1366 columns the picture gets 1366 - 380 -
        // 20 = 966. That leaves about 400 to its right: enough for the smallest list, though the
        // window's form can ask for more.
        WritePicture(path, SmearBackdrop(screen.width() - SmallestList.width() - 20, 200));
        TChild* window = OpenAndAnalyse(f, path, 2000);
        QVERIFY(window->ReviewWindow() && window->ReviewWindow()->isVisible());
        const QRect list = window->ReviewWindow()->frameGeometry();
        QVERIFY2(screen.contains(list), qPrintable(QStringLiteral("list %1,%2 %3x%4 on a screen %5 wide")
                                                       .arg(list.x())
                                                       .arg(list.y())
                                                       .arg(list.width())
                                                       .arg(list.height())
                                                       .arg(screen.width())));
    }

    // A list is a window over the main window: while another picture is the
    // active one, it steps aside and comes back with its own picture; a
    // list the user closed stays closed.
    void AListShowsWithItsOwnPictureOnly()
    {
        MainFixture f;
        f.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        TChild* first = OpenAndAnalyse(f, WriteSmear(QStringLiteral("primera.bmp")), 2000);
        QVERIFY(first->ReviewWindow()->isVisible());
        TChild* second = OpenAndAnalyse(f, WriteSmear(QStringLiteral("segunda.bmp")), 2000);
        QVERIFY(second != first);
        QVERIFY(second->ReviewWindow()->isVisible());
        QVERIFY(!first->ReviewWindow()->isVisible());
        f.main->ClientArea()->setActiveSubWindow(first);
        QVERIFY(first->ReviewWindow()->isVisible());
        QVERIFY(!second->ReviewWindow()->isVisible());
        // Closed by the user: it waits for "Revisar células...".
        first->ReviewWindow()->close();
        // Away and back again: the switch would bring back a list that had merely stepped aside,
        // so this tells a closed list from a hidden one. The window object is still there after
        // close(), as the checks on it need.
        f.main->ClientArea()->setActiveSubWindow(second);
        f.main->ClientArea()->setActiveSubWindow(first);
        QVERIFY(!first->ReviewWindow()->isVisible());
        QVERIFY(!second->ReviewWindow()->isVisible());
        f.main->ClientArea()->setActiveSubWindow(second);
        QVERIFY(second->ReviewWindow()->isVisible());
    }

    void TheOverlayFramesEachObjectInThePalettesColour()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("marcos.bmp")), 2000);
        ReviewSession* session = window->Review();
        QCOMPARE(session->ObjectCount(), 3);  // two red cells, one nucleated cell
        // One image pixel per scene unit: the source and target rectangles are the same, so the
        // boxes' coordinates can be used on the drawing directly, whatever the view's zoom or
        // scroll position.
        QImage drawn(window->GetPicture().Width(), window->GetPicture().Height(), QImage::Format_RGB32);
        QPainter painter(&drawn);
        window->Image()->scene()->render(&painter, QRectF(drawn.rect()), QRectF(drawn.rect()));
        painter.end();
        for (int row = 0; row < session->ObjectCount(); ++row) {
            const ObjectBox box = session->BoxAt(row);
            const OverlayKind kind =
                session->CellAt(row) ? OverlayKindOf(*session->CellAt(row)) : OverlayKindOf(*session->NucleusAt(row));
            // The frame lies just outside the object's box, its right side
            // beside the box's rightmost column.
            const QRgb pixel = drawn.pixel(box.maxX + 1, (box.minY + box.maxY) / 2);
            // The mask drops the alpha byte that a QRgb carries, as the palette's colours are
            // compared without one. A box over columns 90 to 149 and rows 10 to 69 is sampled at
            // (150, 39): one column past the box, and (10 + 69) / 2 = 39 down.
            QCOMPARE(pixel & 0xFFFFFF, static_cast<QRgb>(OverlayColour(kind)));
        }
    }

    void ACorrectedShapeIsFramedInItsColour_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("counted");  // all three classes given
        QTest::addColumn<int>("expected");  // OverlayKind of the frame
        // Red cell 2 was counted; red cell 1 was dropped for its nucleus.
        QTest::newRow("counted cell made corcholata") << 2 << 3 << false << int(OverlayKind::Corcholata);
        QTest::newRow("counted cell made elliptic") << 2 << 2 << false << int(OverlayKind::Elliptic);
        QTest::newRow("dropped cell counted as circular") << 1 << 1 << true << int(OverlayKind::Circular);
        // A shape alone does not make a dropped cell count, so the frame must keep the nucleated
        // colour the analysis gave it. The row above gives all three classes and turns the same
        // cell circular.
        QTest::newRow("dropped cell given a shape only") << 1 << 1 << false << int(OverlayKind::Nucleated);
    }

    void ACorrectedShapeIsFramedInItsColour()
    {
        QFETCH(int, cell);
        QFETCH(int, shape);
        QFETCH(bool, counted);
        QFETCH(int, expected);
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("forma.bmp")), 2000);
        ReviewSession* session = window->Review();
        CellCorrection correction{.shape = shape};
        // Fields left out of a correction stay unset: with counted false it speaks of the shape
        // alone, which the core takes for a cell that was accepted already but not for a dropped
        // one.
        if (counted) {
            correction.size = SizeClass::Normal;
            correction.haemoglobin = HaemoglobinClass::Normal;
        }
        const ReviewedObject object{ReviewedKind::Cell, cell};
        // A rejected cell given a shape only is refused by the core and
        // keeps the machine's colour.
        if (session->CellAt(session->RowOf(object))->outcome != CellOutcome::Accepted && !counted) {
            // The refused correction must also leave the session as it was: the drawing below is
            // checked after either branch.
            QVERIFY_THROWS_EXCEPTION(Error, session->Correct(object, correction));
        } else {
            session->Correct(object, correction);
        }
        QImage drawn(window->GetPicture().Width(), window->GetPicture().Height(), QImage::Format_RGB32);
        QPainter painter(&drawn);
        window->Image()->scene()->render(&painter, QRectF(drawn.rect()), QRectF(drawn.rect()));
        painter.end();
        // The corrected frame is dashed: its colour somewhere along its right side.
        const ObjectBox box = session->BoxAt(session->RowOf(object));
        // Dashes leave gaps, so a single sampled pixel could miss. Each comparison adds 0 or 1,
        // and one match along the right side is enough.
        int inColour = 0;
        for (int y = box.minY; y <= box.maxY; ++y)
            inColour += (drawn.pixel(box.maxX + 1, y) & 0xFFFFFF) == OverlayColour(static_cast<OverlayKind>(expected));
        QVERIFY(inColour > 0);
        // The list marks the row in the same colour.
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        const CellListModel* model = window->ReviewWindow()->Model();
        const QImage swatch = model->index(session->RowOf(object), CellListModel::Outcome)
                                  .data(Qt::DecorationRole)
                                  .value<QPixmap>()
                                  .toImage();
        QCOMPARE(swatch.pixel(swatch.width() / 2, swatch.height() / 2) & 0xFFFFFF,
                 static_cast<QRgb>(OverlayColour(static_cast<OverlayKind>(expected))));
    }

    void CorrectionsRecountAndCtrlZUndoesThem()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("deshacer.bmp")), 2000);
        ReviewSession* session = window->Review();
        // Copied before any correction, as the result that the two undo steps have to bring back
        // exactly.
        const PatternCounts machine = session->Analysis().counts;
        QCOMPARE(machine.counts[CountNucleated], 1);
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        CellReviewWindow* list = window->ReviewWindow();
        QVERIFY(list->Summary()->text().contains(QStringLiteral("0 correcciones")));
        QVERIFY(!list->Counts()->text().contains(QStringLiteral("<b>")));

        // Red cell 2, the counted one, excluded as an artefact, then the
        // nucleated cell as two cells: each is one step.
        session->Select(session->RowOf({ReviewedKind::Cell, 2}));
        // The list's current index belongs to the sorted proxy; mapped back to the source it must
        // be the session's row. This checks the way from session to list.
        QCOMPARE(list->SortedList()->mapToSource(list->CellList()->currentIndex()).row(), session->Selected());
        list->ExcludeCheck()->setChecked(true);
        list->ApplyBtn()->click();
        session->Select(session->RowOf({ReviewedKind::Nucleus, 1}));
        QVERIFY(!list->ShapeCombo()->isEnabled());  // a nucleated cell has no classes
        list->CellsSpin()->setValue(2);
        list->ApplyBtn()->click();
        QCOMPARE(session->Review().Count(), 2);
        const auto& verified = session->Verified().counts.counts;
        // Red cell 1 was already dropped for its nucleus, so with red cell 2 excluded no red cell
        // of any shape is left: the three shape counts add up to 0.
        QCOMPARE(verified[CountCircular] + verified[CountElliptic] + verified[CountCorcholata], 0);
        QCOMPARE(verified[CountNucleated], 2);
        // One entry per counted nucleated cell: turning one cell into two also gives two nucleoli
        // counts, both 0.
        QCOMPARE(session->Verified().counts.nucleoli, (std::vector<std::int32_t>{0, 0}));
        QVERIFY(list->Summary()->text().contains(QStringLiteral("2 correcciones")));
        QVERIFY(list->Summary()->text().startsWith(QStringLiteral("Por la máquina: ")));
        QVERIFY(list->Summary()->text().contains(QStringLiteral("\nVerificado: ")));
        // The nucleated count went from 1 to 2: the verified one in bold.
        QVERIFY(list->Counts()->text().contains(QStringLiteral("<b>2</b>")));

        // Ctrl+Z on the image window, then in the list's window.
        f.main->activateWindow();
        // Key shortcuts need an active window, and activation comes from the window system some
        // time after the call, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        window->setFocus();
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        // Undo takes back the latest step, the nucleated cell's, and the exclusion of red cell 2
        // remains. The list's Ctrl+Z below works on the same steps and takes that one too.
        QCOMPARE(session->Review().Count(), 1);
        QVERIFY(session->Review().Find({ReviewedKind::Cell, 2}));
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        list->CellList()->setFocus();
        QTest::keyClick(list->CellList(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(session->Review().Empty());
        QCOMPARE(session->Verified().counts, machine);
        QVERIFY(list->Summary()->text().contains(QStringLiteral("0 correcciones")));
        QVERIFY(!window->Action(QStringLiteral("DeshacerCorreccion"))->isEnabled());
        f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        window->setFocus();
        // Redo goes forward one step from the empty review, so one correction is back, not both.
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(session->Review().Count(), 1);
    }

    void AReviewTheCoreRefusesIsSaidInTheProgramsWords()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("rechazo.bmp")), 2000);
        ReviewSession* session = window->Review();
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        CellReviewWindow* list = window->ReviewWindow();
        // Red cell 1 was dropped for its nucleus: it counts only with all three classes.
        session->Select(session->RowOf({ReviewedKind::Cell, 1}));
        // The shape is chosen and the size and haemoglobin are left alone, so the correction lacks
        // two of the three classes a dropped cell needs.
        list->ShapeCombo()->setCurrentIndex(1);
        const std::size_t before = f.prompts.shown.size();
        list->ApplyBtn()->click();
        QVERIFY(session->Review().Empty());
        QCOMPARE(f.prompts.shown.size(), before + 1);
        QVERIFY(f.prompts.shown.back().text.contains(QStringLiteral("forma, su tamaño y su hemoglobina")));
        // The shape chosen before the refusal is still in its box: size and haemoglobin alone are
        // added, and the cell then counts as circular. A refused correction must not clear the
        // form.
        list->SizeCombo()->setCurrentIndex(2);
        list->HaemoglobinCombo()->setCurrentIndex(2);
        list->ApplyBtn()->click();
        QCOMPARE(session->Verified().counts.counts[CountCircular],
                 session->Analysis().counts.counts[CountCircular] + 1);
    }

    void ASavedReviewIsReopenedWithThePictureAndReadByTheCli()
    {
        const QString path = WriteSmear(QStringLiteral("guardada.bmp"));
        const QString saved = dir_.filePath(QStringLiteral("guardada.review.json"));
        // Kept across the two program runs: the block ends the first main window, and the second
        // one opens the same picture afresh, so what it knows of the corrections came from the
        // file.
        CellReview corrections;
        {
            MainFixture f;
            TChild* window = OpenAndAnalyse(f, path, 2000);
            window->Review()->Correct({ReviewedKind::Cell, 2},
                                      CellCorrection{.cells = 3, .shape = 2, .size = SizeClass::Big});
            corrections = window->Review()->Review();
            window->Action(QStringLiteral("RevisarCelulas"))->trigger();
            QCOMPARE(window->ReviewWindow()->SaveState()->text(), QStringLiteral("Hay correcciones sin guardar."));
            window->Action(QStringLiteral("GuardarRevision"))->trigger();
            QCOMPARE(window->ReviewWindow()->SaveState()->text(),
                     QStringLiteral("Revisión guardada en guardada.review.json."));
            QVERIFY(QFile::exists(saved));
            // Saved: nothing left to undo.
            QVERIFY(!window->Review()->UndoStack()->canUndo());
            const ReviewFile file = ReadReviewFile(saved.toStdString());
            // The hash of the picture's file is what ties a review to its picture; the file name
            // is stored without its folder.
            QCOMPARE(file.sha256, FileSha256(path.toStdString()));
            QCOMPARE(file.magnification, 2000);
            QCOMPARE(file.file, std::string("guardada.bmp"));
            QVERIFY(file.review == corrections);
        }
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, path, 2000);
        QVERIFY(window->Review()->Review() == corrections);
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        QCOMPARE(window->ReviewWindow()->SaveState()->text(),
                 QStringLiteral("Revisión guardada en guardada.review.json."));
        const VerifiedAnalysis& shown = window->Review()->Verified();

        // valto-cli gives the verified result the desktop shows.
        QProcess cli;
        cli.start(QStringLiteral(VALTO_CLI), {QStringLiteral("analyze"), QStringLiteral("--magnification"),
                                              QStringLiteral("2000"), QStringLiteral("--review"), saved, path});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        // Parsed as a whole: standard output has to be one JSON document with nothing printed
        // around it.
        const QJsonObject verified =
            QJsonDocument::fromJson(cli.readAllStandardOutput()).object()["verified"].toObject();
        QCOMPARE(verified["verdict"].toInt(), shown.Verdict());
        // One correction, although it stands for 3 cells: the number is that of corrected objects,
        // not of cells.
        QCOMPARE(verified["corrections"].toInt(), 1);
        QCOMPARE(verified["counts"].toObject()["elliptic"].toInt(), shown.counts.counts[CountElliptic]);
        QCOMPARE(verified["counts"].toObject()["big"].toInt(), shown.counts.counts[CountBig]);
    }

    void ClosingAsksAboutCorrectionsNotSaved_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("Guardar") << int(UnsavedChoice::Save) << true << true;
        QTest::newRow("Descartar") << int(UnsavedChoice::Discard) << true << false;
        QTest::newRow("Cancelar") << int(UnsavedChoice::Cancel) << false << false;
    }

    void ClosingAsksAboutCorrectionsNotSaved()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        // The answer is part of the name, so each row has its own picture. With a common name, the
        // review written by the Guardar row would still be there when the later rows check that no
        // file was written.
        const QString path = WriteSmear(QStringLiteral("cierre-%1.bmp").arg(answer));
        const QString saved = QString::fromStdString(ReviewPathFor(path.toStdString()));
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, path, 2000);
        window->Review()->Correct({ReviewedKind::Cell, 2}, CellCorrection{.excluded = true});
        f.prompts.QueueUnsaved(static_cast<UnsavedChoice>(answer));
        QPointer<TChild> watch(window);
        window->close();
        // close() may leave the deletion to the event loop. No loop runs here, so a pending
        // deletion is carried out by hand; after it the QPointer is null if the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{1});
        QCOMPARE(f.prompts.unsavedAsked.back().title, QStringLiteral("Cerrar imagen"));
        QVERIFY(f.prompts.unsavedAsked.back().text.contains(QStringLiteral("cierre-%1.bmp").arg(answer)));
        QCOMPARE(watch.isNull(), closed);
        QCOMPARE(QFile::exists(saved), written);
    }

    void NothingIsAskedOfCorrectionsSavedOrUndone()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("nada.bmp")), 2000);
        // Two ways to have nothing unsaved: here the correction is undone, in the second window it
        // is written to disk. No answer is queued, as no question may come.
        window->Review()->Correct({ReviewedKind::Cell, 2}, CellCorrection{.excluded = true});
        window->Review()->UndoStack()->undo();
        TChild* other = OpenAndAnalyse(f, WriteSmear(QStringLiteral("guardada-ya.bmp")), 2000);
        other->Review()->Correct({ReviewedKind::Cell, 2}, CellCorrection{.excluded = true});
        other->Action(QStringLiteral("GuardarRevision"))->trigger();
        QVERIFY(window->close());
        QVERIFY(other->close());
        QVERIFY(f.prompts.unsavedAsked.empty());
    }

    void LeavingTheProgramAsksAboutCorrectionsNotSaved()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("salir.bmp")), 2000);
        window->Review()->Correct({ReviewedKind::Cell, 2}, CellCorrection{.excluded = true});
        f.prompts.QueueUnsaved(UnsavedChoice::Cancel);
        QVERIFY(!f.main->close());
        QCOMPARE(f.prompts.unsavedAsked.back().title, QStringLiteral("Salir"));
        QCOMPARE(f.ChildCount(), 1);
        // Descartar: asked once, not again as the window closes.
        f.prompts.QueueUnsaved(UnsavedChoice::Discard);
        QVERIFY(f.main->close());
        // Two questions for two attempts. The second attempt closes the picture's window as well,
        // and that must not ask once more after the discard.
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{2});
    }

    void AReviewOfAnotherPictureIsSaidAndLeftAside()
    {
        const QString path = WriteSmear(QStringLiteral("otra.bmp"));
        {
            MainFixture f;
            TChild* window = OpenAndAnalyse(f, path, 2000);
            window->Review()->Correct({ReviewedKind::Cell, 2}, CellCorrection{.excluded = true});
            window->Action(QStringLiteral("GuardarRevision"))->trigger();
        }
        Picture changed = Smear();
        // One grey value at (0, 0) is enough to change the file's hash, while its name, its size
        // and its cells stay the same. The review is recognised by content, not by path.
        changed.SetGrey(0, 0, 201);
        WritePicture(path, changed);
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, path, 2000);
        QVERIFY(window->Review()->Review().Empty());
        bool told = false;
        for (const auto& message : f.prompts.shown)
            told = told || message.text.contains(QStringLiteral("es de otra imagen"));
        QVERIFY(told);
    }

    void AResultNotSavedHasNoReviewToSave()
    {
        MainFixture f;
        f.Open(WriteSmear(QStringLiteral("origen.bmp")), 2000);
        // The result window is given the source's path, but its picture is handed over in memory.
        // It becomes the active window, so the next command analyses the result and not the
        // source.
        TChild* result = f.main->OpenResultWindow(f.main->ActiveImageWindow()->ImagePath(), Smear(), 2000);
        f.Action("OpcionesPatrons")->trigger();
        QVERIFY(result->Review());
        result->Action(QStringLiteral("GuardarRevision"))->trigger();
        QVERIFY(!QFile::exists(QString::fromStdString(ReviewPathFor(result->ImagePath().toStdString()))));
        QVERIFY(f.prompts.shown.back().text.contains(QStringLiteral("guárdela primero")));
    }

    void ZoomKeysStepAndStopAtTheirLimits_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        QTest::newRow("Ctrl++ from 1:1") << 1.0 << int(Qt::Key_Plus) << 1.25;
        QTest::newRow("Ctrl+= from 1:1") << 1.0 << int(Qt::Key_Equal) << 1.25;
        // A step in multiplies the zoom by 1.25 and a step out divides by it: 1 / 1.25 = 0.8.
        QTest::newRow("Ctrl+- from 1:1") << 1.0 << int(Qt::Key_Minus) << 0.8;
        QTest::newRow("Ctrl+0 from 3") << 3.0 << int(Qt::Key_0) << 1.0;
        // 30 x 1.25 = 37.5 is past the largest zoom, so the step ends on the limit itself.
        QTest::newRow("Ctrl++ just under the largest") << 30.0 << int(Qt::Key_Plus) << ImageView::LargestZoom;
        QTest::newRow("Ctrl++ at the largest") << ImageView::LargestZoom << int(Qt::Key_Plus) << ImageView::LargestZoom;
        QTest::newRow("Ctrl+- just over the smallest")
            << ImageView::SmallestZoom * 1.1 << int(Qt::Key_Minus) << ImageView::SmallestZoom;
        QTest::newRow("Ctrl+- at the smallest")
            << ImageView::SmallestZoom << int(Qt::Key_Minus) << ImageView::SmallestZoom;
    }

    void ZoomKeysStepAndStopAtTheirLimits()
    {
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(double, expected);
        MainFixture f;
        f.Open(WriteSmear(QStringLiteral("zoom.bmp")));
        TChild* window = f.main->ActiveImageWindow();
        window->Image()->SetZoom(start);
        f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        window->setFocus();
        QTest::keyClick(window, static_cast<Qt::Key>(key), Qt::ControlModifier);
        QCOMPARE(window->Image()->Zoom(), expected);
    }

    void CtrlWheelZoomsAndAPlainWheelDoesNot()
    {
        MainFixture f;
        f.Open(WriteSmear(QStringLiteral("rueda.bmp")));
        ImageView* view = f.main->ActiveImageWindow()->Image();
        const QPointF at(20, 20);
        // Sent to the viewport, where a user's wheel event arrives. An angle of 120 is one notch;
        // with no modifier the zoom must stay as it is.
        QWheelEvent plain(at, view->viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &plain);
        QCOMPARE(view->Zoom(), 1.0);
        // 240 is two notches in one event, so the factor is applied twice: 1.25 x 1.25 = 1.5625.
        QWheelEvent up(at, view->viewport()->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &up);
        QCOMPARE(view->Zoom(), 1.25 * 1.25);
    }

    void ImageCommandsReadTheWholePictureWhateverTheZoom()
    {
        MainFixture f;
        f.Open(WriteSmear(QStringLiteral("exacta.bmp")));
        TChild* source = f.main->ActiveImageWindow();
        f.Action("EfectosNegativo")->trigger();
        const Picture atOne = f.main->ActiveImageWindow()->GetPicture();
        // Enlarged and reduced: a command that read the visible part or the scaled image would not
        // give the result made at zoom 1.
        for (double zoom : {4.0, 0.3}) {
            // The command before left its result as the active window, and the action works on the
            // active one, so the source has to be brought back first.
            f.main->ClientArea()->setActiveSubWindow(source);
            source->Image()->SetZoom(zoom);
            f.Action("EfectosNegativo")->trigger();
            TChild* result = f.main->ActiveImageWindow();
            QVERIFY(result != source);
            QCOMPARE(result->GetPicture(), atOne);
            QCOMPARE(source->GetPicture(), Smear());
        }
    }

    void TheStatusBarShowsThePixelUnderThePointerTheZoomAndTheScale()
    {
        MainFixture f;
        const Picture picture = Gradient(160, 90);
        const QString path = dir_.filePath(QStringLiteral("pixel.bmp"));
        WritePicture(path, picture);
        f.Open(path, 1260);
        TChild* window = f.main->ActiveImageWindow();
        window->Image()->SetZoom(2);
        // At zoom 2 a picture pixel covers two by two viewport pixels: 21 / 2 and 11 / 2 round
        // down to (10, 5). Odd positions lie in the second half of the pixel, so rounding up would
        // name the wrong one.
        QTest::mouseMove(window->Image()->viewport(), QPoint(21, 11));
        const std::uint8_t* p = picture.Row(5) + 3 * 10;
        // Grey is the whole part of the mean of the three channels: 10, 20 and 31 would give 61 /
        // 3 = 20.
        const QString pixel = QStringLiteral("x 10, y 5: R %1 G %2 B %3, gris %4")
                                  .arg(p[0])
                                  .arg(p[1])
                                  .arg(p[2])
                                  .arg((p[0] + p[1] + p[2]) / 3);
        QCOMPARE(window->StatusLine(), QStringLiteral("Escala 1x1260 | Zoom 200% | ") + pixel);
        QCOMPARE(f.main->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), window->StatusLine());
    }

    void ScaleChangesTheMagnificationUntilAnAnalysisIsShown()
    {
        MainFixture f;
        f.Open(WriteSmear(QStringLiteral("escala.bmp")), 800);
        TChild* window = f.main->ActiveImageWindow();
        // Opening asks with the dialog's own first choice; the window's
        // command with the magnification the picture has.
        QCOMPARE(f.prompts.scaleShown, 0);
        // A queued 2 stands for the Cancel button, while the 2000 below is taken as the chosen
        // magnification. scaleShown records what the dialog was opened with.
        f.prompts.QueueScale(2);  // Cancel
        window->Action(QStringLiteral("Escala"))->trigger();
        QCOMPARE(f.prompts.scaleShown, 800);
        QCOMPARE(window->Magnification(), 800);
        f.prompts.QueueScale(2000);
        window->Action(QStringLiteral("Escala"))->trigger();
        QCOMPARE(window->Magnification(), 2000);
        QVERIFY(window->StatusLine().startsWith(QStringLiteral("Escala 1x2000 | ")));
        f.Action("OpcionesPatrons")->trigger();
        QCOMPARE(window->Review()->Analysis().magnification, 2000);
        // The analysis shown was made at 2000: another magnification under it would leave its
        // results at odds with the picture's scale, so the command is off.
        QVERIFY(!window->Action(QStringLiteral("Escala"))->isEnabled());
    }

    void HoveringOrClickingAnObjectShowsIt()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("raton.bmp")), 2000);
        ReviewSession* session = window->Review();
        // The middle of red cell 2; the nucleated cell's box is smaller than
        // red cell 1's and wins inside it.
        const int cell = session->RowOf({ReviewedKind::Cell, 2});
        const ObjectBox box = session->BoxAt(cell);
        const QPoint middle((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
        // The view is at zoom 1, so picture coordinates serve as viewport coordinates here and in
        // the moves below.
        QTest::mouseMove(window->Image()->viewport(), middle);
        // The status bar in short, the tool tip whole, a part a line.
        QVERIFY(window->StatusLine().endsWith(QStringLiteral(" | Célula 2")));
        const QStringList tip = window->Image()->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(tip.size(), 3);
        // The area is given twice, as measured and as converted to magnification 2000; the picture
        // is at 2000 already, so both numbers are the same, hence %5 in two places.
        QCOMPARE(tip[0], QStringLiteral("Célula 2: caja (%1, %2)-(%3, %4), área %5 (%5 a x2000)")
                             .arg(box.minX)
                             .arg(box.minY)
                             .arg(box.maxX)
                             .arg(box.maxY)
                             .arg(session->CellAt(cell)->area));
        QVERIFY(tip[1].startsWith(QStringLiteral("forma ") + ShapeText(session->CellAt(cell)->shape) +
                                  QStringLiteral(", tamaño normal, tasa ")));
        QCOMPARE(tip[2], QStringLiteral("aceptada"));
        // Off every object, and with the overlay hidden, the tip says nothing.
        QTest::mouseMove(window->Image()->viewport(), QPoint(box.maxX + 5, box.minY));
        QVERIFY(window->Image()->toolTip().isEmpty());
        QTest::mouseMove(window->Image()->viewport(), middle);
        // The overlay is switched with the pointer at rest. Tool tip and status line must follow
        // the action itself, with no mouse move to refresh them: hidden, the object is gone from
        // both; shown again, it is back.
        window->Action(QStringLiteral("VerAnalisis"))->trigger();
        QVERIFY(window->Image()->toolTip().isEmpty());
        QVERIFY(!window->StatusLine().contains(QStringLiteral("Célula")));
        window->Action(QStringLiteral("VerAnalisis"))->trigger();
        QVERIFY(window->StatusLine().contains(QStringLiteral("Célula 2")));
        QTest::mouseClick(window->Image()->viewport(), Qt::LeftButton, {}, middle);
        QCOMPARE(session->Selected(), cell);
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        CellReviewWindow* list = window->ReviewWindow();
        QCOMPARE(list->SortedList()->mapToSource(list->CellList()->currentIndex()).row(), cell);
        const ObjectBox nucleus = session->BoxAt(session->RowOf({ReviewedKind::Nucleus, 1}));
        // The top left corner belongs to the box: its edges count as inside.
        QCOMPARE(session->RowAt({nucleus.minX, nucleus.minY}), session->RowOf({ReviewedKind::Nucleus, 1}));
        // And back: a row chosen in the list is the object on the picture.
        const QModelIndex first = list->SortedList()->index(0, 0);
        list->CellList()->setCurrentIndex(first);
        QCOMPARE(session->Selected(), list->SortedList()->mapToSource(first).row());
    }

    void TheListSortsByAnyColumnAndGroupsByOutcome()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("orden.bmp")), 2000);
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        CellReviewWindow* list = window->ReviewWindow();
        QSortFilterProxyModel* sorted = list->SortedList();
        // Grouped by outcome: the counted cell first, then the one dropped
        // for its nucleus, then the nucleated cell.
        const auto column = [&](int c) {
            QStringList texts;
            for (int row = 0; row < sorted->rowCount(); ++row)
                texts << sorted->index(row, c).data().toString();
            return texts;
        };
        QCOMPARE(column(CellListModel::Outcome),
                 (QStringList{QStringLiteral("aceptada"), QStringLiteral("rechazada: tiene núcleo"),
                              QStringLiteral("célula nucleada contada")}));
        QVERIFY(!sorted->index(0, CellListModel::Thumbnail).data(Qt::DecorationRole).value<QPixmap>().isNull());
        // The outcome's cell carries its frame's colour.
        const QImage swatch =
            sorted->index(0, CellListModel::Outcome).data(Qt::DecorationRole).value<QPixmap>().toImage();
        const ReviewSession* session = window->Review();
        const int first = sorted->mapToSource(sorted->index(0, 0)).row();
        QCOMPARE(swatch.pixel(swatch.width() / 2, swatch.height() / 2) & 0xFFFFFF,
                 static_cast<QRgb>(OverlayColour(OverlayKindOf(*session->CellAt(first)))));
    }

    // A correction of all three classes is longer than its column: the
    // whole text is the cell's tool tip.
    void ALongCorrectionIsReadWholeInItsToolTip()
    {
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, WriteSmear(QStringLiteral("larga.bmp")), 2000);
        ReviewSession* session = window->Review();
        CellReviewWindow* list = window->ReviewWindow();
        const int row = session->RowOf({ReviewedKind::Cell, 2});
        session->Select(row);
        list->ShapeCombo()->setCurrentIndex(1);
        list->SizeCombo()->setCurrentIndex(1);
        list->HaemoglobinCombo()->setCurrentIndex(1);
        list->ApplyBtn()->click();
        const QModelIndex correction = list->Model()->index(row, CellListModel::Correction);
        const QString text = correction.data().toString();
        QVERIFY(text.contains(QStringLiteral("hemoglobina")));
        QCOMPARE(correction.data(Qt::ToolTipRole).toString(), text);
        // An object nobody corrected has none.
        const QModelIndex other =
            list->Model()->index(session->RowOf({ReviewedKind::Cell, 1}), CellListModel::Correction);
        QVERIFY(other.data(Qt::ToolTipRole).toString().isEmpty());
    }

    void SortingByAColumnKeepsTheOutcomeGroups_data()
    {
        QTest::addColumn<int>("order");
        // A 60 by 60 block gives 3596, four short of 3600, and the blocks of 50 and 40 give 2496
        // and 1596 in the same way; the 30 by 30 one on the border is two short, 898. It has the
        // smallest area, yet it comes last in both orders, because its outcome puts it in another
        // group.
        QTest::addColumn<QStringList>("areas");
        QTest::newRow("ascending") << int(Qt::AscendingOrder) << QStringList{"1596", "2496", "3596", "898"};
        QTest::newRow("descending") << int(Qt::DescendingOrder) << QStringList{"3596", "2496", "1596", "898"};
    }

    void SortingByAColumnKeepsTheOutcomeGroups()
    {
        QFETCH(int, order);
        QFETCH(QStringList, areas);
        // Three counted cells of three sizes, then one on the border.
        Picture picture = SmearBackdrop(240, 120);
        DrawBlock(picture, 10, 10, 60, 60, SmearCell);
        DrawBlock(picture, 90, 10, 40, 40, SmearCell);
        DrawBlock(picture, 150, 10, 50, 50, SmearCell);
        DrawBlock(picture, 0, 85, 30, 30, SmearCell);
        const QString path = dir_.filePath(QStringLiteral("grupos.bmp"));
        WritePicture(path, picture);
        MainFixture f;
        TChild* window = OpenAndAnalyse(f, path, 2000);
        window->Action(QStringLiteral("RevisarCelulas"))->trigger();
        CellReviewWindow* list = window->ReviewWindow();
        list->CellList()->sortByColumn(CellListModel::Area, static_cast<Qt::SortOrder>(order));
        QSortFilterProxyModel* sorted = list->SortedList();
        QStringList shownAreas;
        QStringList outcomes;
        for (int row = 0; row < sorted->rowCount(); ++row) {
            shownAreas << sorted->index(row, CellListModel::Area).data().toString();
            outcomes << sorted->index(row, CellListModel::Outcome).data().toString();
        }
        QCOMPARE(shownAreas, areas);
        QCOMPARE(outcomes, (QStringList{QStringLiteral("aceptada"), QStringLiteral("aceptada"),
                                        QStringLiteral("aceptada"), QStringLiteral("rechazada: toca el borde")}));
    }

    void TheListGoesBesideThePicture_data()
    {
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<QSize>("smallest");  // the least the list's window can be
        // The screen is 1366 x 740; the list wants 900 x 800, at least 380 x 300.
        QTest::newRow("room on the right for all of it")
            << QRect(0, 60, 400, 300) << QRect(400, 60, 900, 680) << SmallestList;
        // 1366 - 893 = 473 columns are left, between the 380 needed and the 900 wanted, so the
        // list takes all of them. Its height is what lies under the picture's top: 740 - 60 = 680.
        QTest::newRow("room on the right, less than wanted")
            << QRect(0, 60, 893, 650) << QRect(893, 60, 473, 680) << SmallestList;
        QTest::newRow("right just the smallest") << QRect(0, 60, 986, 650) << QRect(986, 60, 380, 680) << SmallestList;
        // The picture ends at column 987 and leaves 379, one less than 380. The 400 columns on its
        // left will do, and the list takes them in full.
        QTest::newRow("right one column short: the left")
            << QRect(400, 60, 587, 650) << QRect(0, 60, 400, 680) << SmallestList;
        // 740 - 260 = 480 rows are the fewest with which the list keeps the picture's top; from
        // 261 on, 479 or fewer are left and it moves up to row 0 with the full 740.
        QTest::newRow("480 rows under the picture's top: level with it")
            << QRect(0, 260, 400, 300) << QRect(400, 260, 900, 480) << SmallestList;
        QTest::newRow("479 rows: as high as the screen")
            << QRect(0, 261, 400, 300) << QRect(400, 0, 900, 740) << SmallestList;
        // The right has 1366 - 1200 = 166 columns and the left 200, both under 380. Below there
        // are 740 - 400 = 340 rows, at least the 300 needed, and the wanted 900 columns fit from
        // 200 on.
        QTest::newRow("no room beside: below") << QRect(200, 0, 1000, 400) << QRect(200, 400, 900, 340) << SmallestList;
        // 740 - 441 = 299 rows, one under the 300 needed. With no room on any side the list covers
        // the picture's right part, from 1366 - 380 = 986.
        QTest::newRow("below one row short: the screen's right edge")
            << QRect(200, 0, 1000, 441) << QRect(986, 0, 380, 740) << SmallestList;
        // Here the window cannot be narrower than 420: the 400 columns on the right would do for
        // 380 but not for this form, so the 566 on the left are used.
        QTest::newRow("right room for the smallest list, not for the window's form: the left")
            << QRect(566, 60, 400, 650) << QRect(0, 60, 566, 680) << QSize(420, 300);
        // The 466 columns on the right and the 300 on the left are less than 520, and the 30 rows
        // below are too few. The list keeps its 520 columns, starts at 1366 - 520 = 846, and
        // overlaps the picture.
        QTest::newRow("a form wider than any room: at the screen's right edge, whole")
            << QRect(300, 60, 600, 650) << QRect(846, 60, 520, 680) << QSize(520, 300);
        QTest::newRow("a picture the size of the screen")
            << QRect(0, 0, 1366, 740) << QRect(986, 0, 380, 740) << SmallestList;
    }

    void TheListGoesBesideThePicture()
    {
        QFETCH(QRect, picture);
        QFETCH(QRect, expected);
        QFETCH(QSize, smallest);
        // ListPlaceBeside works on rectangles and sizes alone, so the screen and the wanted size
        // are given here as numbers and no window is opened.
        QCOMPARE(ListPlaceBeside(picture, QRect(0, 0, 1366, 740), QSize(900, 800), smallest), expected);
    }
};

VALTO_GUI_TEST_MAIN(CellReviewTest)
#include "CellReview_test.moc"
