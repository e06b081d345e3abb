// How long Korvanel takes to reach the screen: from process start to the
// splash's first paint, and to the main window's first paint after the
// splash has run its bar. Runs the real start-up sequence in-process, then
// quits. Example: QT_QPA_PLATFORM=offscreen ./bench_korvanel_startup

#include "intens.h"
#include "startup.h"
#include "zas.h"

#include "platform/guard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QElapsedTimer clock_;

// Milliseconds the process lived before main(), from /proc (10 ms steps).
double msBeforeMain()
{
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = stat.readAll();
    // Fields after the command name, which is in parentheses; starttime is field 22.
    const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = f.value(19).toDouble();
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Notes the time of a widget's first paint.
class FirstPaint : public QObject {
public:
    qint64 at = -1;
    std::function<void()> then;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && at < 0) {
            at = clock_.elapsed();
            if (then)
                then();
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    clock_.start();
    const double before = msBeforeMain();

    platform::Application app(argc, argv);
    const qint64 appReady = clock_.elapsed();

    // The program opens Korvanel.mdb in its working directory: an empty one
    // made from the schema, as the run script makes it.
    QTemporaryDir dir;
    QFile schema(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../korvanel/schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        return 1;
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("Korvanel.mdb")).toUtf8().constData(), &db);
    sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QDir::setCurrent(dir.path());
    // Making that file is no part of a real start: leave it out.
    clock_.restart();
    korvanel::Forms forms = korvanel::createForms(app);
    const qint64 formsReady = clock_.elapsed();

    FirstPaint splash, window;
    forms.Form18->installEventFilter(&splash);
    forms.Form17->installEventFilter(&window);
    // exit(), not quit(): quit() would close the main window and so ask the
    // exit prompt.
    window.then = [&] { QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); }); };

    forms.Form17->show();
    app.exec();

    std::printf("before main (from /proc, 10 ms steps): %.0f ms\n", before);
    std::printf("application object ready:  %lld ms after main\n", static_cast<long long>(appReady));
    std::printf("(the times below count from then, leaving out making the test database)\n");
    std::printf("forms created:             %lld ms after main\n", static_cast<long long>(formsReady));
    std::printf("splash first painted:      %lld ms after main\n", static_cast<long long>(splash.at));
    std::printf("main window first painted: %lld ms after main\n", static_cast<long long>(window.at));
    return 0;
}
