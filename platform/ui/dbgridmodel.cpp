/*
 * Maps the records of a data source onto table rows for the grid and supplies the grid's cell
 * painting, cell editors, column titles and row indicator. DbGridModel keeps the column list, the
 * row count it has reported, and, under a text filter, the ascending list of kept record numbers;
 * the source's signals lead either to rebuild (a full model reset) or to resync (rows added or
 * removed at the end, then every cell refreshed), and both end by emitting synced. When the
 * new-item row is on it is view row 0, and while insertAtTop_ is set it shows the record being
 * inserted, so recordOfRow and rowOfRecord shift the other rows around it. The delegate fills each
 * editor once, keeps the value it started with, and writes back only a changed value through
 * setData, which takes values for the data set's current record alone. Cells and titles share
 * drawCellText.
 */
#include "platform/ui/dbgridmodel.h"

#include "platform/data/connection.h"
#include "platform/data/field.h"
#include "platform/guard.h"
#include "platform/text/numbers.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeEdit>
#include <cmath>
#include <numbers>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldKind;

namespace {

// Date given to a time typed into a field that holds no valid date-time yet (see setData).
const QDate kDayZero(1899, 12, 30);
// Editor property: set once the editor has been filled, so a later setEditorData leaves typed text
// alone.
const char *const kReady = "dbgridReady";
// Editor property: the value the editor was filled with, or the last value written back;
// setModelData compares against it.
const char *const kInitial = "dbgridInitial";

// The locale's short date with a four-digit year: a two-digit year in an
// editor invites the wrong century.
QString editorDateFormat()
{
    // Example: a short format "dd.MM.yy" becomes "dd.MM.yyyy"; a format that already has "yyyy" is
    // kept as it is.
    QString f = platform::text::locale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

} // namespace

// ---- model ------------------------------------------------------------------

DbGridModel::DbGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// Null with no source, and also once the source object is gone, since source_ is a guarded
// pointer.
DataSet *DbGridModel::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

bool DbGridModel::isActive() const
{
    DataSet *ds = dataSet();
    return ds && ds->isActive();
}

// Only this model's connections to the old source are cut; the closing rebuild resets the model
// even when the same source is set again.
void DbGridModel::setDataSource(DataSource *source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &DataSource::activeChanged, this, &DbGridModel::activeChanged);
        // A reset of the rows may change which records pass the filter, so the kept list is marked
        // for recounting before resync.
        connect(source_, &DataSource::rowsReset, this, [this] {
            shownStale_ = true;
            resync();
        });
        connect(source_, &DataSource::recordChanged, this, [this] { resync(); });
        connect(source_, &DataSource::stateChanged, this, &DbGridModel::stateChanged);
        connect(source_, &DataSource::fieldChanged, this, [this](Field *) {
            // Only the current record took a value.
            const int row = currentRecordRow();
            // No update when the current record is filtered out (row -1) or there are no columns.
            if (row >= 0 && !cols_.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(cols_.size()) - 1));
        });
        // A data set swapped under the source comes with no other signal.
        connect(source_, &DataSource::dataChanged, this, [this] {
            // Comparing against seen_ limits the full reset to an actual swap of the data set;
            // plain data changes arrive through the other signals.
            if (dataSet() != seen_)
                rebuild();
        });
    }
    rebuild();
}

void DbGridModel::setColumns(const QList<DbGrid::Column> &columns)
{
    explicit_ = columns;
    rebuild();
}

void DbGridModel::setShowNewItemRow(bool show)
{
    if (newItemRow_ == show)
        return;
    // A full reset because switching the new-item row shifts every row index by one; a top insert
    // in progress loses its place in row 0.
    beginResetModel();
    newItemRow_ = show;
    insertAtTop_ = false;
    shownStale_ = true;
    updateShown();
    rows_ = computeRows();
    endResetModel();
    emit synced();
}

void DbGridModel::setTextFilter(int column, const QString &text)
{
    // Unchanged filter: no recount and no refresh.
    if (column == filterColumn_ && text == filterText_)
        return;
    filterColumn_ = column;
    filterText_ = text;
    shownStale_ = true;
    resync();
}

