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
#include "platform/ui/dbedit.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using namespace platform::data;
using testsupport::Button;
using testsupport::DialogScript;

namespace {

// Every fixture and every direct-to-file case builds its database from this one schema, so the
// rules the file itself enforces (the foreign key, the value checks) come from it.
QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// A database in a temporary working directory, and the main form on it.
struct Fixture {
    // Declared first, so the database exists before the form is built and is destroyed after it.
    // The form finds it in the working directory under the name Korvanel.mdb.
    testsupport::TempDb db{schema(), QStringLiteral("Korvanel.mdb")};
    // Captured by its initializer, before the constructor body changes the working directory, and
    // put back by the destructor.
    QString oldDir = QDir::currentPath();
    // Used here as a script of dialog answers. answer() queues replies, chainable, that the boxes
    // take in order; shown records every box raised, texts() gives their texts and clear() empties
    // the record.
    DialogScript dialogs;
    std::unique_ptr<TForm17> form;

    // The default seed gives three patients and three results: two for the first patient (K 4,5
    // and 3,5), one for the second and none for the third. Tests rely on these numbers, such as
    // results().rowCount() being 2 at start and count() being 3.
    explicit Fixture(const QString &seed = QString())
    {
        db.exec(seed.isEmpty() ? QStringLiteral(
                    "INSERT INTO FIO_KALF(IST, FIO) VALUES (101, 'Ivanov'), (102, 'Petrov'), (103, 'Sidorov');"
                    "INSERT INTO INT1(IDINT, K, Na, MASSA) VALUES (1, 4.5, 140, 70), (1, 3.5, 130, 70), (2, 5, 150, 80);")
                               : seed);
        // The form opens its database relative to the working directory, so the directory must be
        // switched before the form is constructed.
        QDir::setCurrent(db.dir());
        form = std::make_unique<TForm17>();
    }
    ~Fixture()
    {
        // The form goes first, while the database's directory is still current; only then is the
        // old directory restored.
        form.reset();
        QDir::setCurrent(oldDir);
    }
    // ADOTable1 is the master (patients) and ADOTable2 the detail (results). The results show only
    // the current patient's rows, and moving the patient raises a pending result's store question.
    Table &patients() { return *form->ADOTable1; }
    Table &results() { return *form->ADOTable2; }
    // Expr1000 of ADOQuery2 holds the patient count; with the default seed it reads 3.
    qint64 count() { return form->ADOQuery2->fieldByName(QStringLiteral("Expr1000"))->asInteger(); }
    // A separate connection to the file counts what is actually stored, so edits still pending in
    // the form's tables never show here.
    qint64 rows(const QString &table)
    {
        Connection c(db.path());
        return c.select(QStringLiteral("SELECT count(*) FROM ") + table).rows[0][0].toLongLong();
    }
    // Runs an operation as a handler would: failures go to the error box.
    void run(const std::function<void()> &op) { platform::guarded(op); }
};

// The store question asked before any post; the strings are UTF-8 and are compared through
// QString::fromUtf8.
const char *kStoreCaption = "Подтвердите сохранение изменений";
const char *kStoreText = "Хотите занести текущую запись в базу данных?";

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    // With the Russian locale, decimals use a comma, which is why the data rows are written "0,9"
    // and stored values display as "4,5".
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // Drops the fixture shared by the acceptedValues rows, so its form and database are destroyed
    // before the test object.
    void cleanupTestCase() { valuesFixture_.reset(); }
    void acceptedValues_data();
    void acceptedValues();
    // Runs the same rows as acceptedValues, so the file and the program are held to identical
    // bounds.
    void fileRefusesWhatTheProgramRefuses_data() { acceptedValues_data(); }
    void fileRefusesWhatTheProgramRefuses();
    void refusedStoreDiscards_data();
    void refusedStoreDiscards();
    void refusedResultStoreKeepsThePatient();
    void refusedPatientStoreDiscardsWithoutRecount_data();
    void refusedPatientStoreDiscardsWithoutRecount();
    void countFollowsPatients();
    void patientWithResultsCannotBeDeleted();
    void refusedDeleteKeepsRow();
    void refusedDeleteKeepsPendingChanges_data();
    void refusedDeleteKeepsPendingChanges();
    void newResultCarriesPatient();
    void activationChangesNothing();
    void activationReopensClosedTables();
    void windowActivationRunsTheHandler();
    void missingDatabaseEndsStartUp_data();
    void missingDatabaseEndsStartUp();
    void derivationFieldsKeepTheirKinds();
    void closingFinishesPendingResult_data();
    void closingFinishesPendingResult();
    void closingCancelledAtTheSecondQuestion();

private:
    // Built on the first acceptedValues row and kept for the rest; rows stored by earlier rows
    // stay in its file.
    std::unique_ptr<Fixture> valuesFixture_;
};

