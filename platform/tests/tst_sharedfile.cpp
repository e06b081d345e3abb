// Two copies of a program on one database file, and files that cannot be
// used as they are: a row changed underneath is refused, never overwritten;
// a file that cannot be written or lacks a table or column is reported when
// it is opened, naming it, and nothing is made beside it.
//
// Some checks need a second process: this program starts itself with one of
// the arguments handled in main() below.

#include "platform/data/connection.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/testsupport/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace platform::data;
using platform::DatabaseError;
using testsupport::errorOf;

namespace {

const QString kChanged = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");

// One copy of the program: its own connection and table on the file.
struct Copy {
    Connection conn;
    Table t;
    explicit Copy(const QString &path) : conn(path), t(&conn, QStringLiteral("p"))
    {
        t.setObjectName(QStringLiteral("Table1"));
        t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
        t.addField(QStringLiteral("Name"), FieldKind::String, 40);
        t.addField(QStringLiteral("age"), FieldKind::Float);
        t.addField(QStringLiteral("D1"), FieldKind::Float);
        t.open();
    }
    Field *f(const char *name) const { return t.fieldByName(QString::fromLatin1(name)); }
    // "age=51", "D1=2.5" or "delete"
    void act(const QString &op)
    {
        if (op == QLatin1String("delete")) {
            t.deleteRecord();
            return;
        }
        const QStringList kv = op.split(QLatin1Char('='));
        t.edit();
        Field *field = f(kv[0].toLatin1().constData());
        if (field->kind() == FieldKind::String)
            field->setValue(kv[1]);
        else
            field->setValue(kv[1].toDouble());
        t.post();
    }
};

// ---- the second process --------------------------------------------------

// Read, add one, store, n times; prints "<stored> <refused>". Starts on a
// line from its input, so that both copies run at once.
int incrementChild(const QString &path, int n)
{
    Connection conn(path);
    Table t(&conn, QStringLiteral("counter"));
    t.addField(QStringLiteral("id"), FieldKind::AutoInc);
    Field *value = t.addField(QStringLiteral("n"), FieldKind::Integer);
    t.open();
    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    int stored = 0, refused = 0;
    for (int i = 0; i < n; ++i) {
        t.refresh();
        t.edit();
        value->setValue(value->asInteger() + 1);
        // A person takes a while between reading and storing: the other
        // copy may store meanwhile.
        ::usleep(300);
        try {
            t.post();
            ++stored;
        } catch (const DatabaseError &e) {
            if (!e.message().endsWith(kChanged)) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                return 2;
            }
            ++refused;
            t.cancel();
        }
    }
    std::printf("%d %d\n", stored, refused);
    return 0;
}

// Opens the file; prints "OK" or the message.
int openChild(const QString &path)
{
    try {
        Connection conn(path);
        std::printf("OK\n");
    } catch (const platform::Error &e) {
        std::printf("%s\n", e.message().toUtf8().constData());
    }
    return 0;
}

// Stores new rows until killed; prints each row's key once its store returned.
int insertChild(const QString &path)
{
    Connection conn(path);
    Table t(&conn, QStringLiteral("p"));
    t.addField(QStringLiteral("Num"), FieldKind::AutoInc);
    Field *age = t.addField(QStringLiteral("age"), FieldKind::Float);
    t.open();
    for (int i = 0;; ++i) {
        t.append();
        age->setValue(double(i));
        t.post();
        std::printf("%lld\n", t.currentKey().toLongLong());
        std::fflush(stdout);
    }
}

QProcess *startChild(const QStringList &args, bool asOtherUser = false)
{
    auto *p = new QProcess;
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments(args);
    if (asOtherUser)
        // The superuser may write anything: the permission checks need an
        // ordinary user to mean anything.
        p->setChildProcessModifier([] {
            if (::geteuid() == 0) {
                const gid_t nobodyGroup = 65534;
                if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
            }
        });
    p->start();
    return p;
}

QStringList folderEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

