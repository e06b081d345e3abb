#include "platform/data/rowstore.h"

#include "platform/data/connection.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>

namespace platform::data {

namespace {

// Texts share blocks of this many UTF-16 units; a longer one has its own.
constexpr qsizetype kBlockUnits = 32768;

} // namespace

void RowStore::reset(int columns)
{
    columns_ = columns;
    cells_.clear();
    keys_.clear();
    blocks_.clear();
    fill_ = -1;
    others_.clear();
}

int RowStore::appendRow(qint64 key)
{
    cells_.resize(cells_.size() + size_t(columns_));
    keys_.push_back(key);
    return rowCount() - 1;
}

void RowStore::insertRow(int at, qint64 key)
{
    cells_.insert(cells_.begin() + ptrdiff_t(at) * columns_, size_t(columns_), Cell{});
    keys_.insert(keys_.begin() + at, key);
}

void RowStore::removeRow(int row)
{
    const auto first = cells_.begin() + ptrdiff_t(row) * columns_;
    cells_.erase(first, first + columns_);
    keys_.erase(keys_.begin() + row);
}

int RowStore::findKey(qint64 key) const
{
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : int(it - keys_.begin());
}

void RowStore::setInteger(int row, int column, qint64 v)
{
    Cell &c = cell(row, column);
    c = Cell{};
    c.i = v;
    c.type = Integer;
}

void RowStore::setReal(int row, int column, double v)
{
    Cell &c = cell(row, column);
    c = Cell{};
    c.d = v;
    c.type = Real;
}

void RowStore::setDateTime(int row, int column, qint64 wallClockMs)
{
    Cell &c = cell(row, column);
    c = Cell{};
    c.i = wallClockMs;
    c.type = DateTime;
}

char16_t *RowStore::reserveText(qsizetype n, quint64 *at)
{
    size_t index;
    if (n > kBlockUnits / 4) {
        // A long text has a block of its own.
        blocks_.push_back(Block{std::make_unique<char16_t[]>(size_t(n)), n, 0});
        index = blocks_.size() - 1;
    } else {
        if (fill_ < 0 || blocks_[size_t(fill_)].size - blocks_[size_t(fill_)].used < n) {
            blocks_.push_back(Block{std::make_unique<char16_t[]>(size_t(kBlockUnits)), kBlockUnits, 0});
            fill_ = qsizetype(blocks_.size()) - 1;
        }
        index = size_t(fill_);
    }
    Block &b = blocks_[index];
    *at = (quint64(index) << 32) | quint64(b.used);
    return b.data.get() + b.used;
}

void RowStore::setText(int row, int column, QStringView text)
{
    Cell c;
    c.type = Text;
    if (!text.isEmpty()) {
        char16_t *out = reserveText(text.size(), &c.at);
        std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        c.size = quint32(text.size());
        blocks_[size_t(c.at >> 32)].used += text.size();
    }
    cell(row, column) = c;
}

void RowStore::setTextUtf8(int row, int column, QByteArrayView utf8)
{
    Cell c;
    c.type = Text;
    if (!utf8.isEmpty()) {
        // A UTF-8 text never has fewer bytes than UTF-16 units.
        char16_t *out = reserveText(utf8.size(), &c.at);
        QChar *end = utf8_.appendToBuffer(reinterpret_cast<QChar *>(out), utf8);
        const qsizetype n = reinterpret_cast<char16_t *>(end) - out;
        c.size = quint32(n);
        blocks_[size_t(c.at >> 32)].used += n;
    }
    cell(row, column) = c;
}

void RowStore::setValue(int row, int column, const QVariant &v)
{
    if (v.isNull()) {
        setNull(row, column);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: setInteger(row, column, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: setReal(row, column, v.toDouble()); return;
    case QMetaType::QString: setText(row, column, v.toString()); return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            setDateTime(row, column, wallClockMs(dt.date(), dt.time()));
            return;
        }
        break;
    }
    default: break;
    }
    Cell c;
    c.type = Other;
    c.size = quint32(others_.size());
    others_.push_back(v);
    cell(row, column) = c;
}

QStringView RowStore::text(int row, int column) const
{
    const Cell &c = cell(row, column);
    if (c.type != Text || c.size == 0)
        return {};
    const Block &b = blocks_[size_t(c.at >> 32)];
    return QStringView(b.data.get() + (c.at & 0xFFFFFFFFu), qsizetype(c.size));
}

QVariant RowStore::value(int row, int column) const
{
    const Cell &c = cell(row, column);
    switch (c.type) {
    case Null: return {};
    case Integer: return qlonglong(c.i);
    case Real: return c.d;
    case DateTime: return dateTimeFromWallClockMs(c.i);
    case Text: return text(row, column).toString();
    case Other: return others_[c.size];
    }
    return {};
}

Record RowStore::record(int row) const
{
    Record rec(columns_);
    for (int c = 0; c < columns_; ++c)
        rec[c] = value(row, c);
    return rec;
}

void RowStore::setRecord(int row, const Record &rec)
{
    for (int c = 0; c < columns_ && c < rec.size(); ++c)
        setValue(row, c, rec[c]);
}

} // namespace platform::data