// Recounts only when marked stale. shown_ is filled in ascending record order, which the binary
// search in rowOfRecord depends on; with no filter applied it stays empty.
void DbGridModel::updateShown()
{
    if (!shownStale_)
        return;
    shownStale_ = false;
    shown_.clear();
    DataSet *ds = dataSet();
    const Field *f = fieldAt(filterColumn_);
    if (!isFiltered() || !ds || !ds->isActive())
        return;
    // Record being inserted, or -1; it is kept whatever its text is.
    const int inserting = ds->state() == DataSetState::Insert ? ds->currentRow() : -1;
    const bool textField = f && (f->kind() == FieldKind::String || f->kind() == FieldKind::Memo);
    const int n = ds->rowCount();
    for (int rec = 0; rec < n; ++rec) {
        // While it sits in the new-item row it is left out, so it is not listed twice.
        if (rec == inserting) {
            // In the new-item row, or kept where it was started.
            if (!insertAtTop_)
                shown_.push_back(rec);
            continue;
        }
        // With no field for the filter column, f is null and no record other than the one being
        // inserted is kept.
        bool keep = false;
        if (textField) {
            // Example: filter text "ab" keeps a record whose text is "xABy", as the case is
            // ignored.
            keep = ds->rowText(rec, f->index()).contains(filterText_, Qt::CaseInsensitive);
        } else if (f) {
            // Painting must not throw, nor may filtering.
            const QVariant v = ds->rowValue(rec, f->index());
            try {
                keep = f->textOf(v).contains(filterText_, Qt::CaseInsensitive);
            } catch (...) {
                keep = v.toString().contains(filterText_, Qt::CaseInsensitive);
            }
        }
        if (keep)
            shown_.push_back(rec);
    }
}

// k counts data rows only, after any new-item row. It expects a data set to be present;
// recordOfRow checks for one before calling.
int DbGridModel::recordOfDataRow(int k) const
{
    DataSet *ds = dataSet();
    if (k < 0)
        return -1;
    if (isFiltered())
        return k < int(shown_.size()) ? shown_[size_t(k)] : -1;
    int rec = k;
    // Example: inserting at top with current record 2: data row 2 is record 3, as record 2 is
    // shown in row 0.
    if (insertAtTop_ && rec >= ds->currentRow())
        ++rec; // the row being inserted is in the new-item row
    return rec < ds->rowCount() ? rec : -1;
}

// Titles repaint with the new alignment through headerData.
void DbGridModel::setHeaderAlignment(Qt::Alignment a)
{
    headerAlignment_ = a;
    if (!cols_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(cols_.size()) - 1);
}

// Only the font role is refreshed, on every cell.
void DbGridModel::setCellFont(const QFont &f)
{
    cellFont_ = f;
    hasCellFont_ = true;
    if (rows_ > 0 && !cols_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1), {Qt::FontRole});
}

// An explicit list is used as given, each blank caption filled with the field name; a field name
// that matches no field later yields a null fieldAt and an empty cell.
QList<DbGrid::Column> DbGridModel::effectiveColumns() const
{
    QList<DbGrid::Column> cols;
    DataSet *ds = dataSet();
    if (!explicit_.isEmpty()) {
        cols = explicit_;
        for (DbGrid::Column &c : cols)
            if (c.caption.isEmpty())
                c.caption = c.field;
        return cols;
    }
    if (!ds)
        return cols;
    // Without a list: every visible field in field order, titled with its display label.
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const Field *f = ds->field(i);
        if (!f->isVisible())
            continue;
        DbGrid::Column c;
        c.field = f->fieldName();
        c.caption = f->displayLabel();
        cols << c;
    }
    return cols;
}

// Example, unfiltered with 5 records and the new-item row: 6 rows, or 5 while inserting at top,
// since the inserted record is among the 5 and sits in row 0. Without the new-item row an empty
// data set still gets one blank row.
int DbGridModel::computeRows() const
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return 0;
    // Filtered: a filter that keeps nothing gives 0 rows, except that an empty data set still gets
    // its one blank row.
    if (isFiltered()) {
        const int n = int(shown_.size());
        if (newItemRow_)
            return n + 1;
        return ds->rowCount() == 0 ? 1 : n;
    }
    const int n = ds->rowCount();
    if (newItemRow_)
        return insertAtTop_ ? n : n + 1;
    return std::max(n, 1);
}

// Full reset: columns, kept records and row count are all worked out anew.
void DbGridModel::rebuild()
{
    beginResetModel();
    cols_ = effectiveColumns();
    DataSet *ds = dataSet();
    seen_ = ds;
    // insertAtTop_ survives only while the data set is still inserting.
    if (!ds || ds->state() != DataSetState::Insert)
        insertAtTop_ = false;
    shownStale_ = true;
    updateShown();
    rows_ = computeRows();
    endResetModel();
    emit synced();
}

