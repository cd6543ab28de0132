/*
 * Opens histogram windows over small pictures whose bins can be worked out by hand, then checks
 * bins, painted pixels, reports and the result windows. An image window keeps a cached histogram
 * that the commands of the main window and of the window's popup both read; filters started from
 * the main window replace that cache, while filters started in a histogram window open a new one
 * and leave the source alone. Answers to the parameter dialogs are queued in f->prompts before the
 * command that asks for them. Commands act on the active window, so several tests activate one
 * explicitly first.
 */
#include "GuiTestSupport.h"

#include "app/windows/Image.h"
#include "histogram/HistogramFilter.h"
#include "histogram/Histograma.h"
#include "histogram/Segmentation.h"
#include "imaging/Pixel.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>

using namespace valto;
using namespace valto::test;

// Lets a histogram be a column of test data for addColumn() and QFETCH. It has to stand outside
// any namespace and before the first use.
Q_DECLARE_METATYPE(valto::GreyHistogram)

namespace {

// 16 x 8: the left 12 columns grey 40, the right 4 grey 200, so the bins
// are 0.75 at 40 and 0.25 at 200.
Picture TwoGreys()
{
    // 128 pixels, of which 12 x 8 = 96 have grey 40. That count comes back as the cached largest
    // count.
    Picture picture(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.SetGrey(x, y, x < 12 ? 40 : 200);
    return picture;
}

// Two clusters of three greys each, 38, 40, 42 on the left and 198, 200,
// 202 on the right. Smoothed by a 5-bin mean each cluster becomes one peak
// (at 40 and 200) between empty bins (minima 35, 45, 195, 205).
Picture TwoClusters()
{
    Picture picture(12, 4);
    const int left[] = {38, 40, 42};
    const int right[] = {198, 200, 202};
    // Each grey occurs twice in a row of 12 and so has 8 of the 48 pixels, a bin of 1/6. With two
    // bins on either side the mean at 40 takes in all three greys, (3/6) / 5 = 0.1, while at 35 it
    // covers 33 to 37 and finds nothing.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x)
            picture.SetGrey(x, y, x < 6 ? left[x % 3] : right[x % 3]);
    return picture;
}

// Three objects of grey 40 on 200: the top-left, the middle and the
// bottom-right pixel of a 9 x 3 picture.
Picture ThreeDots()
{
    Picture picture(9, 3);
    // Filled first, because the fill covers every pixel and would wipe out dots set before it. The
    // dots lie four columns apart and never touch, so they stay three objects.
    picture.Fill(MakeColour(200, 200, 200));
    picture.SetGrey(0, 0, 40);
    picture.SetGrey(4, 1, 40);
    picture.SetGrey(8, 2, 40);
    return picture;
}

QColor Pixel(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// How many pixels of a column are pure red.
int RedPixels(const QImage& image, int x)
{
    // Bars stand on the baseline in one column each, so the count is the bar's height. Only the
    // exact colour counts, since bars are drawn without blending.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += Pixel(image, x, y) == QColor(255, 0, 0);
    return count;
}

bool HasColour(const QImage& image, const QRect& area, const QColor& colour)
{
    // bottom() and right() are the last pixels inside a QRect, hence <=. The area has to lie
    // within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Pixel(image, x, y) == colour)
                return true;
    return false;
}

// Whether text of the colour shows in the area: smoothed text blends the
// colour into the black, so its pixels are shades of it (no channel the
// colour lacks), not always the colour itself.
bool HasShadeOf(const QImage& image, const QRect& area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = Pixel(image, x, y);
            // For green, (0, 90, 0) passes and (10, 90, 0) does not, as green has no red. White
            // axis pixels fail the same way, so lines near the text are not taken for it.
            if (c != QColor(0, 0, 0) && (colour.red() || !c.red()) && (colour.green() || !c.green()) &&
                (colour.blue() || !c.blue()))
                return true;
        }
    return false;
}

}  // namespace

// The helpers put a picture into a running main window and read the plot back. Plot() and Drawn()
// are not interchangeable: the first paints the window anew and so loses the pointer's read-out,
// the second looks at what is there.
class HistogramaTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the run; WithImage() writes a.bmp again each time, so none of them
    // sees another's picture.
    QTemporaryDir dir_;

    // A main window with one image window open on `picture`, named a.bmp.
    std::unique_ptr<MainFixture> WithImage(const Picture& picture)
    {
        // On the heap so that the fixture can be handed to the test, which keeps the main window
        // alive until its end.
        auto f = std::make_unique<MainFixture>();
        const QString path = dir_.filePath(QStringLiteral("a.bmp"));
        WritePicture(path, picture);
        // The image window is the active one when this returns, which OpenFromMain() depends on.
        f->Open(path, 1260);
        // The histogram commands show in the advanced menus only.
        f->main->ShowAdvancedMenus();
        return f;
    }

