#pragma once
// A read-only grid of strings. Row 0 is the fixed title row, drawn in the
// button-face colour and kept in place when the rows scroll (it is the
// horizontal header); rows 1.. are ordinary cells that can be selected but
// not edited. Cells are addressed column first, as the programs write them.

#include <QTableWidget>

namespace platform::ui {

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    // Rows counted with the fixed row.
    void setRowCount(int rows);
    int rowCount() const;
    void setColumnCount(int columns);
    int columnCount() const { return QTableWidget::columnCount(); }

    void setCell(int col, int row, const QString &text);
    QString cell(int col, int row) const;

    void setDefaultRowHeight(int px);
    void setScrollBars(bool on);

private:
    QTableWidgetItem *makeItem(const QString &text) const;
};

} // namespace platform::ui
