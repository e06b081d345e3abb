#include "platform/ui/dbgrid.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/text/numbers.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/deferredwork.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <cmath>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldKind;

namespace {

// Titles and rows: a line of text and a little air above and below.
constexpr int kCellPadding = 6;

bool isTypedChar(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e->text();
    return t.size() == 1 && t[0].isPrint();
}

// The same key press carrying another character.
QKeyEvent withChar(const QKeyEvent *e, QChar c)
{
    const int key = (!e->text().isEmpty() && c == e->text().at(0)) ? e->key() : int(c.toUpper().unicode());
    return QKeyEvent(e->type(), key, e->modifiers(), QString(c), e->isAutoRepeat(), ushort(e->count()));
}

} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    rowResizeLater_ = new DeferredWork(this, [this] { resizePendingRows(); });
    model_ = new DbGridModel(this);
    indicator_ = new DbGridIndicator(this, model_);
    setVerticalHeader(indicator_);
    setHorizontalHeader(new DbGridTitles(this));
    setModel(model_);
    delegate_ = new DbGridDelegate(this, model_);
    setItemDelegate(delegate_);

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(true);

    QHeaderView *hh = horizontalHeader();
    hh->setSectionsClickable(false);
    hh->setHighlightSections(false);
    hh->setDefaultAlignment(Qt::AlignCenter);
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setStretchLastSection(false);
    hh->viewport()->installEventFilter(this);
    connect(hh, &QHeaderView::sectionResized, this, [this] {
        if (autoRowHeight_) {
            updateTitleHeight();
            scheduleRowResize();
        }
    });

    applyRowHeight();

    connect(model_, &DbGridModel::synced, this, &DbGrid::syncCurrent);
    connect(model_, &DbGridModel::synced, this, &DbGrid::scheduleRowResize);
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::applyColumnWidths);
    // The view lets go of the editors of a reset model, or of rows removed
    // (a data set closed under an open cell), itself: ours is no longer its
    // own to close.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &DbGrid::forgetEditor);
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                if (editor_ && editIndex_.row() >= first && editIndex_.row() <= last)
                    forgetEditor();
            });
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        if (accessibleName().isEmpty() || accessibleName() == autoAccessibleName_) {
            setAccessibleName(name);
            autoAccessibleName_ = name;
        }
    });
}

DbGrid::~DbGrid() = default;

void DbGrid::setDataSource(DataSource *source)
{
    dropEditor();
    onTopRow_ = false;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    registerUpdater();
    if (source_)
        connect(source_, &DataSource::dataSetChanged, this, &DbGrid::registerUpdater);
    if (source_)
        // Another control moved the data set: follow it off the new-item row.
        connect(source_, &DataSource::recordChanged, this, [this] {
            onTopRow_ = false;
            syncCurrent();
        });
    model_->setDataSource(source);
}

void DbGrid::registerUpdater()
{
    if (updaterOn_)
        updaterOn_->removeRecordUpdaters(this);
    updaterOn_ = source_ ? source_->dataSet() : nullptr;
    if (updaterOn_)
        // A store or move started elsewhere (a navigator, a button, closing
        // the window) takes the text of an open cell editor first; text the
        // field refuses stops it.
        // The editor stays open: a program reading the row (a chart drawn
        // from it) leaves the user typing; a store or a move closes it as
        // the grid follows the data set.
        updaterOn_->addRecordUpdater(this, [this] {
            if (!commitEditor())
                throw platform::Abort();
        });
}

DataSource *DbGrid::dataSource() const { return model_->dataSource(); }

void DbGrid::setColumns(const QList<Column> &columns)
{
    dropEditor();
    model_->setColumns(columns);
}

QList<DbGrid::Column> DbGrid::columns() const { return model_->explicitColumns(); }

void DbGrid::setShowIndicator(bool show)
{
    showIndicator_ = show;
    verticalHeader()->setVisible(show);
}

void DbGrid::setShowNewItemRow(bool show)
{
    dropEditor();
    onTopRow_ = false;
    model_->setShowNewItemRow(show);
}

