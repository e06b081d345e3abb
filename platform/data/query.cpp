#include "platform/data/query.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/errors.h"

#include <QRegularExpression>

namespace platform::data {

Query::Query(Connection *connection, QObject *parent) : DataSet(connection, parent) {}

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
    if (ident.match(engineName).hasMatch())
        return engineName;
    return QStringLiteral("Expr%1").arg(1000 + position);
}

void Query::setSql(const QStringList &lines)
{
    lines_ = lines;
    engineSql_ = parseParams(lines.join(QLatin1Char('\n')), &params_);
}

void Query::setDataSource(DataSource *source)
{
    if (source_ && source_->dataSet())
        source_->dataSet()->removeFollower(this);
    source_ = source;
    if (source_ && source_->dataSet())
        source_->dataSet()->addFollower(this);
}

void Query::setParamValue(const QString &name, const QVariant &value)
{
    explicit_.insert(name.toLower(), value);
}

void Query::fetch(std::vector<Record> &rows, std::vector<QVariant> &keys)
{
    QVariantList values;
    for (const QString &p : std::as_const(params_)) {
        const auto it = explicit_.constFind(p.toLower());
        if (it != explicit_.constEnd()) {
            values << it.value();
            continue;
        }
        QVariant v;
        if (source_ && source_->dataSet() && source_->dataSet()->isActive())
            if (const Field *f = source_->dataSet()->findField(p))
                v = f->value();
        values << v;
    }
    ResultSet rs = connection()->select(engineSql_, values);
    QStringList names;
    for (int c = 0; c < rs.columns.size(); ++c)
        names << columnName(rs.columns[c], c);
    setFieldsFromColumns(names, rs.declTypes, rs.rows);

    QVector<int> colOf(fieldCount(), -1);
    for (int i = 0; i < fieldCount(); ++i) {
        if (field(i)->isCalculated())
            continue;
        for (int c = 0; c < names.size() && colOf[i] < 0; ++c)
            if (names[c].compare(field(i)->fieldName(), Qt::CaseInsensitive) == 0)
                colOf[i] = c;
        if (colOf[i] < 0)
            error(QStringLiteral("Field '%1' not found").arg(field(i)->fieldName()));
    }
    rows.reserve(rs.rows.size());
    for (size_t r = 0; r < rs.rows.size(); ++r) {
        Record rec(fieldCount());
        for (int i = 0; i < fieldCount(); ++i) {
            if (colOf[i] < 0)
                continue;
            const QVariant &raw = rs.rows[r][colOf[i]];
            try {
                rec[i] = field(i)->normalize(raw);
            } catch (const ConvertError &) {
                rec[i] = raw;
            }
        }
        rows.push_back(std::move(rec));
        keys.push_back(qlonglong(r));
    }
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
