// Tirabon's database: the weight check (in the program and in the file
// itself), rows with rows below them that cannot be deleted, the results
// and readings that follow their masters, and how the fields show values.

#include "gluc.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using namespace platform::data;
using testsupport::DialogScript;

namespace {

// Each Fixture builds a fresh temporary database from this schema, so no test sees rows written by
// another.
QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// Two patients, the first with two results, the first result with two
// readings of the day; the main form on them.
struct Fixture {
    // Members are built in order: the database first, then the saved working directory. The form
    // is made only in the constructor body, after the current directory has switched to the
    // database's.
    testsupport::TempDb db{schema(), tirabon::kDatabaseFile};
    QString oldDir = QDir::currentPath();
    DialogScript dialogs;
    std::unique_ptr<TForm1> form;

    Fixture()
    {
        // The patients get ids 1 and 2 in insertion order, which the idgl check below relies on.
        // Both results belong to patient 1 and both readings to result 1, so the second result and
        // the second patient have nothing below them.
        db.exec(QStringLiteral(
            "INSERT INTO gl1(fio, m) VALUES ('Ivanov', 80), ('Petrov', 72.5);"
            "INSERT INTO gl2(idgl, data, gluc, pH) VALUES (1, '2004-03-01 00:00:00', 14.2, 7.21),"
            " (1, '2004-03-02 00:00:00', 9.6, 7.3);"
            "INSERT INTO gl3(idg, time, gluc) VALUES (1, '1899-12-30 08:00:00', 14.2), (1, '1899-12-30 12:00:00', 11);"));
        QDir::setCurrent(db.dir());
        form = std::make_unique<TForm1>();
    }
    ~Fixture()
    {
        // The form goes before the directory is restored, the reverse of the order the constructor
        // used.
        form.reset();
        QDir::setCurrent(oldDir);
    }
    // Runs an operation as a handler would: failures go to the error box.
    void run(const std::function<void()> &f) { platform::guarded(f); }
    // Counts through a separate connection to the file, so it sees only what was actually written,
    // not rows still pending in the form's tables.
    qint64 rows(const char *table)
    {
        Connection c(db.path());
        return c.select(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).rows[0][0].toLongLong();
    }
};

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void weightCheck_data();
    void weightCheck();
    void rowsWithRowsBelowAreNotDeleted();
    void resultsAndReadingsFollowTheirMasters();
    void fieldsShowTheirFormats_data();
    void fieldsShowTheirFormats();
};

void TestDatabase::weightCheck_data()
{
    QTest::addColumn<QVariant>("weight");
    QTest::addColumn<bool>("accepted");
    // Together these rows fix the accepted range as 0 up to but not including 500, with an empty
    // weight allowed. The -0,0001 row shows that even a tiny negative is refused.
    QTest::newRow("0") << QVariant(0.0) << true;
    QTest::newRow("499,9") << QVariant(499.9) << true;
    QTest::newRow("empty") << QVariant() << true;
    QTest::newRow("500") << QVariant(500.0) << false;
    QTest::newRow("-1") << QVariant(-1.0) << false;
    QTest::newRow("-0,0001") << QVariant(-0.0001) << false;
}

void TestDatabase::weightCheck()
{
    QFETCH(QVariant, weight);
    QFETCH(bool, accepted);
    Fixture fx;
    Table &patients = *fx.form->ADOTable1;
    fx.run([&] {
        patients.append();
        fx.form->ADOTable1fio->setText(QStringLiteral("Sidorov"));
        fx.form->ADOTable1m->setValue(weight);
        patients.post();
    });
    if (accepted) {
        QVERIFY(fx.dialogs.shown.isEmpty());
        QCOMPARE(fx.rows("gl1"), qint64(3));
    } else {
        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("Недопустимое значение массы тела!")});
        // A refused post leaves the row in insert mode with the typed weight, rather than
        // cancelling it.
        QCOMPARE(patients.state(), DataSetState::Insert); // as typed
        QCOMPARE(fx.form->ADOTable1m->asFloat(), weight.toDouble());
        QCOMPARE(fx.rows("gl1"), qint64(2));
    }

    // The file refuses what the program refuses, whoever writes to it.
    const QString sql = QStringLiteral("INSERT INTO gl1(fio, m) VALUES ('x', %1)")
                            .arg(weight.isNull() ? QStringLiteral("NULL") : QString::number(weight.toDouble()));
    bool stored = true;
    try {
        // A refusal by the file's own check surfaces as a std::runtime_error from exec.
        fx.db.exec(sql);
    } catch (const std::runtime_error &) {
        stored = false;
    }
    QCOMPARE(stored, accepted);
}

