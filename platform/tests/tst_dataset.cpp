// Data sets on SQLite: states, errors, the rules for leaving a row,
// master-detail links, parameterised queries, declared conditions and
// calculated fields.

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/testsupport/testsupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <ctime>
#include <memory>
#include <sqlite3.h>

using namespace platform::data;
using platform::Abort;
using platform::DatabaseError;
using testsupport::errorOf;

namespace {

// Persons 1 and 2 have results (two and one), person 3 none; result rows refer to persons, which
// databaseErrorChangesNothing relies on when deleting person 1.
const char *kSchema = R"(
CREATE TABLE person (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Weight REAL);
CREATE TABLE result (ID INTEGER PRIMARY KEY AUTOINCREMENT,
                     PID INTEGER REFERENCES person(ID) ON DELETE RESTRICT, K REAL, Na REAL);
INSERT INTO person(Name, Weight) VALUES ('Ivanov', 70), ('Petrov', 80), ('Sidorov', NULL);
INSERT INTO result(PID, K, Na) VALUES (1, 4.5, 140), (1, 3.5, 130), (2, 5.0, 150);
)";

// Members are built in declaration order: the file before the connection, the tables before their
// sources, the sources before the master link. Once opened, person stands on person 1, so result
// holds its two rows, K 4.5 then 3.5.
struct Fixture {
    testsupport::TempDb db{QString::fromUtf8(kSchema)};
    Connection conn{db.path()};
    Table person{&conn, QStringLiteral("person")};
    Table result{&conn, QStringLiteral("result")};
    DataSource personSrc{&person};
    DataSource resultSrc{&result};

    Fixture()
    {
        // These object names are the prefixes of the data sets' error messages, e.g. "ADOTable2:
        // ...".
        person.setObjectName(QStringLiteral("ADOTable1"));
        result.setObjectName(QStringLiteral("ADOTable2"));
        person.addField(QStringLiteral("ID"), FieldKind::AutoInc);
        person.addField(QStringLiteral("Name"), FieldKind::String, 20);
        person.addField(QStringLiteral("Weight"), FieldKind::Float);
        result.addField(QStringLiteral("ID"), FieldKind::AutoInc);
        result.addField(QStringLiteral("PID"), FieldKind::Integer);
        result.addField(QStringLiteral("K"), FieldKind::Float);
        result.addField(QStringLiteral("Na"), FieldKind::Float);
        // Set before either set opens, so result opens already limited to the rows whose PID is
        // person's current ID.
        result.setMasterSource(&personSrc, QStringLiteral("ID"), QStringLiteral("PID"));
        person.open();
        result.open();
    }
    qint64 count(const QString &table)
    {
        // Counts through the connection, so it shows what the file holds, not what a data set
        // shows.
        return conn.select(QStringLiteral("SELECT count(*) FROM ") + table).rows[0][0].toLongLong();
    }
};

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies rows to the slot of the
// same name.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void connectionRefusesBadFiles_data();
    void connectionRefusesBadFiles();
    void connectionReportsLockedFile();
    void errorTexts_data();
    void errorTexts();
    void editingAnEmptySetStartsANewRow();
    void movingStoresAChangedRowAndDropsAnUnchangedOne();
    void refusedStoreStopsTheMove_data();
    void refusedStoreStopsTheMove();
    void deletingANewRowOnlyDropsIt();
    void refusedDeleteKeepsRowAndPendingChanges();
    void databaseErrorChangesNothing();
    void detailFollowsMasterAndFillsLink();
    void refusedDetailStoreStopsMasterMove();
    void closingDropsOwnEditAfterDetailStoresItsOwn();
    void queryFollowsItsDataSource();
    void unnamedColumnsAreNumberedFromPosition();
    void declaredConditions_data();
    void declaredConditions();
    void calculatedFieldsFollowEdits();
    void indexOrderPlacesStoredRow();
    void indexOrderFollowsTheUsersLocale();
    void largeTableReadsItsRowsInParts();
    void rowsReadInPartsAreThoseReadAtOnce();
    void readingInPartsHoldsNoOneToAnOldFile();
    void tableOutlivingItsConnection();
    void damagedRowsAfterTheFirstAreReportedOnce_data();
    void damagedRowsAfterTheFirstAreReportedOnce();
    void indexOrderIsTheCollationsOrder_data();
    void indexOrderIsTheCollationsOrder();
    void displayFormatsOfEveryNumericKind_data();
    void displayFormatsOfEveryNumericKind();
    void aggregateQueriesShowNothingForNull();
    void fieldConversionErrors_data();
    void fieldConversionErrors();
    void storedDatesAndTimesRead_data();
    void storedDatesAndTimesRead();
    void storedValuesReadExactly_data();
    void storedValuesReadExactly();
    void datesAreWallClockTimesInAnyZone_data();
    void datesAreWallClockTimesInAnyZone();
};

void TestDataSet::connectionRefusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << QByteArray() << "does not exist";
    // The text repeated a hundred times makes a file of several kilobytes that has no database
    // header.
    QTest::newRow("not a database") << QByteArray("this is no database, just some text bytes........")
                                    << "file is not a database";
}

void TestDataSet::connectionRefusesBadFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Korvanel.mdb"));
    // Empty content writes no file, so the missing-file row tests a path that does not exist.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.repeated(100));
    }
    // errorOf gives the message of what the lambda throws and an empty string when nothing is
    // thrown; here the Connection constructor must throw.
    const QString msg = errorOf([&] { Connection c(path); });
    QVERIFY2(msg.contains(path) && msg.contains(cause), qPrintable(msg));
    if (content.isEmpty()) {
        // Opening must not create an empty database at the missing path, as a plain sqlite3_open
        // would.
        QVERIFY(!QFile::exists(path)); // never creates a database
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The refused file is left byte for byte as written.
        QCOMPARE(f.readAll(), content.repeated(100)); // nothing written
    }
}

