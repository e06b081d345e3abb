#pragma once
// Date and time editors bound to a date-time field. Both are edit boxes
// (empty for NULL, typing starts editing the row, the field takes the
// text when the box is left). The date editor also drops down a calendar;
// a picked or typed date keeps the time of day the field already had. The
// time editor stores a time of day on the toolkit's day zero, 1899-12-30.

#include "platform/ui/dbedit.h"

#include <QDate>

class QAction;
class QCalendarWidget;

namespace platform::ui {

class DbDateEdit : public DbEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);

    // Drops the calendar down under the box, on the field's date (today for NULL).
    void showCalendar();
    // The drop-down calendar (made on first use).
    QCalendarWidget *calendar();

    // The date text form: the locale's short date with a four-digit year.
    static QString dateFormat();

protected:
    QString textFromField(const platform::data::Field &field) const override;
    void storeText(platform::data::Field &field, const QString &text) const override;

private:
    void pick(const QDate &date);

    QAction *dropDown_;
    QCalendarWidget *calendar_ = nullptr;
};

class DbTimeEdit : public DbEdit {
    Q_OBJECT
public:
    explicit DbTimeEdit(QWidget *parent = nullptr);

protected:
    QString textFromField(const platform::data::Field &field) const override;
    void storeText(platform::data::Field &field, const QString &text) const override;
};

} // namespace platform::ui
