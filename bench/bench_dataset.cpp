// Opens a table of 100,000 rows (in stored order, then ordered by a name in
// the user's locale) and runs a one-row parameterised query 10,000 times;
// prints the medians and the peak memory.

#include "platform/data/connection.h"
#include "platform/data/query.h"
#include "platform/data/table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

using namespace platform::data;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void makeDatabase(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE r (ID INTEGER PRIMARY KEY AUTOINCREMENT, IDINT INTEGER, DATA TEXT,"
                 " K REAL, Na REAL, Cl REAL, MASSA REAL, Gluc REAL, Fio TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO r(IDINT, DATA, K, Na, Cl, MASSA, Gluc, Fio) VALUES (?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(st, 1, i / 10);
        sqlite3_bind_text(st, 2, "2026-12-14 08:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, 3.0 + (i % 30) / 10.0);
        sqlite3_bind_double(st, 4, 130 + i % 20);
        sqlite3_bind_double(st, 5, 95 + i % 10);
        sqlite3_bind_double(st, 6, 50 + i % 50);
        sqlite3_bind_double(st, 7, 4 + i % 10);
        // Names in no order, as a ward enters them.
        const QByteArray name = QStringLiteral("Иванов-%1 Иван Иванович").arg((i * 7919) % rows).toUtf8();
        sqlite3_bind_text(st, 8, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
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
    const int kRows = 100000;
    makeDatabase(path, kRows);

    Connection conn(path);
    std::vector<double> opens;
    for (int i = 0; i < 7; ++i) {
        Table t(&conn, QStringLiteral("r"));
        QElapsedTimer timer;
        timer.start();
        t.open();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        if (t.rowCount() != kRows)
            return 1;
    }

    std::vector<double> sorted;
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        Connection ru(path);
        for (int i = 0; i < 3; ++i) {
            Table t(&ru, QStringLiteral("r"));
            t.setIndexFieldNames(QStringLiteral("Fio"));
            QElapsedTimer timer;
            timer.start();
            t.open();
            sorted.push_back(timer.nsecsElapsed() / 1e6);
        }
        QLocale::setDefault(QLocale::c());
    }

    Query q(&conn);
    q.setSql({QStringLiteral("select (4.5 - K) * MASSA * 0.4, Na - Cl, DATA"), QStringLiteral("from r"),
              QStringLiteral("where ID =:ID")});
    std::vector<double> runs;
    runs.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        q.setParamValue(QStringLiteral("ID"), qlonglong(1 + (i * 7919) % kRows));
        QElapsedTimer timer;
        timer.start();
        q.close();
        q.open();
        runs.push_back(timer.nsecsElapsed() / 1e3);
        if (q.rowCount() != 1)
            return 1;
    }

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("open table of %d rows: median %.1f ms (7 runs)\n", kRows, median(opens));
    std::printf("open table of %d rows ordered by name in Russian: median %.1f ms (3 runs)\n", kRows,
                median(sorted));
    std::printf("one-row parameterised query: median %.1f us (10000 runs)\n", median(runs));
    std::printf("peak memory (max RSS): %.1f MiB\n", ru.ru_maxrss / 1024.0);
    return 0;
}
