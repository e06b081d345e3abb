// Opens a grid on a table of 100,000 rows and moves through it; prints the
// time to open the table alone and with the grid shown, to go to the last
// row and back, to scroll a page and to refresh.

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/table.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <cstdio>
#include <sqlite3.h>

using namespace platform::data;

namespace {

// Every row gets the same date and name, so this table has no order to sort by. All the inserts
// run in one transaction.
void makeDatabase(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE r (ID INTEGER PRIMARY KEY AUTOINCREMENT, DATA TEXT, K REAL, Na REAL, Fio TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO r(DATA, K, Na, Fio) VALUES (?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_text(st, 1, "2026-12-14 08:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 2, 3.0 + (i % 30) / 10.0);
        sqlite3_bind_double(st, 3, 130 + i % 20);
        sqlite3_bind_text(st, 4, "Ivanov Ivan Ivanovich", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Returns the milliseconds since the timer's last start and restarts it, so consecutive calls each
// time only the step since the previous call; 12,300,000 ns gives 12.3.
double ms(QElapsedTimer &t)
{
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    const int rows = 100000;
    makeDatabase(path, rows);

    Connection conn(path);
    QElapsedTimer t;
    // The timer starts before the Table is constructed, so the first figure includes making the
    // object. Closing the block destroys `alone` before the grid's table exists.
    t.start();
    {
        Table alone(&conn, QStringLiteral("r"));
        alone.open();
        std::printf("open %d rows without a grid: %.1f ms\n", rows, ms(t));
    }
    Table table(&conn, QStringLiteral("r"));
    DataSource source(&table);
    platform::ui::DbGrid grid;
    grid.setShowNewItemRow(true);
    grid.setDataSource(&source);
    grid.resize(800, 600);
    grid.show();

    // The restart leaves the grid's construction and show out of the figure that follows.
    t.restart();
    table.open();
    // Running the pending events lets the grid handle what the open queued, including its repaint,
    // before the time is read.
    QCoreApplication::processEvents();
    std::printf("open and show %d rows: %.1f ms\n", rows, ms(t));
    table.last();
    QCoreApplication::processEvents();
    std::printf("last row: %.1f ms\n", ms(t));
    table.first();
    QCoreApplication::processEvents();
    std::printf("first row: %.1f ms\n", ms(t));
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // sendEvent delivers the key straight to the grid, as if it had focus, and returns once the
    // grid has handled it.
    QCoreApplication::sendEvent(&grid, &pageDown);
    QCoreApplication::processEvents();
    std::printf("page down: %.1f ms\n", ms(t));
    table.refresh();
    QCoreApplication::processEvents();
    std::printf("refresh: %.1f ms\n", ms(t));
    return 0;
}
