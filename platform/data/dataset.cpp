#include "platform/data/dataset.h"

#include "platform/data/connection.h"
#include "platform/errors.h"

#include <QRegularExpression>
#include <algorithm>

namespace platform::data {

DataSet::DataSet(Connection *connection, QObject *parent) : QObject(parent), connection_(connection) {}

DataSet::~DataSet()
{
    for (DataSet *l : leaders_)
        l->followers_.erase(std::remove(l->followers_.begin(), l->followers_.end(), this),
                            l->followers_.end());
    for (DataSet *f : followers_)
        f->leaders_.erase(std::remove(f->leaders_.begin(), f->leaders_.end(), this), f->leaders_.end());
}

Field *DataSet::addField(const QString &name, FieldKind kind, int size)
{
    declared_ = true;
    fields_.push_back(std::make_unique<Field>(this, fieldCount(), name, kind, size, false));
    return fields_.back().get();
}

Field *DataSet::addCalcField(const QString &name, FieldKind kind)
{
    fields_.push_back(std::make_unique<Field>(this, fieldCount(), name, kind, 0, true));
    return fields_.back().get();
}

Field *DataSet::findField(const QString &name) const
{
    for (const auto &f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *DataSet::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return f;
    error(QStringLiteral("Field '%1' not found").arg(name));
}

void DataSet::error(const QString &text) const
{
    throw DatabaseError(name().isEmpty() ? text : name() + QStringLiteral(": ") + text);
}

void DataSet::checkActive() const
{
    if (!isActive())
        error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::setState(DataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

void DataSet::addFollower(DataSet *follower)
{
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
    const auto followers = followers_;
    for (DataSet *f : followers)
        f->leaderChanged(this, field);
}

void DataSet::leaderChanged(DataSet *, Field *) {}
void DataSet::initNewRecord(Record &) {}

void DataSet::writeInsert(Record &, QVariant &) { error(QStringLiteral("Cannot modify a read-only dataset")); }
void DataSet::writeUpdate(const Record &, const Record &, const QVariant &)
{
    error(QStringLiteral("Cannot modify a read-only dataset"));
}
void DataSet::writeDelete(const Record &, const QVariant &) { error(QStringLiteral("Cannot modify a read-only dataset")); }
bool DataSet::reread(const QVariant &, Record &) { return false; }

void DataSet::calcRecord(Record &rec)
{
    bool any = false;
    for (const auto &f : fields_)
        if (f->isCalculated()) {
            rec[f->index()] = QVariant();
            any = true;
        }
    if (!any || !onCalcFields)
        return;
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
    if (rows_.empty()) {
        bof_ = eof_ = true;
    }
}

// ---- open and close -------------------------------------------------------

void DataSet::open()
{
    if (isActive())
        return;
    prepareOpen();
    // Opening moves this set onto a row: a follower that started a row
    // meanwhile finishes it before it is handed the new rows.
    notifyFollowersLeaving();
    std::vector<Record> rows;
    std::vector<QVariant> keys;
    fetch(rows, keys);
    for (Record &r : rows)
        calcRecord(r);
    rows_ = std::move(rows);
    keys_ = std::move(keys);
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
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
    if (beforeClose)
        beforeClose(*this);
    // What follows this data set stores its own pending change first.
    notifyFollowersLeaving();
    rows_.clear();
    keys_.clear();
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
    if (isActive())
        checkBrowseMode();
    close();
    open();
}

void DataSet::reopenRows()
{
    close();
    open();
}

void DataSet::loadRows(const QVariant &keepKey, int keepRow)
{
    std::vector<Record> rows;
    std::vector<QVariant> keys;
    fetch(rows, keys);
    for (Record &r : rows)
        calcRecord(r);
    rows_ = std::move(rows);
    keys_ = std::move(keys);
    int row = -1;
    if (!keepKey.isNull())
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == keepKey) {
                row = int(i);
                break;
            }
    if (row < 0 && !rows_.empty())
        row = std::clamp(keepRow, 0, rowCount() - 1);
    cur_ = rows_.empty() ? -1 : row;
    bof_ = cur_ <= 0;
    eof_ = rows_.empty();
    emit rowsReset();
    notifyFollowersChanged();
    emit recordChanged();
    if (afterScroll)
        afterScroll(*this);
}

// ---- moving -----------------------------------------------------------------

void DataSet::addRecordUpdater(QObject *owner, std::function<void()> update)
{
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
    bof_ = true;
    eof_ = rows_.empty();
    if (!rows_.empty())
        changeCurrent(0);
}

void DataSet::last()
{
    checkActive();
    leaveRow();
    eof_ = true;
    bof_ = rows_.empty();
    if (!rows_.empty())
        changeCurrent(rowCount() - 1);
}

void DataSet::prior() { moveBy(-1); }
void DataSet::next() { moveBy(1); }

void DataSet::moveBy(int distance)
{
    checkActive();
    leaveRow();
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    const int target = cur_ + distance;
    bof_ = target < 0;
    eof_ = target >= rowCount();
    changeCurrent(std::clamp(target, 0, rowCount() - 1));
}

void DataSet::moveTo(int row)
{
    checkActive();
    if (row == cur_)
        return;
    const QVariant targetKey = (row >= 0 && row < rowCount()) ? keys_[size_t(row)] : QVariant();
    const bool dropsInsert = state_ == DataSetState::Insert && !modified_;
    const int before = cur_;
    leaveRow();
    int target = row;
    if (!targetKey.isNull()) {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == targetKey) {
                target = int(i);
                break;
            }
    } else if (dropsInsert && row > before) {
        target = row - 1;
    }
    if (rows_.empty())
        return;
    target = std::clamp(target, 0, rowCount() - 1);
    bof_ = target == 0;
    eof_ = false;
    changeCurrent(target);
}

// ---- editing ----------------------------------------------------------------

void DataSet::startInsert(int at)
{
    Record rec(fieldCount());
    initNewRecord(rec);
    rowBeforeInsert_ = cur_;
    rows_.insert(rows_.begin() + at, rec);
    keys_.insert(keys_.begin() + at, QVariant());
    cur_ = at;
    buffer_ = rec;
    calcRecord(buffer_);
    setState(DataSetState::Insert);
    emit rowsReset();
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
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    leaveRow();
    prepareInsert();
    if (beforeInsert)
        beforeInsert(*this);
    startInsert(cur_ < 0 ? 0 : cur_);
}

void DataSet::append()
{
    checkActive();
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    leaveRow();
    prepareInsert();
    if (beforeInsert)
        beforeInsert(*this);
    startInsert(rowCount());
}

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    if (rows_.empty()) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    buffer_ = rows_[size_t(cur_)];
    modified_ = false;
    setState(DataSetState::Edit);
}

QVariant DataSet::currentValue(int i) const
{
    if (state_ == DataSetState::CalcFields && calc_)
        return (*calc_)[i];
    if (isEditing())
        return buffer_[i];
    if (cur_ >= 0)
        return rows_[size_t(cur_)][i];
    return {};
}

void DataSet::setCurrentValue(int i, const QVariant &v)
{
    Field *f = field(i);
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
    if (!f->isCalculated())
        calcRecord(buffer_);
    emit fieldChanged(f);
    notifyFollowersChanged(f);
}

QVariant DataSet::rowValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (row == cur_ && isEditing())
        return buffer_[fieldIndex];
    return rows_[size_t(row)][fieldIndex];
}

