/*
 * Implements a data set: rows read from the database into a RowStore, a current row with bof and
 * eof flags, and an edit buffer that insert, append and edit fill and that post or cancel empties.
 * Opening reads the first rows through fetchFirst; when that hands back a LaterRows, the rest are
 * read in small timed slices from the event loop, or at once when an accessor asks for a row
 * beyond those read. A failure while reading on is never thrown from an accessor; the set is
 * closed and the failure reported on the next loop turn. Leaders tell their followers when they
 * move or change, and followers store their pending row before a leader leaves one. The base set
 * cannot write: its write hooks refuse and its reread reads nothing back.
 */
#include "platform/data/dataset.h"

#include "platform/data/connection.h"
#include "platform/errors.h"
#include "platform/guard.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace platform::data {

DataSet::DataSet(Connection *connection, QObject *parent) : QObject(parent), connection_(connection) {}

DataSet::~DataSet()
{
    // The later reader goes first; then this set is removed from both sides of every leader and
    // follower link, so no partner keeps a pointer to it.
    later_.reset();
    for (DataSet *l : leaders_)
        l->followers_.erase(std::remove(l->followers_.begin(), l->followers_.end(), this),
                            l->followers_.end());
    for (DataSet *f : followers_)
        f->leaders_.erase(std::remove(f->leaders_.begin(), f->leaders_.end(), this), f->leaders_.end());
}

Field *DataSet::addField(const QString &name, FieldKind kind, int size)
{
    // Marks the fields as declared, which stops clearDynamicFields and setFieldsFromColumns from
    // replacing them. A field's index is its position, so fieldCount() before the push is the new
    // field's index; fieldsVersion_ is raised on every change of the list.
    declared_ = true;
    ++fieldsVersion_;
    fields_.push_back(std::make_unique<Field>(this, fieldCount(), name, kind, size, false));
    return fields_.back().get();
}

Field *DataSet::addCalcField(const QString &name, FieldKind kind)
{
    // Does not set declared_, so calculated fields alone leave clearDynamicFields and
    // setFieldsFromColumns free to replace the whole list.
    ++fieldsVersion_;
    fields_.push_back(std::make_unique<Field>(this, fieldCount(), name, kind, 0, true));
    return fields_.back().get();
}

