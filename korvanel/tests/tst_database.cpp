// Korvanel's database: accepted values (in the program and in the file
// itself), the store and delete questions, the master-detail link, the
// patient count and the activation handler.

#include "intens.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace platform::data;
using testsupport::Button;
using testsupport::DialogScript;

namespace {

QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// A database in a temporary working directory, and the main form on it.
struct Fixture {
    testsupport::TempDb db{schema(), QStringLiteral("Korvanel.mdb")};
    QString oldDir = QDir::currentPath();
    DialogScript dialogs;
    std::unique_ptr<TForm17> form;

    explicit Fixture(const QString &seed = QString())
    {
        db.exec(seed.isEmpty() ? QStringLiteral(
                    "INSERT INTO FIO_KALF(IST, FIO) VALUES (101, 'Ivanov'), (102, 'Petrov'), (103, 'Sidorov');"
                    "INSERT INTO INT1(IDINT, K, Na, MASSA) VALUES (1, 4.5, 140, 70), (1, 3.5, 130, 70), (2, 5, 150, 80);")
                               : seed);
        QDir::setCurrent(db.dir());
        form = std::make_unique<TForm17>();
    }
    ~Fixture()
    {
        form.reset();
        QDir::setCurrent(oldDir);
    }
    Table &patients() { return *form->ADOTable1; }
    Table &results() { return *form->ADOTable2; }
    qint64 count() { return form->ADOQuery2->fieldByName(QStringLiteral("Expr1000"))->asInteger(); }
    qint64 rows(const QString &table)
    {
        Connection c(db.path());
        return c.select(QStringLiteral("SELECT count(*) FROM ") + table).rows[0][0].toLongLong();
    }
    // Runs an operation as a handler would: failures go to the error box.
    void run(const std::function<void()> &op) { platform::guarded(op); }
};

const char *kStoreCaption = "Подтвердите сохранение изменений";
const char *kStoreText = "Хотите занести текущую запись в базу данных?";

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void acceptedValues_data();
    void acceptedValues();
    void fileRefusesWhatTheProgramRefuses_data() { acceptedValues_data(); }
    void fileRefusesWhatTheProgramRefuses();
    void refusedStoreDiscards_data();
    void refusedStoreDiscards();
    void refusedResultStoreKeepsThePatient();
    void countFollowsPatients();
    void patientWithResultsCannotBeDeleted();
    void refusedDeleteKeepsRow();
    void newResultCarriesPatient();
    void activationChangesNothing();
    void activationReopensClosedTables();
    void missingDatabaseEndsStartUp();
};

void TestDatabase::acceptedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // "" = empty
    QTest::addColumn<bool>("accepted");
    QTest::newRow("K 1") << "K" << "1" << true;
    QTest::newRow("K 10") << "K" << "10" << true;
    QTest::newRow("K 0,9") << "K" << "0,9" << false;
    QTest::newRow("K 10,1") << "K" << "10,1" << false;
    QTest::newRow("K empty") << "K" << "" << false;
    QTest::newRow("Na empty") << "Na" << "" << true;
    QTest::newRow("Na 20") << "Na" << "20" << true;
    QTest::newRow("Na 250") << "Na" << "250" << false;
    QTest::newRow("Cl 5") << "Cl" << "5" << false;
    QTest::newRow("Ht 5") << "Ht" << "5" << true;
    QTest::newRow("PH 5") << "PH" << "5" << false;
    QTest::newRow("PH 8") << "PH" << "8" << false;
    QTest::newRow("SO2 100") << "SO2" << "100" << true;
    QTest::newRow("FioO2 100") << "FioO2" << "100" << false;
    QTest::newRow("AST 0") << "AST" << "0" << true;
    QTest::newRow("ALT 0") << "ALT" << "0" << false;
    QTest::newRow("ABE -40") << "ABE" << "-40" << false;
    QTest::newRow("ABE 40") << "ABE" << "40" << false;
    QTest::newRow("ABE -39,9") << "ABE" << "-39,9" << true;
}

