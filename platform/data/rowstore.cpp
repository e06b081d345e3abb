#include "platform/data/rowstore.h"

#include "platform/data/connection.h"

#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

namespace platform::data {

namespace {

// Texts share blocks of this many UTF-16 units; a longer one has its own.
constexpr qsizetype kBlockUnits = 32768;

// Memory of stores emptied or gone, kept for the next store to take:
// memory once used need not be fetched from the system, page by page,
// again when a table is read anew. Holds at most kPoolBytes of each kind.
constexpr size_t kPoolBytes = size_t(32) << 20;

template <class T>
class Pool {
public:
    static Pool &instance()
    {
        static Pool pool;
        return pool;
    }
    std::unique_ptr<T[]> take(size_t n)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->first == n) {
                    std::unique_ptr<T[]> p = std::move(it->second);
                    bytes_ -= n * sizeof(T);
                    free_.erase(it);
                    return p;
                }
        }
        // Not filled in: only what is written takes memory.
        return std::make_unique_for_overwrite<T[]>(n);
    }
    void give(size_t n, std::unique_ptr<T[]> p)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!p || bytes_ + n * sizeof(T) > kPoolBytes)
            return;
        bytes_ += n * sizeof(T);
        free_.emplace_back(n, std::move(p));
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<size_t, std::unique_ptr<T[]>>> free_;
    size_t bytes_ = 0;
};

} // namespace

void RowStore::releaseChunks(bool keepFirst) noexcept
{
    // The first chunk and text block serve the next few rows as they are.
    const size_t kept = keepFirst && !chunks_.empty() ? 1 : 0;
    for (size_t i = kept; i < chunks_.size(); ++i)
        Pool<Cell>::instance().give(chunks_[i].size, std::move(chunks_[i].cells));
    chunks_.resize(kept);
    Block first;
    for (Block &b : blocks_) {
        if (b.size != kBlockUnits)
            continue;
        if (keepFirst && !first.data)
            first = std::move(b);
        else
            Pool<char16_t>::instance().give(size_t(b.size), std::move(b.data));
    }
    blocks_.clear();
    fill_ = -1;
    if (first.data) {
        first.used = 0;
        blocks_.push_back(std::move(first));
        fill_ = 0;
    }
}

RowStore::~RowStore() { releaseChunks(); }

RowStore &RowStore::operator=(RowStore &&other) noexcept
{
    if (this == &other)
        return *this;
    releaseChunks();
    columns_ = other.columns_;
    chunks_ = std::move(other.chunks_);
    slotsUsed_ = other.slotsUsed_;
    slots_ = std::move(other.slots_);
    keys_ = std::move(other.keys_);
    blocks_ = std::move(other.blocks_);
    fill_ = other.fill_;
    others_ = std::move(other.others_);
    other.chunks_.clear();
    other.slotsUsed_ = 0;
    other.slots_.clear();
    other.keys_.clear();
    other.blocks_.clear();
    other.fill_ = -1;
    other.others_.clear();
    return *this;
}

void RowStore::reset(int columns)
{
    releaseChunks(columns == columns_);
    columns_ = columns;
    slotsUsed_ = 0;
    slots_.clear();
    keys_.clear();
    others_.clear();
}

std::pair<quint32, quint32> RowStore::chunkOf(quint32 slot)
{
    // Chunks 0..kDoublings hold 64, 128, ... rows; the ones after, the last size.
    constexpr quint32 doubled = kFirstChunk * ((1u << (kDoublings + 1)) - 1);
    if (slot >= doubled) {
        const quint32 rows = kFirstChunk << kDoublings;
        return {kDoublings + 1 + (slot - doubled) / rows, (slot - doubled) % rows};
    }
    const quint32 k = quint32(std::bit_width(slot / kFirstChunk + 1)) - 1;
    return {k, slot - kFirstChunk * ((1u << k) - 1)};
}

RowStore::Cell *RowStore::slotCells(quint32 slot) const
{
    const auto [chunk, at] = chunkOf(slot);
    return chunks_[chunk].cells.get() + size_t(at) * size_t(columns_);
}

quint32 RowStore::newSlot()
{
    const quint32 slot = slotsUsed_++;
    const quint32 chunk = chunkOf(slot).first;
    if (chunk >= chunks_.size()) {
        const size_t cells = size_t(chunkRows(chunk)) * size_t(columns_);
        chunks_.push_back(Chunk{Pool<Cell>::instance().take(cells), cells});
    }
    Cell *cells = slotCells(slot);
    for (int c = 0; c < columns_; ++c)
        cells[c] = Cell{};
    return slot;
}

int RowStore::appendRow(qint64 key)
{
    slots_.push_back(newSlot());
    keys_.push_back(key);
    return rowCount() - 1;
}

void RowStore::insertRow(int at, qint64 key)
{
    slots_.insert(slots_.begin() + at, newSlot());
    keys_.insert(keys_.begin() + at, key);
}

void RowStore::removeRow(int row)
{
    // Its slot stays unused until the store is emptied.
    slots_.erase(slots_.begin() + row);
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
        blocks_.push_back(Block{std::make_unique_for_overwrite<char16_t[]>(size_t(n)), n, 0});
        index = blocks_.size() - 1;
    } else {
        if (fill_ < 0 || blocks_[size_t(fill_)].size - blocks_[size_t(fill_)].used < n) {
            blocks_.push_back(Block{Pool<char16_t>::instance().take(size_t(kBlockUnits)), kBlockUnits, 0});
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
