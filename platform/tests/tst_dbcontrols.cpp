// The data-aware controls on a throw-away database: what they show, how
// typing reaches the field and the stored row, the navigator's buttons.
// Each group leaves a render_<control>.png in the working directory.

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dblabel.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/weblinklabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCalendarWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>
#include <memory>

using namespace platform::data;
using platform::ui::DbDateEdit;
using platform::ui::DbEdit;
using platform::ui::DbLabel;
using platform::ui::DbLedLabel;
using platform::ui::DbMemo;
using platform::ui::DbNavigator;
using platform::ui::DbTimeEdit;
using platform::ui::NavButton;
using platform::ui::WebLinkLabel;
using testsupport::Button;
using testsupport::DialogScript;
using testsupport::TempDb;

namespace {

// The only table the tests use. Rows are inserted without ids, and later checks read id 1 back as
// the first inserted row, so ids must count from 1 in insert order.
const char *kSchema = R"(
CREATE TABLE pat (id INTEGER PRIMARY KEY, name TEXT, n INTEGER, w REAL, born TEXT, note TEXT);
)";

// A table "pat" with declared fields (name is text of 5), on its own file.
struct Db {
    // The optional rows are SQL appended to the schema, so they are in the file before the table
    // opens. The members are built in declaration order: file, then conn on its path, then table
    // on conn, then source on table. Reordering the member declarations would hand a later member
    // an unbuilt one.
    explicit Db(const QString &rows = QString())
        : file(QString::fromLatin1(kSchema) + rows), conn(file.path()), table(&conn, QStringLiteral("pat")),
          source(&table)
    {
        table.setObjectName(QStringLiteral("ADOTable1"));
        // Fields are declared before open(), so they carry these kinds rather than whatever the
        // columns report. The AutoInc kind is what makes a box on id read-only in editReadOnly.
        table.addField(QStringLiteral("id"), FieldKind::AutoInc);
        // The size of 5 is what editTyping checks: "abcdefg" typed into the name box leaves
        // "abcde" and two beeps.
        table.addField(QStringLiteral("name"), FieldKind::String, 5);
        table.addField(QStringLiteral("n"), FieldKind::Integer);
        table.addField(QStringLiteral("w"), FieldKind::Float);
        // born is the column the date and time editors bind to. Its stored text is compared as
        // plain strings in dateAndTimeEditors.
        table.addField(QStringLiteral("born"), FieldKind::DateTime);
        // The memo kind is what DbMemo binds to in memoAndLabel.
        table.addField(QStringLiteral("note"), FieldKind::Memo);
    }
    // A value as the file holds it, read past the data set.
    QVariant stored(const QString &column, int id)
    {
        // Plain SQL on the connection bypasses the data set's buffer, so only what a post actually
        // wrote is seen. The column name is spliced in with arg(), while the id goes as a bound
        // parameter.
        const ResultSet rs = conn.select(QStringLiteral("SELECT %1 FROM pat WHERE id = ?").arg(column), {id});
        // With no matching row, the result is a marker string instead of an index past the end. A
        // comparison then fails with a readable value rather than crashing.
        return rs.rows.empty() ? QVariant(QStringLiteral("<no row>")) : rs.rows[0][0];
    }
    // Counts rows in the file itself. navigatorDelete compares this with the data set's rowCount,
    // so a delete must reach both the file and the buffer.
    qint64 count() { return conn.select(QStringLiteral("SELECT count(*) FROM pat")).rows[0][0].toLongLong(); }

    TempDb file;
    Connection conn;
    Table table;
    DataSource source;
};

// A window owning the controls under test, and a plain box to move the focus to.
struct Window {
    // The plain line edit goes into the layout first. It is the target when a test moves the focus
    // out of a control, which makes the control hand over its typing.
    Window()
    {
        layout = new QVBoxLayout(&w);
        other = new QLineEdit(&w);
        layout->addWidget(other);
        w.resize(240, 80);
    }
    template <class T>
    T *add(T *control)
    {
        // Inserting at count() - 1 keeps the plain box last. With only it present, count is 1 and
        // the control goes to index 0. After that, count is 2 and the next control goes to index
        // 1, still above the plain box.
        layout->insertWidget(layout->count() - 1, control);
        return control;
    }
    bool show()
    {
        w.show();
        // Key events and focus changes need an active window, so every caller wraps this in
        // QVERIFY and stops early if activation times out.
        return QTest::qWaitForWindowActive(&w);
    }
    QWidget w;
    QVBoxLayout *layout;
    QLineEdit *other;
};

