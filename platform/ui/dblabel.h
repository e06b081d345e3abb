#pragma once
// Label bound to one field: shows the field's text in the current record
// (plain text, whatever the value holds), empty when there is none.

#include <QLabel>

namespace platform::data {
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {

class FieldLink;

class DbLabel : public QLabel {
    Q_OBJECT
public:
    explicit DbLabel(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const;
    void setFieldName(const QString &name);
    QString fieldName() const;
    platform::data::Field *field() const;

private:
    void showField();

    FieldLink *link_;
};

} // namespace platform::ui
