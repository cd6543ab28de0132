#pragma once

#include "frame/OperationContext.h"
#include "frame/ParameterSpec.h"
#include "frame/effectsdata.h"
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

    std::string_view MenuCaption() const { return itemCaption.empty() ? caption : itemCaption; }
    std::string_view MenuHint() const { return itemHint.empty() ? hint : itemHint; }
};

// Every image command, in menu order within each category.
std::span<const ImageOperation> ImageOperations();

// The row of an action name, or nullptr.
const ImageOperation* FindImageOperation(std::string_view action);

// Runs one operation headless as the frame does: ResultCopy and SourceCopy
// are copies of `source`, `data` holds the decoded parameters. Returns ResultCopy.
Picture RunOperation(const ImageOperation& op, const Picture& source, effectsdata& data, OperationContext& ctx);

}  // namespace valto