bool DbGrid::showNewItemRow() const { return model_->showNewItemRow(); }

void DbGrid::setHeaderAlignment(Qt::Alignment alignment)
{
    horizontalHeader()->setDefaultAlignment(alignment);
    applyRowHeight(); // passes the alignment on, with word wrap when rows grow
    update();
}

void DbGrid::setFixedRowHeight(int px)
{
    fixedRowHeight_ = px;
    autoRowHeight_ = false;
    applyRowHeight();
}

void DbGrid::setAutoRowHeight(bool on)
{
    autoRowHeight_ = on;
    applyRowHeight();
}

void DbGrid::setCellFont(const QFont &font)
{
    cellFont_ = font;
    hasCellFont_ = true;
    model_->setCellFont(font);
    delegate_->setCellFont(font);
    applyRowHeight();
    applyColumnWidths();
}

void DbGrid::setTitleFont(const QFont &font)
{
    horizontalHeader()->setFont(font);
    updateTitleHeight();
}

int DbGrid::currentRecordRow() const { return model_->currentRecordRow(); }

void DbGrid::setTextFilter(int column, const QString &text)
{
    model_->setTextFilter(column, text);
}

QFont DbGrid::effectiveCellFont() const { return hasCellFont_ ? cellFont_ : font(); }

void DbGrid::applyRowHeight()
{
    QHeaderView *vh = verticalHeader();
    QHeaderView *hh = horizontalHeader();
    Qt::Alignment ha = hh->defaultAlignment();
    if (autoRowHeight_) {
        setWordWrap(true);
        // Headers take the word-wrap text flag among their alignment bits.
        ha = Qt::Alignment::fromInt(ha.toInt() | Qt::TextWordWrap);
        hh->setDefaultAlignment(ha);
        model_->setHeaderAlignment(ha);
        // Measured by the grid once a burst of changes is over (and before
        // it paints): a header sized to contents would measure every row
        // again at each change of the rows.
        vh->setSectionResizeMode(QHeaderView::Fixed);
        updateTitleHeight();
        scheduleRowResize();
        return;
    }
    // A fixed height: a header sized to contents costs seconds on many rows.
    setWordWrap(false);
    ha = Qt::Alignment::fromInt(ha.toInt() & ~uint(Qt::TextWordWrap));
    hh->setDefaultAlignment(ha);
    model_->setHeaderAlignment(ha);
    hh->setMinimumHeight(0);
    const int h = fixedRowHeight_ > 0 ? fixedRowHeight_ : QFontMetrics(effectiveCellFont()).height() + 4;
    vh->setMinimumSectionSize(std::min(h, 4));
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(h);
}

void DbGrid::scheduleRowResize()
{
    // The header sizes rows to their contents only when rows come and go;
    // texts and widths change too. One pass for a burst of changes.
    if (!autoRowHeight_ || rowResizePending_)
        return;
    rowResizePending_ = true;
    rowResizeLater_->schedule();
}

void DbGrid::resizePendingRows()
{
    if (!rowResizePending_)
        return;
    rowResizePending_ = false;
    if (autoRowHeight_)
        resizeRowsToContents();
}

void DbGrid::updateTitleHeight()
{
    if (!autoRowHeight_)
        return;
    QHeaderView *hh = horizontalHeader();
    const QFontMetrics fm(hh->font());
    int h = fm.height() + kCellPadding;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString caption = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, columnWidth(c) - 2 * kCellMargin), 100000),
                                        Qt::TextWordWrap | Qt::AlignCenter, breaksAtBlanksOnly(caption));
        h = std::max(h, r.height() + kCellPadding);
    }
    hh->setMinimumHeight(h);
}

