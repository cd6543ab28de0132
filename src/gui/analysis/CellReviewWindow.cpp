#include "analysis/CellReviewWindow.h"

#include "analysis/CellListModel.h"
#include "analysis/OverlayPalette.h"
#include "analysis/ReviewSession.h"
#include "app/CommandGuard.h"
#include "app/Main.h"
#include "app/windows/Image.h"
#include "platform/PictureImage.h"
#include "platform/Prompts.h"
#include "review/ReviewFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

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

// What each colour of the frames on the picture means, in the colours themselves.
QString LegendText()
{
    static const std::pair<OverlayKind, const char*> kinds[] = {
        {OverlayKind::Circular, "circular"},       {OverlayKind::Elliptic, "eliptica"},
        {OverlayKind::Corcholata, "corcholata"},   {OverlayKind::NoShape, "sin forma"},
        {OverlayKind::Border, "rechazada: borde"}, {OverlayKind::Size, "rechazada: tamaño"},
        {OverlayKind::Nucleated, "con núcleo"},    {OverlayKind::NucleusTooSmall, "núcleo no contado"},
    };
    QStringList parts;
    for (const auto& [kind, name] : kinds)
        parts << QStringLiteral("<span style=\"color:#%1\">&#9632;</span>&nbsp;%2")
                     .arg(OverlayColour(kind), 6, 16, QLatin1Char('0'))
                     .arg(QString::fromUtf8(name));
    return QStringLiteral("Marcos: ") + parts.join(QStringLiteral(" &nbsp; "));
}

// The size the list asks for where the screen has room.
constexpr QSize WantedList(900, 800);
// The shortest list that still lies level with its picture's top.
constexpr int LevelList = 480;

}  // namespace

QRect ListPlaceBeside(const QRect& picture, const QRect& screen, const QSize& wanted, const QSize& smallestSize)
{
    const QSize least = smallestSize.expandedTo(SmallestList).boundedTo(screen.size());
    // The columns and rows of the screen on each side of the picture.
    const int right = screen.right() - picture.right();
    const int left = picture.left() - screen.left();
    const int below = screen.bottom() - picture.bottom();
    const int width = std::min(wanted.width(), screen.width());
    int height = std::min(wanted.height(), screen.height());
    // Level with the picture's top down to the screen's bottom, where that
    // is a list of some length; else as high as the screen lets it be.
    const int fromTop = screen.bottom() + 1 - picture.top();
    if (fromTop >= std::min(height, LevelList))
        height = std::min(height, fromTop);
    // Level with the picture's top, as far up as the screen's bottom needs.
    const int top = std::clamp(picture.top(), screen.top(), screen.bottom() + 1 - height);
    if (right >= least.width()) {
        const int w = std::min(width, right);
        return {picture.right() + 1, top, w, height};
    }
    if (left >= least.width()) {
        const int w = std::min(width, left);
        return {picture.left() - w, top, w, height};
    }
    if (below >= least.height()) {
        const int x = std::clamp(picture.left(), screen.left(), screen.right() + 1 - width);
        return {x, picture.bottom() + 1, width, std::min(height, below)};
    }
    const int w = std::min(width, std::max(least.width(), right));
    return {screen.right() + 1 - w, top, w, height};
}