// A patient with results, or a result with readings, stays with all of them.
void TestDatabase::rowsWithRowsBelowAreNotDeleted()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    // The first patient is current and has two results, so the delete is refused with one error
    // box.
    fx.run([&] { f.ADOTable1->deleteRecord(); });
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.texts()[0], QStringLiteral("ADOTable1: Cannot delete this record: other records still refer to it. Delete those first."));
    // The first result is current and has two readings, so this delete is refused too, and nothing
    // in any table changes.
    fx.run([&] { f.ADOTable2->deleteRecord(); });
    QCOMPARE(fx.dialogs.shown.size(), 2);
    QCOMPARE(fx.rows("gl1"), qint64(2));
    QCOMPARE(fx.rows("gl2"), qint64(2));
    QCOMPARE(fx.rows("gl3"), qint64(2));
    QCOMPARE(f.ADOTable1fio->asString(), QStringLiteral("Ivanov"));

    // Without rows below, each goes.
    fx.dialogs.clear();
    fx.run([&] {
        // The second result has no readings, since both readings point to result 1.
        f.ADOTable2->last(); // the result without readings
        f.ADOTable2->deleteRecord();
        // The second patient has no results, so his row can go; the first patient keeps his other
        // result.
        f.ADOTable1->last(); // the patient without results
        f.ADOTable1->deleteRecord();
    });
    QVERIFY(fx.dialogs.shown.isEmpty());
    QCOMPARE(fx.rows("gl1"), qint64(1));
    QCOMPARE(fx.rows("gl2"), qint64(1));
}

void TestDatabase::resultsAndReadingsFollowTheirMasters()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    // The form opens on the first patient and his first result, so both results and both readings
    // are listed.
    QCOMPARE(f.ADOTable2->rowCount(), 2);
    QCOMPARE(f.ADOTable3->rowCount(), 2);
    QCOMPARE(f.ADOTable3gluc->asFloat(), 14.2);
    fx.run([&] { f.ADOTable2->next(); });
    QCOMPARE(f.ADOTable3->rowCount(), 0);
    // Moving to the second patient empties the results, and the readings follow the now empty
    // result list.
    fx.run([&] { f.ADOTable1->next(); });
    QCOMPARE(f.ADOTable2->rowCount(), 0);
    QCOMPARE(f.ADOTable3->rowCount(), 0);

    // A new result belongs to the current patient, a new reading to the
    // current result.
    fx.run([&] {
        // No idgl or idg is set here. The master links fill them, giving idgl 2 for the second
        // patient and an idg equal to the new result's id.
        f.ADOTable2->append();
        f.ADOTable2gluc->setValue(7.5);
        f.ADOTable2->post();
        f.ADOTable3->append();
        f.ADOTable3gluc->setValue(6.1);
        f.ADOTable3->post();
    });
    QVERIFY(fx.dialogs.shown.isEmpty());
    QCOMPARE(f.ADOTable2idgl->asInteger(), qint64(2));
    QCOMPARE(f.ADOTable3idg->asInteger(), f.ADOTable2id->asInteger());
}

void TestDatabase::fieldsShowTheirFormats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text"); // under Russian settings
    // Russian settings give a decimal comma; for example, 14.26 rounded to one decimal shows as
    // 14,3.
    QTest::newRow("glucose, one decimal") << "gluc" << QVariant(14.26) << "14,3";
    // For glucose, a zero shows as blank text rather than as 0,0.
    QTest::newRow("glucose 0 is blank") << "gluc" << QVariant(0.0) << "";
    QTest::newRow("pH, two decimals") << "pH" << QVariant(7.356) << "7,36";
    QTest::newRow("sodium") << "Na" << QVariant(140) << "140";
    QTest::newRow("potassium") << "K" << QVariant(4.0) << "4";
    QTest::newRow("urea") << "Moch" << QVariant(12.34) << "12,3";
    QTest::newRow("base excess, whole") << "ABE" << QVariant(-5.3) << "-5";
    // -1234.5 rounds to the whole -1235 and is grouped in thousands, giving -1, a group separator,
    // then 235.
    QTest::newRow("base excess, grouped") << "ABE" << QVariant(-1234.5) << "-1\u00A0235";
}

void TestDatabase::fieldsShowTheirFormats()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    // The scope guard puts the C locale back even when a failed QCOMPARE returns early, so later
    // tests do not run under Russian settings.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    // The data rows write the group separator as U+00A0. Swapping in the locale's own separator
    // keeps the expected text matching whichever character the locale data uses.
    text.replace(QChar(0xA0), russian.groupSeparator());
    Fixture fx;
    fx.run([&] {
        // The first result is edited but never posted, so displayText shows the unposted value.
        fx.form->ADOTable2->edit();
        fx.form->ADOTable2->fieldByName(field)->setValue(value);
    });
    QCOMPARE(fx.form->ADOTable2->fieldByName(field)->displayText(), text);
    // The weight shows only the decimals it has: 80 as 80, and 72.5 as 72,5.
    QCOMPARE(fx.form->ADOTable1m->displayText(), QStringLiteral("80"));
    fx.run([&] { fx.form->ADOTable1->next(); });
    QCOMPARE(fx.form->ADOTable1m->displayText(), QStringLiteral("72,5"));
}

QTEST_MAIN(TestDatabase)
#include "tst_tirabon_database.moc"
