// Mestaval's start-up and database: the window opens its file while it is
// created; a missing file, table or column ends the program before any
// window shows, naming the file, with nothing made or changed beside it.
// The days follow the patient, the hourly rows the day, the queries count
// the patients and sum the day, and the file refuses a delete that would
// leave rows without their patient or day.

#include "opn.h"

#include "platform/data/connection.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/startup.h"
#include "platform/testsupport/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace platform::data;
using testsupport::DialogScript;

namespace {

QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// Two patients, the first with two days; the first day has three hourly
// rows, the second one.
const char *const kSeed =
    "INSERT INTO fio(fio) VALUES ('Иванов И.И.'), ('Петров П.П.');"
    "INSERT INTO SUT(IDN, SUT, SUTML) VALUES (1, '2024-03-01 00:00:00', 1500), (1, '2024-03-02 00:00:00', 1800);"
    "INSERT INTO VREMIA(IDT, VREMIA, ML) VALUES (1, '1899-12-30 08:00:00', 100), (1, '1899-12-30 09:00:00', 150),"
    " (1, '1899-12-30 10:00:00', 75), (2, '1899-12-30 08:00:00', 200);";

// The program's start as its entry runs it, in dir; the loop ends as soon
// as it runs.
struct StartUp {
    DialogScript dialogs;
    int status = -1;
    bool shownInLoop = false;
    bool criteriaInLoop = false;

    explicit StartUp(const QString &dir)
    {
        testsupport::CurrentDir in(dir);
        // Destroyed with this scope: a start-up that never reaches the loop
        // leaves no exit behind for a later one.
        QTimer loopRuns;
        loopRuns.setSingleShot(true);
        QObject::connect(&loopRuns, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TForm1 *>(w)) {
                    shownInLoop = form->isVisible();
                    criteriaInLoop = form->Panel1->isVisible() && !form->Panel2->isVisible();
                }
            QCoreApplication::exit(0);
        });
        loopRuns.start(0);
        status = platform::runMainForm<TForm1>();
    }
};

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestOpnStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void unfitDatabaseEndsTheStartUp_data();
    void unfitDatabaseEndsTheStartUp();
    void startUpOpensTheTablesAndQueries();
    void fileRefusesOrphanedRows();
};

void TestOpnStartup::unfitDatabaseEndsTheStartUp_data()
{
    QTest::addColumn<QString>("sql"); // the file is made from the schema and this; "-" for no file
    QTest::addColumn<QString>("cause");
    QTest::newRow("no file") << "-" << "the file does not exist";
    QTest::newRow("no hourly table") << "DROP TABLE VREMIA;" << "Cannot open table \"VREMIA\"";
    QTest::newRow("no volume column")
        << "CREATE TABLE x AS SELECT ID, IDT, VREMIA FROM VREMIA; DROP TABLE VREMIA; ALTER TABLE x RENAME TO VREMIA;"
        << "Cannot open table \"VREMIA\" of database \"%1\": it has no column \"ML\"";
    QTest::newRow("no name column")
        << "PRAGMA foreign_keys=OFF; CREATE TABLE x AS SELECT ID FROM fio; DROP TABLE fio; ALTER TABLE x RENAME TO fio;"
        << "Cannot open table \"fio\" of database \"%1\": it has no column \"fio\"";
}

void TestOpnStartup::unfitDatabaseEndsTheStartUp()
{
    QFETCH(QString, sql);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Mestaval.mdb"));
    if (sql != QLatin1String("-")) {
        testsupport::TempDb made(schema() + sql, QStringLiteral("Mestaval.mdb"));
        QVERIFY(QFile::copy(made.path(), path));
    }
    const QStringList files = filesIn(dir.path());
    const QByteArray bytes = bytesOf(path);

    StartUp run(dir.path());

    QVERIFY(run.status != 0);
    QVERIFY(!run.shownInLoop);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QCOMPARE(run.dialogs.shown.size(), 1);
    const QString message = run.dialogs.shown[0].text;
    QVERIFY2(message.contains(QStringLiteral("\"%1\"").arg(path)) && message.contains(QString(cause).replace(QLatin1String("%1"), path)),
             qPrintable(message));
    QCOMPARE(run.dialogs.shown[0].icon, platform::dialogs::Icon::Error);
    QCOMPARE(filesIn(dir.path()), files);
    QCOMPARE(bytesOf(path), bytes);
}

