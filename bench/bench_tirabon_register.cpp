// Tirabon's register on a large database (by default 10,000 patients,
// 300,000 dated results and 3,000,000 readings of the day): from start to
// the window drawn, turning to the working page, moving to another patient
// with the navigator and with a cell click (which also reads the results,
// readings and count anew), and the pointer entering each glucose grid;
// each until what it changed is drawn, with the processor time it took
// (helper threads that paint included); beside them the bare SQLite C API
// running the statements the program ran (captured as it ran them) and
// stepping every row: from opening the file to closing it for the start,
// on the file already open for the rest; and the stock sqlite3 tool running
// those of the start as a whole process. Every run is a fresh process; the
// figures are medians. Prints the figures; never fails on time.
//
//   QT_QPA_PLATFORM=offscreen ./bench_tirabon_register [--data DIR] [--runs N]
//       [--patients N] [--results N] [--readings N]

#include "benchsupport.h"
#include "programrun.h"

#include "gluc.h"

#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/shapebutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

namespace {

const char kUsage[] =
    "usage: bench_tirabon_register [--data DIR] [--runs N] [--patients N] [--results N] [--readings N]\n";
constexpr int kMoves = 20;

// What the n-th run of an operation took: until drawn, as <name><n>_ms, and
// processor time meanwhile, as <name>_cpu<n>_ms (n empty for a single run).
void measure(const QString &name, const QString &n, const std::vector<QWidget *> &drawn,
             const std::function<void()> &action)
{
    const double cpu = bench::cpuSeconds();
    const double ms = bench::msUntilPainted(drawn, [&] { platform::guarded(action); });
    bench::report(qPrintable(name + n + QStringLiteral("_ms")), ms);
    bench::report(qPrintable(name + QStringLiteral("_cpu") + n + QStringLiteral("_ms")),
                  (bench::cpuSeconds() - cpu) * 1e3);
}

void clickCell(platform::ui::DbGrid *g, int row)
{
    g->scrollTo(g->model()->index(row, 0));
    const QPoint at = g->visualRect(g->model()->index(row, 0)).center();
    const QPoint global = g->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g->viewport(), &press);
    QCoreApplication::sendEvent(g->viewport(), &release);
}

