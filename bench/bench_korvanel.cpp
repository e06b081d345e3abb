// Korvanel on a large register: from start to the main window drawn, peak
// memory, a keystroke in the name filter of the patient grid, "Обновить"
// of the patients and moving between patients; beside them the bare SQLite
// C API running the statements the program ran (captured as it ran them)
// and stepping every row, and the stock sqlite3 tool running those of the
// start as a whole process. Every run is a fresh process; the figures are
// medians. Prints the figures; never fails on time.
//
//   xvfb-run -s "-screen 0 1280x1024x24" ./bench_korvanel [--data DIR] [--runs N]
//   QT_QPA_PLATFORM=offscreen ./bench_korvanel --patients 1000 --results 10000

#include "benchsupport.h"

#include "startup.h"
#include "intens.h"
#include "zas.h"

#include "platform/guard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

const char kUsage[] = "usage: bench_korvanel [--data DIR] [--runs N] [--patients N] [--results N]\n";

// The filter's keystrokes: the start of a surname typed ("сок", for
// Соколов), each letter keeping fewer rows, then taken back.
struct Key {
    int code;
    const char *text;
};
const Key kKeys[] = {{0x0421, "с"},           {0x041E, "о"},           {0x041A, "к"},
                     {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}};
constexpr int kMoves = 20;
constexpr int kRefreshes = 2;

template <class T>
T *find(QObject *root, const char *name)
{
    T *w = root->findChild<T *>(QString::fromLatin1(name));
    if (!w) {
        std::fprintf(stderr, "no %s in the window\n", name);
        std::exit(1);
    }
    return w;
}

void key(QWidget *target, const Key &k)
{
    const QString text = QString::fromUtf8(k.text);
    QKeyEvent press(QEvent::KeyPress, k.code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, k.code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// What a user does once the window is up; every figure is the time until
// the grids concerned have been drawn again.
void interact(QWidget *window, const QString &statementsFile)
{
    bench::spin(500); // the window settles into the work area
    bench::report("peak_at_window_mib", bench::peakMiB());

    auto *patients = find<QAbstractItemView>(window, "cxGrid1");
    auto *results = find<QAbstractItemView>(window, "cxGrid2");

    // The name filter drops down from the "Ф.И.О." title.
    auto *filterButton = find<QToolButton>(window, "cxGrid1FilterButton");
    filterButton->click();
    bench::spin(50);
    auto *filter = find<QLineEdit>(window, "cxGrid1Filter");
    int n = 0;
    for (const Key &k : kKeys) {
        const double ms = bench::msUntilPainted({patients->viewport()}, [&] { key(filter, k); });
        bench::report(qPrintable(QStringLiteral("filter_key%1_ms").arg(++n)), ms);
    }
    if (auto *menu = filterButton->findChild<QMenu *>())
        menu->hide();
    bench::spin(100);

    QObject *navigator = find<QObject>(window, "bsSkinDBNavigator1");
    auto *refresh = find<QAbstractButton>(navigator, "nbRefresh");
    for (int i = 1; i <= kRefreshes; ++i) {
        bench::statements::setPhase(i == 1 ? QStringLiteral("refresh") : QString());
        const double ms = bench::msUntilPainted({patients->viewport()}, [&] { refresh->click(); });
        bench::report(qPrintable(QStringLiteral("refresh%1_ms").arg(i)), ms);
    }

    auto *next = find<QAbstractButton>(navigator, "nbNext");
    for (int i = 1; i <= kMoves; ++i) {
        bench::statements::setPhase(i == 1 ? QStringLiteral("move") : QString());
        const double ms =
            bench::msUntilPainted({patients->viewport(), results->viewport()}, [&] { next->click(); });
        bench::report(qPrintable(QStringLiteral("move%1_ms").arg(i)), ms);
    }
    bench::statements::setPhase(QString());
    auto *last = find<QAbstractButton>(navigator, "nbLast");
    bench::report("last_ms", bench::msUntilPainted({patients->viewport(), results->viewport()},
                                                   [&] { last->click(); }));

    bench::report("peak_end_mib", bench::peakMiB());
    bench::statements::save(statementsFile);
    bench::endChild();
}

// Reports the moment the splash goes away.
class HideWatch : public QObject {
public:
    HideWatch(QWidget *w, const QElapsedTimer &clock) : clock_(clock) { w->installEventFilter(this); }
    double hiddenMs = -1;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide && hiddenMs < 0)
            hiddenMs = clock_.nsecsElapsed() / 1e6;
        return false;
    }

private:
    const QElapsedTimer &clock_;
};

