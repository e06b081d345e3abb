// The Pelmar window on a throw-away copy of its table: where it finds its
// files, typing into the grid, storing on close, and the chart of one row.
// Leaves render_pelmar.png in the working directory for a person to look at.

#include "unit2.h"

#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using platform::data::DataSetState;
using platform::ui::NavButton;
using testsupport::Button;
using testsupport::DialogScript;
using testsupport::TempDb;

namespace {

// Column numbers as the grid model gives them. The Num key is in the table but has no column, so
// Name is 0 and age is 1. Day n is ColD1 + n - 1, so ColD1 + 4 is D5, the fifth day.
enum Col { ColName, ColAge, ColD1 }; // grid columns; D<n> is ColD1 + n - 1

// Every TempDb in these tests is built from this one table definition, which QFINDTESTDATA finds
// relative to the test's sources or build folder.
QString schema()
{
    return testsupport::readFile(QFINDTESTDATA("../schema.sql"));
}

// The caller must pass exactly ten values, because the column list names D1 to D10 and age is
// always 40. Writing each number with 17 significant digits makes it read back exactly, so 3.25 is
// stored as 3.25 and the exact comparisons below hold.
QString fullRow(const QString &name, const QList<double> &days)
{
    QStringList values;
    for (double d : days)
        values << QString::number(d, 'g', 17);
    // %1 sits inside the quotes and %2 takes the comma-joined days, giving for example VALUES
    // ('A', 40, 2.5,3,3.25,4,3.5,2.75,2,1.75,1.5,0).
    return QStringLiteral("INSERT INTO Pelmar (Name, age, D1, D2, D3, D4, D5, D6, D7, D8, D9, D10) "
                          "VALUES ('%1', 40, %2);")
        .arg(name, values.join(QLatin1Char(',')));
}

// Petrov's days rise to 4 and fall to 0 on day 10, so one chart point lies at zero. Sidorov's days
// climb by 0.2 each day, from 1 to 2.8.
const QList<double> kPetrov{2.5, 3, 3.25, 4, 3.5, 2.75, 2, 1.75, 1.5, 0};
const QList<double> kSidorov{1, 1.2, 1.4, 1.6, 1.8, 2, 2.2, 2.4, 2.6, 2.8};

// Turns ten day values into the points a series should hold: x is the day number counted from 1
// and y is the value. For example {2.5, 3} gives (1, 2.5) and (2, 3).
QList<QPointF> pointsOf(const QList<double> &ys)
{
    QList<QPointF> pts;
    for (int i = 0; i < ys.size(); ++i)
        pts << QPointF(i + 1, ys[i]);
    return pts;
}

// The window on its own table (two full rows by default), shown and active.
struct Fixture {
    // The default table holds Petrov and then Sidorov. The database file is always made from the
    // schema as Pelmar.db in the TempDb's folder, and an empty rows string leaves that table
    // empty.
    explicit Fixture(const QString &rows = fullRow(QStringLiteral("Петров П.П."), kPetrov)
                         + fullRow(QStringLiteral("Сидоров С.С."), kSidorov))
        : db(schema(), QStringLiteral("Pelmar.db"))
    {
        // An empty string is no statement at all, so exec is skipped instead of being run on
        // nothing.
        if (!rows.isEmpty())
            db.exec(rows);
        open();
    }

    // Makes a fresh window on the temporary folder. Any earlier window held by the unique_ptr is
    // replaced. Tests check shown before sending any key, because keys go to the focused widget.
    void open()
    {
        form = std::make_unique<TForm2>(db.dir());
        // Each URL the window asks to open is recorded and not started. This lets a test check
        // which help file the button chose without launching a viewer.
        form->setUrlOpener([this](const QUrl &url) {
            opened << url;
            return false; // as if no program took the file
        });
        form->show();
        // The window is activated before the wait. A shown but inactive window has no focus
        // widget, and then type and key would fall back to the grid.
        QApplication::setActiveWindow(form.get());
        shown = QTest::qWaitForWindowActive(form.get());
    }

