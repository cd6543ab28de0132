#pragma once

#include "frame/effectsdata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace valto {

// The field of effectsdata a parameter is stored in.
enum class Field { None, IntParam1, IntParam2, IntParam3, RealParam1, RealParam2 };

// One question of the numeric parameter dialog TDataDialog. Limits and the
// default are in the parameter's own unit; the dialog works in steps
// (value * stepsPerUnit), held as signed 16-bit numbers.
struct ParameterSpec {
    std::string dialogCaption;
    std::string label;
    double lower = 0;
    double upper = 0;
    double initial = 0;
    std::string initialText;
    bool whole = true;
    int stepsPerUnit = 1;
    Field field = Field::None;
};

// The up/down control of a set-up dialog, in steps.
struct DialogSteps {
    std::int16_t lower = 0;
    std::int16_t upper = 0;
    std::int16_t position = 0;
};

// SetupDataDialog's limits: each is truncate(steps * value). The contrast
// question (0.0 to 255.0, 100 steps) gives 0, 25500 and position 100.
DialogSteps SetupSteps(const ParameterSpec& question);

// Text read as a real number as the dialog reads it: the longest leading
// number ("." as the separator), 0 when the text does not start with one.
float ReadRealText(std::string_view text);

// Text read as a whole number: one sign at most and digits ("2 000" too);
// empty when it is not one ("+-5", "1e2"). A number beyond an int reads as
// +-2147483647, so that a limit brings 99999999999 back as it brings 300.
std::optional<int> ReadWholeText(std::string_view text);

// The result R of "OK". Real mode: x = float(text) * d in single precision,
// brought to the limits, truncated. Whole-number mode: the position, which
// follows a whole number typed in the box (limited) and otherwise keeps
// `position`. R is the position, or lower - 1 when the position is 0.
// Brightness (-255..255): "0" gives -256, "17" gives 17. Contrast: "1.0"
// gives 100, "0" gives -1, "300" gives 25500.
int OkResult(const ParameterSpec& question, std::string_view text, int position);

// The result R of "Cancel": lower - 2 when lower < 0, otherwise -lower - 2
// (both below lower - 1). Brightness gives -257, contrast -2.
int CancelResult(const ParameterSpec& question);

// The decoded value of a result R: empty when R < lower - 1 (cancelled), 0
// when R = lower - 1, otherwise R for whole numbers and R x (1 / steps)
// stored in single precision for real ones (contrast R = 5 gives 0.05f, the
// float nearest to 0.05, not 5 * 0.01f).
std::optional<float> DecodeResult(const ParameterSpec& question, int result);

// Decodes R and stores the value in its field of `data`; false when cancelled.
bool StoreParameter(const ParameterSpec& question, int result, effectsdata& data);

// What one arrow click does in real mode: the new text and position.
struct ArrowOutcome {
    std::string text;
    int position = 0;
};

// The real-mode arrow rule: p = text +- 1/d, limited, snapped to the lower
// limit within 1/(2d) of it, shown in general notation with
// n = truncate(log10(max(|max|, |min|)) + log10(d) + 2) significant digits.
// From "1.0" with d = 100 the up arrow shows "1.01"; from "0.0" the down
// arrow stays at "0".
ArrowOutcome RealArrow(std::string_view text, bool up, int stepsPerUnit, int lower, int upper);

// The field's value as the dialog's first text would show it (for the CLI's
// defaults): the default of a parameter that is not given.
int DefaultResult(const ParameterSpec& question);

}  // namespace valto
