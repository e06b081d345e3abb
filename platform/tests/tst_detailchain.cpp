// A chain of three tables (patient, day, hour), each following its master,
// and calculated fields: each row computed from its own values and from the
// master's current row, on every path that reads or changes rows.

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/testsupport/testsupport.h"

#include <QTest>
#include <cmath>

using namespace platform::data;

namespace {

const char *kSchema = R"(
CREATE TABLE patient (id INTEGER PRIMARY KEY AUTOINCREMENT, fio TEXT, m REAL);
CREATE TABLE day (id INTEGER PRIMARY KEY AUTOINCREMENT, idgl INTEGER, gluc REAL);
CREATE TABLE hour (id INTEGER PRIMARY KEY AUTOINCREMENT, idg INTEGER, gluc REAL);
INSERT INTO patient VALUES (1, 'Ivanov', 70), (2, 'Petrov', 80), (3, 'Sidorov', NULL);
INSERT INTO day VALUES (10, 1, 16.5), (11, 1, 5), (12, 2, 9);
INSERT INTO hour VALUES (100, 10, 14), (101, 10, 7), (102, 11, 8.5), (103, 12, 11);
)";

struct Chain {
    testsupport::TempDb db{QString::fromUtf8(kSchema)};
    Connection conn{db.path()};
    Table patient{&conn, QStringLiteral("patient")};
    Table day{&conn, QStringLiteral("day")};
    Table hour{&conn, QStringLiteral("hour")};
    DataSource patientSrc{&patient};
    DataSource daySrc{&day};
    Field *m, *dayGluc, *dose, *hourGluc, *ins;
    int dayCalcs = 0;

    Chain()
    {
        patient.setObjectName(QStringLiteral("ADOTable1"));
        day.setObjectName(QStringLiteral("ADOTable2"));
        hour.setObjectName(QStringLiteral("ADOTable3"));
        patient.addField(QStringLiteral("id"), FieldKind::AutoInc);
        patient.addField(QStringLiteral("fio"), FieldKind::String, 50);
        m = patient.addField(QStringLiteral("m"), FieldKind::Decimal);
        day.addField(QStringLiteral("id"), FieldKind::AutoInc);
        day.addField(QStringLiteral("idgl"), FieldKind::Integer);
        dayGluc = day.addField(QStringLiteral("gluc"), FieldKind::Decimal);
        dose = day.addCalcField(QStringLiteral("dose"));
        hour.addField(QStringLiteral("id"), FieldKind::AutoInc);
        hour.addField(QStringLiteral("idg"), FieldKind::Integer);
        hourGluc = hour.addField(QStringLiteral("gluc"), FieldKind::Decimal);
        ins = hour.addCalcField(QStringLiteral("ins"));
        day.setMasterSource(&patientSrc, QStringLiteral("id"), QStringLiteral("idgl"));
        hour.setMasterSource(&daySrc, QStringLiteral("id"), QStringLiteral("idg"));
        // The detail's calculation reads the master's current row (the weight).
        day.onCalcFields = [this](DataSet &) {
            ++dayCalcs;
            dose->setValue((dayGluc->asFloat() - 5.5) * m->asFloat());
        };
        hour.onCalcFields = [this](DataSet &) { ins->setValue(std::max(0.0, (hourGluc->asFloat() - 8) / 0.3)); };
        patient.open();
        day.open();
        hour.open();
    }

    static QList<qlonglong> ids(const DataSet &ds)
    {
        QList<qlonglong> out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.rowValue(r, 0).toLongLong();
        return out;
    }
    qlonglong current(const DataSet &ds) const { return ds.currentKey().toLongLong(); }

    // Every row of the day snapshot holds the dose of its own glucose and the
    // given weight; every hour row the dose of its own glucose.
    bool calcsMatch(double weight, QString *why) const
    {
        for (int r = 0; r < day.rowCount(); ++r) {
            const double want = (day.rowValue(r, dayGluc->index()).toDouble() - 5.5) * weight;
            const double got = day.rowValue(r, dose->index()).toDouble();
            if (std::abs(want - got) > 1e-9) {
                *why = QStringLiteral("day row %1: dose %2, expected %3").arg(r).arg(got).arg(want);
                return false;
            }
        }
        for (int r = 0; r < hour.rowCount(); ++r) {
            const double want = std::max(0.0, (hour.rowValue(r, hourGluc->index()).toDouble() - 8) / 0.3);
            const double got = hour.rowValue(r, ins->index()).toDouble();
            if (std::abs(want - got) > 1e-9) {
                *why = QStringLiteral("hour row %1: ins %2, expected %3").arg(r).arg(got).arg(want);
                return false;
            }
        }
        return true;
    }
};