// Five rows per field: each bound, a value 0.1 past it where acceptance flips, and empty. For K (1
// and 10 both included) this gives "K 1" accepted, "K 0,9" refused, "K 10" accepted, "K 10,1"
// refused and "K empty" refused. For Na, whose 250 is excluded, "Na 250" is refused and "Na 249,9"
// accepted.
void TestDatabase::acceptedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // "" = empty
    QTest::addColumn<bool>("accepted");

    // Each field's bounds, and whether each bound itself is accepted.
    const struct {
        const char *field;
        double low;
        bool lowIn;
        double high;
        bool highIn;
    } bounds[] = {
        {"K", 1, true, 10, true},          {"Na", 20, true, 250, false},
        {"Cl", 5, false, 300, false},      {"Mg", 0, false, 10, false},
        {"Ca", 0, false, 20, false},       {"Mochevina", 0, false, 200, false},
        {"Ht", 5, true, 100, false},       {"PO2", 10, true, 200, false},
        {"PCO2", 1, true, 200, false},     {"PH", 5, false, 8, false},
        {"ABE", -40, false, 40, false},    {"FioO2", 1, false, 100, false},
        {"Hb", 5, false, 400, false},      {"Bil", 0, false, 500, false},
        {"ALT", 0, false, 10, false},      {"AST", 0, true, 10, false},
        {"Bilpr", 0, false, 500, false},   {"Bilnepr", 0, false, 500, false},
        {"Kreat", 0, false, 1000, false},  {"Er", 0, false, 50, false},
        {"MASSA", 0, false, 500, false},   {"Gluc", 0, false, 200, false},
        {"Belok", 5, false, 300, false},   {"Alb", 5, false, 300, false},
        {"SO2", 30, false, 100, true},     {"HCO3", 5, false, 200, false},
        {"Voz", 0, false, 150, false},     {"Ojog", 0, false, 100, false},
    };
    // QString::number always writes a dot, so the dot is swapped for the Russian locale's comma:
    // 0.9 becomes "0,9", while -40 stays "-40".
    auto text = [](double v) { return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(',')); };
    for (const auto &b : bounds) {
        const QString f = QLatin1String(b.field);
        // Each bound, and the value a tenth beyond it on its other side.
        QTest::addRow("%s %s", b.field, qPrintable(text(b.low))) << f << text(b.low) << b.lowIn;
        // An accepted bound is probed just outside it and an excluded one just inside, so the near
        // value always has the opposite outcome. Cl's excluded low of 5 gives 5,1, which is
        // accepted.
        const double nearLow = b.lowIn ? b.low - 0.1 : b.low + 0.1;
        QTest::addRow("%s %s", b.field, qPrintable(text(nearLow))) << f << text(nearLow) << !b.lowIn;
        QTest::addRow("%s %s", b.field, qPrintable(text(b.high))) << f << text(b.high) << b.highIn;
        const double nearHigh = b.highIn ? b.high + 0.1 : b.high - 0.1;
        QTest::addRow("%s %s", b.field, qPrintable(text(nearHigh))) << f << text(nearHigh) << !b.highIn;
        // K is the one value a result must hold.
        QTest::addRow("%s empty", b.field) << f << QString() << (f != QLatin1String("K"));
    }
}

