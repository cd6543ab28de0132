#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSortFilterProxyModel>

namespace valto {

class ReviewSession;

// The list's order: grouped by outcome (counted cells first, then the
// rejected ones by reason, then the nucleated cells), whichever column it is
// sorted by and in whichever direction, and by that column within each group.
class CellListSorter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// The measured objects of an analysis as a table, one row per object in the
// session's order (red cells, then nucleated cells): it reads the session's
// analysis and corrections and keeps nothing of its own but the thumbnails
// it has drawn. Qt::UserRole gives each column's sort key; the outcome's
// key groups the rows by outcome, numbers ascending within a group
// (GroupOf tells the group). The outcome's cell carries the colour its
// object is framed in on the picture; a corrected object's row is bold.
class CellListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Thumbnail, Kind, Outcome, Correction, Shape, Size, HoleRatio, Haemoglobin, Area, Box };
    static constexpr int ColumnCount = 11;
    static constexpr int ThumbnailSize = 40;

    CellListModel(const ReviewSession& session, QImage picture, QObject* parent = nullptr);

    // The outcome group of a row, in the order the list shows the groups.
    int GroupOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPixmap ThumbnailOf(int row) const;

    const ReviewSession& session_;
    QImage picture_;
    mutable QHash<int, QPixmap> thumbnails_;
};

}  // namespace valto
