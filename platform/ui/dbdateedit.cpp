/*
 * Date and time editors that turn a stored date-time into box text and back. The date editor shows
 * the date in the locale's short form with a four-digit year, parses typed text against that form
 * and then the plain short form, and keeps the field's old time of day. Its calendar popup is
 * built on first use and writes a picked date the same way, starting the row edit if needed. The
 * time editor accepts H:mm:ss or H:mm and stores the time on a fixed day. In both editors, empty
 * text stores NULL.
 */
#include "platform/ui/dbdateedit.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/text/numbers.h"
#include "platform/ui/fieldlink.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPainter>

namespace platform::ui {

using platform::data::Field;

namespace {

// The day DbTimeEdit puts every stored time of day on, so all rows of a time field share one date.
const QDate kDayZero(1899, 12, 30);

// Draws the 16x16 drop-down icon: a white page outline with a dark header bar and a 3-by-2 grid of
// day dots.
QIcon calendarGlyph()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink(0x30, 0x30, 0x30);
    p.setPen(ink);
    p.setBrush(Qt::white);
    p.drawRect(2, 3, 12, 11);
    p.fillRect(2, 3, 13, 3, ink);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillRect(4 + col * 3, 8 + row * 3, 2, 2, ink);
    p.end();
    return QIcon(pm);
}

} // namespace

// ---- date -------------------------------------------------------------------

DbDateEdit::DbDateEdit(QWidget *parent) : DbEdit(parent)
{
    dropDown_ = addAction(calendarGlyph(), QLineEdit::TrailingPosition);
    dropDown_->setToolTip(tr("Calendar"));
    connect(dropDown_, &QAction::triggered, this, &DbDateEdit::showCalendar);
    // Read-only state can change with each link change, so the calendar button follows it; the
    // next line sets it once for the start.
    connect(link(), &FieldLink::changed, this, [this] { dropDown_->setEnabled(!isReadOnly()); });
    dropDown_->setEnabled(!isReadOnly());
}

QString DbDateEdit::dateFormat()
{
    QString f = text::locale().dateFormat(QLocale::ShortFormat);
    // A short format such as "dd.MM.yy" becomes "dd.MM.yyyy", so a two-digit year is never shown.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString DbDateEdit::textFromField(const Field &field) const
{
    const QDateTime dt = platform::data::dateTimeFromStorage(field.value());
    return dt.isValid() ? text::locale().toString(dt.date(), dateFormat()) : QString();
}

void DbDateEdit::storeText(Field &field, const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        field.setValue(QVariant());
        return;
    }
    const QLocale loc = text::locale();
    // The four-digit form is tried first; the locale's own short form is the fallback, so a typed
    // two-digit year still converts.
    QDate d = loc.toDate(t, dateFormat());
    if (!d.isValid())
        d = loc.toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    const QDateTime old = platform::data::dateTimeFromStorage(field.value());
    // Only the date changes: an existing time of day is kept, and midnight is used when the field
    // held no valid date-time.
    field.setValue(platform::data::wallClock(d, old.isValid() ? old.time() : QTime(0, 0)));
}

QCalendarWidget *DbDateEdit::calendar()
{
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("calendar"));
        // As a popup it closes on a click outside it; pick hides it after a choice.
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        // Both a single click and activation (double click or Enter) go to pick.
        connect(calendar_, &QCalendarWidget::clicked, this, &DbDateEdit::pick);
        connect(calendar_, &QCalendarWidget::activated, this, &DbDateEdit::pick);
    }
    return calendar_;
}

void DbDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    QCalendarWidget *cal = calendar();
    const Field *f = field();
    const QDateTime dt = f ? platform::data::dateTimeFromStorage(f->value()) : QDateTime();
    cal->setSelectedDate(dt.isValid() ? dt.date() : QDate::currentDate());
    cal->adjustSize();
    // Placed just under the box's bottom-left corner, in screen coordinates.
    cal->move(mapToGlobal(QPoint(0, height())));
    cal->show();
    cal->setFocus(Qt::PopupFocusReason);
}

void DbDateEdit::pick(const QDate &date)
{
    if (calendar_)
        calendar_->hide();
    Field *f = field();
    if (!f || isReadOnly())
        return;
    // Starting the edit and writing the value run inside guarded; showField then shows the field's
    // value either way, dropping any typed text.
    guarded([&] {
        if (!dataSet()->isEditing())
            dataSet()->edit();
        const QDateTime old = platform::data::dateTimeFromStorage(f->value());
        f->setValue(platform::data::wallClock(date, old.isValid() ? old.time() : QTime(0, 0)));
    });
    showField();
}

// ---- time -------------------------------------------------------------------

DbTimeEdit::DbTimeEdit(QWidget *parent) : DbEdit(parent) {}

QString DbTimeEdit::textFromField(const Field &field) const
{
    const QDateTime dt = platform::data::dateTimeFromStorage(field.value());
    // Always shown with seconds, e.g. 9:05 as "09:05:00"; the date part is ignored.
    return dt.isValid() ? dt.time().toString(QStringLiteral("HH:mm:ss")) : QString();
}

void DbTimeEdit::storeText(Field &field, const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        field.setValue(QVariant());
        return;
    }
    QTime time;
    // "9:05" fails H:mm:ss and then matches H:mm, giving 09:05:00.
    for (const char *form : {"H:mm:ss", "H:mm"}) {
        time = QTime::fromString(t, QLatin1String(form));
        if (time.isValid())
            break;
    }
    if (!time.isValid())
        throw ConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    field.setValue(platform::data::wallClock(kDayZero, time));
}

} // namespace platform::ui