    // Null when the active window is an image or there is none, so a plain QVERIFY of the result
    // checks the kind of window as well.
    static THistograma* ActiveHistogram(MainFixture& f)
    {
        return qobject_cast<THistograma*>(f.main->ClientArea()->currentSubWindow());
    }

    // Needs an image window to be active. With a histogram window in front the command does
    // nothing, and the window returned is the old one, so tests that open a second histogram
    // activate the image first or use its popup.
    static THistograma* OpenFromMain(MainFixture& f)
    {
        f.Action("OpcionesHistograma")->trigger();
        return ActiveHistogram(f);
    }

    // The pointer moving over the plot, as the window system reports it.
    static void MoveTo(THistograma& window, QPoint at)
    {
        // Carries the position twice, relative to the canvas and on the screen, and no button, as
        // for a pointer that hovers. sendEvent() returns after the handler ran, so the canvas can
        // be read at once.
        QMouseEvent move(QEvent::MouseMove, at, window.Canvas()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window.Canvas(), &move);
    }

    // The plot as a fresh paint of the window shows it.
    static QImage Plot(THistograma& window)
    {
        // grab() goes through the paint event, which draws axes, bars and title again. The fixed
        // format makes the pixel comparisons independent of the screen's.
        return window.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the window has drawn on its canvas so far, read-out included.
    static QImage Drawn(THistograma& window)
    {
        // Reads the surface without causing a paint. Tests of the read-out need this, because a
        // paint would erase what they look for.
        return window.Canvas()->Surface().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void OpeningFromTheMainWindowShowsTheImagesHistogram()
    {
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        // Opening an image computes nothing; the histogram comes into being with the first command
        // that needs it.
        QVERIFY(!image->CachedHistogram());
        // Switched off by hand so that finding it enabled further down is the work of the command.
        f->Action("OpcionesCierraHisto")->setEnabled(false);
        THistograma* window = OpenFromMain(*f);
        QVERIFY(window);
        QCOMPARE(window->Caption(), QStringLiteral("Histograma de a.bmp"));
        QCOMPARE(window->Hint(), QStringLiteral("Histograma de a.bmp"));
        QCOMPARE(window->GetPicture(), TwoGreys());
        QVERIFY(image->CachedHistogram());
        QCOMPARE(*window->Histogram(), *image->CachedHistogram());
        QCOMPARE((*window->Histogram())[40], 0.75f);
        QCOMPARE((*window->Histogram())[200], 0.25f);
        // 12 columns x 8 rows of grey 40.
        QCOMPARE(image->CachedLargestCount(), 96u);
        QCOMPARE(image->CachedLowestCount(), 1u);
        // The axis runs up to the largest bin and not to 1, so the highest bar fills the plot.
        QCOMPARE(window->DisplayMaximum(), 0.75f);
        // The axis speaks the locale's separator, as the forms beside it do.
        QCOMPARE(window->MaximumText(), QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("75"));
        QCOMPARE(window->MinimumText(), QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("0"));
        QVERIFY(f->Action("OpcionesCierraHisto")->isEnabled());
        // A wait cursor set during the computation has to be taken off again.
        QVERIFY(!QApplication::overrideCursor());
        // Fixed size: the client area is 300 x 300 and cannot change.
        QCOMPARE(window->Canvas()->size(), QSize(300, 300));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void TheCacheIsComputedOnceAndReused()
    {
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        THistograma* first = OpenFromMain(*f);
        // The address is kept, not the bins: a second computation would give equal bins, and only
        // the unchanged cache entry shows that none took place.
        const GreyHistogram* cached = image->CachedHistogram();

        // The first histogram window is in front now, and the main window's command acts on an
        // image.
        f->main->ClientArea()->setActiveSubWindow(image);
        THistograma* second = OpenFromMain(*f);
        QVERIFY(second != first);
        QCOMPARE(image->CachedHistogram(), cached);
        QCOMPARE(*second->Histogram(), *first->Histogram());

        // Bins planted in the cache are what the next window shows: nothing is computed again.
        GreyHistogram planted{};
        // No count over this picture could give it, since its greys are 40 and 200. A histogram
        // computed again would therefore be noticed at once.
        planted[7] = 0.5f;
        image->StoreHistogram({planted, 3, 1});
        THistograma* third = nullptr;
        // Through the popup this time, so both ways in are shown to read the cache.
        image->Action(QStringLiteral("Histogram"))->trigger();
        third = ActiveHistogram(*f);
        QVERIFY(third != second);
        QCOMPARE(*third->Histogram(), planted);
    }

    // The same window as from the main menu, with one difference: only the main window's command
    // switches on "OpcionesCierraHisto".
    void ThePopupOpensWithoutTouchingTheCloseCommand()
    {
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        f->Action("OpcionesCierraHisto")->setEnabled(false);
        image->Action(QStringLiteral("Histogram"))->trigger();
        THistograma* window = ActiveHistogram(*f);
        QVERIFY(window);
        QCOMPARE(window->Caption(), QStringLiteral("Histograma de a.bmp"));
        QVERIFY(!f->Action("OpcionesCierraHisto")->isEnabled());
        // The image and its histogram.
        QCOMPARE(f->ChildCount(), 2);
    }

    // With a histogram in front there is no active image to work on, and the command must not fall
    // back on the image behind it.
    void TheMainWindowCommandNeedsAnActiveImageWindow()
    {
        auto f = WithImage(TwoGreys());
        OpenFromMain(*f);
        QCOMPARE(f->ChildCount(), 2);
        // The histogram window is active now: a second "&Ver histograma" does nothing.
        f->Action("OpcionesHistograma")->trigger();
        QCOMPARE(f->ChildCount(), 2);
    }

    // Items go by two names: the menu item's, kept in a property and checked here for the order,
    // and the action's, by which Action() finds it. "Etiquetado1" and "HistoEtiq" belong to the
    // two different sets.
    void ThePopupHasEveryItemInOrder()
    {
        auto f = WithImage(TwoGreys());
        THistograma* window = OpenFromMain(*f);
        QStringList names;
        // Separators do not carry the property, so their object name stands in for it.
        for (QAction* action : window->HistoPopup()->actions())
            names << (action->isSeparator() ? action->objectName() : action->property("menuItem").toString());
        QCOMPARE(names, QStringList({"Recalculaelhistograma1", "HistoCerrar", "HistoN1", "HistoCountCriticPts",
                                     "HistoWhereCriticPts", "HistoN2", "Filtrado1delhistograma1",
                                     "Filtrado2delhistograma1", "FIltrado3delhistograma1",
                                     "Umbralizacionporreconocimiento1", "Etiquetado1", "Binarizacion1", "Contornos1"}));
        QCOMPARE(window->Action(QStringLiteral("HistoEtiq"))->statusTip(),
                 QStringLiteral("Etiqueta los objetos de cierto \"color\""));
        QCOMPARE(window->Action(QStringLiteral("HistoFilt3"))->text(), QStringLiteral("FIltrado &3 del histograma"));
        // There is nothing to report until the critical points have been counted.
        QVERIFY(!window->Action(QStringLiteral("HistoCuantosCriticPts"))->isEnabled());
    }

    // Measures the painted image, not the bins, so scale, baseline and column positions are all
    // under test. Bin b stands in column 20 + b.
    void BarsAreReadBackFromThePaintedPlot()
    {
        auto f = WithImage(TwoGreys());
        THistograma* window = OpenFromMain(*f);
        const QImage plot = Plot(*window);
        // The most frequent grey stands 200 pixels on the baseline; 0.25
        // against a maximum of 0.75 stands 200 x 0.25 / 0.75 = 66 (truncated).
        for (int b = 0; b < 256; ++b) {
            const int expected = b == 40 ? 200 : b == 200 ? 66 : 0;
            if (RedPixels(plot, 20 + b) != expected)
                QFAIL(qPrintable(QStringLiteral("bin %1: %2 red pixels").arg(b).arg(RedPixels(plot, 20 + b))));
        }
        // Bar of grey 40, in column 20 + 40 = 60: from row 220 up to row 21 are 200 pixels, and
        // row 20 above it is still black.
        QCOMPARE(Pixel(plot, 60, 220), QColor(255, 0, 0));
        QCOMPARE(Pixel(plot, 60, 21), QColor(255, 0, 0));
        QCOMPARE(Pixel(plot, 60, 20), QColor(0, 0, 0));
        // Bar of grey 200, in column 220: rows 155 to 220 are 66 pixels.
        QCOMPARE(Pixel(plot, 220, 155), QColor(255, 0, 0));
        QCOMPARE(Pixel(plot, 220, 154), QColor(0, 0, 0));
        // Empty bins leave the white axis, which ends before x = 276.
        QCOMPARE(Pixel(plot, 21, 220), QColor(255, 255, 255));
        QCOMPARE(Pixel(plot, 275, 220), QColor(255, 255, 255));
        // The vertical axis shares column 20 with bin 0, which is empty here and so does not cover
        // it in red.
        QCOMPARE(Pixel(plot, 20, 100), QColor(255, 255, 255));
        QVERIFY(HasColour(plot, QRect(84, 270, 120, 12), QColor(0, 255, 255)));
        // No green yet, since the read-out first appears when the pointer moves over the plot.
        QVERIFY(!HasShadeOf(plot, QRect(1, 250, 64, 30), QColor(0, 255, 0)));
    }

    // Finds where the title's pixels begin and end in the painted plot and compares that with what
    // the font's metrics predict, so letters squeezed, stretched or run together would show.
    void Issue17_TheTitleIsDrawnSmoothAndAsWideAsItsFontSays()
    {
        auto f = WithImage(TwoGreys());
        THistograma* window = OpenFromMain(*f);
        const QImage plot = Plot(*window);
        // The face the plot asks for is drawn in a face of Arial's metrics.
        QFont arial(QStringLiteral("Arial"));
        arial.setPixelSize(11);
        // QFontInfo names the font really used, not the one asked for. The machine running the
        // test must have this one installed, or the measurements below would be of another face.
        QCOMPARE(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
        const QFontMetrics metrics(arial);
        const QString title = QStringLiteral("HISTOGRAMA DE LA IMAGEN");
        const int left = 84;
        const int top = 270;
        // A column holds ink when any of its rows within the title's height is not black. It reads
        // the same rows the metrics describe.
        const auto ink = [&](int x) {
            for (int y = top; y < top + metrics.height(); ++y)
                if (Pixel(plot, x, y) != QColor(0, 0, 0))
                    return true;
            return false;
        };
        int first = -1;
        int last = -1;
        bool smooth = false;
        for (int x = left; x < plot.width(); ++x) {
            if (!ink(x))
                continue;
            // Set once, at the first column with ink, while last moves on with every further one.
            // Both stay at -1 if nothing was drawn, which the check after the loop catches.
            first = first < 0 ? x : first;
            last = x;
            for (int y = top; y < top + metrics.height(); ++y) {
                const QColor c = Pixel(plot, x, y);
                // Anything between black and the pure colour proves blending; letters drawn
                // without it have just those two.
                smooth = smooth || (c != QColor(0, 0, 0) && c != QColor(0, 255, 255));
            }
        }
        QVERIFY(first >= 0);
        // The ink spans what the font's metrics say the title takes.
        const QRect tight = metrics.tightBoundingRect(title);
        QVERIFY2(std::abs(first - (left + tight.left())) <= 1, qPrintable(QString::number(first)));
        QVERIFY2(std::abs((last - first + 1) - tight.width()) <= 2,
                 qPrintable(QStringLiteral("%1 drawn, %2 measured").arg(last - first + 1).arg(tight.width())));
        // Every space between the words is a gap in the ink.
        for (qsizetype i = title.indexOf(QLatin1Char(' ')); i >= 0; i = title.indexOf(QLatin1Char(' '), i + 1)) {
            // The middle of the space: the width of the text before it plus half a space. For the
            // first one, title.left(i) is "HISTOGRAMA".
            const int gap =
                left + metrics.horizontalAdvance(title.left(i)) + metrics.horizontalAdvance(QLatin1Char(' ')) / 2;
            QVERIFY2(!ink(gap), qPrintable(QStringLiteral("no gap at %1 (after \"%2\")").arg(gap).arg(title.left(i))));
        }
        // Drawn with antialiasing: the edges blend into the black.
        QVERIFY(smooth);
    }

    // Tries points just outside the plot and two opposite corners, (276, 20) and (20, 220), which
    // both belong to it.
    void TheReadOutFollowsThePointerInsideThePlotOnly()
    {
        auto f = WithImage(TwoGreys());
        THistograma* window = OpenFromMain(*f);
        const QRect readout(1, 250, 64, 30);
        // Left of column 20, so nothing may be written.
        MoveTo(*window, QPoint(10, 100));
        QVERIFY(!HasShadeOf(Drawn(*window), readout, QColor(0, 255, 0)));
        MoveTo(*window, QPoint(276, 20));
        const QImage shown = Drawn(*window);
        QVERIFY(HasShadeOf(shown, readout, QColor(0, 255, 0)));
        // Outside the plot the read-out stays as it was.
        MoveTo(*window, QPoint(290, 20));
        QCOMPARE(Drawn(*window), shown);
        // Another place inside the plot gives another text, so the image has to change.
        MoveTo(*window, QPoint(20, 220));
        QVERIFY(Drawn(*window) != shown);
    }

    // The read-out is drawn over the plot and lasts until the next paint. Both a repaint and the
    // return to the window have to bring back exactly the image from before the pointer moved.
    void APaintOfTheWindowDrawsThePlotAnew()
    {
        auto f = WithImage(TwoGreys());
        // A window that is not yet on screen gets no paint events, and repaint() below would do
        // nothing.
        QVERIFY(QTest::qWaitForWindowExposed(f->main.get()));
        THistograma* window = OpenFromMain(*f);
        const QImage plain = Drawn(*window);
        MoveTo(*window, QPoint(100, 100));
        QVERIFY(HasShadeOf(Drawn(*window), QRect(1, 250, 64, 30), QColor(0, 255, 0)));
        // The canvas uncovered: the whole plot is drawn again, without the read-out.
        window->Canvas()->repaint();
        QCOMPARE(Drawn(*window), plain);

        MoveTo(*window, QPoint(100, 100));
        // The image window is the first in the list because it was created first. Going there and
        // back activates the histogram window again.
        f->main->ClientArea()->setActiveSubWindow(f->main->ClientArea()->subWindowList().front());
        f->main->ClientArea()->setActiveSubWindow(window);
        QCOMPARE(Drawn(*window), plain);
    }

    // Shows which of two commands took the key: just the main window's switches the close command
    // on, so closeEnabled tells them apart although the window opened is the same.
    void CtrlMOpensTheHistogramOfTheActiveImage_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<bool>("closeEnabled");
        // Without the advanced options "&Ver histograma" is hidden, and the
        // key reaches the image window's own "&Histograma".
        QTest::newRow("clinical menus") << false << false;
        QTest::newRow("advanced menus") << true << true;
    }

    void CtrlMOpensTheHistogramOfTheActiveImage()
    {
        QFETCH(bool, advanced);
        QFETCH(bool, closeEnabled);
        auto f = WithImage(TwoGreys());
        if (!advanced)
            f->main->HideAdvancedMenus();
        // Off at the start in both rows, or the clinical row could find it enabled from before.
        f->Action("OpcionesCierraHisto")->setEnabled(false);
        f->main->activateWindow();
        // Shortcuts are looked up only in the active window, so the key has to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(f->main.get()));
        TChild* image = f->main->ActiveImageWindow();
        QTest::keyClick(image, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(f->ChildCount(), 2);
        THistograma* window = ActiveHistogram(*f);
        QVERIFY(window);
        QCOMPARE(window->Caption(), QStringLiteral("Histograma de a.bmp"));
        QCOMPARE(f->Action("OpcionesCierraHisto")->isEnabled(), closeEnabled);
    }

    // Each grey is a single bin between empty ones: a maximum at 40 with minima at 39 and 41, and
    // likewise 199, 200 and 201. Hence four minima and two maxima.
    void CountingCriticalPointsShowsTheReport()
    {
        auto f = WithImage(TwoGreys());
        THistograma* window = OpenFromMain(*f);
        QAction* report = window->Action(QStringLiteral("HistoCuantosCriticPts"));
        QVERIFY(!report->isEnabled());
        window->Action(QStringLiteral("HistoDetectCriticPoints"))->trigger();
        QVERIFY(report->isEnabled());
        QCOMPARE(f->prompts.shown.size(), std::size_t{1});
        const ScriptedPrompts::Message& shown = f->prompts.shown.back();
        QCOMPARE(shown.title, QStringLiteral("Puntos Críticos del Histograma"));
        QCOMPARE(shown.text, QStringLiteral("Número de mínimos = 4\nNúmero de máximos = 2\n\n"
                                            "Mínimos: [39 41 199 201 ]\nMáximos: [40 200 ]"));
        QCOMPARE(shown.icon, MessageIcon::None);
        QVERIFY(window->Critical());
        QCOMPARE(window->Critical()->maxima, (std::vector<std::int32_t>{40, 200}));

        // The report command repeats the message from the points kept in the window.
        report->trigger();
        QCOMPARE(f->prompts.shown.size(), std::size_t{2});
        QCOMPARE(f->prompts.shown.back().text, shown.text);
    }

    // The expected bins come from the filter functions themselves, so what is tested is that an
    // action passes the right mode and the typed value, not the arithmetic of the filters.
    void WindowFiltersOpenAFilteredWindowBesideTheSource_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<GreyHistogram>("expected");
        const GreyHistogram h = ComputeHistogram(TwoGreys()).histogram;
        // The typed number is n, the bins on either side, so 2 means a window of 2 x 2 + 1 = 5
        // bins.
        QTest::newRow("mean") << "HistoFilt1"
                              << "2" << FilterHistogram(h, 2, HistogramFilterMode::Mean);
        QTest::newRow("median") << "HistoFilt2"
                                << "1" << FilterHistogram(h, 1, HistogramFilterMode::Median);
        // With n = 0 the window is the bin itself, and its mean changes nothing.
        QTest::newRow("zero is a copy") << "HistoFilt1"
                                        << "0" << h;
        QTest::newRow("constants") << "HistoFilt3"
                                   << "0.5" << FilterHistogramAlpha(h, 0.5f);
    }

    void WindowFiltersOpenAFilteredWindowBesideTheSource()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(GreyHistogram, expected);
        auto f = WithImage(TwoGreys());
        THistograma* source = OpenFromMain(*f);
        // Taken before the command, to prove below that the filter worked on bins of its own and
        // not on the source's.
        const GreyHistogram before = *source->Histogram();
        f->prompts.QueueParameterText(Typed(typed));
        source->Action(action)->trigger();
        THistograma* filtered = ActiveHistogram(*f);
        QVERIFY(filtered && filtered != source);
        QCOMPARE(*filtered->Histogram(), expected);
        QCOMPARE(filtered->Caption(), QStringLiteral("Histograma de a.bmp filtrado"));
        QCOMPARE(filtered->Hint(), QStringLiteral("Histograma de a.bmp filtrado"));
        QCOMPARE(filtered->pos(), source->pos() + QPoint(15, 15));
        // The filtered window keeps the unfiltered picture; recalculating in it depends on that.
        QCOMPARE(filtered->GetPicture(), TwoGreys());
        // Critical points belong to the bins they were counted in, so the new window starts
        // without them.
        QVERIFY(!filtered->Critical());
        QCOMPARE(*source->Histogram(), before);
        QCOMPARE(f->prompts.askedParameters.back().dialogCaption,
                 action == QLatin1String("HistoFilt3") ? std::string("Alfa para filtrar el histograma (alfa+beta=1)")
                                                       : std::string("n de la ventana (n=(ancho_ventana-1)/2"));
    }

    // Back to two windows, the image and the source, with the source in front again: a cancelled
    // filter leaves no empty window behind.
    void CancellingAWindowFilterClosesTheNewWindow()
    {
        auto f = WithImage(TwoGreys());
        THistograma* source = OpenFromMain(*f);
        f->prompts.QueueParameterCancel();
        source->Action(QStringLiteral("HistoFilt2"))->trigger();
        QCOMPARE(f->ChildCount(), 2);
        QCOMPARE(ActiveHistogram(*f), source);
    }

    void RecalculationRestoresTheHistogramOfThePicture()
    {
        auto f = WithImage(TwoGreys());
        THistograma* source = OpenFromMain(*f);
        f->prompts.QueueParameterText(QStringLiteral("3"));
        source->Action(QStringLiteral("HistoFilt1"))->trigger();
        THistograma* filtered = ActiveHistogram(*f);
        // Guards the test itself: if the filter had changed nothing, the recalculation would prove
        // nothing.
        QVERIFY(*filtered->Histogram() != *source->Histogram());
        filtered->Action(QStringLiteral("HistoRecsalculo"))->trigger();
        QCOMPARE(*filtered->Histogram(), ComputeHistogram(TwoGreys()).histogram);
        // The new bins have to be drawn as well as stored: grey 40, in column 60, stands 200
        // pixels high again.
        QCOMPARE(RedPixels(Plot(*filtered), 60), 200);
    }

    // The mode travels as an int, because the enumeration is not declared as a type for test data,
    // and is cast back where it is used.
    void MainWindowFiltersReplaceTheCache_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("mode");
        QTest::newRow("yes is the mean") << true << int(HistogramFilterMode::Mean);
        QTest::newRow("no is the median") << false << int(HistogramFilterMode::Median);
    }

    void MainWindowFiltersReplaceTheCache()
    {
        QFETCH(bool, answer);
        QFETCH(int, mode);
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        // A text of its own, so that the check afterwards can tell that the command put back
        // whatever stood there before.
        f->main->SetStatusText(QStringLiteral("lo que habia"));
        f->prompts.QueueParameterText(QStringLiteral("1"));
        f->prompts.QueueYesNo(answer);
        f->Action("OpcionesFltHisto")->trigger();
        QCOMPARE(f->prompts.asked.size(), std::size_t{1});
        QCOMPARE(f->prompts.asked[0].title, QStringLiteral("¿Usar promedio?"));
        QCOMPARE(f->prompts.asked[0].text,
                 QStringLiteral("Si eliges Si, se usara promedio, de lo contrario se usara mediana"));
        const GreyHistogram expected =
            FilterHistogram(ComputeHistogram(TwoGreys()).histogram, 1, HistogramFilterMode(mode));
        QVERIFY(image->CachedHistogram());
        QCOMPARE(*image->CachedHistogram(), expected);
        // The filter changes the bins alone; the pixel count of the picture's most frequent grey
        // stays at 96.
        QCOMPARE(image->CachedLargestCount(), 96u);
        QCOMPARE(f->main->StatusText(), QStringLiteral("lo que habia"));
        QCOMPARE(f->main->State().SavedStatusText, QStringLiteral("lo que habia"));
        QVERIFY(!QApplication::overrideCursor());
        // Just the image window: the filter works on the cache and shows nothing by itself.
        QCOMPARE(f->ChildCount(), 1);

        // The next histogram window shows the filtered bins; recalculating
        // in it shows the picture's own histogram again.
        THistograma* window = OpenFromMain(*f);
        QCOMPARE(*window->Histogram(), expected);
        window->Action(QStringLiteral("HistoRecsalculo"))->trigger();
        QCOMPARE(*window->Histogram(), ComputeHistogram(TwoGreys()).histogram);
    }

    // Takes one number and asks no second question, since there is no choice between mean and
    // median here.
    void TheSecondMainWindowFilterUsesAlpha()
    {
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        f->prompts.QueueParameterText(Typed(QStringLiteral("0.25")));
        f->Action("OpcionesFltHisto2")->trigger();
        QVERIFY(f->prompts.modalForms.isEmpty());
        QCOMPARE(f->prompts.askedParameters.back().dialogCaption, std::string("Alfa para filtrar el histograma"));
        QCOMPARE(*image->CachedHistogram(), FilterHistogramAlpha(ComputeHistogram(TwoGreys()).histogram, 0.25f));
    }

    // The parameter comes first, and cancelling it has to end the command before the yes-or-no
    // question and before anything is put into the cache.
    void CancellingTheMainWindowFilterAsksNothingMore()
    {
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        f->prompts.QueueParameterCancel();
        f->Action("OpcionesFltHisto")->trigger();
        QVERIFY(f->prompts.modalForms.isEmpty());
        QVERIFY(!image->CachedHistogram());
    }

    // Equalising needs the picture's true histogram, so it must compute one even though a cache
    // exists, and leave that in place of the filtered bins.
    void AnEqualisationReplacesAFilteredCache()
    {
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        f->prompts.QueueParameterText(Typed(QStringLiteral("0.5")));
        f->Action("OpcionesFltHisto2")->trigger();
        f->Action("IgualasHistograma")->trigger();
        QCOMPARE(*image->CachedHistogram(), ComputeHistogram(TwoGreys()).histogram);
    }

    void ThresholdingUsesTheCriticalPointsCountedInTheWindow()
    {
        auto f = WithImage(TwoClusters());
        // Read instead of assumed, so the expected caption does not depend on how many results
        // came before.
        const int counter = f->main->State().ResultCounter;
        THistograma* source = OpenFromMain(*f);
        f->prompts.QueueParameterText(QStringLiteral("2"));
        source->Action(QStringLiteral("HistoFilt1"))->trigger();
        THistograma* smoothed = ActiveHistogram(*f);
        smoothed->Action(QStringLiteral("HistoDetectCriticPoints"))->trigger();
        QCOMPARE(smoothed->Critical()->maxima, (std::vector<std::int32_t>{40, 200}));
        // Between neighbouring minima lies one cluster: 35 to 45 encloses the greys 38, 40 and 42,
        // and 195 to 205 the other three.
        QCOMPARE(smoothed->Critical()->minima, (std::vector<std::int32_t>{35, 45, 195, 205}));

        const int children = f->ChildCount();
        smoothed->Action(QStringLiteral("HistoUmbral"))->trigger();
        QCOMPARE(f->ChildCount(), children + 1);
        TChild* result = f->main->ActiveImageWindow();
        QVERIFY(result);
        // Every pixel takes the maximum of its cluster, so 38 and 42 become 40, and 198 and 202
        // become 200.
        Picture expected(12, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x)
                expected.SetGrey(x, y, x < 6 ? 40 : 200);
        QCOMPARE(result->GetPicture(), expected);
        const QString caption = QStringLiteral("Untitled%1.bmp").arg(counter);
        QCOMPARE(result->Caption(), caption);
        QCOMPARE(result->Hint(), QStringLiteral("Imagen ") + caption);
        // Unlike results opened with a source's path, this one has no path and no magnification.
        QVERIFY(result->ImagePath().isEmpty());
        QCOMPARE(result->Magnification(), 0);
        QCOMPARE(f->main->State().ResultCounter, counter + 1);
    }

    // Without counted points there is no range to assign a grey to, so the pixels pass through as
    // they are; the command neither counts by itself nor complains.
    void ThresholdingBeforeAnyCountGivesThePlainCopy()
    {
        auto f = WithImage(TwoClusters());
        THistograma* window = OpenFromMain(*f);
        window->Action(QStringLiteral("HistoUmbral"))->trigger();
        TChild* result = f->main->ActiveImageWindow();
        QVERIFY(result);
        QCOMPARE(result->GetPicture(), TwoClusters());
    }

    // Labels count from 0, so three dots end at label 2, and the first dot's pixel is written as
    // (0, 0, 1). Binarising makes no labels: -1, and the dot is plain black.
    void GreyValueCommandsOpenOneWindowWithTheirLabels_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("lastLabel");
        QTest::addColumn<QRgb>("firstPixel");
        QTest::newRow("labelling") << "HistoEtiq"
                                   << "Valor de escala de gris a etiquetar" << 2 << qRgb(0, 0, 1);
        QTest::newRow("binarisation") << "HistoBinar"
                                      << "Valor de escala de gris a binarizar" << -1 << qRgb(0, 0, 0);
        QTest::newRow("contours") << "HistoContorn"
                                  << "Valor de escala de gris a contornear" << 2 << qRgb(0, 0, 1);
    }