const char *kPeople = "PRAGMA journal_mode=WAL;"
                      "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, age REAL, D1 REAL);"
                      "INSERT INTO p (Name, age) VALUES ('Ivanov', 50), ('Petrov', 60);";

} // namespace

class TestSharedFile : public QObject {
    Q_OBJECT
private slots:
    void twoCopies_data();
    void twoCopies();
    void staleRowNeverLandsOnAnother_data();
    void staleRowNeverLandsOnAnother();
    void valuesThatReadOtherwiseAreNoChange_data();
    void valuesThatReadOtherwiseAreNoChange();
    void incrementRaceOfTwoProcesses();
    void killDuringStoresLosesNoConfirmedRow();
    void fileThatCannotBeWritten_data();
    void fileThatCannotBeWritten();
    void missingTableOrColumn_data();
    void missingTableOrColumn();
};

void TestSharedFile::twoCopies_data()
{
    QTest::addColumn<QString>("first");  // what copy A stores
    QTest::addColumn<QString>("second"); // what copy B, which read the row before, then does
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored"); // the row in the file afterwards: "age D1", or "" when gone
    // Only the changed fields are written and compared: both changes stay.
    QTest::newRow("different fields") << "age=51" << "D1=2.5" << false << "51 2.5";
    QTest::newRow("same field") << "age=51" << "age=52" << true << "51 ";
    // D1 read as empty: the comparison must hold for NULL too.
    QTest::newRow("same field, read empty") << "D1=1" << "D1=2" << true << "50 1";
    QTest::newRow("edit of a row deleted") << "delete" << "age=52" << true << "";
    QTest::newRow("delete of a row changed") << "D1=3" << "delete" << true << "50 3";
    QTest::newRow("delete of a row deleted") << "delete" << "delete" << true << "";
    QTest::newRow("delete after a change of the other row") << "age=51" << "delete" << false << "";
}

void TestSharedFile::twoCopies()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    testsupport::TempDb db(QString::fromLatin1(kPeople));
    Copy a(db.path());
    Copy b(db.path());
    if (QTest::currentDataTag() == QLatin1String("delete after a change of the other row"))
        a.t.next();
    a.act(first);

    const QString msg = errorOf([&] { b.act(second); });
    if (refused) {
        QCOMPARE(msg, QStringLiteral("Table1: ") + kChanged);
        if (second != QLatin1String("delete")) {
            // Kept in editing with what was typed, to be stored again or dropped.
            QCOMPARE(b.t.state(), DataSetState::Edit);
            const QStringList kv = second.split(QLatin1Char('='));
            QCOMPARE(b.f(kv[0].toLatin1().constData())->asFloat(), kv[1].toDouble());
        } else {
            QCOMPARE(b.t.state(), DataSetState::Browse);
            QCOMPARE(b.t.rowCount(), 2);
        }
    } else {
        QVERIFY2(msg.isEmpty(), qPrintable(msg));
    }
    const ResultSet rs = a.conn.select(QStringLiteral("SELECT age, D1 FROM p WHERE Num = 1"));
    const QString inFile = rs.rows.empty()
        ? QString()
        : rs.rows[0][0].toString() + QLatin1Char(' ') + rs.rows[0][1].toString();
    QCOMPARE(inFile, stored);

    // Dropping the refused change and reading again shows the other copy's row.
    b.t.cancel();
    b.t.refresh();
    if (!stored.isEmpty()) {
        b.t.first();
        QCOMPARE(b.f("age")->asString() + QLatin1Char(' ') + b.f("D1")->asString(), stored);
    }
}