// Types text key by key; letters QTest has no key for go as plain text.
void type(QWidget *w, const QString &text)
{
    // Each character is sent on its own. ASCII goes through keyClicks, which also turns '\b' into
    // a Backspace press, as the "backspace still works" row needs.
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(w, QString(c));
        } else {
            // Characters outside ASCII, such as the Cyrillic letters in the "any character" row,
            // have no Qt key code. They are sent as a press and release of Key_unknown carrying
            // the text, so the control still receives them as typed input.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void saveRender(QWidget &w, const QString &name)
{
    // The picture lands in the working directory as render_<name>.png.
    const QString file = QStringLiteral("render_%1.png").arg(name);
    // A failed save fails the test with the file name as the message. QVERIFY2 only returns from
    // this helper, so the calling test goes on and is marked failed.
    QVERIFY2(w.grab().save(file), qPrintable(file));
}

QString accessibleValue(QWidget *w)
{
    // The read-out must give the same text to accessibility tools as to its text() getter. A
    // widget with no interface yields an empty string, which only matches an expected blank.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Value) : QString();
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, and initTestCase and cleanupTestCase run once before and after all of them.
class TestDbControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void ledShowsField_data();
    void ledShowsField();
    void ledFollowsQueryOpenCloseAndRebuild();

    void editTyping_data();
    void editTyping();
    void editTypingStartsEditOrInsert();
    void editShowsLongStoredValueInFull();
    void editTypedTextIsStored_data();
    void editTypedTextIsStored();
    void editConversionFailureKeepsText_data();
    void editConversionFailureKeepsText();
    void editFollowsRecordAndDropsTypingOnCancel();
    void editEscapePutsFieldValueBack();
    void displayFormatShownEverywhereAndNeverWrittenBack_data();
    void displayFormatShownEverywhereAndNeverWrittenBack();
    void editReadOnly();
    void editRender();

    void navigatorEnabling_data();
    void navigatorEnabling();
    void navigatorDelete_data();
    void navigatorDelete();
    void navigatorMoveStoresTypedRow();
    void navigatorButtonsAndHints();

    void memoAndLabel();
    void dateAndTimeEditors_data();
    void dateAndTimeEditors();

    void webLinkOpensAddress_data();
    void webLinkOpensAddress();

private:
    // Default-constructed when the test object is built, before initTestCase runs, so it holds the
    // default locale that was in effect then. cleanupTestCase puts that locale back.
    QLocale savedLocale_;
};

void TestDbControls::initTestCase()
{
    // Every expected text assumes this locale: a comma as the decimal separator ("36,6"),
    // day-first dates ("02.01.2024"), and its group separator, read back at the display-format
    // rows.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestDbControls::cleanupTestCase()
{
    QLocale::setDefault(savedLocale_);
}

// ---- LED read-out ------------------------------------------------------------

void TestDbControls::ledShowsField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    // Row 0 holds n = 120, w = 36.6; row 1 is all NULL. The float shows with the locale's comma.
    QTest::newRow("float, locale separator") << "w" << 0 << "36,6";
    QTest::newRow("integer") << "n" << 0 << "120";
    QTest::newRow("NULL is blank") << "w" << 1 << "";
    // The field name is matched regardless of case: "W" finds w.
    QTest::newRow("name in other case") << "W" << 0 << "36,6";
    // An unknown field name leaves the read-out blank; it raises nothing here.
    QTest::newRow("missing field is blank") << "nope" << 0 << "";
    // The third, unnamed column n + w is 120 + 36.6 = 156.6, looked up under the name this row
    // gives and shown as "156,6".
    QTest::newRow("unnamed column") << "Expr1002" << 0 << "156,6";
}

void TestDbControls::ledShowsField()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(QString, shown);
    // ORDER BY id in the query makes moveTo(0) the first inserted row and moveTo(1) the NULL row.
    Db db(QStringLiteral("INSERT INTO pat (n, w) VALUES (120, 36.6), (NULL, NULL);"));
    Query q(&db.conn);
    q.setSql({QStringLiteral("SELECT n, w, n + w FROM pat ORDER BY id")});
    DataSource src(&q);
    DbLedLabel led;
    // The source and field name are set while the query is still closed. The read-out must pick
    // its field up when open() builds the fields.
    led.setDataSource(&src);
    led.setFieldName(field);
    q.open();
    q.moveTo(row);
    QCOMPARE(led.text(), shown);
    QCOMPARE(led.property("text").toString(), shown);
    QCOMPARE(accessibleValue(&led), shown);
}

void TestDbControls::ledFollowsQueryOpenCloseAndRebuild()
{
    Db db(QStringLiteral("INSERT INTO pat (n, w) VALUES (7, 1.5);"));
    Query q(&db.conn);
    q.setSql({QStringLiteral("SELECT n FROM pat")});
    DataSource src(&q);
    DbLedLabel led;
    led.setDataSource(&src);
    led.setFieldName(QStringLiteral("n"));
    // Before open the query has no fields at all, so the named field cannot be found and the text
    // is blank.
    QCOMPARE(led.text(), QString()); // not opened: no fields at all
    q.open();
    QCOMPARE(led.text(), QStringLiteral("7"));
    // Closing blanks the read-out again rather than keeping the last value.
    q.close();
    QCOMPARE(led.text(), QString());

    // Other columns: the fields are made anew and the read-out finds its own.
    q.setSql({QStringLiteral("SELECT w, n * 2 AS n FROM pat")});
    q.open();
    QCOMPARE(led.text(), QStringLiteral("14"));

    // A query without rows.
    q.close();
    // WHERE 0 gives an open query with the field but no row, which also shows blank.
    q.setSql({QStringLiteral("SELECT w, n FROM pat WHERE 0")});
    q.open();
    QCOMPARE(led.text(), QString());

    QWidget sheet;
    auto *layout = new QVBoxLayout(&sheet);
    q.close();
    q.setSql({QStringLiteral("SELECT -12.5 AS v")});
    q.open();
    // This read-out is bound after the query is already open, so it must show the value at once,
    // "-12,5" with the locale's comma.
    auto *big = new DbLedLabel(&sheet);
    // Segment sizes and thickness only shape the saved picture; no check depends on them.
    big->setHSegment(10);
    big->setVSegment(9);
    big->setThickness(2);
    big->setDataSource(&src);
    big->setFieldName(QStringLiteral("v"));
    layout->addWidget(big);
    QCOMPARE(big->text(), QStringLiteral("-12,5"));
    saveRender(sheet, QStringLiteral("dbledlabel"));
}

// ---- edit box ---------------------------------------------------------------

void TestDbControls::editTyping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    // beeps counts refused keys. A limit of 2 takes "45" and refuses the third key with one beep.
    QTest::newRow("numeric, max 2: third refused") << "n" << 2 << "456" << "45" << 1;
    QTest::newRow("numeric: letter refused") << "n" << 2 << "4x5" << "45" << 1;
    QTest::newRow("float: locale separator") << "w" << 0 << "4,5" << "4,5" << 0;
    // Only the locale's separator is a numeric key; "." is refused, so "4.5" becomes "45".
    QTest::newRow("float: other separator refused") << "w" << 0 << "4.5" << "45" << 1;
    // Sign and exponent letters in either case pass, even where they make no number yet. The check
    // is per key, not on the whole text.
    QTest::newRow("float: sign and exponent") << "w" << 0 << "-1E5e+" << "-1E5e+" << 0;
    QTest::newRow("float: blank refused") << "w" << 0 << "1 2" << "12" << 1;
    // "45", then Backspace leaves "4", then 6 gives "46". Deleting never counts toward the limit
    // or beeps.
    QTest::newRow("backspace still works") << "n" << 2 << "45\b6" << "46" << 0;
    QTest::newRow("text: field size applies") << "name" << 0 << "abcdefg" << "abcde" << 2;
    // The box's own limit of 3, below the field size of 5, decides: "ab " is taken, and "c" and
    // "d" cost one beep each.
    QTest::newRow("text: own limit first") << "name" << 3 << "ab cd" << "ab " << 2;
    QTest::newRow("text: any character") << "name" << 0 << "Ив-1," << "Ив-1," << 0;
}