// One start of the program, in the register's folder, as korvanel::run does it.
int programRun(int argc, char **argv, const QString &statementsFile)
{
    bench::ProgramStart start;
    platform::Application app(argc, argv);
    const double appReady = start.ms();
    korvanel::Forms forms = korvanel::createForms(app);
    const double formsReady = start.ms();

    bench::FirstPaint splash(forms.Form18.get(), start.clock());
    HideWatch splashHidden(forms.Form18.get(), start.clock());
    bench::FirstPaint window(forms.Form17.get(), start.clock());
    QWidget *w = forms.Form17.get();
    window.then = [&] {
        start.windowDrawn();
        bench::report("app_ready_ms", appReady);
        bench::report("forms_created_ms", formsReady);
        bench::report("splash_painted_ms", splash.doneMs);
        bench::report("splash_hidden_ms", splashHidden.hiddenMs);
        bench::report("window_drawn_ms", window.doneMs);
        QTimer::singleShot(0, w, [w, statementsFile] { interact(w, statementsFile); });
    };
    forms.Form17->show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "program") == 0)
            return programRun(argc, argv, QString::fromLocal8Bit(argv[3]));
        if (qstrcmp(argv[2], "raw") == 0 && argc >= 5)
            bench::rawChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                            {QStringLiteral("start"), QStringLiteral("refresh"), QStringLiteral("move")});
        return 2;
    }

    QCoreApplication app(argc, argv);
    const bench::Options o = bench::parseOptions(app.arguments().mid(1), {}, kUsage);
    const QString folder = bench::korvanelFolder(o);
    const QString db = QDir(folder).filePath(QStringLiteral("Korvanel.mdb"));
    const bench::SideBySide runs = bench::runSideBySide(o.runs, db, folder);
    const auto &prog = runs.program;
    const auto &raw = runs.raw;
    auto med = bench::medianOf;

    // The splash holds the screen for its 100 ticks of 3 ms.
    constexpr double kSplashMs = 300;
    const double drawn = med(prog, "window_drawn_ms");
    const double rawStart = med(raw, "raw_start_ms");
    std::printf("\nKorvanel, %s (%s build, %s); medians of %d runs, each a fresh process\n", qPrintable(db),
                BENCH_BUILD_TYPE, qPrintable(bench::platformName()), o.runs);
    std::printf("  (before main(): %.0f ms; the times below count from main())\n", med(prog, "before_main_ms"));
    using bench::number;
    using bench::printRow;
    printRow(QString(), QStringLiteral("program"), QStringLiteral("raw C API"));
    printRow(QStringLiteral("application object ready"), number(med(prog, "app_ready_ms"), 0, "ms"));
    printRow(QStringLiteral("main form created (tables open)"), number(med(prog, "forms_created_ms"), 0, "ms"));
    printRow(QStringLiteral("splash drawn"), number(med(prog, "splash_painted_ms"), 0, "ms"));
    printRow(QStringLiteral("splash gone"), number(med(prog, "splash_hidden_ms"), 0, "ms"));
    printRow(QStringLiteral("main window drawn"), number(drawn, 0, "ms"), number(rawStart, 1, "ms"),
             QStringLiteral("%1 rows").arg(med(raw, "raw_start_rows")));
    printRow(QStringLiteral("  less the splash's own 300 ms"), number(drawn - kSplashMs, 0, "ms"), QString(),
             QStringLiteral("ratio %1").arg((drawn - kSplashMs) / rawStart, 0, 'f', 1));
    bench::printToolRow(bench::kToolRow, runs.tool, drawn - kSplashMs);
    printRow(QStringLiteral("peak memory with the window up"), number(med(prog, "peak_at_window_mib"), 1, "MiB"),
             number(med(raw, "raw_peak_mib"), 1, "MiB"));
    const std::vector<double> keys = bench::pooled(prog, QStringLiteral("filter_key"), int(std::size(kKeys)));
    printRow(QStringLiteral("\"Ф.И.О.\" filter, one keystroke"), number(bench::median(keys), 1, "ms"), QString(),
             QStringLiteral("max %1 ms; с, о, к, ⌫, ⌫, ⌫").arg(bench::maximum(keys), 0, 'f', 1));
    const std::vector<double> refreshes = bench::pooled(prog, QStringLiteral("refresh"), kRefreshes);
    printRow(QStringLiteral("\"Обновить\" of the patients"), number(bench::median(refreshes), 1, "ms"),
             number(med(raw, "raw_refresh_ms"), 1, "ms"), QStringLiteral("%1 rows").arg(med(raw, "raw_refresh_rows")));
    const std::vector<double> moves = bench::pooled(prog, QStringLiteral("move"), kMoves);
    printRow(QStringLiteral("next patient, with its results"), number(bench::median(moves), 2, "ms"),
             number(med(raw, "raw_move_ms"), 2, "ms"),
             QStringLiteral("max %1 ms; %2 rows").arg(bench::maximum(moves), 0, 'f', 1).arg(med(raw, "raw_move_rows")));
    printRow(QStringLiteral("last patient"), number(med(prog, "last_ms"), 1, "ms"));
    printRow(QStringLiteral("peak memory at the end"), number(med(prog, "peak_end_mib"), 1, "MiB"));
    return 0;
}