    platform::ui::DbGrid *grid() const { return form->DBGrid1; }
    platform::data::Table *table() const { return form->Table1; }
    // Reads the text the grid model displays, which is formatted under the current locale: 3,5 in
    // Russian, not the stored number.
    QString cell(int row, int col) const { return grid()->model()->index(row, col).data().toString(); }
    // Clicks the centre of the cell on the viewport. This makes that row the table's current
    // record and can open an editor there. The row must be visible, or visualRect is empty.
    void click(int row, int col)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(row, col)).center());
    }
    // Keys go where a person's would: to the focused widget (an open editor).
    void type(const QString &text)
    {
        // Each character is sent as its Latin-1 key code, which suits digits, points and ASCII
        // letters. Cyrillic names go through typeText. While no editor is open, the keys fall back
        // to the grid, so the first key opens the cell's editor.
        for (QChar c : text) {
            QWidget *w = QApplication::focusWidget();
            QTest::keyClick(w ? w : grid(), c.toLatin1());
        }
    }
    // Any script, a character at a time, to the focused widget.
    void typeText(const QString &text)
    {
        // No grid fallback here: callers first click a cell so that an editor has the focus.
        for (QChar c : text)
            testsupport::typeText(QApplication::focusWidget(), QString(c));
    }
    void key(Qt::Key k)
    {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : grid(), k);
        // The item view commits an editor on Enter through a queued call.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Clicks the real navigator button, so the form's and the platform's handlers run, including
    // the delete question.
    void navigate(NavButton b) { form->DBNavigator->button(b)->click(); }
    // Any point inside the chart view will do, as long as the click lands on the chart.
    void clickChart() { QTest::mouseClick(form->Chart1->viewport(), Qt::LeftButton, {}, QPoint(200, 100)); }
    // A double click on the grid's blank below its rows.
    void doubleClickBelowRows()
    {
        // Five pixels above the viewport's bottom edge is below the last row for the small tables
        // used here, so the double click hits no cell.
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(10, grid()->viewport()->height() - 5));
    }
    // Returns the first column of the first result row. When nothing matches it returns an invalid
    // QVariant, which compares unequal to any number.
    QVariant stored(const QString &sql) const
    {
        // Read through a second connection: what another program would see.
        platform::data::Connection c(db.path());
        const auto rs = c.select(sql);
        return rs.rows.empty() ? QVariant() : rs.rows.front().value(0);
    }

    // Declared first so that it exists before the window and catches any box raised while the
    // table opens. Members are destroyed in reverse order, so the form goes before the temporary
    // database and before dialogs.
    DialogScript dialogs;
    TempDb db;
    std::unique_ptr<TForm2> form;
    QList<QUrl> opened;
    bool shown = false;
};