CellReviewWindow::CellReviewWindow(TChild& image, ReviewSession& session)
    : QWidget(&image, Qt::Tool), image_(image), session_(session), summary_(new QLabel), counts_(new QLabel),
      saveState_(new QLabel), model_(new CellListModel(session, ToQImage(image.GetPicture()), this)),
      sorted_(new CellListSorter(this)), table_(new QTableView),
      shape_(ClassCombo("ShapeCombo",
                        {QStringLiteral("circular"), QStringLiteral("eliptica"), QStringLiteral("corcholata")})),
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
    summary_->setTextFormat(Qt::PlainText);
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
    // Narrow columns, so that a list beside the picture shows the number,
    // the cell and its outcome without scrolling. The outcome and the
    // correction columns take their widest text (FitTextColumns).
    const QFontMetrics metrics = table_->fontMetrics();
    const auto fit = [&](int column, const QString& widest) {
        const int header =
            metrics.horizontalAdvance(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        table_->setColumnWidth(column, std::max(header, metrics.horizontalAdvance(widest)) + 24);
    };
    fit(CellListModel::Number, QStringLiteral("00000"));
    table_->setColumnWidth(
        CellListModel::Thumbnail,
        std::max(CellListModel::ThumbnailSize + 8,
                 metrics.horizontalAdvance(
                     model_->headerData(CellListModel::Thumbnail, Qt::Horizontal, Qt::DisplayRole).toString()) +
                     16));
    fit(CellListModel::Kind, QStringLiteral("núcleo"));
    fit(CellListModel::Outcome, QString());
    fit(CellListModel::Shape, QStringLiteral("corcholata"));
    fit(CellListModel::Size, QStringLiteral("grande"));
    fit(CellListModel::HoleRatio, QLocale().toString(0.00050489, 'g', 5));
    fit(CellListModel::Haemoglobin, QStringLiteral("normal"));
    fit(CellListModel::Area, QStringLiteral("000000"));
    fit(CellListModel::Box, QStringLiteral("(0000, 0000)-(0000, 0000)"));
    fit(CellListModel::Correction, QStringLiteral("excluida (artefacto)"));
    FitTextColumns();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The number tells the kind as the picture does (N for a nucleated
    // cell); the kind's own column is left for a wider window.
    table_->setColumnHidden(CellListModel::Kind, true);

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
    saveState_->setObjectName(QStringLiteral("SaveState"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    counts_->setObjectName(QStringLiteral("ReviewCounts"));
    counts_->setTextFormat(Qt::RichText);
    layout->addWidget(counts_);
    auto* legend = new QLabel(LegendText());
    legend->setObjectName(QStringLiteral("Legend"));
    legend->setWordWrap(true);
    layout->addWidget(legend);
    layout->addWidget(table_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(saveState_);
    resize(WantedList);

    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showing_ && current.isValid())
                    session_.Select(sorted_->mapToSource(current).row());
            });
    connect(&session, &ReviewSession::selectionChanged, this, &CellReviewWindow::ShowSelected);
    connect(&session, &ReviewSession::changed, this, [this] {
        FitTextColumns();
        ShowVerdicts();
        ShowSelected(session_.Selected());
    });
    // The stack knows it is clean only once a step is done or undone.
    connect(session.UndoStack(), &QUndoStack::cleanChanged, this, [this] { ShowSaveState(); });
    connect(&session, &ReviewSession::saved, this, [this] {
        savedTo_ = QFileInfo(QString::fromStdString(ReviewPathFor(image_.ImagePath().toStdString()))).fileName();
        ShowSaveState();
    });
    connect(apply_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { ApplyBtnClick(); }); });
    connect(remove_, &QPushButton::clicked, this, [this] { RunGuarded(*this, [this] { RemoveBtnClick(); }); });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (QAction* action = image_.Action(QStringLiteral("GuardarRevision")))
            action->trigger();
    });
    ShowVerdicts();
    ShowSelected(session.Selected());
    // Corrections read from the file beside the picture were saved there.
    if (image.SavedReview() && !session.Review().Empty())
        savedTo_ = QFileInfo(QString::fromStdString(ReviewPathFor(image.ImagePath().toStdString()))).fileName();
    ShowSaveState();
}

void CellReviewWindow::FitTextColumns()
{
    // A corrected row is bold: each text is measured so, beside the
    // outcome's colour square. The columns only grow, so that a correction
    // taken back leaves the list as the user sees it.
    QFont bold = table_->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (const int column : {CellListModel::Outcome, CellListModel::Correction}) {
        int widest = 0;
        QSet<QString> measured;
        for (int row = 0; row < model_->rowCount(); ++row) {
            const QModelIndex index = model_->index(row, column);
            const QString text = index.data().toString();
            if (text.isEmpty() || measured.contains(text))
                continue;
            measured.insert(text);
            const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
            widest = std::max(widest, metrics.horizontalAdvance(text) + (icon.isNull() ? 0 : icon.width() + 8));
        }
        if (widest + 24 > table_->columnWidth(column))
            table_->setColumnWidth(column, widest + 24);
    }
}

void CellReviewWindow::PlaceBesidePicture()
{
    const QScreen* screen = image_.screen();
    if (!screen)
        return;
    const QRect picture(image_.mapToGlobal(QPoint(0, 0)), image_.size());
    // The main window's status bar stays in sight (the pixel, the zoom and
    // the object under the pointer are read there), unless what is left
    // above it is too low for a list.
    QRect room = screen->availableGeometry();
    if (const auto* bar = image_.window()->findChild<QStatusBar*>(); bar && bar->isVisible()) {
        const int above = bar->mapToGlobal(QPoint(0, 0)).y() - room.top();
        if (above >= SmallestList.height() && above < room.height())
            room.setHeight(above);
    }
    // A window's position is its frame's; its size is without the frame,
    // which the window system gives only once it is shown (until then, a
    // title bar's worth).
    const QRect frame = frameGeometry();
    const QSize frameSize = isVisible() && frame != geometry()
                                ? frame.size() - size()
                                : QSize(8, 8 + style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // No narrower than the window's own form can be shown: Qt would widen
    // it past the screen's edge.
    const QRect place = ListPlaceBeside(picture, room, WantedList, minimumSizeHint() + frameSize);
    move(place.topLeft());
    resize(place.size() - frameSize);
}

void CellReviewWindow::ShowSaveState()
{
    if (session_.Unsaved())
        saveState_->setText(QStringLiteral("Hay correcciones sin guardar."));
    else if (!savedTo_.isEmpty())
        saveState_->setText(QStringLiteral("Revisión guardada en ") + savedTo_ + QLatin1Char('.'));
    else
        saveState_->clear();
}

void CellReviewWindow::ShowVerdicts()
{
    summary_->setText(VerdictsText(session_));
    counts_->setText(CountsTable(session_));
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
