#pragma once

#include "analysis/ImageAnalysis.h"
#include "classifier/ImageClassifier.h"
#include "classifier/PatternCounts.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace valto {

// A technologist's review of one analysis: corrections of single objects,
// from which the counts and the verdict are made again. The machine's own
// result is never changed; the verified one is always computed from it and
// the corrections, never edited by hand.

// The two kinds of object a review can correct, named as in the per-object
// table of valto-cli batch --cells ("cell", "nucleus").
enum class ReviewedKind { Cell, Nucleus };

std::string_view ReviewedKindName(ReviewedKind kind);
// "cell" or "nucleus"; nothing for any other name.
std::optional<ReviewedKind> ReviewedKindNamed(std::string_view name);

// An object of the analysis: its kind and its number, label + 1, the number
// the --cells table and the desktop's overlay show.
struct ReviewedObject {
    ReviewedKind kind = ReviewedKind::Cell;
    std::int32_t number = 0;

    auto operator<=>(const ReviewedObject&) const = default;
};

// The most cells one fused object can be said to hold.
inline constexpr std::int32_t MostCellsInOneObject = 50;

// What the technologist said about one object. A red cell can be given
// another shape (1, 2, 3), size or haemoglobin class, be excluded (an
// artefact: a scale bar, a line, dirt) or stand for `cells` cells of its
// classes (a fused pair counted as one). A rejected red cell becomes a
// counted one when all three classes are given, since the machine measured
// none. A nucleated cell can be excluded or stand for several; it has no
// classes of its own.
struct CellCorrection {
    bool excluded = false;
    std::int32_t cells = 1;
    std::optional<int> shape = std::nullopt;
    std::optional<SizeClass> size = std::nullopt;
    std::optional<HaemoglobinClass> haemoglobin = std::nullopt;

    bool operator==(const CellCorrection&) const = default;
};

// The corrections of one analysis, at most one per object.
class CellReview {
public:
    using Map = std::map<ReviewedObject, CellCorrection>;

    const CellCorrection* Find(const ReviewedObject& object) const;
    // Sets (or, with nothing, removes) the correction of an object.
    void Set(const ReviewedObject& object, std::optional<CellCorrection> correction);
    const Map& Corrections() const { return corrections_; }
    int Count() const { return static_cast<int>(corrections_.size()); }
    bool Empty() const { return corrections_.empty(); }

    bool operator==(const CellReview&) const = default;

private:
    Map corrections_;
};

// Refuses a correction that does not fit the analysis's object: a number
// that names no object, a shape other than 1 to 3, a class "not measured",
// fewer than 1 or more than MostCellsInOneObject cells, classes given to a
// nucleated cell, a nucleated cell too small to count made to count, or a
// rejected red cell counted without all three classes. Throws valto::Error
// whose text names the object ("cell 12: ...").
void CheckCorrection(const ImageAnalysisResult& analysis, const ReviewedObject& object,
                     const CellCorrection& correction);

// CheckCorrection of every correction of a review.
void CheckReview(const ImageAnalysisResult& analysis, const CellReview& review);

// The ten counts and the nucleolus list as the corrections make them: each
// counted red cell adds its (corrected) shape, size and haemoglobin class
// `cells` times, an excluded one nothing; each counted nucleated cell adds
// its nucleolus value `cells` times, in label order. Without corrections
// these are the machine's counts. A review that does not fit throws as
// CheckReview.
PatternCounts VerifiedCounts(const ImageAnalysisResult& analysis, const CellReview& review);

// The counts, the verdict and the number of corrections of a review: what a
// stored analysis keeps as its verified result.
struct VerifiedAnalysis {
    PatternCounts counts;
    ImageClassification classification;
    int corrections = 0;

    int Verdict() const { return classification.verdict; }
};

// The verified counts classified by the same classifier and rule base as
// the analysis, on a copy of the prototype table the analysis started from,
// so that a review without corrections gives the machine's verdict, and the
// same review gives the same verdict however often it is made again, on
// the desktop as in valto-cli. No table of the program learns from it.
VerifiedAnalysis VerifyAnalysis(const ImageAnalysisResult& analysis, const CellReview& review);

}  // namespace valto