Field *DataSet::findField(const QString &name) const
{
    // Names match without regard to case and the first match wins, so of two names that differ
    // only in case the earlier field is found; null when none matches.
    for (const auto &f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *DataSet::fieldByName(const QString &name) const
{
    // Like findField, but a missing name throws instead of giving null.
    if (Field *f = findField(name))
        return f;
    error(QStringLiteral("Field '%1' not found").arg(name));
}

// Every error raised through here is a DatabaseError whose text starts with the set's name when it
// has one.
void DataSet::error(const QString &text) const { throw DatabaseError(errorText(text)); }

void DataSet::checkActive() const
{
    if (!isActive())
        error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::setState(DataSetState s)
{
    // Emits stateChanged only on a real change. Returning to Browse while a failed read is pending
    // queues endFailedRead: a row being edited kept the set open, and storing or dropping that row
    // now lets it close.
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
    if (s == DataSetState::Browse && !failure_.isEmpty())
        QTimer::singleShot(0, this, [this] { guarded([this] { endFailedRead(); }); });
}

void DataSet::addFollower(DataSet *follower)
{
    // Links both ways at once; a follower already linked is not added twice.
    if (std::find(followers_.begin(), followers_.end(), follower) == followers_.end()) {
        followers_.push_back(follower);
        follower->leaders_.push_back(this);
    }
}

void DataSet::removeFollower(DataSet *follower)
{
    followers_.erase(std::remove(followers_.begin(), followers_.end(), follower), followers_.end());
    follower->leaders_.erase(std::remove(follower->leaders_.begin(), follower->leaders_.end(), this),
                             follower->leaders_.end());
}

void DataSet::notifyFollowersLeaving()
{
    // Copy: a follower's handler may relink data sets.
    const auto followers = followers_;
    for (DataSet *f : followers)
        if (f->isActive())
            f->checkBrowseMode();
}

void DataSet::notifyFollowersChanged(Field *field)
{
    // Copied as in notifyFollowersLeaving. setCurrentValue passes the field it changed; the other
    // callers here pass none.
    const auto followers = followers_;
    for (DataSet *f : followers)
        f->leaderChanged(this, field);
}

// Hooks for subclasses: the base set ignores leader changes and starts new records with every
// value empty.
void DataSet::leaderChanged(DataSet *, Field *) {}
void DataSet::initNewRecord(Record &) {}

// The write hooks throw, so a set that does not override them stays read-only; reread returning
// false makes post keep the record as written.
void DataSet::writeInsert(Record &, QVariant &) { error(QStringLiteral("Cannot modify a read-only dataset")); }
void DataSet::writeUpdate(const Record &, const Record &, const QVariant &)
{
    error(QStringLiteral("Cannot modify a read-only dataset"));
}
void DataSet::writeDelete(const Record &, const QVariant &) { error(QStringLiteral("Cannot modify a read-only dataset")); }
bool DataSet::reread(const QVariant &, Record &) { return false; }

bool DataSet::hasCalcFields() const
{
    for (const auto &f : fields_)
        if (f->isCalculated())
            return true;
    return false;
}

void DataSet::calcRows(RowStore &rows, int from)
{
    // Calculated values are recomputed for rows from `from` on, each row copied out and back since
    // calcRecord works on a Record; with no calculated fields the copies are skipped.
    if (!hasCalcFields())
        return;
    for (int r = from; r < rows.rowCount(); ++r) {
        Record rec = rows.record(r);
        calcRecord(rec);
        rows.setRecord(r, rec);
    }
}

void DataSet::fetchRows(RowStore &rows)
{
    dropLaterRows();
    rows.reset(fieldCount());
    // fetchFirst may build the fields from the result's columns; the store was sized before that,
    // so a column count differing afterwards means the store no longer matches the fields, and the
    // read is refused.
    std::unique_ptr<LaterRows> later = fetchFirst(rows);
    if (rows.columnCount() != fieldCount()) // the fetch made the fields
        error(QStringLiteral("Fields changed while the rows were read"));
    calcRows(rows);
    failure_.clear();
    if (later) {
        later_ = std::move(later);
        // laterTotal_ is the count the reader expects, never less than the rows already held;
        // readLater checks the final count against it.
        laterTotal_ = std::max(later_->total(), rows.rowCount());
        readMoreLater();
    }
}

void DataSet::readRowsUpTo(int n) const
{
    // Reads on, with no time budget, until at least n rows are held; nothing happens once every
    // row is read. Const so that const accessors such as rowValue can call it.
    if (!later_ || rows_.rowCount() >= n)
        return;
    const_cast<DataSet *>(this)->readLater(n, 0);
}

void DataSet::readLater(int upTo, int budgetUs)
{
    // Never thrown from here: the accessors that read on are const ones,
    // called while a grid paints, and the read while the program waits has
    // no caller to hand a failure to.
    const int before = rows_.rowCount();
    try {
        // read returns true once the last row is in; only the rows it just added are calculated. A
        // finished reader that falls short of laterTotal_ fails like any other, e.g. 1000 rows
        // counted but 998 read.
        const bool done = later_->read(rows_, upTo, budgetUs);
        calcRows(rows_, before);
        if (!done)
            return;
        later_.reset();
        if (rows_.rowCount() != laterTotal_)
            throw DatabaseError(QStringLiteral("the table holds fewer rows than it counted"));
    } catch (const Error &e) {
        failReading(e.message());
    } catch (const std::exception &e) {
        failReading(QString::fromUtf8(e.what()));
    }
}

void DataSet::readMoreLater()
{
    // At most one slice is queued at a time; each slice queues the next, so reading stops by
    // itself once later_ is reset by close, a new load or a failure.
    if (readingScheduled_ || !later_)
        return;
    readingScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        readingScheduled_ = false;
        if (!later_)
            return;
        // A little at a time: timers and input keep their pace meanwhile.
        constexpr int kSliceUs = 500;
        readLater(std::numeric_limits<int>::max(), kSliceUs);
        readMoreLater();
    });
}

void DataSet::failReading(const QString &cause)
{
    // The set holds only the rows read: it must not pass for the table.
    // It is reported and closed as soon as the program is back in its
    // loop (not in the middle of a paint or a move); a row being edited
    // keeps it open until that row is stored or dropped, and no other
    // change is taken meanwhile.
    later_.reset();
    laterTotal_ = 0;
    // The current row may lie past the rows actually read, e.g. 500 counted, cur_ 499 and 300
    // read: it is pulled back to the last row read, or to -1 when none was.
    if (cur_ >= rows_.rowCount())
        cur_ = rows_.rowCount() - 1;
    failure_ = laterReadFailure(cause);
    // Not yet shown to the user; loadRows sets this when it also throws the same error.
    failureReported_ = false;
    QTimer::singleShot(0, this, [this] { guarded([this] { endFailedRead(); }); });
}

void DataSet::endFailedRead()
{
    // Runs on the loop turn after a failure, and again when the edit that kept the set open ends.
    // While editing it only redraws, so controls drop rows that were never read; otherwise it
    // closes. The failure is reported on the first run only.
    if (failure_.isEmpty() || !isActive())
        return;
    if (isEditing()) {
        emit rowsReset();
        emit recordChanged();
    } else {
        close();
    }
    reportReadFailure();
}

void DataSet::reportReadFailure()
{
    // Reports through handleException at most once per failure; failReading clears the flag for a
    // new one.
    if (failure_.isEmpty() || failureReported_)
        return;
    failureReported_ = true;
    handleException(std::make_exception_ptr(DatabaseError(failure_)));
}

void DataSet::checkNotFailed() const
{
    // Refuses changes while a failed read is pending on an open set, since the rows held are only
    // part of the table.
    if (!failure_.isEmpty() && isActive())
        throw DatabaseError(failure_);
}

QString DataSet::laterReadFailure(const QString &cause) const { return errorText(cause); }

QString DataSet::errorText(const QString &text) const
{
    return name().isEmpty() ? text : name() + QStringLiteral(": ") + text;
}

void DataSet::dropLaterRows()
{
    // Forgets the reader of the remaining rows without counting it as a failure.
    later_.reset();
    laterTotal_ = 0;
}

void DataSet::calcRecord(Record &rec)
{
    // Every calculated value is cleared before the handler runs, so one it does not set stays null
    // rather than keeping an old value.
    bool any = false;
    for (const auto &f : fields_)
        if (f->isCalculated()) {
            rec[f->index()] = QVariant();
            any = true;
        }
    if (!any || !onCalcFields)
        return;
    // While onCalcFields runs, state_ is CalcFields and calc_ points at rec, which currentValue
    // and setCurrentValue use in place of the buffer or row. Both are restored afterwards, also
    // when the handler throws; saving the old calc_ lets a nested call restore the outer one.
    const DataSetState saved = state_;
    Record *savedCalc = const_cast<Record *>(calc_);
    state_ = DataSetState::CalcFields; // quietly: controls need not know
    calc_ = &rec;
    try {
        onCalcFields(*this);
    } catch (...) {
        state_ = saved;
        calc_ = savedCalc;
        throw;
    }
    state_ = saved;
    calc_ = savedCalc;
}

void DataSet::updateBofEof()
{
    // Only an empty set changes the flags here: both ends then hold at once.
    if (rowCount() == 0) {
        bof_ = eof_ = true;
    }
}

// ---- open and close -------------------------------------------------------

void DataSet::open()
{
    // Opening an open set does nothing. On a failed read the store is emptied to the field count
    // and the error passes on, the set staying closed.
    if (isActive())
        return;
    prepareOpen();
    // Opening moves this set onto a row: a follower that started a row
    // meanwhile finishes it before it is handed the new rows.
    notifyFollowersLeaving();
    // Closed, the set holds no rows: they are read into its own store.
    try {
        fetchRows(rows_);
    } catch (...) {
        rows_.reset(fieldCount());
        throw;
    }
    // The first row becomes current, or -1 when there is none; bof_ holds at a fresh start even
    // when rows exist.
    cur_ = rowCount() == 0 ? -1 : 0;
    bof_ = true;
    eof_ = rowCount() == 0;
    modified_ = false;
    // Signals go out once the state is Browse, so handlers see an open set; afterOpen runs before
    // afterScroll.
    setState(DataSetState::Browse);
    emit activeChanged();
    emit rowsReset();
    notifyFollowersChanged();
    emit recordChanged();
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::close()
{
    if (!isActive())
        return;
    // beforeClose runs first; should it throw, the set stays open with its rows.
    if (beforeClose)
        beforeClose(*this);
    // What follows this data set stores its own pending change first.
    notifyFollowersLeaving();
    // The reader of the remaining rows goes before the rows; the store keeps the field count, so
    // the fields stay valid on a closed set.
    dropLaterRows();
    rows_.reset(fieldCount());
    buffer_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    setState(DataSetState::Inactive);
    emit activeChanged();
    emit rowsReset();
    notifyFollowersChanged();
    emit recordChanged();
}

void DataSet::reopen()
{
    // An open set stores or drops its own pending row first, which close alone does not: close
    // only asks the followers to.
    if (isActive())
        checkBrowseMode();
    close();
    open();
}

void DataSet::reopenRows()
{
    // Closes and opens without storing a row being edited: close drops that row with the buffer.
    close();
    open();
}

void DataSet::loadRows(const QVariant &keepKey, int keepRow)
{
    // The rows shown until the new ones are read: should reading fail,
    // they stay. A read of them not finished ends first, so that what it
    // held (its connection, the pages cached there) serves the new read;
    // should that fail, the rows shown are only the first ones and must
    // not pass for the table.
    RowStore rows;
    // Whether every row had been read; only then does a failed read leave the rows shown whole.
    const bool complete = !later_;
    dropLaterRows();
    try {
        fetchRows(rows);
    } catch (const std::exception &e) {
        // An error after a partial read is both thrown and recorded, so the set closes on the next
        // loop turn; failureReported_ keeps it from being reported a second time.
        if (!complete) {
            const auto *error = dynamic_cast<const Error *>(&e);
            failReading(error ? error->message() : QString::fromUtf8(e.what()));
            failureReported_ = true; // by the error thrown
        }
        throw;
    }
    rows_ = std::move(rows);
    // The row kept is found by its key, reading on if need be, else by the same position clamped
    // into range: e.g. keepRow 12 with 10 rows gives row 9.
    const int row = keepKey.isNull() ? -1 : findKey(keepKey.toLongLong());
    cur_ = rowCount() == 0 ? -1 : row >= 0 ? row : std::clamp(keepRow, 0, rowCount() - 1);
    // Makes sure the current row itself has been read.
    readRowsUpTo(cur_ + 1);
    bof_ = cur_ <= 0;
    eof_ = rowCount() == 0;
    emit rowsReset();
    notifyFollowersChanged();
    emit recordChanged();
    if (afterScroll)
        afterScroll(*this);
}

// ---- moving -----------------------------------------------------------------

void DataSet::addRecordUpdater(QObject *owner, std::function<void()> update)
{
    // Updaters run in updateRecord before a row being edited is stored or left; one whose owner is
    // gone (its first is null) is skipped, and is removed by the next removeRecordUpdaters call.
    updaters_.emplace_back(owner, std::move(update));
}

void DataSet::removeRecordUpdaters(QObject *owner)
{
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(),
                                   [owner](const auto &u) { return u.first.isNull() || u.first == owner; }),
                    updaters_.end());
}

