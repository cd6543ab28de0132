#pragma once

#include "analysis/ImageAnalysis.h"
#include "classifier/PooledCounts.h"

#include <cstdint>
#include <string>

namespace valto {

// What a laboratory needs to know of one analysed field before it trusts
// its verdict: the verdict itself is always the analysis's own, but a field
// the method does not fit is marked not analysable and left out of a
// sample's pool.
enum class QualityFlag : std::uint8_t {
    NoCells,  // no red cell was accepted
    FewCells,  // fewer accepted red cells than the minimum asked (one at least)
    GreyClasses,  // the segmentation found other than three grey classes
    GiantObject,  // one object of the red-cell class covers more than half the picture
    ManyRejected,  // more than half the objects clear of the border were too small or too large
    MissingElement,  // a predesigned structuring element was missing: the nucleus stage ran without it
};

inline constexpr int QualityFlagCount = 6;

// The accepted red cells a field needs before its counts are worth a
// verdict of their own; below it the field is flagged few-cells, and a
// sample pools its fields to reach it.
inline constexpr int DefaultMinimumCells = 100;
// Background, red cells and nucleoli: the classes the analysis takes apart.
inline constexpr int ExpectedGreyClasses = 3;

// A set of flags, kept in the order of QualityFlag.
class QualityFlags {
public:
    void Add(QualityFlag flag) { bits_ |= Bit(flag); }
    void Remove(QualityFlag flag) { bits_ &= static_cast<std::uint32_t>(~Bit(flag)); }
    bool Has(QualityFlag flag) const { return (bits_ & Bit(flag)) != 0; }
    bool Empty() const { return bits_ == 0; }
    QualityFlags& operator|=(QualityFlags other)
    {
        bits_ |= other.bits_;
        return *this;
    }
    bool operator==(const QualityFlags&) const = default;

    // "no-cells;few-cells": the names in flag order, "" when none.
    std::string Text() const;

private:
    static std::uint32_t Bit(QualityFlag flag) { return 1u << static_cast<unsigned>(flag); }
    std::uint32_t bits_ = 0;
};

// "no-cells", "few-cells", "grey-classes", "giant-object", "many-rejected", "missing-element".
const char* QualityFlagName(QualityFlag flag);

// Whether a flag says the method does not fit the field, so that its counts
// must not be pooled: no-cells, giant-object, many-rejected and
// missing-element do; few-cells and grey-classes only warn (a field of few
// cells is what pooling is for, and two or four classes still give measured
// cells).
bool MakesUnanalysable(QualityFlag flag);

struct FieldQuality {
    QualityFlags flags;
    bool analysable = true;
};

// The flags of one analysed field of width x height pixels, with
// `minimumCells` accepted cells asked for (0: no minimum) and whether a
// predesigned element was missing when it ran. A 100 x 100 field whose
// largest object has 5001 pixels is giant-object, one of 5000 is not; 4 of
// 8 objects clear of the border rejected for their size is not
// many-rejected, 5 of 9 is.
FieldQuality AssessField(const ImageAnalysisResult& analysis, int width, int height, int minimumCells,
                         bool missingElement);

}  // namespace valto
