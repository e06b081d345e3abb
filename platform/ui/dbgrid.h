#pragma once
// The data grid: one row per record of a data source, a row indicator that
// shows the data set's state, an optional new-item row above the data rows,
// in-place editors by field kind, Ctrl+Delete with the platform's question.
//
// The data set leads: every move the user makes is first tried on the data
// set (which may store the row and ask its questions); the view follows the
// data set's current row, so a refused move leaves the selection where the
// data set stayed.

#include "platform/data/datasource.h"

#include <QChar>
#include <QFont>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <functional>

namespace platform::ui {

class DbGridModel;
class DeferredWork;
class DbGridDelegate;
class DbGridIndicator;

class DbGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;  // empty: the field's name
        int width = -1;   // px; -1: the field's display width in characters
        enum Editor { Default, Date, Time } editor = Default;
        // How the cells show a date-time ("dd.MM.yy", "HH:mm", in QLocale's
        // form), so that a date fits a narrow column; empty: as the field
        // shows it. Editors and the field itself keep their own form.
        QString format;
    };

    explicit DbGrid(QWidget *parent = nullptr);
    ~DbGrid() override;

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const;

    // Without a column list the grid shows every visible field in field order.
    void setColumns(const QList<Column> &columns);
    QList<Column> columns() const;

    void setShowIndicator(bool show);
    bool showIndicator() const { return showIndicator_; }
    void setShowNewItemRow(bool show);
    bool showNewItemRow() const;

    void setHeaderAlignment(Qt::Alignment alignment);
    // The scroll bars the grid may show (both by default).
    void setScrollBars(Qt::Orientations orientations);
    void setFixedRowHeight(int px);
    // Rows and titles grow to fit their (wrapped) text; slower on many rows.
    void setAutoRowHeight(bool on);
    void setCellFont(const QFont &font);
    void setTitleFont(const QFont &font);

    // Called for every character typed into the grid or its cell editor
    // before either takes it; may change the character (a null character
    // swallows the key).
    std::function<void(QChar &)> keyPressHook;

    // View row that shows the data set's current record (-1 when none).
    int currentRecordRow() const;

    // Shows only the rows whose text in `column` contains `text`, in any
    // case; an empty text shows every row. The data set keeps all its rows:
    // while its current row is not shown, the grid has no current cell. A
    // row being inserted is always shown.
    void setTextFilter(int column, const QString &text);

signals:
    // Left button released on a data cell after the grid moved to its row.
    void cellClicked();
    // The pointer came onto the grid from outside, or onto another control
    // inside it (the open cell editor, or back from it onto the cells). A
    // modal box that comes and goes while the pointer rests on the grid is
    // no entering: the pointer never left. Reported once the event that
    // brought the pointer is done, one at a time.
    void mouseEntered();
    // A double click anywhere in the grid: a cell, the titles, the
    // indicator, the blank below the rows, the open cell editor.
    void dblClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyboardSearch(const QString &) override {}
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void registerUpdater();
    friend class DbGridDelegate;
    friend class DbGridIndicator;

    void editorCreated(QWidget *editor, const QModelIndex &index);
    // Hands the open cell editor's text to the field, the editor staying
    // open; false when the text was refused.
    bool commitEditor();
    // Commits and closes an open cell editor; false when its text was refused.
    bool finishEditor();
    void emitDblClicked();
    void reportEntry();
    void dropEditor();
    void forgetEditor();
    // Moves the data set to the record shown in view row `row` (the new-item
    // row: stores the pending row). False when the move was refused.
    bool goToRow(int row);
    void startRowEdit(int row);
    void deleteCurrentRecord();
    // Insert starts a new row at the current one; Down on the last row
    // appends one (unless that row is a new one still untouched).
    void insertRecord(bool append);
    void cancelEdit();
    void syncCurrent();
    int targetRow() const; // the view row the current cell belongs on
    void applyColumnWidths();
    void applyRowHeight();
    void updateTitleHeight();
    void scheduleRowResize();
    void resizePendingRows();
    QFont effectiveCellFont() const;
    bool acceptsChar(int column, QChar c) const;
    bool applyHook(QChar &c);

    QPointer<platform::data::DataSource> source_;
    QPointer<platform::data::DataSet> updaterOn_;
    DbGridModel *model_;
    DbGridDelegate *delegate_;
    DbGridIndicator *indicator_;
    bool showIndicator_ = true;
    bool autoRowHeight_ = false;
    bool rowResizePending_ = false;
    DeferredWork *rowResizeLater_ = nullptr;
    int fixedRowHeight_ = -1;
    bool syncing_ = false;
    bool committing_ = false;
    bool justRefused_ = false;  // an editor's text was refused in this event
    bool hooked_ = false;       // the key event at hand has passed the hook
    bool onTopRow_ = false;     // the user stands on the empty new-item row
    bool pressMoved_ = false;   // the last press reached a cell and its row
    bool blockedUnderPointer_ = false; // a modal window came up meanwhile
    bool entryPending_ = false; // an entering is reported or being handled
    QFont cellFont_;
    bool hasCellFont_ = false;
    QString autoAccessibleName_;
    QPointer<QWidget> editor_;
    QPersistentModelIndex editIndex_;
    QPointer<QWidget> refusedEditor_; // its text did not convert: keep it open
};

} // namespace platform::ui
