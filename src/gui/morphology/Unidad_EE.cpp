/*
 * Lets the user draw a structuring element in a grid of cells and keeps the element made from it.
 * The matrix widget turns mouse events into cell signals and reads the grid by reference only to
 * draw it; the dialog receives the signals, remembers the cell last under the pointer, changes the
 * grid at that cell and asks for a repaint. Drawing and element are separate states: collecting
 * turns the grid into the element, painting turns an element into the grid. A click therefore
 * shows at once but reaches the element only through "Aceptar" or "Guardar".
 */
#include "morphology/Unidad_EE.h"

#include "app/windows/Unidad_Colores.h"
#include "morphology/ElementFile.h"
#include "platform/ErrorText.h"
#include "platform/Prompts.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace valto {

// Keeps a reference to the grid, not a copy, so the grid must live as long as the widget paints;
// later changes to it show at the next repaint.
ElementMatrix::ElementMatrix(const ElementGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid)
{
    setObjectName(QStringLiteral("Matrix"));
    setFixedSize(Pixels, Pixels);
    // Without tracking, Qt sends moves only while a button is held, and the read-out would stand
    // still as the pointer passes over the grid.
    setMouseTracking(true);
}

QImage ElementMatrix::Picture() const
{
    // The image starts uninitialised; the filled cells cover all of its 300 x 300 pixels, so it
    // needs no clearing first.
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    QPainter painter(&image);
    // A pen of width 0 is one pixel wide at any scale. drawRect puts the right outline at x + 10,
    // where the next cell starts, so neighbours share a line.
    painter.setPen(QPen(Qt::black, 0));
    for (int gy = 0; gy < ElementGrid::Size; ++gy)
        for (int gx = 0; gx < ElementGrid::Size; ++gx) {
            const std::uint32_t colour = grid_.CellColour(gx, gy);  // red + 256 green + 65536 blue
            // For example 65535 gives red 255, green 255 and blue 0, which is yellow.
            painter.setBrush(QColor(int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255)));
            painter.drawRect(gx * CellSize, gy * CellSize, CellSize, CellSize);
        }
    return image;
}

void ElementMatrix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
}

void ElementMatrix::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the pointer can leave the grid; outside it there is no cell.
    const QPoint cell = CellAt(event->position().toPoint());
    if (Inside(cell))
        emit PointerMoved(cell);
}

void ElementMatrix::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        // A mark left by a double-click whose release never arrived must not swallow the release
        // of this press.
        releaseEndsDoubleClick_ = false;
        emit PointerMoved(CellAt(event->position().toPoint()));
    }
}

void ElementMatrix::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressed = pressed_;
    pressed_ = false;
    // The release that ends a double-click is not a second click.
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    // The pixel is tested, not the cell: integer division rounds towards zero, so a release at x =
    // -5 would still give column 0. Letting go outside the grid thus cancels the click.
    const QPoint cell = CellAt(event->position().toPoint());
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit Clicked(cell);
}

// Qt sends press, release, double-click, release. The first release has already emitted Clicked,
// so the mark set here only has to drop the last one.
void ElementMatrix::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    releaseEndsDoubleClick_ = true;
    pressed_ = false;
    const QPoint cell = CellAt(event->position().toPoint());
    emit PointerMoved(cell);
    emit DoubleClicked(cell);
}

// A mouse request first makes its cell the current one. A keyboard request sends a cell that
// Inside() refuses, so MatrixMouseMove leaves current_ alone.
void ElementMatrix::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint cell = CellAt(event->pos());
    if (event->reason() == QContextMenuEvent::Mouse)
        emit PointerMoved(cell);
    else
        cell = {-1, -1};  // from the keyboard: the cell last under the pointer
    emit ContextRequested(cell, event->globalPos());
}