void DataSet::updateRecord()
{
    if (!isEditing())
        return;
    const auto updaters = updaters_; // an updater may add or remove others
    for (const auto &u : updaters)
        if (!u.first.isNull())
            u.second();
}

void DataSet::leaveRow()
{
    // Followers store first; then a row being edited is stored if anything changed and dropped
    // otherwise, so an untouched new row vanishes. A throwing post leaves the set on the row,
    // still editing.
    notifyFollowersLeaving();
    if (isEditing()) {
        updateRecord();
        if (modified_)
            post();
        else
            cancel();
    }
}

void DataSet::checkBrowseMode()
{
    checkActive();
    leaveRow();
}

void DataSet::changeCurrent(int row, bool scrolled)
{
    // Moving to the current row emits nothing; with `scrolled` false afterScroll is skipped.
    if (row == cur_)
        return;
    cur_ = row;
    notifyFollowersChanged();
    emit recordChanged();
    if (scrolled && afterScroll)
        afterScroll(*this);
}

void DataSet::first()
{
    checkActive();
    leaveRow();
    // With no rows both flags hold and cur_ stays as it is.
    bof_ = true;
    eof_ = rowCount() == 0;
    if (rowCount() > 0)
        changeCurrent(0);
}

void DataSet::last()
{
    checkActive();
    leaveRow();
    // The last row can be known only once every row has been read.
    readAllRows();
    eof_ = true;
    bof_ = rowCount() == 0;
    if (rowCount() > 0)
        changeCurrent(rowCount() - 1);
}