void TestDbControls::editTyping()
{
    QFETCH(QString, field);
    QFETCH(int, maxLength);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    // A single row with only an id, so every box starts empty and the first accepted key puts the
    // table into Edit.
    Db db(QStringLiteral("INSERT INTO pat (id) VALUES (1);"));
    db.table.open();
    // The checks read beeps and shown from the script. A refused key must beep, never raise a
    // message box.
    DialogScript script;
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    edit.setDataSource(&db.source);
    edit.setFieldName(field);
    edit.setMaxLength(maxLength);
    QVERIFY(win.show());
    edit.setFocus();
    type(&edit, keys);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(script.beeps, beeps);
    QCOMPARE(script.shown.size(), 0);
    QCOMPARE(db.table.state(), DataSetState::Edit);
}

// The same typing on an empty table must Insert a row instead of Edit, without losing the keys
// typed before the row exists.
void TestDbControls::editTypingStartsEditOrInsert()
{
    // Empty table: typing makes a new row, and the typed text survives the
    // row's creation.
    Db db;
    db.table.open();
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    edit.setDataSource(&db.source);
    edit.setFieldName(QStringLiteral("n"));
    QVERIFY(win.show());
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("37"));
    QCOMPARE(db.table.state(), DataSetState::Insert);
    QCOMPARE(db.table.rowCount(), 1);
    QCOMPARE(edit.text(), QStringLiteral("37"));
    db.table.post();
    // The new row gets id 1 in the empty table, so that is where the posted 37 is read back.
    QCOMPARE(db.stored(QStringLiteral("n"), 1), QVariant(qlonglong(37)));

    // A handler that refuses the edit: the box shows the stored value again.
    db.table.beforeEdit = [](DataSet &) { throw platform::Abort(); };
    QTest::keyClicks(&edit, QStringLiteral("5"));
    QCOMPARE(db.table.state(), DataSetState::Browse);
    QCOMPARE(edit.text(), QStringLiteral("37"));
}

void TestDbControls::editShowsLongStoredValueInFull()
{
    Db db(QStringLiteral("INSERT INTO pat (name, n) VALUES ('Petrova Anna', 123456);"));
    db.table.open();
    DialogScript script;
    Window win;
    // This box is never shown or added to the window. Binding alone fills its text.
    DbEdit name;
    DbEdit &n = *win.add(new DbEdit);
    name.setDataSource(&db.source);
    name.setFieldName(QStringLiteral("name")); // size 5
    n.setDataSource(&db.source);
    n.setFieldName(QStringLiteral("n"));
    n.setMaxLength(2);
    // The name is longer than the field size of 5 but shows uncut. The size limits typing, not
    // display.
    QCOMPARE(name.text(), QStringLiteral("Petrova Anna"));
    QCOMPARE(n.text(), QStringLiteral("123456"));

    QVERIFY(win.show());
    n.setFocus();
    // end(false) puts the cursor after the last digit without selecting. A key there would make 7
    // characters against a limit of 2, so it is refused with a beep.
    n.end(false);
    QTest::keyClick(&n, Qt::Key_7);
    QCOMPARE(n.text(), QStringLiteral("123456"));
    QCOMPARE(script.beeps, 1);
    QTest::keyClick(&n, Qt::Key_Backspace); // shortening is always allowed
    QCOMPARE(n.text(), QStringLiteral("12345"));
    QCOMPARE(script.beeps, 1);
}

void TestDbControls::editTypedTextIsStored_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("box left, then post") << "leave";
    QTest::newRow("Enter, then post") << "enter";
    QTest::newRow("post while still typing") << "post";
    QTest::newRow("navigator post while typing") << "navigator";
}

void TestDbControls::editTypedTextIsStored()
{
    QFETCH(QString, how);
    Db db(QStringLiteral("INSERT INTO pat (w) VALUES (36.6);"));
    db.table.open();
    DialogScript script;
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    edit.setDataSource(&db.source);
    edit.setFieldName(QStringLiteral("w"));
    DbNavigator &nav = *win.add(new DbNavigator);
    nav.setDataSource(&db.source);
    QVERIFY(win.show());
    edit.setFocus();
    edit.selectAll();
    // selectAll first, so the typed text replaces "36,6" instead of being added to it.
    QTest::keyClicks(&edit, QStringLiteral("37,25"));
    if (how == QLatin1String("leave")) {
        // Leaving the box writes the typed value into the field, 37.25. The row stays in Edit, and
        // nothing is in the file until post.
        win.other->setFocus();
        QCOMPARE(db.table.fieldByName(QStringLiteral("w"))->value().toDouble(), 37.25);
        QCOMPARE(db.table.state(), DataSetState::Edit);
        db.table.post();
    } else if (how == QLatin1String("enter")) {
        // Return also hands the text to the field without posting.
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(db.table.state(), DataSetState::Edit);
        db.table.post();
    } else if (how == QLatin1String("post")) {
        // Posting while the text is still only in the box must take it in first; otherwise the old
        // 36.6 would be stored.
        db.table.post();
    } else {
        QVERIFY(edit.hasFocus());
        nav.button(NavButton::Post)->click();
        // The Post button takes no focus, so the box keeps its typing when the button is clicked.
        QVERIFY(edit.hasFocus()); // the navigator never takes the focus
    }
    QCOMPARE(db.table.state(), DataSetState::Browse);
    // Whichever way was taken, the file must hold 37.25, and the box must show it again as "37,25"
    // with no message.
    QCOMPARE(db.stored(QStringLiteral("w"), 1).toDouble(), 37.25);
    QCOMPARE(edit.text(), QStringLiteral("37,25"));
    QCOMPARE(script.shown.size(), 0);
}