void TestDataSet::connectionReportsLockedFile()
{
    testsupport::TempDb db(QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
    sqlite3 *other = nullptr;
    // A raw SQLite handle on the same file holds an exclusive transaction while the Connection is
    // opened, so the Connection meets a locked file.
    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString msg = errorOf([&] { Connection c(db.path(), 100); });
    // The lock is released before the assertion, since a failing QVERIFY2 returns at once and
    // would otherwise leave the handle open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY2(msg.contains(db.path()) && msg.contains(QLatin1String("locked")), qPrintable(msg));
}

void TestDataSet::errorTexts_data()
{
    // op indexes the ops array in errorTexts, so row order here and lambda order there must agree.
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("expected");
    QTest::newRow("post while browsing") << 0 << "ADOTable2: Dataset not in edit or insert mode";
    QTest::newRow("delete on empty set") << 1 << "ADOTable2: Cannot perform this operation on an empty dataset";
    QTest::newRow("move on closed set") << 2 << "ADOTable2: Cannot perform this operation on a closed dataset";
    QTest::newRow("field missing") << 3 << "ADOTable2: Field 'Mg' not found";
    QTest::newRow("edit a query") << 4 << "ADOQuery2: Cannot modify a read-only dataset";
    QTest::newRow("set a field while browsing") << 5 << "ADOTable2: Dataset not in edit or insert mode";
    QTest::newRow("set the auto number") << 6 << "Field 'ID' cannot be modified";
}

void TestDataSet::errorTexts()
{
    QFETCH(int, op);
    QFETCH(QString, expected);
    Fixture fx;
    Query q(&fx.conn);
    q.setObjectName(QStringLiteral("ADOQuery2"));
    q.setSql({QStringLiteral(" Select count(*)"), QStringLiteral("from person")});
    q.open();
    fx.person.moveTo(2); // Sidorov has no results
    QVERIFY(fx.result.isEmpty());
    // The entries are numbered 0 to 6 in the order of errorTexts_data; entry 5 is not used by
    // index, see below.
    const std::function<void()> ops[] = {
        [&] { fx.result.post(); },
        [&] { fx.result.deleteRecord(); },
        [&] { fx.result.close(); fx.result.next(); },
        [&] { fx.result.fieldByName(QStringLiteral("Mg")); },
        [&] { q.edit(); },
        [&] { fx.person.fieldByName(QStringLiteral("Name"))->setText(QStringLiteral("x")); fx.result.fieldByName(QStringLiteral("K"))->setValue(1.0); },
        [&] { fx.person.edit(); fx.person.fieldByName(QStringLiteral("ID"))->setValue(5); },
    };
    // Entry 5 would throw on person's field before ever reaching result's, so the two refusals are
    // checked one after the other.
    if (op == 5) { // the person field must fail the same way first
        QCOMPARE(errorOf([&] { fx.person.fieldByName(QStringLiteral("Name"))->setText(QStringLiteral("x")); }),
                 QStringLiteral("ADOTable1: Dataset not in edit or insert mode"));
        // moveTo(0) brings back person 1, so result has rows and the refusal comes from Browse
        // state, not from an empty set.
        QCOMPARE(errorOf([&] { fx.person.moveTo(0); fx.result.fieldByName(QStringLiteral("K"))->setValue(1.0); }),
                 expected);
        return;
    }
    QCOMPARE(errorOf(ops[op]), expected);
}

void TestDataSet::editingAnEmptySetStartsANewRow()
{
    Fixture fx;
    fx.person.moveTo(2);
    QVERIFY(fx.result.isEmpty());
    // Editing a set without rows starts a new row instead of failing.
    fx.result.edit();
    QCOMPARE(fx.result.state(), DataSetState::Insert);
    // Cancelling with nothing pending does nothing, twice.
    fx.result.cancel();
    fx.result.cancel();
    QCOMPARE(fx.result.state(), DataSetState::Browse);
    QVERIFY(fx.result.isEmpty());
}

void TestDataSet::movingStoresAChangedRowAndDropsAnUnchangedOne()
{
    Fixture fx;
    int posts = 0;
    // Counts the stores, since beforePost runs once for each one attempted.
    fx.result.beforePost = [&](DataSet &) { ++posts; };
    fx.result.edit();
    // An edit with no field changed is left without a store; next() still moves to row 1.
    fx.result.next(); // unchanged edit: dropped, no store
    QCOMPARE(posts, 0);
    QCOMPARE(fx.result.currentRow(), 1);
    fx.result.edit();
    // Row 1 is the row with ID 2; its K changes from 3.5 to 3.9.
    fx.result.fieldByName(QStringLiteral("K"))->setText(QStringLiteral("3.9"));
    // Leaving a changed row stores it before the move, so the counter reaches 1 and the file holds
    // 3.9.
    fx.result.first();
    QCOMPARE(posts, 1);
    QCOMPARE(fx.result.currentRow(), 0);
    QCOMPARE(fx.conn.select(QStringLiteral("SELECT K FROM result WHERE ID = 2")).rows[0][0].toDouble(), 3.9);
    // An unchanged new row is dropped on leaving it.
    fx.result.append();
    fx.result.first();
    QCOMPARE(fx.result.rowCount(), 2);
    QCOMPARE(fx.count(QStringLiteral("result")), 3);
}

void TestDataSet::refusedStoreStopsTheMove_data()
{
    // discard: the handler cancels before refusing, so nothing is left in editing.
    QTest::addColumn<bool>("discard"); // drop the change before refusing, or keep it in editing
    QTest::addColumn<bool>("newRow");
    QTest::newRow("keep, changed row") << false << false;
    QTest::newRow("keep, new row") << false << true;
    QTest::newRow("discard, changed row") << true << false;
    QTest::newRow("discard, new row") << true << true;
}

void TestDataSet::refusedStoreStopsTheMove()
{
    QFETCH(bool, discard);
    QFETCH(bool, newRow);
    Fixture fx;
    // Abort is the silent refusal; it leaves first() and reaches the test as an exception.
    fx.result.beforePost = [&](DataSet &ds) {
        if (discard)
            ds.cancel();
        throw Abort();
    };
    // Row 1 (K 3.5) is where the edit or the new row begins.
    fx.result.next();
    if (newRow)
        fx.result.insert();
    else
        fx.result.edit();
    fx.result.fieldByName(QStringLiteral("K"))->setValue(9.0);
    const int rowBefore = fx.result.currentRow();
    // The refused store must also stop the move that asked for it.
    QVERIFY_THROWS_EXCEPTION(Abort, fx.result.first());
    QCOMPARE(fx.count(QStringLiteral("result")), 3); // nothing written
    // With the change dropped, insert leaves the two rows and edit restores 3.5; either way the
    // cursor stays on row 1 where the edit began.
    if (discard) {
        QCOMPARE(fx.result.state(), DataSetState::Browse);
        QCOMPARE(fx.result.rowCount(), 2);
        QCOMPARE(fx.result.currentRow(), 1); // the move did not happen
        QCOMPARE(fx.result.fieldByName(QStringLiteral("K"))->asFloat(), 3.5);
    } else {
        // Without discarding, the row stays in Insert or Edit on the same position, still holding
        // 9.0.
        QCOMPARE(fx.result.state(), newRow ? DataSetState::Insert : DataSetState::Edit);
        QCOMPARE(fx.result.currentRow(), rowBefore);
        QCOMPARE(fx.result.fieldByName(QStringLiteral("K"))->asFloat(), 9.0);
    }
}

void TestDataSet::deletingANewRowOnlyDropsIt()
{
    Fixture fx;
    int deletes = 0;
    fx.result.beforeDelete = [&](DataSet &) { ++deletes; };
    // A new row is never in the file, so deleting it needs no store and asks no beforeDelete.
    fx.result.insert();
    fx.result.fieldByName(QStringLiteral("K"))->setValue(4.0);
    fx.result.deleteRecord();
    QCOMPARE(deletes, 0);
    QCOMPARE(fx.result.rowCount(), 2);
    QCOMPARE(fx.result.state(), DataSetState::Browse);
    QCOMPARE(fx.count(QStringLiteral("result")), 3);
}

void TestDataSet::refusedDeleteKeepsRowAndPendingChanges()
{
    Fixture fx;
    // Refuses every delete from its before-delete handler.
    fx.result.beforeDelete = [](DataSet &) { throw Abort(); };
    fx.result.edit();
    fx.result.fieldByName(QStringLiteral("Na"))->setValue(141.0);
    // The refusal comes before anything is posted or removed, so the pending 141.0 survives in
    // Edit state.
    QVERIFY_THROWS_EXCEPTION(Abort, fx.result.deleteRecord());
    QCOMPARE(fx.result.state(), DataSetState::Edit);
    QCOMPARE(fx.result.fieldByName(QStringLiteral("Na"))->asFloat(), 141.0);
    QCOMPARE(fx.count(QStringLiteral("result")), 3);
}

// Deleting person 1 fails in the database, since two result rows refer to it.
void TestDataSet::databaseErrorChangesNothing()
{
    Fixture fx;
    int afterDeletes = 0;
    fx.person.afterDelete = [&](DataSet &) { ++afterDeletes; };
    // The engine's refusal reaches the caller as a message in plain words with the set's prefix.
    const QString msg = errorOf([&] { fx.person.deleteRecord(); });
    QCOMPARE(msg, QStringLiteral("ADOTable1: Cannot delete this record: other records still refer to it. Delete those first."));
    QCOMPARE(afterDeletes, 0);
    QCOMPARE(fx.person.rowCount(), 3);
    QCOMPARE(fx.count(QStringLiteral("person")), 3);
    // The master did not move, so the detail still shows person 1's two rows.
    QCOMPARE(fx.result.rowCount(), 2);
}

void TestDataSet::detailFollowsMasterAndFillsLink()
{
    Fixture fx;
    QCOMPARE(fx.result.rowCount(), 2);
    // Moving the master re-reads the detail: person 2 has one result, and the detail starts again
    // at its first row, whatever row it stood on before.
    fx.result.next();
    fx.person.next();
    QCOMPARE(fx.result.rowCount(), 1);
    QCOMPARE(fx.result.currentRow(), 0);
    QCOMPARE(fx.result.fieldByName(QStringLiteral("K"))->asFloat(), 5.0);
    // Insert fills PID from the master's current ID (2) at once.
    fx.result.insert();
    QCOMPARE(fx.result.fieldByName(QStringLiteral("PID"))->asInteger(), 2); // before any store
    // The link filled by insert is no change of the user's, so a new row left untouched would
    // still be dropped.
    QVERIFY(!fx.result.isModified());
    fx.result.fieldByName(QStringLiteral("K"))->setValue(4.1);
    // The master move stores the detail's new row first; person 2 then has two results in the
    // file.
    fx.person.prior(); // the detail's change is stored before the master moves
    QCOMPARE(fx.conn.select(QStringLiteral("SELECT count(*) FROM result WHERE PID = 2")).rows[0][0].toInt(), 2);
    QCOMPARE(fx.person.currentRow(), 0);
    QCOMPARE(fx.result.rowCount(), 2);
    // A new master has no key yet: its detail is empty.
    fx.person.insert();
    QCOMPARE(fx.result.rowCount(), 0);
}

void TestDataSet::refusedDetailStoreStopsMasterMove()
{
    Fixture fx;
    int asked = 0;
    // Counts the store attempts and drops the detail's change before refusing.
    fx.result.beforePost = [&](DataSet &ds) {
        ++asked;
        ds.cancel();
        throw Abort();
    };
    fx.result.edit();
    fx.result.fieldByName(QStringLiteral("K"))->setValue(6.0);
    // The master move is refused through its detail's store; the handler ran once.
    QVERIFY_THROWS_EXCEPTION(Abort, fx.person.next());
    QCOMPARE(asked, 1);
    QCOMPARE(fx.person.currentRow(), 0);
    QCOMPARE(fx.result.state(), DataSetState::Browse);
    // The master stayed on person 1, and the detail is back in Browse with the stored 4.5.
    QCOMPARE(fx.result.fieldByName(QStringLiteral("K"))->asFloat(), 4.5);
}

void TestDataSet::closingDropsOwnEditAfterDetailStoresItsOwn()
{
    Fixture fx;
    Field *k = fx.result.fieldByName(QStringLiteral("K"));
    // Counts file rows whose K equals v, passed as a bound parameter.
    auto storedK = [&](double v) {
        return fx.conn.select(QStringLiteral("SELECT count(*) FROM result WHERE K = ?"), {v}).rows[0][0].toInt();
    };
    fx.result.edit();
    k->setValue(6.0);
    fx.person.edit();
    fx.person.fieldByName(QStringLiteral("Name"))->setText(QStringLiteral("Changed"));
    // Closing the master makes the detail store its edit (K 6.0), then drops the master's own
    // unsaved Name.
    fx.person.close();
    QCOMPARE(storedK(6.0), 1); // the detail stored its own change first
    QCOMPARE(fx.conn.select(QStringLiteral("SELECT Name FROM person WHERE ID = 1")).rows[0][0].toString(),
             QStringLiteral("Ivanov")); // the closed set's own edit is dropped
    QVERIFY(!fx.person.isActive());

    // Opening the master is a move of it too: a row started meanwhile is
    // finished before the detail shows the master's rows. Started with no
    // master row, it has no link and would be lost from sight once stored:
    // it is refused, and the master stays closed until it is dropped.
    fx.result.edit();
    // With the master closed the detail has no rows, so edit() starts a new row.
    QCOMPARE(fx.result.state(), DataSetState::Insert);
    k->setValue(7.0);
    // Opening the master is refused because the detail row has no master key to store with.
    QCOMPARE(errorOf([&] { fx.person.open(); }),
             QStringLiteral("ADOTable2: Cannot store this record: the record it belongs to is not chosen or not stored yet."));
    QCOMPARE(fx.result.state(), DataSetState::Insert);
    QVERIFY(!fx.person.isActive());
    QCOMPARE(storedK(7.0), 0);
    // Once the detail row is dropped, opening the master succeeds and the detail shows person 1's
    // rows again.
    fx.result.cancel();
    fx.person.open();
    QCOMPARE(fx.result.state(), DataSetState::Browse);
    QCOMPARE(fx.result.rowCount(), 2);
    QCOMPARE(k->asFloat(), 6.0); // the first patient's first result

    // A refused detail store keeps the master open where it was.
    fx.result.beforePost = [](DataSet &) { throw Abort(); };
    // Master on person 2; the detail then edits its only row, K 5.0, to 8.0.
    fx.person.next();
    fx.result.edit();
    k->setValue(8.0);
    // Closing needs the detail stored first; its refusal stops the close, leaving master and
    // detail where they were.
    QVERIFY_THROWS_EXCEPTION(Abort, fx.person.close());
    QVERIFY(fx.person.isActive());
    QCOMPARE(fx.person.currentRow(), 1);
    QCOMPARE(fx.result.state(), DataSetState::Edit);
}

void TestDataSet::queryFollowsItsDataSource()
{
    Fixture fx;
    Query q(&fx.conn);
    // ":ID" takes the value of the data source's ID field, here result's ID, not person's.
    q.setSql({QStringLiteral("select K * 2"), QStringLiteral("from result"), QStringLiteral("where ID =:ID")});
    q.setDataSource(&fx.resultSrc);
    QCOMPARE(q.paramNames(), QStringList{QStringLiteral("ID")});
    // At result row 0 (ID 1, K 4.5) the query gives 4.5 * 2 = 9.
    q.open();
    // A parameter that is a field the user types into.
    Query byK(&fx.conn);
    // ":K" is filled from result's K field; it is re-run as the source row changes.
    byK.setSql({QStringLiteral("select sum(Na) from result where K = :K")});
    byK.setDataSource(&fx.resultSrc);
    byK.open();
    // The query's one unnamed column is named Expr1000, see unnamedColumnsAreNumberedFromPosition.
    auto value = [&] { return q.fieldByName(QStringLiteral("Expr1000"))->displayText(); };
    QCOMPARE(value(), QStringLiteral("9"));
    // Row 1 is ID 2 with K 3.5: q gives 7, and byK sums Na over K 3.5, which is 130.
    fx.result.next();
    QCOMPARE(value(), QStringLiteral("7"));
    QCOMPARE(byK.fieldByName(QStringLiteral("Expr1000"))->displayText(), QStringLiteral("130"));
    // Typing does not re-run, not even into a parameter's field; storing does.
    fx.result.edit();
    fx.result.fieldByName(QStringLiteral("K"))->setValue(2.0);
    // Neither query re-runs while K is typed in, so both keep their last results.
    QCOMPARE(value(), QStringLiteral("7"));
    QCOMPARE(byK.fieldByName(QStringLiteral("Expr1000"))->displayText(), QStringLiteral("130"));
    // The store re-runs q: ID 2 now has K 2.0, giving 4.
    fx.result.post();
    QCOMPARE(value(), QStringLiteral("4"));
    // A new row has no identifier yet: no row, a blank value.
    fx.result.insert();
    // insert() empties q: the new row has no ID, so no row matches.
    QVERIFY(q.isEmpty());
    QCOMPARE(value(), QString());
    // Cancel returns to the row with ID 2, and q runs again with it.
    fx.result.cancel();
    QCOMPARE(value(), QStringLiteral("4"));
    // The master moves to a patient without results: nothing to show.
    fx.person.moveTo(2);
    // With person 3 the detail is empty, and so is the query.
    QVERIFY(q.isEmpty());
    // A closed query stays closed when its source moves again.
    q.close();
    fx.person.first();
    QVERIFY(!q.isActive());
}

void TestDataSet::unnamedColumnsAreNumberedFromPosition()
{
    Fixture fx;
    Query q(&fx.conn);
    // Four columns: positions 0, 2 and 3 are unnamed, Na keeps its own name.
    q.setSql({QStringLiteral("select (4.5 - K) * 2, Na, 2000, K / 0 from result where ID = 1")});
    q.open();
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i)
        names << q.field(i)->fieldName();
    // An unnamed column is named 1000 plus its position: 0 gives Expr1000, 2 gives Expr1002, 3
    // gives Expr1003.
    QCOMPARE(names, (QStringList{"Expr1000", "Na", "Expr1002", "Expr1003"}));
    // The literal 2000 is an integer in SQLite, so its field is Integer.
    QCOMPARE(q.fieldByName(QStringLiteral("Expr1002"))->kind(), FieldKind::Integer);
    // SQLite gives NULL for a division by zero, so the field is empty, not an error.
    QVERIFY(q.fieldByName(QStringLiteral("Expr1003"))->isNull()); // division by zero: blank
    Query count(&fx.conn);
    // The leading blank and the line break in the text do not change the column's name.
    count.setSql({QStringLiteral(" Select count(*)"), QStringLiteral("from person")});
    count.open();
    QCOMPARE(count.fieldByName(QStringLiteral("Expr1000"))->asInteger(), 3);
}