void DataSet::prior() { moveBy(-1); }
void DataSet::next() { moveBy(1); }

void DataSet::moveBy(int distance)
{
    checkActive();
    leaveRow();
    if (rowCount() == 0) {
        bof_ = eof_ = true;
        return;
    }
    // A move past either end stops on the end row and sets that end's flag: e.g. cur_ 3 and
    // distance -5 give target -2, bof_ true and row 0. Only rows up to the target are read.
    const int target = cur_ + distance;
    readRowsUpTo(std::clamp(target, 0, rowCount() - 1) + 1);
    bof_ = target < 0;
    eof_ = target >= rowCount();
    changeCurrent(std::clamp(target, 0, rowCount() - 1));
}

void DataSet::moveTo(int row)
{
    checkActive();
    if (row == cur_)
        return;
    readRowsUpTo(row + 1);
    // The target is remembered by key before the row is left, since storing that row may reload
    // and reorder the rows.
    const qint64 targetKey = (row >= 0 && row < rowCount()) ? rows_.key(row) : RowStore::kNoKey;
    // When the target has no key, an untouched new row dropped by leaveRow shifts the later rows
    // up by one, so the position asked for is lowered: e.g. a new row at 3 and a move to 5 give
    // row 4.
    const bool dropsInsert = state_ == DataSetState::Insert && !modified_;
    const int before = cur_;
    leaveRow();
    int target = row;
    if (targetKey != RowStore::kNoKey) {
        // Storing the row left may have moved the rows: find the one asked for.
        if (target >= rows_.rowCount() || rows_.key(target) != targetKey) {
            const int found = findKey(targetKey);
            if (found >= 0)
                target = found;
        }
    } else if (dropsInsert && row > before) {
        target = row - 1;
    }
    if (rowCount() == 0)
        return;
    target = std::clamp(target, 0, rowCount() - 1);
    readRowsUpTo(target + 1);
    // eof_ is cleared even on the last row; only a move past it sets it.
    bof_ = target == 0;
    eof_ = false;
    changeCurrent(target);
}