void TestDbControls::editConversionFailureKeepsText_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("box left") << "leave";
    QTest::newRow("navigator post") << "navigator";
    QTest::newRow("move by program code") << "move";
}

void TestDbControls::editConversionFailureKeepsText()
{
    QFETCH(QString, how);
    // Two rows, so the move variant has somewhere to go. The last() call must be refused and leave
    // the cursor on row 0.
    Db db(QStringLiteral("INSERT INTO pat (n) VALUES (3), (4);"));
    db.table.open();
    DialogScript script;
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    edit.setDataSource(&db.source);
    edit.setFieldName(QStringLiteral("n"));
    DbNavigator &nav = *win.add(new DbNavigator);
    nav.setDataSource(&db.source);
    QVERIFY(win.show());
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("4,5")); // the separator is a numeric key
    QCOMPARE(script.shown.size(), 0);               // unfinished text is no error yet
    if (how == QLatin1String("enter"))
        QTest::keyClick(&edit, Qt::Key_Return);
    else if (how == QLatin1String("leave"))
        win.other->setFocus();
    else if (how == QLatin1String("navigator"))
        nav.button(NavButton::Post)->click();
    else
        platform::guarded([&] { db.table.last(); });
    // Each way tries to convert "4,5" to an integer, and each must produce exactly this message.
    // The row does not move and stays in Edit, the text stays for correction, and the file keeps
    // 3.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("'4,5' is not a valid integer value")});
    QCOMPARE(db.table.currentRow(), 0);
    QCOMPARE(db.table.state(), DataSetState::Edit);
    QCOMPARE(edit.text(), QStringLiteral("4,5"));
    QVERIFY(edit.hasPendingText());
    QCOMPARE(db.stored(QStringLiteral("n"), 1), QVariant(qlonglong(3)));

    // Corrected, it goes through.
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("45"));
    QTest::keyClick(&edit, Qt::Key_Return);
    // Still one box: the corrected text converts without a second message.
    QCOMPARE(script.shown.size(), 1);
    db.table.post();
    QCOMPARE(db.stored(QStringLiteral("n"), 1), QVariant(qlonglong(45)));
}

void TestDbControls::editFollowsRecordAndDropsTypingOnCancel()
{
    Db db(QStringLiteral("INSERT INTO pat (name) VALUES ('Ann'), ('Bob');"));
    db.table.open();
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    edit.setDataSource(&db.source);
    edit.setFieldName(QStringLiteral("name"));
    QVERIFY(win.show());
    QCOMPARE(edit.text(), QStringLiteral("Ann"));
    // Moving to the next row refreshes the box from the new record.
    db.table.next();
    QCOMPARE(edit.text(), QStringLiteral("Bob"));

    edit.setFocus();
    edit.end(false);
    QTest::keyClicks(&edit, QStringLiteral("by"));
    QCOMPARE(edit.text(), QStringLiteral("Bobby"));
    // cancel() drops the typed "by" together with the record changes, so nothing is left pending
    // for a later post to pick up.
    db.table.cancel();
    QCOMPARE(edit.text(), QStringLiteral("Bob"));
    QVERIFY(!edit.hasPendingText());

    // The field set by program code shows at once.
    db.table.edit();
    // A value set from code shows in the box at once, without any key or focus change.
    db.table.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("Rob"));
    QCOMPARE(edit.text(), QStringLiteral("Rob"));
    // Closing the table blanks the box.
    db.table.close();
    QCOMPARE(edit.text(), QString());
}

void TestDbControls::editEscapePutsFieldValueBack()
{
    Db db(QStringLiteral("INSERT INTO pat (name, w) VALUES ('Ann', 4.5);"));
    db.table.open();
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    edit.setDataSource(&db.source);
    edit.setFieldName(QStringLiteral("w"));
    QVERIFY(win.show());
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("7,25"));
    QVERIFY(edit.hasPendingText());
    // Esc takes the box back to the field's value, 4.5 shown as "4,5", and drops the pending text.
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), QStringLiteral("4,5"));
    QVERIFY(!edit.hasPendingText());
    // Leaving the box and storing the row write nothing typed before Esc.
    win.other->setFocus();
    // After Esc, leaving the box must not modify the record. checkBrowseMode then leaves the file
    // at 4.5.
    QVERIFY(!db.table.isModified());
    db.table.checkBrowseMode();
    QCOMPARE(db.stored(QStringLiteral("w"), 1).toDouble(), 4.5);
    // Typing after Esc goes on as usual.
    edit.setFocus();
    edit.selectAll();
    // Esc does not block later typing: "5" replaces the selection, is written on leaving, and is
    // posted as 5.0.
    QTest::keyClicks(&edit, QStringLiteral("5"));
    win.other->setFocus();
    db.table.post();
    QCOMPARE(db.stored(QStringLiteral("w"), 1).toDouble(), 5.0);
}

void TestDbControls::displayFormatShownEverywhereAndNeverWrittenBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("stored"); // SQL literal
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typing"); // keys at the end of the box; "\b" a backspace
    QTest::addColumn<QVariant>("after"); // stored after leaving the box and storing the row

    // The group separator is read from the same locale initTestCase sets, so the expected "1 234"
    // uses whatever character Qt gives that locale.
    const QString group = QLocale(QLocale::Russian, QLocale::Russia).groupSeparator();
    // With this picture, -5.3 shows as "-5". No typing is done, so the value must stay -5.3 rather
    // than be replaced by the rounded text.
    QTest::newRow("rounded to no decimals, left alone") << "w" << "####,#" << "-5.3" << "-5" << "" << QVariant(-5.3);
    // "7" makes "-57", and Backspace brings it back to the shown "-5". A text equal to what was
    // shown counts as unchanged and keeps -5.3.
    QTest::newRow("rounded, typed back to what was shown")
        << "w" << "####,#" << "-5.3" << "-5" << "7\b" << QVariant(-5.3);
    QTest::newRow("grouped thousands, left alone")
        << "w" << "####,#" << "1234.4" << "1" + group + "234" << "" << QVariant(1234.4);
    // Zero shows as a blank box. Leaving the blank box must not turn it into NULL; 0.0 stays.
    QTest::newRow("zero shows blank and stays zero") << "w" << "##.#" << "0" << "" << "" << QVariant(0.0);
    // 5.25 shows rounded as "5,3". Three backspaces clear it, and "6,1" is a real change, stored
    // as 6.1.
    QTest::newRow("a changed text is written") << "w" << "##.#" << "5.25" << "5,3" << "\b\b\b6,1"
                                               << QVariant(6.1);
    // An integer field with decimals in its picture shows "140", with no decimal part.
    QTest::newRow("integer field, decimals in its picture") << "n" << "###.#" << "140" << "140" << ""
                                                            << QVariant(140);
}

