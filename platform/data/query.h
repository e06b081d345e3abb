#pragma once
// A read-only data set over an SQL text with :name parameters. Parameters
// without an explicit value take the field of the same name in the current
// row of the data source; while open, the query runs again whenever that
// row changes (a move, a store, a cancel, a re-read; not a typed value).
// An unnamed result column is named "Expr" + (1000 + its zero-based
// position), as the read-outs bound to it expect.

#include "platform/data/dataset.h"

#include <QHash>
#include <QStringList>

namespace platform::data {

class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(Connection *connection, QObject *parent = nullptr);

    void setSql(const QStringList &lines);
    QStringList sql() const { return lines_; }
    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return source_; }
    void setParamValue(const QString &name, const QVariant &value);
    QStringList paramNames() const { return params_; }
    bool isReadOnly() const override { return true; }

    // The engine text (":name" replaced by "?") and the parameter order.
    static QString parseParams(const QString &text, QStringList *names);
    static QString columnName(const QString &engineName, int position);

protected:
    void fetch(RowStore &rows) override;
    void leaderChanged(DataSet *leader, Field *field) override;

private:
    // Which result column each field takes its value from (-1: none).
    void mapColumns(const QStringList &names);
    // Whether the fields are the columns `names`, in order.
    bool sameFields(const QStringList &names) const;

    QStringList engineNames_, names_; // of the last run: columns as SQLite and as the fields name them
    std::vector<int> colOf_;
    QStringList mappedNames_;
    quint64 mappedVersion_ = 0;
    QStringList lines_;
    QString engineSql_;
    QStringList params_;
    QStringList lowerParams_;
    QHash<QString, QVariant> explicit_;
    DataSource *source_ = nullptr;
};

} // namespace platform::data