void DbGrid::applyColumnWidths()
{
    // A character is the wider of the average and a digit, rounded up:
    // grids show numbers, and proportional fonts have digits wider than the
    // average. The cell's margins come on top, so a value as long as the
    // field's display width shows whole.
    const QFontMetricsF fm(effectiveCellFont());
    const int charWidth = int(std::ceil(std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')))));
    for (int c = 0; c < model_->columnCount(); ++c) {
        int w = model_->widthAt(c);
        if (w < 0) {
            const Field *f = model_->fieldAt(c);
            w = (f ? f->displayWidth() : 10) * charWidth + 2 * kCellMargin + 2; // and the grid line
        }
        setColumnWidth(c, w);
    }
    updateTitleHeight();
}

void DbGrid::setScrollBars(Qt::Orientations orientations)
{
    setHorizontalScrollBarPolicy(orientations & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(orientations & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// ---- following the data set -------------------------------------------------

int DbGrid::targetRow() const
{
    if (!model_->isActive() || model_->rowCount() == 0)
        return -1;
    if (model_->insertAtTop())
        return 0;
    if (onTopRow_ && model_->showNewItemRow())
        return 0;
    const int r = model_->currentRecordRow();
    if (r >= 0)
        return r;
    // The current row filtered out: no row is current.
    const DataSet *ds = model_->dataSet();
    if (model_->isFiltered() && ds->rowCount() > 0 && ds->currentRow() >= 0)
        return -1;
    // An empty data set: the blank row or the new-item row.
    return 0;
}

void DbGrid::syncCurrent()
{
    indicator_->viewport()->update();
    const int target = targetRow();
    DataSet *ds = model_->dataSet();
    // An editor whose record is no longer the one being edited holds
    // nothing the data set still wants.
    if (editor_ && (target < 0 || editIndex_.row() != target || !ds || !ds->isEditing()))
        dropEditor();
    if (target < 0 && currentIndex().isValid()) {
        QScopedValueRollback<bool> g(syncing_, true);
        selectionModel()->clear();
    }
    if (target < 0 || model_->columnCount() == 0)
        return;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    if (col >= model_->columnCount())
        col = 0;
    const QModelIndex idx = model_->index(target, col);
    if (idx != currentIndex()) {
        QScopedValueRollback<bool> g(syncing_, true);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    }
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    indicator_->viewport()->update();
    if (syncing_ || !current.isValid() || current.row() == targetRow())
        return;
    // A change that came past the grid's own moves (a program setting the
    // current index): try it on the data set, then follow the data set.
    // Rows removed under the current cell move it too; the grid puts it back
    // right after, and then this request is stale.
    QPointer<DbGrid> self(this);
    const int row = current.row();
    QTimer::singleShot(0, this, [self, row] {
        if (!self || self->currentIndex().row() != row || row == self->targetRow())
            return;
        self->goToRow(row);
    });
}

bool DbGrid::goToRow(int row)
{
    DataSet *ds = model_->dataSet();
    if (!ds || !ds->isActive() || row < 0 || row >= model_->rowCount())
        return false;
    if (!finishEditor())
        return false;
    bool ok = false;
    platform::guarded([&] {
        if (model_->isNewItemRow(row)) {
            if (!model_->insertAtTop())
                ds->checkBrowseMode();
        } else {
            const int rec = model_->recordOfRow(row);
            if (rec >= 0 && rec != ds->currentRow())
                ds->moveTo(rec);
        }
        ok = true;
    });
    if (ok)
        onTopRow_ = model_->isNewItemRow(row) && !model_->insertAtTop();
    syncCurrent();
    return ok;
}

void DbGrid::startRowEdit(int row)
{
    DataSet *ds = model_->dataSet();
    if (model_->isNewItemRow(row)) {
        if (model_->insertAtTop())
            return;
        model_->setWantTopInsert(true);
        try {
            ds->append();
        } catch (...) {
            model_->setWantTopInsert(false);
            throw;
        }
        model_->setWantTopInsert(false);
        return;
    }
    const int rec = model_->recordOfRow(row);
    if (rec >= 0 && rec != ds->currentRow())
        ds->moveTo(rec);
    ds->edit(); // on an empty data set this starts its first row
}

void DbGrid::cancelEdit()
{
    dropEditor();
    DataSet *ds = model_->dataSet();
    if (ds && ds->isActive())
        platform::guarded([&] { ds->cancel(); });
    syncCurrent();
}

void DbGrid::insertRecord(bool append)
{
    DataSet *ds = model_->dataSet();
    if (!ds || !ds->isActive() || ds->isReadOnly())
        return;
    if (!finishEditor())
        return;
    if (append && ds->state() == DataSetState::Insert && !ds->isModified())
        return; // the new row at the end is still untouched
    platform::guarded([&] {
        if (append)
            ds->append();
        else
            ds->insert();
    });
    onTopRow_ = false;
    syncCurrent();
}

void DbGrid::deleteCurrentRecord()
{
    DataSet *ds = model_->dataSet();
    if (!ds || !ds->isActive() || ds->isReadOnly() || ds->isEmpty())
        return;
    // The empty new-item row has no record to delete.
    if (onTopRow_ && !model_->insertAtTop())
        return;
    if (!finishEditor())
        return;
    if (!platform::dialogs::confirmDelete())
        return;
    platform::guarded([&] { ds->deleteRecord(); });
    syncCurrent();
}

// ---- editors ----------------------------------------------------------------

void DbGrid::editorCreated(QWidget *editor, const QModelIndex &index)
{
    editor_ = editor;
    editIndex_ = index;
    refusedEditor_ = nullptr;
    editor->installEventFilter(this);
}

bool DbGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool opening = index.isValid() && state() != EditingState && !editor_
        && (model_->flags(index) & Qt::ItemIsEditable)
        && (trigger == AllEditTriggers || (trigger & editTriggers()));
    if (!opening)
        return QTableView::edit(index, trigger, event);
    // The data set goes into editing first; its handlers may refuse.
    bool ok = false;
    platform::guarded([&] {
        startRowEdit(index.row());
        ok = true;
    });
    if (!ok) {
        syncCurrent();
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void DbGrid::commitData(QWidget *editor)
{
    // A commit whose error box takes the focus away must not commit again.
    if (committing_ || editor != editor_)
        return;
    QScopedValueRollback<bool> g(committing_, true);
    model_->resetSetFailed();
    QTableView::commitData(editor);
    if (model_->lastSetFailed())
        refusedEditor_ = editor;
}

void DbGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (committing_)
        return;
    if (editor && editor == refusedEditor_) {
        // The field refused the text: the editor stays for a correction.
        // Until the event at hand is done (a click that took the focus away
        // and now reaches the cells) the same text is not tried again.
        refusedEditor_ = nullptr;
        justRefused_ = true;
        QPointer<QWidget> ed = editor;
        QTimer::singleShot(0, this, [this, ed] {
            justRefused_ = false;
            if (ed)
                ed->setFocus();
        });
        return;
    }
    const bool topInsert = model_->insertAtTop() && editIndex_.isValid() && editIndex_.row() == 0;
    if (editor == editor_)
        editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        cancelEdit();
    } else if (hint == QAbstractItemDelegate::SubmitModelCache && topInsert) {
        // Enter in the new-item row stores the new row.
        if (DataSet *ds = model_->dataSet())
            platform::guarded([&] { ds->checkBrowseMode(); });
        syncCurrent();
    }
}

bool DbGrid::commitEditor()
{
    if (!editor_)
        return true;
    if (justRefused_)
        return false;
    QWidget *ed = editor_;
    commitData(ed);
    if (refusedEditor_ == ed) {
        refusedEditor_ = nullptr;
        ed->setFocus();
        return false;
    }
    return true;
}

bool DbGrid::finishEditor()
{
    if (!commitEditor())
        return false;
    if (QWidget *ed = editor_) {
        editor_ = nullptr;
        QTableView::closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
    return true;
}

void DbGrid::emitDblClicked()
{
    platform::guarded([&] { emit dblClicked(); });
}

void DbGrid::forgetEditor()
{
    editor_ = nullptr;
    refusedEditor_ = nullptr;
}

void DbGrid::dropEditor()
{
    if (!editor_)
        return;
    QWidget *ed = editor_;
    editor_ = nullptr;
    refusedEditor_ = nullptr;
    QTableView::closeEditor(ed, QAbstractItemDelegate::NoHint);
}

bool DbGrid::acceptsChar(int column, QChar c) const
{
    const Field *f = model_->fieldAt(column);
    if (!f || !f->isNumeric())
        return true;
    if (c.isDigit() && c.unicode() < 128)
        return true;
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return true;
    if (f->kind() == FieldKind::Integer || f->kind() == FieldKind::AutoInc)
        return false;
    const QString dec = platform::text::locale().decimalPoint();
    return c == QLatin1Char('E') || c == QLatin1Char('e') || (dec.size() == 1 && c == dec[0]);
}

bool DbGrid::applyHook(QChar &c)
{
    if (!keyPressHook)
        return true;
    bool ok = false;
    platform::guarded([&] {
        keyPressHook(c);
        ok = true;
    });
    return ok && !c.isNull();
}

bool DbGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emitDblClicked();
        return true;
    }
    if (watched == editor_) {
        if (event->type() == QEvent::Enter) {
            reportEntry();
        } else if (event->type() == QEvent::Leave) {
            // Off the editor and still over the grid: back onto the cells,
            // another control of the grid.
            QPointer<DbGrid> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self && self->underMouse() && !(self->editor_ && self->editor_->underMouse()))
                    self->reportEntry();
            });
        } else if (event->type() == QEvent::MouseButtonDblClick
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            emitDblClicked(); // the editor still takes it (a word is selected)
        } else if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (ke->key() == Qt::Key_Delete
                && (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == Qt::ControlModifier) {
                deleteCurrentRecord();
                return true;
            }
            if (isTypedChar(ke)) {
                QChar c = ke->text()[0];
                const int column = editIndex_.column();
                if (hooked_) {
                    // Already through the hook (the key that opened the editor).
                    if (!acceptsChar(column, c)) {
                        platform::dialogs::beep();
                        return true;
                    }
                    return false;
                }
                if (!applyHook(c))
                    return true;
                if (!acceptsChar(column, c)) {
                    platform::dialogs::beep();
                    return true;
                }
                if (c != ke->text()[0]) {
                    QKeyEvent changed = withChar(ke, c);
                    QScopedValueRollback<bool> g(hooked_, true);
                    QCoreApplication::sendEvent(watched, &changed);
                    return true;
                }
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---- keys and mouse ---------------------------------------------------------

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (!target.isValid() || syncing_)
        return target;
    if (currentIndex().isValid() && target.row() == currentIndex().row() && target.row() == targetRow())
        return target;
    if (!goToRow(target.row()))
        return currentIndex();
    return model_->index(currentIndex().isValid() ? currentIndex().row() : target.row(), target.column());
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        deleteCurrentRecord();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && !mods) {
        insertRecord(false);
        event->accept();
        return;
    }
    // Down from the last row appends (with a new-item row, that row is the
    // way to add one).
    if (event->key() == Qt::Key_Down && !mods && !model_->showNewItemRow() && model_->rowCount() > 0
        && currentIndex().isValid() && currentIndex().row() == model_->rowCount() - 1) {
        insertRecord(true);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && !mods) {
        cancelEdit();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && model_->insertAtTop()) {
        if (DataSet *ds = model_->dataSet())
            platform::guarded([&] { ds->checkBrowseMode(); });
        syncCurrent();
        event->accept();
        return;
    }
    if (isTypedChar(event) && !hooked_) {
        QChar c = event->text()[0];
        event->accept();
        if (!applyHook(c))
            return;
        const QModelIndex cur = currentIndex();
        if (cur.isValid() && (model_->flags(cur) & Qt::ItemIsEditable) && !acceptsChar(cur.column(), c)) {
            platform::dialogs::beep();
            return;
        }
        QKeyEvent typed = withChar(event, c);
        QScopedValueRollback<bool> g(hooked_, true);
        QTableView::keyPressEvent(&typed);
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::mousePressEvent(QMouseEvent *event)
{
    pressMoved_ = false;
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (!idx.isValid()) {
        event->accept();
        return;
    }
    if (idx.row() != targetRow() || !currentIndex().isValid() || currentIndex().row() != idx.row()) {
        if (!goToRow(idx.row())) {
            event->accept();
            return;
        }
    }
    pressMoved_ = true;
    {
        QScopedValueRollback<bool> g(syncing_, true);
        QTableView::mousePressEvent(event);
    }
    // The stored row may have taken its place among the rows: follow it.
    syncCurrent();
}

void DbGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressMoved_)
        return;
    pressMoved_ = false;
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid() && !model_->isNewItemRow(idx.row()))
        platform::guarded([&] { emit cellClicked(); });
}

void DbGrid::mouseMoveEvent(QMouseEvent *event)
{
    // No drag selection: the current row is the data set's.
    if (event->buttons() != Qt::NoButton)
        return;
    QTableView::mouseMoveEvent(event);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    // The first click's move was refused: the double click is not on the row.
    if (idx.isValid() && idx.row() != targetRow()) {
        event->accept();
        return;
    }
    QPointer<DbGrid> self(this);
    QTableView::mouseDoubleClickEvent(event);
    if (self && event->button() == Qt::LeftButton)
        emitDblClicked();
}

void DbGrid::enterEvent(QEnterEvent *event)
{
    QTableView::enterEvent(event);
    reportEntry();
}

void DbGrid::leaveEvent(QEvent *event)
{
    QTableView::leaveEvent(event);
    // A leaving that the box's coming brings does not count.
    if (!QGuiApplication::modalWindow())
        blockedUnderPointer_ = false;
}

bool DbGrid::event(QEvent *event)
{
    // A grid made before it joined its window takes the window's font then:
    // rows, titles and widths in characters follow it.
    if (event->type() == QEvent::FontChange) {
        const bool handled = QTableView::event(event);
        applyRowHeight();
        applyColumnWidths();
        return handled;
    }
    // A modal box (a question the grid's own entering may have asked) takes
    // the pointer's events without a leaving; when it goes, the window
    // system reports the pointer entering the grid again. Answered by the
    // keyboard, that would ask again at once, and again.
    const auto pointerOnGrid = [this] { return isVisible() && rect().contains(mapFromGlobal(QCursor::pos())); };
    if (event->type() == QEvent::WindowBlocked) {
        blockedUnderPointer_ = pointerOnGrid();
    } else if (event->type() == QEvent::WindowUnblocked && blockedUnderPointer_ && !pointerOnGrid()) {
        // Gone elsewhere meanwhile: the next time it comes, it enters.
        blockedUnderPointer_ = false;
    }
    return QTableView::event(event);
}

void DbGrid::reportEntry()
{
    if (blockedUnderPointer_) {
        blockedUnderPointer_ = false;
        return;
    }
    // Reported once the event at hand is delivered: a handler may ask a
    // question, and a modal box must not run inside Qt's enter and leave
    // dispatch, which goes on afterwards with the widgets it had listed (an
    // open cell editor that the box's taking the focus has closed and
    // deleted meanwhile). One entering at a time.
    if (entryPending_)
        return;
    entryPending_ = true;
    QTimer::singleShot(0, this, [this] {
        const auto done = qScopeGuard([this] { entryPending_ = false; });
        platform::guarded([&] { emit mouseEntered(); });
    });
}

void DbGrid::paintEvent(QPaintEvent *event)
{
    // A paint may come before the pass that sizes the rows anew.
    resizePendingRows();
    QTableView::paintEvent(event);
    if (!model_->showNewItemRow() || model_->rowCount() == 0)
        return;
    // The red line that sets the new-item row off from the data rows.
    const int y = rowViewportPosition(0) + rowHeight(0);
    if (y < 0 || y > viewport()->height() + 1)
        return;
    const int last = model_->columnCount() - 1;
    const int right = last >= 0 ? columnViewportPosition(last) + columnWidth(last) : viewport()->width();
    QPainter p(viewport());
    p.fillRect(QRect(0, y - 2, std::min(right, viewport()->width()), 2), QColor(Qt::red));
}

} // namespace platform::ui
