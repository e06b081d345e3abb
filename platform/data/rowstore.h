#pragma once
// The rows of a data set, packed: each value takes 8 bytes. A number is
// kept as the double it is, or as an integer, a wall-clock date-time
// (milliseconds, without a time zone), a NULL or a reference to a text,
// each marked in the bits of a NaN that no number uses. Texts lie in large
// blocks shared by all rows, a text met a moment ago kept once. The rare
// value of another kind (a blob, a very long text, an integer beyond 47
// bits) is kept aside as a variant. Each row has a key (the rowid of a
// table's row; kNoKey for a row not stored yet).

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringView>
#include <QVariant>
#include <QVector>
#include <limits>
#include <memory>
#include <vector>

namespace platform::data {

using Record = QVector<QVariant>;

class RowStore {
public:
    static constexpr qint64 kNoKey = std::numeric_limits<qint64>::min();

    RowStore() = default;
    explicit RowStore(int columns) : columns_(columns) {}
    RowStore(RowStore &&) noexcept = default;
    RowStore &operator=(RowStore &&other) noexcept;
    ~RowStore();

    int columnCount() const { return columns_; }
    int rowCount() const { return int(slots_.size()); }
    bool isEmpty() const { return slots_.empty(); }
    // Empties the store, for rows of `columns` values.
    void reset(int columns);

    // A row of NULLs, at the end or at `at`; returns its index.
    int appendRow(qint64 key = kNoKey);
    void insertRow(int at, qint64 key = kNoKey);
    void removeRow(int row);
    qint64 key(int row) const { return keys_[size_t(row)]; }
    void setKey(int row, qint64 key) { keys_[size_t(row)] = key; }
    int findKey(qint64 key) const; // -1 when no row has it
    // Puts the rows in another order: order[i] is the row that becomes row i.
    void reorder(const std::vector<int> &order);

    void setNull(int row, int column) { cell(row, column) = kNull; }
    void setInteger(int row, int column, qint64 v);
    void setReal(int row, int column, double v);
    void setDateTime(int row, int column, qint64 wallClockMs);
    void setText(int row, int column, QStringView text);
    void setTextUtf8(int row, int column, QByteArrayView utf8);
    // By the variant's type: NULL, integers, reals, a valid QDateTime (its
    // wall-clock value), text; anything else is kept as it is.
    void setValue(int row, int column, const QVariant &v);

    // The value as a variant: NULL, qlonglong, double, a UTC QDateTime
    // holding the wall-clock value, QString, or what was kept aside.
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const { return cell(row, column) == kNull; }
    // A text value in place (valid until the store changes); a null view
    // for any other value.
    QStringView text(int row, int column) const;

    Record record(int row) const;
    void setRecord(int row, const Record &rec);

private:
    using Cell = quint64;
    // A value that is no double: sign and exponent all ones, the quiet bit,
    // a tag in the next three bits, 48 bits of payload. A number that is a
    // NaN is kept as kNaN, which has no tag.
    enum Tag : quint64 { TagNull = 0xFFF8, TagInteger, TagDateTime, TagText, TagOther };
    static constexpr int kTagShift = 48;
    static constexpr quint64 kPayload = (quint64(1) << kTagShift) - 1;
    static constexpr Cell kNull = quint64(TagNull) << kTagShift;
    static constexpr Cell kNaN = 0x7FF8000000000000ULL;
    static constexpr Cell tagged(Tag tag, quint64 payload) { return (quint64(tag) << kTagShift) | (payload & kPayload); }
    static quint64 tagOf(Cell c) { return c >> kTagShift; }
    static qint64 signedPayload(Cell c) { return qint64(c << (64 - kTagShift)) >> (64 - kTagShift); }
    static bool fits(qint64 v) { return v >= -(qint64(1) << 47) && v < (qint64(1) << 47); }

    // Rows live in slots, handed out in order and never moved, in chunks
    // that double in size up to a limit (a few rows cost little, many rows
    // are added without copying those already read).
    static constexpr quint32 kFirstChunk = 64;
    static constexpr quint32 kDoublings = 7; // chunks of at most 64 << 7 rows
    // The chunk of a slot, and the slot's place in it.
    static std::pair<quint32, quint32> chunkOf(quint32 slot);
    static quint32 chunkRows(quint32 chunk) { return kFirstChunk << std::min(chunk, kDoublings); }
    Cell *slotCells(quint32 slot) const;
    void forgetLastSlot() const { lastSlot_ = std::numeric_limits<quint32>::max(); }
    quint32 newSlot();
    Cell &cell(int row, int column) { return slotCells(slots_[size_t(row)])[column]; }
    const Cell &cell(int row, int column) const { return slotCells(slots_[size_t(row)])[column]; }
    // Hands the rows' and texts' memory back for another store to take
    // (but the first chunk and text block, when keepFirst).
    void releaseMemory(bool keepFirst = false) noexcept;

    // A text of `n` UTF-16 units written at `out` (room reserved by
    // textRoom); returns its cell, the same text met a moment ago taken
    // instead.
    char16_t *textRoom(qsizetype n);
    Cell keepText(char16_t *out, qsizetype n);
    QStringView textOf(Cell c) const;
    Cell other(const QVariant &v);

    int columns_ = 0;
    struct Chunk {
        std::unique_ptr<Cell[]> cells;
        size_t size = 0;
    };
    std::vector<Chunk> chunks_;
    quint32 slotsUsed_ = 0;
    // The slot asked for last, and where its values lie.
    mutable quint32 lastSlot_ = std::numeric_limits<quint32>::max();
    mutable Cell *lastCells_ = nullptr;
    std::vector<quint32> slots_; // by row
    std::vector<qint64> keys_;   // by row
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    qsizetype used_ = 0; // in the last block
    // The texts met lately, by hash: most registers repeat a few names,
    // diagnoses and notes many times over.
    struct Recent {
        size_t hash = 0;
        Cell cell = kNull;
    };
    std::vector<Recent> recent_;
    std::vector<QVariant> others_;
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

} // namespace platform::data
