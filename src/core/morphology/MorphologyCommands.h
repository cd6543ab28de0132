#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"
#include "morphology/StructuringElement.h"

namespace valto {

// The element a morphology command runs with: the context's, or the 1 x 1
// start element when the context carries none.
const StructuringElement& ContextElement(const OperationContext& ctx);

// The five morphology commands as rows of the table of image commands: each
// changes `result` (a copy of the source) in place with the context's
// element. They step no progress bar.
void ErosionCommand(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void UltimateErosionCommand(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void DilationCommand(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void OpeningCommand(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void ClosingCommand(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto
