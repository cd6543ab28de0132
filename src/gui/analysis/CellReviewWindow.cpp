#include "analysis/CellReviewWindow.h"

#include "analysis/CellListModel.h"
#include "analysis/ReviewSession.h"
#include "app/CommandGuard.h"
#include "app/Main.h"
#include "app/windows/Image.h"
#include "platform/PictureImage.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace valto {
namespace {

// The first item of each class box keeps the machine's class.
QComboBox* ClassCombo(const char* name, QStringList items)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromUtf8(name));
    items.prepend(QStringLiteral("(la de la máquina)"));
    combo->addItems(items);
    return combo;
}

}  // namespace

CellReviewWindow::CellReviewWindow(TChild& image, ReviewSession& session)
    : QWidget(&image, Qt::Window), image_(image), session_(session), summary_(new QLabel),
      model_(new CellListModel(session, ToQImage(image.GetPicture()), this)), sorted_(new QSortFilterProxyModel(this)),
      table_(new QTableView), shape_(ClassCombo("ShapeCombo", {QStringLiteral("circular"), QStringLiteral("eliptica"),
                                                               QStringLiteral("corcholata")})),
      size_(ClassCombo("SizeCombo", {QStringLiteral("chica"), QStringLiteral("normal"), QStringLiteral("grande")})),
      haemoglobin_(
          ClassCombo("HaemoglobinCombo", {QStringLiteral("llena"), QStringLiteral("normal"), QStringLiteral("vacia")})),
      cells_(new QSpinBox), exclude_(new QCheckBox(QStringLiteral("E&xcluida: un artefacto, no una célula"))),
      apply_(new QPushButton(QStringLiteral("&Aplicar corrección"))),
      remove_(new QPushButton(QStringLiteral("&Quitar corrección"))),
      save_(new QPushButton(QStringLiteral("&Guardar revisión")))
{
    setObjectName(QStringLiteral("CellReview"));
    setWindowTitle(QStringLiteral("Revisión de células - ") + image.Caption());
    summary_->setObjectName(QStringLiteral("ReviewSummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    sorted_->setSourceModel(model_);
    sorted_->setSortRole(Qt::UserRole);
    table_->setObjectName(QStringLiteral("CellList"));
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(CellListModel::Outcome, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(CellListModel::ThumbnailSize + 4);
    table_->setIconSize(QSize(CellListModel::ThumbnailSize, CellListModel::ThumbnailSize));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->setColumnWidth(CellListModel::Thumbnail, CellListModel::ThumbnailSize + 8);
    table_->setColumnWidth(CellListModel::Outcome, 190);

    cells_->setObjectName(QStringLiteral("CellsSpin"));
    cells_->setRange(1, MostCellsInOneObject);
    exclude_->setObjectName(QStringLiteral("ExcludeCheck"));
    apply_->setObjectName(QStringLiteral("ApplyBtn"));
    remove_->setObjectName(QStringLiteral("RemoveBtn"));
    save_->setObjectName(QStringLiteral("SaveBtn"));
    auto* undo = new QPushButton(QStringLiteral("&Deshacer"));
    undo->setObjectName(QStringLiteral("UndoBtn"));
    undo->setEnabled(session.UndoStack()->canUndo());
    connect(session.UndoStack(), &QUndoStack::canUndoChanged, undo, &QPushButton::setEnabled);
    connect(undo, &QPushButton::clicked, session.UndoStack(), &QUndoStack::undo);
    // Ctrl+Z and Ctrl+Y reach the image window's actions from here too.
    for (const char* name : {"DeshacerCorreccion", "RehacerCorreccion"})
        if (QAction* action = image.Action(QString::fromUtf8(name)))
            addAction(action);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Forma:"), shape_);
    form->addRow(QStringLiteral("&Tamaño:"), size_);
    form->addRow(QStringLiteral("&Hemoglobina:"), haemoglobin_);
    form->addRow(QStringLiteral("&Células en el objeto:"), cells_);
    form->addRow(exclude_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {apply_, remove_, undo, save_})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showing_ && current.isValid())
                    session_.Select(sorted_->mapToSource(current).row());
            });
    connect(&session, &ReviewSession::selectionChanged, this, &CellReviewWindow::ShowSelected);
    connect(&session, &ReviewSession::changed, this, [this] {
        ShowVerdicts();
        ShowSelected(session_.Selected());
    });
    connect(apply_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { ApplyBtnClick(); }); });
    connect(remove_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { RemoveBtnClick(); }); });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (QAction* action = image_.Action(QStringLiteral("GuardarRevision")))
            action->trigger();
    });
    ShowVerdicts();
    ShowSelected(session.Selected());
}