void TestDbControls::displayFormatShownEverywhereAndNeverWrittenBack()
{
    QFETCH(QString, field);
    QFETCH(QString, format);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typing);
    QFETCH(QVariant, after);
    DialogScript dialogs;
    // Both the column and the SQL literal are spliced into the insert, so NULL or number literals
    // go in as written.
    Db db(QStringLiteral("INSERT INTO pat (name, %1) VALUES ('Ann', %2);").arg(field, stored));
    // The format is set before open, and all three controls bound below must show the same
    // formatted text.
    db.table.fieldByName(field)->setDisplayFormat(format);
    db.table.open();
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    DbLabel &label = *win.add(new DbLabel);
    DbLedLabel &led = *win.add(new DbLedLabel);
    edit.setDataSource(&db.source);
    edit.setFieldName(field);
    label.setDataSource(&db.source);
    label.setFieldName(field);
    led.setDataSource(&db.source);
    led.setFieldName(field);
    QVERIFY(win.show());
    QCOMPARE(edit.text(), shown);
    QCOMPARE(label.text(), shown);
    QCOMPARE(led.text(), shown);

    // Into the box, keys as given, out again, and the row stored.
    edit.setFocus();
    // Keys go after the shown text. Backspace is sent as a key click, anything else through
    // type().
    edit.end(false);
    for (QChar c : typing) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            type(&edit, QString(c));
    }
    win.other->setFocus();
    // None of these rows may raise a message on leaving, including the unchanged and blank cases.
    QCOMPARE(dialogs.texts(), QStringList());
    db.table.checkBrowseMode();
    QCOMPARE(db.stored(field, 1), after);
    // After the row is stored, the box shows the field's formatted display text again, not the raw
    // value.
    QCOMPARE(edit.text(), db.table.fieldByName(field)->displayText());
}

void TestDbControls::editReadOnly()
{
    Db db(QStringLiteral("INSERT INTO pat (n) VALUES (1);"));
    Query q(&db.conn);
    q.setSql({QStringLiteral("SELECT n FROM pat")});
    DataSource qsrc(&q);
    DbEdit onQuery, onAutoInc, onTable;
    onQuery.setDataSource(&qsrc);
    onQuery.setFieldName(QStringLiteral("n"));
    onAutoInc.setDataSource(&db.source);
    onAutoInc.setFieldName(QStringLiteral("id"));
    onTable.setDataSource(&db.source);
    onTable.setFieldName(QStringLiteral("n"));
    // The read-only flag is set before the table opens, and opening must not clear it.
    onTable.setReadOnly(true);
    q.open();
    db.table.open();
    // A box on the query and a box on the AutoInc id both become read-only by themselves once
    // their data sets are open.
    QVERIFY(onQuery.isReadOnly());
    QVERIFY(onAutoInc.isReadOnly());
    // Entering Edit keeps the explicit flag on the third box, and only setReadOnly(false) clears
    // it.
    db.table.edit(); // a state change does not undo the program's own wish
    QVERIFY(onTable.isReadOnly());
    onTable.setReadOnly(false);
    QVERIFY(!onTable.isReadOnly());
}

void TestDbControls::editRender()
{
    // A Cyrillic name and a float, so the saved picture shows both the text and the right-aligned
    // number with its comma.
    Db db(QStringLiteral("INSERT INTO pat (name, w) VALUES ('Иванов', 36.6);"));
    db.table.open();
    QWidget sheet;
    auto *layout = new QVBoxLayout(&sheet);
    auto *name = new DbEdit(&sheet);
    name->setDataSource(&db.source);
    name->setFieldName(QStringLiteral("name"));
    auto *w = new DbEdit(&sheet);
    w->setDataSource(&db.source);
    w->setFieldName(QStringLiteral("w"));
    w->setAlignment(Qt::AlignRight);
    layout->addWidget(name);
    layout->addWidget(w);
    sheet.resize(200, 80);
    saveRender(sheet, QStringLiteral("dbedit"));
}

// ---- navigator --------------------------------------------------------------

void TestDbControls::navigatorEnabling_data()
{
    // Enabled buttons, in the order First Prior Next Last Insert Delete Edit Post Cancel Refresh.
    QTest::addColumn<QString>("situation");
    // Each character is one button, in the order the comment above gives, which is the order of
    // allButtons(). For example, "0000101001" on an empty open table enables only Insert, Edit and
    // Refresh.
    QTest::addColumn<QString>("enabled");
    QTest::newRow("no data source") << "none" << "0000000000";
    QTest::newRow("closed") << "closed" << "0000000000";
    QTest::newRow("open, empty") << "empty" << "0000101001";
    QTest::newRow("browse, first of three") << "first" << "0011111001";
    QTest::newRow("browse, middle") << "middle" << "1111111001";
    QTest::newRow("browse, last") << "last" << "1100111001";
    QTest::newRow("browse, only row") << "single" << "0000111001";
    // In Edit, every move button, Insert, Post, Cancel and Refresh are on. Delete and Edit are
    // off.
    QTest::newRow("editing") << "edit" << "1111110111";
    QTest::newRow("inserting into empty") << "insert" << "1111110111";
    // A query source allows Next, Last and Refresh only. Insert, Delete and Edit stay off on it.
    QTest::newRow("read-only query") << "query" << "0011000001";
}