// grid_ is declared before matrix_, so it exists when the widget takes its reference. The widgets
// made without a parent here get one below, which then deletes them.
TCrea_EE::TCrea_EE(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts), matrix_(new ElementMatrix(grid_)), textX_(new QLabel(QStringLiteral("0"))),
      textY_(new QLabel(QStringLiteral("0"))), abrir_(new QPushButton(QStringLiteral("Abrir"))),
      guardar_(new QPushButton(QStringLiteral("Guardar"))), limpiar_(new QPushButton(QStringLiteral("Limpiar"))),
      cancelar_(new QPushButton(QStringLiteral("Cancelar"), this)),
      aceptar_(new QPushButton(QStringLiteral("Aceptar"), this))
{
    setObjectName(QStringLiteral("Crea_EE"));
    setWindowTitle(QStringLiteral("EE"));
    // A dialog border: a close box and no resizing.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Laid out rather than placed, so that a larger desktop font widens the
    // form instead of cutting its captions: the grid with the read-out of
    // the cell under the pointer below it, the options and the two buttons
    // beside it; at least the designed 442 by 376, and not resizable.
    auto* label1 = new QLabel(QStringLiteral("Selecciona las celdas para crear el EE"), this);
    label1->setObjectName(QStringLiteral("Label1"));

    auto* gridFrame = new QGroupBox(this);
    gridFrame->setObjectName(QStringLiteral("GroupBox1"));
    matrix_->setParent(gridFrame);
    auto* gridLayout = new QVBoxLayout(gridFrame);
    gridLayout->setContentsMargins(8, 8, 8, 8);
    gridLayout->addWidget(matrix_);

    auto* label2 = new QLabel(QStringLiteral("x = "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    textX_->setObjectName(QStringLiteral("Text_X"));
    textX_->setParent(this);
    auto* label3 = new QLabel(QStringLiteral("y ="), this);
    label3->setObjectName(QStringLiteral("Label3"));
    textY_->setObjectName(QStringLiteral("Text_Y"));
    textY_->setParent(this);
    // Room for the widest read-out, "29".
    for (QLabel* number : {textX_, textY_})
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("299")));
    auto* readOut = new QHBoxLayout;
    readOut->addWidget(label2);
    readOut->addWidget(textX_);
    readOut->addSpacing(16);
    readOut->addWidget(label3);
    readOut->addWidget(textY_);
    readOut->addStretch();

    auto* options = new QGroupBox(QStringLiteral("Opciones"), this);
    options->setObjectName(QStringLiteral("GroupBox3"));
    auto* optionsLayout = new QVBoxLayout(options);
    const struct {
        QPushButton* button;
        const char* name;
    } buttons[] = {{abrir_, "Abrir"}, {guardar_, "Guardar"}, {limpiar_, "Limpiar"}};
    for (const auto& entry : buttons) {
        entry.button->setObjectName(QString::fromUtf8(entry.name));
        entry.button->setParent(options);
        // A push button in a dialog is auto-default, and Enter would press the one with the focus;
        // switched off, Enter goes to "Aceptar".
        entry.button->setAutoDefault(false);
        optionsLayout->addWidget(entry.button);
    }

    cancelar_->setObjectName(QStringLiteral("Cancelar"));
    cancelar_->setEnabled(false);
    cancelar_->setAutoDefault(false);
    aceptar_->setObjectName(QStringLiteral("Aceptar"));
    aceptar_->setDefault(true);
    auto* side = new QVBoxLayout;
    side->addWidget(options);
    side->addStretch();
    side->addWidget(cancelar_);
    side->addWidget(aceptar_);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0, 1, 2);
    layout->addWidget(gridFrame, 1, 0);
    layout->addLayout(side, 1, 1);
    layout->addLayout(readOut, 2, 0, 1, 2);
    // The hint is asked for once all rows are in the layout. A hint of 420 x 390 would give 442 x
    // 390, the larger value of each side.
    setFixedSize(sizeHint().expandedTo(QSize(442, 376)));

    connect(matrix_, &ElementMatrix::PointerMoved, this, &TCrea_EE::MatrixMouseMove);
    connect(matrix_, &ElementMatrix::Clicked, this, &TCrea_EE::MatrixClick);
    connect(matrix_, &ElementMatrix::DoubleClicked, this, &TCrea_EE::MatrixDblClick);
    connect(matrix_, &ElementMatrix::ContextRequested, this, &TCrea_EE::MatrixContextPopup);
    connect(abrir_, &QPushButton::clicked, this, &TCrea_EE::AbrirClick);
    connect(guardar_, &QPushButton::clicked, this, &TCrea_EE::GuardarClick);
    connect(limpiar_, &QPushButton::clicked, this, &TCrea_EE::LimpiarClick);
    connect(aceptar_, &QPushButton::clicked, this, &TCrea_EE::AceptarClick);
}