// ---- editing ----------------------------------------------------------------

void DataSet::startInsert(int at)
{
    // A row among them: every row is read first.
    readAllRows();
    Record rec(fieldCount());
    initNewRecord(rec);
    // Kept so that a dropped new row returns to where the set was before it.
    rowBeforeInsert_ = cur_;
    rows_.insertRow(at);
    rows_.setRecord(at, rec);
    cur_ = at;
    buffer_ = rec;
    calcRecord(buffer_);
    setState(DataSetState::Insert);
    emit rowsReset();
    // onNewRecord may set starting values through setCurrentValue, which marks the buffer
    // modified; the flag is cleared afterwards.
    if (onNewRecord)
        onNewRecord(*this);
    // Values a new record starts with are no change of the user's.
    modified_ = false;
    notifyFollowersChanged();
    emit recordChanged();
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::insert()
{
    checkActive();
    checkNotFailed();
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    leaveRow();
    prepareInsert();
    if (beforeInsert)
        beforeInsert(*this);
    // A row being edited was stored first; the new row goes in at the current position, or at 0 in
    // an empty set.
    startInsert(cur_ < 0 ? 0 : cur_);
}

void DataSet::append()
{
    checkActive();
    checkNotFailed();
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    leaveRow();
    prepareInsert();
    if (beforeInsert)
        beforeInsert(*this);
    // The same checks as insert; the new row goes after the last one, which startInsert has read.
    startInsert(rowCount());
}

void DataSet::edit()
{
    checkActive();
    // Editing twice is harmless, and edit on an empty set becomes insert. The buffer is a copy of
    // the current row; the stored row is untouched until post.
    if (isEditing())
        return;
    checkNotFailed();
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    if (rowCount() == 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    buffer_ = rows_.record(cur_);
    modified_ = false;
    setState(DataSetState::Edit);
}

QVariant DataSet::currentValue(int i) const
{
    // Sources in order: the record being calculated, then the edit buffer, then the stored current
    // row; nothing when there is no current row.
    if (state_ == DataSetState::CalcFields && calc_)
        return (*calc_)[i];
    if (isEditing())
        return buffer_[i];
    if (cur_ >= 0)
        return rows_.value(cur_, i);
    return {};
}

void DataSet::setCurrentValue(int i, const QVariant &v)
{
    Field *f = field(i);
    // During onCalcFields only the record being calculated is written, without the edit-mode and
    // read-only checks.
    if (state_ == DataSetState::CalcFields && calc_) {
        const_cast<Record *>(calc_)->operator[](i) = f->normalize(v);
        return;
    }
    if (!isEditing())
        error(QStringLiteral("Dataset not in edit or insert mode"));
    if (f->isReadOnly())
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->fieldName()));
    buffer_[i] = f->normalize(v);
    modified_ = true;
    // A change to a stored field recomputes the calculated ones; a calculated field's own write
    // does not, as calcRecord would clear it again.
    if (!f->isCalculated())
        calcRecord(buffer_);
    emit fieldChanged(f);
    notifyFollowersChanged(f);
}

