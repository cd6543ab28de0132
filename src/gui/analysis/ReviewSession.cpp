/*
 * Keeps the corrections of an analysis apart from the analysis itself, which stays const, and
 * derives the verified result and the Spanish texts from both. Objects are addressed by row, the
 * cells first and the nucleated cells after them. A correction enters through Correct, which
 * pushes a command on the undo stack; the command calls Apply, which stores it, computes the
 * verified result anew and emits changed. Load and MarkSaved empty the stack, whose clean state
 * tells whether corrections wait to be saved. The free functions put classes, outcomes, verdicts
 * and counts into words.
 */
#include "analysis/ReviewSession.h"

#include "platform/CoreText.h"

#include <QLocale>
#include <QUndoCommand>
#include <QUndoStack>

#include <limits>
#include <utility>

namespace valto {
namespace {

// One correction of one object: undoing it puts back what the object had.
class CorrectionCommand : public QUndoCommand {
public:
    // Both states are held by value, as the review's own entry changes with each undo and redo. An
    // empty optional stands for no correction.
    CorrectionCommand(ReviewSession& session, const ReviewedObject& object, const std::optional<CellCorrection>& before,
                      const std::optional<CellCorrection>& after)
        : session_(session), object_(object), before_(before), after_(after)
    {
        setText(QStringLiteral("%1 %2")
                    .arg(object.kind == ReviewedKind::Cell ? QStringLiteral("célula") : QStringLiteral("núcleo"))
                    .arg(object.number));
    }
    void undo() override { session_.Apply(object_, before_); }
    // QUndoStack calls this as soon as the command is pushed, so pushing is also what applies the
    // correction the first time.
    void redo() override { session_.Apply(object_, after_); }

private:
    ReviewSession& session_;
    ReviewedObject object_;
    std::optional<CellCorrection> before_;
    std::optional<CellCorrection> after_;
};

QString BoxText(const ObjectBox& box)
{
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(box.minX).arg(box.minY).arg(box.maxX).arg(box.maxY);
}

}  // namespace

ReviewSession::ReviewSession(std::shared_ptr<const ImageAnalysisResult> analysis, QObject* parent)
    : QObject(parent), analysis_(std::move(analysis)), undo_(new QUndoStack(this))
{
    // Run with the review still empty, so Verified() has a result from the start. It reads the
    // member because the parameter has been moved from.
    verified_ = VerifyAnalysis(*analysis_, review_);
}

// Undoing every correction made since the last load or save brings the stack back to its clean
// state, and this answers false again.
bool ReviewSession::Unsaved() const
{
    return !undo_->isClean();
}

int ReviewSession::ObjectCount() const
{
    return static_cast<int>(analysis_->cells.size() + analysis_->nucleatedCells.size());
}

// Null for a nucleus's row as well as for one out of range; the other methods use that to tell the
// two kinds apart.
const RedCell* ReviewSession::CellAt(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < analysis_->cells.size()
               ? &analysis_->cells[static_cast<std::size_t>(row)]
               : nullptr;
}

// Nuclei follow the cells: with 40 cells and 3 nuclei, rows 40 to 42 are nuclei and row 41 is
// nucleatedCells[1].
const NucleatedCell* ReviewSession::NucleusAt(int row) const
{
    const auto cells = static_cast<int>(analysis_->cells.size());
    return row >= cells && row < ObjectCount() ? &analysis_->nucleatedCells[static_cast<std::size_t>(row - cells)]
                                               : nullptr;
}

// The number is the label plus one, so label 0 is object 1. A cell and a nucleus can share a
// number, so the kind is part of the identity. The row must be from 0 to ObjectCount() - 1.
ReviewedObject ReviewSession::ObjectAt(int row) const
{
    if (const RedCell* cell = CellAt(row))
        return {ReviewedKind::Cell, cell->label + 1};
    return {ReviewedKind::Nucleus, NucleusAt(row)->label + 1};
}

// Takes the same range of rows as ObjectAt; Select also lets -1 through, so a handler of
// selectionChanged must test for it first.
ObjectBox ReviewSession::BoxAt(int row) const
{
    if (const RedCell* cell = CellAt(row))
        return cell->box;
    return NucleusAt(row)->box;
}

// The reverse of ObjectAt, by a search through the rows; -1 when the analysis has no such object.
int ReviewSession::RowOf(const ReviewedObject& object) const
{
    for (int row = 0; row < ObjectCount(); ++row)
        if (ObjectAt(row) == object)
            return row;
    return -1;
}

// The row of the smallest box that holds the pixel, or -1. Boxes can overlap: where (10, 10)-(19,
// 19), area 100, encloses (12, 12)-(14, 14), area 9, a pixel in both gives the inner object.
// Between equal areas the lower row wins. The test is on the box, not the object's outline.
int ReviewSession::RowAt(const QPoint& pixel) const
{
    int best = -1;
    long long smallest = std::numeric_limits<long long>::max();
    for (int row = 0; row < ObjectCount(); ++row) {
        const ObjectBox box = BoxAt(row);
        if (pixel.x() < box.minX || pixel.x() > box.maxX || pixel.y() < box.minY || pixel.y() > box.maxY)
            continue;
        // Widened before the multiplication, so that a large box does not overflow an int.
        const long long area = static_cast<long long>(box.maxX - box.minX + 1) * (box.maxY - box.minY + 1);
        if (area < smallest) {
            smallest = area;
            best = row;
        }
    }
    return best;
}

namespace {

// The parts of an object's description: what it is with its box and area,
// its measures, its outcome, its correction.
QStringList DescriptionOf(const ReviewSession& session, int row)
{
    if (row < 0 || row >= session.ObjectCount())
        return {};
    QStringList parts;
    if (const RedCell* cell = session.CellAt(row)) {
        parts << QStringLiteral("Célula %1: caja %2, área %3 (%4 a x2000)")
                     .arg(cell->label + 1)
                     .arg(BoxText(cell->box))
                     .arg(cell->area)
                     .arg(cell->scaledArea);
        // The classes are given for accepted cells alone; for a rejected one the outcome added
        // further down says why.
        if (cell->outcome == CellOutcome::Accepted)
            parts << QStringLiteral("forma %1, tamaño %2, tasa %3, hemoglobina %4")
                         .arg(ShapeText(cell->shape).isEmpty() ? QStringLiteral("sin código") : ShapeText(cell->shape))
                         .arg(SizeText(cell->size))
                         .arg(QLocale().toString(static_cast<double>(cell->holeRatio), 'g', 5))
                         .arg(HaemoglobinText(cell->haemoglobin));
    } else {
        const NucleatedCell* nucleus = session.NucleusAt(row);
        QString text = QStringLiteral("Núcleo %1: caja %2, área %3")
                           .arg(nucleus->label + 1)
                           .arg(BoxText(nucleus->box))
                           .arg(nucleus->area);
        // The optional value is read only for a counted nucleus.
        if (nucleus->Counted())
            text += QStringLiteral(", valor %1").arg(*nucleus->nucleolusValue);
        parts << text;
    }
    parts << OutcomeText(session, row);
    if (const CellCorrection* correction = session.Review().Find(session.ObjectAt(row)))
        parts << QStringLiteral("corregida: ") + CorrectionText(*correction);
    return parts;
}

}  // namespace

// On one line, while DescribeInLines gives the same parts one below the other. Both are empty for
// a row out of range.
QString ReviewSession::Describe(int row) const
{
    return DescriptionOf(*this, row).join(QStringLiteral("; "));
}

QString ReviewSession::DescribeInLines(int row) const
{
    return DescriptionOf(*this, row).join(QLatin1Char('\n'));
}

QString ReviewSession::Summarise(int row) const
{
    if (row < 0 || row >= ObjectCount())
        return {};
    // The status bar's line holds the scale, the zoom and the pixel: at
    // 1366 columns in a desktop's font it has room beside them for the
    // object's number and whether it was corrected, and no more. Its
    // outcome, classes and correction are in the tool tip and the list.
    const ReviewedObject object = ObjectAt(row);
    QString text = QStringLiteral("%1 %2")
                       .arg(object.kind == ReviewedKind::Cell ? QStringLiteral("Célula") : QStringLiteral("Núcleo"))
                       .arg(object.number);
    if (review_.Find(object))
        text += QStringLiteral(" (corregida)");
    return text;
}

// The kind of frame the overlay draws, following the correction where it changes how the cell
// counts. Nuclei, uncorrected cells and excluded cells keep the frame of the machine's result.
OverlayKind ReviewSession::FramedAs(int row) const
{
    const RedCell* cell = CellAt(row);
    if (!cell)
        return OverlayKindOf(*NucleusAt(row));
    const CellCorrection* correction = review_.Find(ObjectAt(row));
    if (!correction || correction->excluded)
        return OverlayKindOf(*cell);
    // Changed on a copy, so the analysis keeps the machine's classes. An accepted cell of shape 1
    // corrected to 3 is framed as shape 3; a rejected cell given a shape and nothing else keeps
    // its rejection.
    RedCell counted = *cell;
    if (correction->shape)
        counted.shape = *correction->shape;
    // A rejected cell counts only with all three classes given.
    if (correction->shape && correction->size && correction->haemoglobin)
        counted.outcome = CellOutcome::Accepted;
    return OverlayKindOf(counted);
}

// The way in for the user's corrections; an empty optional takes the object's correction away. The
// check comes before the push, so a correction it throws on leaves neither a change nor an undo
// step.
void ReviewSession::Correct(const ReviewedObject& object, std::optional<CellCorrection> correction)
{
    if (correction)
        CheckCorrection(*analysis_, object, *correction);
    const CellCorrection* now = review_.Find(object);
    const std::optional<CellCorrection> before = now ? std::optional(*now) : std::nullopt;
    // Applying the same correction twice must not add an undo step or make a saved review count as
    // unsaved.
    if (before == correction)
        return;
    undo_->push(new CorrectionCommand(*this, object, before, correction));
}

// Replaces the whole review without passing through the undo stack, so what is loaded counts as
// saved and cannot be undone. The check comes first: when it throws, the session is as it was.
void ReviewSession::Load(const CellReview& review)
{
    CheckReview(*analysis_, review);
    review_ = review;
    verified_ = VerifyAnalysis(*analysis_, review_);
    undo_->clear();
    emit changed();
}

// Clearing returns the stack to its clean state and also drops the history, so undo does not reach
// back past a save.
void ReviewSession::MarkSaved()
{
    undo_->clear();
    emit saved();
}

// Called by the commands' undo and redo. Calling it directly would change the review without an
// undo step and without marking it unsaved. The verified result is renewed before the signal, so
// listeners read the new one.
void ReviewSession::Apply(const ReviewedObject& object, const std::optional<CellCorrection>& correction)
{
    review_.Set(object, correction);
    verified_ = VerifyAnalysis(*analysis_, review_);
    emit changed();
}

// -1 clears the selection. Selecting the present row again emits nothing, which keeps the list and
// the picture from answering each other without end when each follows the other's selection.
void ReviewSession::Select(int row)
{
    if (row < -1 || row >= ObjectCount() || row == selected_)
        return;
    selected_ = row;
    emit selectionChanged(row);
}

// Empty for a code without a name; DescriptionOf puts its own words there.
QString ShapeText(int shape)
{
    switch (shape) {
    case 1: return QStringLiteral("circular");
    case 2: return QStringLiteral("eliptica");
    case 3: return QStringLiteral("corcholata");
    default: return {};
    }
}

QString SizeText(SizeClass size)
{
    switch (size) {
    case SizeClass::Small: return QStringLiteral("chica");
    case SizeClass::Normal: return QStringLiteral("normal");
    case SizeClass::Big: return QStringLiteral("grande");
    case SizeClass::NotMeasured: break;
    }
    return {};
}

QString HaemoglobinText(HaemoglobinClass haemoglobin)
{
    switch (haemoglobin) {
    case HaemoglobinClass::Full: return QStringLiteral("llena");
    case HaemoglobinClass::Normal: return QStringLiteral("normal");
    case HaemoglobinClass::Empty: return QStringLiteral("vacia");
    case HaemoglobinClass::NotMeasured: break;
    }
    return {};
}

// The machine's outcome, which a correction does not change: a rejected cell that was corrected
// still reads as rejected here, and CorrectionText tells the rest.
QString OutcomeText(const ReviewSession& session, int row)
{
    if (const RedCell* cell = session.CellAt(row)) {
        switch (cell->outcome) {
        case CellOutcome::Accepted: return QStringLiteral("aceptada");
        case CellOutcome::TouchesBorder: return QStringLiteral("rechazada: toca el borde");
        case CellOutcome::TooSmall: return QStringLiteral("rechazada: demasiado chica");
        case CellOutcome::TooLarge: return QStringLiteral("rechazada: demasiado grande");
        case CellOutcome::Nucleated: return QStringLiteral("rechazada: tiene núcleo");
        }
        return {};
    }
    const NucleatedCell* nucleus = session.NucleusAt(row);
    return nucleus && nucleus->Counted() ? QStringLiteral("célula nucleada contada")
                                         : QStringLiteral("núcleo demasiado chico, no contado");
}

// Exclusion hides the other fields. A count of one cell is the usual case and goes unmentioned: 2
// cells with shape 3 give "2 células, forma corcholata", and 1 cell with no classes gives an empty
// text.
QString CorrectionText(const CellCorrection& correction)
{
    if (correction.excluded)
        return QStringLiteral("excluida (artefacto)");
    QStringList parts;
    if (correction.cells != 1)
        parts << QStringLiteral("%1 células").arg(correction.cells);
    if (correction.shape)
        parts << QStringLiteral("forma ") + ShapeText(*correction.shape);
    if (correction.size)
        parts << QStringLiteral("tamaño ") + SizeText(*correction.size);
    if (correction.haemoglobin)
        parts << QStringLiteral("hemoglobina ") + HaemoglobinText(*correction.haemoglobin);
    return parts.join(QStringLiteral(", "));
}

QString VerdictsText(const ReviewSession& session)
{
    const VerifiedAnalysis& verified = session.Verified();
    return QStringLiteral("Por la máquina: %1\nVerificado: %2, %3 %4")
        .arg(ToQString(session.Analysis().classification.message), ToQString(verified.classification.message))
        .arg(verified.corrections)
        .arg(verified.corrections == 1 ? QStringLiteral("corrección") : QStringLiteral("correcciones"));
}

// An HTML table with one row for the machine and one for the verified counts. The ten heads must
// keep the order of the counts arrays: three shapes, three sizes, three haemoglobin classes, then
// nucleated cells.
QString CountsTable(const ReviewSession& session)
{
    const auto& machine = session.Analysis().counts.counts;
    const auto& verified = session.Verified().counts.counts;
    static const char* const heads[] = {"circ.", "elíp.", "corch.", "norm.", "gran.",
                                        "chica", "norm.", "llena",  "vacía", "nucl."};
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\"><tr><td></td>"
                                  "<td colspan=\"3\" align=\"center\">Forma</td>"
                                  "<td colspan=\"3\" align=\"center\">Tamaño</td>"
                                  "<td colspan=\"3\" align=\"center\">Hemoglobina</td><td></td></tr><tr><td></td>");
    for (const char* head : heads)
        html += QStringLiteral("<td align=\"right\">%1</td>").arg(QString::fromUtf8(head));
    html += QStringLiteral("</tr><tr><td>Máquina</td>");
    for (std::size_t i = 0; i < machine.size(); ++i)
        html += QStringLiteral("<td align=\"right\">%1</td>").arg(machine[i]);
    html += QStringLiteral("</tr><tr><td>Verificado</td>");
    // Counts that the corrections changed are set in bold: 12 by the machine and 11 verified shows
    // a bold 11. Both arrays are read with the same index, so they must match in length and order.
    for (std::size_t i = 0; i < verified.size(); ++i)
        html += verified[i] == machine[i] ? QStringLiteral("<td align=\"right\">%1</td>").arg(verified[i])
                                          : QStringLiteral("<td align=\"right\"><b>%1</b></td>").arg(verified[i]);
    return html + QStringLiteral("</tr></table>");
}

}  // namespace valto
