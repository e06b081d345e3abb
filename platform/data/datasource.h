#pragma once
// Links a data set to its controls and tells them when the data set opens or
// closes, its rows or current record change, its state changes, or a field
// of the current record takes a new value.

#include <QObject>
#include <QPointer>

namespace platform::data {

class DataSet;
class Field;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet *dataSet = nullptr, QObject *parent = nullptr);
    DataSet *dataSet() const;
    void setDataSet(DataSet *dataSet);

signals:
    void activeChanged();
    void rowsReset();
    void recordChanged();
    void stateChanged();
    void fieldChanged(platform::data::Field *field);
    // Another data set was put behind this source.
    void dataSetChanged();
    // Any of the above: the bound control should show its data anew.
    void dataChanged();

private:
    QPointer<DataSet> dataSet_;
};

} // namespace platform::data
