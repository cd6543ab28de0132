#pragma once

#include "frame/MessageSink.h"
#include "morphology/StructuringElement.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace valto {

// Where the nucleus stages take their two predesigned structuring elements
// from: the "EE1_" element that merges the nucleoli of one cell by
// dilation and the "EE2_" element that separates them again by ultimate
// erosion, each chosen by the image's magnification (1260 and 2000 have
// their own, every other value those for 800).
//
// Loaded from a folder, each element is read when a stage asks for it, as
// the program loads it into its one current element: a missing file is
// reported ("No se encontro el Elemento Estructura Prediseñado:", title
// "Error") and the stage goes on with the element that was current before.
// Given directly (tests, benchmarks), the two elements serve every
// magnification and no file is read. Through a loader, the program's own
// element is loaded and used.
class PredesignedElements {
public:
    // From `folder`, with `current` as the element in use before the first load.
    explicit PredesignedElements(std::string folder, StructuringElement current = {});
    // From the first of `folders` that holds each file (the program's are
    // PredesignedElementFolders()).
    explicit PredesignedElements(std::vector<std::string> folders, StructuringElement current = {});
    // The two elements as they are.
    PredesignedElements(StructuringElement merging, StructuringElement separating);
    // Through the program's own holder of its element (the desktop's
    // editor): `load` loads the named file into that element as
    // LoadPredesignedElement does, reporting a missing file to the sink and
    // keeping the element, and returns the element as it then is.
    using Loader = std::function<const StructuringElement&(const std::string& name, MessageSink& messages)>;
    explicit PredesignedElements(Loader load);

    const StructuringElement& Merging(int magnification, MessageSink& messages);
    const StructuringElement& Separating(int magnification, MessageSink& messages);

    // The element last loaded or given, which stays the program's current
    // element after a run.
    const StructuringElement& Current() const { return current_; }

private:
    const StructuringElement& Load(const std::string& name, const std::optional<StructuringElement>& given,
                                   MessageSink& messages);

    std::vector<std::string> folders_;
    Loader load_;
    std::optional<StructuringElement> merging_;
    std::optional<StructuringElement> separating_;
    StructuringElement current_;
};

}  // namespace valto
