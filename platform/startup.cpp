/*
 * Builds the forms under an exception guard, reporting a failure and returning 1; otherwise shows
 * the main window and runs the event loop.
 */
#include "platform/startup.h"

#include "platform/guard.h"

#include <QApplication>

namespace platform {

int runMainWindow(const std::function<QWidget *()> &createForms)
{
    QWidget *main = nullptr;
    try {
        main = createForms();
    } catch (...) {
        handleException(std::current_exception());
        return 1;
    }
    main->show();
    return QApplication::exec();
}

} // namespace platform
