#pragma once

#include "frame/OperationContext.h"

namespace valto {

class TVALTOMain;

// What a running operation shows of itself on the main window: the progress
// bar, stepped and repainted once per row, and the first status panel.
class FrameProgress : public Progress {
public:
    explicit FrameProgress(TVALTOMain& main) : main_(main) {}

    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    void Step() override;
    void SetStatus(const std::string& text) override;
    std::string Status() const override;
    void SetVisible(bool visible) override;

private:
    TVALTOMain& main_;
};

}  // namespace valto