void TestDatabase::acceptedValues()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    Fixture fx;
    fx.run([&] {
        fx.results().append();
        fx.results().fieldByName(QStringLiteral("K"))->setText(QStringLiteral("4"));
        fx.results().fieldByName(field)->setText(value);
    });
    fx.dialogs.answer(Button::Yes);
    fx.run([&] { fx.results().post(); });
    QCOMPARE(fx.dialogs.shown.first().caption, QString::fromUtf8(kStoreCaption));
    QCOMPARE(fx.dialogs.shown.first().text, QString::fromUtf8(kStoreText));
    if (accepted) {
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.rows(QStringLiteral("INT1")), 4);
    } else {
        QCOMPARE(fx.dialogs.shown.size(), 2);
        QCOMPARE(fx.dialogs.shown.last().text, QStringLiteral("Недопустимое значение поля!"));
        QCOMPARE(fx.results().state(), DataSetState::Insert); // values as typed
        QCOMPARE(fx.results().fieldByName(field)->displayText(), value);
        QCOMPARE(fx.rows(QStringLiteral("INT1")), 3);
    }
}

void TestDatabase::fileRefusesWhatTheProgramRefuses()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    testsupport::TempDb db(schema());
    db.exec(QStringLiteral("INSERT INTO FIO_KALF(FIO) VALUES ('x')"));
    QString sqlValue = value.isEmpty() ? QStringLiteral("NULL") : QString(value).replace(QLatin1Char(','), QLatin1Char('.'));
    QString sql = field == QLatin1String("K")
        ? QStringLiteral("INSERT INTO INT1(IDINT, K) VALUES (1, %1);").arg(sqlValue)
        : QStringLiteral("INSERT INTO INT1(IDINT, K, %1) VALUES (1, 4, %2);").arg(field, sqlValue);
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db.path(), sql});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode() == 0, accepted);
}

void TestDatabase::refusedStoreDiscards_data()
{
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<int>("answer");
    QTest::newRow("new row, No") << true << int(Button::No);
    QTest::newRow("new row, Cancel") << true << int(Button::Cancel);
    QTest::newRow("new row, box closed") << true << int(Button::None);
    QTest::newRow("changed row, No") << false << int(Button::No);
    QTest::newRow("changed row, Cancel") << false << int(Button::Cancel);
}

void TestDatabase::refusedStoreDiscards()
{
    QFETCH(bool, newRow);
    QFETCH(int, answer);
    Fixture fx;
    fx.run([&] {
        newRow ? fx.results().append() : fx.results().edit();
        fx.results().fieldByName(QStringLiteral("K"))->setText(QStringLiteral("6"));
    });
    fx.dialogs.answer(Button(answer));
    fx.run([&] { fx.results().post(); });
    QCOMPARE(fx.dialogs.shown.size(), 1); // the question, nothing more
    QCOMPARE(fx.results().state(), DataSetState::Browse);
    QCOMPARE(fx.results().rowCount(), 2);
    QCOMPARE(fx.results().fieldByName(QStringLiteral("K"))->asFloat(), 4.5);
    QCOMPARE(fx.rows(QStringLiteral("INT1")), 3);
}

void TestDatabase::refusedResultStoreKeepsThePatient()
{
    Fixture fx;
    fx.run([&] {
        fx.results().edit();
        fx.results().fieldByName(QStringLiteral("Na"))->setText(QStringLiteral("141"));
    });
    fx.dialogs.answer(Button::No);
    fx.run([&] { fx.patients().next(); });
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown.first().caption, QString::fromUtf8(kStoreCaption));
    QCOMPARE(fx.patients().currentRow(), 0);
    QCOMPARE(fx.results().fieldByName(QStringLiteral("Na"))->asFloat(), 140.0);
    // Yes stores the result and the patient moves.
    fx.run([&] {
        fx.results().edit();
        fx.results().fieldByName(QStringLiteral("Na"))->setText(QStringLiteral("141"));
    });
    fx.dialogs.answer(Button::Yes);
    fx.run([&] { fx.patients().next(); });
    QCOMPARE(fx.patients().currentRow(), 1);
    Connection c(fx.db.path());
    QCOMPARE(c.select(QStringLiteral("SELECT Na FROM INT1 WHERE ID = 1")).rows[0][0].toDouble(), 141.0);
}

