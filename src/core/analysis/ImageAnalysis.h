#pragma once

#include "analysis/AnalysisObjects.h"
#include "analysis/PredesignedElements.h"
#include "classifier/ImageClassifier.h"
#include "classifier/PatternCounts.h"
#include "classifier/PrototypeNetwork.h"
#include "frame/OperationContext.h"
#include "imaging/Picture.h"
#include "segmentation/ContourTracing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace valto {

// The title of the report's message box (OK button).
inline constexpr const char* ImageReportTitle = "Deteccion de patrones de la imagen";
// The first status text of the analysis.
inline constexpr const char* AnalysisMedianStatus = "Filtro de la Mediana. Esta operación puede tardar unos minutos...";

// Everything one "&Análisis de Imagen" found. The desktop shows
// `classification.message` (under `classification.title`) and then
// `report` (under ImageReportTitle) unless the wizard runs, and keeps
// `classification.verdict` and `report`; valto-cli prints them; nothing
// recomputes a count.
struct ImageAnalysisResult {
    int magnification = 0;
    double scaleFactor = 0;  // (2000 / magnification) squared
    std::vector<std::int32_t> classes;  // the grey classes, ascending; the last is the background
    std::optional<std::int32_t> redCellClass;  // second from the brightest, with two classes or more
    std::optional<std::int32_t> nucleolusClass;  // third from the brightest, with three or more
    std::vector<Nucleolus> nucleoli;  // every object of the nucleolus class, in label order
    std::vector<NucleatedCell> nucleatedCells;  // every group of merged nucleoli, in label order
    std::vector<RedCell> cells;  // every object of the red-cell class, in label order
    PatternCounts counts;  // the ten counts and one nucleolus value per nucleated cell
    ImageClassification classification;  // the verdict, its message and the classifier's working
    // The classifier's table as the run found it, before it learned: a
    // review of the run's objects is classified from a copy of it.
    PrototypeTable startingPrototypes;
    std::string report;  // the whole report text, never cut
    std::string finalStatus;  // what the status bar shows when the run is done

    int Verdict() const { return classification.verdict; }
};

// The scale factor of a magnification: (2000 / M) squared in double
// precision; 6.25 for 800, 1 for 2000, 4 for 1000.
double AreaScaleFactor(int magnification);

// A pixel area scaled to magnification 2000: trunc(area x factor).
std::int32_t ScaledArea(std::int32_t area, double factor);

// Refuses a magnification of 0 or less (an object window's, which no
// scale dialog has set) before any work: its scale factor does not exist,
// so no count could be made. Throws valto::Error naming the value.
void CheckMagnification(int magnification);

// The report: "Patrones de la imagen:" with the shape, size and
// haemoglobin counts, "Numero de células con nucleolos: " c, and one
// "Celula #i: v nucleolos" line per nucleated cell, whatever their number.
std::string ImageReportText(const PatternCounts& counts);

// "&Análisis de Imagen" on a picture taken at `magnification`:
// A. two 3 x 3 medians and the segmentation into grey classes;
// B. (three classes or more) the third-brightest class as nucleoli: their
//    contours, the boxes of those of 50 pixels or more, then the nucleus
//    stage (binarise, one median, dilate with "EE1_", label, crop, and
//    for each crop of 50 pixels or more over all its contours the ultimate
//    erosion with "EE2_" and the label count);
// C. (two classes or more) the second-brightest class as red cells: their
//    contours, each cell's box and first-contour area scaled to
//    magnification 2000, dropping border cells, cells outside 750..15000
//    and cells whose box holds a kept nucleolus box or lies inside one;
// D. the shape, size class and hole ratio of every accepted cell;
// E. the classification (which learns in `prototypes`) and the report.
// With fewer than two classes there is no red-cell class: stages B to D
// find nothing, every count is 0, and the run ends with its verdict and
// report as usual. The status texts and progress steps of every stage go
// to `progress`, the fixed messages (a missing element file) to
// `messages`. Intermediate pictures are the run's own and freed in it. A
// magnification of 0 or less is refused first (CheckMagnification).
ImageAnalysisResult AnalyseImage(const Picture& picture, int magnification, PredesignedElements& elements,
                                 PrototypeTable& prototypes, Progress& progress, MessageSink& messages);
// The same for a picture not needed afterwards: its own pixels are filtered
// in place and serve as the run's working picture, one picture fewer held.
ImageAnalysisResult AnalyseImage(Picture&& picture, int magnification, PredesignedElements& elements,
                                 PrototypeTable& prototypes, Progress& progress, MessageSink& messages);

namespace detail {

// One trace of a cell's mask serves its three measures: the first-contour
// area is MeasureSize's, the shape RecogniseShape's and the hole ratio
// HoleRatio's, each of which would copy and trace the mask again.
class TracedCell {
public:
    // An invalid mask is reported under the size measure's title and has area -1.
    TracedCell(const Picture& mask, MessageSink& messages);

    std::int32_t Area() const { return area_; }
    int Shape() const;
    float HoleRatio();

private:
    std::optional<TracedContours> traced_;
    std::int32_t area_ = -1;
};

}  // namespace detail

}  // namespace valto
