#pragma once

#include "platform/Prompts.h"

class QWidget;

namespace valto {

// The real prompts: Qt's message boxes and file dialogs, and the program's
// own modal dialogs. The only code of the program that calls QMessageBox
// and QFileDialog.
class QtPrompts : public Prompts {
public:
    // Message boxes and file dialogs are centred over `parent` when there is
    // one; the program's own forms at the centre of its screen.
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Show(const QString& title, const QString& text, MessageIcon icon) override;
    QString OpenImagePath(const QString& folder) override;
    QString SaveImagePath(const QString& folder, const QString& name) override;
    QString OpenElementPath() override;
    QString SaveElementPath() override;
    QString SaveReportPath(const QString& name) override;
    int AskParameter(const ParameterSpec& question) override;
    int AskScale(int shown) override;
    void AskPassword(TPasswordDlg& dialog) override;
    bool AskYesNo(const QString& title, const QString& text) override;
    UnsavedChoice AskUnsaved(const QString& title, const QString& text, const QString& saveCaption) override;
    int RunModal(QDialog& dialog) override;

private:
    QWidget* parent_ = nullptr;
};

}  // namespace valto
