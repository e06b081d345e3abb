// The data grid over a real table: what it shows, how typing, moving and
// Ctrl+Delete reach the data set and its handlers, and the string grid.
// Leaves render_dbgrid.png in the working directory for a person to look at.

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/stringgrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <memory>

using platform::data::Connection;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::data::FieldKind;
using platform::data::Table;
using platform::ui::DbGrid;
using platform::ui::StringGrid;
using testsupport::Button;
using testsupport::DialogScript;
using testsupport::TempDb;

namespace {

// Three records in Id order, Ann, Bob and Cid, which the tests reach as record rows 0, 1 and 2.
// Bob's tiny weight is shown in scientific form and his Born is NULL. Cid has a NULL Age and a
// Born with a time of day. Ann's Born falls at midnight.
const char *const kSchema = R"(
CREATE TABLE Pat (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Weight REAL, Age INTEGER, Born TEXT);
INSERT INTO Pat (Name, Weight, Age, Born) VALUES ('Ann', 72.5, 40, '2024-03-05 00:00:00');
INSERT INTO Pat (Name, Weight, Age, Born) VALUES ('Bob', 0.00001, 7, NULL);
INSERT INTO Pat (Name, Weight, Age, Born) VALUES ('Cid', 1234567.25, NULL, '2023-12-31 08:15:00');
)";

// Indexes of the fields in the order Fixture adds them. They equal model columns only while every
// field is visible and no column list is set. Hiding a field or calling setColumns renumbers the
// model's columns, so tests that do either use literal column numbers instead.
enum Col { ColId, ColName, ColWeight, ColAge, ColBorn };

// A grid on table Pat (fields Id, Name(5), Weight, Age, Born), shown and active.
struct Fixture {
    // Members are built in declaration order: the temporary database from the schema, a connection
    // to its file, the table over that connection, then the data source over the table. The grid
    // is default-built after them and only then bound to the source. newItemRow adds the empty row
    // on top, so record r then sits at model row r + 1.
    explicit Fixture(bool newItemRow = false, const QString &schema = QString::fromLatin1(kSchema))
        : db(schema), conn(db.path()), table(&conn, QStringLiteral("Pat")), source(&table)
    {
        table.setObjectName(QStringLiteral("ADOTable1"));
        // The five fields are declared before open(), in the order Col names them. Name is given
        // size 5, which stringCellTakesNoMoreThanFieldSize relies on when the sixth typed
        // character is dropped.
        table.addField(QStringLiteral("Id"), FieldKind::AutoInc);
        table.addField(QStringLiteral("Name"), FieldKind::String, 5);
        table.addField(QStringLiteral("Weight"), FieldKind::Float);
        table.addField(QStringLiteral("Age"), FieldKind::Integer);
        table.addField(QStringLiteral("Born"), FieldKind::DateTime);
        table.open();
        // The grid's object name is what showsFieldsRowsAndDisplayTexts later expects as its
        // accessible name.
        grid.setObjectName(QStringLiteral("cxGrid1"));
        grid.setShowNewItemRow(newItemRow);
        grid.setDataSource(&source);
        grid.resize(520, 180);
        grid.show();
        // Keys and clicks need the grid to be the active window. shown records whether it became
        // active in time, and tests that drive the keyboard or mouse check it before starting.
        QApplication::setActiveWindow(&grid);
        shown = QTest::qWaitForWindowActive(&grid);
    }

    // The grid's own model, which has the new-item row on top when the fixture was built with it.
    QAbstractItemModel *model() const { return grid.model(); }
    // Display-role text of a model cell. An empty or NULL field gives an empty string.
    QString cell(int row, int col) const { return model()->index(row, col).data().toString(); }
    // In viewport coordinates, which is what the mouse helpers aimed at viewport() expect.
    QPoint cellCenter(int row, int col) const { return grid.visualRect(model()->index(row, col)).center(); }
    void click(int row, int col) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(row, col)); }

    // Keys go where a person's would: to the focused widget (an open editor).
    void type(const QString &text)
    {
        // The focus widget is looked up again for every character: the first key may open an
        // editor that then holds focus for the rest. toLatin1 turns characters outside Latin-1
        // into 0, so only Latin-1 text can be typed this way.
        for (QChar c : text) {
            QWidget *w = QApplication::focusWidget();
            QTest::keyClick(w ? w : &grid, c.toLatin1());
        }
    }
    // Unlike type(), this settles after the key, so a commit the view queues on Enter has run
    // before the caller checks the data set.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : &grid, k, mods);
        settle();
    }
    static void settle()
    {
        // The item view commits an editor on Enter through a queued call.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Returns the first visible line edit under the viewport, or null. Tests read null as "no cell
    // editor open"; editors the view keeps hidden are skipped.
    QLineEdit *editor() const
    {
        for (QLineEdit *e : grid.viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Counts through a second connection, so it sees only what the database file holds. A row
    // still in Insert or Edit state in the data set is not counted.
    qint64 storedRows() const
    {
        Connection c(db.path());
        return c.select(QStringLiteral("SELECT count(*) FROM Pat")).rows[0][0].toLongLong();
    }

    TempDb db;
    Connection conn;
    Table table;
    DataSource source;
    DbGrid grid;
    bool shown = false;
};

// Counts the enterings a widget is told of.
struct EnterCounter : QObject {
    // The counter watches the widget from construction on. Anything that entered earlier is not
    // counted.
    explicit EnterCounter(QWidget *w) { w->installEventFilter(this); }
    int enters = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Counts only QEvent::Enter; leavings and other events pass by uncounted.
        enters += e->type() == QEvent::Enter ? 1 : 0;
        // Returns false, so every event still reaches the widget as before.
        return false;
    }
};

// Counts strongly red pixels: red above 200, green and blue both below 60. renderAndLook uses the
// count to see that red is drawn in the browse picture.
int redPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += (c.red() > 200 && c.green() < 60 && c.blue() < 60) ? 1 : 0;
        }
    return n;
}

} // namespace

class TestDbGrid : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and data row. Several tests switch the default locale to
    // Russian, and the expected number and date texts of the others assume the C locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void showsFieldsRowsAndDisplayTexts();
    void followsDataSetAndClosedSetShowsNoRows();
    void columnListCaptionsAndWidths();
    void newItemRowStoresThroughBeforePost_data();
    void newItemRowStoresThroughBeforePost();
    void escapeDropsTheNewRow();
    void refusedStoreKeepsRowBeingEdited_data();
    void refusedStoreKeepsRowBeingEdited();
    void ctrlDeleteAsksFirst_data();
    void ctrlDeleteAsksFirst();
    void numericCellsRefuseOtherKeys_data();
    void numericCellsRefuseOtherKeys();
    void keyHookChangesTheTypedCharacter();
    void stringCellTakesNoMoreThanFieldSize();
    void unconvertibleTextKeepsRowEditing();
    void storeStartedElsewhereTakesOpenEditorText();
    void readOnlyFieldIsNotEditable();
    void dateAndTimeEditors_data();
    void dateAndTimeEditors();
    void autoRowHeightGrowsToText();
    void reopenKeepsColumnsAndFollowsRows();
    void typingIntoEmptyTableStartsFirstRow();
    void cellClickedOnlyForDataCells();
    void mouseEnteredFromOutsideAndOntoEditor();
    void modalBoxUnderThePointerIsNoEntering();
    void textCutAtCellEdgeNeverShortened_data();
    void textCutAtCellEdgeNeverShortened();
    void insertKeyAndDownOnLastRow_data();
    void insertKeyAndDownOnLastRow();
    void doubleClickAnywhereInGrid();
    void reopenUnderOpenEditor();
    void wrappedTitlesAndScrollBars();
    void textFilterShowsMatchingRows_data();
    void textFilterShowsMatchingRows();
    void renderAndLook();
    void stringGrid();
};

