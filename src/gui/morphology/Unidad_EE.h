#pragma once

#include "morphology/ElementFile.h"
#include "morphology/ElementGrid.h"
#include "morphology/StructuringElement.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace valto {

class Prompts;
class TColores;

// The editor's image `Matrix`: the 30 x 30 grid drawn 300 x 300 pixels,
// each cell 10 x 10 pixels filled with its colour and outlined in black. It
// reports the pointer's cell and the clicks; the editor decides what they
// do. A double-click reaches it as a click (the first press) and a
// double-click, never as two clicks.
class ElementMatrix : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellSize = 10;
    static constexpr int Pixels = ElementGrid::Size * CellSize;

    explicit ElementMatrix(const ElementGrid& grid, QWidget* parent = nullptr);

    // The cell under a point of the widget (X div 10, Y div 10).
    static QPoint CellAt(QPoint position) { return {position.x() / CellSize, position.y() / CellSize}; }
    static bool Inside(QPoint cell)
    {
        return cell.x() >= 0 && cell.y() >= 0 && cell.x() < ElementGrid::Size && cell.y() < ElementGrid::Size;
    }

    // The grid as the widget shows it.
    QImage Picture() const;

signals:
    void PointerMoved(QPoint cell);
    void Clicked(QPoint cell);
    void DoubleClicked(QPoint cell);
    void ContextRequested(QPoint cell, QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const ElementGrid& grid_;
    bool pressed_ = false;
    bool releaseEndsDoubleClick_ = false;
};

// The structuring-element editor, created once at start-up and kept: the
// grid keeps its drawing between showings, and the editor holds the
// program's one structuring element, which the morphology commands hand to
// their routines. The element changes only by "Aceptar", "Guardar" and
// "Abrir"; closing the editor by its close box leaves it as it is.
class TCrea_EE : public QDialog {
    Q_OBJECT
public:
    explicit TCrea_EE(Prompts& prompts, QWidget* parent = nullptr);

    // The grey-value picker of the right-click, made after the editor.
    void SetColores(TColores* picker) { colores_ = picker; }

    // The program's structuring element.
    const StructuringElement& Element() const { return element_; }
    const ElementGrid& Grid() const { return grid_; }
    // The cell the click handlers act on: the last one under the pointer.
    QPoint CurrentCell() const { return current_; }

    // The morphology commands call this first: with the 1 x 1 element (none
    // drawn yet) the editor is shown modally; whatever its outcome the
    // command goes on.
    void EnsureElement();

    // Loads the predesigned element file `name` from `folder`, or else from
    // the first of PredesignedElementFolders() that holds it (the start-up
    // folder, then the installed program's), as "Abrir" would without a
    // dialog, and paints it into the grid. A file that cannot be opened
    // reports "No se encontro el Elemento Estructura Prediseñado:" to
    // `messages` and changes nothing; the result says whether the element
    // was loaded.
    bool LoadPredesignedElement(const QString& name, MessageSink& messages, const std::string& folder);
    bool LoadPredesignedElement(const QString& name, MessageSink& messages);

    ElementMatrix* Matrix() const { return matrix_; }
    QLabel* Text_X() const { return textX_; }
    QLabel* Text_Y() const { return textY_; }
    QPushButton* Abrir() const { return abrir_; }
    QPushButton* Guardar() const { return guardar_; }
    QPushButton* Limpiar() const { return limpiar_; }
    QPushButton* Cancelar() const { return cancelar_; }
    QPushButton* Aceptar() const { return aceptar_; }

    // The handlers of the grid and the buttons.
    void MatrixMouseMove(QPoint cell);
    void MatrixClick(QPoint cell);
    void MatrixDblClick(QPoint cell);
    void MatrixContextPopup(QPoint cell, QPoint globalPosition);
    void AbrirClick();
    void GuardarClick();
    void LimpiarClick();
    void AceptarClick();

protected:
    // "Cancelar" is the form's cancel button and always disabled, so the Esc
    // key, which would press it, does nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowGrid();

    Prompts& prompts_;
    TColores* colores_ = nullptr;
    ElementGrid grid_;
    StructuringElement element_;
    QPoint current_{0, 0};

    ElementMatrix* matrix_;
    QLabel* textX_;
    QLabel* textY_;
    QPushButton* abrir_;
    QPushButton* guardar_;
    QPushButton* limpiar_;
    QPushButton* cancelar_;
    QPushButton* aceptar_;
};

}  // namespace valto