void TestSharedFile::staleRowNeverLandsOnAnother_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("other"); // what another copy stored meanwhile
    QTest::addColumn<int>("row");       // the row copy B stands on
    QTest::addColumn<QString>("op");    // what copy B then does
    QTest::addColumn<QString>("stored"); // "Name age D1" of that row number in the file afterwards
    const QString nocase = QStringLiteral(
        "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, age REAL, D1 REAL);"
        "INSERT INTO p (Name, age) VALUES ('Ivanov', 50), ('Petrov', 60);");
    QString reusable = nocase;
    reusable.replace(QLatin1String(" AUTOINCREMENT"), QString()).replace(QLatin1String(" COLLATE NOCASE"), QString());
    // A column that compares without case still holds another text.
    QTest::newRow("store, text changed in case only")
        << nocase << "UPDATE p SET Name = 'IVANOV' WHERE Num = 1" << 0 << "Name=Ivanov I." << "IVANOV 50 ";
    QTest::newRow("delete, text changed in case only")
        << nocase << "UPDATE p SET Name = 'IVANOV' WHERE Num = 1" << 0 << "delete" << "IVANOV 50 ";
    // Without AUTOINCREMENT a new row takes the number of the last one deleted.
    QTest::newRow("store, number taken by a new row")
        << reusable << "DELETE FROM p WHERE Num = 2; INSERT INTO p (Name, age) VALUES ('Sidorov', 60)" << 1
        << "D1=2" << "Sidorov 60 ";
    // There every field read is compared, changed or not.
    QTest::newRow("store of another field, number reusable")
        << reusable << "UPDATE p SET age = 51 WHERE Num = 1" << 0 << "D1=2" << "Ivanov 51 ";
}

void TestSharedFile::staleRowNeverLandsOnAnother()
{
    QFETCH(QString, schema);
    QFETCH(QString, other);
    QFETCH(int, row);
    QFETCH(QString, op);
    QFETCH(QString, stored);
    testsupport::TempDb db(schema);
    Copy b(db.path());
    b.t.moveTo(row);
    const QVariant num = b.t.currentKey();
    db.exec(other);

    QCOMPARE(errorOf([&] { b.act(op); }), QStringLiteral("Table1: ") + kChanged);
    const ResultSet rs = b.conn.select(QStringLiteral("SELECT Name, age, D1 FROM p WHERE Num = ?"), {num});
    QCOMPARE(rs.rows.size(), size_t(1));
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(rs.rows[0][0].toString(), rs.rows[0][1].toString(), rs.rows[0][2].toString()),
             stored);
}

void TestSharedFile::valuesThatReadOtherwiseAreNoChange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stored"); // SQL for the value in the file
    QTest::addColumn<QVariant>("typed");
    QTest::newRow("decimal of six places") << int(FieldKind::Decimal) << "72.123456" << QVariant(80.5);
    QTest::newRow("float sum") << int(FieldKind::Float) << "0.1 + 0.2" << QVariant(0.7);
    QTest::newRow("date without time") << int(FieldKind::DateTime) << "'2024-03-01'"
                                       << QVariant(QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
    QTest::newRow("text in a number column") << int(FieldKind::Float) << "'4,5'" << QVariant(4.5);
    QTest::newRow("whole real in an integer field") << int(FieldKind::Integer) << "72.0" << QVariant(73);
}

void TestSharedFile::valuesThatReadOtherwiseAreNoChange()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QVariant, typed);
    testsupport::TempDb db(QStringLiteral("CREATE TABLE w (id INTEGER PRIMARY KEY, v REAL, other REAL);"
                                          "INSERT INTO w VALUES (1, %1, 1), (2, %1, 2);")
                               .arg(stored));
    Connection conn(db.path());
    Table t(&conn, QStringLiteral("w"));
    t.addField(QStringLiteral("id"), FieldKind::AutoInc);
    Field *v = t.addField(QStringLiteral("v"), FieldKind(kind));
    Field *other = t.addField(QStringLiteral("other"), FieldKind::Float);
    t.open();
    auto quoted = [&](int id) {
        return conn.select(QStringLiteral("SELECT quote(v) FROM w WHERE id = ?"), {id}).rows[0][0].toString();
    };
    const QString before = quoted(1);

    // Another field stored: the value as read is no change, nor written.
    t.edit();
    other->setValue(5.0);
    QCOMPARE(errorOf([&] { t.post(); }), QString());
    QCOMPARE(quoted(1), before);
    // The field itself stored and the other row deleted: the file still
    // holds what was read, so neither is refused.
    t.edit();
    v->setValue(typed);
    QCOMPARE(errorOf([&] { t.post(); }), QString());
    QVERIFY(quoted(1) != before);
    t.next();
    QCOMPARE(errorOf([&] { t.deleteRecord(); }), QString());
    QCOMPARE(conn.select(QStringLiteral("SELECT count(*) FROM w")).rows[0][0].toInt(), 1);
}

