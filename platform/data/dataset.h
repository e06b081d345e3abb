#pragma once
// A data set: a static snapshot of rows with a current record, the states
// inactive, browse, edit, insert and calc, the record operations, and the
// events that program handlers hook into.
//
// Leaving a row, whatever the cause (a move, a refresh, an insert, a move of
// the master), first finishes the pending edit: a changed row is stored
// (before-post handler, declared conditions, write, after-post), an
// unchanged edit or insert is dropped. An exception anywhere in that chain
// (the silent Abort included) stops the whole operation before anything
// moves. Closing drops a pending edit without storing it; closing and
// opening both make the followers finish their own pending edits first.

#include "platform/data/field.h"
#include "platform/data/rowstore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace platform::data {

class Connection;
class Cursor;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

class DataSet : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(DataSet &)>;

    explicit DataSet(Connection *connection, QObject *parent = nullptr);
    ~DataSet() override;

    Connection *connection() const { return connection_; }
    // The component name that prefixes the data-set errors ("ADOTable2: ...").
    QString name() const { return objectName(); }

    // Declared fields, in order; calculated fields are never stored.
    Field *addField(const QString &name, FieldKind kind, int size = 0);
    Field *addCalcField(const QString &name, FieldKind kind = FieldKind::Float);
    int fieldCount() const { return int(fields_.size()); }
    Field *field(int i) const { return fields_[size_t(i)].get(); }
    Field *findField(const QString &name) const; // case-insensitive; nullptr
    Field *fieldByName(const QString &name) const; // throws "<name>: Field 'x' not found"
    // Changes whenever fields are added or replaced, so that whoever keeps
    // a Field* found by name knows when to look again.
    quint64 fieldsVersion() const { return fieldsVersion_; }

    DataSetState state() const { return state_; }
    bool isActive() const { return state_ != DataSetState::Inactive; }
    bool isEditing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool isModified() const { return modified_; }
    virtual bool isReadOnly() const { return false; }

    void open();
    void close();
    // Closes and opens again, reading the rows anew, after finishing the
    // pending edits of this set and what follows it as a move does (a
    // changed row stored, an unchanged one dropped). A refused store stops
    // it before anything closes, the row still being edited.
    void reopen();
    void setActive(bool active) { active ? open() : close(); }

    void first();
    void prior();
    void next();
    void last();
    void moveBy(int distance);
    void moveTo(int row); // row in the snapshot (grids)
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return rowCount() == 0; }
    // Rows in the snapshot, a row being inserted included (those not read
    // yet included: see fetchFirst).
    int rowCount() const { return later_ ? laterTotal_ : rows_.rowCount(); }
    // Whether some rows of the snapshot are still to be read.
    bool isReadingRows() const { return later_ != nullptr; }
    // Reads them now.
    void readAllRows() const { readRowsUpTo(std::numeric_limits<int>::max()); }
    // Why rows after the first ones could not be read ("" when nothing
    // failed since the last open or refresh). Such a set is reported once
    // in the application's error box, and closed (once a row being edited
    // is stored or dropped; until then no other change is taken).
    QString readFailure() const { return failure_; }
    // Shows that failure now, unless it has been shown.
    void reportReadFailure();
    int recordCount() const { return rowCount(); }
    int currentRow() const { return cur_; } // -1 without a current record

    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void refresh();
    // Stores a changed pending row, drops an unchanged one.
    void checkBrowseMode();

    // Value of a field in any row of the snapshot (the edit buffer for the
    // current row while it is edited).
    QVariant rowValue(int row, int fieldIndex) const;
    // The same, read in place when it is a text (the edit buffer's when
    // the row is being edited); null for any other value.
    QStringView rowText(int row, int fieldIndex) const;
    // The key of the current stored row (SQLite rowid; NULL for a new row).
    QVariant currentKey() const;

    // Events, called with this data set. A handler refuses an operation by
    // throwing (platform::Abort for no message).
    Handler beforePost, afterPost, beforeDelete, afterDelete, beforeInsert, afterInsert,
        beforeEdit, afterScroll, onNewRecord, onCalcFields, afterOpen, beforeClose;

    // Error with the component name in front.
    [[noreturn]] void error(const QString &text) const;
    QString errorText(const QString &text) const;

    // Value access for Field.
    QVariant currentValue(int fieldIndex) const;
    void setCurrentValue(int fieldIndex, const QVariant &v);

    // Controls holding typed text not yet in the record (an open cell
    // editor) hand it over before the record is stored or left; an updater
    // that throws stops that store or move. Removed with its owner.
    void addRecordUpdater(QObject *owner, std::function<void()> update);
    void removeRecordUpdaters(QObject *owner);
    void updateRecord();

    // A data set that follows this one (a detail table, a query whose
    // parameters come from this one's current row).
    void addFollower(DataSet *follower);
    void removeFollower(DataSet *follower);

signals:
    void activeChanged();
    void stateChanged();
    // The rows of the snapshot were replaced, added or removed.
    void rowsReset();
    // The current record moved or was replaced (not a field edit).
    void recordChanged();
    // One field of the current record took a new value.
    void fieldChanged(platform::data::Field *field);