    void GreyValueCommandsOpenOneWindowWithTheirLabels()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        QFETCH(int, lastLabel);
        QFETCH(QRgb, firstPixel);
        auto f = WithImage(ThreeDots());
        THistograma* window = OpenFromMain(*f);
        const int counter = f->main->State().ResultCounter;
        f->prompts.QueueParameterText(QStringLiteral("40"));
        window->Action(action)->trigger();
        // The same kind of dialog serves three commands, so its caption is what shows that the
        // right one ran.
        QCOMPARE(QString::fromStdString(f->prompts.askedParameters.back().dialogCaption), dialog);
        QCOMPARE(f->prompts.askedParameters.back().label, std::string("valor: (0 a 255)"));
        TChild* result = f->main->ActiveImageWindow();
        QVERIFY(result);
        QCOMPARE(result->Caption(), QStringLiteral("Untitled%1.bmp").arg(counter));
        QCOMPARE(result->LastLabel(), lastLabel);
        // The typed grey is kept with the result in all three cases, also where there are no
        // labels.
        QCOMPARE(result->ClassValue(), 40);
        QVERIFY(result->ImagePath().isEmpty());
        QCOMPARE(result->Magnification(), 0);
        QCOMPARE(result->GetPicture().Colour(0, 0),
                 MakeColour(qRed(firstPixel), qGreen(firstPixel), qBlue(firstPixel)));
        QVERIFY(f->prompts.shown.empty());
    }

    // The grey value is asked for before a window is made or a number used, so cancelling leaves
    // the histogram window in front.
    void CancellingTheGreyValueOpensNothing()
    {
        auto f = WithImage(ThreeDots());
        THistograma* window = OpenFromMain(*f);
        const int children = f->ChildCount();
        f->prompts.QueueParameterCancel();
        window->Action(QStringLiteral("HistoEtiq"))->trigger();
        QCOMPARE(f->ChildCount(), children);
        QCOMPARE(ActiveHistogram(*f), window);
    }

    // The image commands follow the last window, whatever its kind: they survive the closing of
    // the image and go off when the remaining histogram is closed.
    void ClosingTheLastChildDisablesTheImageCommands()
    {
        auto f = WithImage(TwoGreys());
        TChild* image = f->main->ActiveImageWindow();
        OpenFromMain(*f);
        // The image window's own "&Cerrar" leaves the commands on.
        image->Action(QStringLiteral("VentanaCerrar"))->trigger();
        QCOMPARE(f->ChildCount(), 1);
        QVERIFY(f->Action("ArchivoGuardarimagen")->isEnabled());
        // Closing the image need not make the other window active by itself, and the close command
        // acts on the active one.
        f->main->ClientArea()->setActiveSubWindow(f->main->ClientArea()->subWindowList().front());
        f->Action("OpcionesCierraHisto")->trigger();
        QCOMPARE(f->ChildCount(), 0);
        QVERIFY(!f->Action("ArchivoGuardarimagen")->isEnabled());
        QVERIFY(!f->MenuEnabled("OpcionesHistogram"));
        // This menu does not depend on an open window and has to stay available.
        QVERIFY(f->MenuEnabled("MenuMorfologia"));
    }

    // The second call runs with the image in front and must not close it: the command is for
    // histogram windows alone.
    void ClosingAHistogramBesideAnImageLeavesTheCommands()
    {
        auto f = WithImage(TwoGreys());
        OpenFromMain(*f);
        f->Action("OpcionesCierraHisto")->trigger();
        QCOMPARE(f->ChildCount(), 1);
        QVERIFY(f->Action("ArchivoGuardarimagen")->isEnabled());
        // With the image window active the command does nothing.
        f->Action("OpcionesCierraHisto")->trigger();
        QCOMPARE(f->ChildCount(), 1);
    }

    // Closes the window it belongs to. The image stays open, so its commands stay on.
    void ThePopupsCloseCommandClosesItsWindow()
    {
        auto f = WithImage(TwoGreys());
        THistograma* window = OpenFromMain(*f);
        window->Action(QStringLiteral("HistoCierra"))->trigger();
        QCOMPARE(f->ChildCount(), 1);
        QVERIFY(f->Action("ArchivoGuardarimagen")->isEnabled());
    }
};

// Starts the class above. The generated .moc has to follow the class in the same .cpp, because its
// code needs the complete declaration.
VALTO_GUI_TEST_MAIN(HistogramaTest)
#include "Histograma_test.moc"
