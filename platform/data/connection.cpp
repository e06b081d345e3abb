#include "platform/data/connection.h"

#include "platform/errors.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

namespace platform::data {

namespace {

const QDate kDayZero(1899, 12, 30);

class Reset {
public:
    explicit Reset(sqlite3_stmt *st) : st_(st) {}
    ~Reset()
    {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }

private:
    sqlite3_stmt *st_;
};

} // namespace

QString dateTimeToStorage(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime dateTimeFromStorage(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    for (const char *fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm",
                            "yyyy-MM-dd HH:mm:ss.zzz"}) {
        QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
        if (dt.isValid())
            return dt;
    }
    QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("HH:mm"));
    if (t.isValid())
        return QDateTime(kDayZero, t);
    return {};
}

Connection::Connection(const QString &fileName, int busyTimeoutMs)
    : fileName_(QFileInfo(fileName).absoluteFilePath())
{
    const QString shown = QStringLiteral("\"%1\"").arg(fileName_);
    if (!QFileInfo::exists(fileName_))
        throw DatabaseError(QStringLiteral("Cannot open database %1: the file does not exist").arg(shown));
    if (QFileInfo(fileName_).isDir())
        throw DatabaseError(QStringLiteral("Cannot open database %1: it is a folder").arg(shown));

    // READWRITE without CREATE: a program must never make its own database.
    int rc = sqlite3_open_v2(fileName_.toUtf8().constData(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString cause = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(QStringLiteral("Cannot open database %1: %2").arg(shown, cause));
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    try {
        // The first statement is what finds a file that is not a database or
        // one that another process keeps locked: fail now, naming the file.
        select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        execute(QStringLiteral("PRAGMA foreign_keys=ON"));
        execute(QStringLiteral("PRAGMA trusted_schema=OFF"));
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (const DatabaseError &e) {
        for (sqlite3_stmt *st : std::as_const(cache_))
            sqlite3_finalize(st);
        cache_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(QStringLiteral("Cannot open database %1: %2").arg(shown, e.message()));
    }
}

Connection::~Connection()
{
    for (sqlite3_stmt *st : std::as_const(cache_))
        sqlite3_finalize(st);
    if (db_)
        sqlite3_close(db_);
}

void Connection::fail(const QString &what) const
{
    Q_UNUSED(what);
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db_)));
}

sqlite3_stmt *Connection::prepare(const QString &sql)
{
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd())
        return it.value();
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        fail(sql);
    if (!st) // only blanks or comments
        throw DatabaseError(QStringLiteral("Command text does not return a result set"));
    cache_.insert(sql, st);
    return st;
}

void Connection::bind(sqlite3_stmt *st, const QVariantList &params)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (params.size() != expected)
        throw DatabaseError(QStringLiteral("Parameter count mismatch: %1 given, %2 expected")
                                .arg(params.size()).arg(expected));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(st, idx);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(st, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, idx, v.toDouble());
                break;
            case QMetaType::QDateTime: {
                const QByteArray t = dateTimeToStorage(v.toDateTime()).toUtf8();
                rc = sqlite3_bind_text(st, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(QString());
    }
}

ResultSet Connection::select(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = prepare(sql);
    Reset reset(st);
    bind(st, params);
    ResultSet rs;
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
        rs.columns << QString::fromUtf8(sqlite3_column_name(st, c));
        const char *decl = sqlite3_column_decltype(st, c);
        rs.declTypes << (decl ? QString::fromUtf8(decl) : QString());
    }
    for (;;) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(sql);
        Row row(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: row[c] = qlonglong(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: row[c] = sqlite3_column_double(st, c); break;
            case SQLITE_TEXT:
                row[c] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                           sqlite3_column_bytes(st, c));
                break;
            case SQLITE_BLOB:
                row[c] = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                    sqlite3_column_bytes(st, c));
                break;
            default: break; // NULL stays an empty QVariant
            }
        }
        rs.rows.push_back(std::move(row));
    }
    return rs;
}

qint64 Connection::execute(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = prepare(sql);
    Reset reset(st);
    bind(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql);
    return sqlite3_changes64(db_);
}

qint64 Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Connection::begin() { execute(QStringLiteral("BEGIN IMMEDIATE")); }
void Connection::commit() { execute(QStringLiteral("COMMIT")); }

void Connection::rollback() noexcept
{
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

QStringList Connection::tableColumns(const QString &table)
{
    QStringList cols;
    const ResultSet rs = select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    for (const Row &r : rs.rows)
        cols << r[0].toString();
    return cols;
}

QString Connection::quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace platform::data