// Sets the default locale for one test. The destructor restores C even when a QCOMPARE returns
// early, so one test's number format never carries into the next.
struct LocaleScope {
    explicit LocaleScope(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// Each slot that has a _data partner runs once per data row, with a new Fixture each time, so no
// row sees another row's edits or stored values.
class TstPelmar : public QObject {
    Q_OBJECT

private slots:
    void filesFromProgramFolderAndWorkingDirectory();
    void typedCharacters_data();
    void typedCharacters();
    void newRowTakesItsPlaceInNameOrder();
    void namesInRussianOrder_data();
    void namesInRussianOrder();
    void deleteAsksOnlyThePlatformQuestion_data();
    void deleteAsksOnlyThePlatformQuestion();
    void unopenableTable_data();
    void unopenableTable();
    void closeStoresPendingRow_data();
    void closeStoresPendingRow();
    void chartDrawsCurrentRow();
    void chartFollowsNavigatorAndGridDoubleClick();
    void chartDrawsTextStillBeingTyped_data();
    void chartDrawsTextStillBeingTyped();
    void chartRefusesUnreadableRow_data();
    void chartRefusesUnreadableRow();
    void renderWindow();
};

// The window is given the table's folder directly, while the help button resolves its file in the
// working directory. Moving the working directory into a separate empty folder tells the two
// apart.
void TstPelmar::filesFromProgramFolderAndWorkingDirectory()
{
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    // The directory is changed before the window is made and restored only after the help click,
    // so the window sees the temporary folder throughout.
    QDir::setCurrent(work.path());
    Fixture f;
    QVERIFY(f.shown);
    QVERIFY(f.dialogs.shown.isEmpty());
    // Focus starts on the panel, so no key pressed at start-up reaches a cell.
    QCOMPARE(QApplication::focusWidget(), f.form->Panel1); // not the grid
    QVERIFY(f.table()->isActive());
    QCOMPARE(f.table()->connection()->fileName(), QDir(f.db.dir()).absoluteFilePath("Pelmar.db"));
    QCOMPARE(f.cell(0, ColName), QStringLiteral("Петров П.П."));
    // Name, age and ten days make 12 columns.
    QCOMPARE(f.grid()->model()->columnCount(), 12); // Num is hidden

    f.form->BitBtn1->click();
    QDir::setCurrent(before);
    // The working directory is already restored, but the recorded URL is absolute, so it still
    // names the file in the temporary folder.
    QCOMPARE(f.opened, QList<QUrl>{QUrl::fromLocalFile(QDir(work.path()).absoluteFilePath("dezozuvid.hlp"))});
    QVERIFY(f.dialogs.shown.isEmpty()); // a file that does not open is not reported
}

// Each row types into Sidorov's row (grid row 1) under one locale. It expects the shown text and a
// count of refused keys. For example, in ru_RU, 15e-1 is accepted and shown as 1,5.
void TstPelmar::typedCharacters_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");

    // ColD1 + 2 is D3.
    QTest::newRow("day, point becomes comma") << "ru_RU" << ColD1 + 2 << "3.5" << "3,5" << 0;
    QTest::newRow("age, point becomes comma") << "ru_RU" << int(ColAge) << "61.5" << "61,5" << 0;
    QTest::newRow("name, point becomes comma") << "ru_RU" << int(ColName) << "Ivanov I.I." << "Ivanov I,I," << 0;
    // ColD1 + 9 is D10. The x costs one beep and is dropped, which leaves 25.
    QTest::newRow("day, letters refused") << "ru_RU" << ColD1 + 9 << "2x5" << "25" << 1;
    QTest::newRow("day, exponent taken") << "ru_RU" << int(ColD1) << "15e-1" << "1,5" << 0;
    // Where the separator is a point, the comma it becomes is refused.
    QTest::newRow("day, point locale") << "C" << ColD1 + 2 << "3.5" << "35" << 1;
    // Of 45 W's only 40 are kept, and the five that do not fit give no beep.
    QTest::newRow("name, 40 characters at most")
        << "ru_RU" << int(ColName) << QString(45, QLatin1Char('W')) << QString(40, QLatin1Char('W')) << 0;
}

void TstPelmar::typedCharacters()
{
    QFETCH(QString, locale);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    // Declared before the Fixture, so the locale stays in force until the window has been
    // destroyed.
    LocaleScope scope{QLocale(locale)};
    Fixture f;
    QVERIFY(f.shown);
    f.click(1, column);
    f.type(typed);
    // Return moves the editor's text into the field, but the table stays in Edit. Only Post stores
    // the row.
    f.key(Qt::Key_Return);
    QCOMPARE(f.table()->state(), DataSetState::Edit);
    f.navigate(NavButton::Post);
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(f.dialogs.beeps, beeps);
    // The row may have moved in name order: find it by its key.
    const int row = f.table()->currentRow();
    QCOMPARE(f.cell(row, column), shown);
}

// A name starting with А sorts before Петров and Сидоров. After Post the new row moves from the
// end to row 0, and both the table's cursor and the grid's current row follow it.
void TstPelmar::newRowTakesItsPlaceInNameOrder()
{
    Fixture f;
    QVERIFY(f.shown);
    f.navigate(NavButton::Last);
    f.navigate(NavButton::Insert);
    QCOMPARE(f.table()->state(), DataSetState::Insert);
    // currentRecordRow gives the grid row of the inserted record, wherever the grid placed it.
    f.click(f.grid()->currentRecordRow(), ColName);
    f.typeText(QStringLiteral("Авдеев"));
    // Tab moves the editor from Name to the age column, where the 5 is typed.
    f.key(Qt::Key_Tab);
    f.type("5");
    f.key(Qt::Key_Return);
    f.navigate(NavButton::Post);
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(f.table()->state(), DataSetState::Browse);
    QCOMPARE(f.table()->rowCount(), 3);
    QCOMPARE(f.cell(0, ColName), QStringLiteral("Авдеев"));
    QCOMPARE(f.cell(0, ColAge), QStringLiteral("5"));
    QCOMPARE(f.table()->currentRow(), 0);
    QCOMPARE(f.grid()->currentRecordRow(), 0);
}

// Only the user's locale changes between rows. Since the expected order is the same in all three,
// the names are sorted by Russian rules whatever the locale.
void TstPelmar::namesInRussianOrder_data()
{
    QTest::addColumn<QString>("locale"); // the user's
    QTest::newRow("Russian") << "ru_RU";
    QTest::newRow("C") << "C";
    QTest::newRow("English") << "en_US";
}

void TstPelmar::namesInRussianOrder()
{
    QFETCH(QString, locale);
    LocaleScope scope{QLocale(locale)};
    // In code-point order these would read Ёлкин, Елизаров, Жуков, абрамов, because Ё is before А
    // and lower case is after upper. Russian order ignores case and files Ё with Е, which gives
    // абрамов, Елизаров, Ёлкин, Жуков.
    Fixture f(fullRow(QStringLiteral("Ёлкин"), kPetrov) + fullRow(QStringLiteral("Жуков"), kPetrov)
              + fullRow(QStringLiteral("абрамов"), kPetrov) + fullRow(QStringLiteral("Елизаров"), kPetrov));
    QVERIFY(f.shown);
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < f.grid()->model()->rowCount(); ++r)
            out << f.cell(r, ColName);
        return out;
    };
    QCOMPARE(names(), (QStringList{"абрамов", "Елизаров", "Ёлкин", "Жуков"}));
    f.navigate(NavButton::Last);
    f.navigate(NavButton::Insert);
    f.click(f.grid()->currentRecordRow(), ColName);
    // With ё counted as е, the second letters decide: ж comes before л, so ёжиков lands between
    // абрамов and Елизаров, at row 1.
    f.typeText(QStringLiteral("ёжиков"));
    f.key(Qt::Key_Return);
    f.navigate(NavButton::Post);
    QCOMPARE(f.dialogs.texts(), QStringList());
    QCOMPARE(names(), (QStringList{"абрамов", "ёжиков", "Елизаров", "Ёлкин", "Жуков"}));
    QCOMPARE(f.table()->currentRow(), 1);
    QCOMPARE(f.grid()->currentRecordRow(), 1);
}

