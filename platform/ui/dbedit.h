#pragma once
// Edit box bound to one field of a data source.
//
// It shows the field's text in the current record. Typing starts editing
// the row (on an empty data set a new row). The field takes the typed text
// when the box is left or Enter is pressed, and also just before the data
// set stores or leaves the row, whoever started that (a button, the
// navigator, a move), so the stored row holds what the box shows. Text that
// does not convert shows its message there and stays in the box for
// correction; a store or move it was meant for does not happen.
//
// The box shows the field's text, display format included, also while it
// is edited; only a text the user changed goes back to the field, so a
// shown "1 234" or a rounded "-5" never replaces the value behind it. Esc
// puts the field's value back and drops what was typed.
//
// The maximum length applies to typing only: a longer stored value is
// shown in full. Numeric fields take digits, signs, the exponent letter and
// the locale's decimal separator; any other character is refused with a beep.

#include <QLineEdit>

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {

class FieldLink;

class DbEdit : public QLineEdit {
    Q_OBJECT
    // Replace QLineEdit's own: that one would also cut values shown from the field.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

public:
    explicit DbEdit(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source);
    platform::data::DataSource *dataSource() const;
    platform::data::DataSet *dataSet() const;
    void setFieldName(const QString &name);
    QString fieldName() const;
    // The bound field, looked up anew; nullptr when closed or missing.
    platform::data::Field *field() const;

    // Longest text the user may type; 0 (the default) means a text field's
    // declared size, or no limit for other fields.
    void setMaxLength(int length);
    int maxLength() const { return maxLength_; }
    int effectiveMaxLength() const;

    // Read-only on request; also whenever the field or data set cannot change.
    void setReadOnly(bool readOnly);

    // Hands typed text still pending to the field (starting the edit if
    // needed). Throws ConvertError for text that does not convert; the text
    // then stays in the box. Nothing happens when nothing was typed. The
    // data set calls it before it stores or leaves the row.
    void commit();
    // True while typed text has not been taken by the field for good.
    bool hasPendingText() const { return pending_; }

protected:
    // How the field's value is shown, and how typed text becomes its value;
    // the date and time editors change both.
    virtual QString textFromField(const platform::data::Field &field) const;
    virtual void storeText(platform::data::Field &field, const QString &text) const;

    // Shows the field anew, dropping anything typed.
    void showField();

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    FieldLink *link() const { return link_; }

private:
    void linkChanged(int change, platform::data::Field *field);
    void userEdited(const QString &text);
    int refusedChars(const QString &chars) const; // characters a numeric field refuses
    bool startEdit();
    void commitGuarded();
    void updateReadOnly();

    FieldLink *link_;
    int maxLength_ = 0;
    bool userReadOnly_ = false;
    bool pending_ = false;    // typed text not yet committed
    bool selfChange_ = false; // changes of the data set caused by this box
    bool committing_ = false;
    QString accepted_;        // the text last accepted, to undo a refused paste
    QString shown_;           // the field's text as last shown
};

} // namespace platform::ui
