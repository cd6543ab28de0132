#pragma once

#include "analysis/ImageAnalysis.h"
#include "analysis/OverlayPalette.h"
#include "review/CellReview.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QUndoStack;

namespace valto {

// The review of one analysis on its image window: the analysis result as
// the core returned it (read, never recomputed), the technologist's
// corrections with their undo stack, the verified result the core makes of
// them, and the one object selected, which the picture's overlay and the
// cell list both show. The objects are the red cells in label order, then
// the nucleated cells in label order; a row is an index into that order.
class ReviewSession : public QObject {
    Q_OBJECT
public:
    ReviewSession(std::shared_ptr<const ImageAnalysisResult> analysis, QObject* parent = nullptr);

    const ImageAnalysisResult& Analysis() const { return *analysis_; }
    const CellReview& Review() const { return review_; }
    const VerifiedAnalysis& Verified() const { return verified_; }
    QUndoStack* UndoStack() const { return undo_; }
    // Corrections made since the review was last saved (or opened).
    bool Unsaved() const;

    int ObjectCount() const;
    ReviewedObject ObjectAt(int row) const;
    const RedCell* CellAt(int row) const;  // null for a nucleated cell
    const NucleatedCell* NucleusAt(int row) const;  // null for a red cell
    ObjectBox BoxAt(int row) const;
    int RowOf(const ReviewedObject& object) const;  // -1 when there is none
    // The object whose box holds the pixel, the smallest such box when
    // boxes overlap (a nucleus inside its cell); -1 when none does.
    int RowAt(const QPoint& pixel) const;

    // The object as one line for the status bar and its tool tip: number,
    // box, area, shape, size class, hole ratio, outcome and reason, and its
    // correction.
    QString Describe(int row) const;
    // The same, a part a line, for the tool tip over the picture.
    QString DescribeInLines(int row) const;
    // The object in short for the status bar, beside the pixel: its number
    // and whether it was corrected ("Célula 12 (corregida)").
    QString Summarise(int row) const;

    // The kind the object is framed as on the picture and marked as in the
    // list: the machine's, but a red cell given a shape by its correction
    // (or made a counted one) takes that shape's; an excluded object keeps
    // the machine's kind, crossed out.
    OverlayKind FramedAs(int row) const;

    // Corrects an object (nothing: takes its correction back) as one step
    // that Ctrl+Z undoes. A correction that does not fit the object throws
    // valto::Error and changes nothing.
    void Correct(const ReviewedObject& object, std::optional<CellCorrection> correction);
    // Takes the corrections of a saved review (they must fit; otherwise
    // valto::Error and nothing changes). Not a step to undo: what was saved
    // is where the review starts.
    void Load(const CellReview& review);
    // The review was saved: nothing is left to undo.
    void MarkSaved();

    int Selected() const { return selected_; }
    void Select(int row);

    // Sets a correction directly (the undo commands' own step).
    void Apply(const ReviewedObject& object, const std::optional<CellCorrection>& correction);

signals:
    void changed();  // the corrections, and so the verified result, changed
    void saved();  // the review was saved beside the picture
    void selectionChanged(int row);

private:
    std::shared_ptr<const ImageAnalysisResult> analysis_;
    CellReview review_;
    VerifiedAnalysis verified_;
    QUndoStack* undo_;
    int selected_ = -1;
};

// Texts of the review in the program's language.
QString ShapeText(int shape);  // "circular", "eliptica", "corcholata", "" for none
QString SizeText(SizeClass size);  // "chica", "normal", "grande"
QString HaemoglobinText(HaemoglobinClass haemoglobin);  // "normal", "llena", "vacia"
QString OutcomeText(const ReviewSession& session, int row);  // "aceptada", "rechazada: borde", ...
QString CorrectionText(const CellCorrection& correction);  // "excluida", "2 células, eliptica", ...
// "Por la máquina: Es normal\nVerificado: Es normal, 2 correcciones".
QString VerdictsText(const ReviewSession& session);
// The ten counts of the machine and the verified ones as a small table
// (rich text) under their groups, a verified count that differs in bold.
QString CountsTable(const ReviewSession& session);

}  // namespace valto
