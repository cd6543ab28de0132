#include "analysis/FieldQuality.h"

namespace valto {

std::string QualityFlags::Text() const
{
    std::string text;
    for (int i = 0; i < QualityFlagCount; ++i) {
        const auto flag = static_cast<QualityFlag>(i);
        if (!Has(flag))
            continue;
        if (!text.empty())
            text += ';';
        text += QualityFlagName(flag);
    }
    return text;
}

const char* QualityFlagName(QualityFlag flag)
{
    switch (flag) {
    case QualityFlag::NoCells: return "no-cells";
    case QualityFlag::FewCells: return "few-cells";
    case QualityFlag::GreyClasses: return "grey-classes";
    case QualityFlag::GiantObject: return "giant-object";
    case QualityFlag::ManyRejected: return "many-rejected";
    case QualityFlag::MissingElement: return "missing-element";
    }
    return "";
}

bool MakesUnanalysable(QualityFlag flag)
{
    return flag != QualityFlag::FewCells && flag != QualityFlag::GreyClasses;
}

FieldQuality AssessField(const ImageAnalysisResult& analysis, int width, int height, int minimumCells,
                         bool missingElement)
{
    FieldQuality quality;
    const int accepted = AcceptedCells(analysis.counts);
    if (accepted == 0)
        quality.flags.Add(QualityFlag::NoCells);
    else if (accepted < minimumCells)
        quality.flags.Add(QualityFlag::FewCells);
    if (analysis.classes.size() != ExpectedGreyClasses)
        quality.flags.Add(QualityFlag::GreyClasses);

    // Half the picture: a segmentation that took the background for cells
    // leaves one such object; the largest real cell of the shared smears
    // covers under a twentieth.
    const std::int64_t pixels = std::int64_t{width} * height;
    std::int64_t clear = 0;  // objects whose box does not touch the border
    std::int64_t sizedOut = 0;
    for (const RedCell& cell : analysis.cells) {
        if (2 * std::int64_t{cell.area} > pixels)
            quality.flags.Add(QualityFlag::GiantObject);
        if (cell.outcome == CellOutcome::TouchesBorder)
            continue;
        ++clear;
        sizedOut += cell.outcome == CellOutcome::TooSmall || cell.outcome == CellOutcome::TooLarge ? 1 : 0;
    }
    // Cells cut by the border and nucleated cells are expected in any field;
    // objects of the wrong size for the magnification are not. The shared
    // smears taken at the magnification they were made for reject at most
    // 43 % so, those at another one 72 % and more.
    if (2 * sizedOut > clear)
        quality.flags.Add(QualityFlag::ManyRejected);
    if (missingElement)
        quality.flags.Add(QualityFlag::MissingElement);

    for (int i = 0; i < QualityFlagCount; ++i)
        if (quality.flags.Has(static_cast<QualityFlag>(i)) && MakesUnanalysable(static_cast<QualityFlag>(i)))
            quality.analysable = false;
    return quality;
}

}  // namespace valto
