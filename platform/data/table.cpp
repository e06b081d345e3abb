#include "platform/data/table.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/errors.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cmath>
#include <deque>
#include <sqlite3.h>
#include <thread>

namespace platform::data {

namespace {

QString q(const QString &name) { return Connection::quoteIdentifier(name); }

} // namespace

Table::Table(Connection *connection, const QString &tableName, QObject *parent)
    : DataSet(connection, parent), tableName_(tableName)
{
}

void Table::setMasterSource(DataSource *master, const QString &masterField, const QString &indexField)
{
    if (master_ && master_->dataSet())
        master_->dataSet()->removeFollower(this);
    master_ = master;
    masterField_ = masterField;
    indexField_ = indexField;
    if (master_ && master_->dataSet())
        master_->dataSet()->addFollower(this);
}

namespace {
const QString kNoMasterRow =
    QStringLiteral("Cannot store this record: the record it belongs to is not chosen or not stored yet.");
} // namespace

QVariant Table::masterValue() const
{
    if (!master_ || !master_->dataSet() || !master_->dataSet()->isActive())
        return {};
    const Field *f = master_->dataSet()->findField(masterField_);
    return f ? f->value() : QVariant();
}

QString Table::openFailure(const QString &file, const QString &cause) const
{
    return QStringLiteral("Cannot open table \"%1\" of database \"%2\": %3").arg(tableName_, file, cause);
}

void Table::cannotOpen(const QString &cause) const { error(openFailure(connection()->fileName(), cause)); }

QString Table::laterReadFailure(const QString &cause) const
{
    // The file named as it was read: the connection may have gone since.
    return errorText(openFailure(readFile_, cause));
}

void Table::ensureFields()
{
    if (fieldCount() > 0)
        return;
    // No declared fields: take the table's own columns.
    const ResultSet rs = connection()->select(
        QStringLiteral("SELECT name, upper(type), pk FROM pragma_table_info(?)"), {tableName_});
    if (rs.rows.empty())
        cannotOpen(QStringLiteral("the table does not exist"));
    for (const Row &r : rs.rows) {
        const QString type = r[1].toString();
        FieldKind kind = FieldKind::String;
        if (r[2].toLongLong() == 1 && type == QLatin1String("INTEGER"))
            kind = FieldKind::AutoInc;
        else if (type.contains(QLatin1String("INT")))
            kind = FieldKind::Integer;
        else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
                 || type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("NUM")))
            kind = FieldKind::Float;
        else if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
            kind = FieldKind::DateTime;
        addField(r[0].toString(), kind);
    }
}

