// The commands that open, close and filter histograms from the main
// window's "Histo&grama" submenu and from the image window's popup.
#include "histogram/HistogramCommands.h"

#include "app/Main.h"
#include "app/windows/Image.h"
#include "histogram/HistogramFilter.h"
#include "histogram/Histograma.h"
#include "platform/CoreText.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>

namespace valto {
namespace {

// "¿Usar promedio?": true for Yes (the mean), false for No (the median).
bool AskUseMean(Prompts& prompts)
{
    return prompts.AskYesNo(ToQString(UseMeanTitle), ToQString(UseMeanText));
}

// Runs one of the two main-window filters into the image window's cache
// under the hourglass, with the status text saved and put back as the
// operation frame does.
template <typename Filter>
void FilterIntoCache(TVALTOMain& main, TChild& window, Filter filter)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        TVALTOMain& main;
        ~Restore()
        {
            main.SetStatusText(main.State().SavedStatusText);
            QApplication::restoreOverrideCursor();
        }
    } restore{main};
    main.State().SavedStatusText = main.StatusText();
    OperationContext context{main.OperationProgress(), main.Messages(), main.Random()};
    window.StoreHistogram(filter(window.GetPicture(), context));
}

}  // namespace

void OpcionesHistogramaExecute(TVALTOMain& main)
{
    TChild* window = main.ActiveImageWindow();
    if (!window)
        return;
    OpenHistogramWindow(main, *window, true);
    main.Action(QStringLiteral("OpcionesCierraHisto"))->setEnabled(true);
}

void OpcionesCierraHistoExecute(TVALTOMain& main)
{
    auto* window = qobject_cast<THistograma*>(main.ClientArea()->currentSubWindow());
    if (!window)
        return;
    // The count still includes the closing window.
    const qsizetype children = main.ClientArea()->subWindowList().size();
    window->close();
    if (children == 1)
        main.DisableImageCommands();
}

void OpcionesFltHistoExecute(TVALTOMain& main)
{
    TChild* window = main.ActiveImageWindow();
    if (!window)
        return;
    Prompts& prompts = main.GetPrompts();
    const std::optional<int> n = HalfWidthFromResult(prompts.AskParameter(HalfWidthDialog(FilterOrigin::MainWindow)));
    if (!n)
        return;
    const HistogramFilterMode mode = AskUseMean(prompts) ? HistogramFilterMode::Mean : HistogramFilterMode::Median;
    FilterIntoCache(main, *window, [&](const Picture& picture, OperationContext& context) {
        return FilterPictureHistogram(picture, *n, mode, context);
    });
}

void OpcionesFltHisto2Execute(TVALTOMain& main)
{
    TChild* window = main.ActiveImageWindow();
    if (!window)
        return;
    const std::optional<float> alpha =
        AlphaFromResult(main.GetPrompts().AskParameter(AlphaDialog(FilterOrigin::MainWindow)));
    if (!alpha)
        return;
    FilterIntoCache(main, *window, [&](const Picture& picture, OperationContext& context) {
        return FilterPictureHistogramAlpha(picture, *alpha, context);
    });
}

void TChild::HistogramExecute()
{
    // The window manager places this one; "Cerrar His&tograma" is not touched.
    if (auto* main = qobject_cast<TVALTOMain*>(window()))
        OpenHistogramWindow(*main, *this, false);
}

}  // namespace valto
