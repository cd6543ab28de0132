/*
 * Adapts the in-place morphology operators to the image command signature: the source and
 * effectsdata arguments go unused, and each operator works directly on `result` with the element
 * ContextElement picks.
 */
#include "morphology/MorphologyCommands.h"

#include "morphology/Morphology.h"

namespace valto {

const StructuringElement& ContextElement(const OperationContext& ctx)
{
    // Static so that the reference returned for a context without an element stays valid after the
    // call.
    static const StructuringElement start;
    return ctx.element ? *ctx.element : start;
}

void ErosionCommand(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    Erode(result, ContextElement(ctx));
}

void UltimateErosionCommand(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    UltimateErode(result, ContextElement(ctx));
}

void DilationCommand(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    Dilate(result, ContextElement(ctx));
}

void OpeningCommand(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    Open(result, ContextElement(ctx));
}

void ClosingCommand(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    Close(result, ContextElement(ctx));
}

}  // namespace valto