void TestDbGrid::showsFieldsRowsAndDisplayTexts()
{
    // The Russian locale gives a comma as decimal separator and day.month.year dates, which the
    // expected texts below are written in.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Fixture f;
    f.table.field(ColWeight)->setDisplayLabel(QStringLiteral("Вес"));
    // With Age hidden, model columns are Id, Name, Weight, Born. Column 3 below is therefore Born,
    // not ColAge.
    f.table.field(ColAge)->setVisible(false);
    // The label and visibility are changed first; the header and column count are then read after
    // closing and opening the set again.
    f.table.close();
    f.table.open();

    QCOMPARE(f.model()->rowCount(), 3);
    QCOMPARE(f.model()->columnCount(), 4); // Age hidden
    QCOMPARE(f.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(f.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Вес"));
    QCOMPARE(f.cell(0, 1), QStringLiteral("Ann"));
    // general number format, locale separator, scientific for tiny values
    QCOMPARE(f.cell(0, 2), QStringLiteral("72,5"));
    // 0.00001 is shown as 1E-5 in the general number format.
    QCOMPARE(f.cell(1, 2), QStringLiteral("1E-5"));
    QCOMPARE(f.cell(2, 2), QStringLiteral("1234567,25"));
    // Ann's Born is at midnight and shows the date alone. Cid's has a time and shows date and
    // time. Bob's NULL shows nothing.
    QCOMPARE(f.cell(0, 3), QStringLiteral("05.03.2024"));
    QCOMPARE(f.cell(1, 3), QString());
    QCOMPARE(f.cell(2, 3), QStringLiteral("31.12.2023 08:15:00"));
    // Numeric cells are right-aligned and text cells left-aligned, while the column titles are
    // centred.
    const int weightAlign = f.model()->index(0, 2).data(Qt::TextAlignmentRole).toInt();
    QVERIFY(weightAlign & Qt::AlignRight);
    QVERIFY(f.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    QCOMPARE(f.grid.horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(f.grid.accessibleName(), QStringLiteral("cxGrid1"));

    // A display picture applies in the cells too.
    f.table.field(ColWeight)->setDisplayFormat(QStringLiteral("0.0"));
    f.grid.viewport()->update();
    QCOMPARE(f.cell(2, 2), QStringLiteral("1234567,3"));
    // The cell editor shows the same text; left as it is, it writes nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    f.click(2, 2);
    // F2 opens the editor without typing, so it starts from the cell's text, here the rounded one.
    f.key(Qt::Key_F2);
    QVERIFY(f.editor());
    QCOMPARE(f.editor()->text(), QStringLiteral("1234567,3"));
    // Leaving the untouched editor writes nothing back. The field keeps its full value 1234567.25,
    // not the rounded 1234567,3 the editor showed.
    f.key(Qt::Key_Return);
    QVERIFY(!f.table.isModified());
    QCOMPARE(f.table.fieldByName(QStringLiteral("Weight"))->value().toDouble(), 1234567.25);
}

void TestDbGrid::followsDataSetAndClosedSetShowsNoRows()
{
    // With the new-item row, model rows are 0 for the empty row and 1–3 for Ann, Bob and Cid.
    Fixture f(true);
    QVERIFY(f.shown);
    // new-item row on top, data rows below it
    QCOMPARE(f.model()->rowCount(), 4);
    QCOMPARE(f.cell(0, ColName), QString());
    QCOMPARE(f.cell(1, ColName), QStringLiteral("Ann"));
    // The first record (data set row 0) is current, so the grid stands on model row 1.
    QCOMPARE(f.grid.currentIndex().row(), 1);

    // Data set moves are mirrored in the grid. The last record, row 2, is model row 3, and the
    // grid scrolls it into the viewport.
    f.table.last();
    QCOMPARE(f.grid.currentIndex().row(), 3);
    QVERIFY(f.grid.visualRect(f.grid.currentIndex()).intersects(f.grid.viewport()->rect()));
    QCOMPARE(f.grid.currentRecordRow(), 3);
    f.table.first();
    QCOMPARE(f.grid.currentIndex().row(), 1);

    // A row started by another control shows among the data rows; dropping
    // it puts the grid back without moving the data set on its own.
    f.table.moveTo(1);
    f.table.append();
    QCOMPARE(f.model()->rowCount(), 5);
    QCOMPARE(f.grid.currentIndex().row(), 4);
    // After cancel the appended row is gone. The data set is back on Bob, and the grid stands on
    // Bob's model row 2. The short wait lets any queued update land.
    f.table.cancel();
    QTest::qWait(10);
    QCOMPARE(f.table.currentRow(), 1);
    QCOMPARE(f.grid.currentIndex().row(), 2);

    // A program setting the grid's current cell moves the data set.
    f.grid.setCurrentIndex(f.model()->index(3, ColName));
    QTRY_COMPARE(f.table.currentRow(), 2);
    QCOMPARE(f.grid.currentIndex().row(), 3);

    // A closed set has no rows, not even the new-item row. All five declared fields still stand as
    // columns.
    f.table.close();
    QCOMPARE(f.model()->rowCount(), 0);
    QCOMPARE(f.model()->columnCount(), 5); // declared fields stay as columns
    f.table.open();
    QCOMPARE(f.model()->rowCount(), 4);
    // After reopening, the data set is on its first record again and the grid on model row 1.
    QCOMPARE(f.grid.currentIndex().row(), 1);

    // rows stored by others appear on refresh
    f.db.exec(QStringLiteral("INSERT INTO Pat (Name) VALUES ('Dan')"));
    f.table.refresh();
    QCOMPARE(f.model()->rowCount(), 5);
    QCOMPARE(f.cell(4, ColName), QStringLiteral("Dan"));
}

void TestDbGrid::columnListCaptionsAndWidths()
{
    Fixture f;
    // Display widths are counted in characters: 5 for Name and 20 for Weight. Columns given no
    // width of their own in the list below take these.
    f.table.field(ColName)->setDisplayWidth(5);
    f.table.field(ColWeight)->setDisplayWidth(20);
    // Each entry names a field, a caption and an optional width in pixels. An empty caption falls
    // back to the field name. Age's 77 px is taken as given, and fields not listed get no column.
    f.grid.setColumns({{QStringLiteral("Weight"), QStringLiteral("Масса, кг")},
                       {QStringLiteral("Name"), QString()},
                       {QStringLiteral("Age"), QStringLiteral("Лет"), 77}});
    QCOMPARE(f.model()->columnCount(), 3);
    QCOMPARE(f.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Масса, кг"));
    QCOMPARE(f.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(f.cell(0, 1), QStringLiteral("Ann"));
    QCOMPARE(f.cell(0, 2), QStringLiteral("40"));
    QCOMPARE(f.grid.columnWidth(2), 77);
    // widths in characters of the cell font
    QVERIFY(f.grid.columnWidth(0) > 3 * f.grid.columnWidth(1) - 20);
    QVERIFY(f.grid.columnWidth(1) >= 5 * f.grid.fontMetrics().averageCharWidth());

    // A date in a form of the column's own, short enough for a narrow column.
    DbGrid::Column born{QStringLiteral("Born"), QStringLiteral("Дата"), 48};
    born.format = QStringLiteral("dd.MM.yy");
    f.grid.setColumns({born});
    QCOMPARE(f.cell(0, 0), QStringLiteral("05.03.24"));
    QCOMPARE(f.cell(1, 0), QString());
    QCOMPARE(f.cell(2, 0), QStringLiteral("31.12.23"));
    QCOMPARE(f.model()->index(0, 0).data(Qt::EditRole).toString(), f.table.field(ColBorn)->displayText());
}

void TestDbGrid::newItemRowStoresThroughBeforePost_data()
{
    // Each row is one way of leaving the new-item row after typing a name into it.
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("sorted"); // by name: the stored row moves to the top
    QTest::newRow("click a data row") << "click" << false;
    QTest::newRow("click a data row, sorted") << "click" << true;
    QTest::newRow("Down key") << "down" << false;
    QTest::newRow("Enter key") << "enter" << false;
    QTest::newRow("Enter key, sorted") << "enter" << true;
    QTest::newRow("click the indicator") << "indicator" << false;
}

void TestDbGrid::newItemRowStoresThroughBeforePost()
{
    QFETCH(QString, leave);
    QFETCH(bool, sorted);
    // The script records every dialog shown; here none may appear.
    DialogScript dialogs;
    Fixture f(true);
    QVERIFY(f.shown);
    if (sorted) {
        // The index is set while the set is closed and takes effect on open. Records are then
        // ordered by Name, so "Aar" lands before Ann as the first record.
        f.table.close();
        f.table.setIndexFieldNames(QStringLiteral("Name"));
        f.table.open();
    }
    const QString name = sorted ? QStringLiteral("Aar") : QStringLiteral("Eve");
    QStringList posted;
    // The handler records Name at the moment of storing. This proves the open editor's text
    // reached the field before beforePost ran.
    f.table.beforePost = [&](platform::data::DataSet &ds) {
        posted << ds.fieldByName(QStringLiteral("Name"))->asString();
    };

    // Standing on the new-item row alone keeps Browse; the first typed character starts Insert and
    // opens the editor.
    f.click(0, ColName);
    QCOMPARE(f.grid.currentIndex().row(), 0);
    QCOMPARE(f.table.state(), DataSetState::Browse); // standing there starts nothing
    f.type(name);
    QCOMPARE(f.table.state(), DataSetState::Insert);
    QVERIFY(f.editor());
    QCOMPARE(f.editor()->text(), name);
    // the row being inserted stays in the top row
    QCOMPARE(f.model()->rowCount(), 4);
    QCOMPARE(f.grid.currentRecordRow(), 0);
    QCOMPARE(f.cell(1, ColName), QStringLiteral("Ann"));

    if (leave == "click")
        f.click(2, ColName);
    else if (leave == "down")
        f.key(Qt::Key_Down);
    else if (leave == "enter")
        f.key(Qt::Key_Return);
    else
        QTest::mouseClick(f.grid.verticalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(5, f.grid.rowViewportPosition(3) + 3));
    Fixture::settle();

    QCOMPARE(posted, QStringList{name});
    QCOMPARE(f.table.state(), DataSetState::Browse);
    QCOMPARE(f.storedRows(), 4);
    QCOMPARE(dialogs.shown.size(), 0);
    // After storing there are five model rows: the empty new-item row plus four records. The new
    // record sits at the end unsorted (model row 4), and at model row 1 when sorted by name.
    QCOMPARE(f.model()->rowCount(), 5);
    QCOMPARE(f.cell(0, ColName), QString()); // the new-item row is empty again
    QCOMPARE(f.cell(sorted ? 1 : 4, ColName), name);
    QVERIFY(!f.editor());
    // the grid stands where the data set does: on the clicked record, or
    // on the stored one after Enter
    QCOMPARE(f.grid.currentIndex().row(), f.grid.currentRecordRow());
    // A click moves the data set to the clicked record: model row 2 is Bob. After Enter it stays
    // on the record just stored.
    if (leave == "click")
        QCOMPARE(f.table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Bob"));
    if (leave == "enter")
        QCOMPARE(f.table.fieldByName(QStringLiteral("Name"))->asString(), name);
}

// Escape while inserting from the new-item row drops the row. Nothing is stored, and the top row
// is empty again.
void TestDbGrid::escapeDropsTheNewRow()
{
    Fixture f(true);
    QVERIFY(f.shown);
    f.click(0, ColName);
    f.type(QStringLiteral("Eve"));
    QCOMPARE(f.table.state(), DataSetState::Insert);
    f.key(Qt::Key_Escape);
    QCOMPARE(f.table.state(), DataSetState::Browse);
    QCOMPARE(f.table.rowCount(), 3);
    QCOMPARE(f.model()->rowCount(), 4);
    QCOMPARE(f.cell(0, ColName), QString());
    QCOMPARE(f.storedRows(), 3);
    QVERIFY(!f.editor());
}

void TestDbGrid::refusedStoreKeepsRowBeingEdited_data()
{
    // Row 0 makes typing start Insert; row 1 makes it start Edit on Ann.
    QTest::addColumn<int>("startRow"); // 0: the new-item row, 1: the first data row
    QTest::addColumn<QString>("leave");
    QTest::newRow("data row, click") << 1 << "click";
    QTest::newRow("data row, Down") << 1 << "down";
    QTest::newRow("data row, Page Down") << 1 << "pagedown";
    QTest::newRow("new-item row, click") << 0 << "click";
    QTest::newRow("new-item row, Enter") << 0 << "enter";
}

void TestDbGrid::refusedStoreKeepsRowBeingEdited()
{
    QFETCH(int, startRow);
    QFETCH(QString, leave);
    DialogScript dialogs;
    Fixture f(true);
    QVERIFY(f.shown);
    int asked = 0;
    // Abort refuses the store without a message. Every attempt to leave the row must then be
    // refused, and the row kept as typed.
    f.table.beforePost = [&](platform::data::DataSet &) {
        ++asked;
        throw platform::Abort();
    };

    f.click(startRow, ColName);
    f.type(QStringLiteral("Zed"));
    const DataSetState editing = startRow == 0 ? DataSetState::Insert : DataSetState::Edit;
    QCOMPARE(f.table.state(), editing);

    if (leave == "click")
        f.click(3, ColName);
    else if (leave == "down")
        f.key(Qt::Key_Down);
    else if (leave == "pagedown")
        f.key(Qt::Key_PageDown);
    else
        f.key(Qt::Key_Return);
    Fixture::settle();

    // Exactly one store attempt is made for each move, whichever key or click caused it.
    QCOMPARE(asked, 1);
    QCOMPARE(dialogs.shown.size(), 0); // the silent abort shows nothing
    QCOMPARE(f.table.state(), editing);
    // Both the grid's current row and the current record stay where typing began. The cell still
    // shows "Zed", and the file still holds three rows.
    QCOMPARE(f.grid.currentIndex().row(), startRow);
    QCOMPARE(f.grid.currentRecordRow(), startRow);
    QCOMPARE(f.cell(startRow, ColName), QStringLiteral("Zed"));
    QCOMPARE(f.storedRows(), 3);

    // Once the handler lets it go, the same move stores the row.
    f.table.beforePost = {};
    f.click(3, ColName);
    QCOMPARE(f.table.state(), DataSetState::Browse);
    QCOMPARE(f.grid.currentIndex().row(), f.grid.currentRecordRow());
    Connection c(f.db.path());
    QCOMPARE(c.select(QStringLiteral("SELECT count(*) FROM Pat WHERE Name = 'Zed'")).rows[0][0].toInt(), 1);
}

void TestDbGrid::ctrlDeleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<bool>("deleted");
    // Buttons travel as int because the data column is declared as int.
    QTest::newRow("OK") << int(Button::Ok) << false << true;
    QTest::newRow("Cancel") << int(Button::Cancel) << false << false;
    QTest::newRow("OK from an open editor") << int(Button::Ok) << true << true;
}

void TestDbGrid::ctrlDeleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, inEditor);
    QFETCH(bool, deleted);
    DialogScript dialogs;
    Fixture f;
    QVERIFY(f.shown);
    QStringList beforeDelete;
    // beforeDelete asks its own question through messageDlg. Its answer is not read, so the delete
    // goes on whatever button it gets.
    f.table.beforeDelete = [&](platform::data::DataSet &ds) {
        beforeDelete << ds.fieldByName(QStringLiteral("Name"))->asString();
        platform::dialogs::messageDlg(QStringLiteral("Sure?"), platform::dialogs::DlgType::Confirmation,
                                      {Button::Yes, Button::No});
    };
    // Answers are used in the order dialogs appear: the first goes to the grid's "Delete record?",
    // and Yes to the handler's "Sure?".
    dialogs.answer(Button(answer)).answer(Button::Yes);

    f.click(1, ColName);
    // Typing X opens an editor on Bob and puts the row in Edit. Ctrl+Delete sent to that editor
    // must still reach the grid.
    if (inEditor) {
        f.type(QStringLiteral("X"));
        QVERIFY(f.editor());
    }
    f.key(Qt::Key_Delete, Qt::ControlModifier);

    // The grid asks first with its own text, caption and OK/Cancel buttons, before any handler
    // runs.
    QVERIFY(!dialogs.shown.isEmpty());
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Delete record?"));
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(dialogs.shown[0].buttons, (QList<Button>{Button::Ok, Button::Cancel}));
    if (deleted) {
        // With OK, the handler runs once, after the grid's question. Bob is deleted from the file
        // and the grid, leaving Ann and Cid, and the grid stands on the data set's current record.
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("Delete record?"), QStringLiteral("Sure?")}));
        QCOMPARE(beforeDelete.size(), 1);
        QCOMPARE(f.storedRows(), 2);
        QCOMPARE(f.model()->rowCount(), 2);
        QCOMPARE(f.cell(0, ColName), QStringLiteral("Ann"));
        QCOMPARE(f.cell(1, ColName), QStringLiteral("Cid"));
        QCOMPARE(f.grid.currentIndex().row(), f.grid.currentRecordRow());
    } else {
        // With Cancel, only the grid's question is shown. beforeDelete is never called, and all
        // three rows remain.
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(beforeDelete.isEmpty());
        QCOMPARE(f.storedRows(), 3);
        QCOMPARE(f.model()->rowCount(), 3);
    }
}

void TestDbGrid::numericCellsRefuseOtherKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    // Each refused key beeps once and is dropped; accepted keys go into the editor. The first key,
    // which opens the editor, is checked too ("a1"). Floats take signs and exponent letters of
    // either case, and the decimal separator of the current locale only. Integers take neither
    // exponent nor point. Text cells take anything.
    QTest::newRow("float: letter") << int(ColWeight) << false << "1a" << "1" << 1;
    QTest::newRow("float: letter first") << int(ColWeight) << false << "a1" << "1" << 1;
    QTest::newRow("float: exponent, sign") << int(ColWeight) << false << "-1e+5E" << "-1e+5E" << 0;
    QTest::newRow("float, ru: comma") << int(ColWeight) << true << "3,5" << "3,5" << 0;
    QTest::newRow("float, ru: point refused") << int(ColWeight) << true << "3.5" << "35" << 1;
    QTest::newRow("float, C: point") << int(ColWeight) << false << "3.5" << "3.5" << 0;
    // Blank and slash are both refused: "1 /2" leaves "12" after two beeps.
    QTest::newRow("float: blank, slash") << int(ColWeight) << false << "1 /2" << "12" << 2;
    QTest::newRow("integer: no exponent or point") << int(ColAge) << false << "4e.2" << "42" << 2;
    QTest::newRow("text takes anything") << int(ColName) << false << "a.1e" << "a.1e" << 0;
}