#define VERIFY_CALCS(chain, weight)                                                                                   \
    do {                                                                                                               \
        QString why;                                                                                                   \
        QVERIFY2((chain).calcsMatch(weight, &why), qPrintable(why));                                                   \
    } while (false)

} // namespace

class TestDetailChain : public QObject {
    Q_OBJECT
private slots:
    void eachDetailFollowsAndStandsOnItsFirstRow();
    void reopeningTheMiddleTableByAHandler();
    void reopenStoresPendingRowsFirst();
    void newRowsTakeTheLinkAtEveryLevel();
    void aNewRowUnderANewMasterStoresTheMasterFirst();
    void calculatedFieldsOnEveryPathThatReadsRows();
    void calculatedFieldsWhileARowIsEdited();
};

void TestDetailChain::eachDetailFollowsAndStandsOnItsFirstRow()
{
    Chain c;
    QCOMPARE(Chain::ids(c.day), (QList<qlonglong>{10, 11}));
    QCOMPARE(Chain::ids(c.hour), (QList<qlonglong>{100, 101}));
    QCOMPARE(c.current(c.hour), 100);

    // The middle moves: the last table follows from its first row.
    c.hour.next();
    c.day.next();
    QCOMPARE(Chain::ids(c.hour), QList<qlonglong>{102});
    QCOMPARE(c.current(c.hour), 102);
    c.day.prior();
    QCOMPARE(c.current(c.hour), 100);

    // The top moves: both follow, each from its first row.
    c.hour.next();
    c.patient.next();
    QCOMPARE(Chain::ids(c.day), QList<qlonglong>{12});
    QCOMPARE(Chain::ids(c.hour), QList<qlonglong>{103});
    c.patient.prior();
    QCOMPARE(c.current(c.day), 10);
    QCOMPARE(c.current(c.hour), 100);

    // A patient without days: both details empty, and back again.
    c.patient.last();
    QVERIFY(c.day.isEmpty());
    QVERIFY(c.hour.isEmpty());
    c.patient.first();
    QCOMPARE(c.current(c.hour), 100);

    // Closing the top empties both details; opening it puts them back on
    // the first rows of its first row.
    c.day.next();
    c.patient.close();
    QVERIFY(c.day.isActive() && c.day.isEmpty());
    QVERIFY(c.hour.isActive() && c.hour.isEmpty());
    c.patient.open();
    QCOMPARE(c.current(c.day), 10);
    QCOMPARE(Chain::ids(c.hour), (QList<qlonglong>{100, 101}));
}

void TestDetailChain::reopeningTheMiddleTableByAHandler()
{
    Chain c;
    // A handler that reopens the middle table alone, as a mouse entry does,
    // and one that reopens both, as a click on the top grid does.
    auto reopenDay = [&] {
        c.day.close();
        QVERIFY(c.hour.isEmpty()); // closed master: no hour rows
        c.day.open();
    };
    c.day.next();
    c.hour.last();
    reopenDay();
    QCOMPARE(c.current(c.day), 10);
    QCOMPARE(Chain::ids(c.hour), (QList<qlonglong>{100, 101}));
    QCOMPARE(c.current(c.hour), 100);

    c.patient.afterScroll = [&](DataSet &) {
        c.day.close();
        c.day.open();
        c.hour.close();
        c.hour.open();
    };
    c.day.next();
    c.patient.next();
    QCOMPARE(c.current(c.day), 12);
    QCOMPARE(Chain::ids(c.hour), QList<qlonglong>{103});
    c.patient.prior();
    QCOMPARE(c.current(c.day), 10);
    QCOMPARE(Chain::ids(c.hour), (QList<qlonglong>{100, 101}));

    // Rows another copy added show when the middle table is reopened.
    c.db.exec(QStringLiteral("INSERT INTO hour VALUES (104, 10, 20)"));
    reopenDay();
    QCOMPARE(Chain::ids(c.hour), (QList<qlonglong>{100, 101, 104}));
    VERIFY_CALCS(c, 70);

    // An hour row being typed into when the middle table closes is stored
    // first (the table that follows finishes its own edit).
    c.hour.edit();
    c.hourGluc->setValue(12.0);
    reopenDay();
    QCOMPARE(c.conn.select(QStringLiteral("SELECT gluc FROM hour WHERE id = 100")).rows[0][0].toDouble(), 12.0);
}

