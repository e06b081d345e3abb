/*
 * Forwards each change signal of the data set behind it as its own signal, each followed by
 * dataChanged, so a bound control can follow one signal; setDataSet swaps that data set and
 * announces the swap.
 */
#include "platform/data/datasource.h"

#include "platform/data/dataset.h"

namespace platform::data {

DataSource::DataSource(DataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSet *DataSource::dataSet() const { return dataSet_; }

void DataSource::setDataSet(DataSet *dataSet)
{
    // Cuts every connection from the former data set to this source, so it no longer drives the
    // controls.
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    if (dataSet_) {
        connect(dataSet_, &DataSet::activeChanged, this, [this] { emit activeChanged(); emit dataChanged(); });
        connect(dataSet_, &DataSet::rowsReset, this, [this] { emit rowsReset(); emit dataChanged(); });
        connect(dataSet_, &DataSet::recordChanged, this, [this] { emit recordChanged(); emit dataChanged(); });
        connect(dataSet_, &DataSet::stateChanged, this, [this] { emit stateChanged(); emit dataChanged(); });
        connect(dataSet_, &DataSet::fieldChanged, this, [this](Field *f) { emit fieldChanged(f); emit dataChanged(); });
    }
    // Emitted even when the same data set is set again.
    emit dataSetChanged();
    emit dataChanged();
}

} // namespace platform::data