void TestDbGrid::numericCellsRefuseOtherKeys()
{
    QFETCH(int, column);
    QFETCH(bool, russian);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    if (russian)
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    DialogScript dialogs;
    Fixture f;
    QVERIFY(f.shown);
    // Without the new-item row, model row 0 is Ann.
    f.click(0, column);
    f.type(typed);
    QVERIFY(f.editor());
    QCOMPARE(f.editor()->text(), shown);
    QCOMPARE(dialogs.beeps, beeps);
}

void TestDbGrid::keyHookChangesTheTypedCharacter()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    DialogScript dialogs;
    Fixture f;
    QVERIFY(f.shown);
    QString seen;
    // The hook gets each typed character by reference. What it leaves there is what the cell
    // receives, and it is checked against the numeric rule after the hook has run.
    f.grid.keyPressHook = [&](QChar &c) {
        seen += c;
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
    };
    f.click(1, ColWeight);
    f.type(QStringLiteral("3.5"));
    // "3.5" seen whole means the hook ran once per key, including the first key that went to the
    // grid and opened the editor.
    QCOMPARE(seen, QStringLiteral("3.5")); // every key once, the first one (to the grid) too
    QCOMPARE(f.editor()->text(), QStringLiteral("3,5"));
    f.key(Qt::Key_Return);
    QCOMPARE(dialogs.beeps, 0);
    QCOMPARE(dialogs.shown.size(), 0);
    // The Russian locale reads "3,5" as 3.5, so the stored value is the number the user meant to
    // type with a point.
    QCOMPARE(f.table.fieldByName(QStringLiteral("Weight"))->value(), QVariant(3.5));
    QCOMPARE(f.cell(1, ColWeight), QStringLiteral("3,5"));

    // The hook sees the key that opens the editor and may change it too.
    seen.clear();
    // 'x' alone would be refused in a float cell. The hook turns it into '7' before the check, so
    // the editor opens with 7.
    f.grid.keyPressHook = [&](QChar &c) {
        seen += c;
        if (c == QLatin1Char('x'))
            c = QLatin1Char('7');
    };
    f.click(2, ColWeight);
    f.type(QStringLiteral("x1"));
    QCOMPARE(seen, QStringLiteral("x1"));
    QCOMPARE(f.editor()->text(), QStringLiteral("71"));
}