void TestDataSet::declaredConditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    // Inclusive at both ends: 1 and 10 pass, 0.9 and 10.1 do not; nothing in it admits an empty
    // value.
    const QString k = QStringLiteral("Between 1 And 10");
    // The upper bound is strict (250 refused), and the last clause admits an empty Na.
    const QString na = QStringLiteral("Na>=20 and Na<250 or Na is NULL");
    QTest::newRow("K 1") << k << QVariant(1.0) << true;
    QTest::newRow("K 10") << k << QVariant(10.0) << true;
    QTest::newRow("K 0.9") << k << QVariant(0.9) << false;
    QTest::newRow("K 10.1") << k << QVariant(10.1) << false;
    QTest::newRow("K empty") << k << QVariant() << false;
    QTest::newRow("Na 20") << na << QVariant(20.0) << true;
    QTest::newRow("Na 250") << na << QVariant(250.0) << false;
    QTest::newRow("Na empty") << na << QVariant() << true;
    QTest::newRow("Na 19.99") << na << QVariant(19.99) << false;
}

void TestDataSet::declaredConditions()
{
    QFETCH(QString, condition);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    Fixture fx;
    // Rows whose condition begins with "Between" are tested on K, the others on Na.
    const bool onK = condition.startsWith(QLatin1String("Between"));
    Field *f = fx.result.fieldByName(onK ? QStringLiteral("K") : QStringLiteral("Na"));
    // The second argument is the message the refusal shows, compared verbatim below.
    f->setConstraint(condition, QStringLiteral("Недопустимое значение поля!"));
    int asked = 0;
    fx.result.beforePost = [&](DataSet &) { ++asked; };
    fx.result.edit();
    f->setValue(value);
    const QString msg = errorOf([&] { fx.result.post(); });
    // The handler runs even when the condition then refuses the row.
    QCOMPARE(asked, 1); // the condition is tested after the before-post handler
    if (accepted) {
        QVERIFY2(msg.isEmpty(), qPrintable(msg));
        QCOMPARE(fx.result.state(), DataSetState::Browse);
    } else {
        QCOMPARE(msg, QStringLiteral("Недопустимое значение поля!"));
        QCOMPARE(fx.result.state(), DataSetState::Edit); // values as typed
        // A refused value stays as typed; a null QVariant from the data compares as a null value.
        QCOMPARE(f->value(), value.isNull() ? QVariant() : value);
    }
}

void TestDataSet::calculatedFieldsFollowEdits()
{
    Fixture fx;
    // The calculated field is added while the set is closed and filled from the next open.
    fx.result.close();
    Field *twice = fx.result.addCalcField(QStringLiteral("twice"));
    int runs = 0;
    // Called for each row computed; fills twice from the current K.
    fx.result.onCalcFields = [&](DataSet &ds) {
        ++runs;
        ds.fieldByName(QStringLiteral("twice"))->setValue(ds.fieldByName(QStringLiteral("K"))->asFloat() * 2);
    };
    fx.result.open();
    // Two rows read give at least two calls; rows are computed again as needed.
    QVERIFY(runs >= 2); // each row read
    QCOMPARE(twice->asFloat(), 9.0);
    // The value is kept per row: row 1 has K 3.5, so 7.0.
    QCOMPARE(fx.result.rowValue(1, twice->index()).toDouble(), 7.0);
    fx.result.edit();
    fx.result.fieldByName(QStringLiteral("K"))->setValue(1.5);
    // Typing into K recomputes at once: 1.5 gives 3.0 before any store.
    QCOMPARE(twice->asFloat(), 3.0);
    fx.result.cancel();
    // Cancel brings back K 4.5, and with it 9.0.
    QCOMPARE(twice->asFloat(), 9.0);
    // Never stored: the table has no such column and the write works.
    fx.result.edit();
    // Stored with the calculated field present: 2.5 gives 5.0, and the table has no column for it.
    fx.result.fieldByName(QStringLiteral("K"))->setValue(2.5);
    fx.result.post();
    QCOMPARE(twice->asFloat(), 5.0);
}

