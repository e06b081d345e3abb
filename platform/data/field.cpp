/*
 * Converts a field's values between the stored form, typed text and display text, by field kind. A
 * Field holds no value itself: value and setValue go through the owning data set's current record
 * at the field's index, and the as-readers, displayText and setText build on them. normalize
 * brings a raw value, read or typed, to the field's kind and passes strings to fromText where they
 * need parsing. fromText parses typed text and throws ConvertError for a date-time it cannot read.
 */
#include "platform/data/field.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/errors.h"
#include "platform/text/numbers.h"

#include <cmath>

namespace platform::data {

namespace {

// A date-time on this day is shown as its time alone (see textOf).
const QDate kDayZero(1899, 12, 30);

// Rounds to four decimal places, as a Decimal keeps them: 2.34567 gives 23456.7, rounded 23457, so
// 2.3457.
double roundTo4(double v) { return std::round(v * 10000.0) / 10000.0; }

// A date, with or without a time of day, typed in the locale's short form
// (or as dd.MM.yyyy, or as stored). Date and time are read apart, never as
// a local date-time: every wall-clock value is taken as typed, even one that
// a daylight-saving or zone change skipped where the program runs.
QDateTime parseTypedDateTime(const QString &t)
{
    const QLocale loc = text::locale();
    const QString dateFormat = loc.dateFormat(QLocale::ShortFormat);
    // The date is as many blank-separated parts as its format has.
    const int dateParts = int(dateFormat.count(QLatin1Char(' '))) + 1;
    const auto skip = QString::SectionSkipEmpty;
    // Whatever follows the date's parts is the time. With a date format without blanks, "d 14:05"
    // splits into the date "d" and the time "14:05"; a lone date leaves the time part empty.
    // SectionSkipEmpty keeps repeated blanks from making empty parts.
    const QString timePart = t.section(QLatin1Char(' '), dateParts, -1, skip);
    if (!timePart.isEmpty()) {
        // The time is tried in the locale's short form, then HH:mm:ss, then HH:mm, and the first
        // that reads wins.
        const QDate d = loc.toDate(t.section(QLatin1Char(' '), 0, dateParts - 1, skip), dateFormat);
        if (d.isValid())
            for (const QString &timeFormat :
                 {loc.timeFormat(QLocale::ShortFormat), QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
                const QTime time = loc.toTime(timePart, timeFormat);
                if (time.isValid())
                    return platform::data::wallClock(d, time);
            }
    } else {
        // With no time part, the locale's short date is tried first, then dd.MM.yyyy, and the
        // result is at midnight.
        for (const QString &format : {dateFormat, QStringLiteral("dd.MM.yyyy")}) {
            const QDate d = loc.toDate(t, format);
            if (d.isValid())
                return platform::data::wallClock(d, QTime(0, 0));
        }
    }
    // Text neither form reads is tried as the stored form; an invalid result makes fromText throw.
    return platform::data::dateTimeFromStorage(t);
}

} // namespace

Field::Field(DataSet *owner, int index, const QString &name, FieldKind kind, int size, bool calculated)
    : owner_(owner), index_(index), name_(name), kind_(kind), size_(size), calculated_(calculated)
{
}

bool Field::isNumeric() const
{
    switch (kind_) {
    case FieldKind::AutoInc:
    case FieldKind::Integer:
    case FieldKind::Float:
    case FieldKind::Decimal: return true;
    default: return false;
    }
}

int Field::displayWidth() const
{
    // A width set to 0 or more wins; the default -1 picks by kind. A String of size 30 is 30 wide,
    // and one without a size is 20.
    if (displayWidth_ >= 0)
        return displayWidth_;
    switch (kind_) {
    case FieldKind::String: return size_ > 0 ? size_ : 20;
    case FieldKind::Memo: return 10;
    case FieldKind::DateTime: return 18;
    default: return 10;
    }
}

Qt::Alignment Field::alignment() const
{
    // An empty alignment means unset: numeric kinds go right, others left.
    if (alignment_)
        return alignment_;
    return isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

void Field::setConstraint(const QString &condition, const QString &message)
{
    constraint_ = condition;
    constraintMessage_ = message;
}

QVariant Field::value() const { return owner_->currentValue(index_); }

void Field::setValue(const QVariant &v) { owner_->setCurrentValue(index_, v); }

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    return v.isNull() ? 0 : v.toLongLong();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    // Float and Decimal use the general number format and ignore displayFormat; integer kinds and
    // all other kinds go through textOf, so an Integer with a display format shows that picture
    // here.
    if (isNumeric() && kind_ != FieldKind::AutoInc && kind_ != FieldKind::Integer)
        return text::formatGeneral(v.toDouble());
    return textOf(v);
}

QDateTime Field::asDateTime() const { return dateTimeFromStorage(value()); }

double Field::asVariantDouble() const
{
    const QVariant v = value();
    // Unlike asFloat, which reads NULL as 0, both NULL and a value that is no number throw
    // VariantError.
    if (v.isNull())
        throw VariantError();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw VariantError();
    return d;
}

QString Field::textOf(const QVariant &v) const
{
    if (v.isNull())
        return {};
    switch (kind_) {
    case FieldKind::AutoInc:
    case FieldKind::Integer:
    case FieldKind::Float:
    case FieldKind::Decimal: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) // no number: what the file holds
            return v.toString();
        // A display format applies to every numeric kind before any other formatting.
        if (!displayFormat_.isEmpty())
            return text::formatPicture(d, displayFormat_);
        // Integer kinds print through toLongLong, so they show no decimals or exponent.
        if (kind_ == FieldKind::AutoInc || kind_ == FieldKind::Integer)
            return QString::number(v.toLongLong());
        return text::formatGeneral(d);
    }
    case FieldKind::DateTime: {
        const QDateTime dt = dateTimeFromStorage(v);
        if (!dt.isValid())
            return v.toString();
        const QLocale loc = text::locale();
        // That day shows only the time, a midnight time shows only the date, and any other value
        // shows the date with the time to the second.
        if (dt.date() == kDayZero)
            return loc.toString(dt.time(), QStringLiteral("HH:mm:ss"));
        const QString date = loc.toString(dt.date(), QLocale::ShortFormat);
        if (dt.time() == QTime(0, 0))
            return date;
        return date + QLatin1Char(' ') + loc.toString(dt.time(), QStringLiteral("HH:mm:ss"));
    }
    case FieldKind::String:
    case FieldKind::Memo: break;
    }
    return v.toString();
}