void TestDbGrid::stringCellTakesNoMoreThanFieldSize()
{
    Fixture f;
    QVERIFY(f.shown);
    f.click(0, ColName);
    // Six characters typed into the size-5 Name field: the sixth is dropped.
    f.type(QStringLiteral("abcdef"));
    QCOMPARE(f.editor()->text(), QStringLiteral("abcde"));
    f.key(Qt::Key_Return);
    QCOMPARE(f.table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("abcde"));
    // Return commits the cell to the field, but the row stays in Edit; it is stored only when the
    // row is left.
    QCOMPARE(f.table.state(), DataSetState::Edit); // stored on leaving the row
}

void TestDbGrid::unconvertibleTextKeepsRowEditing()
{
    DialogScript dialogs;
    Fixture f;
    QVERIFY(f.shown);
    // "1-2" cannot be converted to a float. Return shows one message quoting the text and keeps
    // the row in Edit, with the editor still open on that text.
    f.click(0, ColWeight);
    f.type(QStringLiteral("1-2"));
    f.key(Qt::Key_Return);
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY2(dialogs.shown[0].text.contains(QStringLiteral("'1-2'")), qPrintable(dialogs.shown[0].text));
    QCOMPARE(f.table.state(), DataSetState::Edit);
    QVERIFY(f.editor());
    QCOMPARE(f.editor()->text(), QStringLiteral("1-2"));

    // Moving away is refused while the text is wrong; the grid stays.
    f.key(Qt::Key_Down);
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(f.table.currentRow(), 0);
    QCOMPARE(f.grid.currentIndex().row(), 0);

    // A click on another row asks once and stays.
    f.click(2, ColWeight);
    Fixture::settle();
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(f.table.currentRow(), 0);
    QCOMPARE(f.grid.currentIndex().row(), 0);
    QVERIFY(f.editor());

    // Corrected, it goes through.
    f.editor()->setText(QStringLiteral("12"));
    f.key(Qt::Key_Down);
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(f.table.currentRow(), 1);
    QCOMPARE(f.cell(0, ColWeight), QStringLiteral("12"));
    QCOMPARE(f.table.state(), DataSetState::Browse);

    // Escape drops a pending change.
    f.type(QStringLiteral("99"));
    f.key(Qt::Key_Escape);
    QCOMPARE(f.table.state(), DataSetState::Browse);
    QCOMPARE(f.cell(1, ColWeight), QStringLiteral("1E-5"));
}

