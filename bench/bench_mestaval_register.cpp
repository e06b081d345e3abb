// Mestaval's register on a large database (10,000 patients, 300,000 days,
// 3,000,000 hourly volumes): from start to the window drawn and to the
// register tab drawn, moving to the next patient with the navigator, a click
// on another patient's cell (which reads the days and hours anew), and the
// pointer entering the daily grid (which reads the day's hours anew); each
// until every grid and chart concerned has been drawn again. Beside them the
// bare SQLite C API running the statements the program ran (captured as it
// ran them) and stepping every row, and the stock sqlite3 tool running
// those of the start as a whole process. Every run is a fresh process; the
// figures are medians. Prints the figures; never fails on time.
//
//   xvfb-run -s "-screen 0 1280x1024x24" ./bench_mestaval_register [--data DIR] [--runs N]
//   QT_QPA_PLATFORM=offscreen ./bench_mestaval_register --patients 100 --results 3000 --readings 30000

#include "benchsupport.h"
#include "programrun.h"

#include "opn.h"

#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/shapebutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {

const char kUsage[] = "usage: bench_mestaval_register [--data DIR] [--runs N] [--patients N]"
                      " [--results N (daily volumes)] [--readings N (hourly volumes)]\n";

constexpr int kMoves = 20;

using platform::ui::NavButton;

void click(QWidget *viewport, const QPoint &at)
{
    const QPointF p(at), g(viewport->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
}

// Times `action` kMoves times until `watched` are drawn again; the first
// run's statements are noted under `phase`. Reports <name>1_ms ... and the
// synchronous part of each, <name>_work1_ms ...
void measure(const char *name, const QString &phase, const std::vector<QWidget *> &watched,
             const std::function<void(int)> &action)
{
    for (int i = 1; i <= kMoves; ++i) {
        bench::statements::setPhase(i == 1 ? phase : QString());
        double work = 0;
        const double ms = bench::msUntilPainted(watched, [&] {
            QElapsedTimer t;
            t.start();
            action(i);
            work = t.nsecsElapsed() / 1e6;
        });
        bench::report(qPrintable(QStringLiteral("%1%2_ms").arg(QLatin1String(name)).arg(i)), ms);
        bench::report(qPrintable(QStringLiteral("%1_work%2_ms").arg(QLatin1String(name)).arg(i)), work);
    }
    bench::statements::setPhase(QString());
}

// What a user does once the window is up.
void interact(TForm1 *f, const QString &statementsFile)
{
    bench::spin(300);
    const std::vector<QWidget *> all = {f->DBGrid1->viewport(), f->cxGrid1->viewport(), f->cxGrid2->viewport(),
                                        f->DBChart1->viewport(), f->DBChart2->viewport()};
    bench::report("register_drawn_ms", bench::msUntilPainted(all, [&] {
                      f->LMDShapeLabelButton1->click();
                      f->PageControl1->setCurrentWidget(f->TabSheet2);
                  }));
    bench::spin(200);

    // The navigator's Next: the days and hours follow the patient.
    QAbstractButton *next = f->DBNavigator1->button(NavButton::Next);
    measure("move", QStringLiteral("move"), all, [&](int) { next->click(); });

    // A click on the cell of the patient below: the move, then the days and
    // hours read anew.
    measure("click", QStringLiteral("click"), all, [&](int) {
        const int row = f->DBGrid1->currentRecordRow() + 1;
        const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(row, 0)) & f->DBGrid1->viewport()->rect();
        click(f->DBGrid1->viewport(), cell.center());
    });

    // The pointer entering the daily grid: the hours read anew.
    measure("enter", QStringLiteral("enter"), {f->cxGrid2->viewport(), f->DBChart2->viewport()},
            [&](int) { bench::pointerEnters(f->cxGrid1); });

    bench::report("days_shown", f->ADOTable2->rowCount());
    bench::report("hours_shown", f->ADOTable3->rowCount());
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
                [file = QString::fromLocal8Bit(argv[3])](TForm1 &f) { interact(&f, file); });
        if (qstrcmp(argv[2], "raw") == 0 && argc >= 5)
            bench::rawChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                            {QStringLiteral("start"), QStringLiteral("move"), QStringLiteral("click"),
                             QStringLiteral("enter")});
        return 2;
    }

    QCoreApplication app(argc, argv);
    const bench::Options o = bench::parseOptions(app.arguments().mid(1),
                                                 {.runs = 5, .patients = 10000, .results = 300000, .readings = 3000000},
                                                 kUsage);
    const QString folder = bench::mestavalFolder(o);
    const QString db = QDir(folder).filePath(QStringLiteral("Mestaval.mdb"));
    const bench::SideBySide runs = bench::runSideBySide(o.runs, db, folder);
    const auto &prog = runs.program;
    const auto &raw = runs.raw;
    auto med = bench::medianOf;

    using bench::number;
    using bench::printRow;
    std::printf("\nMestaval's register, %s (%s build, %s); medians of %d runs, each a fresh process\n",
                qPrintable(db), BENCH_BUILD_TYPE, qPrintable(bench::platformName()), o.runs);
    std::printf("  (before main(): %.0f ms; the times below count from main())\n", med(prog, "before_main_ms"));
    printRow(QString(), QStringLiteral("program"), QStringLiteral("raw C API"));
    printRow(QStringLiteral("application object ready"), number(med(prog, "app_ready_ms"), 0, "ms"));
    printRow(QStringLiteral("window created (tables and queries open)"), number(med(prog, "form_created_ms"), 0, "ms"));
    bench::printStartRows(QStringLiteral("window drawn"), med(prog, "window_drawn_ms"), runs);
    printRow(QStringLiteral("register tab drawn"), number(med(prog, "register_drawn_ms"), 1, "ms"));
    printRow(QStringLiteral("peak memory with the window up"), number(med(prog, "peak_at_window_mib"), 1, "MiB"),
             number(med(raw, "raw_peak_mib"), 1, "MiB"));
    const struct {
        const char *name;
        const char *what;
    } moves[] = {
        {"move", "next patient (navigator), days and hours drawn"},
        {"click", "click on a patient's cell, all read anew"},
        {"enter", "pointer into the daily grid, hours drawn"},
    };
    for (const auto &m : moves) {
        const std::vector<double> all = bench::pooled(prog, QString::fromLatin1(m.name), kMoves);
        const std::vector<double> work =
            bench::pooled(prog, QStringLiteral("%1_work").arg(QLatin1String(m.name)), kMoves);
        // The program has the file open: the baseline is the statements run
        // again on an open file.
        const QString rawName = QStringLiteral("raw_%1_read_ms").arg(QLatin1String(m.name));
        const QString rawRows = QStringLiteral("raw_%1_rows").arg(QLatin1String(m.name));
        printRow(QString::fromUtf8(m.what), number(bench::median(all), 2, "ms"),
                 number(med(raw, qPrintable(rawName)), 2, "ms"),
                 QStringLiteral("max %1 ms; before drawing %2 ms; %3 rows")
                     .arg(bench::maximum(all), 0, 'f', 1)
                     .arg(bench::median(work), 0, 'f', 2)
                     .arg(med(raw, qPrintable(rawRows))));
    }
    std::printf("  (the last patient shown had %.0f days; its first day %.0f hours)\n", med(prog, "days_shown"),
                med(prog, "hours_shown"));
    printRow(QStringLiteral("peak memory at the end"), number(med(prog, "peak_end_mib"), 1, "MiB"));
    return 0;
}
