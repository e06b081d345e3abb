#include "platform/data/rowstore.h"

#include "platform/data/connection.h"

#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace platform::data {

namespace {

// Texts share blocks of this many UTF-16 units (a power of two: a text's
// reference is its block and its place in it); a longer one is kept aside.
constexpr int kBlockShift = 15;
constexpr qsizetype kBlockUnits = qsizetype(1) << kBlockShift;
constexpr qsizetype kLongText = 4096;
// Texts up to this long are looked for among those met lately.
constexpr qsizetype kSharedText = 256;
constexpr size_t kRecentTexts = 16384;

// Date-times count from 2000-01-01, so that 47 bits reach years -2400 to 6400.
constexpr qint64 kEpochMs = qint64(2451545) * 86400000;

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

// Well-formed UTF-8 to UTF-16 at `out` (room for utf8.size() units);
// returns the units written, or -1 for anything else (a malformed
// sequence, a byte-order mark first), which is left to Qt's decoder.
// Qt's decoder, general and stateful, costs several times this per text.
qsizetype decodeUtf8(QByteArrayView utf8, char16_t *out)
{
    const auto *p = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const end = p + utf8.size();
    if (utf8.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return -1;
    char16_t *o = out;
    auto cont = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            *o++ = c;
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || !cont(p[1]))
                return -1;
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // No overlong forms (E0 under A0), no surrogates (ED above 9F).
            if (end - p < 3 || !cont(p[1]) || !cont(p[2]) || (c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F))
                return -1;
            *o++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // U+10000 to U+10FFFF: a surrogate pair.
            if (end - p < 4 || !cont(p[1]) || !cont(p[2]) || !cont(p[3]) || (c == 0xF0 && p[1] < 0x90)
                || (c == 0xF4 && p[1] > 0x8F))
                return -1;
            const char32_t u = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
                | char32_t(p[3] & 0x3F);
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            p += 4;
        } else {
            return -1;
        }
    }
    return o - out;
}

// A quick hash of a short text, four UTF-16 units at a time.
size_t quickHash(QStringView text)
{
    quint64 h = quint64(text.size()) * 0x9E3779B97F4A7C15ULL;
    const char16_t *p = text.utf16();
    qsizetype n = text.size();
    for (; n >= 4; n -= 4, p += 4) {
        quint64 w;
        std::memcpy(&w, p, sizeof w);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    for (; n > 0; --n, ++p)
        h = (h ^ *p) * 0xC4CEB9FE1A85EC53ULL;
    return size_t(h ^ (h >> 29));
}

} // namespace

// ---- memory -------------------------------------------------------------------

void RowStore::releaseMemory(bool keepFirst) noexcept
{
    forgetLastSlot();
    // The first chunk and text block serve the next few rows as they are.
    const size_t keptChunks = keepFirst && !chunks_.empty() ? 1 : 0;
    for (size_t i = keptChunks; i < chunks_.size(); ++i)
        Pool<Cell>::instance().give(chunks_[i].size, std::move(chunks_[i].cells));
    chunks_.resize(keptChunks);
    const size_t keptBlocks = keepFirst && !blocks_.empty() ? 1 : 0;
    for (size_t i = keptBlocks; i < blocks_.size(); ++i)
        Pool<char16_t>::instance().give(size_t(kBlockUnits), std::move(blocks_[i]));
    blocks_.resize(keptBlocks);
    used_ = 0;
    recent_.clear();
    recent_.shrink_to_fit();
}

RowStore::~RowStore() { releaseMemory(); }

RowStore &RowStore::operator=(RowStore &&other) noexcept
{
    if (this == &other)
        return *this;
    releaseMemory();
    columns_ = other.columns_;
    chunks_ = std::move(other.chunks_);
    slotsUsed_ = other.slotsUsed_;
    slots_ = std::move(other.slots_);
    keys_ = std::move(other.keys_);
    blocks_ = std::move(other.blocks_);
    used_ = other.used_;
    recent_ = std::move(other.recent_);
    others_ = std::move(other.others_);
    other.chunks_.clear();
    forgetLastSlot();
    other.forgetLastSlot();
    other.slotsUsed_ = 0;
    other.slots_.clear();
    other.keys_.clear();
    other.blocks_.clear();
    other.used_ = 0;
    other.recent_.clear();
    other.others_.clear();
    return *this;
}

void RowStore::reset(int columns)
{
    releaseMemory(columns == columns_);
    columns_ = columns;
    forgetLastSlot();
    slotsUsed_ = 0;
    slots_.clear();
    keys_.clear();
    others_.clear();
}

// ---- rows ---------------------------------------------------------------------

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
    // The values of a row are mostly set or read one after the other.
    if (slot == lastSlot_)
        return lastCells_;
    const auto [chunk, at] = chunkOf(slot);
    lastSlot_ = slot;
    lastCells_ = chunks_[chunk].cells.get() + size_t(at) * size_t(columns_);
    return lastCells_;
}

