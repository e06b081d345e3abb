#pragma once
// A data set over one database table, optionally the detail of a master
// data source, optionally ordered by index fields.

#include "platform/data/connection.h"
#include "platform/data/dataset.h"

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

    // Rows in the order of these fields (";"-separated); a stored row then
    // takes its place in that order.
    void setIndexFieldNames(const QString &names) { indexFields_ = names; }

protected:
    void fetch(std::vector<Record> &rows, std::vector<QVariant> &keys) override;
    void writeInsert(Record &rec, QVariant &key) override;
    void writeUpdate(const Record &rec, const QVariant &key) override;
    void writeDelete(const QVariant &key) override;
    bool reread(const QVariant &key, Record &rec) override;
    bool resortAfterPost() const override { return !indexFields_.isEmpty(); }
    void leaderChanged(DataSet *leader, Field *field) override;
    void initNewRecord(Record &rec) override;

private:
    QVariant masterValue() const;
    QStringList storedColumns() const;
    void ensureFields();
    QString selectList() const;
    Record fromStorage(const Row &row, int offset) const;
    void write(const QString &sql, const QVariantList &params, bool mustChange);

    QString tableName_;
    DataSource *master_ = nullptr;
    QString masterField_;
    QString indexField_;
    QString indexFields_;
    QVariant shownMasterValue_;
};

} // namespace platform::data
