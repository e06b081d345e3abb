// How long "Считать" takes on a full register: one run of the derivation
// query (close, then open for one result) with its 63 read-outs refreshed,
// on a database of 10,000 results. Prints the figures; never fails on time.
//
//   QT_QPA_PLATFORM=offscreen ./bench_korvanel_derive

#include "korvanel/derivation.h"
#include "korvanel/resulttabs.h"
#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/ui/dbledlabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kResults = 10000;
constexpr int kPatients = 500;
constexpr int kRuns = 300;

void execOrDie(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sql failed: %s\n", err ? err : "?");
        std::exit(1);
    }
}

// The real schema, filled with plausible results.
QString makeDatabase(const QTemporaryDir &dir)
{
    const QString schemaPath = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../korvanel/schema.sql"));
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(schemaPath));
        std::exit(1);
    }
    const QString path = dir.filePath(QStringLiteral("Korvanel.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    execOrDie(db, QString::fromUtf8(schema.readAll()));
    execOrDie(db, QStringLiteral("begin"));
    for (int p = 1; p <= kPatients; ++p)
        execOrDie(db, QStringLiteral("insert into FIO_KALF (ID, FIO) values (%1, 'Больной %1')").arg(p));
    QRandomGenerator rng(17);
    auto r = [&](double lo, double hi) { return QString::number(lo + (hi - lo) * rng.generateDouble(), 'f', 2); };
    for (int i = 1; i <= kResults; ++i) {
        execOrDie(db, QStringLiteral(
            "insert into INT1 (IDINT, DATA, K, Na, Cl, Mochevina, Ht, PO2, ABE, FioO2, Hb, ALT, AST, Bilnepr, Er,"
            " MASSA, Gluc, Belok, Alb, SO2, HCO3, Voz, Ojog) values (%1, '2024-01-01 00:00:00', %2, %3, %4, %5, %6,"
            " %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18, %19, %20, %21, %22)")
            .arg(1 + i % kPatients)
            .arg(r(2.5, 6), r(120, 160), r(85, 115), r(3, 30), r(20, 55), r(50, 120), r(-10, 10), r(21, 90))
            .arg(r(60, 170), r(0.1, 2), r(0.1, 2), r(5, 60), r(2, 6), r(40, 120), r(3, 25), r(40, 85))
            .arg(r(20, 50), r(80, 100), r(15, 35), r(18, 90), r(1, 80)));
    }
    execOrDie(db, QStringLiteral("commit"));
    sqlite3_close(db);
    return path;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);

    platform::data::Connection connection(path);
    platform::data::Query query(&connection);
    query.setSql(korvanel::derivationSql());
    platform::data::DataSource source(&query);

    QTabWidget pages;
    QWidget *sheets[3];
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new QWidget;
        pages.addTab(sheets[i], korvanel::resultTabCaption(i));
    }
    const korvanel::ResultTabs tabs =
        korvanel::buildResultTabs(sheets[0], sheets[1], sheets[2], &source, nullptr, nullptr);
    pages.resize(1280, 760);
    pages.show();
    QApplication::processEvents();

    QRandomGenerator rng(4);
    std::vector<double> run, runPaint;
    int shown = 0;
    for (int i = 0; i < kRuns; ++i) {
        const qint64 id = 1 + rng.bounded(kResults);
        QElapsedTimer t;
        t.start();
        query.close();
        query.setParamValue(QStringLiteral("ID"), id);
        query.open();
        run.push_back(t.nsecsElapsed() / 1e6);
        // Drawing the visible tab's read-outs as well.
        pages.currentWidget()->repaint();
        runPaint.push_back(t.nsecsElapsed() / 1e6);
        for (const platform::ui::DbLedLabel *led : tabs.readouts)
            shown += led->text().isEmpty() ? 0 : 1;
    }
    // The query alone, with nothing bound to it.
    platform::data::Query bare(&connection);
    bare.setSql(korvanel::derivationSql());
    std::vector<double> runBare;
    for (int i = 0; i < kRuns; ++i) {
        const qint64 id = 1 + rng.bounded(kResults);
        QElapsedTimer t;
        t.start();
        bare.close();
        bare.setParamValue(QStringLiteral("ID"), id);
        bare.open();
        runBare.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("derivation query, %d results, %d runs of one result\n", kResults, kRuns);
    std::printf("  close + open, query alone:            median %.3f ms, max %.3f ms\n", median(runBare),
                *std::max_element(runBare.begin(), runBare.end()));
    std::printf("  close + open, 63 read-outs refreshed: median %.3f ms, max %.3f ms\n", median(run),
                *std::max_element(run.begin(), run.end()));
    std::printf("  ... and the visible tab repainted:    median %.3f ms, max %.3f ms\n", median(runPaint),
                *std::max_element(runPaint.begin(), runPaint.end()));
    std::printf("  read-outs showing a value: %.1f per run\n", double(shown) / kRuns);
    return 0;
}
