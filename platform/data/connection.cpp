/*
 * Wraps one SQLite database file for reading and writing. The constructor refuses a file that is
 * missing, empty or not writable, then sets up the handle. execute, select and selectEach run
 * statements that prepare caches by their SQL text; a Reset returns each one to a clean state
 * after use. In WAL mode, read hands out a RowReader on a read-only handle taken from a pool, and
 * release gives the handle back; closeDb ends every reader, statement and handle, after which
 * readers only report that the database is closed. The free functions convert values and
 * date-times to and from their stored forms, using milliseconds counted from the Julian day so
 * that no time zone is consulted.
 */
#include "platform/data/connection.h"

#include "platform/errors.h"
#include "platform/text/numbers.h"

#include <QCollator>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

namespace platform::data {

namespace {

// A value that holds only a time of day is placed on this day.
const QDate kDayZero(1899, 12, 30);

// Puts a cached statement back to its start and drops its bindings when the scope ends, on a throw
// as well, so the next user of the same cached statement starts clean.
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

// access() tests the requested permission bits and leaves errno set when it refuses, which
// unwritableCause reads.
bool writable(const QString &path, int mode = W_OK)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

// Why a database that is to be written cannot be, asked before SQLite opens
// it: SQLite would open such a file read-only without a word, fail at the
// first store, and could leave read-only journal files beside it that keep
// failing stores after the file itself is made writable again.
QString unwritableCause(const QString &file)
{
    // EROFS tells a read-only mount apart from a file whose own permission bits forbid writing.
    if (!writable(file))
        return errno == EROFS ? QStringLiteral("it lies on a read-only file system")
                              : QStringLiteral("the file is read-only");
    const QString dir = QFileInfo(file).absolutePath();
    // Creating the journal files beside the database needs write and search permission on the
    // folder.
    if (!writable(dir, W_OK | X_OK))
        return QStringLiteral("its folder \"%1\" is read-only, so the journal files that every change "
                              "writes beside the database cannot be made")
            .arg(dir);
    // Only journal files that already exist are checked; each one must be readable and writable,
    // or SQLite would fail on it later.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString journal = file + QLatin1String(suffix);
        if (QFileInfo::exists(journal) && !writable(journal, R_OK | W_OK))
            return QStringLiteral("its journal file \"%1\" is read-only").arg(journal);
    }
    return {};
}

// Registered as SQLITE_UTF16_ALIGNED, so SQLite hands over native UTF-16; the byte counts are
// halved to get char16_t lengths, and the QCollator passed as user data decides the order.
int compareByLocale(void *collator, int bytesA, const void *a, int bytesB, const void *b)
{
    return static_cast<const QCollator *>(collator)->compare(
        QStringView(static_cast<const char16_t *>(a), bytesA / 2),
        QStringView(static_cast<const char16_t *>(b), bytesB / 2));
}

} // namespace

