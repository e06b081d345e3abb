/*
 * StringGrid fits a grid with a fixed title row onto QTableWidget. Caller row 0 is the horizontal
 * header, and caller row r is table row r - 1, so the counts and cell accessors shift by one.
 * FixedRow paints title cells flat in fixedColor with raised edges, and CellDelegate paints body
 * cells with ground, selection, text and a dotted focus box, both through drawCellText. The
 * constructor installs both, pins row and header heights and makes the cells read-only.
 */
#include "platform/ui/stringgrid.h"

#include "platform/ui/dbgridmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace platform::ui {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;

// Cells: ground, selection and text only, the text by the data grid's rule.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // initStyleOption fills text, font and state from the index into a copy, leaving the
        // caller's option untouched.
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const bool selected = o.state & QStyle::State_Selected;
        // When the window is not active, selection and text use the palette's inactive group.
        const QPalette::ColorGroup group = o.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        p->fillRect(o.rect, selected ? o.palette.brush(group, QPalette::Highlight) : o.palette.base());
        drawCellText(p, o.rect, kTextFlags, o.text, o.font,
                     o.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        if (o.state & QStyle::State_HasFocus) {
            QPen dotted(o.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            dotted.setStyle(Qt::DotLine);
            p->save();
            p->setPen(dotted);
            // A 1 px pen draws one pixel past a rectangle's width and height, so the shrink keeps
            // the box inside the cell.
            p->drawRect(o.rect.adjusted(0, 0, -2, -2));
            p->restore();
        }
    }
};

// The fixed row: flat cells in the fixed colour with raised edges and a
// dark line where they meet.
class FixedRow : public QHeaderView {
public:
    explicit FixedRow(StringGrid *grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    void paintSection(QPainter *p, const QRect &rect, int logicalIndex) const override
    {
        p->save();
        p->fillRect(rect, grid_->fixedColor());
        const QPalette &pal = grid_->palette();
        p->setPen(pal.color(QPalette::Dark));
        // Dark right and bottom edges; the light top and left lines stop a pixel short so the dark
        // corners stay intact.
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->setPen(pal.color(QPalette::Light));
        p->drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
        p->drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
        const QTableWidgetItem *item = grid_->horizontalHeaderItem(logicalIndex);
        // The text area leaves out the dark right and bottom lines.
        drawCellText(p, rect.adjusted(0, 0, -1, -1), kTextFlags, item ? item->text() : QString(), font(),
                     pal.color(QPalette::ButtonText));
        p->restore();
    }

private:
    StringGrid *grid_;
};

} // namespace

StringGrid::StringGrid(QWidget *parent) : QTableWidget(parent)
{
    // The header is replaced first, because the settings below act on whichever header is
    // installed.
    setHorizontalHeader(new FixedRow(this));
    setItemDelegate(new CellDelegate(this));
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
    // Tab goes on to the next control, as it does from any field of a form.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // setDefaultRowHeight also pins the title row to this height.
    setDefaultRowHeight(fontMetrics().height() + 4);
    // The body starts empty, so rowCount() reports 1, the title row alone.
    QTableWidget::setRowCount(0);
}

QTableWidgetItem *StringGrid::makeItem(const QString &text) const
{
    auto *item = new QTableWidgetItem(text);
    // ItemIsEditable is left out, so body cells can be selected but never edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void StringGrid::setRowCount(int rows)
{
    // The count includes the title row: setRowCount(5) gives 4 body rows; 0 or less gives none.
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
    // Out-of-range writes are dropped; the row bound is the count that includes the title row.
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowCount())
        return;
    if (row == 0) {
        if (QTableWidgetItem *h = horizontalHeaderItem(col))
            h->setText(text);
        else
            setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    // Items are created on first write, with makeItem's flags.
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
    // Equal minimum and maximum heights fix the header at exactly one row height.
    horizontalHeader()->setMinimumHeight(px);
    horizontalHeader()->setMaximumHeight(px);
}

void StringGrid::setScrollBars(bool on)
{
    const Qt::ScrollBarPolicy p = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(p);
    setVerticalScrollBarPolicy(p);
}

QColor StringGrid::fixedColor() const
{
    return fixedColor_.isValid() ? fixedColor_ : palette().color(QPalette::Button);
}

void StringGrid::setFixedColor(const QColor &color)
{
    fixedColor_ = color;
    // Only the header reads fixedColor, so only its viewport is repainted.
    horizontalHeader()->viewport()->update();
}

QColor StringGrid::cellColor() const
{
    return palette().color(QPalette::Base);
}

void StringGrid::setCellColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    // CellDelegate fills unselected cells from the palette's base colour, so this changes their
    // ground.
    setPalette(pal);
}

QSize StringGrid::cellsSize() const
{
    int width = 0;
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    // The header's maximum height equals the row height set by setDefaultRowHeight. For example, 3
    // columns of 100 px, 2 body rows and the title row of 20 px, with a 1 px frame, give 302 x 62.
    int height = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->maximumHeight();
    // The base row count covers body rows only; the title row is already counted above.
    for (int r = 0; r < QTableWidget::rowCount(); ++r)
        height += rowHeight(r);
    const int frame = 2 * frameWidth();
    return {width + frame, height + frame};
}

} // namespace platform::ui
