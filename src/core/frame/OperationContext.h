#pragma once

#include "frame/MessageSink.h"
#include "frame/NextRandom.h"

#include <string>

namespace valto {

class StructuringElement;

// What a running operation shows of itself: the progress bar (one step per
// row) and the status text of the main window's first status panel.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetMaximum(int maximum) { (void)maximum; }
    virtual void SetPosition(int position) { (void)position; }
    virtual void Step() {}
    virtual void SetStatus(const std::string& text) { (void)text; }
    virtual std::string Status() const { return {}; }
    // Shows (enabled) or hides (disabled) the progress bar, for the long
    // analyses that put it away and bring it back between their stages.
    virtual void SetVisible(bool visible) { (void)visible; }
};

// Everything an image routine may use besides its pictures: the progress
// display, the message sink, the random generator of the operation and the
// structuring element of the morphology commands (none: the 1 x 1 start element).
struct OperationContext {
    Progress& progress;
    MessageSink& messages;
    RandomState random;
    const StructuringElement* element = nullptr;

    void Step() { progress.Step(); }
};

// A context that shows nothing: for tests, benchmarks and headless use.
class QuietContext {
public:
    explicit QuietContext(std::uint32_t seed = 0) : context{progress, sink, RandomState{seed}} {}
    QuietContext(const QuietContext&) = delete;
    QuietContext& operator=(const QuietContext&) = delete;

    Progress progress;
    SilentSink sink;
    OperationContext context;
};

}  // namespace valto
