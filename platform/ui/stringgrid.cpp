#include "platform/ui/stringgrid.h"

#include <QHeaderView>

namespace platform::ui {

StringGrid::StringGrid(QWidget *parent) : QTableWidget(parent)
{
    verticalHeader()->hide(); // no fixed column
    QHeaderView *hh = horizontalHeader();
    hh->setSectionsClickable(false);
    hh->setHighlightSections(false);
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setStretchLastSection(false);
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setDefaultRowHeight(fontMetrics().height() + 4);
    QTableWidget::setRowCount(0);
}

QTableWidgetItem *StringGrid::makeItem(const QString &text) const
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void StringGrid::setRowCount(int rows)
{
    QTableWidget::setRowCount(std::max(0, rows - 1));
}

int StringGrid::rowCount() const
{
    return QTableWidget::rowCount() + 1;
}

void StringGrid::setColumnCount(int columns)
{
    const int old = QTableWidget::columnCount();
    QTableWidget::setColumnCount(columns);
    // Title cells start empty rather than with Qt's column numbers.
    for (int c = old; c < columns; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowCount())
        return;
    if (row == 0) {
        if (QTableWidgetItem *h = horizontalHeaderItem(col))
            h->setText(text);
        else
            setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem *it = item(row - 1, col))
        it->setText(text);
    else
        setItem(row - 1, col, makeItem(text));
}

QString StringGrid::cell(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowCount())
        return {};
    if (row == 0) {
        const QTableWidgetItem *h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *it = item(row - 1, col);
    return it ? it->text() : QString();
}

void StringGrid::setDefaultRowHeight(int px)
{
    verticalHeader()->setDefaultSectionSize(px);
    horizontalHeader()->setMinimumHeight(px);
    horizontalHeader()->setMaximumHeight(px);
}

void StringGrid::setScrollBars(bool on)
{
    const Qt::ScrollBarPolicy p = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(p);
    setVerticalScrollBarPolicy(p);
}

} // namespace platform::ui
