// How long "Считать" takes on a full register: one run of the derivation
// query (close, then open for one result) with its 63 read-outs refreshed,
// on a database of 10,000 results; beside it the bare C API running the
// query once prepared, and 63 plain labels taking the same number texts.
// Prints the figures; never fails on time.
//
//   QT_QPA_PLATFORM=offscreen ./bench_korvanel_derive

#include "benchsupport.h"

#include "korvanel/derivation.h"
#include "korvanel/resulttabs.h"
#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/text/numbers.h"
#include "platform/ui/dbledlabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kResults = 10000;
constexpr int kPatients = 500;
constexpr int kRuns = 300;

using bench::median;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The database lives in the temporary directory and is removed with it when main returns.
    const QString path = bench::makeKorvanelDatabase(dir.path(), kPatients, kResults);

    platform::data::Connection connection(path);
    platform::data::Query query(&connection);
    query.setSql(korvanel::derivationSql());
    // The read-outs are bound through this DataSource, so each reopen of `query` refreshes them.
    platform::data::DataSource source(&query);

    QTabWidget pages;
    QWidget *sheets[3];
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new QWidget;
        // addTab gives the tab widget ownership of each sheet, so the raw `new` needs no delete.
        pages.addTab(sheets[i], korvanel::resultTabCaption(i));
    }
    const korvanel::ResultTabs tabs =
        korvanel::buildResultTabs(sheets[0], sheets[1], sheets[2], &source, nullptr, nullptr);
    pages.resize(1280, 760);
    pages.show();
    // Lets the first show and paint finish before anything is timed.
    QApplication::processEvents();

    // The fixed seed gives the same IDs on every run of the benchmark. The generator is shared by
    // the three loops below, so each loop draws different IDs, from 1 to kResults.
    QRandomGenerator rng(4);
    std::vector<double> run, runPaint;
    int shown = 0;
    for (int i = 0; i < kRuns; ++i) {
        const qint64 id = 1 + rng.bounded(kResults);
        QElapsedTimer t;
        t.start();
        query.close();
        // The parameter is set between close and open, so the new ID is bound when the query runs.
        query.setParamValue(QStringLiteral("ID"), id);
        query.open();
        run.push_back(t.nsecsElapsed() / 1e6);
        // Drawing the visible tab's read-outs as well.
        pages.currentWidget()->repaint();
        // This is measured from the same start, so it includes the query run as well as the
        // repaint.
        runPaint.push_back(t.nsecsElapsed() / 1e6);
        // Counts the read-outs left showing text; the printed figure is this total divided by
        // kRuns.
        for (const platform::ui::DbLedLabel *led : tabs.readouts)
            shown += led->text().isEmpty() ? 0 : 1;
    }
    // The query alone, with nothing bound to it.
    platform::data::Query bare(&connection);
    // No DataSource or read-outs are attached, so this times only the query.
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
    // The C API: the query prepared once, then bound, stepped, read and
    // reset; the 63 numbers written as the read-outs write them into 63
    // plain labels (drawn later, as the read-outs are).
    QWidget labelSheet;
    std::vector<QLabel *> labels;
    std::vector<int> labelColumns;
    for (const korvanel::ReadoutRow &row : korvanel::readoutTable()) {
        labels.push_back(new QLabel(&labelSheet));
        // Drops the column name's first four characters and subtracts 1000 from the number that
        // remains. For example, "abcd1007" gives index 7 into `values`.
        labelColumns.push_back(QString::fromLatin1(row.column).mid(4).toInt() - 1000);
    }
    labelSheet.show();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    // setSql takes a list of lines, so they are joined into the one SQL text that
    // sqlite3_prepare_v2 needs.
    const QByteArray sql = korvanel::derivationSql().join(QLatin1Char('\n')).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::vector<double> rawQuery, rawLabels;
    // One slot per result column, reused on every pass.
    std::vector<double> values(korvanel::kDerivationColumns);
    for (int i = 0; i < kRuns; ++i) {
        const qint64 id = 1 + rng.bounded(kResults);
        QElapsedTimer t;
        t.start();
        // The derivation's ID is bound as parameter 1.
        sqlite3_bind_int64(st, 1, id);
        // If no row comes back, `values` keeps the previous run's numbers.
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < korvanel::kDerivationColumns; ++c)
                values[c] = sqlite3_column_type(st, c) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, c);
        sqlite3_reset(st);
        rawQuery.push_back(t.nsecsElapsed() / 1e6);
        // The restart times the label writes apart from the query.
        t.restart();
        for (size_t k = 0; k < labels.size(); ++k)
            labels[k]->setText(std::isnan(values[labelColumns[k]]) ? QString()
                                                                  : platform::text::formatGeneral(values[labelColumns[k]]));
        rawLabels.push_back(t.nsecsElapsed() / 1e6);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    std::printf("derivation query, %d results, %d runs of one result\n", kResults, kRuns);
    std::printf("  close + open, query alone:            median %.3f ms, max %.3f ms\n", median(runBare),
                *std::max_element(runBare.begin(), runBare.end()));
    std::printf("  close + open, 63 read-outs refreshed: median %.3f ms, max %.3f ms\n", median(run),
                *std::max_element(run.begin(), run.end()));
    std::printf("  ... and the visible tab repainted:    median %.3f ms, max %.3f ms\n", median(runPaint),
                *std::max_element(runPaint.begin(), runPaint.end()));
    std::printf("  read-outs showing a value: %.1f per run\n", double(shown) / kRuns);
    std::printf("  C API, query prepared once:           median %.3f ms\n", median(rawQuery));
    std::printf("  63 plain labels given the same texts: median %.3f ms\n", median(rawLabels));
    // Compares the read-out path with the sum of its C API parts: 0.9 ms against 0.2 + 0.1 ms
    // prints "ratio 3.0".
    std::printf("  read-outs against C API + labels:     ratio %.1f\n",
                median(run) / (median(rawQuery) + median(rawLabels)));
    return 0;
}
