#pragma once

#include "platform/Prompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace valto {

// Prompts for tests and scripted runs: every question takes the next queued
// answer, and every message is recorded instead of shown. An empty queue
// answers as a user who cancels would.
class ScriptedPrompts : public Prompts {
public:
    struct Message {
        QString title;
        QString text;
        MessageIcon icon;
    };

    // Answers of the file dialogs; an empty path cancels.
    void QueueOpenPath(const QString& path) { openPaths_.push_back(path); }
    void QueueSavePath(const QString& path) { savePaths_.push_back(path); }
    void QueueElementOpenPath(const QString& path) { elementOpenPaths_.push_back(path); }
    void QueueElementSavePath(const QString& path) { elementSavePaths_.push_back(path); }
    void QueueReportPath(const QString& path) { reportPaths_.push_back(path); }
    // The text typed into the next parameter dialog before "OK".
    void QueueParameterText(const QString& text) { parameters_.push_back({false, text}); }
    // "Cancel" in the next parameter dialog.
    void QueueParameterCancel() { parameters_.push_back({true, {}}); }
    // The result of the next scale dialog (2 cancels).
    void QueueScale(int result) { scales_.push_back(result); }
    // The text typed into the password dialog before "OK", or "Cancel".
    void QueuePassword(const std::optional<QString>& typed)
    {
        passwords_.push_back({!typed, typed.value_or(QString())});
    }
    // The answer to the next Yes/No question; none queued answers "No".
    void QueueYesNo(bool yes) { yesNo_.push_back(yes); }
    // The answer to the next question about unsaved work; none queued cancels.
    void QueueUnsaved(UnsavedChoice choice) { unsaved_.push_back(choice); }
    // Whether the save dialog's confirmation replaces an existing file; none
    // queued answers "No", and the dialog is then left without a name.
    void QueueReplace(bool replace) { replace_.push_back(replace); }
    // What the user does in the next other modal form: the action gets the
    // form, as if shown, and returns its result code.
    void QueueModal(std::function<int(QDialog&)> action) { modals_.push_back(std::move(action)); }

    void Show(const QString& title, const QString& text, MessageIcon icon) override;
    QString OpenImagePath(const QString& folder) override;
    QString SaveImagePath(const QString& folder, const QString& name) override;
    // Sets up a real TDataDialog, types the queued text and presses "OK"
    // (or "Cancel"), so the dialog's own rules give the result.
    QString OpenElementPath() override;
    QString SaveElementPath() override;
    QString SaveReportPath(const QString& name) override;
    int AskParameter(const ParameterSpec& question) override;
    int AskScale(int magnification) override;
    void AskPassword(TPasswordDlg& dialog) override;
    bool AskYesNo(const QString& title, const QString& text) override;
    UnsavedChoice AskUnsaved(const QString& title, const QString& text, const QString& saveCaption) override;
    int RunModal(QDialog& dialog) override;

    // What the program asked and showed.
    std::vector<Message> shown;
    std::vector<Message> asked;  // the Yes/No questions, icon Question
    struct UnsavedQuestion {
        QString title;
        QString text;
        QString saveCaption;
    };
    std::vector<UnsavedQuestion> unsavedAsked;
    QStringList replaceAsked;  // the existing files the save dialog asked to replace
    std::vector<ParameterSpec> askedParameters;
    QStringList openFolders;
    QStringList saveFolders;
    QStringList saveNames;
    QStringList modalForms;  // object names of the forms shown modally
    int elementOpenQuestions = 0;
    int elementSaveQuestions = 0;
    QStringList reportNames;  // the names the report's save dialog proposed
    QStringList parameterRefusals;  // what a parameter dialog said when it refused a number
    int scaleQuestions = 0;
    int scaleShown = 0;  // what the last scale dialog opened at (0: its own first choice)
    int passwordQuestions = 0;

private:
    struct Typed {
        bool cancel;
        QString text;
    };

    std::deque<QString> openPaths_;
    std::deque<QString> savePaths_;
    std::deque<QString> elementOpenPaths_;
    std::deque<QString> elementSavePaths_;
    std::deque<QString> reportPaths_;
    std::deque<Typed> parameters_;
    std::deque<int> scales_;
    std::deque<Typed> passwords_;
    std::deque<std::function<int(QDialog&)>> modals_;
    std::deque<bool> yesNo_;
    std::deque<UnsavedChoice> unsaved_;
    std::deque<bool> replace_;
};

}  // namespace valto
