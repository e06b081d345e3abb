/*
 * Creates one empty, named tab page for each Sheet row, hands it back through the row's widget
 * pointer, then selects the first page.
 */
#include "platform/ui/pagecontrol.h"

#include <QTabWidget>

namespace platform::ui {

void addSheets(QTabWidget *pages, std::initializer_list<Sheet> sheets)
{
    for (const Sheet &s : sheets) {
        *s.widget = new QWidget;
        (*s.widget)->setObjectName(QLatin1String(s.name));
        pages->addTab(*s.widget, s.caption);
    }
    pages->setCurrentIndex(0);
}

} // namespace platform::ui