namespace {

constexpr qint64 kMsPerDay = 86400000;

// Digits at s[at, at + n) as a number; -1 when any is not a digit.
int digits(QStringView s, qsizetype at, int n)
{
    // Checks the bounds before reading anything, so callers can test characters after a
    // non-negative result; for example, digits("x12", 1, 2) gives 12 and digits("x12", 0, 2) gives
    // -1.
    if (at + n > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "HH:mm", "HH:mm:ss" or "HH:mm:ss.zzz" from s[at] to the end.
bool parseTime(QStringView s, qsizetype at, int *msOfDay, bool *withSeconds)
{
    const int h = digits(s, at, 2);
    const int m = digits(s, at + 3, 2);
    // Hours must be 0 to 23 and minutes 0 to 59; a missing colon or any non-digit fails the whole
    // parse.
    if (h < 0 || m < 0 || s[at + 2] != u':' || h > 23 || m > 59)
        return false;
    int sec = 0, ms = 0;
    qsizetype end = at + 5;
    *withSeconds = false;
    // Anything after "HH:mm" must be ":ss", optionally followed by "." and the milliseconds.
    if (end < s.size()) {
        sec = digits(s, end + 1, 2);
        if (s[end] != u':' || sec < 0 || sec > 59)
            return false;
        end += 3;
        *withSeconds = true;
        if (end < s.size()) {
            // Milliseconds: one to three digits.
            const qsizetype n = s.size() - end - 1;
            if (s[end] != u'.' || n < 1 || n > 3)
                return false;
            ms = digits(s, end + 1, int(n));
            if (ms < 0)
                return false;
            // Scales a short fraction to milliseconds: ".5" reads n = 1 and ms = 5, then ms
            // becomes 500, so "12:30:15.5" gives ((12*60+30)*60+15)*1000+500 = 45015500.
            for (qsizetype i = n; i < 3; ++i)
                ms *= 10;
            *withSeconds = false; // not the stored form
        }
    }
    *msOfDay = ((h * 60 + m) * 60 + sec) * 1000 + ms;
    return true;
}

// Pads to two digits, so 7 becomes "07".
QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

} // namespace

// Counts milliseconds from Julian day zero; an invalid time counts as midnight.
qint64 wallClockMs(QDate date, QTime time)
{
    return date.toJulianDay() * kMsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

QDateTime dateTimeFromWallClockMs(qint64 ms)
{
    // Floor division, so negative values fall on the earlier day: -1 gives day -1 and 86399999 ms
    // into it, which is 23:59:59.999.
    const qint64 day = ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay;
    return wallClock(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms - day * kMsPerDay)));
}

QDateTime wallClock(QDate date, QTime time)
{
    // UTC: no zone to consult, no time that does not exist.
    return QDateTime(date, time, Qt::UTC);
}

// Accepts "HH:mm[:ss[.zzz]]" alone, or "YYYY-MM-DD" optionally followed by a space or "T" and such
// a time; leading and trailing blanks are trimmed. The result is wall-clock milliseconds as
// wallClockMs counts them.
bool parseStoredDateTime(QStringView text, qint64 *ms, bool *canonical)
{
    if (canonical)
        *canonical = false;
    const QStringView s = text.trimmed();
    int msOfDay = 0;
    bool seconds = false;
    // A time of day alone keeps the day zero.
    if (s.size() >= 5 && s[2] == u':') {
        // A time with milliseconds is longer than eight characters and is refused when it stands
        // alone.
        if (!parseTime(s, 0, &msOfDay, &seconds) || s.size() > 8)
            return false;
        *ms = kDayZero.toJulianDay() * kMsPerDay + msOfDay;
        return true;
    }
    const int y = digits(s, 0, 4);
    const int mo = digits(s, 5, 2);
    const int d = digits(s, 8, 2);
    // The short-circuit keeps s[4] and s[7] from being read unless the three digit groups were
    // found, which needs at least ten characters.
    if (y < 0 || mo < 0 || d < 0 || s[4] != u'-' || s[7] != u'-' || !QDate::isValid(y, mo, d))
        return false;
    if (s.size() > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || !parseTime(s, 11, &msOfDay, &seconds))
            return false;
    }
    *ms = QDate(y, mo, d).toJulianDay() * kMsPerDay + msOfDay;
    // Canonical only for exactly "YYYY-MM-DD HH:mm:ss" with a space and no trimmed blanks, the
    // form that dateTimeToStorage writes; time-only text is never canonical.
    if (canonical)
        *canonical = seconds && s.size() == 19 && s[10] == u' ' && s.size() == text.size();
    return true;
}

// Writes "YYYY-MM-DD HH:mm:ss"; milliseconds are not written, and an invalid date gives an empty
// string.
QString dateTimeToStorage(const QDateTime &dt)
{
    // Formatted by hand from the wall-clock fields: no zone is consulted.
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (!d.isValid())
        return {};
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') + twoDigits(d.month())
        + QLatin1Char('-') + twoDigits(d.day()) + QLatin1Char(' ') + twoDigits(t.hour()) + QLatin1Char(':')
        + twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second());
}

QDateTime dateTimeFromStorage(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // An invalid value or one already in UTC is returned as it is; other values keep their
        // date and clock fields and are relabelled as UTC, not converted.
        if (!dt.isValid() || dt.timeSpec() == Qt::UTC)
            return dt;
        return wallClock(dt.date(), dt.time());
    }
    // A date alone becomes midnight UTC of that day.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().isValid() ? wallClock(v.toDate(), QTime(0, 0)) : QDateTime();
    qint64 ms = 0;
    // Everything else goes through its text form, so a value that does not read as a stored
    // date-time gives an invalid QDateTime.
    if (!parseStoredDateTime(v.toString(), &ms))
        return {};
    return dateTimeFromWallClockMs(ms);
}

