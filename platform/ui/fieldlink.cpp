/*
 * Ties a control to one named field of a data source's data set. Source signals become
 * changed(kind, field) signals. The field is found by name lazily and cached per data set and
 * fields version. An optional record updater stays registered on whichever data set the source
 * holds.
 */
#include "platform/ui/fieldlink.h"

#include "platform/data/dataset.h"
#include "platform/data/datasource.h"

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;

FieldLink::FieldLink(QObject *parent) : QObject(parent) {}

FieldLink::~FieldLink()
{
    // The updater stays registered on the data set until it is removed here.
    if (updaterOn_)
        updaterOn_->removeRecordUpdaters(this);
}

void FieldLink::setDataSource(DataSource *source)
{
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        // Opening, closing and replacing rows end with the record changed:
        // one refresh for each of them.
        connect(source_, &DataSource::recordChanged, this, [this] { emit changed(Change::Record, nullptr); });
        connect(source_, &DataSource::stateChanged, this, [this] { emit changed(Change::State, nullptr); });
        connect(source_, &DataSource::fieldChanged, this, [this](Field *f) { emit changed(Change::Field, f); });
        connect(source_, &DataSource::dataSetChanged, this, &FieldLink::dataSetSwapped);
        // The source's destruction also goes through dataSetSwapped, which moves the updater and
        // makes controls refresh.
        connect(source_, &QObject::destroyed, this, &FieldLink::dataSetSwapped);
    }
    dataSetSwapped();
}

void FieldLink::dataSetSwapped()
{
    attachUpdater();
    emit changed(Change::Record, nullptr);
}

void FieldLink::setRecordUpdater(std::function<void()> update)
{
    updater_ = std::move(update);
    attachUpdater();
}

void FieldLink::attachUpdater()
{
    if (updaterOn_)
        updaterOn_->removeRecordUpdaters(this);
    // Registered only when there is both an updater and a data set.
    updaterOn_ = updater_ ? dataSet() : nullptr;
    if (updaterOn_)
        updaterOn_->addRecordUpdater(this, updater_);
}

DataSet *FieldLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void FieldLink::setFieldName(const QString &name)
{
    if (name_ == name)
        return;
    name_ = name;
    // Clearing the cache forces a lookup under the new name.
    foundIn_ = nullptr;
    emit changed(Change::Record, nullptr);
}

Field *FieldLink::field() const
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || name_.isEmpty())
        return nullptr;
    // Looked up by name once, and again only when the fields were replaced.
    if (ds != foundIn_ || ds->fieldsVersion() != foundVersion_) {
        // The result is cached, null or not, until the data set or its fields version changes.
        found_ = ds->findField(name_);
        foundIn_ = ds;
        foundVersion_ = ds->fieldsVersion();
    }
    return found_;
}

bool FieldLink::hasRecord() const
{
    DataSet *ds = dataSet();
    return ds && ds->isActive() && ds->currentRow() >= 0;
}

bool FieldLink::canModify() const
{
    const Field *f = field();
    // dataSet() is not null here, because field() returned a field.
    return f && !f->isReadOnly() && !f->isCalculated() && !dataSet()->isReadOnly();
}

} // namespace platform::ui
