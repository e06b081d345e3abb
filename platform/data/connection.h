#pragma once
// The one place that talks to SQLite. Data sets speak to it in SQL text and
// values; every value goes in as a bound parameter.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::data {

using Row = QVector<QVariant>;

struct ResultSet {
    QStringList columns;   // names as the engine gives them
    QStringList declTypes; // declared column types ("" for expressions)
    std::vector<Row> rows;
};

// Dates and times are stored as text "YYYY-MM-DD HH:MM:SS" (SQLite's own
// form, which sorts correctly); a time of day keeps the date part that the
// editor gives it (1899-12-30, the toolkit's day zero).
QString dateTimeToStorage(const QDateTime &dt);
QDateTime dateTimeFromStorage(const QVariant &v);

class Connection {
public:
    // Opens an existing database file for reading and writing; never creates
    // one. Throws DatabaseError naming the file and the cause.
    explicit Connection(const QString &fileName, int busyTimeoutMs = 5000);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString fileName() const { return fileName_; }

    ResultSet select(const QString &sql, const QVariantList &params = {});
    // Runs a statement that returns no rows; returns the number of changed rows.
    qint64 execute(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertRowId() const;

    // Write transaction (BEGIN IMMEDIATE, so a second writer waits up front).
    void begin();
    void commit();
    void rollback() noexcept;

    // Column names of a table, in table order (empty when the table is missing).
    QStringList tableColumns(const QString &table);

    static QString quoteIdentifier(const QString &name);

private:
    sqlite3_stmt *prepare(const QString &sql);
    void bind(sqlite3_stmt *st, const QVariantList &params);
    [[noreturn]] void fail(const QString &what) const;

    QString fileName_;
    sqlite3 *db_ = nullptr;
    QHash<QString, sqlite3_stmt *> cache_;
};

} // namespace platform::data
