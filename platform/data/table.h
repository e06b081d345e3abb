#pragma once
// A data set over one database table, optionally the detail of a master
// data source, optionally ordered by index fields.

#include "platform/data/connection.h"
#include "platform/data/dataset.h"

#include <QLocale>
#include <optional>

namespace platform::data {

class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(Connection *connection, const QString &tableName = QString(), QObject *parent = nullptr);

    QString tableName() const { return tableName_; }
    void setTableName(const QString &name) { tableName_ = name; }

    // Detail of master: holds the rows whose indexField equals the master's
    // masterField in its current row; follows every move of the master.
    void setMasterSource(DataSource *master, const QString &masterField, const QString &indexField);
    DataSource *masterSource() const { return master_; }

    // Rows in the order of these fields (";"-separated), text in the order
    // of the user's locale; a stored row then takes its place in that order.
    void setIndexFieldNames(const QString &names) { indexFields_ = names; }
    // Text in the order of this locale instead, whatever the user's.
    void setSortLocale(const QLocale &locale) { sortLocale_ = locale; }

protected:
    // Every declared column must be in the file: a missing one is reported
    // at open, naming the file, the table and the column, not at the first
    // store.
    void prepareOpen() override;
    void fetch(RowStore &rows) override;
    // Rows in an order SQLite gives: the first thousand at once, the rest
    // later (see DataSet::fetchFirst), from the same state of the file.
    std::unique_ptr<LaterRows> fetchFirst(RowStore &rows) override;
    void writeInsert(Record &rec, QVariant &key) override;
    // Writes the changed fields only, and only while the stored row still
    // holds the values read for them; a delete, while it holds every value
    // read. Otherwise "Row cannot be located for updating...": another copy
    // of the program changed or deleted the row since it was read. In a
    // table without AUTOINCREMENT a new row may take a deleted row's number:
    // there a store too compares every value read.
    void writeUpdate(const Record &old, const Record &rec, const QVariant &key) override;
    void writeDelete(const Record &old, const QVariant &key) override;
    bool reread(const QVariant &key, Record &rec) override;
    bool resortAfterPost() const override { return !indexFields_.isEmpty(); }
    void leaderChanged(DataSet *leader, Field *field) override;
    // A master row still being inserted is stored before a detail row is
    // begun under it: the detail row could not be stored without its key,
    // nor the master while the detail row waits to be stored first.
    void prepareInsert() override;
    void initNewRecord(Record &rec) override;
    // Rows after the first ones that cannot be read are reported as an
    // open that fails is.
    QString laterReadFailure(const QString &cause) const override;

private:
    QVariant masterValue() const;
    QStringList storedColumns() const;
    void ensureFields();
    QString selectList() const;
    class Later;
    std::vector<const Field *> storedFields() const;
    // Keeps the row at hand (rowid, then the stored fields' columns), noting
    // in readAs the values that their fields show otherwise.
    void keepRow(RowStore &rows, const Cursor &c, const std::vector<const Field *> &stored,
                 QHash<qlonglong, QHash<int, QVariant>> &readAs) const;
    // Runs a SELECT of the rowid and the stored columns and keeps its rows.
    void readRows(RowStore &rows, const QString &sql, const QVariantList &params,
                  QHash<qlonglong, QHash<int, QVariant>> &readAs) const;

    // What the file held for a field of the row old when it was read.
    QVariant readValue(const Record &old, int fieldIndex, const QVariant &key) const;
    QString openFailure(const QString &file, const QString &cause) const;
    [[noreturn]] void cannotOpen(const QString &cause) const;
    // Orders rows read in rowid order by the index fields `by` (null for a
    // field the table lacks), as an ORDER BY of them would: NULL first, then
    // numbers, texts (in the locale's order for text fields) and blobs.
    void sortRows(RowStore &rows, const std::vector<const Field *> &by);
    // Whether a store or delete compares the field with the value read.
    bool checkedOnWrite(int fieldIndex, bool changed) const;
    QString checkOf(int fieldIndex) const;
    void write(const QString &sql, const QVariantList &params, bool mustChange);

    QString tableName_;
    DataSource *master_ = nullptr;
    QString masterField_;
    QString indexField_;
    QString indexFields_;
    std::optional<QLocale> sortLocale_;
    QVariant shownMasterValue_;
    bool rowidReusable_ = true;
    // Stored values that their field shows otherwise (a decimal rounded to
    // four places, a date written in another form, text in a number
    // column), by row key and field index: a store compares the file with
    // these, so that a value changed only by reading is no change underneath.
    QHash<qlonglong, QHash<int, QVariant>> readAs_;
    QString readFile_; // the file whose rows are being read in parts
};

} // namespace platform::data