void TstPelmar::deleteAsksOnlyThePlatformQuestion_data()
{
    QTest::addColumn<bool>("fromGrid"); // Ctrl+Delete in the grid, else the navigator
    QTest::addColumn<Button>("answer");
    QTest::newRow("navigator, OK") << false << Button::Ok;
    QTest::newRow("navigator, Cancel") << false << Button::Cancel;
    QTest::newRow("Ctrl+Delete, OK") << true << Button::Ok;
    QTest::newRow("Ctrl+Delete, Cancel") << true << Button::Cancel;
}

// The only box text allowed is the platform's own question, so neither path may add a confirmation
// of its own.
void TstPelmar::deleteAsksOnlyThePlatformQuestion()
{
    QFETCH(bool, fromGrid);
    QFETCH(Button, answer);
    Fixture f;
    QVERIFY(f.shown);
    // Row 1 is Sidorov. A confirmed delete leaves Petrov alone in row 0, and a cancel leaves both
    // rows.
    f.click(1, ColName);
    // The answer is queued before the delete, so the scripted dialog replies to the modal question
    // as soon as it opens.
    f.dialogs.answer(answer);
    if (fromGrid)
        QTest::keyClick(f.grid(), Qt::Key_Delete, Qt::ControlModifier);
    else
        f.navigate(NavButton::Delete);
    QCOMPARE(f.dialogs.texts(), QStringList{"Delete record?"});
    const bool deleted = answer == Button::Ok;
    QCOMPARE(f.table()->rowCount(), deleted ? 1 : 2);
    // Counted through a second connection, so a delete that was cancelled or not yet stored shows
    // as 2.
    QCOMPARE(f.stored("SELECT count(*) FROM Pelmar").toInt(), deleted ? 1 : 2);
    QCOMPARE(f.cell(0, ColName), QStringLiteral("Петров П.П."));
}

// An empty value makes no file. The word empty makes a zero-length file. Text beginning with
// CREATE builds a real database from it. Anything else is written to the file as raw bytes.
void TstPelmar::unopenableTable_data()
{
    QTest::addColumn<QString>("fileContents"); // empty: no file at all
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("missing file") << QString() << "does not exist";
    QTest::newRow("not a database") << QString(4096, QLatin1Char('x')) << "file is not a database";
    QTest::newRow("no table") << "CREATE TABLE Other (x);" << "Cannot open table \"Pelmar\"";
    QTest::newRow("zero-length file") << "empty" << "the file is empty";
    // Every column except D10, so the error has to name D10.
    QTest::newRow("no day 10") << "CREATE TABLE Pelmar (Num INTEGER PRIMARY KEY, Name TEXT, age REAL, D1 REAL, D2 REAL,"
                                  " D3 REAL, D4 REAL, D5 REAL, D6 REAL, D7 REAL, D8 REAL, D9 REAL);"
                               << "it has no column \"D10\"";
}

void TstPelmar::unopenableTable()
{
    QFETCH(QString, fileContents);
    QFETCH(QString, errorPart);
    QTemporaryDir dir;
    const QString path = dir.filePath("Pelmar.db");
    // The database is built in another folder and only its file is copied in, so this folder holds
    // just Pelmar.db.
    if (fileContents.startsWith("CREATE")) {
        TempDb other(fileContents, QStringLiteral("Pelmar.db"));
        QVERIFY(QFile::copy(other.path(), path));
    } else if (!fileContents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // For the empty case the file is opened for writing but nothing is written, which leaves
        // zero bytes.
        if (fileContents != QLatin1String("empty"))
            file.write(fileContents.toLatin1());
    }
    // Hidden files are listed too, so a journal or lock file left by the failed open would show in
    // the final comparison.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    // Made before the window, because the error box comes from the constructor, before show is
    // called.
    DialogScript dialogs;
    TForm2 form(dir.path());
    // Exactly one box. Its text must name the path in quotes.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].icon, platform::dialogs::Icon::Error);
    QVERIFY2(dialogs.shown[0].text.contains(errorPart), qPrintable(dialogs.shown[0].text));
    QVERIFY2(dialogs.shown[0].text.contains(QStringLiteral("\"%1\"").arg(path)), qPrintable(dialogs.shown[0].text));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.DBGrid1->model()->rowCount(), 0);
    for (NavButton b : platform::ui::DbNavigator::allButtons())
        QVERIFY(!form.DBNavigator->button(b)->isEnabled());
    // Typing into the empty grid starts nothing.
    QTest::keyClick(form.DBGrid1, Qt::Key_5);
    // Table1 may be null after a failed open, so a null table and an inactive one both pass.
    QVERIFY(!form.Table1 || !form.Table1->isActive());
    // Where no file was supplied, the failed open must not leave a new database at that path.
    QVERIFY(!QFile::exists(path) || !fileContents.isEmpty()); // never made by the program
    QVERIFY(form.close());
    // The file list after closing equals the one taken before the window was made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
}