void TestDataSet::indexOrderPlacesStoredRow()
{
    // Rowid order is Kuznetsov, Borisov, Orlov; ordered by Name it is Borisov, Kuznetsov, Orlov.
    testsupport::TempDb db(QStringLiteral(
        "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT);"
        "CREATE INDEX p_name ON p(Name);"
        "INSERT INTO p(Name) VALUES ('Kuznetsov'), ('Borisov'), ('Orlov');"));
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("p"));
    t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
    t.addField(QStringLiteral("Name"), FieldKind::String, 40);
    t.setIndexFieldNames(QStringLiteral("Name"));
    t.open();
    QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Borisov"));
    t.last();
    // Appended at the end, past Orlov.
    t.append();
    t.fieldByName(QStringLiteral("Name"))->setText(QStringLiteral("Abramov"));
    t.post();
    // After the store the order is Abramov, Borisov, Kuznetsov, Orlov, and the cursor follows the
    // row to 0.
    QCOMPARE(t.currentRow(), 0); // the stored row takes its place in name order
    QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Abramov"));
    // Field 1 is Name; Orlov has moved from row 2 to row 3.
    QCOMPARE(t.rowValue(3, 1).toString(), QStringLiteral("Orlov"));
}

void TestDataSet::indexOrderFollowsTheUsersLocale()
{
    // The user's locale is the default QLocale; the table has no sort locale of its own.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    testsupport::TempDb db(QStringLiteral(
        "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT);"
        "CREATE INDEX p_name ON p(Name);"
        "INSERT INTO p(Name) VALUES ('Яковлев'), ('Ёлкин'), ('абрамов'), ('Жуков'), ('Абрамова'),"
        " ('Елизаров'), ('Борисов'), ('ежов'), (NULL);"));
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("p"));
    t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
    Field *name = t.addField(QStringLiteral("Name"), FieldKind::String, 40);
    t.setIndexFieldNames(QStringLiteral("Name"));
    t.open();
    // Joins all names by blanks; the NULL name turns into an empty string, hence a leading blank
    // when it comes first.
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.rowValue(r, name->index()).toString();
        return out.join(QLatin1Char(' '));
    };
    // Ё among the Е words, lower and upper case together; no name first.
    QCOMPARE(names(), QStringLiteral(" абрамов Абрамова Борисов ежов Елизаров Ёлкин Жуков Яковлев"));
    // Ё sorts as Е: "ежиков" comes before "ежов" (и before о), so the new row goes to position 4,
    // just after Борисов.
    t.append();
    name->setText(QStringLiteral("Ёжиков"));
    t.post();
    QCOMPARE(t.currentRow(), 4); // the stored row takes its place
    QCOMPARE(name->asString(), QStringLiteral("Ёжиков"));
    // Renamed to "ёршов", read as "ершов": after Ёлкин (л before р) and before Жуков.
    t.edit();
    name->setText(QStringLiteral("ёршов"));
    t.post();
    QCOMPARE(names(), QStringLiteral(" абрамов Абрамова Борисов ежов Елизаров Ёлкин ёршов Жуков Яковлев"));
    // Back to the C locale, so the next table's order can come only from its own sort locale.
    QLocale::setDefault(QLocale::c());

    // A table that names its locale keeps that order under any other.
    {
        Connection c(db.path());
        Table r(&c, QStringLiteral("p"));
        r.setIndexFieldNames(QStringLiteral("Name"));
        // A sort locale given on the table overrides the default, now C.
        r.setSortLocale(QLocale(QLocale::Russian, QLocale::Russia));
        r.open();
        QStringList out;
        for (int row = 0; row < r.rowCount(); ++row)
            out << r.rowValue(row, 1).toString();
        QCOMPARE(out.join(QLatin1Char(' ')), QStringLiteral(" абрамов Абрамова Борисов ежов Елизаров Ёлкин ёршов Жуков Яковлев"));
    }

    // The order lives on the connection only: any SQLite client reads the file.
    sqlite3 *plain = nullptr;
    // A plain SQLite handle, with no collation of the program's registered, opens the file.
    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &plain), SQLITE_OK);
    // Both statements must succeed there: no part of the schema needs a collation only the
    // program's connection has.
    QCOMPARE(sqlite3_exec(plain, "PRAGMA integrity_check; SELECT Name FROM p ORDER BY Name", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_close(plain);
}

// A large table shows all its rows at once and reads those after the first
// ones while the program waits, or at once where they are wanted; all of
// them as the file was when it was opened, and a write through the
// connection finds them read.
void TestDataSet::largeTableReadsItsRowsInParts()
{
    // W is i / 4.0, so row 5000 has W 1250; Num follows i, so row index r holds Num r + 1.
    testsupport::TempDb db(QStringLiteral(
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, W REAL);"
        "CREATE TABLE q (Id INTEGER PRIMARY KEY, V REAL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        " INSERT INTO p(Name, W) SELECT 'n' || i, i / 4.0 FROM n;"));
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("p"));
    t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
    Field *name = t.addField(QStringLiteral("Name"), FieldKind::String, 20);
    Field *w = t.addField(QStringLiteral("W"), FieldKind::Float);
    t.open();
    // Only the first part is read at open, yet rowCount already gives every row of the snapshot.
    QVERIFY(t.isReadingRows());
    QCOMPARE(t.rowCount(), 5000);
    // Another copy of the program adds a row: not in this snapshot.
    db.exec(QStringLiteral("INSERT INTO p(Name, W) VALUES ('late', 0)"));
    // Reading the last row of the snapshot gives n5000: the row added meanwhile by another
    // connection is not in it.
    QCOMPARE(t.rowValue(4999, name->index()).toString(), QStringLiteral("n5000"));
    // Row index 3000 holds Num 3001, read on demand beyond the first part.
    t.moveTo(3000);
    QCOMPARE(name->asString(), QStringLiteral("n3001"));
    // last() must reach the true end: eof is set and W is 1250.
    t.last();
    QVERIFY(t.eof());
    QCOMPARE(w->asFloat(), 1250.0);
    // Reaching the last row finishes the read, and the count stays that of the open.
    QVERIFY(!t.isReadingRows());
    QCOMPARE(t.rowCount(), 5000);

    // Read on while the program waits; a refresh stays on its row.
    t.refresh();
    // A refresh reads the file anew, now with 5001 rows, including "late".
    QCOMPARE(t.rowCount(), 5001);
    // The cursor stays on its row, 4999, rather than moving to the new last row.
    QCOMPARE(t.currentRow(), 4999);
    QCOMPARE(name->asString(), QStringLiteral("n5000"));
    t.close();
    t.open();
    QVERIFY(t.isReadingRows());
    // QTRY_VERIFY runs the event loop, and the read finishes while the test waits.
    QTRY_VERIFY(!t.isReadingRows());
    QCOMPARE(t.rowValue(5000, name->index()).toString(), QStringLiteral("late"));

    // A store through the connection while rows are still to be read.
    t.close();
    // Reopened, so the read in parts starts again.
    t.open();
    Table other(&conn, QStringLiteral("q"));
    other.addField(QStringLiteral("Id"), FieldKind::AutoInc);
    other.addField(QStringLiteral("V"), FieldKind::Float);
    other.open();
    other.append();
    other.fieldByName(QStringLiteral("V"))->setValue(1.5);
    // A store through the same connection succeeds while t still has rows to read.
    QCOMPARE(errorOf([&] { other.post(); }), QString());
    // The write made t finish its read first; its rows still include "late".
    QVERIFY(!t.isReadingRows());
    QCOMPARE(t.rowValue(5000, name->index()).toString(), QStringLiteral("late"));
    // Row index 10 is Num 11, named n11.
    t.moveTo(10);
    t.edit();
    w->setValue(-1.0);
    // Storing in t itself works as well, and the file then holds -1 for n11.
    QCOMPARE(errorOf([&] { t.post(); }), QString());
    QCOMPARE(conn.select(QStringLiteral("SELECT W FROM p WHERE Name = 'n11'")).rows[0][0].toDouble(), -1.0);
}

// Read a part at a time, while the program waits or because a write comes,
// a large table holds exactly the rows and values a read at once gives:
// none lost or doubled where the parts meet, every value as stored.
void TestDataSet::rowsReadInPartsAreThoseReadAtOnce()
{
    // Every seventh Name, fifth W and eleventh At are NULL; D is rounded to four places; the
    // delete removes Num 997, 1994 and 2991, leaving 2997 rows.
    testsupport::TempDb db(QStringLiteral(
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, W REAL, D NUMERIC, At DATETIME);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
        " INSERT INTO p(Name, W, D, At) SELECT"
        "  CASE WHEN i % 7 = 0 THEN NULL ELSE 'пациент ' || (i % 50) END,"
        "  CASE WHEN i % 5 = 0 THEN NULL ELSE i / 10.0 + 0.1 + 0.2 END,"
        "  round(i / 3.0, 4),"
        "  CASE WHEN i % 11 = 0 THEN NULL ELSE datetime('1930-06-21 00:00:00', '+' || i || ' hours') END"
        " FROM n;"
        "DELETE FROM p WHERE Num % 997 = 0;"));
    Connection conn(db.path());
    auto makeTable = [&](Table &t) {
        t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
        t.addField(QStringLiteral("Name"), FieldKind::String, 20);
        t.addField(QStringLiteral("W"), FieldKind::Float);
        t.addField(QStringLiteral("D"), FieldKind::Decimal);
        t.addField(QStringLiteral("At"), FieldKind::DateTime);
    };
    // Empty result means equal; otherwise it names the first differing row and field.
    auto sameRows = [](const Table &a, const Table &b) {
        if (a.rowCount() != b.rowCount())
            return QStringLiteral("%1 rows, not %2").arg(a.rowCount()).arg(b.rowCount());
        // Nullness is compared separately, so a NULL on one side and a non-NULL on the other still
        // differ even where the two values compare equal.
        for (int r = 0; r < a.rowCount(); ++r)
            for (int f = 0; f < a.fieldCount(); ++f)
                if (a.rowValue(r, f) != b.rowValue(r, f) || a.rowValue(r, f).isNull() != b.rowValue(r, f).isNull())
                    return QStringLiteral("row %1, field %2: %3, not %4")
                        .arg(r)
                        .arg(f)
                        .arg(a.rowValue(r, f).toString(), b.rowValue(r, f).toString());
        return QString();
    };
    Table atOnce(&conn, QStringLiteral("p"));
    makeTable(atOnce);
    atOnce.open();
    // Reads every remaining row now, giving the reference the other tables are compared with.
    atOnce.readAllRows();
    QCOMPARE(atOnce.rowCount(), 2997);
    // Rows 0 to 995 hold Num 1 to 996; Num 997 was deleted, so row 996 holds 998.
    QCOMPARE(atOnce.rowValue(995, 0).toLongLong(), 996);
    QCOMPARE(atOnce.rowValue(996, 0).toLongLong(), 998);
    // Row 13 is Num 14: W = 14 / 10.0 + 0.1 + 0.2, computed the same way in SQLite and here.
    QCOMPARE(atOnce.rowValue(13, 2).toDouble(), 1.4 + 0.1 + 0.2);
    // Row 4 is Num 5, a multiple of five, so W is NULL.
    QVERIFY(atOnce.rowValue(4, 2).isNull());

    // Read while the program waits.
    Table waited(&conn, QStringLiteral("p"));
    makeTable(waited);
    waited.open();
    QVERIFY(waited.isReadingRows());
    // The rows come while the event loop runs, without being asked for.
    QTRY_VERIFY(!waited.isReadingRows());
    QCOMPARE(sameRows(waited, atOnce), QString());

    // A row deleted while rows are still to be read: all are read first,
    // then just that one goes.
    Table deleting(&conn, QStringLiteral("p"));
    makeTable(deleting);
    deleting.open();
    QVERIFY(deleting.isReadingRows());
    // Row 1500 lies beyond the first part; it holds Num 1502, Num 997 being gone.
    deleting.moveTo(1500);
    const qlonglong gone = deleting.fieldByName(QStringLiteral("Num"))->asInteger();
    // The delete first makes every row read, then removes this one.
    QCOMPARE(errorOf([&] { deleting.deleteRecord(); }), QString());
    QVERIFY(!deleting.isReadingRows());
    QCOMPARE(deleting.rowCount(), 2996);
    // The following row moves up: row 1500 now holds Num 1503.
    QCOMPARE(deleting.rowValue(1500, 0).toLongLong(), gone + 1);
    QCOMPARE(conn.select(QStringLiteral("SELECT count(*) FROM p WHERE Num = %1").arg(gone)).rows[0][0].toInt(), 0);
    // What is left is what the file now holds, read at once or in parts.
    atOnce.refresh();
    // The reference is read again from the file, now without Num 1502.
    atOnce.readAllRows();
    QCOMPARE(sameRows(deleting, atOnce), QString());
    // A refreshed set reads in parts again and ends with the same rows.
    waited.refresh();
    QTRY_VERIFY(!waited.isReadingRows());
    QCOMPARE(sameRows(waited, atOnce), QString());
}

