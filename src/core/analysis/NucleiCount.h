#pragma once

#include "analysis/AnalysisObjects.h"
#include "analysis/PredesignedElements.h"
#include "frame/OperationContext.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace valto {

// Everything one "Numero de Nucleos" found.
struct NucleiCountResult {
    std::vector<std::int32_t> classes;  // the grey classes, ascending
    // The nucleus class (third from the brightest); empty with fewer than
    // three classes, when nothing is counted and no text is made.
    std::optional<std::int32_t> nucleusClass;
    // Every group of dilated nucleus pieces with its crop, counted or not.
    std::vector<NucleatedCell> groups;
    // One value per counted cell, in label order: the highest label its
    // eroded crop leaves (0 for one residue).
    std::vector<std::int32_t> cellValues;
    // The "Resultados de Conteo" text; empty with fewer than three classes.
    std::optional<std::string> text;
    // The text the status bar gets back once the text has been shown (or
    // at once, without a text): "2/8 Umbralizando Imagen" with fewer than
    // three classes, "3/8 Extracción de objetos del tipo " + class otherwise.
    std::string finalStatus;
};

// The title of the count's message box (system-modal, OK button).
inline constexpr const char* NucleiCountTitle = "Resultados de Conteo";

// The text of the count: "Numero de Celulas con Nucleo: " i, a line of 38
// hyphens, then "Celula k: v Nucleos " per cell, each line ended by \n.
// Values {0, 1} give "Numero de Celulas con Nucleo: 2\n" + 38 hyphens +
// "\nCelula 1: 0 Nucleos \nCelula 2: 1 Nucleos \n".
std::string NucleiCountText(const std::vector<std::int32_t>& cellValues);

// "Numero de Nucleos": the picture median-filtered twice, segmented into
// grey classes, the third-brightest class binarised, cleaned by one median,
// dilated with the magnification's "EE1_" element so that the pieces of
// one nucleus merge, labelled, and each group's crop of the undilated
// binarised picture, when its first contour holds 50 pixels or more,
// ultimately eroded with the "EE2_" element and labelled. The eight steps
// announce themselves ("1/8 Filtrando Imagen" ... "8/8 Contando Objetos")
// through `progress`. Shows nothing: the caller shows `text`. With fewer
// than three classes it stops after the segmentation, with no text.
NucleiCountResult CountNuclei(const Picture& picture, int magnification, PredesignedElements& elements,
                              Progress& progress, MessageSink& messages);

namespace detail {

// The nucleus stage shared by the count and the image analysis, which
// differ in their status texts and in whether a crop is measured over its
// first contour or all of them.
struct NucleusStageTexts {
    std::string binarise;  // shown before the nucleus class is binarised
    std::string clean;  // the status of the median's operation
    std::string dilate;
    std::string label;
    std::string separate;
    std::string count;
    bool allContours = false;
    bool announceCells = false;  // "Celula #" + (p + 1) for each counted cell
};

struct NucleusStage {
    std::vector<NucleatedCell> groups;
    std::vector<std::int32_t> values;  // of the counted groups, in label order
    std::string savedStatus;  // the text showing when the median's operation began
};

// The binarised nucleus class of `segmented` (grey `nucleusClass`), cleaned,
// dilated, labelled, cut and counted as above. `scratch` is any picture
// whose pixels the stage may overwrite (one of the size of `segmented`
// saves an allocation).
NucleusStage RunNucleusStage(const Picture& segmented, std::int32_t nucleusClass, int magnification,
                             PredesignedElements& elements, const NucleusStageTexts& texts, Picture& scratch,
                             OperationContext& ctx);

// What the operation frame's BeginOperation shows for a picture: the bar
// visible from 0 to its height and `status`; returns the text of before.
std::string BeginStage(Progress& progress, const Picture& picture, const std::string& status);

}  // namespace detail

}  // namespace valto