// Same data set with columns known: the view is kept and only rows change.
void DbGridModel::activeChanged()
{
    // Closed, or opened again, with the same columns: only the rows change;
    // the columns, their widths and the view's place stay.
    if (dataSet() == seen_ && !cols_.isEmpty()) {
        if (!seen_ || seen_->state() != DataSetState::Insert)
            insertAtTop_ = false;
        shownStale_ = true;
        resync(); // rebuilds when a query brings other columns
        return;
    }
    rebuild();
}

// insertAtTop_ is set only when the grid asked for a top insert (wantTopInsert_) with the new-item
// row on, and cleared on any state other than Insert.
void DbGridModel::stateChanged()
{
    DataSet *ds = dataSet();
    // A row being inserted is kept by the filter, and may move to the
    // new-item row: the rows kept are found again when inserting starts or ends.
    const bool inserting = ds && ds->state() == DataSetState::Insert;
    if (inserting != wasInserting_)
        shownStale_ = true;
    wasInserting_ = inserting;
    if (ds && ds->state() == DataSetState::Insert) {
        // The insert starts after the previous pending row was stored, so
        // this is the row the grid asked for.
        if (wantTopInsert_ && newItemRow_)
            insertAtTop_ = true;
    } else {
        insertAtTop_ = false;
    }
    resync();
}

// With explicit columns the column list never changes here; otherwise a change of field names or
// captions leads to a full rebuild instead.
void DbGridModel::resync()
{
    if (explicit_.isEmpty()) {
        // A query run anew may bring other columns.
        const QList<DbGrid::Column> cols = effectiveColumns();
        bool same = cols.size() == cols_.size();
        for (int i = 0; same && i < cols.size(); ++i)
            same = cols[i].field == cols_[i].field && cols[i].caption == cols_[i].caption;
        if (!same) {
            rebuild();
            return;
        }
    }
    updateShown();
    const int n = computeRows();
    // Example: 4 rows reported, 6 now: rows 4 to 5 are reported as inserted. The row mapping may
    // have shifted, so every cell is refreshed afterwards.
    if (n > rows_) {
        beginInsertRows({}, rows_, n - 1);
        rows_ = n;
        endInsertRows();
    } else if (n < rows_) {
        beginRemoveRows({}, n, rows_ - 1);
        rows_ = n;
        endRemoveRows();
    }
    if (rows_ > 0 && !cols_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1));
    emit synced();
}

int DbGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DbGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(cols_.size());
}

Field *DbGridModel::fieldAt(int column) const
{
    DataSet *ds = dataSet();
    if (!ds || column < 0 || column >= cols_.size())
        return nullptr;
    return ds->findField(cols_[column].field);
}

DbGrid::Column::Editor DbGridModel::editorAt(int column) const
{
    return cols_.value(column).editor;
}

// -1 for rows outside the model, with no active data set, and for the empty new-item row.
int DbGridModel::recordOfRow(int row) const
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || row < 0 || row >= rows_)
        return -1;
    if (newItemRow_) {
        if (row == 0)
            return insertAtTop_ ? ds->currentRow() : -1;
        return recordOfDataRow(row - 1);
    }
    return recordOfDataRow(row);
}

// Inverse of recordOfRow; -1 when the record is not shown.
int DbGridModel::rowOfRecord(int record) const
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || record < 0 || record >= ds->rowCount())
        return -1;
    if (isFiltered()) {
        if (newItemRow_ && insertAtTop_ && record == ds->currentRow())
            return 0;
        // shown_ is ascending, so a binary search finds the record or shows it is filtered out.
        const auto it = std::lower_bound(shown_.begin(), shown_.end(), record);
        if (it == shown_.end() || *it != record)
            return -1;
        return int(it - shown_.begin()) + (newItemRow_ ? 1 : 0);
    }
    if (!newItemRow_)
        return record;
    if (insertAtTop_) {
        // Example, current record 2 inserted at top: record 0 → row 1, 1 → row 2, 2 → row 0, 3 →
        // row 3.
        const int cur = ds->currentRow();
        if (record == cur)
            return 0;
        return record < cur ? record + 1 : record;
    }
    return record + 1;
}

int DbGridModel::currentRecordRow() const
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return -1;
    return rowOfRecord(ds->currentRow());
}