// Narrows a value to the few types that bind writes: whole numbers and bools to qlonglong, reals
// to double, date-times to storage text, byte arrays as they are, and anything else to a string.
// Null becomes an invalid QVariant, which binds as NULL.
QVariant storedForm(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDateTime:
        return dateTimeToStorage(v.toDateTime());
    case QMetaType::QByteArray:
        return v;
    default:
        return v.toString();
    }
}

// Compares two values as the database would hold them; two nulls are equal, and a null never
// equals a non-null.
bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    const bool numA = ta == QMetaType::LongLong || ta == QMetaType::Double;
    const bool numB = tb == QMetaType::LongLong || tb == QMetaType::Double;
    if (numA && numB) {
        if (ta == QMetaType::LongLong && tb == QMetaType::LongLong)
            return a.toLongLong() == b.toLongLong();
        if (ta == QMetaType::Double && tb == QMetaType::Double)
            return a.toDouble() == b.toDouble();
        // An integer and a real: equal when the real is exactly that integer.
        const qlonglong i = ta == QMetaType::LongLong ? a.toLongLong() : b.toLongLong();
        const double d = ta == QMetaType::Double ? a.toDouble() : b.toDouble();
        // Both directions are tested because a large integer can round when it becomes a double:
        // 2^53+1 turns into 2^53, which matches a real 2^53, but converting that real back gives
        // 2^53, so the two are not equal.
        return double(i) == d && qlonglong(d) == i;
    }
    // Values of different non-numeric types never match, even when their text is the same.
    if (ta != tb)
        return false;
    if (ta == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

// The path is made absolute once; the error messages and the reader handles both use it.
Connection::Connection(const QString &fileName, int busyTimeoutMs)
    : fileName_(QFileInfo(fileName).absoluteFilePath()), busyTimeoutMs_(busyTimeoutMs)
{
    const QString shown = QStringLiteral("\"%1\"").arg(fileName_);
    // Closes whatever was opened so far before throwing, so a refused file leaves no open handle
    // behind.
    auto refuse = [&](const QString &cause) {
        closeDb();
        throw DatabaseError(QStringLiteral("Cannot open database %1: %2").arg(shown, cause));
    };
    const QFileInfo info(fileName_);
    if (!info.exists())
        refuse(QStringLiteral("the file does not exist"));
    if (info.isDir())
        refuse(QStringLiteral("it is a folder"));
    // SQLite takes an empty file for an empty database: no table would be found.
    if (info.size() == 0)
        refuse(QStringLiteral("the file is empty"));
    const QString unwritable = unwritableCause(fileName_);
    if (!unwritable.isEmpty())
        refuse(unwritable);

    // READWRITE without CREATE: a program must never make its own database.
    int rc = sqlite3_open_v2(fileName_.toUtf8().constData(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        refuse(db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory"));
    // Whatever else kept it from being opened for writing (nothing has been
    // read yet, so no journal file has been made).
    if (sqlite3_db_readonly(db_, "main") == 1)
        refuse(QStringLiteral("it can only be opened read-only"));
    // Waits up to busyTimeoutMs for a lock that another process holds, instead of failing at once.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name is always a name: SQLite would otherwise read an
    // unknown column "D10" as the text 'D10'.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int *>(nullptr));
    // The default text order follows the locale that text::locale gives; the collator must outlive
    // every handle it is registered on.
    collator_ = std::make_unique<QCollator>(text::locale());
    registerCollation(db_, localeCollation(), collator_.get());
    try {
        // The first statement is what finds a file that is not a database or
        // one that another process keeps locked: fail now, naming the file.
        select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        execute(QStringLiteral("PRAGMA foreign_keys=ON"));
        execute(QStringLiteral("PRAGMA trusted_schema=OFF"));
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (const DatabaseError &e) {
        refuse(e.message());
    }
}

Connection::~Connection() { closeDb(); }

// Also runs when the constructor fails, so every step tolerates a partly built connection.
void Connection::closeDb() noexcept
{
    // Each open reader is ended here and detached, so its destructor later does nothing and next
    // or select throw "the database has been closed".
    for (RowReader *r : readers_) {
        if (r->cursor_.st_)
            sqlite3_finalize(r->cursor_.st_);
        if (r->db_)
            sqlite3_close_v2(r->db_);
        r->cursor_.st_ = nullptr;
        r->db_ = nullptr;
        r->connection_ = nullptr;
    }
    readers_.clear();
    for (sqlite3 *db : idleReaderDbs_)
        sqlite3_close_v2(db);
    idleReaderDbs_.clear();
    // Whoever asked to be called before writes is told nothing more: it
    // may outlive the connection.
    beforeWrite_.clear();
    // Every cached statement is finalized before the main handle is closed; columns_ is keyed by
    // these statement pointers, so it is cleared with them.
    for (sqlite3_stmt *st : std::as_const(cache_))
        sqlite3_finalize(st);
    cache_.clear();
    columns_.clear();
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

namespace {

// Carries SQLite's message and extended code, which the constructor turned on.
[[noreturn]] void failOn(sqlite3 *db)
{
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

} // namespace

void Connection::fail(const QString &what) const
{
    Q_UNUSED(what);
    failOn(db_);
}

// A statement is cached under its exact SQL text and lives until closeDb; callers share it and
// rely on Reset between uses.
sqlite3_stmt *Connection::prepare(const QString &sql)
{
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd())
        return it.value();
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        fail(sql);
    // SQLite returns a null statement without an error when the text holds only blanks or
    // comments.
    if (!st) // only blanks or comments
        throw DatabaseError(QStringLiteral("Command text does not return a result set"));
    cache_.insert(sql, st);
    return st;
}

// The number of values must equal the statement's parameter count exactly; parameters are numbered
// from 1.
void Connection::bind(sqlite3_stmt *st, const QVariantList &params)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (params.size() != expected)
        throw DatabaseError(QStringLiteral("Parameter count mismatch: %1 given, %2 expected")
                                .arg(params.size()).arg(expected));
    for (int i = 0; i < params.size(); ++i) {
        // Bound exactly as storedForm says, so that a value compared with
        // what was read back is the value that was written.
        const QVariant v = storedForm(params[i]);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        switch (v.metaType().id()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(st, idx); break;
        case QMetaType::LongLong: rc = sqlite3_bind_int64(st, idx, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(st, idx, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because b and t are destroyed at the
            // end of this block.
            rc = sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            failOn(sqlite3_db_handle(st));
    }
}

// The column callback runs before the first row, so each row is sized to the column count.
ResultSet Connection::select(const QString &sql, const QVariantList &params)
{
    ResultSet rs;
    selectEach(
        sql, params,
        [&](const QStringList &names, const QStringList &declTypes) {
            rs.columns = names;
            rs.declTypes = declTypes;
        },
        [&](const Cursor &c) {
            Row row(rs.columns.size());
            for (int i = 0; i < row.size(); ++i)
                row[i] = c.value(i);
            rs.rows.push_back(std::move(row));
        });
    return rs;
}

// Reads the current row of a statement that is being stepped; the values are valid only until the
// next step.
int Cursor::columnCount() const { return sqlite3_column_count(st_); }

Cursor::Type Cursor::type(int column) const
{
    switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER: return Integer;
    case SQLITE_FLOAT: return Real;
    case SQLITE_TEXT: return Text;
    case SQLITE_BLOB: return Blob;
    default: return Null;
    }
}

qint64 Cursor::integer(int column) const { return sqlite3_column_int64(st_, column); }
double Cursor::real(int column) const { return sqlite3_column_double(st_, column); }

QByteArrayView Cursor::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st_, column));
    return QByteArrayView(text, sqlite3_column_bytes(st_, column));
}

// Maps each SQLite storage class to one Qt type: integers to qlonglong, reals to double, text to
// QString, blobs to QByteArray, and NULL to an invalid QVariant.
QVariant Cursor::value(int column) const
{
    switch (type(column)) {
    case Integer: return qlonglong(integer(column));
    case Real: return real(column);
    case Text: return QString::fromUtf8(utf8(column));
    case Blob:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st_, column)),
                          sqlite3_column_bytes(st_, column));
    case Null: break;
    }
    return {};
}

// Calls columns once with the names and declared types, then row once for each result row; any
// step error throws, and Reset still rewinds the statement.
void Connection::selectEach(const QString &sql, const QVariantList &params,
                            const std::function<void(const QStringList &, const QStringList &)> &columns,
                            const std::function<void(const Cursor &)> &row)
{
    sqlite3_stmt *st = prepare(sql);
    Reset reset(st);
    bind(st, params);
    if (columns) {
        // The same statement names the same columns, unless the schema
        // changed under it: the names are made once, and made again only
        // when SQLite gives others.
        Columns &known = columns_[st];
        // known.raw holds the name and declared type of each column side by side, so two columns
        // take four entries; a column with no declared type is stored as empty.
        const int n = sqlite3_column_count(st);
        bool same = known.raw.size() == 2 * n;
        for (int c = 0; same && c < n; ++c) {
            const char *decl = sqlite3_column_decltype(st, c);
            same = known.raw[2 * c] == sqlite3_column_name(st, c) && known.raw[2 * c + 1] == (decl ? decl : "");
        }
        if (!same) {
            known = Columns();
            for (int c = 0; c < n; ++c) {
                const char *name = sqlite3_column_name(st, c);
                const char *decl = sqlite3_column_decltype(st, c);
                known.raw << QByteArray(name) << QByteArray(decl ? decl : "");
                known.names << QString::fromUtf8(name);
                known.declTypes << (decl ? QString::fromUtf8(decl) : QString());
            }
        }
        columns(known.names, known.declTypes);
    }
    const Cursor cursor(st);
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(sql);
        row(cursor);
    }
}

