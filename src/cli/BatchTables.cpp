/*
 * Turns the results of a batch into three CSV texts (one row per image, per cell or nucleus, per
 * sample) and groups images into the samples behind the last one. GroupSamples runs before
 * SamplesCsv: it names each image's sample, pools the counts of the analysable fields and settles
 * the sample's flags. The table builders only format what they are given and return the text, so
 * writing it out is the caller's part. Rows are positional lists, so a column added to a header
 * must be added at the same place in each row below it.
 */
#include "Batch.h"
#include "Command.h"

#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>

namespace valto::cli {
namespace {

// Quoting is left to CsvField, field by field, so callers pass raw text such as messages and file
// names. Nothing checks the number of fields against the header.
std::string Row(std::initializer_list<std::string> fields)
{
    std::string row;
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            row += ',';
        row += CsvField(field);
        first = false;
    }
    return row + "\r\n";
}

std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

// The shortest text that reads back as the same single-precision value,
// with "." as the separator whatever the locale.
std::string Ratio(float value)
{
    char text[32];
    // to_chars writes no terminating zero, so the string is built from `end`. The value must stay
    // a float: 0.1f gives "0.1", but widened to double it would give "0.10000000149011612".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

// An absent class gives an empty field, which keeps it apart from a class of grey 0.
std::string ClassText(const std::optional<std::int32_t>& grey)
{
    return grey ? Number(*grey) : std::string();
}

}  // namespace

// Joined with ";" so that the list stays within one CSV column: classes 40, 120 and 200 give
// "40;120;200", and no classes give an empty text.
std::string GreyClassesText(const ImageAnalysisResult& analysis)
{
    std::string text;
    for (const std::int32_t grey : analysis.classes) {
        if (!text.empty())
            text += ';';
        text += Number(grey);
    }
    return text;
}

std::string ImagesCsv(const std::vector<BatchImage>& images, const BatchRun& run)
{
    // The columns of earlier versions first, in their order, so that tables
    // joined across versions keep their meaning.
    std::string csv = Row({"file",       "verdict",    "message",   "circular",    "elliptic",
                           "corcholata", "normalSize", "big",       "small",       "normalHaemoglobin",
                           "full",       "empty",      "nucleated", "error",       "analysable",
                           "flags",      "width",      "height",    "greyClasses", "magnification",
                           "version"});
    const std::string magnification = Number(run.magnification);
    for (const BatchImage& image : images) {
        // A size of zero is written as an empty field. It is worked out before the check for an
        // analysis, so a failed image still shows its size where that is known.
        const std::string width = image.width > 0 ? Number(image.width) : "";
        const std::string height = image.height > 0 ? Number(image.height) : "";
        // A failed image keeps its row, with the twelve fields from verdict to nucleated left
        // empty rather than 0, so that it can't be taken for a smear in which nothing was found.
        if (!image.analysis) {
            csv += Row({image.file, "", "", "",          "",      "", "",    "",     "", "",
                        "",         "", "", image.error, "false", "", width, height, "", magnification,
                        run.version});
            continue;
        }
        const ImageAnalysisResult& a = *image.analysis;
        const auto& c = a.counts.counts;
        // The counts are picked by their index constants, so the order of columns here doesn't
        // depend on the order within the array.
        csv += Row({image.file,
                    Number(a.Verdict()),
                    a.classification.message,
                    Number(c[CountCircular]),
                    Number(c[CountElliptic]),
                    Number(c[CountCorcholata]),
                    Number(c[CountNormalSize]),
                    Number(c[CountBig]),
                    Number(c[CountSmall]),
                    Number(c[CountNormalHaemoglobin]),
                    Number(c[CountFull]),
                    Number(c[CountEmpty]),
                    Number(c[CountNucleated]),
                    image.error,
                    image.quality.analysable ? "true" : "false",
                    image.quality.flags.Text(),
                    width,
                    height,
                    GreyClassesText(a),
                    magnification,
                    run.version});
    }
    return csv;
}

std::string CellsCsv(const std::vector<BatchImage>& images, const BatchRun& run)
{
    // A scaled area depends on the magnification: cells tables joined across
    // runs keep it beside each row, as the table of images does.
    std::string csv = Row({"file", "kind", "object", "class", "left", "top", "right", "bottom", "area", "scaledArea",
                           "shape", "size", "holeRatio", "haemoglobin", "outcome", "nucleoli", "magnification",
                           "version"});
    const std::string magnification = Number(run.magnification);
    for (const BatchImage& image : images) {
        if (!image.analysis)
            continue;
        const ImageAnalysisResult& a = *image.analysis;
        for (const RedCell& cell : a.cells) {
            // Shape and hole ratio are written for accepted cells only; a rejected or nucleated
            // cell leaves them empty, while its box, areas and outcome are still given.
            const bool measured = cell.outcome == CellOutcome::Accepted;
            // Label + 1 is the number OverlayObjects gives the same cell, so a row can be found on
            // the drawn picture: label 11 is "12" in both.
            csv +=
                Row({image.file, "cell", Number(cell.label + 1), ClassText(a.redCellClass), Number(cell.box.minX),
                     Number(cell.box.minY), Number(cell.box.maxX), Number(cell.box.maxY), Number(cell.area),
                     Number(cell.scaledArea), measured ? Number(cell.shape) : "", std::string(SizeClassName(cell.size)),
                     measured ? Ratio(cell.holeRatio) : "", std::string(HaemoglobinClassName(cell.haemoglobin)),
                     std::string(OutcomeName(cell.outcome)), "", magnification, run.version});
        }
        for (const NucleatedCell& nucleus : a.nucleatedCells) {
            // Cells and nuclei share one header, so the columns that only cells have stay empty
            // here. nucleolusValue is dereferenced only when Counted() holds; a small one leaves
            // its nucleoli field empty.
            csv += Row({image.file, "nucleus", Number(nucleus.label + 1), ClassText(a.nucleolusClass),
                        Number(nucleus.box.minX), Number(nucleus.box.minY), Number(nucleus.box.maxX),
                        Number(nucleus.box.maxY), Number(nucleus.area), "", "", "", "", "",
                        nucleus.Counted() ? "counted" : "small",
                        nucleus.Counted() ? Number(*nucleus.nucleolusValue) : "", magnification, run.version});
        }
    }
    return csv;
}

std::string SamplesCsv(const std::vector<BatchSample>& samples, const BatchRun& run)
{
    std::string csv = Row({"sample", "fields", "cells", "verdict", "message", "circular", "elliptic", "corcholata",
                           "normalSize", "big", "small", "normalHaemoglobin", "full", "empty", "nucleated", "flags",
                           "magnification", "version"});
    const std::string magnification = Number(run.magnification);
    for (const BatchSample& sample : samples) {
        const auto& c = sample.pool.counts.counts;
        // Without a classification the verdict and message are empty, but the pooled counts and
        // flags are still written.
        const bool classified = sample.Classified();
        csv += Row({sample.name, Number(sample.pool.fields), Number(sample.pool.cells),
                    classified ? Number(sample.pool.classification.verdict) : std::string(),
                    classified ? sample.pool.classification.message : std::string(),
                    Number(c[CountCircular]), Number(c[CountElliptic]), Number(c[CountCorcholata]),
                    Number(c[CountNormalSize]), Number(c[CountBig]), Number(c[CountSmall]),
                    Number(c[CountNormalHaemoglobin]), Number(c[CountFull]), Number(c[CountEmpty]),
                    Number(c[CountNucleated]), sample.flags.Text(), magnification, run.version});
    }
    return csv;
}

// By folder, the folder recorded with the image wins over the file's own parent, and a bare file
// name belongs to ".". Otherwise the sample is the file name up to its last "-" or "_":
// "p1-a_03.png" gives "p1-a", and "smear.png", having neither, gives "smear".
std::string SampleName(const BatchImage& image, SampleBy by)
{
    namespace fs = std::filesystem;
    if (by == SampleBy::Folder) {
        if (!image.folder.empty())
            return image.folder;
        const std::string parent = fs::path(image.file).parent_path().string();
        return parent.empty() ? "." : parent;
    }
    const fs::path name = fs::path(image.file).filename();
    const std::string text = name.string();
    const std::size_t cut = text.find_last_of("-_");
    return cut == std::string::npos ? name.stem().string() : text.substr(0, cut);
}

namespace {

// A path made absolute and plain, without asking the disk (a copy of a smear
// under a link of its own is a field of its own).
std::string PlainPath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The overload with an error code doesn't throw; on failure the path is normalised as it was
    // given.
    const fs::path absolute = fs::absolute(fs::path(path), error);
    std::string plain = (error ? fs::path(path) : absolute).lexically_normal().generic_string();
    // Normalising keeps a trailing slash, so "p1/" and "p1" would otherwise differ. The size check
    // leaves the root "/" whole.
    while (plain.size() > 1 && plain.back() == '/')
        plain.pop_back();
    return plain;
}

}  // namespace

