#pragma once

// The parts of valto-cli batch: the answer of each image, the two CSV
// tables, the overlay pictures and the progress display.
#include "analysis/ImageAnalysis.h"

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
    std::optional<ImageAnalysisResult> analysis;
    // Empty when the image was analysed (and its overlay written); otherwise
    // one line naming the file and the reason.
    std::string error;
    // The message boxes the desktop would have shown for this image, as "TITLE: TEXT".
    std::vector<std::string> messages;
};

// The table of images: a header row, then one row per image in batch order:
// file, verdict, message, the ten counts, error. An image without analysis
// has empty verdict, message and counts. Lines end in CR LF.
std::string ImagesCsv(const std::vector<BatchImage>& images);

// The table of the objects each analysis measured: for every image in batch
// order, every object of the red-cell class ("cell", in label order) and
// then every group of nucleoli the nucleus stage labelled ("nucleus"):
// file, kind, object, class, left, top, right, bottom, area, scaledArea,
// shape, size, holeRatio, haemoglobin, outcome, nucleoli.
std::string CellsCsv(const std::vector<BatchImage>& images);

// The colour of each outcome in the overlays (Okabe-Ito's palette, told
// apart by colour-blind readers), as 0xRRGGBB.
inline constexpr std::uint32_t OverlayCircular = 0x009E73;  // bluish green
inline constexpr std::uint32_t OverlayElliptic = 0x56B4E9;  // sky blue
inline constexpr std::uint32_t OverlayCorcholata = 0x0072B2;  // blue
inline constexpr std::uint32_t OverlayNoShape = 0xCC79A7;  // reddish purple: accepted, no shape code
inline constexpr std::uint32_t OverlayRejected = 0xE69F00;  // orange: border, too small, too large
inline constexpr std::uint32_t OverlayNucleated = 0xD55E00;  // vermillion
// The height of the legend band below the smear.
inline constexpr int OverlayLegendHeight = 164;

// The overlay of one analysed smear: the picture with a two-pixel frame in
// its outcome's colour just outside the box of every measured object (the
// frame leaves the object's own pixels as they are), and below it a white
// band with the file's name, the verdict and a legend of the colours with
// their counts. Needs a QGuiApplication for its text.
QImage DrawOverlay(const Picture& smear, const ImageAnalysisResult& analysis, const std::string& title);

// The PNG file of the overlay, written whole or not at all.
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
    // Ends the bar's line.
    void Finish();

    // The bar for `done` of `total` after `elapsed`: "[#####---------] 5/14 images, 0:42 left".
    static std::string Bar(std::size_t done, std::size_t total, std::chrono::steady_clock::duration elapsed);

private:
    std::ostream& err_;
    std::size_t total_;
    bool terminal_;
    std::size_t done_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
};

}  // namespace valto::cli