// Asks SQLite to free what cache memory it can on the main handle.
void Connection::releaseCache() { sqlite3_db_release_memory(db_); }

qint64 Connection::execute(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = prepare(sql);
    Reset reset(st);
    bind(st, params);
    int rc;
    // Any result rows are stepped through and thrown away.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql);
    // The count of rows changed by the most recent INSERT, UPDATE or DELETE on this handle.
    return sqlite3_changes64(db_);
}

qint64 Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Connection::begin()
{
    // Each hook runs before the transaction opens; one that throws stops begin before any lock is
    // taken.
    const auto hooks = beforeWrite_; // a hook may remove itself
    for (const auto &h : hooks)
        h.second();
    // IMMEDIATE takes the write lock at once, so a busy database is met here, within the busy
    // timeout, and not at the first write.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

// One hook per owner: adding again replaces the old hook and moves it to the end.
void Connection::addBeforeWrite(const void *owner, std::function<void()> f)
{
    removeBeforeWrite(owner);
    beforeWrite_.emplace_back(owner, std::move(f));
}

void Connection::removeBeforeWrite(const void *owner)
{
    std::erase_if(beforeWrite_, [owner](const auto &h) { return h.first == owner; });
}

// SQLite gets no destructor for the collator, so its owner must keep it alive as long as the
// handle.
void Connection::registerCollation(sqlite3 *db, const QString &name, QCollator *collator)
{
    if (sqlite3_create_collation_v2(db, name.toUtf8().constData(), SQLITE_UTF16_ALIGNED, collator, compareByLocale,
                                    nullptr)
        != SQLITE_OK)
        failOn(db);
}

// Reuses the handle released last; otherwise opens a new read-only handle on the same file.
sqlite3 *Connection::readerDb()
{
    if (!idleReaderDbs_.empty()) {
        sqlite3 *db = idleReaderDbs_.back();
        idleReaderDbs_.pop_back();
        return db;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(fileName_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    try {
        if (rc != SQLITE_OK)
            throw DatabaseError(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"), rc);
        // Set up as the program's own connection is, for what a read needs.
        sqlite3_busy_timeout(db, busyTimeoutMs_);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int *>(nullptr));
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int *>(nullptr));
        registerCollation(db, localeCollation(), collator_.get());
        // Every locale collation made so far is registered too, so queries that name one work on
        // this handle.
        for (const auto &[name, collator] : localeCollators_)
            registerCollation(db, name, collator.get());
    } catch (...) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed on every
        // error path.
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

// Returns nullptr when no separate reader can be used: inside a write transaction, or when the
// journal mode is not WAL. The caller then has to read through this connection.
std::unique_ptr<RowReader> Connection::read(const QString &sql, const QVariantList &params)
{
    // Inside a write transaction only this connection sees what it wrote.
    if (!sqlite3_get_autocommit(db_))
        return nullptr;
    if (select(QStringLiteral("PRAGMA journal_mode")).rows.front().front().toString().compare(
            QLatin1String("wal"), Qt::CaseInsensitive)
        != 0)
        return nullptr;
    sqlite3 *db = readerDb();
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK || !st) {
        const DatabaseError e = st ? DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db))
                                   : DatabaseError(QStringLiteral("Command text does not return a result set"));
        // The handle itself is sound, so it goes back to the idle pool before the error is thrown.
        idleReaderDbs_.push_back(db);
        throw e;
    }
    std::unique_ptr<RowReader> reader(new RowReader(this, db, st));
    // Registered before binding: if bind throws, the unique_ptr's destructor runs ~RowReader,
    // which releases the handle and unregisters the reader.
    readers_.push_back(reader.get());
    bind(st, params);
    return reader;
}

