#pragma once

#include <QDialog>

namespace valto {

// The structuring-element editor, created once at start-up and kept hidden
// until "Crear Elemento Estructura" shows it.
class TCrea_EE : public QDialog {
    Q_OBJECT
public:
    explicit TCrea_EE(QWidget* parent = nullptr);

    // Called by the morphology commands before they run: the editor asks
    // for an element when the current one is 1 x 1. The editor has no
    // element of its own yet, so there is nothing to ask.
    void EnsureElement() {}
};

}  // namespace valto