namespace {

// p has 5000 rows named "name number i" with W = i / 4.0; q starts empty and takes the stores.
const QString kFiveThousand = QStringLiteral(
    "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, W REAL);"
    "CREATE TABLE q (Id INTEGER PRIMARY KEY, V REAL);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
    " INSERT INTO p(Name, W) SELECT 'name number ' || i, i / 4.0 FROM n;");

void declareP(Table &t)
{
    t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
    t.addField(QStringLiteral("Name"), FieldKind::String, 20);
    t.addField(QStringLiteral("W"), FieldKind::Float);
}

void declareQ(Table &t)
{
    t.addField(QStringLiteral("Id"), FieldKind::AutoInc);
    t.addField(QStringLiteral("V"), FieldKind::Float);
}

} // namespace

// While a table's rows are read in parts, the program's connection, other
// tables and a refresh see the file as it is now; a reader that has
// reached the last row lets go of the file; and where the file keeps a
// rollback journal (a reader would keep another copy from storing) the
// rows are read at once.
void TestDataSet::readingInPartsHoldsNoOneToAnOldFile()
{
    // In WAL mode readers and a writer of the same file can work at once.
    testsupport::TempDb db(QStringLiteral("PRAGMA journal_mode=WAL;") + kFiveThousand);
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("p"));
    declareP(t);
    // Still reading after open: the first part only.
    t.open();
    QVERIFY(t.isReadingRows());
    // Another connection writes to both tables while t still has rows to read.
    db.exec(QStringLiteral("INSERT INTO p(Name, W) VALUES ('late', 0); INSERT INTO q(V) VALUES (1.5)"));
    // The program's connection sees the new row at once.
    QCOMPARE(conn.select(QStringLiteral("SELECT count(*) FROM p")).rows[0][0].toInt(), 5001);
    Table other(&conn, QStringLiteral("q"));
    declareQ(other);
    other.open();
    // A table opened now sees the row just added to q.
    QCOMPARE(other.rowCount(), 1);
    // t keeps the 5000 rows of its open and still reads the rest of them from that state.
    QCOMPARE(t.rowCount(), 5000); // its own rows stay those of its open
    QVERIFY(t.isReadingRows());
    // A refresh takes in the new row and starts a new read in parts.
    t.refresh();
    QCOMPARE(t.rowCount(), 5001);
    QVERIFY(t.isReadingRows());

    // The last row, reached by its number, ends the read: the file can be
    // checkpointed to its end.
    t.moveTo(t.rowCount() - 1);
    // Row 5000 is the row added by the other connection.
    QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("late"));
    QVERIFY(!t.isReadingRows());
    db.exec(QStringLiteral("INSERT INTO q(V) VALUES (2.5)"));
    Connection checkpoint(db.path());
    // wal_checkpoint returns busy, log and checkpointed frames; busy 0 means no reader held the
    // checkpoint back.
    QCOMPARE(checkpoint.select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).rows[0][0].toInt(), 0);

    // A refresh that fails while the rows are still read leaves only the
    // first ones: the set closes, the error thrown being its one report.
    testsupport::DialogScript dialogs;
    // Reopened so rows are again left to read.
    t.close();
    t.open();
    QVERIFY(t.isReadingRows());
    // The table is dropped under the open set.
    db.exec(QStringLiteral("DROP TABLE p"));
    // The refresh throws; its message carries SQLite's "no such table".
    QVERIFY(errorOf([&] { t.refresh(); }).contains(QStringLiteral("no such table")));
    // The set then closes by itself, with the refresh's error as the only report: no dialog.
    QTRY_VERIFY(!t.isActive());
    QVERIFY(dialogs.shown.isEmpty());

    testsupport::TempDb journal(kFiveThousand);
    Connection mine(journal.path());
    Table whole(&mine, QStringLiteral("p"));
    declareP(whole);
    whole.open();
    // Here every row is read at open, with none left for later.
    QVERIFY(!whole.isReadingRows());
    QCOMPARE(whole.rowValue(4999, 1).toString(), QStringLiteral("name number 5000"));
    // A second connection on the file, given the argument 300.
    Connection theirs(journal.path(), 300);
    Table stored(&theirs, QStringLiteral("q"));
    declareQ(stored);
    stored.open();
    stored.append();
    stored.fieldByName(QStringLiteral("V"))->setValue(1.5);
    // Its store succeeds: the first connection holds no read open on the file.
    QCOMPARE(errorOf([&] { stored.post(); }), QString());
}

// A form holds its connection as a member and its tables as children: the
// connection goes first, while a table may still be reading.
void TestDataSet::tableOutlivingItsConnection()
{
    testsupport::TempDb db(QStringLiteral("PRAGMA journal_mode=WAL;") + kFiveThousand);
    // Members are destroyed before the QObject base deletes the children, so conn goes before t.
    struct Form : QObject {
        std::unique_ptr<Connection> conn;
        Table *t = nullptr;
    };
    // DialogScript gathers any boxes shown instead of opening them.
    testsupport::DialogScript dialogs;
    auto form = std::make_unique<Form>();
    form->conn = std::make_unique<Connection>(db.path());
    // The form is t's parent, so deleting the form deletes t.
    form->t = new Table(form->conn.get(), QStringLiteral("p"), form.get());
    declareP(*form->t);
    form->t->open();
    QVERIFY(form->t->isReadingRows());
    // The connection goes while t still has rows to read.
    form->conn.reset();
    // Rows not read are not made up, nor read from a closed file.
    QVERIFY(form->t->rowValue(4999, 1).isNull());
    // The shown text of an unread row is null as well.
    QVERIFY(form->t->rowText(4999, 1).isNull());
    // Losing the connection ends the read, leaving only the first part.
    QVERIFY(!form->t->isReadingRows());
    // Only the first part, a thousand rows, remains.
    QCOMPARE(form->t->rowCount(), 1000);
    form.reset();
    // Handles any events left queued after the form's deletion.
    QCoreApplication::processEvents();
    QVERIFY(dialogs.shown.isEmpty()); // the form is gone: no one to tell
}

