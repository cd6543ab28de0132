#pragma once

#include "frame/OperationContext.h"
#include "frame/ParameterSpec.h"
#include "frame/effectsdata.h"
#include "histogram/Histogram.h"
#include "imaging/Picture.h"

#include <span>
#include <string_view>
#include <vector>

namespace valto {

// An image routine: reads `source` (SourceCopy) or `result` (ResultCopy,
// which starts as a copy of the source), writes `result`, steps the
// progress once per row and draws noise from ctx.random.
using OperationRoutine = void (*)(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// One image command of the main window, declared once: the desktop menus,
// the CLI's `apply` and the tests are all built from these rows.
struct ImageOperation {
    std::string_view action{};  // the action's name, the command's identity
    std::string_view menuItem{};  // the menu item that shows it
    std::string_view category{};
    // The main-window menu the item sits in, by object name
    // ("MenuFiltrosOpciones") or by caption without the "&" ("Filtros"), and
    // the submenu of that menu, when it sits in one ("MenuFiltrosPunto"). Items keep the order of the rows; a submenu
    // takes its place in its menu where its first row comes.
    std::string_view menu{};
    std::string_view submenu{};
    // The object name of a separator put before the item, when there is one.
    std::string_view separatorBefore{};
    std::string_view caption{};  // the action's caption
    std::string_view itemCaption{};  // the menu item's own caption, when it differs
    std::string_view hint{};
    std::string_view itemHint{};  // the menu item's own hint, when it differs
    std::string_view status{};  // shown by BeginOperation
    std::vector<ParameterSpec> params{};
    OperationRoutine run = nullptr;
    // The routine reads the source window's histogram (HistogramRef,
    // LowestCount and LargestCount of effectsdata), taken from its cache.
    bool needsHistogram = false;
    // The routine reads the structuring element (morphology).
    bool needsElement = false;
    // Which working copies the routine reads, so that the runner makes only
    // those. A routine that does not read ResultCopy writes every pixel of
    // it, which then starts as a picture of the source's size whose pixels
    // are undefined; one that does not read SourceCopy gets the source
    // itself, or an empty picture, in its place.
    bool readsResult = true;
    bool readsSource = true;
    // The routine may be given one picture as both its source and its
    // result: it writes a row only once no later row reads that row of the
    // source (the 3 x 3 rank filters).
    bool resultMayBeSource = false;

    std::string_view MenuCaption() const { return itemCaption.empty() ? caption : itemCaption; }
    std::string_view MenuHint() const { return itemHint.empty() ? hint : itemHint; }
};

// Every image command, in menu order within each category.
std::span<const ImageOperation> ImageOperations();

// The row of an action name, or nullptr.
const ImageOperation* FindImageOperation(std::string_view action);

// The two working pictures of an operation: ResultCopy, which the routine
// writes, and SourceCopy, which neighbourhood operations read.
struct WorkingCopies {
    Picture result;
    Picture source;
};

// ResultCopy first, then SourceCopy, both copies of `source`.
WorkingCopies MakeWorkingCopies(const Picture& source);

// The working copies `op` reads: a copy of `source` for each one its
// routine reads; a ResultCopy it only writes has the source's size and
// undefined pixels, and a SourceCopy it does not read stays empty.
WorkingCopies MakeWorkingCopies(const ImageOperation& op, const Picture& source);

// The one runner of the table: runs `op` on the working copies with the
// decoded parameters in `data`, one progress step per row, noise drawn from
// ctx.random. A row that reads the histogram gets the histogram of the
// source: computed into `histogramCache` when one is given (the source
// window's cache on the desktop), else taken from data.HistogramRef when it
// is set, else computed for this run only. The result is copies.result.
// The copies are those of either MakeWorkingCopies; a histogram is computed
// from SourceCopy, or from ResultCopy before the routine runs when there is
// no SourceCopy.
void RunOperation(const ImageOperation& op, WorkingCopies& copies, effectsdata& data, OperationContext& ctx,
                  HistogramResult* histogramCache = nullptr);

// Runs one operation headless as the frame does and returns ResultCopy.
// Only the copy the routine writes is made: a routine that reads SourceCopy
// reads `source` itself, which nothing changes.
Picture RunOperation(const ImageOperation& op, const Picture& source, effectsdata& data, OperationContext& ctx);

// The same for a source that is not needed afterwards: a routine that reads
// only ResultCopy, or one whose result may be its source, works on the
// source's own pixels, with no copy at all.
Picture RunOperation(const ImageOperation& op, Picture&& source, effectsdata& data, OperationContext& ctx);

}  // namespace valto
