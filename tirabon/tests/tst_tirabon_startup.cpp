// Tirabon's start-up: the window's creation opens the database, FormCreate
// fills the criteria, the loop runs until the Exit prompt is answered Yes.
// A database file that is missing, or lacks a table or column, ends the
// program before any window, naming the file and what it lacks, and leaves
// the working directory as it was.

#include "gluc.h"
#include "startup.h"

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/stringgrid.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using testsupport::Button;
using testsupport::DialogScript;

namespace {

QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// Every file in dir with a digest of its bytes.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            files.insert(fi.fileName(), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// Runs the program's start-up in dir; a loop that is still running after
// a while ends with status 99.
int startIn(const QString &dir)
{
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir);
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(20000);
    const int status = tirabon::runMainForm();
    QDir::setCurrent(old);
    return status;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheCriteriaAndEndsOnYes();
    void unusableDatabaseEndsBeforeAnyWindow_data();
    void unusableDatabaseEndsBeforeAnyWindow();
};

void TestStartup::opensOnTheCriteriaAndEndsOnYes()
{
    testsupport::TempDb db(schema(), tirabon::kDatabaseFile);
    db.exec(QStringLiteral("INSERT INTO gl1(fio) VALUES ('Ivanov'), (NULL), ('Petrov');"));
    DialogScript dialogs;
    dialogs.answer(Button::No).answer(Button::Yes);

    bool shownOnCriteria = false, filled = false, open = false;
    qint64 count = -1;
    QTimer::singleShot(0, [&] {
        TForm1 *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            form = form ? form : qobject_cast<TForm1 *>(w);
        if (!form)
            return QCoreApplication::exit(98);
        shownOnCriteria = form->isVisible() && form->Panel1->isVisible() && !form->Panel2->isVisible();
        filled = form->StringGrid1->cell(1, 1) == QLatin1String(">=6,1");
        open = form->ADOTable1->isActive() && form->ADOTable2->isActive() && form->ADOTable3->isActive()
            && form->ADOQuery1->isActive();
        count = form->ADOQuery1Expr1000->asInteger();
        form->close(); // No: stays
        form->close(); // Yes: the loop ends
    });
    QCOMPARE(startIn(db.dir()), 0);
    QVERIFY(shownOnCriteria);
    QVERIFY(filled);
    QVERIFY(open);
    QCOMPARE(count, qint64(2));
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.texts().last(), QStringLiteral("Вы действительно хотите выйти из программы?"));
}

void TestStartup::unusableDatabaseEndsBeforeAnyWindow_data()
{
    QTest::addColumn<QString>("sql"); // run on a file made from the schema; "none": no file
    QTest::addColumn<QString>("message"); // %1: the file's full path
    QTest::newRow("no file") << "none" << "Cannot open database \"%1\": the file does not exist";
    QTest::newRow("no patient table")
        << "DROP TABLE gl3; DROP TABLE gl2; DROP TABLE gl1;"
        << "ADOTable1: Cannot open table \"gl1\" of database \"%1\": the table does not exist";
    QTest::newRow("no weight column")
        << "ALTER TABLE gl1 DROP COLUMN m;" << "ADOTable1: Cannot open table \"gl1\" of database \"%1\": it has no column \"m\"";
    QTest::newRow("no base excess column")
        << "ALTER TABLE gl2 DROP COLUMN ABE;"
        << "ADOTable2: Cannot open table \"gl2\" of database \"%1\": it has no column \"ABE\"";
    QTest::newRow("no intra-day table")
        << "DROP TABLE gl3;" << "ADOTable3: Cannot open table \"gl3\" of database \"%1\": the table does not exist";
    QTest::newRow("no pH of the day")
        << "ALTER TABLE gl3 DROP COLUMN pH;" << "ADOTable3: Cannot open table \"gl3\" of database \"%1\": it has no column \"pH\"";
    // The results are opened before the readings: their lack is the one named.
    QTest::newRow("results without their link, no readings")
        << "DROP TABLE gl3; CREATE TABLE x AS SELECT id, data, gluc, pH, Na, K, Moch, ABE FROM gl2;"
           " DROP TABLE gl2; ALTER TABLE x RENAME TO gl2;"
        << "ADOTable2: Cannot open table \"gl2\" of database \"%1\": it has no column \"idgl\"";
}

void TestStartup::unusableDatabaseEndsBeforeAnyWindow()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    testsupport::TempDb db(schema(), tirabon::kDatabaseFile);
    if (sql == QLatin1String("none"))
        QVERIFY(QFile::remove(db.path()));
    else
        db.exec(sql);
    const auto before = snapshot(db.dir());

    DialogScript dialogs;
    QCOMPARE(startIn(db.dir()), 1);
    QCOMPARE(dialogs.texts(), QStringList{message.arg(db.path())});
    QCOMPARE(dialogs.shown[0].icon, platform::dialogs::Icon::Error);
    // No window was made, so FormCreate never ran; nothing was made or
    // changed beside the file.
    QVERIFY(QApplication::allWidgets().isEmpty());
    QCOMPARE(snapshot(db.dir()), before);
}

QTEST_MAIN(TestStartup)
#include "tst_tirabon_startup.moc"