void TestDataSet::damagedRowsAfterTheFirstAreReportedOnce_data()
{
    // Each row reaches the damaged part a different way.
    QTest::addColumn<QString>("reach"); // how the damaged rows are reached
    QTest::newRow("while the program waits") << "wait";
    QTest::newRow("a grid paints a row") << "paint";
    QTest::newRow("while a row is edited") << "edit";
}

// A file damaged beyond the rows read first: reported once, naming table
// and file as a failed open does, never as the whole table; a row being
// edited can still be stored, nothing else is taken.
void TestDataSet::damagedRowsAfterTheFirstAreReportedOnce()
{
    QFETCH(QString, reach);
    testsupport::TempDb db(QStringLiteral("PRAGMA journal_mode=WAL;") + kFiveThousand);
    // The page count is read through a connection closed before the file is damaged.
    int pages = 0;
    {
        Connection c(db.path());
        pages = c.select(QStringLiteral("PRAGMA page_count")).rows[0][0].toInt();
    }
    // The last leaves of p (q is empty: its root comes before them).
    QFile f(db.path());
    // Overwrites bytes 300 to 3999 of the last three pages with one fill byte; offsets assume
    // 4096-byte pages, SQLite's default, which the schema does not change.
    QVERIFY(f.open(QIODevice::ReadWrite));
    for (int page = pages - 2; page <= pages; ++page) {
        f.seek(qint64(page - 1) * 4096 + 300);
        f.write(QByteArray(3700, '\xAB'));
    }
    f.close();
    testsupport::DialogScript dialogs;
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("p"));
    declareP(t);
    // The open succeeds, since the rows read first lie before the damage.
    QCOMPARE(errorOf([&] { t.open(); }), QString());
    // The same wording a failed open gives: table, file, SQLite's message.
    const QString failure =
        QStringLiteral("Cannot open table \"p\" of database \"%1\": database disk image is malformed").arg(conn.fileName());
    // Read on while waiting; the damage closes the set.
    if (reach == QLatin1String("wait")) {
        QTRY_VERIFY(!t.isActive());
    } else if (reach == QLatin1String("paint")) {
        // Asking for a far row reads on, meets the damage, and gives null instead of a value.
        QVERIFY(t.rowValue(4999, 1).isNull());
        // Rows beyond the damage are never counted.
        QVERIFY(t.rowCount() < 5000);
        QCOMPARE(t.readFailure(), failure);
        QTRY_VERIFY(!t.isActive());
    } else {
        // Row index 10 (Num 11) is put into Edit with W -1 before the damage is met.
        t.moveTo(10);
        t.edit();
        t.fieldByName(QStringLiteral("W"))->setValue(-1.0);
        // Finishing the read hits the damage; the report comes as one dialog.
        t.readAllRows();
        QTRY_COMPARE(dialogs.texts(), QStringList{failure});
        // The edit survives the failure.
        QVERIFY(t.isEditing());
        // A delete needs the rows now unreadable and is refused with the same failure.
        QCOMPARE(errorOf([&] { t.deleteRecord(); }), failure);
        // Storing the row being edited still works, and reaches the file.
        QCOMPARE(errorOf([&] { t.post(); }), QString());
        QCOMPARE(conn.select(QStringLiteral("SELECT W FROM p WHERE Num = 11")).rows[0][0].toDouble(), -1.0);
        QTRY_VERIFY(!t.isActive());
    }
    // Any report still queued is delivered here; there must be no second one.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.texts(), QStringList{failure});
    QCOMPARE(t.readFailure(), failure);
    // Once closed, the set refuses work; t has no object name, so the message has no prefix.
    QCOMPARE(errorOf([&] { t.append(); }), QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TestDataSet::indexOrderIsTheCollationsOrder_data()
{
    QTest::addColumn<QString>("fields");
    // "%1" receives the collation name the connection gives for the locale.
    QTest::addColumn<QString>("orderBy"); // the same order in SQL; %1 the collation
    QTest::addColumn<QLocale>("locale");
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Name alone, Name then W, W then Name, each under the Russian and under the C locale.
    QTest::newRow("name") << "Name" << "Name COLLATE %1" << ru;
    QTest::newRow("name, then weight") << "Name;W" << "Name COLLATE %1, W" << ru;
    QTest::newRow("weight, then name") << "W;Name" << "W, Name COLLATE %1" << ru;
    QTest::newRow("name, C locale") << "Name" << "Name COLLATE %1" << QLocale::c();
    QTest::newRow("weight, then name, C locale") << "W;Name" << "W, Name COLLATE %1" << QLocale::c();
}

// Whatever a column holds (NULLs, numbers, texts in any case and form,
// blobs, many repeats), the rows come in the order SQLite gives them with
// the locale's collation, equal values in rowid order.
void TestDataSet::indexOrderIsTheCollationsOrder()
{
    QFETCH(QString, fields);
    QFETCH(QString, orderBy);
    QFETCH(QLocale, locale);
    // Name holds NULL, integers, reals (3 and 3.0 are equal), texts, a blob and texts differing
    // after a NUL. Suffixes (i * 7919) % 33000 are all distinct, as 7919 shares no factor with
    // 33000.
    testsupport::TempDb db(QStringLiteral(
        "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, W REAL);"
        "INSERT INTO p(Name, W) VALUES ('ёж', 1), ('Еж', 2), ('еж', 2), ('ЕЖ', NULL), (NULL, 3), ('', 1),"
        " (5, 2), (2.5, 2), (x'00', 1), ('10', 1), (3, 1), (3.0, 2), ('Zed', 1), ('zed', 1), ('Юрьев', 2.5),"
        " ('Ёлкин П.', 1), ('Елкин П.', 1), ('ё', 1), ('е', 1), (' ', 1), ('-', 1), ('Ё', 9007199254740993),"
        // Beyond U+FFFF against a full-width sign; texts alike up to a NUL.
        " ('😀', 1), ('！', 1), ('a' || char(0) || 'b', 1), ('a', 1), ('a' || char(0) || 'a', 1);"
        // Many repeats, beyond the few rows a store keeps apart.
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
        " INSERT INTO p(Name, W) SELECT CASE i % 5 WHEN 0 THEN 'Петров' WHEN 1 THEN 'петров' WHEN 2 THEN 'Пётр'"
        " WHEN 3 THEN 'Абрамов' ELSE NULL END, (i * 7) % 11 FROM n;"
        // Many distinct names: their sort keys are made by several threads.
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 33000)"
        " INSERT INTO p(Name, W) SELECT CASE i % 4 WHEN 0 THEN 'Пётр ' WHEN 1 THEN 'петр ' WHEN 2 THEN 'Ёлкин-'"
        " ELSE 'елкин ' END || ((i * 7919) % 33000), i % 3 FROM n;"));
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("p"));
    t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
    t.addField(QStringLiteral("Name"), FieldKind::String, 40);
    t.addField(QStringLiteral("W"), FieldKind::Float);
    // ";" separates the index fields.
    t.setIndexFieldNames(fields);
    t.setSortLocale(locale);
    t.open();
    QStringList shown;
    for (int r = 0; r < t.rowCount(); ++r)
        shown << t.rowValue(r, 0).toString();
    QStringList expected;
    // The same order in SQL, with Num breaking ties, as equal values keep rowid order.
    for (const Row &r : conn.select(QStringLiteral("SELECT Num FROM p ORDER BY %1, Num")
                                        .arg(orderBy.arg(conn.collationFor(locale))))
                            .rows)
        expected << r[0].toString();
    QCOMPARE(shown, expected);
}

void TestDataSet::displayFormatsOfEveryNumericKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    // The blank in a row's expected text is replaced by the Russian group separator before
    // comparing.
    QTest::addColumn<QString>("shown"); // ' ' stands for the locale's group separator
    const int dec = int(FieldKind::Decimal), flt = int(FieldKind::Float), num = int(FieldKind::Integer);
    // Russian locale: the decimal comma; 16.55 rounds to one place, giving 16,6.
    QTest::newRow("glucose") << dec << "##.#" << QVariant(16.55) << "16,6";
    // With only "#" placeholders zero shows nothing.
    QTest::newRow("glucose 0") << dec << "##.#" << QVariant(0.0) << "";
    QTest::newRow("pH") << dec << "#.##" << QVariant(7.456) << "7,46";
    // "#.##" adds no trailing zeros: 7.0 gives 7.
    QTest::newRow("pH whole") << dec << "#.##" << QVariant(7.0) << "7";
    QTest::newRow("sodium") << num << "###.#" << QVariant(150) << "150";
    QTest::newRow("sodium 0") << num << "###.#" << QVariant(0) << "";
    QTest::newRow("potassium") << flt << "#.#" << QVariant(3.45) << "3,5";
    // No leading zero before the comma: 0.5 gives ,5.
    QTest::newRow("potassium below one") << flt << "#.#" << QVariant(0.5) << ",5";
    QTest::newRow("urea") << flt << "###.#" << QVariant(10.25) << "10,3";
    // A comma in the format asks for group separators and leaves no decimal places: -5.3 gives -5.
    QTest::newRow("base excess") << flt << "####,#" << QVariant(-5.3) << "-5";
    // 1234.5 rounds up to 1235 and takes a group separator after the thousands.
    QTest::newRow("base excess grouped") << flt << "####,#" << QVariant(1234.5) << "1 235";
    QTest::newRow("dose grouped") << flt << "##,#" << QVariant(42.0) << "42";
    // 0.4 rounds to zero and shows nothing, as zero does.
    QTest::newRow("dose below one half") << flt << "##,#" << QVariant(0.4) << "";
    // -0.5 rounds away from zero to -1, keeping its sign.
    QTest::newRow("dose negative half") << flt << "###,#" << QVariant(-0.5) << "-1";
    QTest::newRow("osmolality") << flt << "####" << QVariant(314.7) << "315";
    QTest::newRow("regimen") << flt << "###" << QVariant(17.5) << "18";
    QTest::newRow("auto number") << int(FieldKind::AutoInc) << "###" << QVariant(3) << "3";
    // Without a format the value shows in full, in the locale's form.
    QTest::newRow("weight, no format") << dec << "" << QVariant(72.5) << "72,5";
    QTest::newRow("zero, no format") << flt << "" << QVariant(0.0) << "0";
    QTest::newRow("integer zero, no format") << num << "" << QVariant(0) << "0";
    QTest::newRow("empty") << flt << "###" << QVariant() << "";
    // A value that is not a number is shown as it is.
    QTest::newRow("text in an integer column") << num << "###" << QVariant(QStringLiteral("4,5")) << "4,5";
}

