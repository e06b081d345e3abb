#pragma once
// The rows of a data set, packed: each value takes 16 bytes, numbers and
// date-times in place, texts in large blocks shared by all rows; only the
// rare value of another kind (a blob) is kept aside as a variant. A date-time
// is held as wall-clock milliseconds, without a time zone. Each row has a
// key (the rowid of a table's row; kNoKey for a row not stored yet).

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringView>
#include <QVariant>
#include <QVector>
#include <algorithm>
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

    void setNull(int row, int column) { cell(row, column) = Cell{}; }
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
    bool isNull(int row, int column) const { return cell(row, column).type == Null; }
    // A text value in place; empty for other values.
    QStringView text(int row, int column) const;

    Record record(int row) const;
    void setRecord(int row, const Record &rec);

private:
    enum Type : quint8 { Null, Integer, Real, DateTime, Text, Other };
    struct Cell {
        union {
            qint64 i = 0;
            double d;
            quint64 at; // a text: block << 32 | offset
        };
        quint32 size = 0; // a text's length; an Other's index
        Type type = Null;
    };
    static_assert(sizeof(Cell) == 16);

    // Rows live in slots, handed out in order and never moved, in chunks
    // that double in size up to a limit (a few rows cost little, many rows
    // are added without copying those already read).
    static constexpr quint32 kFirstChunk = 64;
    static constexpr quint32 kDoublings = 7; // chunks of at most 64 << 7 rows
    // The chunk of a slot, and the slot's place in it.
    static std::pair<quint32, quint32> chunkOf(quint32 slot);
    static quint32 chunkRows(quint32 chunk) { return kFirstChunk << std::min(chunk, kDoublings); }
    Cell *slotCells(quint32 slot) const;
    quint32 newSlot();
    // Hands the rows' and texts' memory back for another store to take
    // (but the first chunk and text block, when keepFirst).
    void releaseChunks(bool keepFirst = false) noexcept;
    Cell &cell(int row, int column) { return slotCells(slots_[size_t(row)])[column]; }
    const Cell &cell(int row, int column) const { return slotCells(slots_[size_t(row)])[column]; }
    // Room for `n` UTF-16 units in a block; returns where they go.
    char16_t *reserveText(qsizetype n, quint64 *at);

    int columns_ = 0;
    struct Chunk {
        std::unique_ptr<Cell[]> cells;
        size_t size = 0;
    };
    std::vector<Chunk> chunks_;
    quint32 slotsUsed_ = 0;
    std::vector<quint32> slots_; // by row
    std::vector<qint64> keys_;   // by row
    struct Block {
        std::unique_ptr<char16_t[]> data;
        qsizetype size = 0;
        qsizetype used = 0;
    };
    std::vector<Block> blocks_;
    qsizetype fill_ = -1; // the shared block being filled
    std::vector<QVariant> others_;
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

} // namespace platform::data
