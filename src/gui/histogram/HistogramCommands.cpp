// The commands that open, close and filter histograms from the main
// window's "Histo&grama" submenu and from the image window's popup.
#include "app/Main.h"
#include "app/windows/Image.h"
#include "histogram/HistogramFilter.h"
#include "histogram/Histograma.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>

namespace valto {
namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "¿Usar promedio?": true for Yes (the mean), false for No (the median).
bool AskUseMean(Prompts& prompts)
{
    return prompts.AskYesNo(Text(UseMeanTitle), Text(UseMeanText));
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

void TVALTOMain::OpcionesHistogramaExecute()
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    OpenHistogramWindow(*this, *window, true);
    Action(QStringLiteral("OpcionesCierraHisto"))->setEnabled(true);
}

void TVALTOMain::OpcionesCierraHistoExecute()
{
    auto* window = qobject_cast<THistograma*>(area_->currentSubWindow());
    if (!window)
        return;
    // The count still includes the closing window.
    const qsizetype children = area_->subWindowList().size();
    window->close();
    if (children == 1)
        DisableImageCommands();
}

void TVALTOMain::OpcionesFltHistoExecute()
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    const std::optional<int> n = HalfWidthFromResult(prompts_.AskParameter(HalfWidthDialog(FilterOrigin::MainWindow)));
    if (!n)
        return;
    const HistogramFilterMode mode = AskUseMean(prompts_) ? HistogramFilterMode::Mean : HistogramFilterMode::Median;
    FilterIntoCache(*this, *window, [&](const Picture& picture, OperationContext& context) {
        return FilterPictureHistogram(picture, *n, mode, context);
    });
}

void TVALTOMain::OpcionesFltHisto2Execute()
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    const std::optional<float> alpha = AlphaFromResult(prompts_.AskParameter(AlphaDialog(FilterOrigin::MainWindow)));
    if (!alpha)
        return;
    FilterIntoCache(*this, *window, [&](const Picture& picture, OperationContext& context) {
        return FilterPictureHistogramAlpha(picture, *alpha, context);
    });
}

void TChild::HistogramExecute()
{
    // The window manager places this one; "Cerrar His&tograma" is not touched.
    if (auto* main = qobject_cast<TVALTOMain*>(window()))
        main->Guarded([&] { OpenHistogramWindow(*main, *this, false); });
}

}  // namespace valto
