#pragma once
// A field of a data set: its kind, its presentation, its declared condition,
// and access to its value in the data set's current record.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <Qt>

namespace platform::data {

class DataSet;

enum class FieldKind {
    AutoInc,  // integer numbered by the database, read-only
    Integer,
    Float,    // double precision
    Decimal,  // fixed point, four decimal places
    DateTime,
    String,   // text with a declared size in characters
    Memo,     // text of any length
};

class Field {
public:
    Field(DataSet *owner, int index, const QString &name, FieldKind kind, int size, bool calculated);

    DataSet *dataSet() const { return owner_; }
    int index() const { return index_; }
    const QString &fieldName() const { return name_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }
    bool isCalculated() const { return calculated_; }
    bool isNumeric() const;

    // Presentation.
    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString &label) { label_ = label; }
    int displayWidth() const;
    void setDisplayWidth(int chars) { displayWidth_ = chars; }
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment a) { alignment_ = a; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool isReadOnly() const { return readOnly_ || kind_ == FieldKind::AutoInc; }
    void setReadOnly(bool r) { readOnly_ = r; }
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString &f) { displayFormat_ = f; }

    // Declared condition, an SQL condition over the field's own value, tested
    // when the row is stored ("Na>=20 and Na<250 or Na is NULL",
    // "Between 1 And 10"); an unknown (NULL) result fails it.
    void setConstraint(const QString &condition, const QString &message);
    QString constraint() const { return constraint_; }
    QString constraintMessage() const { return constraintMessage_; }

    // The value in the data set's current record (the edit buffer while a
    // row is edited or inserted; the record being calculated in calc fields).
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    void setValue(const QVariant &v);
    void clear() { setValue(QVariant()); }

    double asFloat() const;    // NULL reads as 0
    qint64 asInteger() const;  // NULL reads as 0
    QString asString() const;  // NULL reads as ""
    QDateTime asDateTime() const;
    // A variant read as a number: NULL is "Invalid variant type conversion".
    double asVariantDouble() const;

    QString displayText() const { return textOf(value()); }
    void setText(const QString &text); // "" stores NULL; ConvertError when unfit

    // Presentation of any value of this field (used for rows not current).
    QString textOf(const QVariant &v) const;
    // Converts a stored or typed value to this field's kind (throws ConvertError).
    QVariant normalize(const QVariant &raw) const;
    QVariant fromText(const QString &text) const;

private:
    DataSet *owner_;
    int index_;
    QString name_;
    FieldKind kind_;
    int size_;
    bool calculated_;
    QString label_;
    int displayWidth_ = -1;
    Qt::Alignment alignment_ = {};
    bool visible_ = true;
    bool readOnly_ = false;
    QString displayFormat_;
    QString constraint_;
    QString constraintMessage_;
};

} // namespace platform::data