void TstPelmar::closeStoresPendingRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("commitCell"); // the cell was left before closing
    QTest::addColumn<QString>("trigger");  // SQL that makes the store fail
    QTest::addColumn<QVariant>("otherD1"); // what a second copy stores in the row first
    QTest::addColumn<Button>("answer");    // to the question after a refused store
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QVariant>("storedD1");
    QTest::addColumn<QString>("error");

    const QString changed = QStringLiteral("Table1: Row cannot be located for updating.");
    // With or without Return, closing stores the 7 typed into Petrov's D1 in place of 2.5 and
    // shows no box.
    QTest::newRow("left cell") << "7" << true << QString() << QVariant() << Button::None << true << QVariant(7.0)
                               << QString();
    QTest::newRow("open cell") << "7" << false << QString() << QVariant() << Button::None << true << QVariant(7.0)
                               << QString();
    // '-' does not convert to a number. No keeps the window open with 2.5 still in the file, and
    // Yes closes without storing.
    QTest::newRow("unconvertible text, stay") << "-" << false << QString() << QVariant() << Button::No << false
                                              << QVariant(2.5) << "'-' is not a valid floating point value";
    QTest::newRow("unconvertible text, close unsaved") << "-" << false << QString() << QVariant() << Button::Yes
                                                       << true << QVariant(2.5)
                                                       << "'-' is not a valid floating point value";
    // The trigger aborts every UPDATE, so the store fails after the cell was committed, and the
    // file keeps 2.5.
    QTest::newRow("database refuses")
        << "7" << true
        << "CREATE TRIGGER NoUpdate BEFORE UPDATE ON Pelmar BEGIN SELECT RAISE(ABORT, 'read only ward copy'); END;"
        << QVariant() << Button::No << false << QVariant(2.5) << "read only ward copy";
    // Another copy of the program stored the row since this one read it.
    QTest::newRow("row changed by another copy, stay")
        << "7" << false << QString() << QVariant(3.0) << Button::No << false << QVariant(3.0) << changed;
    QTest::newRow("row changed by another copy, close unsaved")
        << "7" << false << QString() << QVariant(3.0) << Button::Yes << true << QVariant(3.0) << changed;
}

void TstPelmar::closeStoresPendingRow()
{
    QFETCH(QString, typed);
    QFETCH(bool, commitCell);
    QFETCH(QString, trigger);
    QFETCH(QVariant, otherD1);
    QFETCH(Button, answer);
    QFETCH(bool, closes);
    QFETCH(QVariant, storedD1);
    QFETCH(QString, error);
    Fixture f;
    QVERIFY(f.shown);
    if (!trigger.isEmpty())
        f.db.exec(trigger);
    // A second window on the same file edits Petrov's D1 and stores it first. It is destroyed at
    // the closing brace, before this window types, and its store raises no box in this test.
    if (otherD1.isValid()) {
        TForm2 other(f.db.dir());
        other.Table1->edit();
        other.Table1->fieldByName(QStringLiteral("D1"))->setValue(otherD1);
        other.Table1->post();
        QCOMPARE(f.dialogs.texts(), QStringList());
    }
    // Row 0 is Petrov, whose D1 in the file is 2.5, or 3 after the other copy's store.
    f.click(0, ColD1);
    f.type(typed);
    if (commitCell)
        f.key(Qt::Key_Return);
    QCOMPARE(f.table()->state(), DataSetState::Edit);

    if (!error.isEmpty())
        f.dialogs.answer(Button::Ok).answer(answer); // the refusal's box, then the question
    // close returns whether the window agreed to close.
    QCOMPARE(f.form->close(), closes);
    QCOMPARE(f.form->isVisible(), !closes);
    // The row is found by name through a second connection, because its grid position may have
    // changed.
    QCOMPARE(f.stored("SELECT D1 FROM Pelmar WHERE Name = 'Петров П.П.'"), storedD1);
    if (error.isEmpty()) {
        QCOMPARE(f.dialogs.texts(), QStringList());
        return;
    }
    // The refusal, then the way out.
    QCOMPARE(f.dialogs.shown.size(), 2);
    QVERIFY2(f.dialogs.shown[0].text.contains(error), qPrintable(f.dialogs.shown[0].text));
    const testsupport::Box &question = f.dialogs.shown[1];
    QCOMPARE(question.kind, platform::dialogs::Kind::MessageBox);
    QCOMPARE(question.caption, QStringLiteral("tst_pelmar")); // the program file's name, as on its error box
    QCOMPARE(question.caption, f.dialogs.shown[0].caption);
    QCOMPARE(question.text, QStringLiteral("Изменения не сохранены. Закрыть окно без сохранения?"));
    QCOMPARE(question.icon, platform::dialogs::Icon::Question);
    QCOMPARE(question.buttons, (QList<Button>{Button::Yes, Button::No}));
    QCOMPARE(question.defaultButton, Button::No); // Enter never drops typed values
    if (closes) {
        QCOMPARE(f.table()->state(), DataSetState::Browse); // the pending row dropped
    } else {
        // Kept for a correction, with what was typed.
        QCOMPARE(f.table()->state(), DataSetState::Edit);
        // The field is compared with the typed number only when there is a number, here the 7. An
        // open cell holding '-' has nothing to compare.
        if (commitCell || typed != QLatin1String("-"))
            QCOMPARE(f.table()->fieldByName(QStringLiteral("D1"))->asFloat(), typed.toDouble());
    }
}

