#pragma once
// The grid's parts: the table model over a data source, the delegate that
// makes the in-place editors, and the row indicator (the vertical header).
//
// View rows: with the new-item row shown, view row 0 is that row and the
// data rows follow; a row the user started in the new-item row stays shown
// there until it is stored or dropped. An open, empty data set without the
// new-item row shows one blank row, so that typing can start its first row.
//
// A text filter shows only the data rows whose text in one column contains
// it; the data set keeps all its rows. The rows kept are found in one pass
// when the filter or the rows change (not when the current row moves), and
// a row being inserted is always among them.

#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>

namespace platform::ui {

class DbGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DbGridModel(QObject *parent = nullptr);

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const { return source_; }
    platform::data::DataSet *dataSet() const;
    bool isActive() const;

    void setColumns(const QList<DbGrid::Column> &columns);
    QList<DbGrid::Column> explicitColumns() const { return explicit_; }
    void setShowNewItemRow(bool show);
    bool showNewItemRow() const { return newItemRow_; }
    void setHeaderAlignment(Qt::Alignment a);
    void setCellFont(const QFont &f);
    void setTextFilter(int column, const QString &text);
    bool isFiltered() const { return !filterText_.isEmpty(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    platform::data::Field *fieldAt(int column) const;
    DbGrid::Column::Editor editorAt(int column) const;
    int widthAt(int column) const { return cols_.value(column).width; }

    bool isNewItemRow(int row) const { return newItemRow_ && row == 0 && rows_ > 0; }
    // The new-item row holds the row being inserted.
    bool insertAtTop() const { return insertAtTop_; }
    int recordOfRow(int row) const; // data set row, -1 for none
    int rowOfRecord(int record) const; // -1 for none, or filtered out
    int currentRecordRow() const;

    // Set while the grid starts a row from the new-item row.
    void setWantTopInsert(bool on) { wantTopInsert_ = on; }
    // A commit was refused (the field did not take the text).
    bool lastSetFailed() const { return lastSetFailed_; }
    void resetSetFailed() { lastSetFailed_ = false; }

signals:
    // Rows or columns were rebuilt or the current record moved: the grid
    // puts its current cell back on the data set's record.
    void synced();

private:
    void rebuild();
    void activeChanged();
    void resync();
    // The data rows the filter keeps, when they may have changed.
    void updateShown();
    // The data set's record shown in data row k (after the new-item row).
    int recordOfDataRow(int k) const;
    void stateChanged();
    QList<DbGrid::Column> effectiveColumns() const;
    int computeRows() const;

    QPointer<platform::data::DataSource> source_;
    QPointer<platform::data::DataSet> seen_;
    QList<DbGrid::Column> explicit_;
    QList<DbGrid::Column> cols_;
    int rows_ = 0;
    bool newItemRow_ = false;
    bool insertAtTop_ = false;
    bool wantTopInsert_ = false;
    bool lastSetFailed_ = false;
    Qt::Alignment headerAlignment_ = Qt::AlignCenter;
    QFont cellFont_;
    bool hasCellFont_ = false;
    int filterColumn_ = -1;
    QString filterText_;
    std::vector<int> shown_; // records kept by the filter, in order
    bool shownStale_ = true;
    bool wasInserting_ = false;
};

class DbGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DbGridDelegate(DbGrid *grid, DbGridModel *model);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void setCellFont(const QFont &f) { font_ = f; hasFont_ = true; }

    // Cells as a classic desktop grid draws them: the text 2 px in from the
    // cell's edges and cut off at its edge, never shortened with "...";
    // a text too wide for its cell keeps its start.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    DbGrid *grid_;
    DbGridModel *model_;
    QFont font_;
    bool hasFont_ = false;
};

// The text with its words joined, so that a layout wraps it at blanks only,
// as a classic grid does ("(ммоль/л)" stays whole on its line).
QString breaksAtBlanksOnly(const QString &text);
// Draws a text into a cell by the grid's rule (see DbGridDelegate); flags:
// alignment, and Qt::TextWordWrap for text wrapped over lines, at blanks only.
void drawCellText(QPainter *painter, const QRect &cell, int flags, const QString &text,
                  const QFont &font, const QColor &color);
constexpr int kCellMargin = 2;

// Column titles drawn by the same rule as the cells.
class DbGridTitles : public QHeaderView {
    Q_OBJECT
public:
    explicit DbGridTitles(QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

class DbGridIndicator : public QHeaderView {
    Q_OBJECT
public:
    DbGridIndicator(DbGrid *grid, DbGridModel *model);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    DbGrid *grid_;
    DbGridModel *model_;
};

} // namespace platform::ui