// Samples come out in the order their first image appears. Each one holds indices into `images`,
// so they are only meaningful with that same vector.
std::vector<BatchSample> GroupSamples(const std::vector<BatchImage>& images, SampleBy by, int minimumCells)
{
    std::vector<BatchSample> samples;
    if (by == SampleBy::None)
        return samples;
    // One folder is one sample however it was spelt ("p1/", "p1", "./p1"),
    // named as it was first given; a file given twice (a folder and one of
    // its files again) is one field of its sample, not two.
    std::map<std::string, std::size_t> found;
    std::set<std::string> pooled;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string name = SampleName(images[i], by);
        const std::string key = by == SampleBy::Folder ? PlainPath(name) : name;
        // The size before insertion is the index a new sample will take; for a known key emplace
        // changes nothing and `at` gives the earlier index. Folders a, b, a therefore give 0, 1,
        // 0. Indices stay valid as the vector grows, where pointers would not.
        const auto [at, added] = found.emplace(key, samples.size());
        if (added) {
            samples.emplace_back();
            samples.back().name = name;
        }
        // The set spans all samples, so a repeated file counts only where it first appeared.
        if (pooled.insert(PlainPath(images[i].file)).second)
            samples[at->second].images.push_back(i);
    }
    for (BatchSample& sample : samples) {
        std::vector<PatternCounts> fields;
        for (const std::size_t i : sample.images) {
            const BatchImage& image = images[i];
            if (!image.analysis)
                continue;
            // Flags are taken from every analysed field, even one whose counts are then kept out
            // of the pool as not analysable.
            sample.flags |= image.quality.flags;
            if (image.quality.analysable)
                fields.push_back(image.analysis->counts);
        }
        sample.pool = ClassifyPooled(fields);
        // A sample of many small fields is what pooling is for: its cell
        // flags are the pool's, not its fields'.
        sample.flags.Remove(QualityFlag::NoCells);
        // Both cell flags must go before the test below, since the merged fields may have brought
        // them in. With a minimum of 100, a pool of 120 cells ends with neither, whatever its
        // fields had.
        sample.flags.Remove(QualityFlag::FewCells);
        // An empty pool gets NoCells alone, even with a minimum of 0, and a pool of exactly the
        // minimum gets no flag.
        if (sample.pool.cells == 0)
            sample.flags.Add(QualityFlag::NoCells);
        else if (sample.pool.cells < minimumCells)
            sample.flags.Add(QualityFlag::FewCells);
    }
    return samples;
}

}  // namespace valto::cli
