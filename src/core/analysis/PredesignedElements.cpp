/*
 * Resolves the structuring element a nucleus stage asks for and makes it the current one. Merging
 * and Separating turn the magnification into a file name and pass it to Load, which tries a given
 * element first, then a loader, then the folders. Each route writes the same current element, so a
 * reference from one request shows the new element after the next request.
 */
#include "analysis/PredesignedElements.h"

#include "morphology/ElementFile.h"

#include <utility>

namespace valto {

PredesignedElements::PredesignedElements(std::string folder, StructuringElement current)
    : folders_{std::move(folder)}, current_(current)
{}

PredesignedElements::PredesignedElements(std::vector<std::string> folders, StructuringElement current)
    : folders_(std::move(folders)), current_(current)
{}

PredesignedElements::PredesignedElements(StructuringElement merging, StructuringElement separating)
    : merging_(merging), separating_(separating)
{}

PredesignedElements::PredesignedElements(Loader load) : load_(std::move(load)) {}

const StructuringElement& PredesignedElements::Merging(int magnification, MessageSink& messages)
{
    return Load(MergingElementName(magnification), merging_, messages);
}

const StructuringElement& PredesignedElements::Separating(int magnification, MessageSink& messages)
{
    return Load(SeparatingElementName(magnification), separating_, messages);
}

const StructuringElement& PredesignedElements::Load(const std::string& name,
                                                    const std::optional<StructuringElement>& given,
                                                    MessageSink& messages)
{
    // The name plays no part when an element was given. An empty std::function throws when called,
    // so the loader is tested before use.
    if (given)
        current_ = *given;
    else if (load_)
        current_ = load_(name, messages);
    else
        LoadPredesignedElement(name, current_, messages, folders_);
    return current_;
}

}  // namespace valto