void CellReviewWindow::ShowVerdicts()
{
    summary_->setText(VerdictsText(session_));
}

void CellReviewWindow::ShowSelected(int row)
{
    // Showing a row is not choosing one.
    showing_ = true;
    if (row >= 0) {
        const QModelIndex at = sorted_->mapFromSource(model_->index(row, 0));
        table_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table_->scrollTo(at);
    } else {
        table_->selectionModel()->clearSelection();
    }
    showing_ = false;
    const bool any = row >= 0;
    for (QWidget* control : std::initializer_list<QWidget*>{shape_, size_, haemoglobin_, cells_, exclude_, apply_})
        control->setEnabled(any);
    const CellCorrection* correction = any ? session_.Review().Find(session_.ObjectAt(row)) : nullptr;
    remove_->setEnabled(correction != nullptr);
    // A nucleated cell has no classes; it can only be excluded or multiplied.
    const bool cell = any && session_.CellAt(row);
    for (QComboBox* combo : {shape_, size_, haemoglobin_})
        combo->setEnabled(cell);
    const CellCorrection shown = correction ? *correction : CellCorrection();
    shape_->setCurrentIndex(shown.shape.value_or(0));
    size_->setCurrentIndex(shown.size ? static_cast<int>(*shown.size) : 0);
    haemoglobin_->setCurrentIndex(shown.haemoglobin ? static_cast<int>(*shown.haemoglobin) : 0);
    cells_->setValue(shown.cells);
    exclude_->setChecked(shown.excluded);
}

void CellReviewWindow::ApplyBtnClick()
{
    const int row = session_.Selected();
    if (row < 0)
        return;
    CellCorrection correction;
    correction.excluded = exclude_->isChecked();
    correction.cells = cells_->value();
    if (session_.CellAt(row)) {
        // The items follow the order of the classes: 1..3 and the enumerations after NotMeasured.
        if (shape_->currentIndex() > 0)
            correction.shape = shape_->currentIndex();
        if (size_->currentIndex() > 0)
            correction.size = static_cast<SizeClass>(size_->currentIndex());
        if (haemoglobin_->currentIndex() > 0)
            correction.haemoglobin = static_cast<HaemoglobinClass>(haemoglobin_->currentIndex());
    }
    // What the core would refuse is said here in the program's words.
    const RedCell* cell = session_.CellAt(row);
    const NucleatedCell* nucleus = session_.NucleusAt(row);
    QString refusal;
    if (!correction.excluded && cell && cell->outcome != CellOutcome::Accepted &&
        !(correction.shape && correction.size && correction.haemoglobin))
        refusal = QStringLiteral("Una célula rechazada se cuenta solo con su forma, su tamaño y su hemoglobina.");
    if (!correction.excluded && nucleus && !nucleus->Counted())
        refusal = QStringLiteral("Un núcleo demasiado chico no se cuenta: solo puede excluirse.");
    if (!refusal.isEmpty()) {
        if (auto* main = qobject_cast<TVALTOMain*>(image_.window()))
            main->GetPrompts().Show(QStringLiteral("Revisión de células"), refusal, MessageIcon::Warning);
        return;
    }
    // A correction that says what the machine said is none.
    session_.Correct(session_.ObjectAt(row), correction == CellCorrection() ? std::nullopt : std::optional(correction));
}

void CellReviewWindow::RemoveBtnClick()
{
    const int row = session_.Selected();
    if (row >= 0)
        session_.Correct(session_.ObjectAt(row), std::nullopt);
}

}  // namespace valto
