#pragma once
// Two pages over one client area, one shown at a time: a first page (say,
// the criteria a program opens on) and a second one (its working page).
// Switching hides one page and then shows the other, and changes nothing
// else: what each page holds (its current tab, typed text, positions)
// stays as it was.

#include <QObject>

class QWidget;

namespace platform::ui {

class PageSwitch : public QObject {
    Q_OBJECT
public:
    // Lays both pages over the whole of client and shows the first.
    PageSwitch(QWidget *client, QWidget *first, QWidget *second);

    // Hides the first page, then shows the second.
    void showSecond();
    // Hides the second page, then shows the first.
    void showFirst();

    QWidget *current() const;

private:
    QWidget *first_;
    QWidget *second_;
};

} // namespace platform::ui