// The column's format applies to display only; the edit role gets the field's own text.
QVariant DbGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Field *f = fieldAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int rec = recordOfRow(index.row());
        if (!f || rec < 0)
            return QString();
        const QVariant v = dataSet()->rowValue(rec, f->index());
        const QString &format = cols_.value(index.column()).format;
        // Formats only a date-time field whose stored value converts to a valid date-time;
        // otherwise the field's text is used.
        if (role == Qt::DisplayRole && !format.isEmpty() && f->kind() == FieldKind::DateTime) {
            const QDateTime dt = platform::data::dateTimeFromStorage(v);
            if (dt.isValid())
                return platform::text::locale().toString(dt, format);
        }
        // Painting must not throw: a value that cannot be presented shows raw.
        try {
            return f->textOf(v);
        } catch (...) {
            return v.toString();
        }
    }
    case Qt::TextAlignmentRole: {
        // The field's horizontal alignment with vertical centring; left when the column has no
        // field.
        const Qt::Alignment h = f ? (f->alignment() & Qt::AlignHorizontal_Mask) : Qt::AlignLeft;
        return int(h | Qt::AlignVCenter);
    }
    case Qt::FontRole:
        return hasCellFont_ ? QVariant(cellFont_) : QVariant();
    default: return {};
    }
}

// lastSetFailed_ is cleared on each call and set only when the guarded write does not run to its
// end; a refusal by the checks below leaves it false.
bool DbGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    lastSetFailed_ = false;
    DataSet *ds = dataSet();
    Field *f = fieldAt(index.column());
    // Only the record being edited takes values; anything else would land
    // in whatever record is current by now.
    if (role != Qt::EditRole || !f || !ds || !ds->isEditing() || recordOfRow(index.row()) != ds->currentRow())
        return false;
    bool ok = false;
    platform::guarded([&] {
        // A date from the date editor keeps the field's old time (midnight if none).
        if (value.typeId() == QMetaType::QDate) {
            const QDateTime old = f->asDateTime();
            f->setValue(platform::data::wallClock(value.toDate(), old.isValid() ? old.time() : QTime(0, 0)));
        } else if (value.typeId() == QMetaType::QTime) {
            const QDateTime old = f->asDateTime();
            // A time keeps the field's old date, or kDayZero when the field holds no valid
            // date-time.
            f->setValue(platform::data::wallClock(old.isValid() ? old.date() : kDayZero, value.toTime()));
        } else {
            // Text goes through the field's own conversion, which may throw on bad input; ok then
            // stays false.
            f->setText(value.toString());
        }
        ok = true;
    });
    lastSetFailed_ = !ok;
    return ok;
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Editable only when data set and field are both writable and the field is not calculated.
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    DataSet *ds = dataSet();
    const Field *f = fieldAt(index.column());
    if (f && ds && ds->isActive() && !ds->isReadOnly() && !f->isReadOnly() && !f->isCalculated())
        fl |= Qt::ItemIsEditable;
    return fl;
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row indicator draws its own content, so rows have blank titles.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    switch (role) {
    case Qt::DisplayRole: return cols_.value(section).caption;
    case Qt::TextAlignmentRole: return int(headerAlignment_);
    default: return {};
    }
}

// ---- delegate ---------------------------------------------------------------

DbGridDelegate::DbGridDelegate(DbGrid *grid, DbGridModel *model)
    : QStyledItemDelegate(grid), grid_(grid), model_(model)
{
}

// Puts a word joiner between neighbouring non-blank characters so wrapping breaks only at blanks,
// never inside a word. Example: "ab c" gets one joiner between a and b. None follows a high
// surrogate, so a surrogate pair stays whole.
QString breaksAtBlanksOnly(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() && !text[i].isSpace() && !text[i + 1].isSpace() && !text[i].isHighSurrogate())
            out += QChar(0x2060); // word joiner
    }
    return out;
}