void TCrea_EE::ShowGrid()
{
    // Only asks for a repaint: the widget reads the changed grid when Qt paints it, and several
    // requests may become one paint.
    matrix_->update();
}

void TCrea_EE::EnsureElement()
{
    if (element_.IsStart())
        prompts_.RunModal(*this);
}

void TCrea_EE::MatrixMouseMove(QPoint cell)
{
    // A cell outside changes neither the current cell nor the read-out, so current_ stays inside
    // the grid from its first value (0, 0) on.
    if (!ElementMatrix::Inside(cell))
        return;
    current_ = cell;
    textX_->setText(QString::number(cell.x()));
    textY_->setText(QString::number(cell.y()));
}

void TCrea_EE::MatrixClick(QPoint cell)
{
    MatrixMouseMove(cell);
    // Acts on current_, not on the cell passed in: had that one been outside, the click would go
    // to the cell last under the pointer.
    grid_.Click(current_.x(), current_.y());
    ShowGrid();
}

void TCrea_EE::MatrixDblClick(QPoint cell)
{
    MatrixMouseMove(cell);
    grid_.DoubleClick(current_.x(), current_.y());
    ShowGrid();
}

void TCrea_EE::MatrixContextPopup(QPoint cell, QPoint globalPosition)
{
    // Until SetColores has given a picker, a right-click does no more than this move of the
    // current cell.
    MatrixMouseMove(cell);
    if (!colores_)
        return;
    colores_->move(globalPosition);
    if (!grid_.TakesGrey(current_.x(), current_.y()))
        return;
    // The picker's value is read however the picker was closed, by
    // "Aceptar" or by its close box: it is the grey the picker shows.
    prompts_.RunModal(*colores_);
    grid_.SetGrey(current_.x(), current_.y(), colores_->Value());
    ShowGrid();
}

void TCrea_EE::LimpiarClick()
{
    // Empties the drawing alone; element_ keeps its value until the empty grid is collected.
    grid_.Clear();
    ShowGrid();
}

void TCrea_EE::AceptarClick()
{
    hide();
    // Collected before accept() reports the result, so code that reacts to the acceptance finds
    // the new element.
    element_ = grid_.Collect();
    accept();
}

void TCrea_EE::AbrirClick()
{
    const QString path = prompts_.OpenElementPath();
    if (path.isEmpty())
        return;
    // The file is read whole and checked before anything changes, so that a
    // file this program did not write leaves the element and the drawing as
    // they were and says why.
    StructuringElement opened;
    try {
        opened = ReadElementFile(path.toStdString());
    } catch (const std::exception& error) {
        prompts_.Show(QStringLiteral("VALTO"), ErrorText(error.what()), MessageIcon::Error);
        return;
    }
    // Element and drawing change together; otherwise the next "Aceptar" would collect the old
    // drawing over the opened element.
    element_ = opened;
    grid_.Paint(element_);
    ShowGrid();
}

void TCrea_EE::GuardarClick()
{
    const QString path = prompts_.SaveElementPath();
    if (path.isEmpty())
        return;
    // Saving also accepts the drawing: the element is taken before the write and stays changed
    // even if the write fails. A cancelled file dialog has returned above and changes nothing.
    element_ = grid_.Collect();
    // A file that cannot be written is said so: a silent failure would leave
    // the user believing the element saved.
    try {
        WriteElementFile(path.toStdString(), element_);
    } catch (const std::exception& error) {
        prompts_.Show(QStringLiteral("VALTO"), ErrorText(error.what()), MessageIcon::Error);
    }
}

bool TCrea_EE::LoadPredesignedElement(const QString& name, MessageSink& messages, const std::string& folder)
{
    // The qualified name is needed, because inside the class the plain name finds the members and
    // hides the free function.
    if (!valto::LoadPredesignedElement(name.toStdString(), element_, messages, folder))
        return false;
    grid_.Paint(element_);
    ShowGrid();
    return true;
}

bool TCrea_EE::LoadPredesignedElement(const QString& name, MessageSink& messages)
{
    if (!valto::LoadPredesignedElement(name.toStdString(), element_, messages))
        return false;
    grid_.Paint(element_);
    ShowGrid();
    return true;
}

void TCrea_EE::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Esc by rejecting, which closes the dialog. Accepting the event also
    // keeps it from going on to a parent widget.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace valto