void TestDbControls::navigatorEnabling()
{
    QFETCH(QString, situation);
    QFETCH(QString, enabled);
    // These situations need three rows, "single" needs one, and the rest, including "insert", use
    // an empty table.
    const bool three = situation == QLatin1String("first") || situation == QLatin1String("middle")
        || situation == QLatin1String("last") || situation == QLatin1String("edit")
        || situation == QLatin1String("query");
    Db db(three ? QStringLiteral("INSERT INTO pat (n) VALUES (1), (2), (3);")
                : situation == QLatin1String("single") ? QStringLiteral("INSERT INTO pat (n) VALUES (1);")
                                                        : QString());
    Query q(&db.conn);
    q.setSql({QStringLiteral("SELECT n FROM pat")});
    DataSource qsrc(&q);
    DbNavigator nav;
    // "query" binds the navigator to the query instead of the table. "closed" binds to the table
    // but never opens it, and "none" binds nothing.
    if (situation == QLatin1String("query")) {
        nav.setDataSource(&qsrc);
        q.open();
    } else if (situation != QLatin1String("none")) {
        nav.setDataSource(&db.source);
        if (situation != QLatin1String("closed"))
            db.table.open();
    }
    if (situation == QLatin1String("middle"))
        db.table.next();
    else if (situation == QLatin1String("last"))
        db.table.last();
    else if (situation == QLatin1String("edit"))
        db.table.edit();
    else if (situation == QLatin1String("insert"))
        db.table.insert();

    QString actual;
    // Reads the buttons in the fixed order of allButtons(), giving a string to compare with the
    // row's pattern.
    for (NavButton b : DbNavigator::allButtons())
        actual += nav.button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(actual, enabled);
}

void TestDbControls::navigatorDelete_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("abortInHandler");
    QTest::addColumn<int>("rowsLeft");
    QTest::addColumn<QStringList>("events");
    // The log records the order of the question box and beforeDelete. Cancel keeps both rows and
    // never reaches beforeDelete.
    QTest::newRow("Cancel keeps the row") << true << Button::Cancel << false << 2 << QStringList{"box"};
    // Button::None is the answer for a box closed without a button, treated like Cancel.
    QTest::newRow("box closed keeps the row") << true << Button::None << false << 2 << QStringList{"box"};
    QTest::newRow("OK deletes after beforeDelete") << true << Button::Ok << false << 1
                                                   << QStringList{"box", "beforeDelete"};
    // After OK, an Abort thrown in beforeDelete keeps the row and shows no further box.
    QTest::newRow("handler refuses silently") << true << Button::Ok << true << 2
                                              << QStringList{"box", "beforeDelete"};
    // With confirmation off, no box appears and beforeDelete runs straight away.
    QTest::newRow("no question asked") << false << Button::None << false << 1 << QStringList{"beforeDelete"};
}

void TestDbControls::navigatorDelete()
{
    QFETCH(bool, confirm);
    QFETCH(Button, answer);
    QFETCH(bool, abortInHandler);
    QFETCH(int, rowsLeft);
    QFETCH(QStringList, events);
    Db db(QStringLiteral("INSERT INTO pat (n) VALUES (1), (2);"));
    db.table.open();
    QStringList log;
    db.table.beforeDelete = [&](DataSet &) {
        log << QStringLiteral("beforeDelete");
        if (abortInHandler)
            throw platform::Abort();
    };
    DialogScript script;
    script.answer(answer);
    // This handler logs each box into the same list as beforeDelete, so the order of the two can
    // be checked. It copies the box into script.shown and answers with the first queued button, or
    // None once the queue is empty.
    platform::dialogs::Handler recorder = [&](const testsupport::Box &box) {
        log << QStringLiteral("box");
        script.shown << box;
        return script.queue.isEmpty() ? Button::None : script.queue.takeFirst();
    };
    platform::dialogs::setHandler(recorder);
    DbNavigator nav;
    nav.setDataSource(&db.source);
    nav.setConfirmDelete(confirm);
    nav.button(NavButton::Delete)->click();
    // The log holds only the events of this one click, so the row's list must match exactly.
    QCOMPARE(log, events);
    if (confirm) {
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown[0].text, QStringLiteral("Delete record?"));
        QCOMPARE(script.shown[0].buttons, (QList<Button>{Button::Ok, Button::Cancel}));
    } else {
        QCOMPARE(script.shown.size(), 0);
    }
    // The deletion must reach both the file and the data set's own row count.
    QCOMPARE(db.count(), qint64(rowsLeft));
    QCOMPARE(db.table.rowCount(), rowsLeft);
}

void TestDbControls::navigatorMoveStoresTypedRow()
{
    Db db(QStringLiteral("INSERT INTO pat (n) VALUES (1), (2);"));
    db.table.open();
    DialogScript script;
    Window win;
    DbEdit &edit = *win.add(new DbEdit);
    edit.setDataSource(&db.source);
    edit.setFieldName(QStringLiteral("n"));
    DbNavigator &nav = *win.add(new DbNavigator);
    nav.setDataSource(&db.source);
    QVERIFY(win.show());
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("10"));
    // Typing alone has put the row into Edit, which enables Post.
    QVERIFY(nav.button(NavButton::Post)->isEnabled());
    // Next stores the typed row before moving. The file then holds 10 for id 1, the box shows the
    // second row's 2, and Post is off again.
    nav.button(NavButton::Next)->click();
    QCOMPARE(db.stored(QStringLiteral("n"), 1), QVariant(qlonglong(10)));
    QCOMPARE(db.table.currentRow(), 1);
    QCOMPARE(edit.text(), QStringLiteral("2"));
    QVERIFY(!nav.button(NavButton::Post)->isEnabled());

    // A refusing before-post handler: nothing moves, the row stays in editing.
    db.table.beforePost = [](DataSet &) { throw platform::Abort(); };
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("20"));
    nav.button(NavButton::Prior)->click();
    QCOMPARE(db.table.currentRow(), 1);
    QCOMPARE(db.table.state(), DataSetState::Edit);
    QCOMPARE(edit.text(), QStringLiteral("20"));
    QCOMPARE(script.shown.size(), 0);
    // Cancel drops the refused change, and the box shows the stored 2 again.
    nav.button(NavButton::Cancel)->click();
    QCOMPARE(edit.text(), QStringLiteral("2"));
}