void TstPelmar::chartDrawsCurrentRow()
{
    LocaleScope scope{QLocale(QLocale::Russian, QLocale::Russia)};
    Fixture f;
    QVERIFY(f.shown);
    // Opening the window draws nothing; only a click on the chart starts the first drawing.
    QVERIFY(f.form->Series1->points().isEmpty()); // empty until asked

    f.clickChart();
    QCOMPARE(f.form->Series1->points(), pointsOf(kPetrov)); // the last day, 0, is drawn at 0
    // The norm is a constant 1.5 across all ten days.
    QCOMPARE(f.form->Series2->points(), pointsOf(QList<double>(10, 1.5)));
    QCOMPARE(f.form->Series1->color(), QColor(Qt::red));
    QCOMPARE(f.form->Series2->name(), QStringLiteral("верхняя граница нормы"));
    // The values legend formats each day in Russian style, with a comma and no trailing zeros:
    // 3.25 shows as 3,25 and 3 stays 3.
    QCOMPARE(f.form->Chart1->valuesLegendEntries(),
             QStringList({"2,5", "3", "3,25", "4", "3,5", "2,75", "2", "1,75", "1,5", "0"}));
    // The axes span the points, labelled in the general number format.
    QTRY_COMPARE(f.form->Chart1->axisLabels(Qt::Horizontal),
                 QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // The vertical axis reaches from 0 or below to 4 or above, so Petrov's lowest and highest days
    // both fit.
    QVERIFY(f.form->Chart1->axisY()->min() <= 0 && f.form->Chart1->axisY()->max() >= 4);
    // Every label is in the general format, so 2 shows as 2 and 2.5 as 2,5, never 2.0 or 2,0.
    for (const QString &label : f.form->Chart1->axisLabels(Qt::Vertical))
        QVERIFY2(!label.contains('.') && !label.endsWith(QLatin1String(",0")), qPrintable(label));

    // A second drawing replaces the first.
    f.navigate(NavButton::Next);
    // Two clicks in a row must still leave ten points and ten legend entries, not twenty.
    f.clickChart();
    f.clickChart();
    QCOMPARE(f.form->Series1->points(), pointsOf(kSidorov));
    QCOMPARE(f.form->Series2->count(), 10);
    QCOMPARE(f.form->Chart1->valuesLegendEntries().size(), 10);
    QCOMPARE(f.dialogs.texts(), QStringList());
}

void TstPelmar::chartFollowsNavigatorAndGridDoubleClick()
{
    Fixture f(fullRow("A", kPetrov) + fullRow("B", kSidorov) + fullRow("C", QList<double>(10, 9)));
    QVERIFY(f.shown);
    // A person's double click: a click, then the second press.
    const QPoint third = f.grid()->visualRect(f.grid()->model()->index(2, ColAge)).center();
    // The click before the double click selects row 2 first, as a person's first press would.
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(f.grid()->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(f.table()->currentRow(), 2);
    // Row C's days are all 9, so ten points at height 9 show that the double click drew the row it
    // selected.
    QCOMPARE(f.form->Series1->points(), pointsOf(QList<double>(10, 9)));
    QCOMPARE(f.table()->state(), DataSetState::Browse); // a double click opens no editor

    f.navigate(NavButton::First);
    f.navigate(NavButton::Next);
    // Moving the cursor to Sidorov leaves row C's drawing in place until the chart is clicked.
    QCOMPARE(f.form->Series1->points(), pointsOf(QList<double>(10, 9))); // moving alone draws nothing
    f.clickChart();
    QCOMPARE(f.form->Series1->points(), pointsOf(kSidorov));
    // Anywhere in the grid: the blank below the rows draws the current row.
    f.navigate(NavButton::First);
    f.doubleClickBelowRows();
    QCOMPARE(f.table()->currentRow(), 0);
    QCOMPARE(f.form->Series1->points(), pointsOf(kPetrov));

    // A row being edited is drawn with its edited values.
    f.click(1, ColD1 + 4);
    f.type("8");
    f.key(Qt::Key_Return);
    f.clickChart();
    // Point 5 is (5, 8), so the drawing read the field's edited value, not the stored one.
    QCOMPARE(f.form->Series1->points().at(4), QPointF(5, 8));
    QCOMPARE(f.table()->state(), DataSetState::Edit);
    QCOMPARE(f.dialogs.texts(), QStringList());
}

void TstPelmar::chartDrawsTextStillBeingTyped_data()
{
    QTest::addColumn<bool>("fromEditor"); // a double click in the open cell, else a click on the chart
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("drawnD5"); // NaN: nothing new drawn
    QTest::addColumn<QString>("error");
    QTest::newRow("chart click") << false << "8,5" << 8.5 << QString();
    QTest::newRow("double click in the cell") << true << "8,5" << 8.5 << QString();
    // NaN marks the case where nothing is drawn. Its error text is the field's own conversion
    // message.
    QTest::newRow("text the field refuses") << false << "-" << qQNaN()
                                            << "'-' is not a valid floating point value";
}

void TstPelmar::chartDrawsTextStillBeingTyped()
{
    QFETCH(bool, fromEditor);
    QFETCH(QString, typed);
    QFETCH(double, drawnD5);
    QFETCH(QString, error);
    LocaleScope scope{QLocale(QLocale::Russian, QLocale::Russia)};
    Fixture f;
    QVERIFY(f.shown);
    f.clickChart(); // Petrov drawn
    QCOMPARE(f.form->Series1->points(), pointsOf(kPetrov));
    f.click(1, ColD1 + 4); // Sidorov's fifth day, 1.8
    f.type(typed);
    // The text is still in an open line edit, which must stay visible with that text after the
    // drawing.
    QLineEdit *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // The double click lands near the editor's left edge, inside the editor and not on the grid
    // behind it.
    if (fromEditor)
        QTest::mouseDClick(editor, Qt::LeftButton, {}, QPoint(4, editor->height() / 2));
    else
        f.clickChart();

    QCOMPARE(f.dialogs.texts(), error.isEmpty() ? QStringList() : QStringList{error});
    // NaN never compares equal to anything, so that case is checked with qIsNaN and not with
    // QCOMPARE.
    if (qIsNaN(drawnD5)) {
        // Neither Petrov's line nor the norm stays beside Sidorov's row.
        QVERIFY(f.form->Series1->points().isEmpty());
        QVERIFY(f.form->Series2->points().isEmpty());
        QVERIFY(f.form->Chart1->valuesLegendEntries().isEmpty());
    } else {
        QCOMPARE(f.form->Series1->count(), 10);
        QCOMPARE(f.form->Series1->at(4), QPointF(5, drawnD5));
        QCOMPARE(f.form->Series1->at(0), QPointF(1, kSidorov[0]));
    }
    // Still typing: the cell stays open with its text, the row unstored.
    QCOMPARE(f.table()->state(), DataSetState::Edit);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), typed);
    // The file still holds 1.8 for D5: drawing reads the text being typed but stores nothing.
    QCOMPARE(f.stored("SELECT D5 FROM Pelmar WHERE Name = 'Сидоров С.С.'").toDouble(), 1.8);
}