QVariant DataSet::currentKey() const
{
    if (cur_ < 0 || cur_ >= int(keys_.size()))
        return {};
    return keys_[size_t(cur_)];
}

namespace {

// "Between 1 And 10" names no field: the condition then applies to the
// field's own value, written in front.
bool startsWithOperator(const QString &cond)
{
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
    updateRecord();
    // Rows that follow this one are stored first.
    notifyFollowersLeaving();
    if (beforePost)
        beforePost(*this);
    if (!isEditing()) // the handler dropped the change itself
        return;
    checkConstraints();
    Record rec = buffer_;
    QVariant key = keys_[size_t(cur_)];
    if (state_ == DataSetState::Insert)
        writeInsert(rec, key);
    else
        writeUpdate(rows_[size_t(cur_)], rec, key);
    Record fresh = rec;
    if (reread(key, fresh))
        rec = fresh;
    calcRecord(rec);
    rows_[size_t(cur_)] = rec;
    keys_[size_t(cur_)] = key;
    buffer_.clear();
    modified_ = false;
    setState(DataSetState::Browse);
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
    rows_.erase(rows_.begin() + cur_);
    keys_.erase(keys_.begin() + cur_);
    buffer_.clear();
    modified_ = false;
    int row = rowBeforeInsert_;
    if (rows_.empty())
        row = -1;
    else
        row = std::clamp(row < 0 ? cur_ : row, 0, rowCount() - 1);
    cur_ = row;
    eof_ = rows_.empty();
    bof_ = rows_.empty();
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
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (rows_.empty())
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (isReadOnly())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    notifyFollowersLeaving();
    if (beforeDelete)
        beforeDelete(*this);
    writeDelete(rows_[size_t(cur_)], keys_[size_t(cur_)]);
    if (state_ == DataSetState::Edit) {
        buffer_.clear();
        modified_ = false;
        setState(DataSetState::Browse);
    }
    rows_.erase(rows_.begin() + cur_);
    keys_.erase(keys_.begin() + cur_);
    cur_ = rows_.empty() ? -1 : std::min(cur_, rowCount() - 1);
    eof_ = rows_.empty();
    bof_ = rows_.empty();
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
    leaveRow();
    loadRows(currentKey(), cur_);
}

// ---- fields from a result ---------------------------------------------------

void DataSet::clearDynamicFields()
{
    if (!declared_)
        fields_.clear();
}

void DataSet::setFieldsFromColumns(const QStringList &names, const QStringList &declTypes,
                                   const std::vector<Record> &rows)
{
    if (declared_)
        return;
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
        for (const Record &r : rows) {
            const QVariant &v = r[c];
            if (v.isNull())
                continue;
            switch (v.metaType().id()) {
            case QMetaType::LongLong: return FieldKind::Integer;
            case QMetaType::QString: return FieldKind::String;
            default: return FieldKind::Float;
            }
        }
        return FieldKind::Float;
    };
    // Keep the field objects when the columns are the same, so that bound
    // controls holding a field keep a valid one across reruns.
    bool same = int(fields_.size()) == names.size();
    for (int c = 0; same && c < names.size(); ++c)
        same = fields_[size_t(c)]->fieldName() == names[c];
    if (same)
        return;
    fields_.clear();
    for (int c = 0; c < names.size(); ++c)
        fields_.push_back(std::make_unique<Field>(this, c, names[c], kindOf(c), 0, false));
}

} // namespace platform::data