// Appends a result, fills it, answers Yes to the store question and checks the outcome. An
// accepted value stores one more INT1 row and shows a single box. A refused one adds the field
// error box and leaves the row in Insert, with the text as typed and the file unchanged.
void TestDatabase::acceptedValues()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    // One window for every row: building it per row would cost seconds.
    if (!valuesFixture_)
        valuesFixture_ = std::make_unique<Fixture>();
    Fixture &fx = *valuesFixture_;
    // The fixture is shared, so the boxes of the previous row are forgotten before this one.
    fx.dialogs.clear();
    // Earlier accepted rows remain in the file, so the expectation is relative to the count taken
    // here, not a fixed number.
    const qint64 before = fx.rows(QStringLiteral("INT1"));
    fx.run([&] {
        fx.results().append();
        // K is set first to 4, inside its bounds, so only the tested field can be refused; on a K
        // row the second setText replaces it.
        fx.results().fieldByName(QStringLiteral("K"))->setText(QStringLiteral("4"));
        fx.results().fieldByName(field)->setText(value);
    });
    fx.dialogs.answer(Button::Yes);
    // The queued Yes is taken by the store question that post raises.
    fx.run([&] { fx.results().post(); });
    // Runs on every exit, including a failed check, so a row left in Insert by a refusal is
    // cancelled before the next data row uses the same form.
    const auto dropRow = qScopeGuard([&] { fx.run([&] { fx.results().cancel(); }); });
    // The store question comes first whatever the outcome; the value check follows it.
    QCOMPARE(fx.dialogs.shown.first().caption, QString::fromUtf8(kStoreCaption));
    QCOMPARE(fx.dialogs.shown.first().text, QString::fromUtf8(kStoreText));
    if (accepted) {
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.rows(QStringLiteral("INT1")), before + 1);
    } else {
        QCOMPARE(fx.dialogs.shown.size(), 2);
        QCOMPARE(fx.dialogs.shown.last().text, QStringLiteral("Недопустимое значение поля!"));
        QCOMPARE(fx.results().state(), DataSetState::Insert); // values as typed
        QCOMPARE(fx.results().fieldByName(field)->displayText(), value);
        QCOMPARE(fx.rows(QStringLiteral("INT1")), before);
    }
}

// Bypasses the program: writes the row with the sqlite3 command-line tool into a fresh database
// and expects the tool to succeed exactly when the program accepts the value. sqlite3 must be on
// the PATH; if it cannot start, waitForFinished returns false and the test fails.
void TestDatabase::fileRefusesWhatTheProgramRefuses()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    testsupport::TempDb db(schema());
    // One patient for IDINT 1 to refer to, so only the tested value decides the outcome.
    db.exec(QStringLiteral("INSERT INTO FIO_KALF(FIO) VALUES ('x')"));
    // SQL wants a dot, and NULL for empty: "0,9" becomes 0.9 and "" becomes NULL.
    QString sqlValue = value.isEmpty() ? QStringLiteral("NULL") : QString(value).replace(QLatin1Char(','), QLatin1Char('.'));
    // A K row writes only K. Every other row also writes K = 4, so it can fail only on its tested
    // field.
    QString sql = field == QLatin1String("K")
        ? QStringLiteral("INSERT INTO INT1(IDINT, K) VALUES (1, %1);").arg(sqlValue)
        : QStringLiteral("INSERT INTO INT1(IDINT, K, %1) VALUES (1, 4, %2);").arg(field, sqlValue);
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db.path(), sql});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode() == 0, accepted);
}

// Button::None is the box closed without a button. Each answer is tried on an appended row and on
// an edited existing one.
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

