/*
 * Stands in for a user at the prompts: a question is first recorded in a public list or counter,
 * then answered from the front of its own queue. Since each kind of question has a separate queue,
 * answers need to be in order only within one kind. The parameter and password questions go
 * through the real dialogs' button handlers, so the rules of those dialogs still shape the
 * outcome.
 */
#include "platform/ScriptedPrompts.h"

#include "app/Password.h"
#include "app/windows/DialogoDatos.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace valto {
namespace {

// Takes the next answer into `answer`; false when none is queued.
template <typename T>
bool Next(std::deque<T>& queue, T& answer)
{
    // An empty queue leaves `answer` untouched, so the value a caller initialises it with is its
    // default answer.
    if (queue.empty())
        return false;
    answer = std::move(queue.front());
    queue.pop_front();
    return true;
}

}  // namespace

void ScriptedPrompts::Show(const QString& title, const QString& text, MessageIcon icon)
{
    shown.push_back({title, text, icon});
}

QString ScriptedPrompts::OpenImagePath(const QString& folder)
{
    openFolders.push_back(folder);
    QString path;
    Next(openPaths_, path);
    return path;
}

QString ScriptedPrompts::SaveImagePath(const QString& folder, const QString& name)
{
    saveFolders.push_back(folder);
    saveNames.push_back(name);
    QString path;
    Next(savePaths_, path);
    // As Qt's save dialog does: an existing file is replaced only when the
    // user confirms.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // A replace answer is used up only here. With paths A (new) and B (existing) and one
        // `true` queued, A returns without touching it and B takes it.
        replaceAsked.push_back(path);
        bool replace = false;
        Next(replace_, replace);
        if (!replace)
            return {};
    }
    return path;
}

QString ScriptedPrompts::OpenElementPath()
{
    ++elementOpenQuestions;
    QString path;
    Next(elementOpenPaths_, path);
    return path;
}

QString ScriptedPrompts::SaveElementPath()
{
    ++elementSaveQuestions;
    QString path;
    Next(elementSavePaths_, path);
    return path;
}

QString ScriptedPrompts::SaveReportPath(const QString& name)
{
    reportNames.push_back(name);
    QString path;
    Next(reportPaths_, path);
    return path;
}

int ScriptedPrompts::AskParameter(const ParameterSpec& question)
{
    askedParameters.push_back(question);
    // Starts as a cancel, which stands when nothing is queued.
    Typed answer{true, {}};
    Next(parameters_, answer);
    TDataDialog dialog;
    dialog.SetupDataDialog(question);
    if (answer.cancel) {
        dialog.CancelBtnDataDlgClick();
    } else {
        dialog.EditDataDlg()->setText(answer.text);
        dialog.OKBtnDataDlgClick();
        // Refused, the dialog stays open; the scripted user gives up then.
        if (dialog.Refused()) {
            parameterRefusals << dialog.NumberRefusal()->text();
            dialog.CancelBtnDataDlgClick();
        }
    }
    // The dialog is never executed; its result is whatever the handlers called above left in it.
    return dialog.result();
}

int ScriptedPrompts::AskScale(int magnification)
{
    ++scaleQuestions;
    scaleShown = magnification;
    // 2 is the scale dialog's cancel value.
    int result = 2;
    Next(scales_, result);
    return result;
}

void ScriptedPrompts::AskPassword(TPasswordDlg& dialog)
{
    ++passwordQuestions;
    Typed answer{true, {}};
    Next(passwords_, answer);
    if (answer.cancel) {
        dialog.reject();
        return;
    }
    dialog.Password()->setText(answer.text);
    dialog.OKBtnClick();
}

bool ScriptedPrompts::AskYesNo(const QString& title, const QString& text)
{
    asked.push_back({title, text, MessageIcon::Question});
    bool yes = false;
    Next(yesNo_, yes);
    return yes;
}

UnsavedChoice ScriptedPrompts::AskUnsaved(const QString& title, const QString& text, const QString& saveCaption)
{
    unsavedAsked.push_back({title, text, saveCaption});
    UnsavedChoice choice = UnsavedChoice::Cancel;
    Next(unsaved_, choice);
    return choice;
}

int ScriptedPrompts::RunModal(QDialog& dialog)
{
    modalForms.push_back(dialog.objectName());
    std::function<int(QDialog&)> action;
    // The action leaves the queue before it runs, so a form it opens in turn takes the next one.
    // Returning here also avoids calling an empty std::function, which would throw.
    if (!Next(modals_, action))
        return QDialog::Rejected;
    return action(dialog);
}

}  // namespace valto
