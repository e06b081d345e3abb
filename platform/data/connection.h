#pragma once
// The one place that talks to SQLite. Data sets speak to it in SQL text and
// values; every value goes in as a bound parameter.

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCollator;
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
//
// They are wall-clock values without a time zone: stored, read and shown
// as they were typed, never through the local-time machinery (which costs
// a zone lookup per value and refuses times that a daylight-saving or zone
// change skipped, such as midnight of 21.06.1930 in Moscow). Where a
// QDateTime holds one, it is a UTC one, whose date() and time() are the
// wall-clock values.
QString dateTimeToStorage(const QDateTime &dt);
QDateTime dateTimeFromStorage(const QVariant &v);
// The wall-clock date-time of a date and a time of day.
QDateTime wallClock(QDate date, QTime time);

// A wall-clock date-time as milliseconds from the start of Julian day 0,
// and back; the form the row store keeps.
qint64 wallClockMs(QDate date, QTime time);
QDateTime dateTimeFromWallClockMs(qint64 ms);
// Reads a stored date text (the forms dateTimeFromStorage reads) into
// wall-clock milliseconds; false when it is none of them. `canonical` tells
// whether the text is exactly what dateTimeToStorage writes for that value.
bool parseStoredDateTime(QStringView text, qint64 *ms, bool *canonical = nullptr);

// The value the database holds once v is bound: NULL, an integer
// (qlonglong), a real (double), text (QString) or a blob (QByteArray).
QVariant storedForm(const QVariant &v);
// Whether two stored forms are one value to the database's "IS": numbers by
// value (5 IS 5.0), text and blobs exactly.
bool sameStoredValue(const QVariant &a, const QVariant &b);

// One row of a statement being stepped, its columns read in place; valid
// only while the row is being handled.
class Cursor {
public:
    enum Type { Null, Integer, Real, Text, Blob };
    int columnCount() const;
    Type type(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView utf8(int column) const; // a text's bytes
    QVariant value(int column) const;      // as select() gives it

private:
    friend class Connection;
    friend class RowReader;
    explicit Cursor(sqlite3_stmt *st) : st_(st) {}
    sqlite3_stmt *st_;
};

class Connection;

// A statement whose rows are read a few at a time, for as long as it
// lives. It reads through a read-only connection of its own to the same
// file, which holds the file as it was at its first row until the last row
// is read or the reader goes; the program's connection, and every other
// reader, read and write the file as it is now.
class RowReader {
public:
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;
    // The next row, into cursor(); false at the end, which lets go of the
    // file's state. Throws DatabaseError, also once the connection has
    // closed (the rows not read are lost, not ended).
    bool next();
    const Cursor &cursor() const { return cursor_; }
    // Runs another statement on the file as this reader holds it (until
    // the last row has been read: afterwards, as it is now).
    ResultSet select(const QString &sql, const QVariantList &params = {});
    // The connection it was made by; null once that has closed.
    Connection *connection() const { return connection_; }

private:
    friend class Connection;
    RowReader(Connection *connection, sqlite3 *db, sqlite3_stmt *st)
        : connection_(connection), db_(db), cursor_(st) {}
    void release() noexcept; // finishes the statement, hands its connection back
    Connection *connection_;
    sqlite3 *db_;
    Cursor cursor_;
    bool done_ = false;
};

class Connection {
public:
    // Opens an existing database file for reading and writing; never creates
    // one, nor anything beside it when it cannot be written. Throws
    // DatabaseError naming the file and the cause.
    explicit Connection(const QString &fileName, int busyTimeoutMs = 5000);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString fileName() const { return fileName_; }

    ResultSet select(const QString &sql, const QVariantList &params = {});
    // Runs a statement and hands each row to `row` as it is stepped, so
    // that large results go straight where they are kept. `columns` gets
    // the names and declared types first.
    void selectEach(const QString &sql, const QVariantList &params,
                    const std::function<void(const QStringList &names, const QStringList &declTypes)> &columns,
                    const std::function<void(const Cursor &)> &row);
    // The rows of a statement, to be read as they are wanted (see
    // RowReader); null when the file keeps a rollback journal, where a
    // reader that holds the file would keep every other copy of the program
    // from storing anything until it has read its last row.
    std::unique_ptr<RowReader> read(const QString &sql, const QVariantList &params = {});
    // Hands back the memory of the file's pages kept from earlier reads;
    // later statements read again what they need.
    void releaseCache();
    // Called before every write transaction begins, by `owner`, until
    // removed: a reader that still holds the file at an earlier state
    // finishes first.
    void addBeforeWrite(const void *owner, std::function<void()> f);
    void removeBeforeWrite(const void *owner);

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

    // A collation that orders text as the user's locale does (letters with
    // their accented forms, lower and upper case together). It lives on the
    // connection only, for ORDER BY clauses; no schema may name it, so that
    // the file stays readable by any other SQLite client.
    static QString localeCollation() { return QStringLiteral("userlocale"); }
    // The same for a given locale, whatever the user's (registered on this
    // connection at the first call).
    QString collationFor(const QLocale &locale);
    // The collator behind localeCollation() (no locale) or collationFor().
    const QCollator &collator(const QLocale *locale = nullptr);

private:
    friend class RowReader;
    sqlite3_stmt *prepare(const QString &sql);
    void bind(sqlite3_stmt *st, const QVariantList &params);
    [[noreturn]] void fail(const QString &what) const;
    void closeDb() noexcept;
    sqlite3 *readerDb(); // an idle read-only connection, opened when there is none
    void registerCollation(sqlite3 *db, const QString &name, QCollator *collator);

    QString fileName_;
    int busyTimeoutMs_;
    sqlite3 *db_ = nullptr;
    QHash<QString, sqlite3_stmt *> cache_;
    struct Columns {
        QList<QByteArray> raw; // name and declared type of each, as SQLite gives them
        QStringList names;
        QStringList declTypes;
    };
    QHash<sqlite3_stmt *, Columns> columns_; // of the cached statements
    std::unique_ptr<QCollator> collator_;
    std::map<QString, std::unique_ptr<QCollator>> localeCollators_; // by collation name
    std::vector<RowReader *> readers_;
    std::vector<sqlite3 *> idleReaderDbs_; // opened for readers, none reading now
    std::vector<std::pair<const void *, std::function<void()>>> beforeWrite_;
};

} // namespace platform::data
