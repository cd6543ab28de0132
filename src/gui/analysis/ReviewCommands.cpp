// The image window's commands of the analysis shown over its picture: the
// scale, the overlay, the cell list and the saved review.
#include "analysis/AnalysisOverlay.h"
#include "analysis/CellReviewWindow.h"
#include "analysis/ReviewSession.h"
#include "app/Main.h"
#include "app/windows/Image.h"
#include "frame/Error.h"
#include "platform/Prompts.h"
#include "review/ReviewFile.h"

#include <QAction>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QMdiArea>
#include <QUndoStack>

namespace valto {

// Runs while no analysis is shown: once review_ is set this returns at once, and ShowAnalysis also
// greys the command out.
void TChild::EscalaExecute()
{
    // An analysis shown on the window was counted at its magnification; a
    // new one would not fit it.
    if (review_)
        return;
    auto* main = qobject_cast<TVALTOMain*>(window());
    if (!main)
        return;
    const int magnification = main->GetPrompts().AskScale(magnification_);
    if (magnification == 2)
        return;
    SetMagnification(magnification);
}

// Keeps a review for the next ShowAnalysis, which applies it when the new analysis has this same
// magnification. With 1000 kept here and an analysis at 2000, the review is passed over.
void TChild::SetSavedReview(std::shared_ptr<const CellReview> review, int magnification)
{
    savedReview_ = std::move(review);
    savedReviewMagnification_ = magnification;
}

// Replaces whatever analysis the window shows. Corrections made in the present session win over
// the saved review; they are copied first, because the session holding them is deleted below.
void TChild::ShowAnalysis(std::shared_ptr<const ImageAnalysisResult> analysis)
{
    std::optional<CellReview> carried;
    if (review_ && !review_->Review().Empty())
        carried = review_->Review();
    else if (savedReview_ && savedReviewMagnification_ == analysis->magnification)
        carried = *savedReview_;
    // The list and the overlay both work on the session by reference, so they go before it does.
    // The list is not built again here; RevisarCelulasExecute makes a new one on demand.
    delete reviewWindow_;
    reviewWindow_ = nullptr;
    listSteppedAside_ = false;
    if (overlay_) {
        image_->scene()->removeItem(overlay_);
        delete overlay_;
        overlay_ = nullptr;
    }
    delete review_;
    review_ = new ReviewSession(std::move(analysis), this);
    if (carried) {
        // A saved review that names objects this analysis has not is left
        // out rather than half applied; the file stays as it is.
        try {
            // Loaded before the connections below are made: Load emits changed, and the handler
            // would use overlay_, which is still null here.
            review_->Load(*carried);
        } catch (const Error&) {
        }
    }
    overlay_ = new AnalysisOverlay(*review_, QSize(picture_.Width(), picture_.Height()));
    image_->scene()->addItem(overlay_);
    connect(review_, &ReviewSession::changed, this, [this] {
        overlay_->update();
        UpdateStatusLine();
    });
    connect(review_, &ReviewSession::selectionChanged, this, [this](int row) {
        overlay_->update();
        if (row >= 0) {
            const ObjectBox box = review_->BoxAt(row);
            // Box edges are inclusive pixels, hence the + 1: a box from 10 to 19 is 10 pixels
            // wide.
            image_->ensureVisible(QRectF(box.minX, box.minY, box.maxX - box.minX + 1, box.maxY - box.minY + 1));
        }
    });
    QAction* toggle = Action(QStringLiteral("VerAnalisis"));
    toggle->setEnabled(true);
    toggle->setChecked(true);
    for (const char* name : {"RevisarCelulas", "GuardarRevision"})
        Action(QString::fromUtf8(name))->setEnabled(true);
    QUndoStack* stack = review_->UndoStack();
    QAction* undo = Action(QStringLiteral("DeshacerCorreccion"));
    QAction* redo = Action(QStringLiteral("RehacerCorreccion"));
    // The stack signals changes alone, so the actions first take its present state; otherwise they
    // would keep what the previous session left them.
    undo->setEnabled(stack->canUndo());
    redo->setEnabled(stack->canRedo());
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    Action(QStringLiteral("Escala"))->setEnabled(false);
    UpdateStatusLine();
}

// Creates the list on first use and afterwards brings the same window back to the front.
void TChild::RevisarCelulasExecute()
{
    if (!review_)
        return;
    if (!reviewWindow_) {
        reviewWindow_ = new CellReviewWindow(*this, *review_);
        // Placed once; where the user moves it afterwards, it stays.
        reviewWindow_->PlaceBesidePicture();
        // The list lies over the main window, where it would hide another
        // picture: it steps aside while another image window is the active
        // one and comes back with its own.
        if (QMdiArea* area = mdiArea()) {
            CellReviewWindow* list = reviewWindow_;
            // The list is the connection's context object, so the connection ends when
            // ShowAnalysis deletes the list and the captured pointer is not used after that.
            connect(area, &QMdiArea::subWindowActivated, list, [this, list](QMdiSubWindow* active) {
                if (active == this) {
                    // The flag tells a list hidden by the switch from one the user closed: a
                    // closed list stays closed when its picture becomes active again.
                    if (listSteppedAside_)
                        list->show();
                    listSteppedAside_ = false;
                } else if (qobject_cast<TChild*>(active) && list->isVisible()) {
                    // Activation of no window, or of one that is not an image window, fails the
                    // cast and leaves the list where it is.
                    listSteppedAside_ = true;
                    list->hide();
                }
            });
        }
    }
    listSteppedAside_ = false;
    reviewWindow_->show();
    reviewWindow_->raise();
    reviewWindow_->activateWindow();
}

bool TChild::ReviewUnsaved() const
{
    return review_ && review_->Unsaved();
}

// Marks the present state as clean, so ReviewUnsaved answers false. The corrections themselves
// stay in the session.
void TChild::DropUnsavedReview()
{
    if (review_)
        review_->UndoStack()->setClean();
}

// Asks about each window with unsaved corrections and returns true when closing may go on.
// Cancelling, or a save that fails, returns false at once; reviews saved before that remain saved.
bool TVALTOMain::SettleUnsavedReviews(const QList<TChild*>& windows, bool quitting)
{
    QList<TChild*> dropped;
    for (TChild* window : windows) {
        if (!window->ReviewUnsaved())
            continue;
        const QString text =
            QStringLiteral("Las correcciones de la revisión de células de %1 no se han guardado.\n\n%2")
                .arg(window->Caption(), quitting ? QStringLiteral("¿Guardarlas antes de salir?")
                                                 : QStringLiteral("¿Guardarlas antes de cerrar la imagen?"));
        const UnsavedChoice choice = GetPrompts().AskUnsaved(
            quitting ? QStringLiteral("Salir") : QStringLiteral("Cerrar imagen"), text, QStringLiteral("Guardar"));
        if (choice == UnsavedChoice::Cancel)
            return false;
        if (choice == UnsavedChoice::Discard) {
            // Only noted for now. If the user discards the first window's corrections and cancels
            // at the second, the first still counts as unsaved and will be asked about again.
            dropped.push_back(window);
            continue;
        }
        ClientArea()->setActiveSubWindow(window);
        try {
            window->GuardarRevisionExecute();
        } catch (const std::exception& error) {
            ShowError(error.what());
            return false;
        }
    }
    for (TChild* window : dropped)
        window->DropUnsavedReview();
    return true;
}

// Writes the review beside its image and then marks it saved. Throws when the image has no file,
// so callers must be ready to show the error.
void TChild::GuardarRevisionExecute()
{
    if (!review_)
        return;
    // The checksum is the file's: a result not saved yet has none.
    const QFileInfo file(ImagePath());
    if (ImagePath().isEmpty() || !file.isFile())
        throw Error(PrintableName(Caption().toStdString()) +
                    ": la imagen no está guardada en un archivo; guárdela primero y después su revisión");
    ReviewFile saved;
    saved.file = file.fileName().toStdString();
    saved.sha256 = FileSha256(ImagePath().toStdString());
    saved.magnification = review_->Analysis().magnification;
    saved.review = review_->Review();
    WriteReviewFile(ReviewPathFor(ImagePath().toStdString()), saved);
    // Reached only once the file is written: an exception before this leaves the corrections
    // unsaved. The copy kept here lets a later analysis at the same magnification take the review
    // up again.
    SetSavedReview(std::make_shared<CellReview>(saved.review), saved.magnification);
    review_->MarkSaved();
}

}  // namespace valto
