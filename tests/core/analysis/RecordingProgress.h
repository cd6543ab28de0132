/*
 * Progress for tests that keeps what it is told in public fields, so a test can compare the whole
 * run afterwards.
 */
#pragma once

#include "frame/OperationContext.h"

#include <string>
#include <vector>

namespace valto {

// Records every status text and the bar's state as the run goes.
class RecordingProgress : public Progress {
public:
    void SetMaximum(int value) override { maximum = value; }
    void SetPosition(int value) override { position = value; }
    void Step() override { ++position; }
    void SetStatus(const std::string& text) override
    {
        status = text;
        statuses.push_back(text);
    }
    std::string Status() const override { return status; }
    void SetVisible(bool value) override { visible = value; }

    // The starting text is not in statuses, which gains an entry, repeats included, with each
    // SetStatus call.
    std::string status = "Listo";
    std::vector<std::string> statuses;
    int maximum = 0;
    int position = 0;
    bool visible = false;
};

}  // namespace valto