QVariant DataSet::rowValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The row being edited shows its buffer. A row beyond those read is read now; should reading
    // fail and the row still be missing, the value is null.
    if (row == cur_ && isEditing())
        return buffer_[fieldIndex];
    readRowsUpTo(row + 1);
    if (row >= rows_.rowCount()) // the rest could not be read
        return {};
    return rows_.value(row, fieldIndex);
}

QStringView DataSet::rowText(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The view points into the stored text, valid only until the store or the buffer changes; a
    // buffer value that is not a QString gives an empty view.
    if (row == cur_ && isEditing()) {
        const QVariant &v = buffer_[fieldIndex];
        return v.metaType().id() == QMetaType::QString ? QStringView(*static_cast<const QString *>(v.constData()))
                                                       : QStringView();
    }
    readRowsUpTo(row + 1);
    if (row >= rows_.rowCount())
        return {};
    return rows_.text(row, fieldIndex);
}

int DataSet::findKey(qint64 key) const
{
    // Among the rows read first; then among the rest, as they are read.
    int row = rows_.findKey(key);
    while (row < 0 && later_) {
        const int from = rows_.rowCount();
        // Reads on in chunks of 4096 rows and searches only the new ones, so a key near the start
        // costs no full read, while a key not present reads every row.
        readRowsUpTo(from + 4096);
        for (int r = from; r < rows_.rowCount() && row < 0; ++r)
            if (rows_.key(r) == key)
                row = r;
    }
    return row;
}

QVariant DataSet::currentKey() const
{
    if (cur_ < 0 || cur_ >= rows_.rowCount() || rows_.key(cur_) == RowStore::kNoKey)
        return {};
    return qlonglong(rows_.key(cur_));
}

namespace {

// "Between 1 And 10" names no field: the condition then applies to the
// field's own value, written in front.
bool startsWithOperator(const QString &cond)
{
    // The keywords match as whole words only: "Innings > 3" does not start with "in", the \b
    // failing before the second n.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(between\\b|not\\s+between\\b|in\\b|not\\s+in\\b|like\\b|not\\s+like\\b|is\\b|[<>=!])"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(cond).hasMatch();
}

} // namespace

void DataSet::checkConstraints()
{
    for (const auto &f : fields_) {
        if (f->isCalculated() || f->constraint().isEmpty())
            continue;
        const QString col = Connection::quoteIdentifier(f->fieldName());
        QString cond = f->constraint();
        if (startsWithOperator(cond))
            cond = col + QLatin1Char(' ') + cond;
        // Each constraint runs as SQL against the buffered value, bound as a parameter under the
        // field's quoted name, so a condition such as "Price > 0" reads the value being stored. A
        // condition that comes out null falls to ELSE 0 and counts as invalid.
        const QString sql = QStringLiteral("SELECT CASE WHEN (%1) THEN 1 ELSE 0 END FROM (SELECT ? AS %2)")
                                .arg(cond, col);
        const ResultSet rs = connection_->select(sql, {buffer_[f->index()]});
        if (rs.rows.empty() || rs.rows[0][0].toLongLong() != 1)
            throw DatabaseError(f->constraintMessage().isEmpty()
                                    ? QStringLiteral("Field '%1' has an invalid value").arg(f->fieldName())
                                    : f->constraintMessage());
    }
}

void DataSet::post()
{
    checkActive();
    if (!isEditing())
        error(QStringLiteral("Dataset not in edit or insert mode"));
    // Controls hand their pending input to the buffer before anything else sees it.
    updateRecord();
    // Rows that follow this one are stored first.
    notifyFollowersLeaving();
    if (beforePost)
        beforePost(*this);
    if (!isEditing()) // the handler dropped the change itself
        return;
    checkConstraints();
    // The write hooks may change rec and key, e.g. an insert filling in the new key; reread then
    // takes the stored row back when it can.
    Record rec = buffer_;
    QVariant key = currentKey();
    if (state_ == DataSetState::Insert)
        writeInsert(rec, key);
    else
        writeUpdate(rows_.record(cur_), rec, key);
    Record fresh = rec;
    if (reread(key, fresh))
        rec = fresh;
    calcRecord(rec);
    rows_.setRecord(cur_, rec);
    // A null key marks the row as having none, and no later search by key finds it.
    rows_.setKey(cur_, key.isNull() ? RowStore::kNoKey : key.toLongLong());
    buffer_.clear();
    modified_ = false;
    setState(DataSetState::Browse);
    // When the set orders rows anew after a write, it reloads and finds the row again by key,
    // falling back to its position.
    if (resortAfterPost()) {
        loadRows(key, cur_);
    } else {
        emit rowsReset();
        notifyFollowersChanged();
        emit recordChanged();
    }
    if (afterPost)
        afterPost(*this);
}

