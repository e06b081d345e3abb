// Opens a table of 100,000 rows (in stored order, then ordered by a name in
// the user's locale) and runs a one-row parameterised query 10,000 times;
// prints the medians and the peak memory, beside the bare SQLite C API doing
// the same: the statements the table ran (captured as it ran them) stepped
// over every row, and the query prepared once and run with a new parameter
// each time; and the stock sqlite3 tool running the table's statements as a
// whole process. Never fails on time.

#include "benchsupport.h"

#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "platform/data/table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace platform::data;

namespace {

using bench::median;

constexpr int kRows = 100000;
constexpr int kOpens = 7;
constexpr int kSortedOpens = 3;
constexpr int kQueries = 10000;

void makeDatabase(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // WAL mode is set, and the table is made before BEGIN opens one transaction for all the
    // inserts, which the COMMIT after the loop ends. Without BEGIN, each insert would commit on
    // its own.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE r (ID INTEGER PRIMARY KEY AUTOINCREMENT, IDINT INTEGER, DATA TEXT,"
                 " K REAL, Na REAL, Cl REAL, MASSA REAL, Gluc REAL, Fio TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    // The insert is prepared once and reused for every row. In a new table AUTOINCREMENT starts at
    // 1, so the rows get IDs 1 to rows, the range the query below draws from.
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO r(IDINT, DATA, K, Na, Cl, MASSA, Gluc, Fio) VALUES (?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        // Groups of ten rows share a value: rows 0 to 9 get 0 and rows 10 to 19 get 1.
        sqlite3_bind_int(st, 1, i / 10);
        // SQLITE_STATIC fits here because a string literal outlives the statement.
        sqlite3_bind_text(st, 2, "2026-12-14 08:00:00", -1, SQLITE_STATIC);
        // This cycles through 3.0 to 5.9 in steps of 0.1; for example, i = 25 gives 5.5. The next
        // lines give Na 130 to 149, Cl 95 to 104, MASSA 50 to 99 and Gluc 4 to 13.
        sqlite3_bind_double(st, 3, 3.0 + (i % 30) / 10.0);
        sqlite3_bind_double(st, 4, 130 + i % 20);
        sqlite3_bind_double(st, 5, 95 + i % 10);
        sqlite3_bind_double(st, 6, 50 + i % 50);
        sqlite3_bind_double(st, 7, 4 + i % 10);
        // Names in no order, as a ward enters them.
        const QByteArray name = QStringLiteral("Иванов-%1 Иван Иванович").arg((i * 7919) % rows).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because `name` is destroyed at the end of
        // each pass.
        sqlite3_bind_text(st, 8, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // The reset lets the statement be stepped again, and every parameter is bound afresh on
        // the next pass.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    makeDatabase(path, kRows);

    bench::statements::install();
    Connection conn(path);
    std::vector<double> opens;
    for (int i = 0; i < kOpens; ++i) {
        // Only the first open is tagged "open", so the captured statements are those of one open;
        // the later opens run under an empty phase.
        bench::statements::setPhase(i == 0 ? QStringLiteral("open") : QString());
        // A new Table is made on each pass over the one shared connection, so each open starts
        // from a fresh object.
        Table t(&conn, QStringLiteral("r"));
        QElapsedTimer timer;
        timer.start();
        t.open();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        // A wrong row count ends the run with status 1 instead of printing figures.
        if (t.rowCount() != kRows)
            return 1;
    }

    std::vector<double> sorted, rawOpens, rawSorted;
    bench::ToolRead toolOpens, toolSorted;
    {
        // The Russian default is set before the `ru` connection and its tables are made. It goes
        // back to the C locale before the block ends, so the later query runs as before.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        Connection ru(path);
        for (int i = 0; i < kSortedOpens; ++i) {
            bench::statements::setPhase(i == 0 ? QStringLiteral("sorted") : QString());
            Table t(&ru, QStringLiteral("r"));
            t.setIndexFieldNames(QStringLiteral("Fio"));
            QElapsedTimer timer;
            timer.start();
            t.open();
            sorted.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The phase is cleared before the captured statements are replayed through the C API and
        // the sqlite3 tool.
        bench::statements::setPhase(QString());
        for (int i = 0; i < kOpens; ++i)
            rawOpens.push_back(bench::rawRead(path, bench::statements::selects(QStringLiteral("open"))).ms);
        for (int i = 0; i < kSortedOpens; ++i)
            rawSorted.push_back(bench::rawRead(path, bench::statements::selects(QStringLiteral("sorted"))).ms);
        // Runs the stock tool kOpens times on the statements captured under "open".
        toolOpens = bench::toolRead(kOpens, path, bench::statements::selects(QStringLiteral("open")));
        toolSorted = bench::toolRead(kSortedOpens, path, bench::statements::selects(QStringLiteral("sorted")));
        QLocale::setDefault(QLocale::c());
    }

    Query q(&conn);
    q.setSql({QStringLiteral("select (4.5 - K) * MASSA * 0.4, Na - Cl, DATA"), QStringLiteral("from r"),
              QStringLiteral("where ID =:ID")});
    std::vector<double> runs;
    runs.reserve(kQueries);
    for (int i = 0; i < kQueries; ++i) {
        // The new ID is set outside the timed span. Because 7919 shares no factor with 100,000, i
        // * 7919 % 100000 visits each of 0 to 99,999 once, which gives IDs 1 to 100,000: i = 1
        // gives 7920.
        q.setParamValue(QStringLiteral("ID"), qlonglong(1 + (i * 7919) % kRows));
        QElapsedTimer timer;
        timer.start();
        // Closing and then opening runs the query again with the new parameter; both steps are
        // timed.
        q.close();
        q.open();
        // Dividing nanoseconds by 1e3 gives microseconds; the table opens above are in
        // milliseconds.
        runs.push_back(timer.nsecsElapsed() / 1e3);
        // Every ID from 1 to kRows exists, so each run must return exactly one row.
        if (q.rowCount() != 1)
            return 1;
    }

    // The same query on the C API: prepared once, as the connection keeps
    // its statements, then bound, stepped and reset for each run.
    std::vector<double> rawRuns;
    rawRuns.reserve(kQueries);
    {
        sqlite3 *db = nullptr;
        // READWRITE without CREATE opens only the database file made above.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select (4.5 - K) * MASSA * 0.4, Na - Cl, DATA from r where ID = ?", -1, &st, nullptr);
        double sink = 0;
        for (int i = 0; i < kQueries; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Here the binding falls inside the timed span.
            sqlite3_bind_int64(st, 1, 1 + (i * 7919) % kRows);
            while (sqlite3_step(st) == SQLITE_ROW)
                sink += sqlite3_column_double(st, 0) + sqlite3_column_double(st, 1) + sqlite3_column_bytes(st, 2);
            sqlite3_reset(st);
            rawRuns.push_back(timer.nsecsElapsed() / 1e3);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (sink < 0)
            return 1;
    }

    using bench::number;
    // Formats a / b to one decimal: 12.0 ms against 4.0 ms prints "ratio 3.0".
    auto ratio = [](double a, double b) { return QStringLiteral("ratio %1").arg(a / b, 0, 'f', 1); };
    std::printf("\ndata set on %d rows (%s build); medians\n", kRows, BENCH_BUILD_TYPE);
    bench::printRow(QString(), QStringLiteral("data set"), QStringLiteral("raw C API"));
    bench::printRow(QStringLiteral("open the table (%1 runs)").arg(kOpens), number(median(opens), 1, "ms"),
                    number(median(rawOpens), 1, "ms"), ratio(median(opens), median(rawOpens)));
    bench::printToolRow(bench::kToolRow, toolOpens, median(opens));
    bench::printRow(QStringLiteral("open it ordered by name in Russian (%1 runs)").arg(kSortedOpens),
                    number(median(sorted), 1, "ms"), number(median(rawSorted), 1, "ms"),
                    ratio(median(sorted), median(rawSorted)));
    bench::printToolRow(bench::kToolRow, toolSorted, median(sorted));
    bench::printRow(QStringLiteral("one-row query (%1 runs)").arg(kQueries), number(median(runs), 1, "us"),
                    number(median(rawRuns), 1, "us"), ratio(median(runs), median(rawRuns)));
    bench::printRow(QStringLiteral("peak memory"), number(bench::peakMiB(), 1, "MiB"));
    return 0;
}