void TestDataSet::displayFormatsOfEveryNumericKind()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(ru);
    // The group separator of ru stands in for the blank in the expected text.
    shown.replace(QLatin1Char(' '), ru.groupSeparator());
    // A field not attached to any data set; textOf formats a value without storing it.
    Field f(nullptr, 0, QStringLiteral("x"), FieldKind(kind), 0, false);
    f.setDisplayFormat(format);
    const QString text = f.textOf(value);
    // Reset before QCOMPARE: a failed comparison returns at once and would leave the Russian
    // default for later tests.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, shown);
}

void TestDataSet::aggregateQueriesShowNothingForNull()
{
    testsupport::TempDb db(QStringLiteral(
        "CREATE TABLE gl1 (id INTEGER PRIMARY KEY, fio TEXT);"
        "INSERT INTO gl1 (fio) VALUES ('Ivanov'), (NULL), ('Petrov');"
        "CREATE TABLE SUT (ID INTEGER PRIMARY KEY, SUTML INTEGER);"
        "INSERT INTO SUT VALUES (1, 1500), (2, 900);"
        "CREATE TABLE VREMIA (ID INTEGER PRIMARY KEY, IDT INTEGER, ML INTEGER);"
        "INSERT INTO VREMIA (IDT, ML) VALUES (1, 100), (1, 50);"));
    Connection conn(db.path());
    Query count(&conn);
    count.setSql({QStringLiteral("select count(fio)"), QStringLiteral("from gl1")});
    count.open();
    // count(fio) skips the NULL name: 2 of 3 rows.
    QCOMPARE(count.fieldByName(QStringLiteral("Expr1000"))->displayText(), QStringLiteral("2")); // no name, not counted

    Table day(&conn, QStringLiteral("SUT"));
    DataSource daySrc(&day);
    // The day table opens on its first row, ID 1.
    day.open();
    Query sum(&conn);
    // ":ID" takes the day's ID; day 1 has hourly rows 100 and 50, summed to 150.
    sum.setSql({QStringLiteral("Select SUM(ML)"), QStringLiteral("from VREMIA"), QStringLiteral("where IDT= :ID")});
    sum.setDataSource(&daySrc);
    Field *shown = nullptr;
    sum.open();
    shown = sum.fieldByName(QStringLiteral("Expr1000"));
    QCOMPARE(shown->displayText(), QStringLiteral("150"));
    // Day 2 has no rows in VREMIA, and SUM of no rows is NULL.
    day.next(); // a day without hourly rows: nothing, not 0
    QVERIFY(shown->isNull());
    QCOMPARE(shown->displayText(), QString());
    day.first();
    QCOMPARE(shown->displayText(), QStringLiteral("150"));
    sum.close();
    // A closed query's field shows nothing.
    QCOMPARE(shown->displayText(), QString());
}

void TestDataSet::fieldConversionErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // A fraction is no integer, even in a locale where "4,5" is a valid number.
    QTest::newRow("fraction in integer") << int(FieldKind::Integer) << "4,5" << "'4,5' is not a valid integer value";
    QTest::newRow("letters in integer") << int(FieldKind::Integer) << "abc" << "'abc' is not a valid integer value";
    QTest::newRow("letters in number") << int(FieldKind::Float) << "4a" << "'4a' is not a valid floating point value";
    QTest::newRow("lone sign") << int(FieldKind::Float) << "-" << "'-' is not a valid floating point value";
    QTest::newRow("no date") << int(FieldKind::DateTime) << "32.13.2020" << "'32.13.2020' is not a valid date and time";
    // Under the Russian locale "4,5" is a valid float.
    QTest::newRow("number ok") << int(FieldKind::Float) << "4,5" << "";
    // Empty text gives NULL rather than an error.
    QTest::newRow("empty is NULL") << int(FieldKind::Integer) << "" << "";
}

void TestDataSet::fieldConversionErrors()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Field f(nullptr, 0, QStringLiteral("x"), FieldKind(kind), 0, false);
    // fromText converts or throws; an empty result means it converted.
    QCOMPARE(errorOf([&] { f.fromText(text); }), expected);
    QLocale::setDefault(QLocale::c());
}

void TestDataSet::storedDatesAndTimesRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDateTime>("read"); // invalid: no date
    // The zero date: a time stored alone reads as that day.
    const QDate zero(1899, 12, 30);
    QTest::newRow("date and time") << "2004-03-01 08:30:15" << QDateTime(QDate(2004, 3, 1), QTime(8, 30, 15));
    QTest::newRow("time of day") << "1899-12-30 23:59:59" << QDateTime(zero, QTime(23, 59, 59));
    QTest::newRow("bare date") << "2004-03-01" << QDateTime(QDate(2004, 3, 1), QTime(0, 0));
    QTest::newRow("blanks around") << " 2004-03-01 08:30:15 " << QDateTime(QDate(2004, 3, 1), QTime(8, 30, 15));
    QTest::newRow("with a T") << "2004-03-01T08:30:15" << QDateTime(QDate(2004, 3, 1), QTime(8, 30, 15));
    QTest::newRow("milliseconds") << "2004-03-01 08:30:15.250"
                                  << QDateTime(QDate(2004, 3, 1), QTime(8, 30, 15, 250));
    // A time alone, without seconds, reads as the zero day at that time.
    QTest::newRow("bare time") << "08:30" << QDateTime(zero, QTime(8, 30));
    // Dates and times that do not exist give an invalid QDateTime, not one moved to a nearby day.
    QTest::newRow("no such day") << "2004-02-30 00:00:00" << QDateTime();
    QTest::newRow("no such hour") << "2004-03-01 24:00:00" << QDateTime();
    QTest::newRow("a letter in the year") << "2O04-03-01 00:00:00" << QDateTime();
    QTest::newRow("a sign in the month") << "2004-+3-01" << QDateTime();
}

// The form the file holds is read quickly; others still slowly; nothing
// that is no date becomes one.
void TestDataSet::storedDatesAndTimesRead()
{
    QFETCH(QString, stored);
    QFETCH(QDateTime, read);
    // Only date and time parts are compared, not zone or spec.
    const QDateTime got = dateTimeFromStorage(stored);
    QCOMPARE(got.isValid(), read.isValid());
    if (read.isValid()) {
        QCOMPARE(got.date(), read.date());
        QCOMPARE(got.time(), read.time());
    }
}