void TestDbGrid::storeStartedElsewhereTakesOpenEditorText()
{
    DialogScript dialogs;
    Fixture f;
    QVERIFY(f.shown);
    f.click(0, ColName);
    f.type(QStringLiteral("Zed"));
    QVERIFY(f.editor());
    // post() from code while the editor is open takes the editor's text first, so "Zed" is what
    // gets stored.
    f.table.post(); // as a navigator or a button would, the editor still open
    QCOMPARE(f.table.state(), DataSetState::Browse);
    QCOMPARE(f.table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Zed"));

    // Text the field refuses stops the store, with the field's message.
    f.click(0, ColWeight);
    f.type(QStringLiteral("1-2"));
    QVERIFY_THROWS_EXCEPTION(platform::Abort, f.table.post());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(f.table.state(), DataSetState::Edit);
}

void TestDbGrid::readOnlyFieldIsNotEditable()
{
    Fixture f;
    QVERIFY(f.shown);
    // The auto-increment Id cannot be edited: typing opens no editor and does not start Edit.
    f.click(0, ColId); // auto-increment
    f.type(QStringLiteral("5"));
    QVERIFY(!f.editor());
    QCOMPARE(f.table.state(), DataSetState::Browse);
    // A field made read-only at run time is treated the same way.
    f.table.field(ColName)->setReadOnly(true);
    f.click(0, ColName);
    f.type(QStringLiteral("q"));
    QVERIFY(!f.editor());
    QCOMPARE(f.table.state(), DataSetState::Browse);
}

void TestDbGrid::dateAndTimeEditors_data()
{
    QTest::addColumn<int>("editor"); // DbGrid::Column::Editor
    QTest::addColumn<int>("row");
    // Digits fill the editor's sections in turn, from the first.
    QTest::addColumn<QString>("typed"); // digits, section by section; empty: leave as opened
    QTest::addColumn<QString>("stored");
    // Born holds '2024-03-05 00:00:00', NULL, '2023-12-31 08:15:00'
    QTest::newRow("date-time field, default editor")
        << int(DbGrid::Column::Default) << 0 << "01042025" << "2025-04-01 00:00:00";
    QTest::newRow("date column keeps the time")
        << int(DbGrid::Column::Date) << 2 << "02012024" << "2024-01-02 08:15:00";
    QTest::newRow("time column keeps the date")
        << int(DbGrid::Column::Time) << 2 << "093000" << "2023-12-31 09:30:00";
    QTest::newRow("time of day on an empty field")
        << int(DbGrid::Column::Time) << 1 << "070500" << "1899-12-30 07:05:00";
    QTest::newRow("unchanged editor changes nothing")
        << int(DbGrid::Column::Date) << 1 << "" << "";
}

void TestDbGrid::dateAndTimeEditors()
{
    QFETCH(int, editor);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    DialogScript dialogs;
    Fixture f;
    QVERIFY(f.shown);
    DbGrid::Column born{QStringLiteral("Born")};
    born.editor = DbGrid::Column::Editor(editor);
    // Only Name and Born have columns, so Born is model column 1. Without the new-item row, the
    // row number is the record number.
    f.grid.setColumns({{QStringLiteral("Name")}, born});
    f.click(row, 1);
    f.key(Qt::Key_F2);
    // After F2 the focused widget is the date/time editor itself. The Time editor must be a
    // QTimeEdit; the others must not be.
    auto *dt = qobject_cast<QDateTimeEdit *>(QApplication::focusWidget());
    QVERIFY(dt);
    QCOMPARE(qobject_cast<QTimeEdit *>(dt) != nullptr, editor == int(DbGrid::Column::Time));
    if (!typed.isEmpty()) {
        // Selecting the first section makes the typed digits overwrite from the start.
        dt->setSelectedSection(dt->sectionAt(0));
        QTest::keyClicks(dt, typed);
    }
    // Return commits the editor's value to the field; no message may appear.
    f.key(Qt::Key_Return);
    QCOMPARE(dialogs.shown.size(), 0);
    // The file is read through a second connection, which sees only stored rows. checkBrowseMode
    // is called first so the edit has left the data set.
    f.table.checkBrowseMode();
    Connection c(f.db.path());
    const auto rs = c.select(QStringLiteral("SELECT Born FROM Pat ORDER BY Id"));
    if (stored.isEmpty()) {
        QVERIFY(!f.table.isModified());
        // The unchanged case leaves the field unmodified and Bob's Born still NULL in the file.
        QVERIFY(rs.rows[size_t(row)][0].isNull());
    } else {
        QCOMPARE(rs.rows[size_t(row)][0].toString(), stored);
    }
}

void TestDbGrid::autoRowHeightGrowsToText()
{
    Fixture f;
    QVERIFY(f.shown);
    // A long caption over a narrow 60 px column; its height and the row heights are noted before
    // auto row height is turned on.
    f.grid.setColumns({{QStringLiteral("Name"), QStringLiteral("Имя пациента полностью"), 60}});
    const int fixedTitle = f.grid.horizontalHeader()->height();
    const int fixedRow = f.grid.rowHeight(0);
    // Ann's name becomes two words, which can be set on two lines once the column is narrow.
    f.table.edit();
    f.table.field(ColName)->setValue(QStringLiteral("Ab Cd"));
    f.table.post();
    // With auto row height on and the column narrowed to 24 px, the title and "Ab Cd" both wrap.
    // The short wait lets the view lay itself out again.
    f.grid.setAutoRowHeight(true);
    f.grid.setColumnWidth(0, 24);
    QTest::qWait(50);
    QVERIFY(f.grid.horizontalHeader()->height() > fixedTitle);
    QVERIFY(f.grid.rowHeight(0) > fixedRow); // "Ab Cd" in two lines
    // Bob's single word does not wrap, so his row keeps the fixed height.
    QCOMPARE(f.grid.rowHeight(1), fixedRow);

    // A smaller font, taken later (from the window the grid joins): the
    // titles shrink to their new text.
    const int largeTitle = f.grid.horizontalHeader()->height();
    QFont small = f.grid.font();
    // QFontInfo gives the size actually used in pixels, even for a font set in points; half of it
    // is set as the new pixel size.
    small.setPixelSize(QFontInfo(small).pixelSize() / 2);
    f.grid.setFont(small);
    QTest::qWait(50);
    // The titles are measured again for the smaller font and shrink.
    QVERIFY(f.grid.horizontalHeader()->height() < largeTitle);
}

// Closing and opening the data set again changes the rows only: widths the
// user dragged stay, grown rows are measured anew.
void TestDbGrid::reopenKeepsColumnsAndFollowsRows()
{
    Fixture f;
    QVERIFY(f.shown);
    f.grid.setColumns({{QStringLiteral("Name"), QStringLiteral("Имя"), 60}, {QStringLiteral("Age"), QString(), 40}});
    f.grid.setAutoRowHeight(true);
    // resizeSection stands in for a drag on the header. The width it leaves, below the listed 60
    // px, must survive the reopen.
    f.grid.horizontalHeader()->resizeSection(0, 30); // as a drag would
    QCoreApplication::processEvents();
    const int dragged = f.grid.columnWidth(0);
    QVERIFY(dragged < 60);
    const int oneLine = f.grid.rowHeight(1);
    QCOMPARE(f.cell(0, 0), QStringLiteral("Ann"));

    // Changes the file behind the data set: Ann becomes "Ab Cd" and Cid is deleted, so two records
    // come back on open.
    f.db.exec(QStringLiteral("UPDATE Pat SET Name = 'Ab Cd' WHERE Id = 1; DELETE FROM Pat WHERE Id = 3;"));
    f.table.close();
    QCOMPARE(f.model()->rowCount(), 0);
    f.table.open();
    QCOMPARE(f.model()->rowCount(), 2);
    QCOMPARE(f.cell(0, 0), QStringLiteral("Ab Cd"));
    // Widths come back as they were: the dragged one for Name, the listed 40 px for Age.
    QCOMPARE(f.grid.columnWidth(0), dragged);
    QCOMPARE(f.grid.columnWidth(1), 40);
    QCOMPARE(f.grid.currentIndex().row(), 0);
    // Events are processed so row heights are measured again for the new texts: Ann's row grows,
    // Bob's keeps one line.
    QCoreApplication::processEvents();
    QVERIFY(f.grid.rowHeight(0) > oneLine); // "Ab Cd" in two lines now
    QCOMPARE(f.grid.rowHeight(1), oneLine);
}

void TestDbGrid::typingIntoEmptyTableStartsFirstRow()
{
    // The schema creates the table without any rows.
    Fixture f(false, QStringLiteral("CREATE TABLE Pat (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                                    "Weight REAL, Age INTEGER, Born TEXT);"));
    QVERIFY(f.shown);
    QCOMPARE(f.table.rowCount(), 0);
    // Even without the new-item row, an empty set shows one blank row to type into.
    QCOMPARE(f.model()->rowCount(), 1); // a blank row to type into
    f.click(0, ColName);
    f.type(QStringLiteral("Ola"));
    QCOMPARE(f.table.state(), DataSetState::Insert);
    // Return commits the cell, but the new row stays in Insert and is still the only model row.
    // post() then stores it.
    f.key(Qt::Key_Return);
    QCOMPARE(f.model()->rowCount(), 1);
    QCOMPARE(f.cell(0, ColName), QStringLiteral("Ola"));
    f.table.post();
    QCOMPARE(f.storedRows(), 1);
}

void TestDbGrid::cellClickedOnlyForDataCells()
{
    DialogScript dialogs;
    Fixture f(true);
    QVERIFY(f.shown);
    // The lambda reads the data set's row when the signal comes, to show the signal is sent after
    // the move.
    QSignalSpy clicked(&f.grid, &DbGrid::cellClicked);
    int rowAtSignal = -1;
    connect(&f.grid, &DbGrid::cellClicked, &f.grid, [&] { rowAtSignal = f.table.currentRow(); });

    // Model row 3 is record 2, because the new-item row sits on top.
    f.click(3, ColName);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(rowAtSignal, 2); // after the move

    // Clicks on the column title and on the vertical header. The header click moves the data set
    // to record 1, but neither counts as a cell click.
    QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(f.grid.columnViewportPosition(ColName) + 5, 5));
    QTest::mouseClick(f.grid.verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(5, f.grid.rowViewportPosition(2) + 3));
    QCOMPARE(f.table.currentRow(), 1); // the indicator moves, but is no cell
    // The new-item row is not a data cell, so clicking it sends no signal either.
    f.click(0, ColName);                // the new-item row is no data cell
    QCOMPARE(clicked.count(), 1);

    // A move the data set refuses is no click on the cell.
    f.click(2, ColName);
    QCOMPARE(clicked.count(), 2);
    f.type(QStringLiteral("Q"));
    f.table.beforePost = [](platform::data::DataSet &) { throw platform::Abort(); };
    f.click(3, ColName);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(f.grid.currentIndex().row(), 2);
    // right button moves but is no click either
    f.table.beforePost = {};
    // With the handler cleared, a right click still stores the row and moves to record 0 (model
    // row 1), but sends no signal.
    QTest::mouseClick(f.grid.viewport(), Qt::RightButton, {}, f.cellCenter(1, ColName));
    QCOMPARE(f.table.currentRow(), 0);
    QCOMPARE(clicked.count(), 2);
}

void TestDbGrid::mouseEnteredFromOutsideAndOntoEditor()
{
    Fixture f;
    QVERIFY(f.shown);
    // Events left from showing the window are processed first, so they do not count.
    Fixture::settle(); // whatever the showing itself reported
    QSignalSpy entered(&f.grid, &DbGrid::mouseEntered);
    // The first move from outside the grid is one entering. QTRY_COMPARE allows the enter event to
    // arrive later.
    QTest::mouseMove(f.grid.viewport(), f.cellCenter(2, ColAge));
    QTRY_COMPARE(entered.count(), 1);
    // Moving between cells of the same viewport is no entering.
    QTest::mouseMove(f.grid.viewport(), f.cellCenter(2, ColWeight));
    QCOMPARE(entered.count(), 1); // moving within the grid is no entering
    f.click(0, ColName);
    f.type(QStringLiteral("a"));
    QVERIFY(f.editor());
    // The editor is a control of its own inside the grid; moving onto it counts as an entering.
    QTest::mouseMove(f.editor(), QPoint(3, 3));
    QTRY_COMPARE(entered.count(), 2);
    // Off the editor, back onto the cells: another control of the grid.
    QTest::mouseMove(f.grid.viewport(), f.cellCenter(2, ColAge));
    QTRY_COMPARE(entered.count(), 3);
}

// A box that an entering asks is answered by the keyboard, the pointer
// resting on the grid; its going makes the window system report an
// entering that is none, which would ask again, and again.
void TestDbGrid::modalBoxUnderThePointerIsNoEntering()
{
    Fixture f;
    QVERIFY(f.shown);
    Fixture::settle();
    int entered = 0;
    // Sends a synthetic enter event to the grid itself, with the cell centre as local and window
    // position and its screen point as global position.
    const auto enterAgain = [&f] {
        QEnterEvent e(f.cellCenter(1, ColAge), f.cellCenter(1, ColAge), f.grid.viewport()->mapToGlobal(f.cellCenter(1, ColAge)));
        QCoreApplication::sendEvent(&f.grid, &e);
    };
    const auto leave = [&f] {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&f.grid, &e);
    };
    // The handler sends a leave and an enter and processes events while still inside the handling
    // of the first entering. The count proves these are not reported.
    connect(&f.grid, &DbGrid::mouseEntered, &f.grid, [&] {
        ++entered;
        // One entering at a time: another, while this one is handled, is
        // not reported.
        leave();
        enterAgain();
        Fixture::settle();
    });
    QTest::mouseMove(f.grid.viewport(), f.cellCenter(1, ColAge));
    QTRY_COMPARE(entered, 1);

    // An application-modal window shown over the grid; closing it makes the window system send
    // enter events to the grid although the pointer never left.
    QWidget box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Installed only after the box is up, so it counts just the enterings that closing the box
    // causes.
    EnterCounter reported(&f.grid);
    box.close();
    Fixture::settle();
    // The window system did report an entering, yet the grid's signal count stays at 1.
    QVERIFY(reported.enters > 0); // the window system's word on it
    QCOMPARE(entered, 1);

    // Out and in again: that is an entering.
    leave();
    enterAgain();
    QTRY_COMPARE(entered, 2);
}

