#include "app/windows/OperationFrame.h"

#include "app/Main.h"
#include "app/windows/Image.h"
#include "morphology/Unidad_EE.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QMdiArea>
#include <QProgressBar>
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
    main_.ProgressBar()->repaint();
}

void FrameProgress::Step()
{
    QProgressBar* bar = main_.ProgressBar();
    bar->setValue(bar->value() + 1);
    bar->repaint();
}

void FrameProgress::SetStatus(const std::string& text)
{
    main_.SetStatusText(QString::fromStdString(text));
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
    busyCursor_ = true;
    resultCopy_ = std::make_unique<Picture>(source);
    sourceCopy_ = std::make_unique<Picture>(source);

    progressBar_->move(toolBar_->width() - 214, (toolBar_->height() - progressBar_->height()) / 2);
    progressBar_->setEnabled(true);
    progressBar_->show();
    progressBar_->raise();
    progressBar_->setMinimum(0);
    progressBar_->setMaximum(resultCopy_->Height());
    progressBar_->setValue(0);

    state_.SavedStatusText = StatusText();
    SetStatusText(statusText);
    statusBar()->repaint();

    random_.state = ClockSeed();
}

void TVALTOMain::EndOperation(const QString& name, const Picture& result, int magnification)
{
    SetStatusText(state_.SavedStatusText);
    statusBar()->repaint();
    progressBar_->hide();
    progressBar_->setEnabled(false);
    // The copies and the cursor are put back even when the window cannot be made.
    struct Finish {
        TVALTOMain& main;
        ~Finish()
        {
            main.resultCopy_.reset();
            main.sourceCopy_.reset();
            if (main.busyCursor_) {
                QApplication::restoreOverrideCursor();
                main.busyCursor_ = false;
            }
        }
    } finish{*this};
    OpenResultWindow(name, result, magnification);
}

void TVALTOMain::AbortOperation()
{
    if (!resultCopy_ && !busyCursor_)
        return;
    SetStatusText(state_.SavedStatusText);
    statusBar()->repaint();
    progressBar_->hide();
    progressBar_->setEnabled(false);
    resultCopy_.reset();
    sourceCopy_.reset();
    if (busyCursor_) {
        QApplication::restoreOverrideCursor();
        busyCursor_ = false;
    }
}

void TVALTOMain::RunImageOperation(const ImageOperation& op)
{
    TChild* window = ActiveImageWindow();
    if (!window)
        return;
    try {
        for (const ParameterSpec& question : op.params)
            if (!StoreParameter(question, prompts_.AskParameter(question), state_.EffectsData))
                return;
        if (op.needsHistogram) {
            window->StoreHistogram(ComputeHistogram(window->GetPicture()));
            state_.EffectsData.HistogramRef = window->CachedHistogram();
            state_.EffectsData.LowestCount = window->CachedLowestCount();
            state_.EffectsData.LargestCount = window->CachedLargestCount();
        }
        if (op.needsElement) {
            // Morphology works on a new window of its own: no result number,
            // no progress bar and no busy cursor, and its status text stays.
            if (creaEE_)
                creaEE_->EnsureElement();
            auto* result = new TChild(area_);
            result->SetPicture(window->GetPicture());
            FitWindowToPicture(*result);
            SetStatusText(QString::fromUtf8(op.status.data(), qsizetype(op.status.size())));
            statusBar()->repaint();
            try {
                Picture picture = window->GetPicture();
                const Picture source = picture;
                Progress quiet;
                OperationContext context{quiet, sink_, RandomState{ClockSeed()}};
                op.run(source, picture, state_.EffectsData, context);
                result->SetPicture(std::move(picture));
            } catch (...) {
                delete result;
                throw;
            }
            area_->addSubWindow(result);
            result->show();
            area_->setActiveSubWindow(result);
            return;
        }
        BeginOperation(QString::fromUtf8(op.status.data(), qsizetype(op.status.size())), window->GetPicture());
        OperationContext context{*progress_, sink_, random_};
        op.run(*sourceCopy_, *resultCopy_, state_.EffectsData, context);
        random_ = context.random;
        EndOperation(window->ImagePath(), *resultCopy_, window->Magnification());
    } catch (const std::exception& error) {
        AbortOperation();
        ShowError(error);
    }
}

}  // namespace valto
