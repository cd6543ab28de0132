/*
 * Turns the results of a batch into two CSV texts, one with a row per image and one with a row per
 * measured object. Both build their header and rows through Row, which quotes each field where
 * needed and ends the line. The fields are positional, so a column added to a header needs its
 * value at the same place in each Row call of that table.
 */
#include "Batch.h"
#include "Command.h"

#include <charconv>
#include <initializer_list>

namespace valto::cli {
namespace {

std::string Row(std::initializer_list<std::string> fields)
{
    std::string row;
    // A flag rather than a test for an empty row, because an empty first field still needs its
    // comma.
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
    // 0.1f comes out as "0.1", not as the longer digits of its double value.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

std::string ClassText(const std::optional<std::int32_t>& grey)
{
    // A class that was not found stays blank, which keeps it apart from grey 0.
    return grey ? Number(*grey) : std::string();
}

}  // namespace

std::string ImagesCsv(const std::vector<BatchImage>& images)
{
    std::string csv = Row({"file", "verdict", "message", "circular", "elliptic", "corcholata", "normalSize", "big",
                           "small", "normalHaemoglobin", "full", "empty", "nucleated", "error"});
    for (const BatchImage& image : images) {
        if (!image.analysis) {
            // A failed image keeps its row, with blanks up to the error column, so the table has
            // one row for each image in the batch's order.
            csv += Row({image.file, "", "", "", "", "", "", "", "", "", "", "", "", image.error});
            continue;
        }
        const ImageAnalysisResult& a = *image.analysis;
        const auto& c = a.counts.counts;
        csv += Row({image.file, Number(a.Verdict()), a.classification.message, Number(c[CountCircular]),
                    Number(c[CountElliptic]), Number(c[CountCorcholata]), Number(c[CountNormalSize]),
                    Number(c[CountBig]), Number(c[CountSmall]), Number(c[CountNormalHaemoglobin]), Number(c[CountFull]),
                    Number(c[CountEmpty]), Number(c[CountNucleated]), image.error});
    }
    return csv;
}

std::string CellsCsv(const std::vector<BatchImage>& images)
{
    std::string csv = Row({"file", "kind", "object", "class", "left", "top", "right", "bottom", "area", "scaledArea",
                           "shape", "size", "holeRatio", "haemoglobin", "outcome", "nucleoli"});
    for (const BatchImage& image : images) {
        // A failed image has no objects to list; its error appears in the images table only.
        if (!image.analysis)
            continue;
        const ImageAnalysisResult& a = *image.analysis;
        for (const RedCell& cell : a.cells) {
            // Shape and hole ratio are left blank for other outcomes, so that they are not read as
            // measurements. Size and haemoglobin are written by name for every cell.
            const bool measured = cell.outcome == CellOutcome::Accepted;
            // Labels count from 0 and the object column from 1, so label 0 is written as object 1.
            csv +=
                Row({image.file, "cell", Number(cell.label + 1), ClassText(a.redCellClass), Number(cell.box.minX),
                     Number(cell.box.minY), Number(cell.box.maxX), Number(cell.box.maxY), Number(cell.area),
                     Number(cell.scaledArea), measured ? Number(cell.shape) : "", std::string(SizeClassName(cell.size)),
                     measured ? Ratio(cell.holeRatio) : "", std::string(HaemoglobinClassName(cell.haemoglobin)),
                     std::string(OutcomeName(cell.outcome)), ""});
        }
        for (const NucleatedCell& nucleus : a.nucleatedCells) {
            // The five blanks stand under scaledArea to haemoglobin, which apply to cells only. A
            // nucleus that is counted must have its nucleolus value set, as it is dereferenced
            // here.
            csv += Row({image.file, "nucleus", Number(nucleus.label + 1), ClassText(a.nucleolusClass),
                        Number(nucleus.box.minX), Number(nucleus.box.minY), Number(nucleus.box.maxX),
                        Number(nucleus.box.maxY), Number(nucleus.area), "", "", "", "", "",
                        nucleus.Counted() ? "counted" : "small",
                        nucleus.Counted() ? Number(*nucleus.nucleolusValue) : ""});
        }
    }
    return csv;
}

}  // namespace valto::cli