void TestDbGrid::textCutAtCellEdgeNeverShortened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font"); // family, pixel size, bold
    QTest::addColumn<int>("width");    // the column's; -1: three characters of the field
    QTest::addColumn<int>("align");    // the field's
    QTest::addColumn<bool>("title");   // the text is the column's title, else a cell's
    QTest::addColumn<int>("drawnAlign");

    const int left = Qt::AlignLeft, centre = Qt::AlignHCenter, right = Qt::AlignRight;
    // 58 and 59 px: a date reaching right up to the cell edge is still drawn whole, not shortened
    // with an ellipsis.
    QTest::newRow("date in a 59 px column") << "01.03.2024" << "Liberation Sans,11,0" << 59 << left << false << left;
    QTest::newRow("date in a 58 px column, up to the edge")
        << "01.03.2024" << "Liberation Sans,11,0" << 58 << left << false << left;
    QTest::newRow("time in a 48 px column") << "08:30:00" << "Liberation Sans,11,0" << 48 << centre << false
                                            << centre;
    // Width -1 leaves the column at the field's display width of three characters, into which four
    // bold characters are set.
    QTest::newRow("four characters in three, bold") << "30,5" << "Liberation Sans,13,1" << -1 << centre << false
                                                    << centre;
    QTest::newRow("1,25 in three, bold") << "1,25" << "Liberation Sans,13,1" << -1 << centre << false << centre;
    // Text wider than its column is drawn from the left whatever its alignment, so its start shows
    // and the rest is cut at the edge.
    QTest::newRow("too wide: its start, cut at the edge")
        << "1234567,25" << "Liberation Sans,11,0" << 30 << right << false << left;
    QTest::newRow("title too wide keeps its start")
        << "Возраст" << "Liberation Sans,11,0" << 29 << centre << true << left;
    QTest::newRow("title that fits stays centred")
        << "Дата" << "Liberation Sans,11,0" << 59 << centre << true << centre;
}

void TestDbGrid::textCutAtCellEdgeNeverShortened()
{
    QFETCH(QString, text);
    QFETCH(QString, font);
    QFETCH(int, width);
    QFETCH(int, align);
    QFETCH(bool, title);
    QFETCH(int, drawnAlign);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The font column reads "family,pixel size,bold", with "1" for bold.
    const QStringList fp = font.split(',');
    QFont cellFont(fp[0]);
    cellFont.setPixelSize(fp[1].toInt());
    cellFont.setBold(fp[2] == "1");

    // Record 0 holds the text under test (or "Ann" when the title is tested), and record 1 holds
    // 'x'. arg() fills %1 with the text.
    Fixture f(false, QStringLiteral("CREATE TABLE Pat (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                                    "Weight REAL, Age INTEGER, Born TEXT);"
                                    "INSERT INTO Pat (Name) VALUES ('%1'), ('x');")
                     .arg(title ? QStringLiteral("Ann") : text));
    QVERIFY(f.shown);
    // The data column carries alignment as int; fromInt turns it back into flags.
    f.table.field(ColName)->setAlignment(Qt::Alignment::fromInt(align));
    f.table.field(ColName)->setDisplayWidth(3);
    f.grid.setCellFont(cellFont);
    f.grid.setTitleFont(cellFont);
    f.grid.setColumns({{QStringLiteral("Name"), title ? text : QStringLiteral("Имя"), width}});
    // Record 1 is made current so model row 0 is painted without the current-row look, both here
    // and in the blank grab.
    f.table.moveTo(1); // the row looked at is not the current one
    QCoreApplication::processEvents();

    // What the cell (or title) shows, against the text drawn 2 px in from
    // the edges by the rule, on the same background and cut at the edge.
    QWidget *surface = title ? f.grid.horizontalHeader()->viewport() : f.grid.viewport();
    // The title's rect is its section on the header viewport, a full header high; a cell's rect is
    // its visualRect on the grid viewport.
    const QRect cell = title ? QRect(f.grid.horizontalHeader()->sectionViewportPosition(0), 0,
                                     f.grid.columnWidth(0), f.grid.horizontalHeader()->height())
                             : f.grid.visualRect(f.model()->index(0, 0));
    const QImage shown = surface->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(shown.size(), QImage::Format_RGB32);
    // The same area is grabbed again with nothing written: a single-blank caption for the title,
    // or an emptied Name stored in record 0. Moving back to record 1 keeps the current-row look
    // the same as in the first grab.
    QImage blank = shown;
    {
        // The same cell with nothing written in it.
        if (title) {
            f.grid.setColumns({{QStringLiteral("Name"), QStringLiteral(" "), width}});
        } else {
            f.table.first();
            f.table.edit();
            f.table.field(ColName)->setValue(QString());
            f.table.post();
        }
        f.table.moveTo(1);
        QCoreApplication::processEvents();
        blank = surface->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
        expected = blank;
    }
    // The text is drawn onto the blank picture 2 px in from each side, not clipped by its rect but
    // only by the picture's own edge. This is the "cut at the edge, never shortened" rule.
    QPainter p(&expected);
    p.setFont(cellFont);
    p.setPen(title ? f.grid.horizontalHeader()->palette().color(QPalette::ButtonText)
                   : f.grid.palette().color(QPalette::Text));
    p.setClipRect(QRect(QPoint(0, 0), expected.size()));
    p.drawText(QRect(2, 0, expected.width() - 4, expected.height()), drawnAlign | Qt::AlignVCenter | Qt::TextDontClip,
               text);
    p.end();
    // Guards against a pass with both pictures empty.
    QVERIFY(shown != blank); // something is written
    // Compared pixel for pixel, so font, pen colour, inset and alignment must all match the grid's
    // painting.
    QCOMPARE(shown, expected);
}