// What a user does once the window is up; every figure is the time until
// the grids and charts concerned have been drawn again.
void interact(TForm1 &f, const QString &statementsFile)
{
    bench::spin(200);
    measure(QStringLiteral("working_page"), QString(), {f.DBGrid1->viewport(), f.cxGrid1->viewport(), f.DBChart1->viewport()},
            [&] { f.LMDShapeLabelButton1->click(); }); // "Дальше"
    bench::spin(200);

    // What a move of the patient changes on the screen.
    const std::vector<QWidget *> moved{f.DBGrid1->viewport(), f.cxGrid1->viewport(), f.cxGrid2->viewport(),
                                       f.DBChart1->viewport(), f.DBChart2->viewport()};
    QAbstractButton *next = f.DBNavigator1->button(platform::ui::NavButton::Next);
    for (int i = 1; i <= kMoves; ++i) {
        bench::statements::setPhase(i == 1 ? QStringLiteral("move") : QString());
        measure(QStringLiteral("move"), QString::number(i), moved, [&] { next->click(); });
    }
    for (int i = 1; i <= kMoves; ++i) {
        const int row = f.ADOTable1->currentRow() + 1;
        bench::statements::setPhase(i == 1 ? QStringLiteral("click") : QString());
        measure(QStringLiteral("click"), QString::number(i), moved, [&] { clickCell(f.DBGrid1, row); });
    }
    for (int i = 1; i <= kMoves; ++i) {
        bench::statements::setPhase(i == 1 ? QStringLiteral("enter_results") : QString());
        measure(QStringLiteral("enter_results"), QString::number(i), {f.cxGrid2->viewport()},
                [&] { bench::pointerEnters(f.cxGrid1); });
    }
    // The count alone is read again: nothing shown changes, so nothing is
    // drawn; the figure runs until the event loop is idle again.
    for (int i = 1; i <= kMoves; ++i) {
        bench::statements::setPhase(i == 1 ? QStringLiteral("enter_readings") : QString());
        const double cpu = bench::cpuSeconds();
        QElapsedTimer t;
        t.start();
        platform::guarded([&] { bench::pointerEnters(f.cxGrid2); });
        QCoreApplication::processEvents();
        bench::report(qPrintable(QStringLiteral("enter_readings%1_ms").arg(i)), t.nsecsElapsed() / 1e6);
        bench::report(qPrintable(QStringLiteral("enter_readings_cpu%1_ms").arg(i)),
                      (bench::cpuSeconds() - cpu) * 1e3);
    }
    bench::statements::setPhase(QString());
    bench::report("results_rows", f.ADOTable2->rowCount());
    bench::report("readings_rows", f.ADOTable3->rowCount());
    bench::report("peak_end_mib", bench::peakMiB());
    bench::statements::save(statementsFile);
    bench::endChild();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "program") == 0)
            return bench::runProgram(
                argc, argv, [] { return std::make_unique<TForm1>(); },
                [file = QString::fromLocal8Bit(argv[3])](TForm1 &f) { interact(f, file); });
        if (qstrcmp(argv[2], "raw") == 0 && argc >= 5)
            bench::rawChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                            {QStringLiteral("start"), QStringLiteral("move"), QStringLiteral("click"),
                             QStringLiteral("enter_results"), QStringLiteral("enter_readings")});
        return 2;
    }

    QCoreApplication app(argc, argv);
    const bench::Options o = bench::parseOptions(
        app.arguments().mid(1), {.runs = 5, .patients = 10000, .results = 300000, .readings = 3000000}, kUsage);
    const QString folder = bench::tirabonFolder(o);
    const QString db = QDir(folder).filePath(tirabon::kDatabaseFile);
    const bench::SideBySide runs = bench::runSideBySide(o.runs, db, folder);
    const auto &prog = runs.program;
    const auto &raw = runs.raw;
    auto med = bench::medianOf;

    using bench::number;
    using bench::printRow;
    std::printf("\nTirabon, %s (%s build, %s); medians of %d runs, each a fresh process\n", qPrintable(db),
                BENCH_BUILD_TYPE, qPrintable(bench::platformName()), o.runs);
    std::printf("  (before main(): %.0f ms; the times below count from main(); a patient has %.0f results,\n"
                "   a result %.0f readings)\n",
                med(prog, "before_main_ms"), med(prog, "results_rows"), med(prog, "readings_rows"));
    printRow(QString(), QStringLiteral("program"), QStringLiteral("raw C API"));
    printRow(QStringLiteral("application object ready"), number(med(prog, "app_ready_ms"), 0, "ms"));
    printRow(QStringLiteral("window created (tables open)"), number(med(prog, "form_created_ms"), 0, "ms"));
    bench::printStartRows(QStringLiteral("window drawn"), med(prog, "window_drawn_ms"), runs);
    printRow(QStringLiteral("peak memory with the window up"), number(med(prog, "peak_at_window_mib"), 1, "MiB"),
             number(med(raw, "raw_peak_mib"), 1, "MiB"));
    printRow(QStringLiteral("\"Дальше\": the working page drawn"), number(med(prog, "working_page_ms"), 1, "ms"),
             QString(), QStringLiteral("processor %1 ms").arg(med(prog, "working_page_cpu_ms"), 0, 'f', 1));

    struct Step {
        const char *prefix;
        const char *what;
    };
    const Step steps[] = {
        {"move", "next patient (navigator)"},
        {"click", "cell click on the next patient"},
        {"enter_results", "pointer onto the results grid"},
        {"enter_readings", "pointer onto the readings grid"},
    };
    for (const Step &s : steps) {
        const QString prefix = QLatin1String(s.prefix);
        const std::vector<double> ms = bench::pooled(prog, prefix, kMoves);
        const std::vector<double> cpu = bench::pooled(prog, prefix + QStringLiteral("_cpu"), kMoves);
        printRow(QLatin1String(s.what), number(bench::median(ms), 2, "ms"),
                 number(med(raw, qPrintable(QStringLiteral("raw_%1_read_ms").arg(prefix))), 2, "ms"),
                 QStringLiteral("max %1 ms; processor %2 ms; %3 rows")
                     .arg(bench::maximum(ms), 0, 'f', 1)
                     .arg(bench::median(cpu), 0, 'f', 2)
                     .arg(med(raw, qPrintable(QStringLiteral("raw_%1_rows").arg(prefix)))));
    }
    printRow(QStringLiteral("peak memory at the end"), number(med(prog, "peak_end_mib"), 1, "MiB"));
    return 0;
}