void TestDataSet::storedValuesReadExactly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stored"); // SQL for the value in the file
    QTest::addColumn<QVariant>("expected");
    const auto kind = [](FieldKind k) { return int(k); };
    // Double addition gives 0.30000000000000004, which must come back bit for bit.
    QTest::newRow("float sum") << kind(FieldKind::Float) << "0.1 + 0.2" << QVariant(0.1 + 0.2);
    QTest::newRow("tiny float") << kind(FieldKind::Float) << "4.9e-324" << QVariant(4.9e-324);
    QTest::newRow("whole number in a float field") << kind(FieldKind::Float) << "5" << QVariant(5.0);
    // Decimal fields read four places.
    QTest::newRow("decimal of four places") << kind(FieldKind::Decimal) << "72.1235" << QVariant(72.1235);
    // Six places read rounded to four: 72.123456 gives 72.1235.
    QTest::newRow("decimal of six places") << kind(FieldKind::Decimal) << "72.123456" << QVariant(72.1235);
    // -0.00005 rounds away from zero to -0.0001.
    QTest::newRow("negative decimal") << kind(FieldKind::Decimal) << "-0.00005" << QVariant(-0.0001);
    // One more than 2^53 has no double of its own, so it must come back as an integer.
    QTest::newRow("integer beyond a double") << kind(FieldKind::Integer) << "9007199254740993"
                                             << QVariant(qlonglong(9007199254740993LL));
    // SQLite reads 9e999 as infinity.
    QTest::newRow("infinity") << kind(FieldKind::Float) << "9e999" << QVariant(qInf());
    // The sign of zero is checked by the helper below, since -0.0 == 0.0.
    QTest::newRow("negative zero") << kind(FieldKind::Float) << "-0.0" << QVariant(-0.0);
    QTest::newRow("lowest small integer") << kind(FieldKind::Integer) << "-140737488355328"
                                          << QVariant(qlonglong(-140737488355328LL));
    QTest::newRow("integer just beyond") << kind(FieldKind::Integer) << "-140737488355329"
                                         << QVariant(qlonglong(-140737488355329LL));
    QTest::newRow("NULL number") << kind(FieldKind::Float) << "NULL" << QVariant();
    QTest::newRow("NULL text") << kind(FieldKind::Memo) << "NULL" << QVariant();
    // An empty string stays a string and does not read as NULL.
    QTest::newRow("empty text is no NULL") << kind(FieldKind::String) << "''" << QVariant(QStringLiteral(""));
    QTest::newRow("Cyrillic text") << kind(FieldKind::Memo) << "'Ёлкин Пётр, 5 лет'"
                                   << QVariant(QStringLiteral("Ёлкин Пётр, 5 лет"));
    QTest::newRow("characters of one to four bytes") << kind(FieldKind::Memo) << "'aЖ€中😀z'"
                                                     << QVariant(QStringLiteral("aЖ€中😀z"));
    // Longer than the blocks texts share.
    QTest::newRow("long text") << kind(FieldKind::Memo) << "replace(hex(zeroblob(10000)), '00', 'жё')"
                               << QVariant(QString(20000, QChar(u'ж')).replace(QStringLiteral("жж"), QStringLiteral("жё")));
    QTest::newRow("text longer than its field") << kind(FieldKind::String) << "'Константинопольский Константин'"
                                                << QVariant(QStringLiteral("Константинопольский Константин"));
    // Text in a float field comes back as text, not a failed conversion.
    QTest::newRow("text in a number column") << kind(FieldKind::Float) << "'abc'" << QVariant(QStringLiteral("abc"));
    QTest::newRow("date and time") << kind(FieldKind::DateTime) << "'2024-03-01 08:30:00'"
                                   << QVariant(wallClock(QDate(2024, 3, 1), QTime(8, 30)));
    QTest::newRow("date alone") << kind(FieldKind::DateTime) << "'2024-03-01'"
                                << QVariant(wallClock(QDate(2024, 3, 1), QTime(0, 0)));
    QTest::newRow("milliseconds") << kind(FieldKind::DateTime) << "'2024-03-01T08:30:00.25'"
                                  << QVariant(wallClock(QDate(2024, 3, 1), QTime(8, 30, 0, 250)));
    QTest::newRow("first day") << kind(FieldKind::DateTime) << "'0001-01-01 00:00:00'"
                               << QVariant(wallClock(QDate(1, 1, 1), QTime(0, 0)));
    QTest::newRow("last second") << kind(FieldKind::DateTime) << "'9999-12-31 23:59:59'"
                                 << QVariant(wallClock(QDate(9999, 12, 31), QTime(23, 59, 59)));
    // hex(zeroblob(2048)) gives 4096 zeros, each replaced by "ы": a 4096-character text.
    QTest::newRow("text of a block's length") << kind(FieldKind::Memo) << "replace(hex(zeroblob(2048)), '0', 'ы')"
                                              << QVariant(QString(4096, QChar(u'ы')));
    // A time alone falls on the zero day, 30 December 1899.
    QTest::newRow("time of day alone") << kind(FieldKind::DateTime) << "'08:15'"
                                       << QVariant(wallClock(QDate(1899, 12, 30), QTime(8, 15)));
    // No such day: kept as the text the file holds.
    QTest::newRow("no date") << kind(FieldKind::DateTime) << "'2024-02-30 08:00:00'"
                             << QVariant(QStringLiteral("2024-02-30 08:00:00"));
}

// What the file holds is what a field gives, to the last bit, in every
// row; storing another field of the row leaves it as it is in the file.
void TestDataSet::storedValuesReadExactly()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    // v has no declared type, so SQLite keeps each value as the literal gives it; rows 1 and 3
    // hold the value, row 2 the text 'x'.
    testsupport::TempDb db(QStringLiteral("CREATE TABLE w (id INTEGER PRIMARY KEY, v, other REAL);"
                                          "INSERT INTO w VALUES (1, %1, 1), (2, 'x', 2), (3, %1, 3);")
                               .arg(stored));
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("w"));
    t.addField(QStringLiteral("id"), FieldKind::AutoInc);
    Field *v = t.addField(QStringLiteral("v"), FieldKind(kind), 20);
    Field *other = t.addField(QStringLiteral("other"), FieldKind::Float);
    t.open();
    // Equal only with the same type; doubles must also agree in the sign of zero, date-times in
    // date and time alone.
    auto same = [](const QVariant &a, const QVariant &b) {
        if (a.metaType() != b.metaType())
            return false;
        switch (a.metaType().id()) {
        case QMetaType::Double: return a.toDouble() == b.toDouble() && std::signbit(a.toDouble()) == std::signbit(b.toDouble());
        case QMetaType::QDateTime:
            return a.toDateTime().date() == b.toDateTime().date() && a.toDateTime().time() == b.toDateTime().time();
        default: return a == b;
        }
    };
    // Both rows holding the value, through the current field and through rowValue.
    for (int row : {0, 2}) {
        t.moveTo(row);
        QVERIFY2(same(v->value(), expected), qPrintable(v->value().toString()));
        QVERIFY(same(t.rowValue(row, v->index()), expected));
    }
    // quote() gives the stored value as an SQL literal, so a change of type or digits shows in the
    // text.
    auto quoted = [&] {
        return conn.select(QStringLiteral("SELECT quote(v) FROM w WHERE id = 3")).rows[0][0].toString();
    };
    const QString before = quoted();
    t.edit();
    // Only other changes; v may show a value other than the file's, e.g. 72.1235 for 72.123456.
    other->setValue(5.0);
    QCOMPARE(errorOf([&] { t.post(); }), QString());
    // After storing other, v is the same in the file as before.
    QCOMPARE(quoted(), before);
    QVERIFY(same(v->value(), expected));
    // Row 2 still holds 'x' whatever the field's kind.
    QCOMPARE(t.rowValue(1, v->index()).toString(), QStringLiteral("x"));
}

void TestDataSet::datesAreWallClockTimesInAnyZone_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<QString>("shown");
    // Moscow skipped midnight of 21.06.1930, the hour after midnight of
    // 01.04.1981 and 02:00-03:00 of 27.03.2011; New York 02:00-03:00 of 10.03.2024.
    QTest::newRow("skipped midnight") << "Europe/Moscow" << "21.06.1930" << "1930-06-21 00:00:00" << "21.06.1930";
    QTest::newRow("skipped hour") << "Europe/Moscow" << "01.04.1981 00:30" << "1981-04-01 00:30:00"
                                  << "01.04.1981 00:30:00";
    QTest::newRow("skipped night hour") << "Europe/Moscow" << "27.03.2011 02:30:15" << "2011-03-27 02:30:15"
                                        << "27.03.2011 02:30:15";
    QTest::newRow("skipped in New York") << "America/New_York" << "10.03.2024 02:15" << "2024-03-10 02:15:00"
                                         << "10.03.2024 02:15:00";
    QTest::newRow("repeated hour") << "Europe/Moscow" << "26.10.2014 01:30" << "2014-10-26 01:30:00"
                                   << "26.10.2014 01:30:00";
    QTest::newRow("ordinary day") << "Europe/Moscow" << "01.03.2024" << "2024-03-01 00:00:00" << "01.03.2024";
}

// Dates and times go into the file and come back as typed, wherever the
// program runs: no time zone turns them, and none refuses a time that its
// clocks skipped.
void TestDataSet::datesAreWallClockTimesInAnyZone()
{
    QFETCH(QString, zone);
    QFETCH(QString, typed);
    QFETCH(QString, inFile);
    QFETCH(QString, shown);
    // Saved so the scope guard can restore TZ as it was, set or not.
    const QByteArray oldTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone.toLatin1());
    // The C library reads TZ again only on tzset.
    tzset();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Runs on every way out, including a failed check returning early.
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(QLocale::c());
        if (hadTz)
            qputenv("TZ", oldTz);
        else
            qunsetenv("TZ");
        tzset();
    });

    // DATA is TEXT, so what is stored is the text written, compared verbatim below.
    testsupport::TempDb db(QStringLiteral("CREATE TABLE d (id INTEGER PRIMARY KEY, DATA TEXT);"));
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("d"));
    t.addField(QStringLiteral("id"), FieldKind::AutoInc);
    Field *date = t.addField(QStringLiteral("DATA"), FieldKind::DateTime);
    t.open();
    t.append();
    // Typing is accepted even for a time the zone's clocks skipped.
    QCOMPARE(errorOf([&] { date->setText(typed); }), QString());
    QCOMPARE(errorOf([&] { t.post(); }), QString());
    // The file holds the time as typed, not shifted by the zone.
    QCOMPARE(conn.select(QStringLiteral("SELECT DATA FROM d")).rows[0][0].toString(), inFile);

    t.close();
    // Reopened, so the field is read back from the file.
    t.open();
    // Midnight is shown as a bare date, other times with seconds.
    QCOMPARE(date->displayText(), shown);
    QCOMPARE(dateTimeToStorage(date->asDateTime()), inFile);
    // Stored again unchanged, the row is still the one in the file.
    t.edit();
    // The displayed text typed again and stored must leave the file unchanged.
    date->setText(date->displayText());
    QCOMPARE(errorOf([&] { t.post(); }), QString());
    QCOMPARE(conn.select(QStringLiteral("SELECT DATA FROM d")).rows[0][0].toString(), inFile);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop the QTRY macros run
// while they wait.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
