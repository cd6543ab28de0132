#pragma once

#include <QRect>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;

namespace valto {

class CellListModel;
class ReviewSession;
class TChild;

// Where the cell list's window goes on a screen (its available geometry)
// beside a picture's window (both in screen coordinates, frames included),
// so that it hides none of the picture: to the right of the picture, else
// to its left, else below it, each where the room is at least the smallest
// list; the list takes the room up to its wanted size, level with the
// picture's top when the screen leaves it 480 rows from there. Where the picture
// leaves no such room (a picture fitted to the whole screen), the list lies
// at the screen's right edge at its smallest width, over the picture's
// right part, which the user can zoom or scroll away from. `smallest` is
// the least the list's window can be, never less than SmallestList.
inline constexpr QSize SmallestList(380, 300);
QRect ListPlaceBeside(const QRect& picture, const QRect& screen, const QSize& wanted,
                      const QSize& smallest = SmallestList);

// The cell list of an image window's analysis and its corrections: the
// machine's and the verified counts and verdicts, a table of every measured
// object (sortable by any column, grouped by outcome), and the controls
// that correct the selected object. Selecting a row selects the object on
// the picture and back. A tool window of its own beside the image window
// (kept above it), which owns it and closes it.
class CellReviewWindow : public QWidget {
    Q_OBJECT
public:
    CellReviewWindow(TChild& image, ReviewSession& session);

    QLabel* Summary() const { return summary_; }
    // The machine's and the verified counts side by side.
    QLabel* Counts() const { return counts_; }
    // Whether corrections wait to be saved, or where the review was saved.
    QLabel* SaveState() const { return saveState_; }
    QTableView* CellList() const { return table_; }
    QSortFilterProxyModel* SortedList() const { return sorted_; }
    CellListModel* Model() const { return model_; }
    QComboBox* ShapeCombo() const { return shape_; }
    QComboBox* SizeCombo() const { return size_; }
    QComboBox* HaemoglobinCombo() const { return haemoglobin_; }
    QSpinBox* CellsSpin() const { return cells_; }
    QCheckBox* ExcludeCheck() const { return exclude_; }
    QPushButton* ApplyBtn() const { return apply_; }
    QPushButton* RemoveBtn() const { return remove_; }
    QPushButton* SaveBtn() const { return save_; }

    // "Aplicar corrección": the controls' correction of the selected object.
    void ApplyBtnClick();
    // "Quitar corrección": the selected object back to the machine's classes.
    void RemoveBtnClick();

    // Moves the window beside its picture's window (ListPlaceBeside on the
    // picture's screen).
    void PlaceBesidePicture();

private:
    void ShowSelected(int row);
    // Widens the outcome and correction columns to their widest text.
    void FitTextColumns();
    void ShowVerdicts();
    void ShowSaveState();

    TChild& image_;
    ReviewSession& session_;
    QLabel* summary_;
    QLabel* counts_;
    QLabel* saveState_;
    QString savedTo_;
    CellListModel* model_;
    QSortFilterProxyModel* sorted_;
    QTableView* table_;
    QComboBox* shape_;
    QComboBox* size_;
    QComboBox* haemoglobin_;
    QSpinBox* cells_;
    QCheckBox* exclude_;
    QPushButton* apply_;
    QPushButton* remove_;
    QPushButton* save_;
    bool showing_ = false;
};

}  // namespace valto