void TestDetailChain::reopenStoresPendingRowsFirst()
{
    Chain c;
    const auto stored = [&](const char *sql) { return c.conn.select(QString::fromLatin1(sql)).rows[0][0].toDouble(); };
    c.day.edit();
    c.dayGluc->setValue(20.0);
    c.hour.edit();
    c.hourGluc->setValue(13.0);

    // A refused store of the row below stops the reopen: nothing closes,
    // both rows keep their typed values.
    c.hour.beforePost = [](DataSet &) { throw platform::Abort(); };
    QVERIFY_THROWS_EXCEPTION(platform::Abort, c.day.reopen());
    QVERIFY(c.day.isActive() && c.hour.isActive());
    QCOMPARE(c.day.state(), DataSetState::Edit);
    QCOMPARE(c.hour.state(), DataSetState::Edit);
    QCOMPARE(c.hourGluc->asFloat(), 13.0);
    QCOMPARE(stored("SELECT gluc FROM hour WHERE id = 100"), 14.0);

    // Accepted: both rows are stored, then the table is read anew.
    c.hour.beforePost = nullptr;
    c.day.reopen();
    QCOMPARE(stored("SELECT gluc FROM hour WHERE id = 100"), 13.0);
    QCOMPARE(stored("SELECT gluc FROM day WHERE id = 10"), 20.0);
    QCOMPARE(c.day.state(), DataSetState::Browse);
    QCOMPARE(c.current(c.day), 10);
    QCOMPARE(c.current(c.hour), 100);

    // An unchanged edit is simply dropped.
    c.hour.edit();
    c.hour.reopen();
    QCOMPARE(c.hour.state(), DataSetState::Browse);
}

void TestDetailChain::newRowsTakeTheLinkAtEveryLevel()
{
    Chain c;
    c.patient.next();
    c.day.append();
    QCOMPARE(c.day.fieldByName(QStringLiteral("idgl"))->asInteger(), 2);
    QVERIFY(c.hour.isEmpty()); // a day without a key has no hours
    c.dayGluc->setValue(6.0);
    c.day.post();
    const qlonglong newDay = c.current(c.day);
    QVERIFY(newDay > 12);
    QVERIFY(c.hour.isEmpty());
    c.hour.append();
    QCOMPARE(c.hour.fieldByName(QStringLiteral("idg"))->asInteger(), newDay);
    c.hourGluc->setValue(9.0);
    c.hour.post();
    c.day.first();
    c.day.last();
    QCOMPARE(Chain::ids(c.hour).size(), 1);
    QCOMPARE(c.conn.select(QStringLiteral("SELECT idg FROM hour WHERE gluc = 9")).rows[0][0].toLongLong(), newDay);

    // A row whose master has no row at all could never be stored: it is
    // refused when it would be begun, in words the user can act on.
    c.db.exec(QStringLiteral("CREATE TABLE note (id INTEGER PRIMARY KEY, idg INTEGER NOT NULL, txt TEXT)"));
    Table note(&c.conn, QStringLiteral("note"));
    note.setObjectName(QStringLiteral("ADOTable4"));
    note.setMasterSource(&c.daySrc, QStringLiteral("id"), QStringLiteral("idg"));
    note.open();
    c.patient.last(); // Sidorov: no days
    QVERIFY(c.day.isEmpty());
    QCOMPARE(testsupport::errorOf([&] { note.append(); }),
             QStringLiteral("ADOTable4: Cannot store this record: the record it belongs to is not chosen or not "
                            "stored yet."));
    QCOMPARE(note.state(), DataSetState::Browse);
    QCOMPARE(testsupport::errorOf([&] { note.edit(); }), testsupport::errorOf([&] { note.append(); }));
}