void TestDbControls::navigatorButtonsAndHints()
{
    DbNavigator nav;
    // Asked for out of order; visibleButtons() returns them in the fixed order First, Last, Post,
    // Cancel.
    nav.setVisibleButtons({NavButton::Post, NavButton::First, NavButton::Cancel, NavButton::Last});
    QCOMPARE(nav.visibleButtons(), (QList<NavButton>{NavButton::First, NavButton::Last, NavButton::Post,
                                                     NavButton::Cancel}));
    // No hints asked for: no tool tip at all, not even an English one.
    for (NavButton b : DbNavigator::allButtons())
        QCOMPARE(nav.button(b)->toolTip(), QString());
    // Hints given while showing hints is off do not set a tool tip yet.
    nav.setHints({{NavButton::Post, QStringLiteral("Сохранить")}});
    QCOMPARE(nav.button(NavButton::Post)->toolTip(), QString());
    // Once switched on, Post shows its own hint and the others fall back to the built-in English
    // texts.
    nav.setShowHints(true);
    QCOMPARE(nav.button(NavButton::Post)->toolTip(), QStringLiteral("Сохранить"));
    QCOMPARE(nav.button(NavButton::First)->toolTip(), QStringLiteral("First record"));
    QCOMPARE(nav.button(NavButton::Refresh)->toolTip(), QStringLiteral("Refresh data"));
    QCOMPARE(nav.button(NavButton::First)->objectName(), QStringLiteral("nbFirst"));
    QCOMPARE(nav.button(NavButton::Refresh)->objectName(), QStringLiteral("nbRefresh"));

    // Order on screen follows the fixed order, whatever order was asked for.
    nav.resize(200, 25);
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    // Positions on screen follow the fixed order, left to right.
    QVERIFY(nav.button(NavButton::First)->x() < nav.button(NavButton::Last)->x());
    QVERIFY(nav.button(NavButton::Last)->x() < nav.button(NavButton::Post)->x());
    QVERIFY(nav.button(NavButton::Post)->x() < nav.button(NavButton::Cancel)->x());
    nav.hide();

    // Eight buttons in a narrow pane: each keeps room for its picture, none
    // reaches past the navigator.
    DbNavigator narrow;
    narrow.setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                              NavButton::Insert, NavButton::Delete, NavButton::Edit, NavButton::Post});
    // Eight buttons at the minimum width of 18 take 8 × 18 = 144 pixels, which fits in 160. Each
    // button must keep that width and end inside the navigator's right edge.
    QVERIFY(narrow.minimumSizeHint().width() <= 160);
    narrow.resize(160, 25);
    narrow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&narrow));
    for (NavButton b : narrow.visibleButtons()) {
        QVERIFY(narrow.button(b)->width() >= 18);
        QVERIFY(narrow.button(b)->geometry().right() < narrow.width());
    }

    // The whole set for looking at: browsing, then flat while editing.
    Db db(QStringLiteral("INSERT INTO pat (n) VALUES (1), (2);"));
    db.table.open();
    // Moving to the second of two rows gives the browsing navigator the button state of the last
    // row for the picture.
    db.table.next();
    QWidget sheet;
    auto *layout = new QVBoxLayout(&sheet);
    auto *all = new DbNavigator(&sheet);
    all->setDataSource(&db.source);
    auto *flat = new DbNavigator(&sheet);
    flat->setFlat(true);
    // A second file with a row in Edit, so the flat navigator is drawn with its editing buttons
    // on.
    Db db2(QStringLiteral("INSERT INTO pat (n) VALUES (1);"));
    db2.table.open();
    db2.table.edit();
    flat->setDataSource(&db2.source);
    layout->addWidget(all);
    layout->addWidget(flat);
    sheet.resize(300, 70);
    saveRender(sheet, QStringLiteral("dbnavigator"));
}

// ---- memo and label -------------------------------------------------------------

void TestDbControls::memoAndLabel()
{
    // The name holds markup characters. The label must show them as written.
    Db db(QStringLiteral("INSERT INTO pat (name, note) VALUES ('<b>A</b>', 'line 1');"));
    db.table.open();
    Window win;
    DbMemo &memo = *win.add(new DbMemo);
    memo.setDataSource(&db.source);
    memo.setFieldName(QStringLiteral("note"));
    DbLabel &label = *win.add(new DbLabel);
    label.setDataSource(&db.source);
    label.setFieldName(QStringLiteral("name"));
    QVERIFY(win.show());
    QCOMPARE(memo.text(), QStringLiteral("line 1"));
    // The memo's vertical scroll bar is always on, even for a single line.
    QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(label.text(), QStringLiteral("<b>A</b>"));
    QCOMPARE(label.textFormat(), Qt::PlainText); // stored text is never markup

    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    // Return inside a memo starts a new line, and the typing puts the table in Edit.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("line 2"));
    QCOMPARE(db.table.state(), DataSetState::Edit);
    // Another field changed from code updates its label but must not throw away the memo's
    // unposted lines.
    db.table.fieldByName(QStringLiteral("name"))->setText(QStringLiteral("Bob"));
    QCOMPARE(label.text(), QStringLiteral("Bob"));
    QCOMPARE(memo.text(), QStringLiteral("line 1\nline 2")); // another field's change keeps the typing
    // Posting while the memo still holds the text must take it in first, so both lines reach the
    // file.
    db.table.post(); // still typing: the memo hands its text over first
    QCOMPARE(db.stored(QStringLiteral("note"), 1).toString(), QStringLiteral("line 1\nline 2"));

    // Tab goes on to the next control, as in every other box; it is no character.
    memo.setFocus();
    // Tab moves the focus to the plain box and adds no character to the memo.
    QTest::keyClick(&memo, Qt::Key_Tab);
    QVERIFY(win.other->hasFocus());
    QCOMPARE(memo.text(), QStringLiteral("line 1\nline 2"));
    // Closing the table blanks both controls.
    db.table.close();
    QCOMPARE(memo.text(), QString());
    QCOMPARE(label.text(), QString());
}

