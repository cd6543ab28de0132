/*
 * Turns the objects of a ReviewSession into table rows and orders them for the list. The model
 * answers each request from the session, so a correction needs only a dataChanged to appear;
 * thumbnails alone are cached, by source row. It offers two values for most columns: a text for
 * display and a plain key under Qt::UserRole. The sorter compares the groups first and leaves the
 * rest to Qt, which compares those keys once the view's owner has set the sort role to
 * Qt::UserRole.
 */
#include "analysis/CellListModel.h"

#include "analysis/OverlayPalette.h"
#include "analysis/ReviewSession.h"

#include <QFont>
#include <QLocale>
#include <QPainter>

namespace valto {
namespace {

// The order of the groups: counted cells first, then the rejected ones by
// reason, then the nucleated cells.
int OutcomeRank(const ReviewSession& session, int row)
{
    // The numeric values of CellOutcome are the order of the red cells' groups, so they must stay
    // below 10 to come before the nucleated cells. A row without a red cell must have a nucleus,
    // which is used here unchecked.
    if (const RedCell* cell = session.CellAt(row))
        return static_cast<int>(cell->outcome);
    return session.NucleusAt(row)->Counted() ? 10 : 11;
}

// Leaves room for the row number below the group in one key: row 25 of group 10 gets 100,000,025.
// The groups stay apart while there are fewer than ten million rows.
constexpr qlonglong GroupStep = 10'000'000;

// A square of an overlay colour, as the list's legend of the picture's frames.
QPixmap Swatch(OverlayKind kind)
{
    // Kept for the whole run and shared by all lists, since a swatch depends on its kind alone.
    static QHash<int, QPixmap> swatches;
    const auto found = swatches.constFind(static_cast<int>(kind));
    if (found != swatches.constEnd())
        return *found;
    QPixmap swatch(12, 12);
    const std::uint32_t rgb = OverlayColour(kind);
    swatch.fill(QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)));
    QPainter painter(&swatch);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 11, 11);
    painter.end();
    swatches.insert(static_cast<int>(kind), swatch);
    return swatch;
}

}  // namespace

// Compares groups in a way that undoes the swap of a descending sort. To put group 0 before group
// 10, Qt then asks whether the row of group 10 is less than the row of group 0, and 10 > 0 answers
// yes.
bool CellListSorter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (const auto* model = qobject_cast<const CellListModel*>(sourceModel())) {
        const int leftGroup = model->GroupOf(left.row());
        const int rightGroup = model->GroupOf(right.row());
        // A descending sort asks with the two swapped; the groups keep their order.
        if (leftGroup != rightGroup)
            return sortOrder() == Qt::AscendingOrder ? leftGroup < rightGroup : leftGroup > rightGroup;
    }
    // Within one group the column's own keys decide, and here the direction of the sort does
    // apply.
    return QSortFilterProxyModel::lessThan(left, right);
}

CellListModel::CellListModel(const ReviewSession& session, QImage picture, QObject* parent)
    : QAbstractTableModel(parent), session_(session), picture_(std::move(picture))
{
    // The whole table is announced as changed, which also lets the sorter, dynamic by default in
    // Qt, place the rows anew when a correction alters a sort key. The thumbnails stay cached.
    connect(&session, &ReviewSession::changed, this,
            [this] { emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1)); });
}

int CellListModel::GroupOf(int row) const
{
    return OutcomeRank(session_, row);
}

int CellListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : session_.ObjectCount();
}

int CellListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CellListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The names stand in the order of the Column enumeration; a column added or moved there must
    // be added or moved here too.
    static const char* const names[ColumnCount] = {
        "Nº", "Imagen", "Tipo", "Resultado", "Corrección", "Forma", "Tamaño", "Tasa", "Hemoglobina", "Área", "Caja"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

QPixmap CellListModel::ThumbnailOf(int row) const
{
    const auto found = thumbnails_.constFind(row);
    if (found != thumbnails_.constEnd())
        return *found;
    const ObjectBox box = session_.BoxAt(row);
    // Two pixels of surroundings are kept around the object, cut off at the picture's edge so that
    // no blank strip is copied: a box from 0 to 9 widens to -2 to 11 and is clipped to 0 to 11, 12
    // pixels.
    const QRect rect = QRect(QPoint(box.minX - 2, box.minY - 2), QPoint(box.maxX + 2, box.maxY + 2)) & picture_.rect();
    QPixmap thumbnail = QPixmap::fromImage(
        picture_.copy(rect).scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    thumbnails_.insert(row, thumbnail);
    return thumbnail;
}

QVariant CellListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const RedCell* cell = session_.CellAt(row);
    const NucleatedCell* nucleus = session_.NucleusAt(row);
    // The class columns are filled only for an accepted red cell. They read the cell itself, not
    // the correction, which has its own column.
    const bool measured = cell && cell->outcome == CellOutcome::Accepted;
    const CellCorrection* correction = session_.Review().Find(session_.ObjectAt(row));
    const ObjectBox box = session_.BoxAt(row);
    if (role == Qt::DecorationRole && index.column() == Thumbnail)
        return ThumbnailOf(row);
    if (role == Qt::DecorationRole && index.column() == Outcome)
        return Swatch(session_.FramedAs(row));
    if (role == Qt::FontRole && correction) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // A correction of several classes is longer than its column shows.
    if (role == Qt::ToolTipRole && index.column() == Correction)
        return correction ? CorrectionText(*correction) : QString();
    // Keys are numbers where the text would sort wrongly, as "10" before "9". Rows without
    // measured classes share the key 99, of the same type as the column's other keys.
    if (role == Qt::UserRole) {
        switch (index.column()) {
        // Nucleated cells come after the red ones: N7 has the key 1,000,007.
        case Number: return (cell ? 0 : 1'000'000) + session_.ObjectAt(row).number;
        case Kind: return cell ? 0 : 1;
        case Outcome: return OutcomeRank(session_, row) * GroupStep + row;
        case Shape: return measured ? cell->shape : 99;
        case Size: return measured ? static_cast<int>(cell->size) : 99;
        case HoleRatio: return measured ? static_cast<double>(cell->holeRatio) : 99.0;
        case Haemoglobin: return measured ? static_cast<int>(cell->haemoglobin) : 99;
        case Area: return cell ? cell->area : nucleus->area;
        // Orders boxes from top to bottom, then left to right: minY 120 and minX 45 give
        // 12,000,045. This holds while minX is below 100,000.
        case Box: return box.minY * 100'000 + box.minX;
        case Correction: return correction ? CorrectionText(*correction) : QString();
        default: return row;
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    // As on the picture: a nucleated cell's number after an N.
    case Number:
        return cell ? QString::number(session_.ObjectAt(row).number)
                    : QStringLiteral("N%1").arg(session_.ObjectAt(row).number);
    case Kind: return cell ? QStringLiteral("célula") : QStringLiteral("núcleo");
    case Outcome: return OutcomeText(session_, row);
    case Shape: return measured ? ShapeText(cell->shape) : QString();
    case Size: return measured ? SizeText(cell->size) : QString();
    case HoleRatio: return measured ? QLocale().toString(static_cast<double>(cell->holeRatio), 'g', 5) : QString();
    case Haemoglobin: return measured ? HaemoglobinText(cell->haemoglobin) : QString();
    case Area: return cell ? cell->area : nucleus->area;
    case Box: return QStringLiteral("(%1, %2)-(%3, %4)").arg(box.minX).arg(box.minY).arg(box.maxX).arg(box.maxY);
    case Correction: return correction ? CorrectionText(*correction) : QString();
    default: return {};
    }
}

}  // namespace valto
