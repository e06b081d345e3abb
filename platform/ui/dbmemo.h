#pragma once
// Multi-line text box bound to one (memo) field, with a vertical scroll
// bar. Like the edit box: typing starts editing the row, and the field takes
// the text when the box is left or the data set stores or leaves the row.
// Tab moves on to the next control; Enter starts a new line.

#include <QPlainTextEdit>

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {

class FieldLink;

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const;
    platform::data::DataSet *dataSet() const;
    void setFieldName(const QString &name);
    QString fieldName() const;
    platform::data::Field *field() const;

    QString text() const { return toPlainText(); }

    // Read-only on request; also whenever the field or data set cannot change.
    void setReadOnly(bool readOnly);

    // Hands typed text still pending to the field.
    void commit();
    bool hasPendingText() const { return pending_; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void linkChanged(int change, platform::data::Field *field);
    void userEdited();
    void showField();
    void updateReadOnly();

    FieldLink *link_;
    bool userReadOnly_ = false;
    bool pending_ = false;
    bool selfChange_ = false; // changes of the data set caused by this box
    bool showing_ = false;    // the box itself is changing its text
};

} // namespace platform::ui
