#pragma once

#include <string>

namespace valto {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Where core sends the system's fixed messages ("Hay demasiados objetos",
// title "Etiquetado", warning icon). The desktop program shows them in a
// message box (unless the wizard runs), the CLI prints "TITLE: TEXT" to
// standard error, and tests collect them.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Show(const std::string& title, const std::string& text, MessageIcon icon) = 0;
};

// A sink that drops every message.
class SilentSink : public MessageSink {
public:
    void Show(const std::string&, const std::string&, MessageIcon) override {}
};

}  // namespace valto