// Any answer but Yes shows one box, returns to Browse and discards the change. The first result
// shows its stored K 4,5 again, the patient still has two results and the file still has three
// rows.
void TestDatabase::refusedStoreDiscards()
{
    QFETCH(bool, newRow);
    QFETCH(int, answer);
    Fixture fx;
    fx.run([&] {
        // edit() acts on the current result, the first patient's first one.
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

// Moving the patient while a result is pending raises the result's store question. No discards the
// result and keeps the patient at row 0, with Na back to 140. Yes stores Na 141 and lets the
// patient move to row 1.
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
    // Reads the edited row back from the file, by ID 1, to show that Yes stored it.
    QCOMPARE(c.select(QStringLiteral("SELECT Na FROM INT1 WHERE ID = 1")).rows[0][0].toDouble(), 141.0);
}

// The patient count follows stores and deletes of patients. It reads 3, then 4 after adding Orlov,
// 4 again after the rename (the query is still closed and reopened), and 3 after the delete.
// Changes to results leave the query alone.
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
    // Connected only after the first store, so reruns counts the rename and the steps after it.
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
    // The first patient has results to delete. Since reruns was reset just before, neither the
    // move nor the delete may re-run the count.
    fx.run([&] { fx.patients().first(); });
    fx.dialogs.answer(Button::Yes);
    fx.run([&] { fx.results().deleteRecord(); });
    QCOMPARE(reruns, 0);
}

// The first patient has two results, so the engine refuses the delete after the program's
// question. Its error reaches the box prefixed with the table's name, and the file, the table and
// the count keep three patients.
void TestDatabase::patientWithResultsCannotBeDeleted()
{
    Fixture fx;
    fx.dialogs.answer(Button::Yes);
    fx.run([&] { fx.patients().deleteRecord(); });
    QCOMPARE(fx.dialogs.shown.size(), 2); // the question, then the engine's error
    QCOMPARE(fx.dialogs.shown.last().text, QStringLiteral("ADOTable1: Cannot delete this record: other records still refer to it. Delete those first."));
    QCOMPARE(fx.rows(QStringLiteral("FIO_KALF")), 3);
    QCOMPARE(fx.patients().rowCount(), 3);
    QCOMPARE(fx.count(), 3);
}

// No to the delete question leaves the first result both in the file and in the table.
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

void TestDatabase::refusedPatientStoreDiscardsWithoutRecount_data()
{
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<int>("answer");
    QTest::newRow("new patient, No") << true << int(Button::No);
    QTest::newRow("new patient, box closed") << true << int(Button::None);
    QTest::newRow("changed patient, Cancel") << false << int(Button::Cancel);
}

// A refused patient store discards the typed name, so the first patient shows Ivanov again. Unlike
// a stored one, it does not re-run the count query.
void TestDatabase::refusedPatientStoreDiscardsWithoutRecount()
{
    QFETCH(bool, newRow);
    QFETCH(int, answer);
    Fixture fx;
    int reruns = 0;
    QObject::connect(fx.form->ADOQuery2, &DataSet::activeChanged, [&] { ++reruns; });
    fx.run([&] {
        newRow ? fx.patients().append() : fx.patients().edit();
        fx.patients().fieldByName(QStringLiteral("FIO"))->setText(QStringLiteral("Orlov"));
    });
    fx.dialogs.answer(Button(answer));
    fx.run([&] { fx.patients().post(); });
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown.first().caption, QString::fromUtf8(kStoreCaption));
    QCOMPARE(fx.patients().state(), DataSetState::Browse);
    QCOMPARE(fx.patients().rowCount(), 3);
    QCOMPARE(fx.patients().fieldByName(QStringLiteral("FIO"))->asString(), QStringLiteral("Ivanov"));
    QCOMPARE(fx.rows(QStringLiteral("FIO_KALF")), 3);
    QCOMPARE(reruns, 0);
    QCOMPARE(fx.count(), 3);
}

// Any answer but Yes keeps the row, and the changes it was being edited with.
void TestDatabase::refusedDeleteKeepsPendingChanges_data()
{
    QTest::addColumn<bool>("patient");
    QTest::addColumn<int>("answer");
    for (bool patient : {false, true}) {
        const char *table = patient ? "patient" : "result";
        QTest::addRow("%s, No", table) << patient << int(Button::No);
        QTest::addRow("%s, Cancel", table) << patient << int(Button::Cancel);
        QTest::addRow("%s, box closed", table) << patient << int(Button::None);
    }
}

// Deleting a row that is being edited raises only the delete question, with no store question
// before it. A refusal keeps the row in Edit with its typed value, leaves the file unchanged and
// does not re-run the count.
void TestDatabase::refusedDeleteKeepsPendingChanges()
{
    QFETCH(bool, patient);
    QFETCH(int, answer);
    Fixture fx;
    Table &table = patient ? fx.patients() : fx.results();
    const QString field = patient ? QStringLiteral("FIO") : QStringLiteral("K");
    const QString typed = patient ? QStringLiteral("Orlov") : QStringLiteral("6");
    int reruns = 0;
    QObject::connect(fx.form->ADOQuery2, &DataSet::activeChanged, [&] { ++reruns; });
    fx.run([&] {
        table.edit();
        table.fieldByName(field)->setText(typed);
    });
    fx.dialogs.answer(Button(answer));
    fx.run([&] { table.deleteRecord(); });
    QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("Действительно хотите удалить запись?")});
    QCOMPARE(table.state(), DataSetState::Edit);
    QCOMPARE(table.fieldByName(field)->displayText(), typed);
    QCOMPARE(fx.rows(QStringLiteral("FIO_KALF")), 3);
    QCOMPARE(fx.rows(QStringLiteral("INT1")), 3);
    QCOMPARE(reruns, 0);
}

