#pragma once

#include "app/okcancl1.h"

namespace valto {

// The step-by-step prediagnosis wizard, built on the plain OK/Cancel dialog.
// Created once at start-up and kept hidden until its command shows it.
class TWin_Wizard : public TOKBottomDlg {
    Q_OBJECT
public:
    explicit TWin_Wizard(QWidget* parent = nullptr);
};

}  // namespace valto