// Each row leaves a current record the chart cannot read: a NULL day, no record at all, a closed
// table, or a new row with only D1 set.
void TstPelmar::chartRefusesUnreadableRow_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("prepare"); // insert, close or nothing
    QTest::addColumn<bool>("onGrid");     // a double click in the grid, else a click on the chart

    QTest::newRow("D7 empty") << fullRow("A", kPetrov) + "UPDATE Pelmar SET D7 = NULL WHERE Name = 'A';" << QString()
                              << false;
    QTest::newRow("no rows") << QString() << QString() << false;
    QTest::newRow("no rows, grid double click") << QString() << QString() << true;
    QTest::newRow("closed table") << fullRow("A", kPetrov) << "close" << false;
    QTest::newRow("new row with days missing") << fullRow("A", kPetrov) << "insert" << false;
}

void TstPelmar::chartRefusesUnreadableRow()
{
    QFETCH(QString, rows);
    QFETCH(QString, prepare);
    QFETCH(bool, onGrid);
    // The row named 0 sorts before A, so Last reaches the row under test. When no rows are added,
    // it is the only row and is deleted below.
    Fixture f(fullRow("0", kSidorov) + rows); // "0" sorts first
    QVERIFY(f.shown);
    // A first drawing is made so the test can see that the refusal clears it.
    f.clickChart(); // a drawing to be cleared
    QCOMPARE(f.form->Series1->count(), 10);
    f.navigate(NavButton::Last);
    if (prepare == "close")
        f.table()->close();
    if (prepare == "insert") {
        f.navigate(NavButton::Insert);
        f.click(f.grid()->currentRecordRow(), ColD1);
        f.type("2");
        f.key(Qt::Key_Return);
    }
    // The delete question is answered OK and then forgotten, so only the chart's error is counted.
    if (rows.isEmpty()) { // delete the one row
        f.dialogs.answer(Button::Ok);
        f.navigate(NavButton::Delete);
        QVERIFY(f.table()->isEmpty());
        f.dialogs.clear();
    }

    if (onGrid)
        f.doubleClickBelowRows();
    else
        f.clickChart();
    // Every case ends in one error box with the same conversion message, and the earlier drawing
    // is removed, not kept.
    QCOMPARE(f.dialogs.texts(), QStringList{"Invalid variant type conversion"});
    QCOMPARE(f.dialogs.shown[0].icon, platform::dialogs::Icon::Error);
    QVERIFY(f.form->Series1->points().isEmpty());
    QVERIFY(f.form->Series2->points().isEmpty());
    QVERIFY(f.form->Chart1->valuesLegendEntries().isEmpty());
}