void DataSet::dropInsertedRow()
{
    // Returns to the row current before the insert, clamped into range; when that was -1, the
    // position where the new row stood is used instead.
    rows_.removeRow(cur_);
    buffer_.clear();
    modified_ = false;
    int row = rowBeforeInsert_;
    if (rowCount() == 0)
        row = -1;
    else
        row = std::clamp(row < 0 ? cur_ : row, 0, rowCount() - 1);
    cur_ = row;
    eof_ = rowCount() == 0;
    bof_ = rowCount() == 0;
    setState(DataSetState::Browse);
    emit rowsReset();
    notifyFollowersChanged();
    emit recordChanged();
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    // Followers store first. A new row is removed; an edited one keeps its stored values, the
    // buffer being dropped.
    notifyFollowersLeaving();
    if (state_ == DataSetState::Insert) {
        dropInsertedRow();
        return;
    }
    buffer_.clear();
    modified_ = false;
    setState(DataSetState::Browse);
    notifyFollowersChanged();
    emit recordChanged();
}

void DataSet::deleteRecord()
{
    checkActive();
    // Deleting a new row only drops it. Otherwise every row is read first, because rows after the
    // deleted one move up.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    checkNotFailed();
    if (rowCount() == 0)
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    notifyFollowersLeaving();
    if (beforeDelete)
        beforeDelete(*this);
    readAllRows(); // the rows after it move up
    // The write comes before the store changes, so a failing delete leaves the rows as they were.
    writeDelete(rows_.record(cur_), currentKey());
    if (state_ == DataSetState::Edit) {
        buffer_.clear();
        modified_ = false;
        setState(DataSetState::Browse);
    }
    rows_.removeRow(cur_);
    // The current row becomes the one that followed, or the new last row: e.g. deleting row 9 of
    // 10 leaves row 8.
    cur_ = rowCount() == 0 ? -1 : std::min(cur_, rowCount() - 1);
    eof_ = rowCount() == 0;
    bof_ = rowCount() == 0;
    emit rowsReset();
    notifyFollowersChanged();
    emit recordChanged();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::refresh()
{
    checkActive();
    // Stores or drops the pending row, then reads the rows again, keeping the current row by key.
    leaveRow();
    loadRows(currentKey(), cur_);
}

// ---- values read ------------------------------------------------------------

namespace {

// Rounds to four decimal places, as Decimal values are kept: 1.23456 gives 1.2346.
double roundTo4(double v) { return std::round(v * 10000.0) / 10000.0; }

// Whether a real is exactly the stored integer (5 IS 5.0).
bool sameNumber(double d, qint64 i) { return double(i) == d && qint64(d) == i; }

} // namespace

// Stores one column of a fetched row into field f, typed by the field's kind. When the value kept
// is not the one the file holds, the file's value goes into *differing under the field's index.
void DataSet::storeRead(RowStore &rows, int row, const Field *f, const Cursor &c, int column, bool cutText,
                        QHash<int, QVariant> *differing)
{
    auto differs = [&](const QVariant &raw) {
        if (differing)
            differing->insert(f->index(), raw);
    };
    const int i = f->index();
    const FieldKind kind = f->kind();
    // The common cases straight from the file: a value that reads as it
    // is stored keeps nothing beside it.
    switch (c.type(column)) {
    case Cursor::Null: rows.setNull(row, i); return;
    case Cursor::Text:
        // Only text that need not be cut to the field's size goes straight in; text to cut goes
        // the long way through normalize.
        if (kind == FieldKind::Memo || (kind == FieldKind::String && (!cutText || f->size() <= 0))) {
            rows.setTextUtf8(row, i, c.utf8(column));
            return;
        }
        if (kind == FieldKind::DateTime) {
            const QByteArrayView utf8 = c.utf8(column);
            // Text of up to 40 bytes is widened on the stack, without a QString per value; longer
            // text goes the long way.
            char16_t wide[40];
            if (utf8.size() <= qsizetype(std::size(wide))) {
                for (qsizetype k = 0; k < utf8.size(); ++k)
                    wide[k] = char16_t(uchar(utf8[k])); // dates are ASCII; other bytes fail the parse
                qint64 ms = 0;
                bool canonical = false;
                if (parseStoredDateTime(QStringView(wide, utf8.size()), &ms, &canonical)) {
                    rows.setDateTime(row, i, ms);
                    // A date in another accepted form is kept as read, its own text noted beside
                    // it.
                    if (!canonical)
                        differs(QString::fromUtf8(utf8));
                    return;
                }
            }
        }
        break;
    case Cursor::Integer: {
        const qint64 v = c.integer(column);
        if (kind == FieldKind::Integer || kind == FieldKind::AutoInc) {
            rows.setInteger(row, i, v);
            return;
        }
        if (kind == FieldKind::Float || kind == FieldKind::Decimal) {
            // An integer read into a Decimal is rounded; a difference is noted only when the real
            // no longer equals the integer.
            const double d = kind == FieldKind::Decimal ? roundTo4(double(v)) : double(v);
            rows.setReal(row, i, d);
            if (!sameNumber(d, v))
                differs(qlonglong(v));
            return;
        }
        break;
    }
    case Cursor::Real: {
        const double v = c.real(column);
        if (kind == FieldKind::Float) {
            rows.setReal(row, i, v);
            return;
        }
        if (kind == FieldKind::Decimal) {
            const double d = roundTo4(v);
            rows.setReal(row, i, d);
            if (d != v)
                differs(v);
            return;
        }
        // A whole real within qint64 range reads as an integer; the bound keeps the conversion
        // from overflowing.
        if ((kind == FieldKind::Integer || kind == FieldKind::AutoInc) && v == std::floor(v)
            && std::abs(v) < 9.0e18) {
            rows.setInteger(row, i, qint64(v)); // 72 IS 72.0
            return;
        }
        break;
    }
    case Cursor::Blob: break;
    }
    // Anything else goes the long way, as a typed value would.
    const QVariant raw = c.value(column);
    QVariant v;
    // Text fields take the text form of whatever is stored; others are normalized, and a value
    // that does not convert is kept as the file holds it.
    if ((kind == FieldKind::String && !cutText) || kind == FieldKind::Memo) {
        v = QVariant(raw.toString());
    } else {
        try {
            v = f->normalize(raw);
        } catch (const ConvertError &) {
            v = raw; // keep what the file holds rather than lose it
        }
    }
    rows.setValue(row, i, v);
    // Nothing is noted when the kept value matches the stored one in type and value, or binds back
    // to the same stored value: e.g. an integer 5 kept as a real 5.0, which is 5 to IS.
    const bool same = v.metaType() == raw.metaType()
        && (kind == FieldKind::String || kind == FieldKind::Memo || sameStoredValue(v, raw));
    if (!same && !sameStoredValue(storedForm(v), raw))
        differs(raw);
}

// ---- fields from a result ---------------------------------------------------

void DataSet::clearDynamicFields()
{
    // Only fields taken from a result are dropped; declared ones stay.
    if (!declared_) {
        fields_.clear();
        ++fieldsVersion_;
    }
}

void DataSet::setFieldsFromColumns(const QStringList &names, const QStringList &declTypes,
                                   const std::function<QVariant(int)> &firstValue)
{
    // Declared fields win over the result's columns.
    if (declared_)
        return;
    // The declared type decides first, tested in this order: "BIGINT" gives Integer, "VARCHAR"
    // String, "TIMESTAMP" DateTime, "DOUBLE" Float. An expression has no declared type, so the
    // first row's value decides, and a null gives Float.
    auto kindOf = [&](int c) {
        const QString t = declTypes.value(c).toUpper();
        if (t.contains(QLatin1String("INT")))
            return FieldKind::Integer;
        if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")))
            return FieldKind::String;
        if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
            return FieldKind::DateTime;
        if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
            return FieldKind::Float;
        const QVariant v = firstValue(c);
        switch (v.metaType().id()) {
        case QMetaType::LongLong: return FieldKind::Integer;
        case QMetaType::QString: return FieldKind::String;
        default: return FieldKind::Float;
        }
    };
    // Keep the field objects when the columns are the same, so that bound
    // controls holding a field keep a valid one across reruns.
    bool same = int(fields_.size()) == names.size();
    for (int c = 0; same && c < names.size(); ++c)
        same = fields_[size_t(c)]->fieldName() == names[c];
    if (same)
        return;
    ++fieldsVersion_;
    fields_.clear();
    for (int c = 0; c < names.size(); ++c)
        fields_.push_back(std::make_unique<Field>(this, c, names[c], kindOf(c), 0, false));
}

} // namespace platform::data
