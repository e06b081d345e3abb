/*
 * Runs a parameterised SELECT and fills the data set's rows from it. setSql turns :name markers
 * into ? and keeps the parameter order. fetch binds each parameter from an explicit value, matched
 * without regard to case, or else from the same-named field in the current record of the data
 * source. It then runs the statement and maps result columns to fields by name. setDataSource
 * makes the query a follower of the source's data set, so leaderChanged reopens it when that set's
 * current row changes.
 */
#include "platform/data/query.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/errors.h"

#include <QRegularExpression>

namespace platform::data {

Query::Query(Connection *connection, QObject *parent) : DataSet(connection, parent) {}

// One pass over the text. Anything inside single or double quotes is copied as it is, so a colon
// in a literal starts no parameter. "a = :id or b = ':x' or c = :id" gives "a = ? or b = ':x' or c
// = ?" with the names id and id, one entry for each occurrence.
QString Query::parseParams(const QString &text, QStringList *names)
{
    QString out;
    out.reserve(text.size());
    names->clear();
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            out += c;
            // Only the opening quote closes the literal; a doubled quote reopens it at once, so
            // escaped quotes inside it still pass through.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < text.size()
            && (text[i + 1].isLetter() || text[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_')))
                ++j;
            *names << text.mid(i + 1, j - i - 1);
            out += QLatin1Char('?');
            // Resumes after the name, since the loop's ++i moves on to j.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QString Query::columnName(const QString &engineName, int position)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A plain identifier keeps its engine name. Any other column becomes Expr plus 1000 plus its
    // position: "count(*)" at position 2 becomes "Expr1002".
    if (ident.match(engineName).hasMatch())
        return engineName;
    return QStringLiteral("Expr%1").arg(1000 + position);
}

void Query::setSql(const QStringList &lines)
{
    lines_ = lines;
    // The lines are joined with newlines, so a quoted literal can span them. The lowered names are
    // kept beside params_ for the case-insensitive lookup in fetch.
    engineSql_ = parseParams(lines.join(QLatin1Char('\n')), &params_);
    lowerParams_.clear();
    for (const QString &p : std::as_const(params_))
        lowerParams_ << p.toLower();
}

void Query::setDataSource(DataSource *source)
{
    // The follower link moves with the source: it is dropped from the old source's data set and
    // added to the new one's.
    if (source_ && source_->dataSet())
        source_->dataSet()->removeFollower(this);
    source_ = source;
    if (source_ && source_->dataSet())
        source_->dataSet()->addFollower(this);
}

void Query::setParamValue(const QString &name, const QVariant &value)
{
    // Lowered, so "ID" and "id" name the same parameter; an explicit value wins over the source
    // even when it is NULL.
    explicit_.insert(name.toLower(), value);
}

void Query::fetch(RowStore &rows)
{
    QVariantList values;
    values.reserve(params_.size());
    for (int p = 0; p < params_.size(); ++p) {
        const auto it = explicit_.constFind(lowerParams_[p]);
        if (it != explicit_.constEnd()) {
            values << it.value();
            continue;
        }
        QVariant v;
        // Without an explicit value, the parameter is bound as NULL when there is no source, the
        // source's data set is closed, or no field has that name.
        if (source_ && source_->dataSet() && source_->dataSet()->isActive())
            if (const Field *f = source_->dataSet()->findField(params_[p]))
                v = f->value();
        values << v;
    }
    // With the fields known before the first row (declared, or made by an
    // earlier run from the same columns) the rows go straight into the
    // store; otherwise they are read as they come and the fields made from
    // them after.
    bool direct = false;
    RowStore raw;
    QStringList names, declTypes;
    connection()->selectEach(
        engineSql_, values,
        [&](const QStringList &engineNames, const QStringList &types) {
            // Field names are rebuilt only when the engine's column names differ from the last
            // run.
            if (engineNames != engineNames_) {
                engineNames_ = engineNames;
                names_.clear();
                for (int c = 0; c < engineNames.size(); ++c)
                    names_ << columnName(engineNames[c], c);
            }
            names = names_;
            declTypes = types;
            direct = hasDeclaredFields() || sameFields(names);
            if (direct)
                mapColumns(names);
            else
                raw.reset(int(names.size()));
        },
        [&](const Cursor &c) {
            if (direct) {
                const int row = rows.appendRow(rows.rowCount());
                for (int i = 0; i < fieldCount(); ++i)
                    if (colOf_[size_t(i)] >= 0)
                        storeRead(rows, row, field(i), c, colOf_[size_t(i)], true, nullptr);
                return;
            }
            const int row = raw.appendRow();
            for (int k = 0; k < raw.columnCount(); ++k)
                raw.setValue(row, k, c.value(k));
        });
    if (direct)
        return;
    // For each column, the callback gives its first non-NULL value over all rows, or NULL when the
    // column has none.
    setFieldsFromColumns(names, declTypes, [&](int c) {
        for (int r = 0; r < raw.rowCount(); ++r)
            if (!raw.isNull(r, c))
                return raw.value(r, c);
        return QVariant();
    });
    mapColumns(names);
    rows.reset(fieldCount());
    for (int r = 0; r < raw.rowCount(); ++r) {
        const int row = rows.appendRow(r);
        for (int i = 0; i < fieldCount(); ++i) {
            if (colOf_[size_t(i)] < 0)
                continue;
            const QVariant v = raw.value(r, colOf_[size_t(i)]);
            try {
                rows.setValue(row, i, field(i)->normalize(v));
            } catch (const ConvertError &) {
                // A value that does not convert is kept as read, so one odd value does not fail
                // the whole run.
                rows.setValue(row, i, v);
            }
        }
    }
}

bool Query::sameFields(const QStringList &names) const
{
    // The match is by count and exact, case-sensitive name in order.
    if (names.size() != fieldCount())
        return false;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i)->fieldName() != names[i])
            return false;
    return true;
}

void Query::mapColumns(const QStringList &names)
{
    // The same statement gives the same columns: matched once.
    if (names == mappedNames_ && int(colOf_.size()) == fieldCount() && fieldsVersion() == mappedVersion_)
        return;
    colOf_.assign(size_t(fieldCount()), -1);
    for (int i = 0; i < fieldCount(); ++i) {
        if (field(i)->isCalculated())
            continue;
        // The first column whose name matches without regard to case is taken; calculated fields
        // take none.
        for (int c = 0; c < names.size() && colOf_[size_t(i)] < 0; ++c)
            if (names[c].compare(field(i)->fieldName(), Qt::CaseInsensitive) == 0)
                colOf_[size_t(i)] = c;
        if (colOf_[size_t(i)] < 0) {
            mappedNames_.clear();
            error(QStringLiteral("Field '%1' not found").arg(field(i)->fieldName()));
        }
    }
    mappedNames_ = names;
    mappedVersion_ = fieldsVersion();
}

void Query::leaderChanged(DataSet *leader, Field *field)
{
    // A value typed into the source row is no new row: the query runs again
    // when the row moves, is stored, cancelled or read anew.
    if (field || !source_ || leader != source_->dataSet() || !isActive())
        return;
    reopenRows();
}

} // namespace platform::data