void TstPelmar::renderWindow()
{
    LocaleScope scope{QLocale(QLocale::Russian, QLocale::Russia)};
    // Longer names and a third patient fill the grid for the picture.
    Fixture f(fullRow("Петров Пётр Петрович", kPetrov) + fullRow("Сидоров Семён Семёнович", kSidorov)
              + fullRow("Иванова Анна Ивановна", {0.8, 1.1, 1.9, 2.4, 2.2, 1.7, 1.3, 1.2, 1.0, 0.9}));
    QVERIFY(f.shown);
    // In name order Иванова comes first, so row 1 is Petrov, and his days are drawn.
    f.click(1, ColName);
    f.clickChart();
    QCOMPARE(f.form->Series1->count(), 10);
    // The whole window, frame included, in the middle of the screen.
    QCOMPARE(f.form->frameGeometry().size(), QSize(678, 607));
    QCOMPARE(f.form->frameGeometry().center(), f.form->screen()->geometry().center());
    // The chart fits its axes to the new points once events run: the
    // picture is taken as a person would see it, after that.
    QTRY_COMPARE(f.form->Chart1->axisLabels(Qt::Horizontal).size(), 10);
    QCoreApplication::processEvents();
    const QImage img = f.form->grab().toImage();
    // The file goes into the working directory for a person to look at. The checks below read the
    // same image in memory.
    QVERIFY(img.save("render_pelmar.png"));
    // The grid's money-green background is there.
    const QRect gridArea(f.grid()->mapTo(f.form.get(), QPoint(0, 0)), f.grid()->size());
    // gridArea is in the form's coordinates, which are the grabbed image's. A pixel 40 above the
    // grid's bottom, on its centre column, lies in the background below the three rows.
    QCOMPARE(QColor(img.pixel(gridArea.center().x(), gridArea.bottom() - 40)), QColor(0xC0, 0xDC, 0xC0));
    // Both lines are inside the plot: the norm line runs across it, and the
    // patient's line is drawn beyond its legend's marks.
    const QRectF plot = f.form->Chart1->chart()->plotArea();
    // The plot rectangle is taken as Chart1's view coordinates and moved into the form's, to match
    // the image.
    const QPoint plotOrigin = f.form->Chart1->mapTo(f.form.get(), plot.topLeft().toPoint());
    int green = 0, red = 0;
    // A pixel counts as green when green is fairly bright with red and blue dark. It counts as red
    // when red is strong with the other two dark.
    for (int y = plotOrigin.y(); y < plotOrigin.y() + int(plot.height()); ++y)
        for (int x = plotOrigin.x(); x < plotOrigin.x() + int(plot.width()); ++x) {
            const QColor c = img.pixelColor(x, y);
            green += c.green() > 100 && c.red() < 80 && c.blue() < 80;
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    // A line across the plot gives roughly one pixel per column. So more than half the width in
    // green, and more than the whole width in red, shows real lines and not stray marks.
    QVERIFY2(green > plot.width() / 2, qPrintable(QString::number(green)));
    QVERIFY2(red > plot.width(), qPrintable(QString::number(red)));
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in declaration
// order.
QTEST_MAIN(TstPelmar)
#include "tst_pelmar.moc"