void TestDatabase::countFollowsPatients()
{
    Fixture fx;
    QCOMPARE(fx.count(), 3);
    fx.dialogs.answer(Button::Yes);
    fx.run([&] {
        fx.patients().append();
        fx.patients().fieldByName(QStringLiteral("FIO"))->setText(QStringLiteral("Orlov"));
        fx.patients().post();
    });
    QCOMPARE(fx.count(), 4);
    int reruns = 0;
    QObject::connect(fx.form->ADOQuery2, &DataSet::activeChanged, [&] { ++reruns; });
    fx.dialogs.answer(Button::Yes);
    fx.run([&] {
        fx.patients().edit();
        fx.patients().fieldByName(QStringLiteral("FIO"))->setText(QStringLiteral("Orlova"));
        fx.patients().post();
    });
    QCOMPARE(fx.count(), 4);
    QVERIFY(reruns >= 2); // closed and opened again
    fx.dialogs.answer(Button::Yes); // only the program's own question on this path
    fx.run([&] { fx.patients().deleteRecord(); }); // Orlova has no results
    QCOMPARE(fx.count(), 3);
    // Storing or deleting a result does not re-run the count.
    reruns = 0;
    fx.run([&] { fx.patients().first(); });
    fx.dialogs.answer(Button::Yes);
    fx.run([&] { fx.results().deleteRecord(); });
    QCOMPARE(reruns, 0);
}

void TestDatabase::patientWithResultsCannotBeDeleted()
{
    Fixture fx;
    fx.dialogs.answer(Button::Yes);
    fx.run([&] { fx.patients().deleteRecord(); });
    QCOMPARE(fx.dialogs.shown.size(), 2); // the question, then the engine's error
    QVERIFY(fx.dialogs.shown.last().text.contains(QLatin1String("FOREIGN KEY")));
    QCOMPARE(fx.rows(QStringLiteral("FIO_KALF")), 3);
    QCOMPARE(fx.patients().rowCount(), 3);
    QCOMPARE(fx.count(), 3);
}

void TestDatabase::refusedDeleteKeepsRow()
{
    Fixture fx;
    fx.dialogs.answer(Button::No);
    fx.run([&] { fx.results().deleteRecord(); });
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown.first().caption, QStringLiteral("Подтвердите удаление записи"));
    QCOMPARE(fx.dialogs.shown.first().text, QStringLiteral("Действительно хотите удалить запись?"));
    QCOMPARE(fx.rows(QStringLiteral("INT1")), 3);
    QCOMPARE(fx.results().rowCount(), 2);
}

void TestDatabase::newResultCarriesPatient()
{
    Fixture fx;
    fx.run([&] { fx.patients().next(); fx.results().insert(); });
    QCOMPARE(fx.results().fieldByName(QStringLiteral("IDINT"))->asInteger(), 2);
}

void TestDatabase::activationChangesNothing()
{
    Fixture fx;
    fx.run([&] { fx.patients().next(); fx.results().first(); });
    fx.form->FormActivate(nullptr);
    QCOMPARE(fx.patients().currentRow(), 1);
    QCOMPARE(fx.results().currentRow(), 0);
    QVERIFY(fx.dialogs.shown.isEmpty());
}

void TestDatabase::activationReopensClosedTables()
{
    Fixture fx;
    fx.results().close();
    fx.patients().close();
    fx.form->FormActivate(nullptr);
    QVERIFY(fx.patients().isActive());
    QVERIFY(fx.results().isActive()); // the first patient has results
    fx.run([&] { fx.patients().moveTo(2); });
    fx.results().close();
    fx.form->FormActivate(nullptr);
    QVERIFY(!fx.results().isActive()); // no results: closed again
    // A file that has gone away: "Нет базы данных", nothing else.
    fx.patients().close();
    fx.db.exec(QStringLiteral("DROP TABLE INT1; DROP TABLE FIO_KALF;"));
    fx.form->FormActivate(nullptr);
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown.first().caption, QStringLiteral("Ошибка"));
    QCOMPARE(fx.dialogs.shown.first().text, QStringLiteral("Нет базы данных"));
}

void TestDatabase::missingDatabaseEndsStartUp()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QString message;
    try {
        TForm17 form;
    } catch (const platform::Error &e) {
        message = e.message();
    }
    QDir::setCurrent(old);
    QVERIFY2(message.contains(QLatin1String("Korvanel.mdb")), qPrintable(message));
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Korvanel.mdb"))));
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