quint32 RowStore::newSlot()
{
    const quint32 slot = slotsUsed_++;
    const quint32 chunk = chunkOf(slot).first;
    if (chunk >= chunks_.size()) {
        const size_t cells = size_t(chunkRows(chunk)) * size_t(columns_);
        chunks_.push_back(Chunk{Pool<Cell>::instance().take(cells), cells});
    }
    std::fill_n(slotCells(slot), columns_, kNull);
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

void RowStore::reorder(const std::vector<int> &order)
{
    std::vector<quint32> newSlots(order.size());
    std::vector<qint64> newKeys(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newSlots[i] = slots_[size_t(order[i])];
        newKeys[i] = keys_[size_t(order[i])];
    }
    slots_ = std::move(newSlots);
    keys_ = std::move(newKeys);
}

// ---- values -------------------------------------------------------------------

RowStore::Cell RowStore::other(const QVariant &v)
{
    others_.push_back(v);
    return tagged(TagOther, others_.size() - 1);
}

void RowStore::setInteger(int row, int column, qint64 v)
{
    cell(row, column) = fits(v) ? tagged(TagInteger, quint64(v)) : other(qlonglong(v));
}

void RowStore::setReal(int row, int column, double v)
{
    cell(row, column) = std::isnan(v) ? kNaN : std::bit_cast<Cell>(v);
}

void RowStore::setDateTime(int row, int column, qint64 wallClockMs)
{
    const qint64 ms = wallClockMs - kEpochMs;
    cell(row, column) = fits(ms) ? tagged(TagDateTime, quint64(ms)) : other(dateTimeFromWallClockMs(wallClockMs));
}

char16_t *RowStore::textRoom(qsizetype n)
{
    if (blocks_.empty() || kBlockUnits - used_ < n) {
        blocks_.push_back(Pool<char16_t>::instance().take(size_t(kBlockUnits)));
        used_ = 0;
    }
    return blocks_.back().get() + used_;
}

RowStore::Cell RowStore::keepText(char16_t *out, qsizetype n)
{
    const quint64 ref = (quint64(blocks_.size() - 1) << kBlockShift) | quint64(used_);
    const Cell c = tagged(TagText, (ref << 16) | quint64(n));
    if (n > kSharedText || rowCount() < 256) // a few rows: not worth looking
        return (used_ += n, c);
    const QStringView text(out, n);
    if (recent_.empty())
        recent_.resize(kRecentTexts);
    const size_t hash = quickHash(text);
    Recent &seen = recent_[hash & (kRecentTexts - 1)];
    if (seen.hash == hash && seen.cell != kNull && textOf(seen.cell) == text)
        return seen.cell; // the room is used again by the next text
    used_ += n;
    seen = {hash, c};
    return c;
}

QStringView RowStore::textOf(Cell c) const
{
    const quint64 payload = c & kPayload;
    const qsizetype n = qsizetype(payload & 0xFFFF);
    if (n == 0)
        return QStringView(u"", 0);
    const quint64 ref = payload >> 16;
    return QStringView(blocks_[size_t(ref >> kBlockShift)].get() + (ref & (kBlockUnits - 1)), n);
}

void RowStore::setText(int row, int column, QStringView text)
{
    if (text.size() > kLongText) {
        cell(row, column) = other(text.toString());
        return;
    }
    char16_t *out = textRoom(text.size());
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    cell(row, column) = keepText(out, text.size());
}

void RowStore::setTextUtf8(int row, int column, QByteArrayView utf8)
{
    // A UTF-8 text never has fewer bytes than UTF-16 units.
    if (utf8.size() > kLongText) {
        const QString text = QString::fromUtf8(utf8);
        if (text.size() > kLongText) {
            cell(row, column) = other(text);
            return;
        }
        setText(row, column, text);
        return;
    }
    char16_t *out = textRoom(utf8.size());
    qsizetype n = decodeUtf8(utf8, out);
    if (n < 0) // not plain UTF-8: as Qt's decoder reads it
        n = reinterpret_cast<char16_t *>(utf8_.appendToBuffer(reinterpret_cast<QChar *>(out), utf8)) - out;
    cell(row, column) = keepText(out, n);
}

void RowStore::setValue(int row, int column, const QVariant &v)
{
    if (v.isNull()) {
        setNull(row, column);
        return;
    }
    // A truth value, and an unsigned number beyond the signed range, are
    // kept aside as they are: as integers they would come back otherwise.
    switch (v.metaType().id()) {
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            break;
        [[fallthrough]];
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: setInteger(row, column, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: setReal(row, column, v.toDouble()); return;
    case QMetaType::QString: setText(row, column, *static_cast<const QString *>(v.constData())); return;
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
    cell(row, column) = other(v);
}

QStringView RowStore::text(int row, int column) const
{
    const Cell c = cell(row, column);
    switch (tagOf(c)) {
    case TagText: return textOf(c);
    case TagOther: {
        const QVariant &v = others_[size_t(c & kPayload)];
        if (v.metaType().id() == QMetaType::QString)
            return *static_cast<const QString *>(v.constData());
        break;
    }
    default: break;
    }
    return {};
}

QVariant RowStore::value(int row, int column) const
{
    const Cell c = cell(row, column);
    switch (tagOf(c)) {
    case TagNull: return {};
    case TagInteger: return qlonglong(signedPayload(c));
    case TagDateTime: return dateTimeFromWallClockMs(signedPayload(c) + kEpochMs);
    case TagText: return textOf(c).toString();
    case TagOther: return others_[size_t(c & kPayload)];
    default: return std::bit_cast<double>(c);
    }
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
