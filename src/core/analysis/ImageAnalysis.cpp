/*
 * Finds and measures the nucleoli and red cells of one smear picture, then classifies the field
 * and writes its report. Both AnalyseImage overloads end in Analyse, which filters and segments
 * the picture, then runs the nucleolus steps before the red-cell step, because MeasureRedCells
 * rejects cells by the boxes FindNucleoli returned. The steps share one scratch picture, and each
 * overwrites what the last one left there, so results must be copied out as boxes, areas and
 * counts. The counts must be complete before the classifier and the report read them.
 */
#include "analysis/ImageAnalysis.h"

#include "analysis/NucleiCount.h"
#include "filters/OrderStatistics.h"
#include "frame/Error.h"
#include "histogram/Segmentation.h"
#include "segmentation/ObjectClasses.h"
#include "segmentation/ShapeMeasures.h"

#include <cstddef>
#include <utility>

namespace valto {
namespace {

bool Inside(const ObjectBox& inner, const ObjectBox& outer)
{
    // The limits are inclusive, so two equal boxes lie inside each other.
    return inner.minX >= outer.minX && inner.minY >= outer.minY && inner.maxX <= outer.maxX && inner.maxY <= outer.maxY;
}

bool TouchesBorder(const ObjectBox& box, const Picture& picture)
{
    // Box coordinates are inclusive pixel positions: in a picture 100 pixels wide, maxX 99 touches
    // the border and 98 does not.
    return box.minX == 0 || box.maxX == picture.Width() - 1 || box.minY == 0 || box.maxY == picture.Height() - 1;
}

// Stage B's first half: the boxes of the nucleolus class's objects.
std::vector<Nucleolus> FindNucleoli(const Picture& segmented, std::int32_t g, Picture& contours, OperationContext& ctx)
{
    Progress& progress = ctx.progress;
    progress.SetPosition(0);
    progress.SetStatus("Detectando contornos de los nucleolos, objetos tipo " + std::to_string(g));
    const int last = ContourClass(g, contours, segmented, ctx);

    progress.SetMaximum(last + 1);
    progress.SetPosition(0);
    progress.SetStatus("Extrayendo nucleolos.");
    // The masks of ExtractAllMasks, cut one at a time and each freed before the next.
    const auto boxes = FindObjectBoxes(contours, last);
    // Labels from this number on are skipped below, which is what makes dereferencing their boxes
    // unnecessary. With masks 4 and last 6, labels 0 to 3 are measured while 4 to 6 still step the
    // bar to its maximum.
    const std::size_t masks = LabelsBeforeFirstMissing(boxes);
    std::vector<Nucleolus> nucleoli;
    for (int l = 0; l <= last; ++l) {
        progress.Step();
        if (static_cast<std::size_t>(l) >= masks)
            continue;
        Nucleolus nucleolus;
        nucleolus.label = l;
        nucleolus.box = *boxes[static_cast<std::size_t>(l)];
        nucleolus.area = MeasureSize(ObjectMaskInBox(contours, l, nucleolus.box), false, ctx);
        // A nucleolus of 49 pixels stays in the list with kept false; from 50 on its box can
        // reject a red cell.
        nucleolus.kept = nucleolus.area >= MinimumNucleusArea;
        if (nucleolus.kept)
            progress.SetStatus("Extrayendo el nucleolo #" + std::to_string(l + 1));
        nucleoli.push_back(nucleolus);
    }
    return nucleoli;
}

// Stages C and D on the red-cell class g.
std::vector<RedCell> MeasureRedCells(const Picture& segmented, std::int32_t g, double factor,
                                     const std::vector<Nucleolus>& nucleoli, PatternCounts& counts, Picture& contours,
                                     OperationContext& ctx)
{
    Progress& progress = ctx.progress;
    progress.SetPosition(0);
    progress.SetStatus("Detectando contornos de las celulas, objetos tipo " + std::to_string(g));
    // This overwrites the picture the nucleolus steps worked in; their boxes were copied out
    // before, so nothing of theirs is lost.
    const int last = ContourClass(g, contours, segmented, ctx);

    progress.SetMaximum(last + 1);
    progress.SetPosition(0);
    progress.SetStatus("Extrayendo objetos");
    // The masks of ExtractAllMasks, cut one at a time and each freed before the next.
    const auto boxes = FindObjectBoxes(contours, last);
    const std::size_t masks = LabelsBeforeFirstMissing(boxes);
    std::vector<RedCell> cells;
    // The traces of the accepted cells, by label, for stage D.
    std::vector<std::optional<detail::TracedCell>> traces(boxes.size());
    for (int h = 0; h <= last; ++h) {
        progress.Step();
        if (static_cast<std::size_t>(h) >= masks)
            continue;
        RedCell cell;
        cell.label = h;
        cell.box = *boxes[static_cast<std::size_t>(h)];
        auto& trace = traces[static_cast<std::size_t>(h)];
        trace.emplace(ObjectMaskInBox(contours, h, cell.box), ctx.messages);
        // An invalid mask has area -1, and its scaled area stays below SmallestCellArea, so it
        // ends as a border or too small object and never reaches the measuring loop.
        cell.area = trace->Area();
        cell.scaledArea = ScaledArea(cell.area, factor);
        // The first test that holds decides the outcome: a tiny object on the border is
        // TouchesBorder, not TooSmall. AssessField relies on this order, since it leaves border
        // objects out of its share of wrongly sized ones.
        if (TouchesBorder(cell.box, contours))
            cell.outcome = CellOutcome::TouchesBorder;
        else if (cell.scaledArea < SmallestCellArea)
            cell.outcome = CellOutcome::TooSmall;
        else if (cell.scaledArea > LargestCellArea)
            cell.outcome = CellOutcome::TooLarge;
        else {
            // Both directions are tested, because the nucleolus box may also be the larger one and
            // enclose the cell's.
            for (const Nucleolus& nucleolus : nucleoli)
                if (nucleolus.kept && (Inside(nucleolus.box, cell.box) || Inside(cell.box, nucleolus.box))) {
                    cell.outcome = CellOutcome::Nucleated;
                    break;
                }
            if (cell.outcome == CellOutcome::Accepted)
                progress.SetStatus("Objeto #" + std::to_string(h + 1) + " extraído.");
        }
        // An empty trace is how the second loop recognises a rejected cell; dropping it here also
        // frees its working data early.
        if (cell.outcome != CellOutcome::Accepted)
            trace.reset();
        cells.push_back(cell);
    }

    progress.SetMaximum(last + 1);
    progress.SetPosition(0);
    progress.SetStatus("Extrayendo caracteristicas de los objetos.");
    std::size_t index = 0;
    for (int h = 0; h <= last; ++h) {
        progress.Step();
        auto& trace = traces[static_cast<std::size_t>(h)];
        if (!trace)
            continue;
        // Cells were added in ascending label order, and each remaining trace has its cell, so the
        // search moves forward, always ends and never needs to restart.
        while (cells[index].label != h)
            ++index;
        RedCell& cell = cells[index];
        progress.SetStatus("Extrayendo caracteristicas del objeto #" + std::to_string(h + 1));
        // A shape code other than these three adds to no shape count, yet the cell is still
        // counted by size and haemoglobin, so the three groups of counts need not have equal sums.
        cell.shape = trace->Shape();
        if (cell.shape == ShapeCircular)
            ++counts.counts[CountCircular];
        else if (cell.shape == ShapeElliptic)
            ++counts.counts[CountElliptic];
        else if (cell.shape == ShapeCorcholata)
            ++counts.counts[CountCorcholata];
        // The area is the one stage C measured on the same mask.
        cell.size = SizeClassOf(cell.scaledArea);
        // At magnification 800 an area of 500 pixels scales to 3125 and counts as normal, 400
        // scales to 2500 and counts as small.
        ++counts.counts[cell.size == SizeClass::Small    ? CountSmall
                        : cell.size == SizeClass::Normal ? CountNormalSize
                                                         : CountBig];
        cell.holeRatio = trace->HoleRatio();
        cell.haemoglobin = HaemoglobinClassOf(cell.holeRatio);
        ++counts.counts[cell.haemoglobin == HaemoglobinClass::Full     ? CountFull
                        : cell.haemoglobin == HaemoglobinClass::Normal ? CountNormalHaemoglobin
                                                                       : CountEmpty];
        trace.reset();
    }
    return cells;
}

}  // namespace

namespace detail {

TracedCell::TracedCell(const Picture& mask, MessageSink& messages)
    : traced_(ValidateAndTrace(mask, SizeMeasureTitle, messages))
{
    // Without a valid trace area_ keeps its -1. The area is stored because HoleRatio needs it
    // again.
    if (traced_)
        area_ = RegionArea(traced_->working, traced_->points, traced_->points.total, 0);
}

int TracedCell::Shape() const
{
    if (!traced_)
        return ShapeInvalid;
    // The smoothing changes the points, which the hole ratio still reads.
    ContourPoints smoothed = traced_->points;
    SmoothContour(smoothed, smoothed.total);
    return DescribeShape(smoothed).code;
}

float TracedCell::HoleRatio()
{
    if (!traced_)
        return -1;
    return HoleRatioOf(traced_->working, traced_->points, area_);
}

}  // namespace detail

double AreaScaleFactor(int magnification)
{
    // The 2000.0 keeps the division in floating point: at magnification 3000 an integer division
    // would give 0 and wipe out every area. The ratio is squared because areas grow with the
    // square of lengths.
    const double ratio = 2000.0 / magnification;
    return ratio * ratio;
}

std::int32_t ScaledArea(std::int32_t area, double factor)
{
    // The cast drops the fraction, which matters at the class limits: with factor 6.25, 457 pixels
    // give 2856 (small) and 458 give 2862 (normal).
    return static_cast<std::int32_t>(area * factor);
}

void CheckMagnification(int magnification)
{
    // Zero would divide by zero, while a negative value would pass unnoticed once squared: -800
    // gives the same 6.25 as 800.
    if (magnification <= 0)
        throw Error("magnification " + std::to_string(magnification) +
                    " is not a microscope magnification: the analysis scales cell areas by it, so it must be 1 or "
                    "more (an object window has none; open the image with its scale)");
}

std::string ImageReportText(const PatternCounts& counts)
{
    const auto n = [&](std::size_t i) { return std::to_string(counts.counts[i]); };
    std::string text = "Patrones de la imagen:\n\n\tForma:\n\t\tCirculares: " + n(CountCircular) +
                       "\n\t\tElipticos: " + n(CountElliptic) + "\n\t\t'Corcholatas': " + n(CountCorcholata) +
                       "\n\tTamaño:\n\t\tNormales: " + n(CountNormalSize) + "\n\t\tGrandes: " + n(CountBig) +
                       "\n\t\tChicos: " + n(CountSmall) +
                       "\n\tTasa Hemoglobina-Celula:\n\t\tNormales: " + n(CountNormalHaemoglobin) +
                       "\n\t\tLlenas: " + n(CountFull) + "\n\t\tVacias: " + n(CountEmpty) +
                       "\n\tNumero de células con nucleolos: " + n(CountNucleated) + "\n\t\t";
    // The numbers count entries of this list, not labels. If groups 0 and 2 were counted and group
    // 1 was too small, group 2 is printed as cell 2.
    for (std::size_t i = 0; i < counts.nucleoli.size(); ++i)
        text += "Celula #" + std::to_string(i + 1) + ": " + std::to_string(counts.nucleoli[i]) + " nucleolos\n\t\t";
    return text;
}

namespace {

// The analysis of `picture`; `own` is the picture itself when the caller
// gives it up, and null when it is kept.
ImageAnalysisResult Analyse(const Picture& picture, Picture* own, int magnification, PredesignedElements& elements,
                            PrototypeTable& prototypes, Progress& progress, MessageSink& messages)
{
    CheckMagnification(magnification);
    OperationContext ctx{progress, messages, RandomState{}};
    ImageAnalysisResult result;
    result.magnification = magnification;
    result.scaleFactor = AreaScaleFactor(magnification);

    // A. The two medians in the frame's operation, then the segmentation,
    // which puts the bar away; it is brought back for the stages.
    std::string saved = detail::BeginStage(progress, picture, AnalysisMedianStatus);
    Picture segmented;
    // Once segmented, the filtered picture's pixels serve every later
    // stage as their working picture, so that no stage allocates its own.
    Picture scratch;
    // With own set, picture refers to the same object, so after the move below it must not be read
    // again; later steps use scratch and segmented instead.
    if (own) {
        MedianTwice(*own, *own, ctx);
        scratch = std::move(*own);
    } else {
        scratch = MedianTwice(picture, ctx);
    }
    result.classes = SegmentByRecognition(scratch, segmented, ctx, saved).maxima;
    progress.SetVisible(true);
    const std::size_t n = result.classes.size();

    // B. Nucleoli, and the nucleated cells they make.
    if (n >= 3) {
        // The guard on n matters because n is unsigned and n - 3 would wrap. For classes 40, 120
        // and 220, nucleoli are class 40 and red cells 120.
        const std::int32_t g = result.classes[n - 3];
        result.nucleolusClass = g;
        result.nucleoli = FindNucleoli(segmented, g, scratch, ctx);
        const std::string type = std::to_string(g);
        const detail::NucleusStageTexts texts{.binarise = "Binarizando objetos del tipo " + type,
                                              .clean = "Eliminando ruido",
                                              .dilate = "Dilatando Objetos",
                                              .label = "Etiquetando objetos del tipo " + type,
                                              .separate = "Separando en sub-imagenes",
                                              .count = "Contando Nucleolos por celula",
                                              .allContours = true,
                                              .announceCells = true};
        detail::NucleusStage stage =
            detail::RunNucleusStage(segmented, g, magnification, elements, texts, scratch, ctx);
        result.nucleatedCells = std::move(stage.groups);
        result.counts.nucleoli = std::move(stage.values);
        // This counts the groups large enough to get a value, so it can be lower than the size of
        // nucleatedCells. It must follow the move that fills the list.
        result.counts.counts[CountNucleated] = static_cast<std::int32_t>(result.counts.nucleoli.size());
        saved = std::move(stage.savedStatus);
    }

    // C and D. Red cells. Fewer than two classes leave no red-cell class:
    // nothing is found and the counts stay 0, but the run still ends with
    // its verdict and report, as an image without cells would.
    if (n >= 2) {
        const std::int32_t g = result.classes[n - 2];
        result.redCellClass = g;
        // With exactly two classes the nucleoli list is empty, so no cell can be rejected as
        // Nucleated.
        result.cells = MeasureRedCells(segmented, g, result.scaleFactor, result.nucleoli, result.counts, scratch, ctx);
    }
    segmented = Picture();
    scratch = Picture();
    progress.SetStatus(saved);
    progress.SetVisible(false);
    result.finalStatus = saved;

    // E. Verdict and report.
    result.startingPrototypes = prototypes;
    // The classifier learns in prototypes, so the copy of the starting table has to be taken
    // before this call.
    result.classification = ClassifyImagePatterns(prototypes, result.counts);
    result.report = ImageReportText(result.counts);
    return result;
}

}  // namespace

ImageAnalysisResult AnalyseImage(const Picture& picture, int magnification, PredesignedElements& elements,
                                 PrototypeTable& prototypes, Progress& progress, MessageSink& messages)
{
    return Analyse(picture, nullptr, magnification, elements, prototypes, progress, messages);
}

ImageAnalysisResult AnalyseImage(Picture&& picture, int magnification, PredesignedElements& elements,
                                 PrototypeTable& prototypes, Progress& progress, MessageSink& messages)
{
    // The named parameter is an lvalue, so it can be passed both as the picture to read and as the
    // one to consume. A refused magnification throws before its pixels are touched.
    return Analyse(picture, &picture, magnification, elements, prototypes, progress, messages);
}

}  // namespace valto
