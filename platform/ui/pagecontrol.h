#pragma once
// The pages of a page control, created from a table: one row a page, with
// its component name and caption, and the member that keeps it.

#include <QString>
#include <initializer_list>

class QTabWidget;
class QWidget;

namespace platform::ui {

struct Sheet {
    QWidget **widget; // receives the page
    const char *name; // its objectName
    QString caption;
};

// Adds an empty page for each sheet, in order, and shows the first.
void addSheets(QTabWidget *pages, std::initializer_list<Sheet> sheets);

} // namespace platform::ui
