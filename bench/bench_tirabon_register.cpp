// Tirabon's register on a large database: 10,000 patients, 300,000 dated
// results (30 each) and 3,000,000 readings (10 a result). Measures, as
// medians of several runs:
//   - opening the window: from creating the form to its first paint, and
//     turning to the working page until it is painted;
//   - moving to another patient (his results and their first result's
//     readings read), with the keyboard or navigator and with a cell click
//     (which also reads both details and the count anew);
//   - one pointer entry into each glucose grid;
// each as the call alone and until what it changed is painted (the events
// it leaves done; also as processor time, helper threads included), next
// to the raw SQLite C API time of the same SELECTs.
// Example: QT_QPA_PLATFORM=offscreen ./bench_tirabon_register [runs [folder]]
// (a folder that already holds the database is reused as it is).

#include "gluc.h"

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/shapebutton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <time.h>
#include <vector>

namespace {

constexpr int kPatients = 10000;
constexpr int kResultsEach = 30;
constexpr int kReadingsEach = 10;

double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool check(int rc, sqlite3 *db, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

// The schema from the program's folder, then every row in one transaction
// through prepared statements.
bool makeDatabase(const QString &path)
{
    QFile schema(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../tirabon/schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (!check(sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr), db, "open"))
        return false;
    // Filled without a journal, then put in the write-ahead mode the schema asks for.
    bool ok = check(sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr), db, "schema")
        && check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536; BEGIN",
                              nullptr, nullptr, nullptr),
                 db, "begin");
    sqlite3_stmt *patient = nullptr, *result = nullptr, *reading = nullptr;
    ok = ok && check(sqlite3_prepare_v2(db, "INSERT INTO gl1(id, fio, dia, m) VALUES (?, ?, ?, ?)", -1, &patient, nullptr), db, "prepare")
        && check(sqlite3_prepare_v2(db, "INSERT INTO gl2(id, idgl, data, gluc, pH, Na, K, Moch, ABE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &result, nullptr), db, "prepare")
        && check(sqlite3_prepare_v2(db, "INSERT INTO gl3(idg, time, gluc, pH) VALUES (?, ?, ?, ?)", -1, &reading, nullptr), db, "prepare");
    QRandomGenerator rng(42);
    const QDate start(2004, 1, 1);
    qint64 resultId = 0;
    for (int p = 1; ok && p <= kPatients; ++p) {
        const QByteArray name = QStringLiteral("Пациент %1 Иванович").arg(p).toUtf8();
        sqlite3_bind_int(patient, 1, p);
        sqlite3_bind_text(patient, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(patient, 3, "Сахарный диабет 1 типа", -1, SQLITE_STATIC);
        sqlite3_bind_double(patient, 4, 50 + rng.bounded(60));
        ok = check(sqlite3_step(patient), db, "patient");
        sqlite3_reset(patient);
        for (int r = 0; ok && r < kResultsEach; ++r) {
            // Not in date order: the charts sort their points.
            const QByteArray day = (start.addDays((r * 7) % kResultsEach).toString(Qt::ISODate) + " 00:00:00").toUtf8();
            sqlite3_bind_int64(result, 1, ++resultId);
            sqlite3_bind_int(result, 2, p);
            sqlite3_bind_text(result, 3, day.constData(), int(day.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(result, 4, 4 + rng.bounded(200) / 10.0);
            sqlite3_bind_double(result, 5, 7 + rng.bounded(50) / 100.0);
            sqlite3_bind_int(result, 6, 130 + int(rng.bounded(25)));
            sqlite3_bind_double(result, 7, 3 + rng.bounded(20) / 10.0);
            sqlite3_bind_double(result, 8, 4 + rng.bounded(100) / 10.0);
            sqlite3_bind_double(result, 9, -15 + rng.bounded(200) / 10.0);
            ok = check(sqlite3_step(result), db, "result");
            sqlite3_reset(result);
            for (int i = 0; ok && i < kReadingsEach; ++i) {
                char time[24];
                std::snprintf(time, sizeof time, "1899-12-30 %02d:%02d:00", (6 + i * 7) % 24, (i * 13) % 60);
                sqlite3_bind_int64(reading, 1, resultId);
                sqlite3_bind_text(reading, 2, time, -1, SQLITE_STATIC); // stepped before it changes
                sqlite3_bind_double(reading, 3, 4 + rng.bounded(200) / 10.0);
                sqlite3_bind_double(reading, 4, 7 + rng.bounded(50) / 100.0);
                ok = check(sqlite3_step(reading), db, "reading");
                sqlite3_reset(reading);
            }
        }
    }
    sqlite3_finalize(patient);
    sqlite3_finalize(result);
    sqlite3_finalize(reading);
    ok = ok && check(sqlite3_exec(db, "COMMIT; PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    return ok;
}

// The SELECTs the program runs, straight through the C API: every row
// stepped and every column read.
class RawQueries {
public:
    explicit RawQueries(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT rowid, \"id\", \"idgl\", \"data\", \"gluc\", \"pH\", \"Na\", \"K\", \"Moch\", \"ABE\" "
                           "FROM \"gl2\" WHERE \"idgl\" = ? ORDER BY \"idgl\", rowid",
                           -1, &results_, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT rowid, \"id\", \"idg\", \"time\", \"gluc\", \"pH\" FROM \"gl3\" "
                           "WHERE \"idg\" = ? ORDER BY \"idg\", rowid",
                           -1, &readings_, nullptr);
        sqlite3_prepare_v2(db_, "select count(fio)\nfrom gl1", -1, &count_, nullptr);
    }
    ~RawQueries()
    {
        sqlite3_finalize(results_);
        sqlite3_finalize(readings_);
        sqlite3_finalize(count_);
        sqlite3_close(db_);
    }
    // A patient's results; returns the first result's id.
    qint64 results(qint64 patient) { return run(results_, patient); }
    void readings(qint64 result) { run(readings_, result); }
    void count() { run(count_, -1); }

private:
    qint64 run(sqlite3_stmt *st, qint64 key)
    {
        if (key >= 0)
            sqlite3_bind_int64(st, 1, key);
        qint64 first = -1;
        volatile double sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (first < 0)
                first = sqlite3_column_int64(st, 0);
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sink = sink + (sqlite3_column_type(st, c) == SQLITE_TEXT ? double(sqlite3_column_bytes(st, c))
                                                                        : sqlite3_column_double(st, c));
        }
        sqlite3_reset(st);
        return first;
    }
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *results_ = nullptr, *readings_ = nullptr, *count_ = nullptr;
};

// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Processor time of the whole process, its helper threads (which paint
// large areas) included.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timing {
    std::vector<double> call, frame, frameCpu;
};

void print(const char *what, const Timing &t, double raw)
{
    std::printf("%-46s call %6.2f   until painted %6.2f (processor %6.2f)   raw SQLite %5.2f  ms\n", what,
                median(t.call), median(t.frame), median(t.frameCpu), raw);
}

} // namespace

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    const int runs = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 21;

    QTemporaryDir temp;
    const QDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path());
    const QString path = dir.filePath(tirabon::kDatabaseFile);
    QElapsedTimer t;
    t.start();
    if (!QFileInfo::exists(path)) {
        if (!makeDatabase(path)) {
            std::fprintf(stderr, "could not make the database\n");
            return 1;
        }
        std::printf("database of %d patients, %d results, %d readings made in %.1f s (%.0f MB)\n", kPatients,
                    kPatients * kResultsEach, kPatients * kResultsEach * kReadingsEach, msSince(t) / 1000,
                    QFileInfo(path).size() / 1e6);
    }
    QDir::setCurrent(dir.path());

    // Opening: form created to first painted, several times.
    std::vector<double> opened, working;
    for (int i = 0; i < 5; ++i) {
        t.restart();
        auto form = std::make_unique<TForm1>();
        PaintWatch watch;
        form->installEventFilter(&watch);
        form->show();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        opened.push_back(msSince(t));
        form->removeEventFilter(&watch);

        PaintWatch page;
        form->Panel2->installEventFilter(&page);
        t.restart();
        form->LMDShapeLabelButton1->click(); // "Дальше"
        while (!page.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        working.push_back(msSince(t));
        form->Panel2->removeEventFilter(&page);
    }
    std::printf("open the window, form created to first paint:  %7.2f ms\n", median(opened));
    std::printf("turn to the working page, until painted:       %7.2f ms\n\n", median(working));

    TForm1 form;
    form.show();
    form.LMDShapeLabelButton1->click();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    RawQueries raw(path);
    QRandomGenerator rng(7);
    // One operation: the call alone, then with what it leaves to the event
    // loop, the repaint of what it changed included.
    const auto measure = [&](Timing &timing, const std::function<void()> &op) {
        const double cpu = cpuMs();
        t.restart();
        platform::guarded(op);
        timing.call.push_back(msSince(t));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        timing.frame.push_back(msSince(t));
        timing.frameCpu.push_back(cpuMs() - cpu);
    };
    std::vector<double> fullRepaint;

    Timing keyMove, clickMove, enter1, enter2;
    std::vector<double> rawMove, rawClick, rawEnter1, rawEnter2;
    platform::ui::DbGrid *patients = form.DBGrid1;
    for (int i = 0; i < runs; ++i) {
        const int row = int(rng.bounded(kPatients));
        measure(keyMove, [&] { form.ADOTable1->moveTo(row); });

        // A cell click on the patient shown in the grid's first visible row
        // after a scroll there: the move, then the handler's rereads.
        const int other = int(rng.bounded(kPatients));
        patients->scrollTo(patients->model()->index(other, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        const QPoint at = patients->visualRect(patients->model()->index(other, 0)).center();
        measure(clickMove, [&] {
            QMouseEvent press(QEvent::MouseButtonPress, at, patients->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, patients->viewport()->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(patients->viewport(), &press);
            QCoreApplication::sendEvent(patients->viewport(), &release);
        });
        if (form.ADOTable1->currentRow() != other) {
            std::fprintf(stderr, "the click did not reach row %d\n", other);
            return 1;
        }

        const auto enter = [](QWidget *w) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(w, &e);
        };
        measure(enter1, [&] { enter(form.cxGrid1); });
        measure(enter2, [&] { enter(form.cxGrid2); });
        t.restart();
        form.Panel2->repaint();
        fullRepaint.push_back(msSince(t));

        // The same SELECTs, raw.
        const qint64 key = form.ADOTable1id->asInteger();
        t.restart();
        const qint64 firstResult = raw.results(key);
        raw.readings(firstResult);
        rawMove.push_back(msSince(t));
        t.restart();
        raw.results(key);
        raw.readings(firstResult);
        raw.readings(firstResult);
        raw.count();
        rawClick.push_back(msSince(t));
        t.restart();
        raw.readings(firstResult);
        raw.count();
        rawEnter1.push_back(msSince(t));
        t.restart();
        raw.count();
        rawEnter2.push_back(msSince(t));
    }
    std::printf("medians of %d runs (results and readings of the patient: %d and %d rows)\n", runs,
                form.ADOTable2->rowCount(), form.ADOTable3->rowCount());
    print("move to another patient (keyboard, navigator)", keyMove, median(rawMove));
    print("cell click on another patient", clickMove, median(rawClick));
    print("pointer enters the results grid (cxGrid1)", enter1, median(rawEnter1));
    print("pointer enters the readings grid (cxGrid2)", enter2, median(rawEnter2));
    std::printf("for comparison, the whole working page repainted: %.2f ms\n", median(fullRepaint));
    return 0;
}