void TestDbGrid::insertKeyAndDownOnLastRow_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("keys"); // I: Insert, D: Down, U: Up, letters typed into the Name cell
    QTest::addColumn<int>("rowsAfter"); // in the data set, stored or new
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<int>("stateAfter");
    QTest::addColumn<qint64>("stored");

    // Insert on record 1 starts a new row there in Insert state; it becomes the current row, and
    // nothing is stored yet.
    QTest::newRow("Insert starts a row at the current one") << 1 << "I" << 4 << 1 << int(DataSetState::Insert)
                                                            << qint64(3);
    // Down on the last record (2) appends a row after it, at data set row 3.
    QTest::newRow("Down on the last row appends") << 2 << "D" << 4 << 3 << int(DataSetState::Insert) << qint64(3);
    // A second Down on the untouched appended row adds no further row.
    QTest::newRow("Down again on the untouched row does nothing")
        << 2 << "DD" << 4 << 3 << int(DataSetState::Insert) << qint64(3);
    // Up from the untouched appended row drops it: three rows again, back on Cid, in Browse.
    QTest::newRow("an untouched new row is dropped on leaving")
        << 2 << "DU" << 3 << 2 << int(DataSetState::Browse) << qint64(3);
    QTest::newRow("Insert, then leaving drops it") << 0 << "IDU" << 3 << 0 << int(DataSetState::Browse)
                                                   << qint64(3);
    // "Zoe" typed into the appended row is stored when Down leaves it, and that Down appends the
    // next new row: 5 rows, 4 stored.
    QTest::newRow("a typed new row is stored, Down appends the next")
        << 2 << "DZoeD" << 5 << 4 << int(DataSetState::Insert) << qint64(4);
    // Down away from the last record only moves the data set.
    QTest::newRow("Down in the middle only moves") << 0 << "D" << 3 << 1 << int(DataSetState::Browse) << qint64(3);
}

void TestDbGrid::insertKeyAndDownOnLastRow()
{
    QFETCH(int, startRow);
    QFETCH(QString, keys);
    QFETCH(int, rowsAfter);
    QFETCH(int, currentAfter);
    QFETCH(int, stateAfter);
    QFETCH(qint64, stored);
    DialogScript dialogs;
    Fixture f;
    QVERIFY(f.shown);
    // Without the new-item row, the start row is the record number.
    f.click(startRow, ColName);
    for (int i = 0; i < keys.size(); ++i) {
        const QChar k = keys[i];
        if (k == 'I')
            f.key(Qt::Key_Insert);
        else if (k == 'D')
            f.key(Qt::Key_Down);
        else if (k == 'U')
            f.key(Qt::Key_Up);
        else
            f.type(QString(k));
    }
    QCOMPARE(f.table.rowCount(), rowsAfter);
    QCOMPARE(f.table.currentRow(), currentAfter);
    QCOMPARE(int(f.table.state()), stateAfter);
    // The grid always ends on the data set's current record, and no dialog may appear in any row.
    QCOMPARE(f.grid.currentIndex().row(), f.grid.currentRecordRow());
    QCOMPARE(f.storedRows(), stored);
    QCOMPARE(dialogs.texts(), QStringList());
}

void TestDbGrid::doubleClickAnywhereInGrid()
{
    Fixture f;
    QVERIFY(f.shown);
    QSignalSpy dbl(&f.grid, &DbGrid::dblClicked);
    // Double clicks on a cell, the column title, the vertical header and the empty area below the
    // rows each send the signal once.
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, f.cellCenter(0, ColName));
    QCOMPARE(dbl.count(), 1);
    QTest::mouseDClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    QCOMPARE(dbl.count(), 2);
    QTest::mouseDClick(f.grid.verticalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(5, f.grid.rowViewportPosition(1) + 3));
    QCOMPARE(dbl.count(), 3);
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, QPoint(5, f.grid.viewport()->height() - 3));
    QCOMPARE(dbl.count(), 4);
    // Inside the cell being typed into: the grid hears it, the text stays.
    f.click(1, ColName);
    f.type(QStringLiteral("Al"));
    QVERIFY(f.editor());
    // A double click inside an open editor is reported by the grid, and the editor stays open with
    // its text.
    QTest::mouseDClick(f.editor(), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(dbl.count(), 5);
    QVERIFY(f.editor());
    QCOMPARE(f.editor()->text(), QStringLiteral("Al"));
    // A right-button double click is not reported.
    QTest::mouseDClick(f.grid.viewport(), Qt::RightButton, {}, f.cellCenter(2, ColName));
    QCOMPARE(dbl.count(), 5); // the left button only
}

// A handler that closes and opens the data set while a cell is being typed
// into (a reopen that drops the pending edit): the view lets go of the
// editor with the rows, and the grid takes typing again afterwards.
void TestDbGrid::reopenUnderOpenEditor()
{
    // Any warning matching this pattern while the test runs makes it fail.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("closeEditor called with an editor")));
    Fixture f;
    QVERIFY(f.shown);
    // On a double click the data set is closed and opened again, dropping the pending edit while
    // the editor is still open.
    QObject::connect(&f.grid, &DbGrid::dblClicked, &f.table, [&] {
        f.table.close();
        f.table.open();
    });
    f.click(1, ColName);
    f.type(QStringLiteral("Al"));
    QVERIFY(f.editor());
    QTest::mouseDClick(f.editor(), Qt::LeftButton, {}, QPoint(3, 3));
    // Once events are processed, the editor is gone, the set is in Browse, and Bob keeps his
    // stored name; the typed "Al" is dropped.
    QCoreApplication::processEvents();
    QVERIFY(!f.editor());
    QCOMPARE(f.table.state(), DataSetState::Browse);
    QCOMPARE(f.cell(1, ColName), QStringLiteral("Bob"));

    // Typing into record 2 afterwards opens an editor again. Return commits it into a row that
    // stays in Edit.
    f.click(2, ColName);
    f.type(QStringLiteral("Z"));
    QVERIFY(f.editor());
    f.key(Qt::Key_Return);
    QCOMPARE(f.table.state(), DataSetState::Edit);
    QCOMPARE(f.cell(2, ColName), QStringLiteral("Z"));
}

