#include "platform/guard.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

void handleException(std::exception_ptr ptr) noexcept
{
    try {
        std::rethrow_exception(ptr);
    } catch (const Abort &) {
        // refused on purpose: nothing to show
    } catch (const Error &e) {
        dialogs::showException(e.message());
    } catch (const std::exception &e) {
        dialogs::showException(QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs::showException(QStringLiteral("Unknown error"));
    }
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    auto *qt = new QTranslator(this);
    if (qt->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

void Application::setTitle(const QString &title)
{
    dialogs::setApplicationTitle(title);
}

} // namespace platform