// Draws within the cell minus kCellMargin on each side, for both cells and titles.
void drawCellText(QPainter *painter, const QRect &cell, int flags, const QString &text, const QFont &font,
                  const QColor &color)
{
    if (text.isEmpty())
        return;
    const QRect inner = cell.adjusted(kCellMargin, 0, -kCellMargin, 0);
    const QFontMetrics fm(font);
    const bool wrap = flags & Qt::TextWordWrap;
    flags &= Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    // Too wide: the text starts at the left margin and is cut at the right edge.
    bool tooWide = false;
    // With wrapping, the text counts as too wide when any single word is wider than the inner
    // width, since that word cannot be wrapped.
    if (wrap) {
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            tooWide = tooWide || fm.horizontalAdvance(word) > inner.width();
    } else {
        tooWide = fm.horizontalAdvance(text) > inner.width();
    }
    if (tooWide)
        flags = (flags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
    if (wrap)
        flags |= Qt::TextWordWrap;
    painter->save();
    // Cut at the cell's edge, not at the margin: a date fills a 58 px column
    // to its last pixel.
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->setFont(font);
    painter->setPen(color);
    // TextDontClip lets the text use the margin; the clip rectangle set above stops it at the cell
    // edge.
    painter->drawText(inner, flags | Qt::TextDontClip, wrap ? breaksAtBlanksOnly(text) : text);
    painter->restore();
}

// The style paints background, selection and focus with the text removed; the text is drawn
// afterwards in the selected or normal text colour.
void DbGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear(); // the style draws the cell, the grid its text
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QColor color = opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                       : QPalette::Text);
    int flags = int(opt.displayAlignment);
    if (opt.features & QStyleOptionViewItem::WrapText)
        flags |= Qt::TextWordWrap;
    drawCellText(painter, opt.rect, flags, text, opt.font, color);
}

// Measures the text wrapped at the column's inner width in a very tall rectangle, with the same
// word joiners as painting.
QSize DbGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics fm(opt.font);
    const int width = std::max(1, grid_->columnWidth(index.column()) - 2 * kCellMargin);
    const QRect r = opt.text.isEmpty() ? QRect()
                                       : fm.boundingRect(QRect(0, 0, width, 100000),
                                                         Qt::TextWordWrap | int(opt.displayAlignment),
                                                         breaksAtBlanksOnly(opt.text));
    // One line is as high as a fixed row (the table adds its grid line);
    // more lines grow the row.
    const int h = r.height() > fm.height() * 3 / 2 ? r.height() : fm.height();
    return QSize(r.width() + 2 * kCellMargin, h + 3);
}

// Time columns get a time editor; Date columns and date-time fields a date editor with calendar
// popup; all else a line edit, limited to the field's size for string fields with a positive size.
QWidget *DbGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    const Field *f = model_->fieldAt(index.column());
    if (!f)
        return nullptr;
    QWidget *w = nullptr;
    const DbGrid::Column::Editor kind = model_->editorAt(index.column());
    if (kind == DbGrid::Column::Time) {
        auto *t = new QTimeEdit(parent);
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        t->setButtonSymbols(QAbstractSpinBox::NoButtons); // the arrow keys step it
        t->setFrame(false);
        w = t;
    } else if (kind == DbGrid::Column::Date || f->kind() == FieldKind::DateTime) {
        auto *d = new QDateEdit(parent);
        d->setDisplayFormat(editorDateFormat());
        d->setCalendarPopup(true);
        w = d;
    } else {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        if (f->kind() == FieldKind::String && f->size() > 0)
            e->setMaxLength(f->size());
        e->setAlignment((f->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        w = e;
    }
    if (hasFont_)
        w->setFont(font_);
    w->setObjectName(QStringLiteral("cellEditor"));
    // Lets the grid track the open editor and the cell it belongs to.
    grid_->editorCreated(w, index);
    return w;
}

void DbGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Filled once: a later refresh of the row must not wipe what is typed.
    if (editor->property(kReady).toBool())
        return;
    // Set before filling, so any later call returns at once.
    editor->setProperty(kReady, true);
    const Field *f = model_->fieldAt(index.column());
    const int rec = model_->recordOfRow(index.row());
    const QVariant v = (f && rec >= 0) ? model_->dataSet()->rowValue(rec, f->index()) : QVariant();
    if (auto *t = qobject_cast<QTimeEdit *>(editor)) {
        const QDateTime dt = platform::data::dateTimeFromStorage(v);
        t->setTime(dt.isValid() ? dt.time() : QTime(0, 0));
        t->setProperty(kInitial, t->time());
    } else if (auto *d = qobject_cast<QDateEdit *>(editor)) {
        const QDateTime dt = platform::data::dateTimeFromStorage(v);
        // A date editor on an empty or invalid value starts at today.
        d->setDate(dt.isValid() ? dt.date() : QDate::currentDate());
        d->setProperty(kInitial, d->date());
    } else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        // The text the cell shows (a display format included): a value left
        // as shown is not written back (setModelData).
        QString text;
        if (f) {
            try {
                text = f->textOf(v);
            } catch (...) {
                text = v.toString();
            }
        }
        e->setText(text);
        e->setProperty(kInitial, text);
    }
}

