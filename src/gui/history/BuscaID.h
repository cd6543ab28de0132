#pragma once

#include <QDialog>

namespace valto {

// The record search dialog of the clinical history, created once at start-up.
class TIDBusca : public QDialog {
    Q_OBJECT
public:
    explicit TIDBusca(QWidget* parent = nullptr);
};

}  // namespace valto
