#include "platform/data/table.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/errors.h"

#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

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

void Table::cannotOpen(const QString &cause) const
{
    error(QStringLiteral("Cannot open table \"%1\" of database \"%2\": %3")
              .arg(tableName_, connection()->fileName(), cause));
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

void Table::readRows(RowStore &rows, const QString &sql, const QVariantList &params,
                     QHash<qlonglong, QHash<int, QVariant>> &readAs) const
{
    std::vector<const Field *> stored;
    for (int i = 0; i < fieldCount(); ++i)
        if (!field(i)->isCalculated())
            stored.push_back(field(i));
    connection()->selectEach(sql, params, nullptr, [&](const Cursor &c) {
        const qint64 key = c.integer(0);
        const int row = rows.appendRow(key);
        QHash<int, QVariant> differing;
        for (size_t k = 0; k < stored.size(); ++k)
            storeRead(rows, row, stored[k], c, int(k) + 1, false, &differing);
        if (differing.isEmpty())
            readAs.remove(key);
        else
            readAs.insert(key, differing);
    });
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

void Table::fetch(RowStore &rows)
{
    ensureFields();
    rows.reset(fieldCount());
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(selectList(), q(tableName_));
    QVariantList params;
    QStringList order;
    if (master_) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(q(indexField_));
        shownMasterValue_ = masterValue();
        params << shownMasterValue_;
        order << q(indexField_);
    }
    for (const QString &name : indexFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString term = q(name.trimmed());
        const Field *f = findField(name.trimmed());
        if (f && (f->kind() == FieldKind::String || f->kind() == FieldKind::Memo))
            term += QStringLiteral(" COLLATE ")
                + (sortLocale_ ? connection()->collationFor(*sortLocale_) : Connection::localeCollation());
        order << term;
    }
    order << QStringLiteral("rowid");
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    QHash<qlonglong, QHash<int, QVariant>> readAs;
    try {
        readRows(rows, sql, params, readAs);
    } catch (const DatabaseError &e) {
        // The open's read is the first to reach the table's own pages (the
        // schema alone was read before): a damaged one is reported with the
        // file it lies in.
        if (isActive())
            throw;
        cannotOpen(e.message());
    }
    readAs_ = std::move(readAs);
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
