#pragma once

#include "frame/MessageSink.h"
#include "platform/CoreText.h"
#include "platform/Prompts.h"

namespace valto {

// The desktop program's message sink: the core's fixed messages become
// message boxes, except while the wizard runs a step (`wizardMode` set).
class PromptsSink : public MessageSink {
public:
    PromptsSink(Prompts& prompts, const bool& wizardMode) : prompts_(prompts), wizardMode_(wizardMode) {}

    void Show(const std::string& title, const std::string& text, MessageIcon icon) override
    {
        if (!wizardMode_)
            prompts_.Show(ToQString(title), ToQString(text), icon);
    }

private:
    Prompts& prompts_;
    const bool& wizardMode_;
};

}  // namespace valto
