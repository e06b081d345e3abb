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

namespace {

constexpr char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";
bool g_noSharedMemorySet = false;

// On X, Qt hands every painted area to the server in shared memory and
// waits for the server to be done with it before painting again. For the
// small areas an idle window repaints a hundred times a second (a turning
// banner) that wait costs more than sending the pixels over the socket,
// which takes half the processor time. Set only for our own start (so
// that programs started from ours are not affected); the user's own
// setting stands.
int &beforeQt(int &argc)
{
    g_noSharedMemorySet = !qEnvironmentVariableIsSet(kNoSharedMemory);
    if (g_noSharedMemorySet)
        qputenv(kNoSharedMemory, "1");
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv) : QApplication(beforeQt(argc), argv)
{
    if (g_noSharedMemorySet)
        qunsetenv(kNoSharedMemory);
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
