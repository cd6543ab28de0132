#include "analysis/NucleiCount.h"

#include "filters/OrderStatistics.h"
#include "histogram/Segmentation.h"
#include "morphology/Morphology.h"
#include "segmentation/ObjectClasses.h"
#include "segmentation/ShapeMeasures.h"

#include <cstddef>
#include <utility>

namespace valto {
namespace detail {

std::string BeginStage(Progress& progress, const Picture& picture, const std::string& status)
{
    std::string saved = progress.Status();
    progress.SetVisible(true);
    progress.SetMaximum(picture.Height());
    progress.SetPosition(0);
    progress.SetStatus(status);
    return saved;
}

NucleusStage RunNucleusStage(const Picture& segmented, std::int32_t nucleusClass, int magnification,
                             PredesignedElements& elements, const NucleusStageTexts& texts, Picture& scratch,
                             OperationContext& ctx)
{
    Progress& progress = ctx.progress;
    NucleusStage stage;

    // Every picture of the stage is the scratch picture's pixels: binarised,
    // cleaned by the median and dilated in place, then labelled in place.
    progress.SetStatus(texts.binarise);
    Picture& merged = scratch;
    BinarizeClass(nucleusClass, merged, segmented);

    // The single median runs in an operation of its own, whose begin keeps
    // the status text of before: the one the command ends showing.
    stage.savedStatus = BeginStage(progress, merged, texts.clean);
    OrderStatisticFilter(merged, merged, MedianRank, ctx);

    progress.SetStatus(texts.dilate);
    Dilate(merged, elements.Merging(magnification, ctx.messages));

    progress.SetStatus(texts.label);
    const int lastGroup = LabelClass(0, merged, merged, ctx);
    const Picture& labelled = merged;

    progress.SetStatus(texts.separate);
    // The crops are of the binarised picture before the median and the
    // dilation: the dilation only tells which pieces belong together. The
    // binarisation works pixel by pixel and every box lies inside the
    // picture, so each crop is cut from the segmented picture and binarised.
    const auto boxes = FindObjectBoxes(labelled, lastGroup);
    SubImageList crops = ExtractAllObjects(lastGroup, labelled, segmented);
    for (auto& crop : crops)
        if (crop)
            BinarizeClass(nucleusClass, *crop, *crop);

    progress.SetStatus(texts.count);
    const StructuringElement& separating = elements.Separating(magnification, ctx.messages);
    for (std::size_t p = 0; p < crops.size(); ++p) {
        if (!crops[p])
            continue;
        NucleatedCell group;
        group.label = static_cast<std::int32_t>(p);
        group.box = *boxes[p];
        group.area = MeasureSize(*crops[p], texts.allContours, ctx);
        if (group.area >= MinimumNucleusArea) {
            if (texts.announceCells)
                progress.SetStatus("Celula #" + std::to_string(p + 1));
            Picture& crop = *crops[p];
            UltimateErode(crop, separating);
            Picture residues;
            group.nucleolusValue = LabelClass(0, residues, crop, ctx);
            stage.values.push_back(*group.nucleolusValue);
        }
        crops[p].reset();
        stage.groups.push_back(group);
    }
    return stage;
}

}  // namespace detail

std::string NucleiCountText(const std::vector<std::int32_t>& cellValues)
{
    std::string text =
        "Numero de Celulas con Nucleo: " + std::to_string(cellValues.size()) + "\n" + std::string(38, '-') + "\n";
    for (std::size_t k = 0; k < cellValues.size(); ++k)
        text += "Celula " + std::to_string(k + 1) + ": " + std::to_string(cellValues[k]) + " Nucleos \n";
    return text;
}

NucleiCountResult CountNuclei(const Picture& picture, int magnification, PredesignedElements& elements,
                              Progress& progress, MessageSink& messages)
{
    OperationContext ctx{progress, messages, RandomState{}};
    NucleiCountResult result;

    std::string saved = detail::BeginStage(progress, picture, "1/8 Filtrando Imagen");
    Picture filtered = MedianTwice(picture, ctx);

    progress.SetStatus("2/8 Umbralizando Imagen");
    Picture segmented;
    // The segmentation keeps the text showing when it starts: "2/8 ...".
    const CriticalPoints classes = SegmentByRecognition(filtered, segmented, ctx, saved);
    result.classes = classes.maxima;
    const std::size_t n = result.classes.size();
    if (n < 3) {
        result.finalStatus = saved;
        return result;
    }
    const std::int32_t g = result.classes[n - 3];
    result.nucleusClass = g;
    const std::string type = std::to_string(g);

    const detail::NucleusStageTexts texts{.binarise = "3/8 Extracción de objetos del tipo " + type,
                                          .clean = "4/8 Filtrando Imagen",
                                          .dilate = "5/8 Dilatando Objetos",
                                          .label = "6/8 Etiquetando objetos del tipo " + type,
                                          .separate = "7/8 Separando en SubImagenes",
                                          .count = "8/8 Contando Objetos",
                                          .allContours = false,
                                          .announceCells = false};
    // The filtered picture is not needed any more: its pixels serve the stage.
    detail::NucleusStage stage = detail::RunNucleusStage(segmented, g, magnification, elements, texts, filtered, ctx);
    result.groups = std::move(stage.groups);
    result.cellValues = std::move(stage.values);
    result.text = NucleiCountText(result.cellValues);
    // The text of before the single median's operation; the bar that
    // operation showed stays until another one puts it away.
    result.finalStatus = stage.savedStatus;
    return result;
}

}  // namespace valto