void TestSharedFile::incrementRaceOfTwoProcesses()
{
    testsupport::TempDb db(QStringLiteral("PRAGMA journal_mode=WAL;"
                                          "CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER);"
                                          "INSERT INTO counter VALUES (1, 0);"));
    const int n = 150;
    std::unique_ptr<QProcess> copies[] = {
        std::unique_ptr<QProcess>(startChild({QStringLiteral("--increment"), db.path(), QString::number(n)})),
        std::unique_ptr<QProcess>(startChild({QStringLiteral("--increment"), db.path(), QString::number(n)})),
    };
    for (auto &p : copies)
        QVERIFY(p->waitForStarted());
    for (auto &p : copies) {
        p->write("go\n");
        QVERIFY(p->waitForBytesWritten());
    }
    int stored = 0, refused = 0;
    for (auto &p : copies) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        const QList<QByteArray> counts = p->readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(counts.size(), 2);
        QCOMPARE(counts[0].toInt() + counts[1].toInt(), n); // each either stored or refused
        stored += counts[0].toInt();
        refused += counts[1].toInt();
    }
    qInfo("%d stored, %d refused", stored, refused);
    Connection conn(db.path());
    QCOMPARE(conn.select(QStringLiteral("SELECT n FROM counter")).rows[0][0].toInt(), stored); // none lost
}

void TestSharedFile::killDuringStoresLosesNoConfirmedRow()
{
    testsupport::TempDb db(QString::fromLatin1(kPeople));
    std::unique_ptr<QProcess> p(startChild({QStringLiteral("--insert"), db.path()}));
    QList<qlonglong> confirmed;
    QByteArray pending;
    while (confirmed.size() < 40 && p->waitForReadyRead(20000)) {
        pending += p->readAllStandardOutput();
        while (pending.contains('\n')) {
            const qsizetype nl = pending.indexOf('\n');
            confirmed << pending.left(nl).toLongLong();
            pending.remove(0, nl + 1);
        }
    }
    ::kill(pid_t(p->processId()), SIGKILL);
    p->waitForFinished();
    QVERIFY(confirmed.size() >= 40);

    Connection conn(db.path());
    QCOMPARE(conn.select(QStringLiteral("PRAGMA integrity_check")).rows[0][0].toString(), QStringLiteral("ok"));
    for (qlonglong key : std::as_const(confirmed))
        QVERIFY2(conn.select(QStringLiteral("SELECT count(*) FROM p WHERE Num = ?"), {key}).rows[0][0].toInt() == 1,
                 qPrintable(QString::number(key)));
}

void TestSharedFile::fileThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("cause"); // empty: opens
    QTest::newRow("none") << "none" << "";
    QTest::newRow("zero-length file") << "empty" << "the file is empty";
    QTest::newRow("read-only file") << "file" << "the file is read-only";
    QTest::newRow("read-only folder") << "folder" << "is read-only, so the journal files";
    QTest::newRow("read-only journal files") << "journal" << "-wal\" is read-only";
}

