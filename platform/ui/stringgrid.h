#pragma once
// A read-only grid of strings. Row 0 is the fixed title row, drawn in the
// button-face colour (unless given another) with raised edges and kept in
// place when the rows scroll (it is the horizontal header); rows 1.. are
// ordinary cells in the cell colour that can be selected but not edited.
// Texts sit 2 px from the cell's left edge and are cut at its right edge,
// as a classic desktop grid draws them; Tab leaves the grid. Cells are
// addressed column first, as the programs write them.

#include <QTableWidget>

namespace platform::ui {

class StringGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QColor fixedColor READ fixedColor WRITE setFixedColor)
    Q_PROPERTY(QColor cellColor READ cellColor WRITE setCellColor)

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

    // The fixed row's colour; the palette's button colour until one is set.
    QColor fixedColor() const;
    void setFixedColor(const QColor &color);
    // The other cells' ground (the palette's base colour).
    QColor cellColor() const;
    void setCellColor(const QColor &color);

    // The size that shows every cell whole, frame included: a grid without
    // scroll bars is given it.
    QSize cellsSize() const;

private:
    QTableWidgetItem *makeItem(const QString &text) const;

    QColor fixedColor_;
};

} // namespace platform::ui
