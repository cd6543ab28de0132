/*
 * Runs an image command from its questions to its result window and shows progress on the main
 * window meanwhile. A framed run goes through BeginOperation, which sets the hourglass, makes the
 * working copies and readies the bar, then the routine, then EndOperation, which opens the result
 * and puts the frame back; AbortOperation puts it back without a window. The working copies, the
 * busy-cursor flag and the saved status text are the state these steps share. Operations that need
 * a structuring element bypass this frame.
 */
#include "app/windows/OperationFrame.h"

#include "app/Main.h"
#include "app/windows/Image.h"
#include "morphology/Unidad_EE.h"
#include "platform/CoreText.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QMdiArea>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>

namespace valto {

void FrameProgress::SetMaximum(int maximum)
{
    main_.ProgressBar()->setMaximum(maximum);
}

void FrameProgress::SetPosition(int position)
{
    main_.ProgressBar()->setValue(position);
    // The routine runs inside one call, with no return to the event loop in between, so the bar is
    // painted at once instead of being queued for later.
    main_.ProgressBar()->repaint();
}

void FrameProgress::Step()
{
    QProgressBar* bar = main_.ProgressBar();
    // QProgressBar ignores a value outside its range, so steps past a nonzero maximum leave the
    // bar where it stands.
    bar->setValue(bar->value() + 1);
    bar->repaint();
}

void FrameProgress::SetStatus(const std::string& text)
{
    main_.SetStatusText(ToQString(text));
    main_.statusBar()->repaint();
}

std::string FrameProgress::Status() const
{
    return main_.StatusText().toStdString();
}

void FrameProgress::SetVisible(bool visible)
{
    QProgressBar* bar = main_.ProgressBar();
    bar->setEnabled(visible);
    if (visible) {
        QToolBar* tools = main_.ToolBar();
        // Keeps the left edge 214 pixels from the toolbar's right end and centres the bar
        // vertically: a toolbar of 800 by 40 with a bar 20 high gives (586, 10).
        bar->move(tools->width() - 214, (tools->height() - bar->height()) / 2);
        bar->show();
        bar->raise();
    } else {
        bar->hide();
    }
    bar->repaint();
}

Progress& TVALTOMain::OperationProgress()
{
    return *progress_;
}

void TVALTOMain::BeginOperation(const QString& statusText, const Picture& source)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so this flag records that exactly one restore is owed.
    busyCursor_ = true;
    copies_ = std::make_unique<WorkingCopies>(MakeWorkingCopies(source));
    ShowOperationStarted(statusText);
}

void TVALTOMain::BeginOperation(const QString& statusText, const Picture& source, const ImageOperation& op)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busyCursor_ = true;
    copies_ = std::make_unique<WorkingCopies>(MakeWorkingCopies(op, source));
    ShowOperationStarted(statusText);
}

// Needs copies_ to be filled already, because the bar's range comes from the result's height: 200
// rows give 0 to 200, one step per row.
void TVALTOMain::ShowOperationStarted(const QString& statusText)
{
    progressBar_->move(toolBar_->width() - 214, (toolBar_->height() - progressBar_->height()) / 2);
    progressBar_->setEnabled(true);
    progressBar_->show();
    progressBar_->raise();
    progressBar_->setMinimum(0);
    progressBar_->setMaximum(copies_->result.Height());
    progressBar_->setValue(0);

    // Must precede the new text, or RestoreFrame would bring back the operation's own message.
    state_.SavedStatusText = StatusText();
    SetStatusText(statusText);
    statusBar()->repaint();

    // Each framed operation starts from a fresh seed.
    random_.state = seeds_();
}

void TVALTOMain::RestoreFrame()
{
    // With no operation open there is nothing to undo, so a second call leaves a newer status text
    // alone.
    if (!copies_ && !busyCursor_)
        return;
    SetStatusText(state_.SavedStatusText);
    statusBar()->repaint();
    progressBar_->hide();
    progressBar_->setEnabled(false);
    copies_.reset();
    if (busyCursor_) {
        QApplication::restoreOverrideCursor();
        busyCursor_ = false;
    }
}

// When the result passed is the one in copies_, the reference is dead on return, since restoring
// the frame frees the copies.
void TVALTOMain::EndOperation(const QString& name, const Picture& result, int magnification)
{
    // `result` may be ResultCopy itself, which lives until the window has
    // its own copy; the frame is put back even when the window cannot be made.
    const auto restore = qScopeGuard([this] { RestoreFrame(); });
    OpenResultWindow(name, result, magnification);
}

void TVALTOMain::AbortOperation()
{
    RestoreFrame();
}

void TVALTOMain::RunImageOperation(const ImageOperation& op)
{
    Guarded([&] {
        TChild* window = ActiveImageWindow();
        if (!window)
            return;
        // All questions come before any frame is set up, so a refused answer can simply return;
        // answers stored earlier in the loop are not rolled back.
        for (const ParameterSpec& question : op.params)
            if (!StoreParameter(question, prompts_.AskParameter(question), state_.EffectsData))
                return;
        if (op.needsElement) {
            // Morphology works on a new window of its own: no result number,
            // no progress bar and no busy cursor, and its status text stays.
            if (creaEE_)
                creaEE_->EnsureElement();
            SetStatusText(ToQString(op.status));
            statusBar()->repaint();
            Progress quiet;
            OperationContext context{quiet, sink_, RandomState{seeds_()}};
            // The editor's element, read by the routine as it is now.
            if (creaEE_)
                context.element = &creaEE_->Element();
            Picture picture = RunOperation(op, window->GetPicture(), state_.EffectsData, context);
            auto* result = new TChild(area_);
            result->SetPicture(std::move(picture));
            result->SetNeedsSaving(true);
            FitWindowToPicture(*result);
            area_->addSubWindow(result);
            result->show();
            area_->setActiveSubWindow(result);
            FitWindowToPicture(*result);
            PlaceInsideArea(*result);
            return;
        }
        BeginOperation(ToQString(op.status), window->GetPicture(), op);
        // Built after BeginOperation so that it takes the newly seeded random state; the advanced
        // state is copied back once the routine ends.
        OperationContext context{*progress_, sink_, random_};
        RunOperation(op, *copies_, state_.EffectsData, context,
                     op.needsHistogram ? &window->HistogramCache() : nullptr);
        random_ = context.random;
        EndOperation(window->ImagePath(), copies_->result, window->Magnification());
    });
}

}  // namespace valto