void TestDbGrid::wrappedTitlesAndScrollBars()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Fixture f;
    QVERIFY(f.shown);
    // A fixed family and pixel size, so the measurements below match what the grid lays out.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    f.grid.setFont(font);
    f.grid.setTitleFont(font);
    // The fourth entry of a Column chooses the editor: Born is shown with a time editor in a 48 px
    // column. The long Weight caption gets 61 px.
    f.grid.setColumns({{QStringLiteral("Born"), QStringLiteral("Время"), 48, DbGrid::Column::Time},
                       {QStringLiteral("Weight"), QStringLiteral("Глюкоза (ммоль/л)"), 61}});
    const int oneLine = f.grid.horizontalHeader()->height();
    f.grid.setHeaderAlignment(Qt::AlignCenter);
    f.grid.setAutoRowHeight(true);
    // Vertical scroll bar shown as needed, horizontal one always off.
    f.grid.setScrollBars(Qt::Vertical);
    QCoreApplication::processEvents();
    // "Глюкоза (ммоль/л)" over two lines, each whole within 61 px.
    const QFontMetrics fm(f.grid.horizontalHeader()->font());
    // The header grows by about one line for the wrapped title, with 2 px of slack.
    QVERIFY(f.grid.horizontalHeader()->height() >= oneLine + fm.height() - 2);
    // Checks the second line fits whole within 61 px less the 4 px insets.
    QVERIFY(fm.horizontalAdvance(QStringLiteral("(ммоль/л)")) <= 61 - 4);
    QCOMPARE(f.grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.grid.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Lines break at blanks only: where "Глюкоза (ммоль/" would fit on a
    // line, "(ммоль/л)" still goes whole onto the next.
    const QString title = QStringLiteral("Глюкоза (ммоль/л)");
    // breaksAtBlanksOnly returns the title prepared so a line may break only at blanks. The U+2060
    // characters in its text are removed from each line before comparing.
    QTextLayout layout(platform::ui::breaksAtBlanksOnly(title), font);
    QTextOption wrapping(Qt::AlignCenter);
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line is made just wide enough for "Глюкоза (ммоль/", so a break after the slash
        // would fit; the result must still break at the blank.
        line.setLineWidth(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Глюкоза (ммоль/")) + 1);
        lines << layout.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
    }
    layout.endLayout();
    QCOMPARE(lines, (QStringList{QStringLiteral("Глюкоза"), QStringLiteral("(ммоль/л)")}));
    // The time editor shows its whole text in the narrow column.
    f.click(2, 0);
    f.key(Qt::Key_F2);
    auto *t = qobject_cast<QTimeEdit *>(QApplication::focusWidget());
    QVERIFY(t);
    QCOMPARE(t->text(), QStringLiteral("08:15:00"));
    // The time editor is at least as wide as its size hint, even when that is wider than the 48 px
    // column.
    QVERIFY(t->width() >= t->sizeHint().width());
    f.key(Qt::Key_Escape);
}

void TestDbGrid::textFilterShowsMatchingRows_data()
{
    QTest::addColumn<bool>("newItemRow");
    QTest::newRow("plain") << false;
    QTest::newRow("with the new-item row") << true;
}

// The filter leaves out the rows whose text does not contain it, in any
// case; the data set keeps them all, the rows kept follow the data set's
// changes, and a row being inserted stays until it is stored.
void TestDbGrid::textFilterShowsMatchingRows()
{
    QFETCH(bool, newItemRow);
    DialogScript dialogs;
    Fixture f(newItemRow);
    QVERIFY(f.shown);
    // top is the model row of the first record shown.
    const int top = newItemRow ? 1 : 0;
    auto shown = [&](int col) {
        QStringList out;
        for (int row = top; row < f.model()->rowCount(); ++row)
            out << f.cell(row, col);
        return out;
    };
    f.table.first(); // Ann

    // The filter is case-blind containment in a column's display text. "B" keeps only Bob; the
    // data set still has all three rows.
    f.grid.setTextFilter(ColName, QStringLiteral("B"));
    QCOMPARE(shown(ColName), QStringList{QStringLiteral("Bob")});
    QCOMPARE(f.table.rowCount(), 3);
    // Ann stays current in the data set but is filtered out, so the grid has no current index and
    // currentRecordRow is -1.
    QCOMPARE(f.table.currentRow(), 0); // Ann, left out: no cell is current
    QCOMPARE(f.grid.currentRecordRow(), -1);
    QVERIFY(!f.grid.currentIndex().isValid());
    if (newItemRow)
        QCOMPARE(f.cell(0, ColName), QString());
    // Clicking the first row shown moves the data set to Bob, record 1.
    f.click(top, ColName);
    QCOMPARE(f.table.currentRow(), 1);
    QCOMPARE(f.grid.currentIndex().row(), top);

    // "abba" contains a b in another case and is shown; "Zed" is not.
    f.db.exec(QStringLiteral("INSERT INTO Pat (Name) VALUES ('abba'), ('Zed')"));
    f.table.refresh();
    QCOMPARE(shown(ColName), (QStringList{QStringLiteral("Bob"), QStringLiteral("abba")}));

    // A new row that does not match stays while it is typed, and goes once stored.
    f.table.last();
    f.table.append();
    f.table.fieldByName(QStringLiteral("Name"))->setText(QStringLiteral("Eve"));
    QCOMPARE(shown(ColName), (QStringList{QStringLiteral("Bob"), QStringLiteral("abba"), QStringLiteral("Eve")}));
    QCOMPARE(f.grid.currentRecordRow(), top + 2);
    f.table.post();
    QCOMPARE(shown(ColName), (QStringList{QStringLiteral("Bob"), QStringLiteral("abba")}));
    QCOMPARE(f.grid.currentRecordRow(), -1);

    // Numbers by the text they show.
    f.grid.setTextFilter(ColWeight, QStringLiteral("2"));
    QCOMPARE(shown(ColName), (QStringList{QStringLiteral("Ann"), QStringLiteral("Cid")}));
    // Model row top + 1 is the second row shown, Cid; clicking there moves the data set to Cid.
    f.click(top + 1, ColWeight);
    QCOMPARE(f.table.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Cid"));

    // An empty filter shows all six records again: Ann, Bob, Cid, abba, Zed and Eve. Cid stays
    // current at top + 2.
    f.grid.setTextFilter(ColWeight, QString());
    QCOMPARE(shown(ColName).size(), 6);
    QCOMPARE(f.grid.currentIndex().row(), top + 2);
}

void TestDbGrid::renderAndLook()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    DialogScript dialogs;
    QList<QImage> images;

    // Pictures of three grid states and a string grid are collected for one sheet a person can
    // look at.
    Fixture f(true);
    QVERIFY(f.shown);
    f.table.field(ColWeight)->setDisplayLabel(QStringLiteral("Вес, кг"));
    f.grid.setColumns({{QStringLiteral("Name"), QStringLiteral("Имя")},
                       {QStringLiteral("Weight"), QStringLiteral("Вес, кг")},
                       {QStringLiteral("Age"), QStringLiteral("Возраст")},
                       {QStringLiteral("Born"), QStringLiteral("Дата"), -1, DbGrid::Column::Date}});
    images << f.grid.grab().toImage(); // browse
    // Passes only if the browse picture holds more strongly red pixels than the viewport is wide.
    QVERIFY(redPixels(images.last()) > f.grid.viewport()->width());

    f.click(2, 1);
    f.type(QStringLiteral("80"));
    images << f.grid.grab().toImage(); // editing a row, editor open

    // Escape drops the typed 80 before typing into the new-item row starts an Insert.
    f.key(Qt::Key_Escape);
    f.click(0, 0);
    f.type(QStringLiteral("Eve"));
    images << f.grid.grab().toImage(); // inserting in the new-item row

    StringGrid sg;
    sg.setColumnCount(3);
    sg.setRowCount(4);
    sg.setCell(0, 0, QStringLiteral("Время"));
    sg.setCell(1, 0, QStringLiteral("Na"));
    sg.setCell(0, 1, QStringLiteral("08:00"));
    sg.setCell(1, 1, QStringLiteral("140"));
    sg.resize(260, 110);
    sg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sg));
    images << sg.grab().toImage();

    // All four pictures are written into one image file in the working directory.
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_dbgrid.png"), images));
}

void TestDbGrid::stringGrid()
{
    StringGrid g;
    g.setColumnCount(3);
    g.setRowCount(4);
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(g.columnCount(), 3);
    // setCell takes the column first, then the row. Row 0 is the fixed title row, so "K" becomes
    // the title of column 2.
    g.setCell(2, 0, QStringLiteral("K"));
    g.setCell(1, 3, QStringLiteral("4,5"));
    QCOMPARE(g.cell(2, 0), QStringLiteral("K"));
    QCOMPARE(g.cell(1, 3), QStringLiteral("4,5"));
    QCOMPARE(g.cell(0, 0), QString());
    QCOMPARE(g.cell(1, 2), QString());
    // Cells never set, or outside the grid, read as an empty string.
    QCOMPARE(g.cell(5, 5), QString());
    // the fixed row is the title, the others plain cells
    QCOMPARE(g.horizontalHeaderItem(2)->text(), QStringLiteral("K"));
    // Grid row 3 is model row 2, because the title row is not part of the model's rows.
    QCOMPARE(g.model()->index(2, 1).data().toString(), QStringLiteral("4,5"));

    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // Neither typing nor F2 opens an editor: the cells are selectable but not editable, and "4,5"
    // is unchanged.
    g.setCurrentCell(2, 1);
    QTest::keyClick(&g, Qt::Key_5);
    QTest::keyClick(&g, Qt::Key_F2);
    QCOMPARE(g.cell(1, 3), QStringLiteral("4,5"));
    QVERIFY(!(g.item(2, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(g.item(2, 1)->flags() & Qt::ItemIsSelectable);

    g.setColumnWidth(0, 40);
    QCOMPARE(g.columnWidth(0), 40);
    // false turns the scroll bars off.
    g.setScrollBars(false);
    QCOMPARE(g.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // fewer rows keep what remains
    g.setRowCount(2);
    QCOMPARE(g.rowCount(), 2);
    QCOMPARE(g.cell(2, 0), QStringLiteral("K"));
}

QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