// ---- date and time ------------------------------------------------------------

void TestDbControls::dateAndTimeEditors_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("before"); // as stored, "" for NULL
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("input");  // typed, or "pick:" and an ISO date
    QTest::addColumn<QString>("after");  // as stored, or the error shown
    // The date editor shows day-first dates. A typed date replaces only the date part, keeping
    // 08:30 from the stored value.
    QTest::newRow("typed date keeps the time") << "date" << "2024-01-02 08:30:00" << "02.01.2024"
                                               << "15.03.2024" << "2024-03-15 08:30:00";
    // On NULL there is no time to keep, so the typed date is stored at midnight.
    QTest::newRow("typed date on NULL") << "date" << "" << "" << "15.03.2024" << "2024-03-15 00:00:00";
    // A date picked from the calendar also keeps the stored 08:30.
    QTest::newRow("picked date keeps the time") << "date" << "2024-01-02 08:30:00" << "02.01.2024"
                                                << "pick:2023-12-31" << "2023-12-31 08:30:00";
    // Deleting the whole text stores NULL, which the test reads back as an empty string.
    QTest::newRow("emptied date is NULL") << "date" << "2024-01-02 08:30:00" << "02.01.2024" << "" << "";
    // 31 February does not exist. The editor shows this message, keeps the typed text and stores
    // nothing.
    QTest::newRow("no such date") << "date" << "2024-01-02 00:00:00" << "02.01.2024" << "31.02.2024"
                                  << "error:'31.02.2024' is not a valid date";
    // A time typed on NULL goes onto the day 1899-12-30, and "7:05" without a leading zero becomes
    // 07:05:00.
    QTest::newRow("time of day on day zero") << "time" << "" << "" << "7:05" << "1899-12-30 07:05:00";
    // The stored 23:59:59 shows as "23:59:59". Typing "00:00:30" stores that time on the same day.
    QTest::newRow("time replaces a date") << "time" << "1899-12-30 23:59:59" << "23:59:59" << "00:00:30"
                                          << "1899-12-30 00:00:30";
    QTest::newRow("no such time") << "time" << "" << "" << "25:00" << "error:'25:00' is not a valid time";
}

void TestDbControls::dateAndTimeEditors()
{
    QFETCH(QString, editor);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(QString, input);
    QFETCH(QString, after);
    // In the NULL case only an id is inserted, so born starts NULL.
    Db db(before.isEmpty() ? QStringLiteral("INSERT INTO pat (id) VALUES (1);")
                           : QStringLiteral("INSERT INTO pat (born) VALUES ('%1');").arg(before));
    db.table.open();
    DialogScript script;
    Window win;
    // The cast gives both branches of the conditional the type DbEdit *, so the rest of the test
    // uses the common base.
    DbEdit *edit = editor == QLatin1String("date") ? static_cast<DbEdit *>(new DbDateEdit) : new DbTimeEdit;
    win.add(edit);
    edit->setDataSource(&db.source);
    edit->setFieldName(QStringLiteral("born"));
    QVERIFY(win.show());
    QCOMPARE(edit->text(), shown);
    if (input.startsWith(QLatin1String("pick:"))) {
        // Only date rows use "pick:", so the cast is on a DbDateEdit.
        auto *date = static_cast<DbDateEdit *>(edit);
        date->showCalendar();
        QCalendarWidget *cal = date->calendar();
        QVERIFY(cal->isVisible());
        // mid(5) drops "pick:". Emitting clicked() stands in for a mouse click on that day, and
        // the calendar must close on it.
        emit cal->clicked(QDate::fromString(input.mid(5), Qt::ISODate));
        QVERIFY(!cal->isVisible());
    } else {
        edit->setFocus();
        edit->selectAll();
        if (input.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, input);
        // Return makes the editor convert the text into the field.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // mid(6) drops "error:". On an error the typed text stays in the editor, and nothing is
    // posted.
    if (after.startsWith(QLatin1String("error:"))) {
        QCOMPARE(script.texts(), QStringList{after.mid(6)});
        QCOMPARE(edit->text(), input);
        return;
    }
    QCOMPARE(script.shown.size(), 0);
    db.table.post();
    const QVariant stored = db.stored(QStringLiteral("born"), 1);
    // NULL is compared as an empty string, matching how the rows write it.
    QCOMPARE(stored.isNull() ? QString() : stored.toString(), after);
}

// ---- web link ----------------------------------------------------------------------

void TestDbControls::webLinkOpensAddress_data()
{
    QTest::addColumn<bool>("opens");
    QTest::newRow("opened") << true;
    QTest::newRow("cannot open: disabled, no message") << false;
}

void TestDbControls::webLinkOpensAddress()
{
    QFETCH(bool, opens);
    DialogScript script;
    Window win;
    // The shown text and the address differ. The opener must get the address, not the text.
    WebLinkLabel &link = *win.add(new WebLinkLabel(QStringLiteral("www.example.org")));
    link.setAddress(QStringLiteral("http://www.example.org/ward"));
    link.setLinkColor(QColor(0x00, 0x00, 0xC0));
    QList<QUrl> asked;
    // Instead of a browser, the opener records the address and reports the row's result.
    link.setOpener([&](const QUrl &url) {
        asked << url;
        return opens;
    });
    QVERIFY(win.show());
    // The label looks like a link: a pointing hand cursor and underlined text.
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link.font().underline());
    QTest::mouseClick(&link, Qt::LeftButton);
    QCOMPARE(asked, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org/ward"))});
    // If the opener reports failure, the label is disabled and no message box appears.
    QCOMPARE(link.isEnabled(), opens);
    QCOMPARE(script.shown.size(), 0);
    if (opens)
        saveRender(link, QStringLiteral("weblinklabel"));
}

// QTEST_MAIN supplies main(), which builds the application and runs every test slot. The class is
// declared in this .cpp file, so its moc output is included right after.
QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