// Returns without writing when the editor holds the value it started with or last wrote.
void DbGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // An editor left as it was opened changes nothing: opening a cell must
    // not make the row "modified" and call up the store question.
    QVariant value;
    if (auto *t = qobject_cast<QTimeEdit *>(editor))
        value = t->time();
    else if (auto *d = qobject_cast<QDateEdit *>(editor))
        value = d->date();
    else if (auto *e = qobject_cast<QLineEdit *>(editor))
        value = e->text();
    else
        return;
    if (value == editor->property(kInitial))
        return;
    // kInitial moves only on a successful write, so refused text is tried again on the next
    // commit.
    if (model->setData(index, value, Qt::EditRole))
        editor->setProperty(kInitial, value);
}

void DbGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &) const
{
    // A date or time editor wider than its narrow column reaches over the
    // next cells while it is open, so its whole text shows.
    QRect r = option.rect;
    // Only date and time editors widen; a line edit keeps the cell's width.
    if (qobject_cast<QDateTimeEdit *>(editor))
        r.setWidth(std::max(r.width(), editor->sizeHint().width()));
    editor->setGeometry(r);
}

// ---- titles -----------------------------------------------------------------

DbGridTitles::DbGridTitles(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

// The style draws the section without text; the title is drawn by drawCellText in the model's
// header alignment, or the header's default when the model gives none.
void DbGridTitles::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text.clear();
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    painter->restore();
    const QAbstractItemModel *m = model();
    if (!m)
        return;
    const QString text = m->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const QVariant a = m->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole);
    const int flags = a.isValid() ? a.toInt() : int(defaultAlignment());
    drawCellText(painter, rect, flags, text, font(), palette().color(QPalette::ButtonText));
}

// ---- row indicator ----------------------------------------------------------

DbGridIndicator::DbGridIndicator(DbGrid *grid, DbGridModel *model)
    : QHeaderView(Qt::Vertical, grid), grid_(grid), model_(model)
{
    // The indicator takes no clicks of its own and no resizing; its own press handler moves the
    // data set instead.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedWidth(14);
}

void DbGridIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The style may leave the painter changed (clip, pen): keep it apart.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // The new-item row is marked by a 2 px red line along its bottom edge.
    if (model_->isNewItemRow(logicalIndex))
        painter->fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 2), QColor(Qt::red));
    DataSet *ds = model_->dataSet();
    if (!ds || logicalIndex != model_->currentRecordRow())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    const QPointF c = QRectF(rect).center();
    // Half-size of the mark. Example: a 14 × 20 section gives min 14 / 2 − 2.5 = 4.5; it never
    // goes below 2.5.
    const qreal s = std::max<qreal>(2.5, std::min(rect.width(), rect.height()) / 2.0 - 2.5);
    switch (ds->state()) {
    case DataSetState::Edit: {
        // I-beam
        painter->setPen(QPen(ink, 1.2));
        painter->drawLine(QPointF(c.x(), c.y() - s), QPointF(c.x(), c.y() + s));
        painter->drawLine(QPointF(c.x() - s / 2, c.y() - s), QPointF(c.x() + s / 2, c.y() - s));
        painter->drawLine(QPointF(c.x() - s / 2, c.y() + s), QPointF(c.x() + s / 2, c.y() + s));
        break;
    }
    case DataSetState::Insert: {
        // asterisk
        painter->setPen(QPen(ink, 1.4));
        for (int i = 0; i < 3; ++i) {
            // Three strokes at 90°, 150° and 210° through the centre make a six-pointed asterisk.
            const qreal a = std::numbers::pi / 2 + i * std::numbers::pi / 3;
            const QPointF d(std::cos(a) * s, std::sin(a) * s);
            painter->drawLine(c - d, c + d);
        }
        break;
    }
    // Any state other than Edit and Insert shows the triangle.
    default: {
        // triangle pointing at the row
        const QPointF tri[3] = {QPointF(c.x() - s / 2, c.y() - s), QPointF(c.x() - s / 2, c.y() + s),
                                QPointF(c.x() + s / 2 + 1, c.y())};
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawPolygon(tri, 3);
        break;
    }
    }
    painter->restore();
}

void DbGridIndicator::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        grid_->emitDblClicked();
    event->accept();
}

void DbGridIndicator::mousePressEvent(QMouseEvent *event)
{
    // Press goes through goToRow, so a move the data set refuses leaves the current row where it
    // was.
    const int row = logicalIndexAt(event->position().toPoint());
    if (row >= 0 && event->button() == Qt::LeftButton)
        grid_->goToRow(row);
    event->accept();
}

} // namespace platform::ui