protected:
    // Checks, before anything else happens at open, that the rows can be read.
    virtual void prepareOpen() {}
    // Reads the rows into `rows` (emptied for fieldCount() values a row):
    // values in field order, each row's key its rowid.
    virtual void fetch(RowStore &rows) = 0;

    // The rows of a large snapshot still to be read after fetchFirst.
    class LaterRows {
    public:
        virtual ~LaterRows() = default;
        // Rows in the whole snapshot.
        virtual int total() const = 0;
        // Adds rows to `rows` until it holds `upTo` or all; with budgetUs
        // > 0, stops after about that many microseconds. True once all
        // have been read.
        virtual bool read(RowStore &rows, int upTo, int budgetUs) = 0;
    };
    // Like fetch, but may read only the first rows and return the rest to
    // be read later: the set then shows them all at once, and reads the
    // rest a little at a time while the program waits for input, or at
    // once where they are wanted. By default reads all at once.
    virtual std::unique_ptr<LaterRows> fetchFirst(RowStore &rows)
    {
        fetch(rows);
        return nullptr;
    }
    // The text that reports later rows that cannot be read for `cause`.
    virtual QString laterReadFailure(const QString &cause) const;
    // Writes a new row; fills key (and the record's auto-increment values).
    virtual void writeInsert(Record &rec, QVariant &key);
    // Writes a changed row; old is the row as this data set read it, so that
    // a row changed underneath since is refused rather than overwritten.
    virtual void writeUpdate(const Record &old, const Record &rec, const QVariant &key);
    // Deletes a row, unless it no longer holds what this data set read (old).
    virtual void writeDelete(const Record &old, const QVariant &key);
    // Re-reads one stored row after it was written (defaults, conversions).
    virtual bool reread(const QVariant &key, Record &rec);
    // Where a stored row belongs after posting: re-sorted tables re-read.
    virtual bool resortAfterPost() const { return false; }
    // Called on the followers when the record of what they follow changed.
    virtual void leaderChanged(DataSet *leader, Field *field);
    // What a new record needs before it is begun, once the current row is
    // left (a detail: its master stored, so that it has a key to link to).
    virtual void prepareInsert() {}
    // Values a new record starts with (link fields of a detail).
    virtual void initNewRecord(Record &rec);

    // Fields of a data set that declares none: one per column, of the
    // declared type's kind or else of the first value's (`firstValue`
    // gives column c's first non-NULL value, or NULL).
    void setFieldsFromColumns(const QStringList &names, const QStringList &declTypes,
                              const std::function<QVariant(int)> &firstValue);
    bool hasDeclaredFields() const { return declared_; }
    // Keeps column `column` of the row at hand as the value of field f in
    // row `row`, converted to the field's kind as a typed value would be
    // (a text cut to the field's size when cutText), or kept as the file
    // holds it when it does not convert. Values that the field holds
    // otherwise than the file (rounded, converted) go into *differing, as
    // read, by field index.
    static void storeRead(RowStore &rows, int row, const Field *f, const Cursor &c, int column, bool cutText,
                          QHash<int, QVariant> *differing);
    void clearDynamicFields();
    void reopenRows(); // close and open, keeping nothing
    // Reads the rows anew; stands on keepKey's row, else near keepRow.
    void loadRows(const QVariant &keepKey, int keepRow);

    std::vector<DataSet *> followers_;

private:
    friend class Field;
    void checkActive() const;
    void leaveRow(); // finishes the pending edit and tells followers
    void notifyFollowersLeaving();
    void notifyFollowersChanged(Field *field = nullptr);
    void calcRecord(Record &rec);
    void calcRows(RowStore &rows, int from = 0);
    bool hasCalcFields() const;
    // Fetches the first rows (all, or the first ones and later_).
    void fetchRows(RowStore &rows);
    // Reads rows not read yet until the store holds `n` (or all).
    void readRowsUpTo(int n) const;
    void readLater(int upTo, int budgetUs);
    void readMoreLater();
    // The rows after those read cannot be read: see readFailure().
    void failReading(const QString &cause);
    void endFailedRead();
    void checkNotFailed() const;
    void dropLaterRows();
    // The row of a key (reading on until it comes); -1 for none.
    int findKey(qint64 key) const;
    void checkConstraints();
    void setState(DataSetState s);
    void changeCurrent(int row, bool scrolled = true);
    void startInsert(int at);
    void dropInsertedRow();
    void updateBofEof();

    Connection *connection_;
    std::vector<std::unique_ptr<Field>> fields_;
    quint64 fieldsVersion_ = 1;
    bool declared_ = false;
    mutable RowStore rows_; // read on where later rows are wanted
    // Rows still to be read: while they are, rows_ holds the first ones.
    mutable std::unique_ptr<LaterRows> later_;
    mutable int laterTotal_ = 0;
    QString failure_;
    bool failureReported_ = false;
    bool readingScheduled_ = false;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    DataSetState savedState_ = DataSetState::Inactive;
    Record buffer_;          // the edit buffer of the current row
    const Record *calc_ = nullptr; // the record being calculated
    bool modified_ = false;
    int rowBeforeInsert_ = -1;
    std::vector<DataSet *> leaders_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> updaters_;
};

} // namespace platform::data