// insert() in the detail fills IDINT from the current master; the second patient's key is 2.
void TestDatabase::newResultCarriesPatient()
{
    Fixture fx;
    fx.run([&] { fx.patients().next(); fx.results().insert(); });
    QCOMPARE(fx.results().fieldByName(QStringLiteral("IDINT"))->asInteger(), 2);
}

// With both tables open, the activation handler must leave both positions where they were and
// raise no box.
void TestDatabase::activationChangesNothing()
{
    Fixture fx;
    fx.run([&] { fx.patients().next(); fx.results().first(); });
    fx.form->FormActivate(nullptr);
    QCOMPARE(fx.patients().currentRow(), 1);
    QCOMPARE(fx.results().currentRow(), 0);
    QVERIFY(fx.dialogs.shown.isEmpty());
}

// Activation reopens closed tables in order, patients then results; results for a patient without
// any stay inactive. When a step fails, one information box appears, and whatever opened before
// the failure stays open.
void TestDatabase::activationReopensClosedTables()
{
    Fixture fx;
    fx.results().close();
    fx.patients().close();
    fx.form->FormActivate(nullptr);
    QVERIFY(fx.patients().isActive());
    QVERIFY(fx.results().isActive()); // the first patient has results
    // The third patient has no results in the seed.
    fx.run([&] { fx.patients().moveTo(2); });
    fx.results().close();
    fx.form->FormActivate(nullptr);
    QVERIFY(!fx.results().isActive()); // no results: closed again
    // The results have gone away: "Нет базы данных", nothing else, and the
    // patients opened before the failure stay open.
    fx.patients().close();
    // Patients are closed first, so the handler must reopen them before reaching the dropped
    // results table.
    fx.db.exec(QStringLiteral("DROP TABLE INT1;"));
    fx.form->FormActivate(nullptr);
    QCOMPARE(fx.dialogs.shown.size(), 1);
    const testsupport::Box &box = fx.dialogs.shown.first();
    QCOMPARE(box.kind, platform::dialogs::Kind::MessageBox);
    QCOMPARE(box.caption, QStringLiteral("Ошибка"));
    QCOMPARE(box.text, QStringLiteral("Нет базы данных"));
    QCOMPARE(box.icon, platform::dialogs::Icon::Information);
    QCOMPARE(box.buttons, QList<Button>{Button::Ok});
    QVERIFY(fx.patients().isActive());
    QVERIFY(!fx.results().isActive());
    // Failing at the first step: the same box.
    fx.patients().close();
    // Dropping the patients table makes the very first step fail. shown was not cleared, so the
    // record now holds both boxes.
    fx.db.exec(QStringLiteral("DROP TABLE FIO_KALF;"));
    fx.form->FormActivate(nullptr);
    QCOMPARE(fx.dialogs.texts(), QStringList(2, QStringLiteral("Нет базы данных")));
}

// The handler is bound to the window becoming active.
void TestDatabase::windowActivationRunsTheHandler()
{
    // A real activation rather than a direct call: results closed before showing are open again,
    // with the first patient's two rows.
    Fixture fx;
    fx.results().close();
    fx.form->show();
    QApplication::setActiveWindow(fx.form.get());
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    QVERIFY(fx.results().isActive());
    QCOMPARE(fx.results().rowCount(), 2);
    QVERIFY(fx.dialogs.shown.isEmpty());
}