QVariant Field::fromText(const QString &text) const
{
    if (text.isEmpty())
        return {};
    switch (kind_) {
    case FieldKind::AutoInc:
    case FieldKind::Integer: return qlonglong(text::parseInteger(text));
    case FieldKind::Float: return text::parseNumber(text);
    // Parsed like Float, then cut to the four places a Decimal keeps.
    case FieldKind::Decimal: return roundTo4(text::parseNumber(text));
    case FieldKind::DateTime: {
        // Trimmed so outer blanks do not change how the text splits into date and time parts.
        const QDateTime dt = parseTypedDateTime(text.trimmed());
        if (!dt.isValid())
            throw ConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return dt;
    }
    // Cut to the declared size: with size 5, "abcdefg" becomes "abcde". A size of 0 or less keeps
    // all of the text.
    case FieldKind::String: return size_ > 0 ? text.left(size_) : text;
    case FieldKind::Memo: return text;
    }
    return text;
}

void Field::setText(const QString &text) { setValue(fromText(text)); }

QVariant Field::normalize(const QVariant &raw) const
{
    if (raw.isNull())
        return {};
    const int type = raw.metaType().id();
    // A string for a numeric kind is read as typed text, so locale number forms apply; String,
    // Memo and DateTime handle strings in their own branches.
    if (type == QMetaType::QString && kind_ != FieldKind::String && kind_ != FieldKind::Memo
        && kind_ != FieldKind::DateTime)
        return fromText(raw.toString());
    switch (kind_) {
    case FieldKind::AutoInc:
    case FieldKind::Integer: {
        if (type == QMetaType::Double) {
            const double d = raw.toDouble();
            // A Double becomes an integer only without a fraction: 3.0 gives 3, while 3.5 throws
            // ConvertError.
            if (d != std::floor(d))
                throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text::formatGeneral(d)));
            return qlonglong(d);
        }
        return raw.toLongLong();
    }
    case FieldKind::Float: return raw.toDouble();
    case FieldKind::Decimal: return roundTo4(raw.toDouble());
    case FieldKind::DateTime: {
        const QDateTime dt = dateTimeFromStorage(raw);
        // A value the stored form cannot read is tried as typed text, which throws ConvertError
        // when that fails too.
        if (!dt.isValid())
            return fromText(raw.toString());
        return dt;
    }
    case FieldKind::String: {
        const QString s = raw.toString();
        return size_ > 0 ? s.left(size_) : s;
    }
    case FieldKind::Memo: return raw.toString();
    }
    return raw;
}

} // namespace platform::data
