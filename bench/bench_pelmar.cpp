// Pelmar on a large table: from start to the window drawn and peak memory,
// beside the bare SQLite C API running the statements the program ran
// (captured as it ran them) and stepping every row, and the stock sqlite3
// tool running them as a whole process. Every run is a fresh process; the
// figures are medians. Prints the figures; never fails on time.
//
//   xvfb-run -s "-screen 0 1280x1024x24" ./bench_pelmar [--data DIR] [--runs N] [--rows N]

#include "benchsupport.h"
#include "programrun.h"

#include "unit2.h"

#include "platform/guard.h"

#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

const char kUsage[] = "usage: bench_pelmar [--data DIR] [--runs N] [--rows N]\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "program") == 0)
            return bench::runProgram(
                argc, argv, [folder = QString::fromLocal8Bit(argv[3])] { return std::make_unique<TForm2>(folder); },
                [file = QString::fromLocal8Bit(argv[4])](TForm2 &) {
                    bench::statements::save(file);
                    bench::endChild();
                });
        if (qstrcmp(argv[2], "raw") == 0)
            bench::rawChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), {QStringLiteral("start")});
        return 2;
    }

    QCoreApplication app(argc, argv);
    const bench::Options o = bench::parseOptions(app.arguments().mid(1), {.runs = 5}, kUsage);
    const QString folder = bench::pelmarFolder(o);
    const QString db = QDir(folder).filePath(QStringLiteral("Pelmar.db"));
    const bench::SideBySide runs = bench::runSideBySide(o.runs, db, QString(), {folder});
    const auto &prog = runs.program;
    const auto &raw = runs.raw;
    auto med = bench::medianOf;

    using bench::number;
    using bench::printRow;
    std::printf("\nPelmar, %s (%s build, %s); medians of %d runs, each a fresh process\n", qPrintable(db),
                BENCH_BUILD_TYPE, qPrintable(bench::platformName()), o.runs);
    std::printf("  (before main(): %.0f ms; the times below count from main())\n", med(prog, "before_main_ms"));
    printRow(QString(), QStringLiteral("program"), QStringLiteral("raw C API"));
    printRow(QStringLiteral("application object ready"), number(med(prog, "app_ready_ms"), 0, "ms"));
    printRow(QStringLiteral("window created (table open)"), number(med(prog, "form_created_ms"), 0, "ms"));
    bench::printStartRows(QStringLiteral("window drawn"), med(prog, "window_drawn_ms"), runs);
    printRow(QStringLiteral("peak memory"), number(med(prog, "peak_at_window_mib"), 1, "MiB"),
             number(med(raw, "raw_peak_mib"), 1, "MiB"));
    return 0;
}