// Each case leaves Korvanel.mdb unusable in its own way. cause is text the error must contain,
// with %1 replaced by the file's path.
void TestDatabase::missingDatabaseEndsStartUp_data()
{
    QTest::addColumn<QString>("sql"); // the file made from it; "" none, "empty" zero length
    QTest::addColumn<QString>("cause");
    QTest::newRow("no file") << "" << "the file does not exist";
    QTest::newRow("zero-length file") << "empty" << "the file is empty";
    QTest::newRow("no results table") << "DROP TABLE INT1;" << "Cannot open table \"INT1\"";
    // Rebuilt without potassium: the program must not open it and fail later.
    QTest::newRow("no potassium column")
        << "PRAGMA foreign_keys=OFF; CREATE TABLE x AS SELECT ID, IDINT, DATA FROM INT1; DROP TABLE INT1;"
           " ALTER TABLE x RENAME TO INT1;"
        << "\"INT1\" of database \"%1\": it has no column";
}

// Constructing the main form on an unusable file must throw platform::Error naming the file and
// the cause, and must create nothing in the directory.
void TestDatabase::missingDatabaseEndsStartUp()
{
    QFETCH(QString, sql);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Korvanel.mdb"));
    if (sql == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (!sql.isEmpty()) {
        // The broken database is made elsewhere and copied in. made is destroyed at the end of
        // this block, so only the copy remains.
        testsupport::TempDb made(schema() + sql, QStringLiteral("Korvanel.mdb"));
        QVERIFY(QFile::copy(made.path(), path));
    }
    // Hidden files are listed too, and the listing is taken after the file is placed, so it
    // catches only what the constructor adds.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QString message;
    try {
        // If the constructor does not throw, message stays empty and the check below fails.
        TForm17 form;
    } catch (const platform::Error &e) {
        message = e.message();
    }
    // Restored before any check, because a failed check returns at once and would leave the
    // working directory inside the temporary one.
    QDir::setCurrent(old);
    // The box names the file and why; nothing was made beside it.
    QVERIFY2(message.contains(QStringLiteral("\"%1\"").arg(path)) && message.contains(cause.arg(path)),
             qPrintable(message));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// The first "Считать" may find no row (a patient without results): the
// columns keep their kinds all the same.
void TestDatabase::derivationFieldsKeepTheirKinds()
{
    // The third patient has no results, so "Считать" (cxButton2Click) opens ADOQuery1 empty.
    Fixture fx;
    fx.run([&] { fx.patients().moveTo(2); });
    fx.form->cxButton2Click(nullptr);
    QVERIFY(fx.form->ADOQuery1->isActive());
    QVERIFY(fx.form->ADOQuery1->isEmpty());
    QCOMPARE(fx.form->ADOQuery1->fieldByName(QStringLiteral("Expr1059"))->kind(), FieldKind::Integer);
    QCOMPARE(fx.form->ADOQuery1->fieldByName(QStringLiteral("DATA"))->kind(), FieldKind::DateTime);
    QCOMPARE(fx.form->ADOQuery1->fieldByName(QStringLiteral("Expr1000"))->kind(), FieldKind::Float);
    // Moving to the first patient is enough to refresh ADOQuery1. It then holds a row whose
    // Expr1059 is 2000 and whose Expr1000 shows "0".
    fx.run([&] { fx.patients().first(); });
    QCOMPARE(fx.form->ADOQuery1->fieldByName(QStringLiteral("Expr1059"))->value(), QVariant(qlonglong(2000)));
    QCOMPARE(fx.form->ADOQuery1->fieldByName(QStringLiteral("Expr1000"))->displayText(), QStringLiteral("0"));
    QVERIFY(fx.dialogs.shown.isEmpty());
}

// Two answers per row: Yes to the exit prompt, then the answer to the store question. "11" is past
// K's included bound of 10, so it is refused even after Yes. rows is the INT1 count expected in
// the file afterwards, 4 only when the result is stored.
void TestDatabase::closingFinishesPendingResult_data()
{
    QTest::addColumn<QString>("k");
    QTest::addColumn<int>("answer"); // to the store question
    QTest::addColumn<bool>("closes");
    QTest::addColumn<qint64>("rows");
    QTest::newRow("Yes stores") << "6" << int(Button::Yes) << true << qint64(4);
    QTest::newRow("No discards") << "6" << int(Button::No) << true << qint64(3);
    QTest::newRow("Cancel keeps the window and the typed value") << "6" << int(Button::Cancel) << false << qint64(3);
    QTest::newRow("box closed: as Cancel") << "6" << int(Button::None) << false << qint64(3);
    QTest::newRow("refused value keeps the window") << "11" << int(Button::Yes) << false << qint64(3);
}

// Yes to the exit prompt with a result still being typed: the result goes
// through the store question instead of being lost with the window, and
// Cancel there cancels the leaving.
void TestDatabase::closingFinishesPendingResult()
{
    QFETCH(QString, k);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(qint64, rows);
    Fixture fx;
    // The window must be shown and active, so the typed text goes through the real K edit.
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    fx.run([&] { fx.results().append(); });
    platform::ui::DbEdit *edit = fx.form->inputTab.edit(QStringLiteral("K"));
    edit->setFocus();
    testsupport::typeText(edit, k); // still in the box, not yet in the field

    // The first answer goes to the exit prompt ("Confirm"), the second to the store question.
    fx.dialogs.answer(Button::Yes).answer(Button(answer));
    // QWidget::close returns whether the window actually closed.
    QCOMPARE(fx.form->close(), closes);
    QCOMPARE(fx.form->isVisible(), !closes);
    // value() yields an empty box when fewer boxes were shown, so a missing question fails the
    // comparison instead of reading past the list.
    QCOMPARE(fx.dialogs.shown.value(0).caption, QStringLiteral("Confirm"));
    QCOMPARE(fx.dialogs.shown.value(1).caption, QString::fromUtf8(kStoreCaption));
    QCOMPARE(fx.rows(QStringLiteral("INT1")), rows);
    if (closes)
        return;
    if (answer == int(Button::Yes))
        QCOMPARE(fx.dialogs.shown.value(2).text, QStringLiteral("Недопустимое значение поля!"));
    QCOMPARE(fx.dialogs.shown.size(), answer == int(Button::Yes) ? 3 : 2);
    // Still being typed, as it was.
    QCOMPARE(fx.results().state(), DataSetState::Insert);
    // Cancelling keeps the text both in the edit and in the field.
    QCOMPARE(edit->text(), k);
    QCOMPARE(fx.results().fieldByName(QStringLiteral("K"))->displayText(), k);

    // The next attempt asks both questions again and can store it.
    if (answer != int(Button::Yes)) {
        // A second close with Yes to both questions stores the result: two boxes and four rows.
        // The refused-value case skips this, since "11" would be refused again.
        fx.dialogs.clear();
        fx.dialogs.answer(Button::Yes).answer(Button::Yes);
        QVERIFY(fx.form->close());
        QCOMPARE(fx.dialogs.shown.size(), 2);
        QCOMPARE(fx.rows(QStringLiteral("INT1")), qint64(4));
    }
}

// A patient and a result both pending: No to the result's question drops
// it, Cancel to the patient's keeps the patient's typed name and the window.
void TestDatabase::closingCancelledAtTheSecondQuestion()
{
    // Both tables are pending. After Yes to the exit prompt, the result's question comes first
    // (answered No) and the patient's second (answered Cancel).
    Fixture fx;
    fx.form->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    fx.run([&] {
        fx.patients().edit();
        fx.patients().fieldByName(QStringLiteral("FIO"))->setText(QStringLiteral("Орлов"));
        fx.results().edit();
        fx.results().fieldByName(QStringLiteral("K"))->setText(QStringLiteral("7"));
    });
    fx.dialogs.answer(Button::Yes).answer(Button::No).answer(Button::Cancel);
    QVERIFY(!fx.form->close());
    QCOMPARE(fx.dialogs.shown.size(), 3);
    QCOMPARE(fx.results().state(), DataSetState::Browse);
    // The result is back in Browse with its stored K 4,5.
    QCOMPARE(fx.results().fieldByName(QStringLiteral("K"))->displayText(), QStringLiteral("4,5"));
    QCOMPARE(fx.patients().state(), DataSetState::Edit);
    QCOMPARE(fx.patients().fieldByName(QStringLiteral("FIO"))->asString(), QStringLiteral("Орлов"));
    // Only the patient is still pending, so the second close needs just two answers: Yes to exit
    // and Yes to store the patient.
    fx.dialogs.answer(Button::Yes).answer(Button::Yes);
    QVERIFY(fx.form->close());
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