// Can be called more than once; after closeDb has detached the reader, only the statement pointer
// is cleared, because the handle is already closed.
void RowReader::release() noexcept
{
    if (cursor_.st_)
        sqlite3_finalize(cursor_.st_);
    cursor_.st_ = nullptr;
    if (db_ && connection_) {
        // An idle reader keeps none of the pages it read.
        sqlite3_db_release_memory(db_);
        connection_->idleReaderDbs_.push_back(db_);
    }
    db_ = nullptr;
}

// A reader that closeDb has detached has nothing left to give back.
RowReader::~RowReader()
{
    if (!connection_)
        return;
    release();
    std::erase(connection_->readers_, this);
}

// Once the rows run out or a step fails, done_ stays set and every later call returns false.
bool RowReader::next()
{
    if (done_)
        return false;
    if (!connection_)
        throw DatabaseError(QStringLiteral("the database has been closed"));
    const int rc = sqlite3_step(cursor_.st_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    if (rc != SQLITE_DONE) {
        // The error is read before release, because release gives up the handle that holds the
        // message.
        const DatabaseError e(QString::fromUtf8(sqlite3_errmsg(db_)), sqlite3_extended_errcode(db_));
        release();
        throw e;
    }
    // Done: the file's state it held is let go at once.
    release();
    return false;
}

ResultSet RowReader::select(const QString &sql, const QVariantList &params)
{
    if (!connection_)
        throw DatabaseError(QStringLiteral("the database has been closed"));
    // After the reader has finished it holds no handle, so the query runs on the main connection.
    if (!db_)
        return connection_->select(sql, params);
    // While the reader's statement is still part-way through its rows, the handle's read
    // transaction stays open, so this query sees the same state as the rows being read.
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        failOn(db_);
    if (!st)
        throw DatabaseError(QStringLiteral("Command text does not return a result set"));
    // This statement is not cached; it is finalized on return and on any throw.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(st, sqlite3_finalize);
    connection_->bind(st, params);
    ResultSet rs;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const char *decl = sqlite3_column_decltype(st, c);
        rs.columns << QString::fromUtf8(sqlite3_column_name(st, c));
        rs.declTypes << (decl ? QString::fromUtf8(decl) : QString());
    }
    const Cursor cursor(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row row(rs.columns.size());
        for (int i = 0; i < row.size(); ++i)
            row[i] = cursor.value(i);
        rs.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        failOn(db_);
    return rs;
}

void Connection::commit() { execute(QStringLiteral("COMMIT")); }

// Does nothing outside a transaction; errors from ROLLBACK are ignored, so this can be called
// while an error is being handled.
void Connection::rollback() noexcept
{
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString Connection::collationFor(const QLocale &locale)
{
    // The locale's name ("ru_RU") is letters and an underscore: a plain name.
    const QString name = QStringLiteral("locale_") + locale.name();
    // operator[] inserts an empty entry the first time; a failed registration removes it again, so
    // a later call tries once more.
    auto &collator = localeCollators_[name];
    if (!collator) {
        collator = std::make_unique<QCollator>(locale);
        try {
            registerCollation(db_, name, collator.get());
        } catch (...) {
            localeCollators_.erase(name);
            throw;
        }
        // Readers' connections opened from now on know it too; the idle
        // ones are opened anew.
        for (sqlite3 *db : idleReaderDbs_)
            sqlite3_close_v2(db);
        // Handles already lent to readers keep their current collations and are not touched.
        idleReaderDbs_.clear();
    }
    return name;
}

// Null gives the default collator; a locale is registered first if it has not been seen before.
const QCollator &Connection::collator(const QLocale *locale)
{
    if (!locale)
        return *collator_;
    return *localeCollators_.at(collationFor(*locale));
}

QStringList Connection::tableColumns(const QString &table)
{
    QStringList cols;
    const ResultSet rs = select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    for (const Row &r : rs.rows)
        cols << r[0].toString();
    return cols;
}

// Doubles every double quote inside the name and wraps it in quotes, so a"b becomes "a""b".
QString Connection::quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace platform::data
