#pragma once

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

// The cell list of an image window's analysis and its corrections: the
// machine's and the verified counts and verdicts, a table of every measured
// object (sortable by any column, grouped by outcome), and the controls
// that correct the selected object. Selecting a row selects the object on
// the picture and back. A window of its own beside the image window, which
// owns it and closes it.
class CellReviewWindow : public QWidget {
    Q_OBJECT
public:
    CellReviewWindow(TChild& image, ReviewSession& session);

    QLabel* Summary() const { return summary_; }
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

private:
    void ShowSelected(int row);
    void ShowVerdicts();

    TChild& image_;
    ReviewSession& session_;
    QLabel* summary_;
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
