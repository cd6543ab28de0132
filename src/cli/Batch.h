#pragma once

// The parts of valto-cli batch: the answer of each image and of each
// sample, the tables, the overlay pictures, the index page and the progress
// display.
#include "analysis/FieldQuality.h"
#include "analysis/ImageAnalysis.h"
#include "analysis/OverlayPalette.h"
#include "classifier/PooledCounts.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QImage;

namespace valto::cli {

// One image of a batch: the file as given (or as found in a folder), and
// either its analysis or the reason it has none.
struct BatchImage {
    std::string file;
    // The folder argument it was found in, as given; empty for a file given itself.
    std::string folder;
    // Its path from the folder that holds every input of the batch: what its
    // overlay's legend and the index page call it.
    std::string shownName;
    // Its overlay file, when overlays are drawn.
    std::string overlay;
    std::optional<ImageAnalysisResult> analysis;
    int width = 0;  // of the picture read; 0 when it could not be read
    int height = 0;
    FieldQuality quality;  // of the analysis; not analysable without one
    // Empty when the image was analysed (and its overlay written); otherwise
    // one line naming the file and the reason.
    std::string error;
    // The message boxes the desktop would have shown for this image, as
    // "TITLE: TEXT", but for a missing element's, which the batch names once.
    std::vector<std::string> messages;
};

// How a batch was run, printed with its answers so that pieces run apart
// can be told apart once put together.
struct BatchRun {
    std::string version;
    int magnification = 0;
    std::string elementFolder;
    std::vector<std::string> elements;  // the predesigned element files read, by name
    std::string date;  // ISO 8601, UTC
    std::size_t jobs = 1;
    int minimumCells = DefaultMinimumCells;
};

// One sample: the images that are fields of it, in batch order, and their pool.
struct BatchSample {
    std::string name;
    std::vector<std::size_t> images;  // indices into the batch's images
    PooledClassification pool;  // of the analysable fields
    // The flags of its fields, but for the cell counts, which are the pool's:
    // no-cells when it holds no accepted cell, few-cells when fewer than the minimum.
    QualityFlags flags;
    // Whether the pool has a verdict: a sample none of whose fields could be
    // analysed has none (the rule base would call its empty counts "Es otra
    // enfermedad", a diagnosis resting on no cell), and its verdict and
    // message are left empty.
    bool Classified() const { return pool.fields > 0; }
};

enum class SampleBy { None, Folder, Prefix };

// The sample an image belongs to: its folder argument as given (for a file
// given itself, the folder of its path, "." for none), or its file name up
// to the last "-" or "_" ("chula-disease-001.bmp" is "chula-disease"; a
// name without either is its own sample, named without its suffix).
std::string SampleName(const BatchImage& image, SampleBy by);

// The samples of the images in order of their first field, each pooled.
std::vector<BatchSample> GroupSamples(const std::vector<BatchImage>& images, SampleBy by, int minimumCells);

// The table of images: a header row, then one row per image in batch order:
// file, verdict, message, the ten counts, error, analysable, flags, width,
// height, greyClasses, magnification, version. An image without analysis
// has empty verdict, message, counts, flags and grey classes. Lines end in CR LF.
std::string ImagesCsv(const std::vector<BatchImage>& images, const BatchRun& run);

// The table of the objects each analysis measured: for every image in batch
// order, every object of the red-cell class ("cell", in label order) and
// then every group of nucleoli the nucleus stage labelled ("nucleus"):
// file, kind, object, class, left, top, right, bottom, area, scaledArea,
// shape, size, holeRatio, haemoglobin, outcome, nucleoli, magnification,
// version.
std::string CellsCsv(const std::vector<BatchImage>& images, const BatchRun& run);

// The table of samples: sample, fields, cells, verdict, message, the ten
// counts, flags, magnification, version; one row per sample in order. A
// sample of no analysable field has empty verdict and message.
std::string SamplesCsv(const std::vector<BatchSample>& samples, const BatchRun& run);

// The grey classes of an analysis as "84;122;144".
std::string GreyClassesText(const ImageAnalysisResult& analysis);

// The index page: one table of samples (when there are any) and one of
// images, with counts, flags, verdicts and each overlay's thumbnail linked
// by its path from the page's folder. Self-contained: no script, and its
// one style sheet inside it.
std::string HtmlIndex(const std::vector<BatchImage>& images, const std::vector<BatchSample>& samples,
                      const BatchRun& run, const std::string& htmlPath);

// One object framed in an overlay: what the --cells table calls it (its
// kind and number), its box and how it is drawn.
struct OverlayObject {
    bool nucleus = false;  // a group of nucleoli; otherwise an object of the red-cell class
    int number = 0;  // label + 1, as in the --cells table
    ObjectBox box;
    OverlayKind kind = OverlayKind::Circular;
};

// Every object an overlay frames, in the order of the --cells table.
std::vector<OverlayObject> OverlayObjects(const ImageAnalysisResult& analysis);

// The legend's lines, one per kind in palette order, each with its count:
// "accepted, circular: 67", ..., "nucleated: 0 red cells dropped, 1
// nucleated cell counted", "nucleoli too small to count: 0".
std::vector<std::pair<OverlayKind, std::string>> OverlayLegend(const ImageAnalysisResult& analysis);

// The legend's line on the field's quality: "Quality: no flag",
// "Quality: few-cells", or "Not analysable: no-cells;grey-classes".
std::string OverlayQualityLine(const FieldQuality& quality);

// The width of an overlay's frames and the pixel size of its letters for a
// smear of that size: 2 and 13 up to 640 x 480, growing with the smaller
// side beyond (12 and 81 for 4000 x 3000), so that both read alike at any size.
int OverlayLineWidth(int width, int height);
int OverlayTextSize(int width, int height);
// The height of the legend's band below the smear (218 up to 640 x 480),
// and the overlay's width: the smear's, or more where the legend needs it.
int OverlayLegendHeight(int width, int height);
int OverlayWidth(int width, int height);

// The overlay of one analysed smear: the picture with a frame in its kind's
// colour around every measured object (just outside its box, kept inside
// the canvas) and the object's number at its top-left corner (a nucleus's
// after an "n"), and below it a white band with `title`, the verdict, the
// field's quality and a legend of the colours with their counts. Needs a QGuiApplication for its text.
QImage DrawOverlay(const Picture& smear, const ImageAnalysisResult& analysis, const FieldQuality& quality,
                   const std::string& title);

// The PNG file of the overlay, written whole or not at all. The fastest
// deflate level: the smear's noise leaves little to gain from the slower
// ones, which cost several times the analysis itself. It reaches the disk
// when the batch syncs the overlays' file system once after the last
// image (a sync per file would cost as much as the drawing).
void WriteOverlay(const std::string& path, const QImage& overlay);

// Writes `lines` (whole lines, or the bar redrawn in place) to standard error
// in one write, under the one lock that every writer of a batch takes: the
// progress and Qt's failures, from whichever thread.
void WriteWholeLines(std::ostream& err, const std::string& lines);

// Progress on standard error: on a terminal, one line redrawn in place with
// a bar, the images done, the total and the time left; otherwise one line
// per image as it is done. Thread-safe: workers report as they finish.
class BatchProgress {
public:
    BatchProgress(std::ostream& err, std::size_t total, bool terminal);
    // One image is done: its messages, then its line ("[3/24] a.png: Es normal (0)"
    // or "[3/24] a.png: truncated PNG file, ..."), or its failure and the redrawn bar.
    void Done(const BatchImage& image);
    // Ends the bar's line and prints the summary: "26 images: 25 analysed, 1 failed; 3 not analysable".
    void Finish(const std::vector<BatchImage>& images);

    // The bar for `done` of `total` after `elapsed`: "[#####---------] 5/14 images, 0:42 left".
    // The time left is shown once an image is done, and never as "0:00"
    // while images remain.
    static std::string Bar(std::size_t done, std::size_t total, std::chrono::steady_clock::duration elapsed);
    // "26 images: 25 analysed, 1 failed; 3 not analysable".
    static std::string Summary(const std::vector<BatchImage>& images);

private:
    std::ostream& err_;
    std::size_t total_;
    bool terminal_;
    std::size_t done_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
};

}  // namespace valto::cli