void TestSharedFile::fileThatCannotBeWritten()
{
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    testsupport::TempDb db(QString::fromLatin1(kPeople), QStringLiteral("Pelmar.db"));
    const QString path = db.path();
    auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
        | QFile::WriteOther;
    QFile::setPermissions(path, all);
    QFile::setPermissions(db.dir(), all | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (fault == QLatin1String("empty"))
        QFile(path).resize(0);
    if (fault == QLatin1String("file"))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (fault == QLatin1String("journal"))
        for (const char *suffix : {"-shm", "-wal"}) {
            QFile j(path + QLatin1String(suffix));
            QVERIFY(j.open(QIODevice::WriteOnly));
            j.close();
            j.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    if (fault == QLatin1String("folder"))
        QFile::setPermissions(db.dir(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
    const QStringList before = folderEntries(db.dir());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    std::unique_ptr<QProcess> p(startChild({QStringLiteral("--open"), path}, true));
    const bool finished = p->waitForFinished(20000);
    QFile::setPermissions(db.dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A checkout in a folder only its owner may enter (a private temporary
    // folder, a home folder) keeps the ordinary user from starting us.
    if (p->error() == QProcess::FailedToStart)
        QSKIP("an ordinary user cannot start this test program where it was built");
    QVERIFY(finished);
    if (p->exitCode() == 3)
        QSKIP("the superuser cannot become an ordinary user here");
    QCOMPARE(p->exitCode(), 0);
    const QString msg = QString::fromUtf8(p->readAllStandardOutput().trimmed());
    if (cause.isEmpty()) {
        QCOMPARE(msg, QStringLiteral("OK"));
    } else {
        QVERIFY2(msg.startsWith(QStringLiteral("Cannot open database \"%1\": ").arg(path)) && msg.contains(cause),
                 qPrintable(msg));
    }
    // Nothing made beside it, nothing written.
    QCOMPARE(folderEntries(db.dir()), before);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == bytes);
}

void TestSharedFile::missingTableOrColumn_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("damaged"); // the table's first page overwritten
    QTest::addColumn<QString>("cause");
    QTest::newRow("no table") << "CREATE TABLE other (x);" << false << "the table does not exist";
    QTest::newRow("no column") << "CREATE TABLE p (Num INTEGER PRIMARY KEY, Name TEXT, age REAL);" << false
                               << "it has no column \"D1\"";
    QTest::newRow("two columns") << "CREATE TABLE p (Num INTEGER PRIMARY KEY, Name TEXT);" << false
                                 << "it has no columns \"age\", \"D1\"";
    QTest::newRow("names in other case") << "CREATE TABLE P (num INTEGER PRIMARY KEY, NAME TEXT, AGE REAL, d1 REAL);"
                                         << false << "";
    // The schema reads well; the rows do not, first at the open's read.
    QTest::newRow("damaged table page")
        << "CREATE TABLE p (Num INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, age REAL, D1 REAL);"
           "INSERT INTO p (Name, age) VALUES ('Ivanov', 50);"
        << true << "database disk image is malformed";
}

void TestSharedFile::missingTableOrColumn()
{
    QFETCH(QString, schema);
    QFETCH(bool, damaged);
    QFETCH(QString, cause);
    testsupport::TempDb db(schema);
    QFile f(db.path());
    if (damaged) {
        qint64 page = 0, pageSize = 0;
        {
            Connection c(db.path());
            page = c.select(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'p'")).rows[0][0].toLongLong();
            pageSize = c.select(QStringLiteral("PRAGMA page_size")).rows[0][0].toLongLong();
        }
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek((page - 1) * pageSize));
        f.write(QByteArray(int(pageSize), '\x5a'));
        f.close();
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    const QString msg = errorOf([&] { Copy c(db.path()); });
    if (cause.isEmpty()) {
        QVERIFY2(msg.isEmpty(), qPrintable(msg));
        return;
    }
    QCOMPARE(msg, QStringLiteral("Table1: Cannot open table \"p\" of database \"%1\": %2").arg(db.path(), cause));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == bytes);
    if (!cause.contains(QLatin1String("\"D1\"")))
        return;
    // A double-quoted name the table lacks is an error, never the text itself.
    Connection conn(db.path());
    QCOMPARE(errorOf([&] { conn.select(QStringLiteral("SELECT \"D1\" FROM p")); }),
             QStringLiteral("no such column: D1"));
}

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (args.size() == 3 && args[0] == QLatin1String("--increment"))
        return incrementChild(args[1], args[2].toInt());
    if (args.size() == 2 && args[0] == QLatin1String("--open"))
        return openChild(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("--insert"))
        return insertChild(args[1]);
    QCoreApplication app(argc, argv);
    TestSharedFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedfile.moc"