void Table::prepareOpen()
{
    ensureFields();
    const QStringList columns = connection()->tableColumns(tableName_);
    if (columns.isEmpty())
        cannotOpen(QStringLiteral("the table does not exist"));
    QStringList needed = storedColumns();
    if (master_)
        needed << indexField_;
    for (const QString &f : indexFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        needed << f.trimmed();
    QStringList missing;
    for (const QString &name : std::as_const(needed))
        if (!columns.contains(name, Qt::CaseInsensitive) && !missing.contains(q(name)))
            missing << q(name);
    if (missing.size() == 1)
        cannotOpen(QStringLiteral("it has no column %1").arg(missing.front()));
    if (!missing.isEmpty())
        cannotOpen(QStringLiteral("it has no columns %1").arg(missing.join(QStringLiteral(", "))));

    // Only AUTOINCREMENT keeps SQLite from giving a new row the number of
    // the last row deleted.
    static const QRegularExpression autoIncrement(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const ResultSet rs = connection()->select(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {tableName_});
    rowidReusable_ = rs.rows.empty() || !autoIncrement.match(rs.rows.front().value(0).toString()).hasMatch();
}

QStringList Table::storedColumns() const
{
    QStringList cols;
    for (int i = 0; i < fieldCount(); ++i)
        if (!field(i)->isCalculated())
            cols << field(i)->fieldName();
    return cols;
}

QString Table::selectList() const
{
    QStringList parts;
    for (const QString &c : storedColumns())
        parts << q(c);
    return parts.join(QStringLiteral(", "));
}

std::vector<const Field *> Table::storedFields() const
{
    std::vector<const Field *> stored;
    for (int i = 0; i < fieldCount(); ++i)
        if (!field(i)->isCalculated())
            stored.push_back(field(i));
    return stored;
}

void Table::keepRow(RowStore &rows, const Cursor &c, const std::vector<const Field *> &stored,
                    QHash<qlonglong, QHash<int, QVariant>> &readAs) const
{
    const qint64 key = c.integer(0);
    const int row = rows.appendRow(key);
    QHash<int, QVariant> differing;
    for (size_t k = 0; k < stored.size(); ++k)
        storeRead(rows, row, stored[k], c, int(k) + 1, false, &differing);
    if (differing.isEmpty())
        readAs.remove(key);
    else
        readAs.insert(key, differing);
}

void Table::readRows(RowStore &rows, const QString &sql, const QVariantList &params,
                     QHash<qlonglong, QHash<int, QVariant>> &readAs) const
{
    const std::vector<const Field *> stored = storedFields();
    connection()->selectEach(sql, params, nullptr, [&](const Cursor &c) { keepRow(rows, c, stored, readAs); });
}

// The rows of a large table after the first ones, read from the statement
// that read those, so that all come from the file as it was then. A write
// through the connection reads them all first.
class Table::Later : public DataSet::LaterRows {
public:
    Later(Table *table, std::unique_ptr<RowReader> reader, int total)
        : table_(table), reader_(std::move(reader)), total_(total), stored_(table->storedFields())
    {
        table_->connection()->addBeforeWrite(this, [t = table_] { t->readAllRows(); });
    }
    ~Later() override
    {
        // A form's connection may go before its tables do.
        if (Connection *c = reader_->connection())
            c->removeBeforeWrite(this);
    }
    int total() const override { return total_; }
    bool read(RowStore &rows, int upTo, int budgetUs) override
    {
        QElapsedTimer clock;
        clock.start();
        while (rows.rowCount() < upTo) {
            // The clock is asked every few rows.
            for (int k = 0; k < 32 && rows.rowCount() < upTo; ++k) {
                if (!reader_->next())
                    return true;
                table_->keepRow(rows, reader_->cursor(), stored_, table_->readAs_);
            }
            if (budgetUs > 0 && clock.nsecsElapsed() >= qint64(budgetUs) * 1000)
                return false;
        }
        // All counted rows read: the end is read too, so that the reader
        // lets go of the file at once (in one snapshot there is no more).
        if (rows.rowCount() >= total_) {
            if (reader_->next())
                throw DatabaseError(QStringLiteral("the table holds more rows than it counted"));
            return true;
        }
        return false;
    }

private:
    Table *table_;
    std::unique_ptr<RowReader> reader_;
    int total_;
    std::vector<const Field *> stored_;
};

void Table::fetch(RowStore &rows)
{
    std::unique_ptr<LaterRows> later = fetchFirst(rows);
    if (later)
        later->read(rows, std::numeric_limits<int>::max(), 0);
}

std::unique_ptr<DataSet::LaterRows> Table::fetchFirst(RowStore &rows)
{
    ensureFields();
    rows.reset(fieldCount());
    const QString from = QStringLiteral(" FROM %1").arg(q(tableName_));
    QString where;
    QVariantList params;
    QStringList order;
    if (master_) {
        where = QStringLiteral(" WHERE %1 = ?").arg(q(indexField_));
        shownMasterValue_ = masterValue();
        params << shownMasterValue_;
        order << q(indexField_);
    }
    // Text in the locale's order is ordered here, not by SQLite: its sort
    // would call the collation for every comparison, through a UTF-16 copy
    // of both texts, where a sort key made once per distinct text costs a
    // fraction of that.
    std::vector<const Field *> by;
    bool localeOrder = false;
    for (const QString &name : indexFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Field *f = findField(name.trimmed());
        by.push_back(f);
        localeOrder = localeOrder || (f && (f->kind() == FieldKind::String || f->kind() == FieldKind::Memo));
        order << q(name.trimmed());
    }
    if (localeOrder)
        order.resize(master_ ? 1 : 0);
    order << QStringLiteral("rowid");
    const QString sql = QStringLiteral("SELECT rowid, %1").arg(selectList()) + from + where
        + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // Rows in the order SQLite gives come at once, the rest later: as many
    // as the first screens show, and the count of all.
    constexpr int kFirstRows = 1000;
    QHash<qlonglong, QHash<int, QVariant>> readAs;
    std::unique_ptr<RowReader> reader;
    int total = 0;
    try {
        if (!localeOrder)
            reader = connection()->read(sql, params);
        if (!reader) {
            readRows(rows, sql, params, readAs);
            // The pages of a whole table, read once and kept in the rows
            // now, would only add to the peak of what follows (sort keys,
            // the window).
            connection()->releaseCache();
        } else {
            const std::vector<const Field *> stored = storedFields();
            while (rows.rowCount() < kFirstRows && reader->next())
                keepRow(rows, reader->cursor(), stored, readAs);
            if (rows.rowCount() == kFirstRows) // the reader still holds the file as it read it
                total = int(reader->select(QStringLiteral("SELECT count(*)") + from + where, params)
                                .rows.front()
                                .front()
                                .toLongLong());
        }
    } catch (const DatabaseError &e) {
        // The open's read is the first to reach the table's own pages (the
        // schema alone was read before): a damaged one is reported with the
        // file it lies in.
        if (isActive())
            throw;
        cannotOpen(e.message());
    }
    readAs_ = std::move(readAs);
    if (localeOrder)
        sortRows(rows, by);
    if (total <= rows.rowCount())
        return nullptr;
    readFile_ = connection()->fileName();
    return std::make_unique<Later>(this, std::move(reader), total);
}

namespace {

// The classes of values in SQLite's order.
enum SortClass : quint64 { NullClass, NumberClass, TextClass, BlobClass };

struct Number {
    bool isInteger = false;
    qint64 integer = 0;
    double real = 0;
};

int compareNumbers(const Number &a, const Number &b)
{
    if (a.isInteger && b.isInteger)
        return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    // An integer against a real: long double holds both exactly.
    const long double x = a.isInteger ? (long double)a.integer : a.real;
    const long double y = b.isInteger ? (long double)b.integer : b.real;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Text by code point, as SQLite's BINARY compares UTF-8.
int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates (code points above U+FFFF) after U+E000..U+FFFF.
        auto fix = [](char16_t c) { return c >= 0xE000 ? c - 0x800 : c >= 0xD800 ? c + 0x2000 : int(c); };
        return fix(x) < fix(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Gives each value of one class of a column its rank among the column's
// values of that class: equal values, and values the order holds equal,
// share a rank. Distinct texts are compared once each, whatever their rows.
template <class Value>
class Ranker {
public:
    // The value's number among those met; its rank once ranked.
    quint32 add(const Value &v)
    {
        values_.push_back(v);
        return quint32(values_.size() - 1);
    }
    template <class Less, class Same>
    std::vector<quint32> ranks(Less less, Same same) const
    {
        std::vector<quint32> order(values_.size());
        for (quint32 i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return less(a, b); });
        std::vector<quint32> rank(values_.size(), 0);
        for (size_t i = 1; i < order.size(); ++i)
            rank[order[i]] = rank[order[i - 1]] + (same(order[i - 1], order[i]) ? 0 : 1);
        return rank;
    }
    const Value &operator[](quint32 i) const { return values_[i]; }
    size_t size() const { return values_.size(); }

private:
    std::vector<Value> values_;
};

// The collator's sort key of each text. Many texts are shared among a
// few threads, each with a collator of its own made like the given one
// (a collator is not to be used by two threads at once).
class SortKeys {
public:
    SortKeys(const QCollator &collator, const Ranker<QStringView> &texts)
    {
        // A helper thread costs a start, a collator and half a MiB of
        // memory of its own (stack, allocation arena), kept past its end:
        // it pays for itself only with many texts to make keys for.
        constexpr size_t kPerThread = 16384;
        const size_t n = texts.size();
        const size_t threads =
            std::clamp<size_t>(n / kPerThread, 1, std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4));
        per_ = std::max<size_t>(1, (n + threads - 1) / threads);
        parts_.resize(threads);
        auto make = [&](size_t part, const QCollator &c) {
            const size_t end = std::min(n, (part + 1) * per_);
            parts_[part].reserve(end - part * per_);
            for (size_t t = part * per_; t < end; ++t) {
                const QStringView text = texts[quint32(t)];
                // The text where it lies: no copy.
                parts_[part].push_back(c.sortKey(QString::fromRawData(reinterpret_cast<const QChar *>(text.utf16()), text.size())));
            }
        };
        // Read before any thread starts: the collator makes itself ready
        // on first use.
        const QLocale locale = collator.locale();
        const Qt::CaseSensitivity cs = collator.caseSensitivity();
        const bool numeric = collator.numericMode(), ignorePunctuation = collator.ignorePunctuation();
        std::vector<std::thread> helpers;
        for (size_t part = 1; part < threads; ++part)
            helpers.emplace_back([&, part] {
                QCollator own(locale);
                own.setCaseSensitivity(cs);
                own.setNumericMode(numeric);
                own.setIgnorePunctuation(ignorePunctuation);
                make(part, own);
            });
        make(0, collator);
        for (std::thread &h : helpers)
            h.join();
    }
    const QCollatorSortKey &operator[](quint32 i) const { return parts_[i / per_][i % per_]; }

private:
    size_t per_ = 1;
    std::vector<std::vector<QCollatorSortKey>> parts_;
};

} // namespace

void Table::sortRows(RowStore &rows, const std::vector<const Field *> &by)
{
    const int n = rows.rowCount();
    const size_t m = by.size();
    // Each value as its class and its rank within the class, class above.
    std::vector<quint64> words(size_t(n) * m, 0);
    for (size_t k = 0; k < m; ++k) {
        const Field *f = by[k];
        if (!f)
            continue;
        const bool localeText = f->kind() == FieldKind::String || f->kind() == FieldKind::Memo;
        const int i = f->index();
        // Texts by their distinct value; other values as they come.
        QHash<QStringView, quint32> textIds;
        Ranker<QStringView> texts;
        std::deque<QString> ownedTexts;
        Ranker<Number> numbers;
        Ranker<QByteArray> blobs;
        auto textId = [&](QStringView t) {
            const auto it = textIds.constFind(t);
            if (it != textIds.constEnd())
                return *it;
            const quint32 id = texts.add(t);
            textIds.insert(t, id);
            return id;
        };
        for (int r = 0; r < n; ++r) {
            quint64 &w = words[size_t(r) * m + k];
            // What the file holds, where the field holds it otherwise.
            QVariant raw;
            if (!readAs_.isEmpty()) {
                const auto row = readAs_.constFind(rows.key(r));
                if (row != readAs_.constEnd())
                    raw = row->value(i);
            }
            if (raw.isNull()) {
                if (rows.isNull(r, i))
                    continue; // NullClass, rank 0
                const QStringView text = rows.text(r, i);
                if (!text.isNull()) {
                    w = (quint64(TextClass) << 32) | textId(text);
                    continue;
                }
                raw = storedForm(rows.value(r, i));
            }
            switch (raw.metaType().id()) {
            case QMetaType::LongLong:
                w = (quint64(NumberClass) << 32) | numbers.add({true, raw.toLongLong(), 0});
                break;
            case QMetaType::Double:
                w = (quint64(NumberClass) << 32) | numbers.add({false, 0, raw.toDouble()});
                break;
            case QMetaType::QByteArray: w = (quint64(BlobClass) << 32) | blobs.add(raw.toByteArray()); break;
            default:
                ownedTexts.push_back(raw.toString());
                w = (quint64(TextClass) << 32) | textId(ownedTexts.back());
            }
        }
        std::vector<quint32> textRanks, numberRanks, blobRanks;
        if (localeText) {
            const QCollator &collator = connection()->collator(sortLocale_ ? &*sortLocale_ : nullptr);
            auto compare = [&](quint32 a, quint32 b) { return collator.compare(texts[a], texts[b]); };
            if (collator.locale().language() == QLocale::C) {
                // The C locale's sort keys do not order as its comparison
                // (the collation's) does: they compare UTF-8 up to a NUL,
                // it compares UTF-16 to the end.
                textRanks = texts.ranks([&](quint32 a, quint32 b) { return compare(a, b) < 0; },
                                        [&](quint32 a, quint32 b) { return compare(a, b) == 0; });
            } else {
                // A sort key per distinct text, made once.
                const SortKeys keys(collator, texts);
                textRanks = texts.ranks([&](quint32 a, quint32 b) { return keys[a].compare(keys[b]) < 0; },
                                        [&](quint32 a, quint32 b) { return keys[a].compare(keys[b]) == 0; });
            }
        } else {
            textRanks = texts.ranks([&](quint32 a, quint32 b) { return compareCodePoints(texts[a], texts[b]) < 0; },
                                    [&](quint32 a, quint32 b) { return texts[a] == texts[b]; });
        }
        numberRanks = numbers.ranks([&](quint32 a, quint32 b) { return compareNumbers(numbers[a], numbers[b]) < 0; },
                                    [&](quint32 a, quint32 b) { return compareNumbers(numbers[a], numbers[b]) == 0; });
        blobRanks = blobs.ranks([&](quint32 a, quint32 b) { return blobs[a] < blobs[b]; },
                                [&](quint32 a, quint32 b) { return blobs[a] == blobs[b]; });
        for (int r = 0; r < n; ++r) {
            quint64 &w = words[size_t(r) * m + k];
            const quint32 id = quint32(w);
            switch (w >> 32) {
            case NumberClass: w = (w & ~quint64(0xFFFFFFFF)) | numberRanks[id]; break;
            case TextClass: w = (w & ~quint64(0xFFFFFFFF)) | textRanks[id]; break;
            case BlobClass: w = (w & ~quint64(0xFFFFFFFF)) | blobRanks[id]; break;
            default: break;
            }
        }
    }
    // Rows by their words, the last word first, a stable counting pass for
    // each: a word is its class and a rank below the highest rank met, one
    // of a few slots. Equal values stay in rowid order, as the rows were read.
    std::vector<int> order(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        order[size_t(r)] = r;
    std::vector<quint32> starts;
    for (size_t k = m; k-- > 0;) {
        size_t perClass = 1;
        for (int r = 0; r < n; ++r)
            perClass = std::max(perClass, size_t(quint32(words[size_t(r) * m + k])) + 1);
        auto slot = [&](int r) {
            const quint64 w = words[size_t(r) * m + k];
            return size_t(w >> 32) * perClass + size_t(quint32(w));
        };
        starts.assign(4 * perClass + 1, 0);
        for (int r = 0; r < n; ++r)
            ++starts[slot(r) + 1];
        for (size_t i = 1; i < starts.size(); ++i)
            starts[i] += starts[i - 1];
        for (int r : order)
            next[starts[slot(r)]++] = r;
        order.swap(next);
    }
    rows.reorder(order);
}

QVariant Table::readValue(const Record &old, int fieldIndex, const QVariant &key) const
{
    const auto row = readAs_.constFind(key.toLongLong());
    if (row != readAs_.constEnd()) {
        const auto v = row->constFind(fieldIndex);
        if (v != row->constEnd())
            return *v;
    }
    return storedForm(old[fieldIndex]);
}

void Table::write(const QString &sql, const QVariantList &params, bool mustChange)
{
    connection()->begin();
    try {
        const qint64 n = connection()->execute(sql, params);
        if (mustChange && n == 0)
            error(QStringLiteral(
                "Row cannot be located for updating. Some values may have been changed since it was last read."));
        connection()->commit();
    } catch (...) {
        connection()->rollback();
        throw;
    }
}

void Table::writeInsert(Record &rec, QVariant &key)
{
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field *f = field(i);
        if (f->isCalculated() || f->kind() == FieldKind::AutoInc)
            continue;
        cols << q(f->fieldName());
        marks << QStringLiteral("?");
        params << rec[i];
    }
    // A detail row without its master's key (no master row, or one not
    // stored yet) would be lost from sight once stored, whatever the file
    // allows.
    const Field *link = master_ ? findField(indexField_) : nullptr;
    if (link && rec[link->index()].isNull())
        error(kNoMasterRow);
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(tableName_))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(q(tableName_), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    write(sql, params, false);
    key = qlonglong(connection()->lastInsertRowId());
}

bool Table::checkedOnWrite(int fieldIndex, bool changed) const
{
    const Field *f = field(fieldIndex);
    if (f->isCalculated())
        return false;
    // Where a number can come back, the row is known by every value read
    // (the key field's too, when it is a column of its own).
    if (rowidReusable_)
        return true;
    return changed && f->kind() != FieldKind::AutoInc;
}

QString Table::checkOf(int fieldIndex) const
{
    // Byte for byte: a column declared COLLATE NOCASE would take "ivanov"
    // for the "Ivanov" another copy stored.
    return QStringLiteral(" AND %1 IS ? COLLATE BINARY").arg(q(field(fieldIndex)->fieldName()));
}

void Table::writeUpdate(const Record &old, const Record &rec, const QVariant &key)
{
    QStringList sets, checks;
    QVariantList setValues, readValues;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field *f = field(i);
        const bool changed = !f->isCalculated() && f->kind() != FieldKind::AutoInc
            && !sameStoredValue(storedForm(rec[i]), storedForm(old[i]));
        if (changed) {
            sets << q(f->fieldName()) + QStringLiteral(" = ?");
            setValues << rec[i];
        }
        if (checkedOnWrite(i, changed)) {
            checks << checkOf(i);
            readValues << readValue(old, i, key);
        }
    }
    if (sets.isEmpty())
        return;
    write(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
              .arg(q(tableName_), sets.join(QStringLiteral(", ")), checks.join(QString())),
          setValues + QVariantList{key} + readValues, true);
}

void Table::writeDelete(const Record &old, const QVariant &key)
{
    QString checks;
    QVariantList params{key};
    for (int i = 0; i < fieldCount(); ++i) {
        if (!checkedOnWrite(i, true))
            continue;
        checks += checkOf(i);
        params << readValue(old, i, key);
    }
    try {
        write(QStringLiteral("DELETE FROM %1 WHERE rowid = ?%2").arg(q(tableName_), checks), params, true);
    } catch (const DatabaseError &e) {
        // The engine's own words ("FOREIGN KEY constraint failed") do not
        // tell the user what to do. ON DELETE RESTRICT reports itself as a
        // trigger's constraint.
        const bool referenced = e.engineCode() == SQLITE_CONSTRAINT_FOREIGNKEY
            || (e.engineCode() == SQLITE_CONSTRAINT_TRIGGER && e.message().contains(QLatin1String("FOREIGN KEY")));
        if (referenced)
            error(QStringLiteral("Cannot delete this record: other records still refer to it. Delete those first."));
        throw;
    }
}

bool Table::reread(const QVariant &key, Record &rec)
{
    RowStore one(fieldCount());
    readRows(one, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?").arg(selectList(), q(tableName_)), {key},
             readAs_);
    if (one.isEmpty())
        return false;
    rec = one.record(0);
    return true;
}

void Table::leaderChanged(DataSet *leader, Field *field)
{
    if (!master_ || leader != master_->dataSet() || !isActive())
        return;
    if (field && field->fieldName().compare(masterField_, Qt::CaseInsensitive) != 0)
        return;
    const QVariant v = masterValue();
    if (v == shownMasterValue_ && v.isNull() == shownMasterValue_.isNull() && leader->isActive())
        return;
    // The master moved: show its rows from the first one.
    loadRows(QVariant(), 0);
}

void Table::prepareInsert()
{
    DataSet *master = master_ ? master_->dataSet() : nullptr;
    if (!master || !master->isActive())
        return;
    if (master->state() == DataSetState::Insert)
        master->post();
    // Without a master row the new row could never be stored: say so now,
    // not once it has been typed.
    else if (master->isEmpty())
        error(kNoMasterRow);
}

void Table::initNewRecord(Record &rec)
{
    if (!master_)
        return;
    if (Field *f = findField(indexField_))
        rec[f->index()] = f->normalize(masterValue());
}

} // namespace platform::data
