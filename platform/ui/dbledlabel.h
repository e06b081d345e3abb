#pragma once
// LED read-out bound to one field: shows the field's text in the current
// record, and nothing when there is no value to show (NULL, no current
// record, a closed data set, a field the data set does not have).

#include "platform/ui/ledlabel.h"

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {

class FieldLink;

class DbLedLabel : public LedLabel {
    Q_OBJECT
public:
    explicit DbLedLabel(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const;
    void setFieldName(const QString &name);
    QString fieldName() const;
    // The bound field, looked up anew; nullptr when there is none to show.
    platform::data::Field *field() const;

private:
    void showField();

    FieldLink *link_;
};

} // namespace platform::ui