void TestOpnStartup::startUpOpensTheTablesAndQueries()
{
    testsupport::TempDb db(schema(), QStringLiteral("Mestaval.mdb"));
    db.exec(QString::fromUtf8(kSeed));
    StartUp run(db.dir());
    QCOMPARE(run.status, 0);
    QVERIFY(run.dialogs.shown.isEmpty());
    QVERIFY(run.shownInLoop);
    QVERIFY(run.criteriaInLoop);

    testsupport::CurrentDir in(db.dir());
    TForm1 f;
    for (DataSet *set : std::initializer_list<DataSet *>{f.ADOTable1, f.ADOTable2, f.ADOTable3, f.ADOQuery1,
                                                         f.ADOQuery2})
        QVERIFY2(set->isActive(), qPrintable(set->objectName()));
    QCOMPARE(f.ADOTable1->rowCount(), 2);
    QCOMPARE(f.ADOQuery1->fieldByName(QStringLiteral("Expr1000"))->asInteger(), 2);
    QCOMPARE(f.ADOTable1fio->asString(), QStringLiteral("Иванов И.И."));

    // The first patient's days from the first; that day's hours and sum.
    QCOMPARE(f.ADOTable2->rowCount(), 2);
    QCOMPARE(f.ADOTable2SUT->asDateTime().date(), QDate(2024, 3, 1));
    QCOMPARE(f.ADOTable2SUTML->asInteger(), 1500);
    QCOMPARE(f.ADOTable3->rowCount(), 3);
    QCOMPARE(f.ADOTable3VREMIA->asDateTime().time(), QTime(8, 0));
    const Field *sum = f.ADOQuery2->fieldByName(QStringLiteral("Expr1000"));
    QCOMPARE(sum->displayText(), QStringLiteral("325"));

    f.ADOTable2->next();
    QCOMPARE(f.ADOTable3->rowCount(), 1);
    QCOMPARE(f.ADOTable3ML->asInteger(), 200);
    QCOMPARE(sum->displayText(), QStringLiteral("200"));

    // A patient without days: no hours, and no sum rather than 0.
    f.ADOTable1->next();
    QVERIFY(f.ADOTable2->isEmpty());
    QVERIFY(f.ADOTable3->isEmpty());
    QVERIFY(sum->isNull());
    QCOMPARE(sum->displayText(), QString());
}

// Rows below a patient or a day keep it: the file refuses to delete it, and
// to store a row under a patient or day that does not exist, or under none.
void TestOpnStartup::fileRefusesOrphanedRows()
{
    testsupport::TempDb db(schema(), QStringLiteral("Mestaval.mdb"));
    db.exec(QString::fromUtf8(kSeed));
    testsupport::CurrentDir in(db.dir());
    TForm1 form;
    Connection &c = *form.ADOConnection1;
    QCOMPARE(c.select(QStringLiteral("PRAGMA journal_mode")).rows[0][0].toString(), QStringLiteral("wal"));

    const auto rows = [&] {
        return c.select(QStringLiteral("SELECT (SELECT count(*) FROM fio), (SELECT count(*) FROM SUT),"
                                       " (SELECT count(*) FROM VREMIA)")).rows[0];
    };
    const struct {
        const char *sql;
        bool refused;
    } steps[] = {
        {"DELETE FROM fio WHERE ID=1", true},
        {"DELETE FROM SUT WHERE ID=1", true},
        {"INSERT INTO SUT(IDN, SUT, SUTML) VALUES (99, '2024-03-03 00:00:00', 900)", true},
        {"INSERT INTO VREMIA(IDT, VREMIA, ML) VALUES (99, '1899-12-30 11:00:00', 50)", true},
        {"INSERT INTO SUT(IDN, SUT, SUTML) VALUES (NULL, '2024-03-03 00:00:00', 900)", true},
        {"INSERT INTO VREMIA(IDT, VREMIA, ML) VALUES (NULL, '1899-12-30 11:00:00', 50)", true},
        {"DELETE FROM fio WHERE ID=2", false},
        {"DELETE FROM VREMIA WHERE IDT=1", false},
        {"DELETE FROM SUT WHERE ID=1", false},
    };
    for (const auto &step : steps) {
        const Row before = rows();
        const QString error = testsupport::errorOf([&] { c.execute(QString::fromLatin1(step.sql)); });
        QVERIFY2(error.isEmpty() != step.refused, step.sql);
        if (step.refused)
            QVERIFY2(rows() == before, step.sql);
    }
    QCOMPARE(rows(), (Row{1, 1, 1}));
}

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    app.setQuitOnLastWindowClosed(false);
    TestOpnStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opn_startup.moc"