// A row begun under a master that is itself still being inserted first
// stores the master, so that both can be stored: otherwise the master's
// store would wait for the detail row, and the detail row for the master's
// key. A master whose store is refused keeps its row, and no detail row is
// begun.
void TestDetailChain::aNewRowUnderANewMasterStoresTheMasterFirst()
{
    Chain c;
    c.patient.append();
    c.patient.fieldByName(QStringLiteral("fio"))->setValue(QStringLiteral("Kuznetsov"));
    c.day.edit(); // typing into an empty list begins a row
    QCOMPARE(c.patient.state(), DataSetState::Browse);
    const qlonglong newPatient = c.current(c.patient);
    QVERIFY(newPatient > 3);
    QCOMPARE(c.day.state(), DataSetState::Insert);
    QCOMPARE(c.day.fieldByName(QStringLiteral("idgl"))->asInteger(), newPatient);
    c.dayGluc->setValue(12.0);
    c.hour.append(); // two levels down: the day is stored first in its turn
    QCOMPARE(c.day.state(), DataSetState::Browse);
    c.hourGluc->setValue(10.0);
    c.hour.post();
    QCOMPARE(c.conn.select(QStringLiteral("SELECT idgl FROM day WHERE gluc = 12")).rows[0][0].toLongLong(),
             newPatient);
    QCOMPARE(c.conn.select(QStringLiteral("SELECT idg FROM hour WHERE gluc = 10")).rows[0][0].toLongLong(),
             c.current(c.day));

    // Refused: the new patient stays as typed, and no day is begun.
    c.patient.beforePost = [](DataSet &) { throw platform::Abort(); };
    c.patient.append();
    c.patient.fieldByName(QStringLiteral("fio"))->setValue(QStringLiteral("Orlov"));
    QVERIFY_THROWS_EXCEPTION(platform::Abort, c.day.append());
    QCOMPARE(c.patient.state(), DataSetState::Insert);
    QCOMPARE(c.patient.fieldByName(QStringLiteral("fio"))->asString(), QStringLiteral("Orlov"));
    QCOMPARE(c.day.state(), DataSetState::Browse);
}

void TestDetailChain::calculatedFieldsOnEveryPathThatReadsRows()
{
    Chain c;
    VERIFY_CALCS(c, 70); // open

    c.patient.next(); // master move
    VERIFY_CALCS(c, 80);
    c.patient.prior();
    VERIFY_CALCS(c, 70);

    // A new weight reaches the rows the next time they are read.
    c.patient.edit();
    c.m->setValue(100.0);
    c.patient.post();
    c.day.refresh(); // refresh
    VERIFY_CALCS(c, 100);
    c.db.exec(QStringLiteral("UPDATE patient SET m = 60 WHERE id = 1"));
    c.patient.refresh();
    c.day.close(); // reopen
    c.day.open();
    VERIFY_CALCS(c, 60);

    // After a store, and a new row, every row from its own values.
    c.day.next();
    c.day.edit();
    c.dayGluc->setValue(20.0);
    c.day.post();
    VERIFY_CALCS(c, 60);
    QCOMPARE(c.dose->asFloat(), (20.0 - 5.5) * 60);
    c.day.insert();
    VERIFY_CALCS(c, 60);
    QCOMPARE(c.dose->asFloat(), -5.5 * 60);
    c.dayGluc->setValue(7.5);
    c.day.post();
    VERIFY_CALCS(c, 60);

    // A patient without a weight: the weight reads 0.
    c.patient.last();
    c.day.append();
    QCOMPARE(c.dose->asFloat(), 0.0);
}

void TestDetailChain::calculatedFieldsWhileARowIsEdited()
{
    Chain c;
    c.day.next();
    c.day.edit();
    c.dayGluc->setValue(10.5);
    // The edited row shows its new dose; the rows not edited keep theirs.
    QCOMPARE(c.dose->asFloat(), 5.0 * 70);
    QCOMPARE(c.day.rowValue(1, c.dose->index()).toDouble(), 5.0 * 70);
    QCOMPARE(c.day.rowValue(0, c.dose->index()).toDouble(), 11.0 * 70);
    c.day.cancel();
    VERIFY_CALCS(c, 70);
    QCOMPARE(c.dose->asFloat(), -0.5 * 70);

    // The handler reads the row being calculated, never the current one,
    // whichever row is current while the snapshot is read.
    c.day.refresh();
    VERIFY_CALCS(c, 70);
    QCOMPARE(c.day.currentRow(), 1);
}

QTEST_GUILESS_MAIN(TestDetailChain)
#include "tst_detailchain.moc"
