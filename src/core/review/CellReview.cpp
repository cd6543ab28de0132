/*
 * Applies a person's per-object corrections to a finished image analysis and makes the counts and
 * the verdict again from both. The corrections are first checked against the objects of the
 * analysis, then a fresh set of counts is built, then those counts are classified. The analysis is
 * taken by const reference throughout, so it can be evaluated again with another review. Objects
 * are addressed by label + 1, and both the lookups and the counting loops depend on that offset.
 */
#include "review/CellReview.h"

#include "frame/Error.h"
#include "segmentation/ShapeMeasures.h"

#include <algorithm>

namespace valto {
namespace {

// The number is one above the label, so number 12 looks for label 11. The pointer leads into
// `analysis.cells` and is valid only while that list lives unchanged.
const RedCell* CellNumbered(const ImageAnalysisResult& analysis, std::int32_t number)
{
    // The cells are in label order, so the number is found by halving.
    const auto at = std::lower_bound(analysis.cells.begin(), analysis.cells.end(), number - 1,
                                     [](const RedCell& cell, std::int32_t label) { return cell.label < label; });
    // The search stops at the first label not below the wanted one, which may belong to another
    // cell when labels have gaps; the equality test turns that case into null.
    return at != analysis.cells.end() && at->label == number - 1 ? &*at : nullptr;
}

// Works as CellNumbered does, so `nucleatedCells` must be in ascending label order too, or
// existing nuclei would be missed.
const NucleatedCell* NucleusNumbered(const ImageAnalysisResult& analysis, std::int32_t number)
{
    const auto at =
        std::lower_bound(analysis.nucleatedCells.begin(), analysis.nucleatedCells.end(), number - 1,
                         [](const NucleatedCell& nucleus, std::int32_t label) { return nucleus.label < label; });
    return at != analysis.nucleatedCells.end() && at->label == number - 1 ? &*at : nullptr;
}

std::string Named(const ReviewedObject& object)
{
    return std::string(ReviewedKindName(object.kind)) + " " + std::to_string(object.number);
}

// Does not return. CheckCorrection relies on that when it dereferences a looked-up pointer after
// refusing the null case.
void Refuse(const ReviewedObject& object, const std::string& reason)
{
    throw Error(Named(object) + ": " + reason);
}

// Any code but the first two falls to CountCorcholata, so the caller has to check the range first,
// as VerifiedCounts does.
std::size_t ShapeCount(int shape)
{
    return shape == ShapeCircular ? CountCircular : shape == ShapeElliptic ? CountElliptic : CountCorcholata;
}

}  // namespace

std::string_view ReviewedKindName(ReviewedKind kind)
{
    return kind == ReviewedKind::Cell ? "cell" : "nucleus";
}

// The match is exact and case-sensitive. The names must stay those of ReviewedKindName, since
// review files are written with one and read with the other.
std::optional<ReviewedKind> ReviewedKindNamed(std::string_view name)
{
    if (name == "cell")
        return ReviewedKind::Cell;
    if (name == "nucleus")
        return ReviewedKind::Nucleus;
    return std::nullopt;
}

const CellCorrection* CellReview::Find(const ReviewedObject& object) const
{
    const auto at = corrections_.find(object);
    return at == corrections_.end() ? nullptr : &at->second;
}

// A second correction of an object replaces the first as a whole, fields are not merged; removing
// an absent one does nothing.
void CellReview::Set(const ReviewedObject& object, std::optional<CellCorrection> correction)
{
    if (correction)
        corrections_[object] = *correction;
    else
        corrections_.erase(object);
}

// The values are checked before the object is looked up, and for excluded objects as well: an
// exclusion with `cells` 0 is still refused.
void CheckCorrection(const ImageAnalysisResult& analysis, const ReviewedObject& object,
                     const CellCorrection& correction)
{
    if (correction.cells < 1 || correction.cells > MostCellsInOneObject)
        Refuse(object, "an object stands for 1 to " + std::to_string(MostCellsInOneObject) + " cells, not " +
                           std::to_string(correction.cells));
    if (correction.shape && (*correction.shape < ShapeCircular || *correction.shape > ShapeCorcholata))
        Refuse(object, "shape " + std::to_string(*correction.shape) + " is not 1, 2 or 3");
    // An empty optional never equals a value, so a class that was not given passes and only an
    // explicit NotMeasured is refused.
    if (correction.size == SizeClass::NotMeasured)
        Refuse(object, "a size class is small, normal or big");
    if (correction.haemoglobin == HaemoglobinClass::NotMeasured)
        Refuse(object, "a haemoglobin class is full, normal or empty");
    if (object.kind == ReviewedKind::Nucleus) {
        const NucleatedCell* nucleus = NucleusNumbered(analysis, object.number);
        if (!nucleus)
            Refuse(object, "no such nucleated cell in this analysis");
        if (correction.shape || correction.size || correction.haemoglobin)
            Refuse(object, "a nucleated cell has no shape, size or haemoglobin class to correct");
        if (!correction.excluded && !nucleus->Counted())
            Refuse(object, "too small to count, it has no nucleolus value");
        return;
    }
    const RedCell* cell = CellNumbered(analysis, object.number);
    if (!cell)
        Refuse(object, "no such cell in this analysis");
    // Without this rule an unmeasured class would reach the last branches in VerifiedCounts and be
    // counted as big or empty.
    if (!correction.excluded && cell->outcome != CellOutcome::Accepted &&
        !(correction.shape && correction.size && correction.haemoglobin))
        Refuse(object, std::string("rejected (") + std::string(OutcomeName(cell->outcome)) +
                           "), it is counted only with its shape, size and haemoglobin class");
}

// Corrections come ordered by kind, then number, so the error names the lowest-numbered cell that
// does not fit, and a nucleus only when all cells do.
void CheckReview(const ImageAnalysisResult& analysis, const CellReview& review)
{
    for (const auto& [object, correction] : review.Corrections())
        CheckCorrection(analysis, object, correction);
}

PatternCounts VerifiedCounts(const ImageAnalysisResult& analysis, const CellReview& review)
{
    // Has to come first: the loops below rely on a valid `cells` and on all three classes for a
    // rejected cell that is counted again.
    CheckReview(analysis, review);
    PatternCounts counts;
    auto& c = counts.counts;
    for (const RedCell& cell : analysis.cells) {
        const CellCorrection* correction = review.Find({ReviewedKind::Cell, cell.label + 1});
        if (correction && correction->excluded)
            continue;
        if (!correction && cell.outcome != CellOutcome::Accepted)
            continue;
        // With `cells` 2 and shape ShapeCircular, a cell of normal size adds 2 to the circular
        // count, 2 to the normal-size count and 2 to the count of its haemoglobin class.
        const std::int32_t n = correction ? correction->cells : 1;
        const int shape = correction && correction->shape ? *correction->shape : cell.shape;
        const SizeClass size = correction && correction->size ? *correction->size : cell.size;
        const HaemoglobinClass haemoglobin =
            correction && correction->haemoglobin ? *correction->haemoglobin : cell.haemoglobin;
        // A cell whose outline gave no shape code still counts by size and haemoglobin, as the analysis counts it.
        if (shape >= ShapeCircular && shape <= ShapeCorcholata)
            c[ShapeCount(shape)] += n;
        c[size == SizeClass::Small ? CountSmall : size == SizeClass::Normal ? CountNormalSize : CountBig] += n;
        c[haemoglobin == HaemoglobinClass::Full     ? CountFull
          : haemoglobin == HaemoglobinClass::Normal ? CountNormalHaemoglobin
                                                    : CountEmpty] += n;
    }
    for (const NucleatedCell& nucleus : analysis.nucleatedCells) {
        const CellCorrection* correction = review.Find({ReviewedKind::Nucleus, nucleus.label + 1});
        // Counted() is asked before the nucleolus value is dereferenced below.
        if (!nucleus.Counted() || (correction && correction->excluded))
            continue;
        const auto n = static_cast<std::size_t>(correction ? correction->cells : 1);
        counts.nucleoli.insert(counts.nucleoli.end(), n, *nucleus.nucleolusValue);
    }
    // Taken from the length of the list, so the two cannot disagree: nuclei standing for 1 and 3
    // cells give four entries and a count of 4.
    c[CountNucleated] = static_cast<std::int32_t>(counts.nucleoli.size());
    return counts;
}

VerifiedAnalysis VerifyAnalysis(const ImageAnalysisResult& analysis, const CellReview& review)
{
    VerifiedAnalysis verified;
    // A review that does not fit throws here, before anything is classified.
    verified.counts = VerifiedCounts(analysis, review);
    PrototypeTable prototypes = analysis.startingPrototypes;
    verified.classification = ClassifyImagePatterns(prototypes, verified.counts);
    verified.corrections = review.Count();
    return verified;
}

}  // namespace valto
