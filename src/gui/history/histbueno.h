#pragma once

#include <QDialog>

namespace valto {

// The clinical-history form, created once at start-up and kept hidden until
// "&Historial Clinico" shows it.
class THistorialClinico : public QDialog {
    Q_OBJECT
public:
    explicit THistorialClinico(QWidget* parent = nullptr);
};

}  // namespace valto
