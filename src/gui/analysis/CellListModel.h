#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QPixmap>

namespace valto {

class ReviewSession;

// The measured objects of an analysis as a table, one row per object in the
// session's order (red cells, then nucleated cells): it reads the session's
// analysis and corrections and keeps nothing of its own but the thumbnails
// it has drawn. Qt::UserRole gives each column's sort key; the outcome's
// key groups the rows by outcome, numbers ascending within a group.
class CellListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Thumbnail, Kind, Outcome, Shape, Size, HoleRatio, Haemoglobin, Area, Box, Correction };
    static constexpr int ColumnCount = 11;
    static constexpr int ThumbnailSize = 40;

    CellListModel(const ReviewSession& session, QImage picture, QObject* parent = nullptr);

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
