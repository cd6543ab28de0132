#pragma once

#include "frame/MessageSink.h"
#include "frame/ParameterSpec.h"

#include <QString>

class QDialog;

namespace valto {

class TPasswordDlg;

// The answer to a question about work that is not saved yet.
enum class UnsavedChoice { Save, Discard, Cancel };

// Every message box, file dialog and modal form of the program goes through
// this interface, so that the windows never call QMessageBox or QFileDialog
// themselves and tests can answer in their place.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box with a single "OK" button.
    virtual void Show(const QString& title, const QString& text, MessageIcon icon) = 0;

    // The picture-open dialog ("Abrir imagen", bitmap files only, with a
    // preview) starting in `folder`; the chosen path, or empty when cancelled.
    virtual QString OpenImagePath(const QString& folder) = 0;

    // The picture-save dialog ("Guardar imagen como...") starting in `folder`
    // with `name` proposed; the chosen path, or empty when cancelled. A file
    // that exists is replaced only when the user confirms it in the dialog.
    virtual QString SaveImagePath(const QString& folder, const QString& name) = 0;

    // The structuring-element dialogs ("Abrir Elemento Estructura" and
    // "Guarda Elemento Estructura", files "Elemento Estructura (*.EE)", the
    // extension "EE" added to a name typed without one): the chosen path, or
    // empty when cancelled. The save dialog, too, replaces a file that
    // exists only when the user confirms it.
    virtual QString OpenElementPath() = 0;
    virtual QString SaveElementPath() = 0;

    // The save dialog of a report ("Guardar informe PDF", files "PDF (*.pdf)",
    // the extension added to a name typed without one, asking before it
    // replaces a file) with `name` proposed: the chosen path, or empty.
    virtual QString SaveReportPath(const QString& name) = 0;

    // TDataDialog set up for one parameter and shown modally: its result R
    // (below lower - 1 cancelled, lower - 1 the value 0, otherwise the value in steps).
    virtual int AskParameter(const ParameterSpec& question) = 0;

    // The scale dialog TScale shown modally: the magnification, or 2 for
    // cancel. It opens at `shown`, a picture's magnification, or at its own
    // first choice for 0.
    virtual int AskScale(int shown) = 0;

    // Shows the long-lived password dialog modally; its own "OK" decides.
    virtual void AskPassword(TPasswordDlg& dialog) = 0;

    // A question box with "Yes" and "No" (question icon): true for "Yes".
    virtual bool AskYesNo(const QString& title, const QString& text) = 0;

    // A warning about work not saved yet, with the buttons `saveCaption`
    // ("Guardar", "Guardar todo"; left out when empty, for work nothing can
    // save), "Descartar" and "Cancelar". Esc and the close box cancel.
    virtual UnsavedChoice AskUnsaved(const QString& title, const QString& text, const QString& saveCaption) = 0;

    // Shows any other form modally and returns its result code.
    virtual int RunModal(QDialog& dialog) = 0;
};

}  // namespace valto
