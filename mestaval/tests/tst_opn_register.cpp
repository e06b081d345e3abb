// Mestaval's register tab, driven as a person would: clicks on grid cells,
// typing, the pointer entering the daily grid, navigator buttons; every
// question scripted. The patients, their days and each day's hours; the
// count and the sum; the charts; the questions before every store and
// delete; the refreshes that read a patient's days and a day's hours anew,
// which never lose a row still being edited.

#include "opn.h"

#include "platform/data/connection.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dblabel.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/shapebutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

using platform::data::DataSetState;
using platform::dialogs::Box;
using platform::dialogs::Button;
using platform::dialogs::Icon;
using platform::dialogs::Kind;
using platform::ui::DbGrid;
using platform::ui::NavButton;
using testsupport::DialogScript;

namespace {

const QString kStoreCaption = QStringLiteral("Подтвердите сохранение изменений");
const QString kStoreText = QStringLiteral("Хотите занести текущую запись в базу данных?");
const QString kDeleteCaption = QStringLiteral("Подтвердите удаление записи");
const QString kDeleteText = QStringLiteral("Действительно хотите удалить запись?");

// Two patients; the first has three days entered out of order, the second
// none. The first day (03.03) has three hours out of order, the second
// (01.03) none, the third (02.03) one.
const char *const kSeed =
    "INSERT INTO fio(fio) VALUES ('Иванов И.И.'), ('Петров П.П.');"
    "INSERT INTO SUT(IDN, SUT, SUTML) VALUES (1, '2024-03-03 00:00:00', 1650), (1, '2024-03-01 00:00:00', 480),"
    " (1, '2024-03-02 00:00:00', 920);"
    "INSERT INTO VREMIA(IDT, VREMIA, ML) VALUES (1, '1899-12-30 10:00:00', 60), (1, '1899-12-30 08:00:00', 40),"
    " (1, '1899-12-30 09:00:00', 55), (3, '1899-12-30 08:00:00', 20);";

void settle()
{
    // Queued work: an editor's commit, a grid's report of the pointer.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct SeededDb : testsupport::WorkingDb {
    SeededDb() : WorkingDb(testsupport::readFile(QFINDTESTDATA("../schema.sql")), QStringLiteral("Mestaval.mdb"))
    {
        exec(QString::fromUtf8(kSeed));
    }
};

// The window on a fresh copy of the seeded database, on the register tab.
struct Register {
    SeededDb db;
    DialogScript dialogs;
    TForm1 f;
    bool shown = false;

    Register()
    {
        f.show();
        QApplication::setActiveWindow(&f);
        shown = QTest::qWaitForWindowActive(&f);
        QTest::mouseClick(f.LMDShapeLabelButton1, Qt::LeftButton);
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        settle();
        dialogs.clear();
    }

    static QModelIndex index(DbGrid *g, int row, int col) { return g->model()->index(row, col); }
    static QString cell(DbGrid *g, int row, int col) { return index(g, row, col).data().toString(); }
    static QStringList column(DbGrid *g, int col)
    {
        QStringList texts;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            texts << cell(g, r, col);
        return texts;
    }
    static void click(DbGrid *g, int row, int col)
    {
        // Within what the viewport shows of the cell (the name column is
        // wider than its pane).
        const QRect shown = g->visualRect(index(g, row, col)) & g->viewport()->rect();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, shown.center());
        settle();
    }
    // Keys go where a person's would: to the focused widget (an open editor).
    static void type(const QString &text)
    {
        for (QChar c : text) {
            QWidget *w = QApplication::focusWidget();
            QVERIFY2(w, "nothing has the focus");
            testsupport::typeText(w, QString(c));
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        settle();
    }
    static void press(platform::ui::DbNavigator *n, NavButton b)
    {
        QTest::mouseClick(n->button(b), Qt::LeftButton);
        settle();
    }
    // The pointer comes onto the daily grid from outside.
    void enterDays()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(f.cxGrid1, &leave);
        const QPointF at(5, 5);
        QEnterEvent enter(at, at, f.cxGrid1->mapToGlobal(at));
        QCoreApplication::sendEvent(f.cxGrid1, &enter);
        settle();
    }
    qint64 stored(const QString &sql) const
    {
        platform::data::Connection c(db.path());
        const auto rs = c.select(sql);
        return rs.rows.empty() || rs.rows[0][0].isNull() ? -1 : rs.rows[0][0].toLongLong();
    }
    QString sum() const { return f.LMDDBLEDLabel1->text(); }
    QString count() const { return f.LMDDBLEDLabel2->text(); }
    QStringList boxTexts() const { return dialogs.texts(); }
};

QList<double> ys(const QList<QPointF> &points)
{
    QList<double> out;
    for (const QPointF &p : points)
        out << p.y();
    return out;
}

bool ascendingX(const QList<QPointF> &points)
{
    for (int i = 1; i < points.size(); ++i)
        if (points[i - 1].x() >= points[i].x())
            return false;
    return true;
}

} // namespace

Q_DECLARE_METATYPE(platform::dialogs::Button)

class TestOpnRegister : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void layoutOfTheTab();
    void readOutsBlankWithoutAValue();
    void chartsDrawByXWhateverTheGridOrder();
    void storingAPatientAsksAndCounts_data();
    void storingAPatientAsksAndCounts();
    void deleteAsksTheTwoQuestions_data();
    void deleteAsksTheTwoQuestions();
    void sumFollowsStoredAndDeletedHoursNotTyping();
    void newRowsTakeTheirLinks();
    void cellClickShowsTheFirstDayAnew();
    void refreshesStoreTheRowBeingEditedFirst_data();
    void refreshesStoreTheRowBeingEditedFirst();
    void badInputIsRefusedAndKeptForCorrection();
    void leavingWithARowBeingEdited_data();
    void leavingWithARowBeingEdited();
};

void TestOpnRegister::layoutOfTheTab()
{
    Register r;
    TForm1 &f = r.f;
    QVERIFY(r.shown);
    QCOMPARE(f.LMD2PaneSplitCtrl1->sizes().value(0), 169);
    QCOMPARE(f.Panel6->height(), 164);
    QCOMPARE(f.Panel8->width(), 167);
    QCOMPARE(f.Panel9->width(), 167);
    QCOMPARE(f.GroupBox3->title(), QStringLiteral("Больной"));
    QCOMPARE(f.GroupBox1->title(), QStringLiteral("Суточный диурез"));
    QCOMPARE(f.GroupBox2->title(), QStringLiteral("Почасовой диурез"));
    for (QLabel *l : {f.Label28, f.Label27})
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(f.Label28->text(), QStringLiteral("Больных"));
    QCOMPARE(f.Label27->text(), QStringLiteral("Сумма (мл)"));
    for (platform::ui::DbLedLabel *led : {f.LMDDBLEDLabel1, f.LMDDBLEDLabel2}) {
        QCOMPARE(led->hSegment(), 5);
        QCOMPARE(led->vSegment(), 4);
        QCOMPARE(led->thickness(), 1);
    }

    // Captions and widths; the dates and times whole in their 48 px.
    const struct {
        DbGrid *grid;
        QStringList captions;
        QList<int> widths;
    } grids[] = {
        {f.DBGrid1, {QStringLiteral("Ф.И.О. больного")}, {}},
        {f.cxGrid1, {QStringLiteral("Дата"), QStringLiteral("Кол. мочи(мл)")}, {48, 79}},
        {f.cxGrid2, {QStringLiteral("Время"), QStringLiteral("Кол. мочи(мл)")}, {48, 79}},
    };
    for (const auto &g : grids) {
        QCOMPARE(g.grid->model()->columnCount(), g.captions.size());
        for (int c = 0; c < g.captions.size(); ++c) {
            QCOMPARE(g.grid->model()->headerData(c, Qt::Horizontal).toString(), g.captions[c]);
            if (!g.widths.isEmpty())
                QCOMPARE(g.grid->columnWidth(c), g.widths[c]);
        }
        QVERIFY(g.grid->showIndicator());
    }
    for (DbGrid *g : {f.cxGrid1, f.cxGrid2}) {
        const QFontMetrics fm(g->font());
        QVERIFY2(fm.horizontalAdvance(Register::cell(g, 0, 0)) <= 48 - 4, qPrintable(Register::cell(g, 0, 0)));
    }
    QCOMPARE(Register::cell(f.cxGrid1, 0, 0), QStringLiteral("03.03.24"));
    QCOMPARE(Register::cell(f.cxGrid2, 0, 0), QStringLiteral("10:00:00"));
    QCOMPARE(f.cxGrid1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Exactly the buttons given; flat, no hints, none offers Cancel.
    const QList<NavButton> detail = {NavButton::Prior, NavButton::Next, NavButton::Insert, NavButton::Delete,
                                     NavButton::Edit, NavButton::Post, NavButton::Refresh};
    QCOMPARE(f.DBNavigator1->visibleButtons(),
             (QList<NavButton>{NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                               NavButton::Insert, NavButton::Delete, NavButton::Edit, NavButton::Post}));
    QCOMPARE(f.DBNavigator2->visibleButtons(), detail);
    QCOMPARE(f.DBNavigator3->visibleButtons(), detail);
    for (platform::ui::DbNavigator *n : {f.DBNavigator1, f.DBNavigator2, f.DBNavigator3}) {
        QVERIFY(n->isFlat() && n->confirmDelete() && !n->showHints());
        for (NavButton b : n->visibleButtons())
            QVERIFY2(n->button(b)->isVisible() && n->rect().contains(n->button(b)->geometry()),
                     qPrintable(n->objectName()));
    }

    const struct {
        platform::ui::DbLineChart *chart;
        QString title;
        QColor shade;
    } charts[] = {
        {f.DBChart1, QStringLiteral("Динамика суточного диуреза"), QColor(114, 114, 114)},
        {f.DBChart2, QStringLiteral("Динамика почасового диуреза"), QColor(122, 122, 122)},
    };
    for (const auto &c : charts) {
        QCOMPARE(c.chart->title(), c.title);
        QCOMPARE(c.chart->chart()->titleBrush().color(), QColor(Qt::white));
        QCOMPARE(c.chart->chart()->titleFont().pixelSize(), 11);
        QCOMPARE(c.chart->series()->pen().color(), QColor(Qt::red));
        QVERIFY(!c.chart->series()->pointsVisible() && !c.chart->series()->pointLabelsVisible());
        QVERIFY(!c.chart->isLegendVisible());
        const QGradientStops stops = c.chart->chart()->backgroundBrush().gradient()->stops();
        QCOMPARE(stops.first().second, QColor(192, 192, 192));
        QCOMPARE(stops.last().second, c.shade);
        QCOMPARE(c.chart->lineWidth(), 4);
        QCOMPARE(c.chart->frameShadow(), QFrame::Sunken);
    }
    QCOMPARE(f.DBChart1->panelColor(), QColor(192, 192, 192));

    // The day over the hourly chart's top right corner, in aqua.
    const QRect label(f.LMDDBSimpleLabel1->mapTo(f.DBChart2, QPoint(0, 0)), f.LMDDBSimpleLabel1->size());
    QVERIFY(f.DBChart2->rect().contains(label));
    QVERIFY(label.left() > f.DBChart2->width() / 2 && label.top() < f.DBChart2->height() / 4);
    QCOMPARE(f.LMDDBSimpleLabel1->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    QCOMPARE(f.LMDDBSimpleLabel1->text(), QStringLiteral("03.03.2024"));
    QVERIFY(QFontMetrics(f.LMDDBSimpleLabel1->font()).horizontalAdvance(f.LMDDBSimpleLabel1->text())
            <= f.LMDDBSimpleLabel1->width());
}

// The sum of a day without hours and of a patient without days is blank,
// not 0; without a day the day label is blank too.
void TestOpnRegister::readOutsBlankWithoutAValue()
{
    Register r;
    TForm1 &f = r.f;
    QCOMPARE(r.count(), QStringLiteral("2"));
    QCOMPARE(r.sum(), QStringLiteral("155"));

    Register::click(f.cxGrid1, 1, 1); // 01.03: no hours
    QCOMPARE(f.LMDDBSimpleLabel1->text(), QStringLiteral("01.03.2024"));
    QCOMPARE(f.cxGrid2->currentRecordRow(), -1);
    QCOMPARE(r.sum(), QString());
    QVERIFY(f.DBChart2->points().isEmpty());

    Register::click(f.cxGrid1, 2, 1); // 02.03: one hour
    QCOMPARE(r.sum(), QStringLiteral("20"));

    Register::click(f.DBGrid1, 1, 0); // no days
    QVERIFY(f.ADOTable2->isEmpty());
    QCOMPARE(f.LMDDBSimpleLabel1->text(), QString());
    QCOMPARE(r.sum(), QString());
    QVERIFY(f.DBChart1->points().isEmpty() && f.DBChart2->points().isEmpty());
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestOpnRegister::chartsDrawByXWhateverTheGridOrder()
{
    Register r;
    TForm1 &f = r.f;
    QCOMPARE(Register::column(f.cxGrid1, 0),
             (QStringList{QStringLiteral("03.03.24"), QStringLiteral("01.03.24"), QStringLiteral("02.03.24")}));
    QVERIFY(ascendingX(f.DBChart1->points()));
    QCOMPARE(ys(f.DBChart1->points()), (QList<double>{480, 920, 1650}));
    QCOMPARE(f.DBChart1->scaleX(), platform::ui::ChartScale::Date);

    QCOMPARE(Register::column(f.cxGrid2, 0),
             (QStringList{QStringLiteral("10:00:00"), QStringLiteral("08:00:00"), QStringLiteral("09:00:00")}));
    QVERIFY(ascendingX(f.DBChart2->points()));
    QCOMPARE(ys(f.DBChart2->points()), (QList<double>{40, 55, 60}));
    QCOMPARE(f.DBChart2->scaleX(), platform::ui::ChartScale::TimeOfDay);
    QCOMPARE(f.DBChart2->axisLabels(Qt::Horizontal).first(), QStringLiteral("08:00"));

    // A stored hour takes its place on the chart by its time, not its row.
    Register::click(f.cxGrid2, 0, 1);
    Register::type(QStringLiteral("90"));
    r.dialogs.answer(Button::Yes);
    Register::press(f.DBNavigator3, NavButton::Post);
    QCOMPARE(Register::column(f.cxGrid2, 1), (QStringList{QStringLiteral("90"), QStringLiteral("40"),
                                                          QStringLiteral("55")}));
    QCOMPARE(ys(f.DBChart2->points()), (QList<double>{40, 55, 90}));
}

void TestOpnRegister::storingAPatientAsksAndCounts_data()
{
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Yes") << Button::Yes << true;
    QTest::newRow("No") << Button::No << false;
    QTest::newRow("Cancel") << Button::Cancel << false;
    QTest::newRow("box closed") << Button::None << false;
}

void TestOpnRegister::storingAPatientAsksAndCounts()
{
    QFETCH(Button, answer);
    QFETCH(bool, stored);
    Register r;
    TForm1 &f = r.f;
    Register::press(f.DBNavigator1, NavButton::Insert);
    QCOMPARE(f.ADOTable1->state(), DataSetState::Insert);
    Register::click(f.DBGrid1, f.DBGrid1->currentRecordRow(), 0);
    Register::type(QStringLiteral("Сидоров С.С."));
    r.dialogs.answer(answer);
    Register::press(f.DBNavigator1, NavButton::Post);

    QCOMPARE(r.dialogs.shown.size(), 1);
    const Box &box = r.dialogs.shown[0];
    QCOMPARE(box.kind, Kind::MessageBox);
    QCOMPARE(box.caption, kStoreCaption);
    QCOMPARE(box.text, kStoreText);
    QCOMPARE(box.buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel}));
    QCOMPARE(box.icon, Icon::Question);

    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM fio")), stored ? 3 : 2);
    QCOMPARE(r.count(), stored ? QStringLiteral("3") : QStringLiteral("2"));
    QCOMPARE(f.ADOTable1->state(), stored ? DataSetState::Browse : DataSetState::Insert);
    QCOMPARE(f.ADOTable1fio->asString(), QStringLiteral("Сидоров С.С."));
}

void TestOpnRegister::deleteAsksTheTwoQuestions_data()
{
    QTest::addColumn<int>("row");              // the patient's row: 0 has days, 1 none
    QTest::addColumn<QList<Button>>("answers"); // the platform's question, then the program's
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("deleted");
    const QList<Button> both = {Button::Ok, Button::Yes};
    QTest::newRow("both accepted") << 1 << both << 2 << true;
    QTest::newRow("platform's question cancelled") << 1 << QList<Button>{Button::Cancel} << 1 << false;
    QTest::newRow("program's question: No") << 1 << QList<Button>{Button::Ok, Button::No} << 2 << false;
    QTest::newRow("program's question: Cancel") << 1 << QList<Button>{Button::Ok, Button::Cancel} << 2 << false;
    // The file keeps a patient with days; its plain message follows.
    QTest::newRow("patient with days") << 0 << both << 3 << false;
}

void TestOpnRegister::deleteAsksTheTwoQuestions()
{
    QFETCH(int, row);
    QFETCH(QList<Button>, answers);
    QFETCH(int, boxes);
    QFETCH(bool, deleted);
    Register r;
    TForm1 &f = r.f;
    Register::click(f.DBGrid1, row, 0);
    for (Button b : answers)
        r.dialogs.answer(b);
    Register::press(f.DBNavigator1, NavButton::Delete);

    QCOMPARE(r.dialogs.shown.size(), boxes);
    QCOMPARE(r.dialogs.shown[0].kind, Kind::MessageDlg);
    QCOMPARE(r.dialogs.shown[0].text, QStringLiteral("Delete record?"));
    if (boxes > 1) {
        QCOMPARE(r.dialogs.shown[1].kind, Kind::MessageBox);
        QCOMPARE(r.dialogs.shown[1].caption, kDeleteCaption);
        QCOMPARE(r.dialogs.shown[1].text, kDeleteText);
        QCOMPARE(r.dialogs.shown[1].buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel}));
        QCOMPARE(r.dialogs.shown[1].icon, Icon::Question);
    }
    if (boxes > 2)
        QCOMPARE(r.dialogs.shown[2].text, QStringLiteral("ADOTable1: Cannot delete this record: other records "
                                                         "still refer to it. Delete those first."));
    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM fio")), deleted ? 1 : 2);
    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM SUT")), 3);
    QCOMPARE(r.count(), deleted ? QStringLiteral("1") : QStringLiteral("2"));
    QCOMPARE(f.ADOTable1->rowCount(), deleted ? 1 : 2);
}

// Typing a volume leaves the sum as it is; storing it, or deleting an hour
// (Ctrl+Delete in the grid asks both questions too), shows the new sum at once.
void TestOpnRegister::sumFollowsStoredAndDeletedHoursNotTyping()
{
    Register r;
    TForm1 &f = r.f;
    Register::click(f.cxGrid2, 1, 1); // 08:00, 40
    Register::type(QStringLiteral("100"));
    QCOMPARE(f.ADOTable3->state(), DataSetState::Edit);
    QCOMPARE(r.sum(), QStringLiteral("155"));
    r.dialogs.answer(Button::Yes);
    Register::key(Qt::Key_Return);
    Register::press(f.DBNavigator3, NavButton::Post);
    QCOMPARE(r.boxTexts(), QStringList{kStoreText});
    QCOMPARE(r.stored(QStringLiteral("SELECT ML FROM VREMIA WHERE ID=2")), 100);
    QCOMPARE(r.sum(), QStringLiteral("215"));

    r.dialogs.clear();
    Register::click(f.cxGrid2, 0, 1); // 10:00, 60
    r.dialogs.answer(Button::Ok).answer(Button::Yes);
    Register::key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(r.boxTexts(), (QStringList{QStringLiteral("Delete record?"), kDeleteText}));
    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM VREMIA WHERE IDT=1")), 2);
    QCOMPARE(r.sum(), QStringLiteral("155"));
}

// A new day takes the current patient, a new hour the current day; the
// user types neither.
void TestOpnRegister::newRowsTakeTheirLinks()
{
    Register r;
    TForm1 &f = r.f;
    Register::click(f.cxGrid1, 2, 1); // 02.03, ID 3
    Register::press(f.DBNavigator3, NavButton::Insert);
    Register::click(f.cxGrid2, f.cxGrid2->currentRecordRow(), 1);
    Register::type(QStringLiteral("35"));
    r.dialogs.answer(Button::Yes);
    Register::press(f.DBNavigator3, NavButton::Post);
    QCOMPARE(r.stored(QStringLiteral("SELECT IDT FROM VREMIA WHERE ML=35")), 3);
    QCOMPARE(r.sum(), QStringLiteral("55"));

    Register::click(f.DBGrid1, 1, 0); // Петров, ID 2, no days
    Register::press(f.DBNavigator2, NavButton::Insert);
    Register::click(f.cxGrid1, f.cxGrid1->currentRecordRow(), 1);
    Register::type(QStringLiteral("1200"));
    r.dialogs.answer(Button::Yes);
    Register::press(f.DBNavigator2, NavButton::Post);
    QCOMPARE(r.stored(QStringLiteral("SELECT IDN FROM SUT WHERE SUTML=1200")), 2);
    QCOMPARE(r.boxTexts(), (QStringList{kStoreText, kStoreText}));

    // A day begun for a patient not stored yet: the patient's store question
    // comes first, so that the day has his ID; both are then stored.
    r.dialogs.clear();
    Register::press(f.DBNavigator1, NavButton::Insert);
    Register::click(f.DBGrid1, f.DBGrid1->currentRecordRow(), 0);
    Register::type(QStringLiteral("Orlov"));
    r.dialogs.answer(Button::Yes);
    Register::press(f.DBNavigator2, NavButton::Insert);
    QCOMPARE(r.boxTexts(), QStringList{kStoreText});
    const qint64 orlov = r.stored(QStringLiteral("SELECT ID FROM fio WHERE fio='Orlov'"));
    QVERIFY(orlov > 0);
    QCOMPARE(r.count(), QStringLiteral("3"));
    Register::click(f.cxGrid1, f.cxGrid1->currentRecordRow(), 1);
    Register::type(QStringLiteral("900"));
    r.dialogs.answer(Button::Yes);
    Register::press(f.DBNavigator2, NavButton::Post);
    QCOMPARE(r.stored(QStringLiteral("SELECT IDN FROM SUT WHERE SUTML=900")), orlov);
    QCOMPARE(r.boxTexts(), (QStringList{kStoreText, kStoreText}));
}

// A click on a patient's cell reads the days anew and shows the first one
// with its hours, even when another day of that patient was chosen.
void TestOpnRegister::cellClickShowsTheFirstDayAnew()
{
    Register r;
    TForm1 &f = r.f;
    Register::click(f.cxGrid1, 2, 1);
    QCOMPARE(f.ADOTable2SUTML->asInteger(), 920);
    // Another copy of the program adds a day and an hour meanwhile.
    r.db.exec(QStringLiteral("INSERT INTO SUT(IDN, SUT, SUTML) VALUES (1, '2024-03-04 00:00:00', 700);"
                             "INSERT INTO VREMIA(IDT, VREMIA, ML) VALUES (1, '1899-12-30 11:00:00', 45);"));

    Register::click(f.DBGrid1, 0, 0);
    QCOMPARE(f.ADOTable2->currentRow(), 0);
    QCOMPARE(f.LMDDBSimpleLabel1->text(), QStringLiteral("03.03.2024"));
    QCOMPARE(f.ADOTable2->rowCount(), 4);
    QCOMPARE(f.ADOTable3->rowCount(), 4);
    QCOMPARE(f.ADOTable3->currentRow(), 0);
    QCOMPARE(r.sum(), QStringLiteral("200"));
    QCOMPARE(f.DBChart1->points().size(), 4);

    // The pointer entering the daily grid reads the day's hours anew.
    r.db.exec(QStringLiteral("INSERT INTO VREMIA(IDT, VREMIA, ML) VALUES (1, '1899-12-30 12:00:00', 30);"));
    Register::click(f.cxGrid2, 2, 1);
    r.enterDays();
    QCOMPARE(f.ADOTable3->rowCount(), 5);
    QCOMPARE(f.ADOTable3->currentRow(), 0);
    QCOMPARE(f.DBChart2->points().size(), 5);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestOpnRegister::refreshesStoreTheRowBeingEditedFirst_data()
{
    QTest::addColumn<bool>("byClick"); // a click on the patient's cell, else the pointer entering the days
    QTest::addColumn<bool>("editDay"); // the row being edited is a day, else an hour
    QTest::addColumn<Button>("answer");
    for (const bool byClick : {true, false})
        for (const bool editDay : {false, true}) {
            if (editDay && !byClick)
                continue; // entering the days reads only the hours anew
            for (const Button b : {Button::Yes, Button::No, Button::Cancel})
                QTest::addRow("%s, %s, %s", byClick ? "cell click" : "pointer entering", editDay ? "day" : "hour",
                              b == Button::Yes ? "Yes" : b == Button::No ? "No" : "Cancel")
                    << byClick << editDay << b;
        }
}

// Reading the days or hours anew would drop a row still being edited: it is
// stored first, with its question. Yes stores it and the refresh goes on;
// any other answer keeps it in editing as typed, and nothing is read anew.
void TestOpnRegister::refreshesStoreTheRowBeingEditedFirst()
{
    QFETCH(bool, byClick);
    QFETCH(bool, editDay);
    QFETCH(Button, answer);
    Register r;
    TForm1 &f = r.f;
    platform::data::Table *edited = editDay ? f.ADOTable2 : f.ADOTable3;
    DbGrid *grid = editDay ? f.cxGrid1 : f.cxGrid2;
    const QString column = editDay ? QStringLiteral("SUTML FROM SUT") : QStringLiteral("ML FROM VREMIA");
    Register::click(grid, 1, 1); // the second row: a refresh goes back to the first
    const qint64 id = edited->fieldByName(QStringLiteral("ID"))->asInteger();
    Register::type(QStringLiteral("77")); // the cell editor stays open
    // Another copy adds an hour to the day: a refresh shows it.
    r.db.exec(QStringLiteral("INSERT INTO VREMIA(IDT, VREMIA, ML) VALUES (%1, '1899-12-30 07:00:00', 5);")
                  .arg(f.ADOTable2ID->asInteger()));
    const int hours = f.ADOTable3->rowCount();
    r.dialogs.answer(answer);

    if (byClick)
        Register::click(f.DBGrid1, 0, 0);
    else
        r.enterDays();

    QCOMPARE(r.boxTexts(), QStringList{kStoreText});
    const qint64 inFile = r.stored(QStringLiteral("SELECT %1 WHERE ID=%2").arg(column).arg(id));
    if (answer == Button::Yes) {
        QCOMPARE(inFile, 77);
        QCOMPARE(edited->state(), DataSetState::Browse);
        QCOMPARE(edited->currentRow(), 0);
        QVERIFY(f.ADOTable3->rowCount() != hours || editDay); // read anew
    } else {
        QVERIFY(inFile != 77);
        QCOMPARE(edited->state(), DataSetState::Edit);
        QCOMPARE(edited->fieldByName(editDay ? QStringLiteral("SUTML") : QStringLiteral("ML"))->asInteger(), 77);
        QCOMPARE(edited->currentRow(), 1);
        QCOMPARE(f.ADOTable3->rowCount(), hours); // not read anew
    }
}

void TestOpnRegister::badInputIsRefusedAndKeptForCorrection()
{
    Register r;
    TForm1 &f = r.f;

    // A volume that is no whole number: the field's message, the row kept
    // in editing for a correction, nothing written, even by the Post button.
    Register::click(f.cxGrid2, 0, 1);
    Register::type(QStringLiteral("1-2"));
    Register::key(Qt::Key_Return);
    const QString refused = QStringLiteral("'1-2' is not a valid integer value");
    QCOMPARE(r.boxTexts(), QStringList{refused});
    Register::press(f.DBNavigator3, NavButton::Post); // refused again, never asked to store
    QCOMPARE(r.boxTexts(), (QStringList{refused, refused}));
    QCOMPARE(f.ADOTable3->state(), DataSetState::Edit);
    QCOMPARE(r.stored(QStringLiteral("SELECT ML FROM VREMIA WHERE ID=1")), 60);
    QVERIFY(f.isVisible());
    Register::key(Qt::Key_Escape);
    QCOMPARE(f.ADOTable3->state(), DataSetState::Browse);

    // A name stops at 50 characters.
    r.dialogs.clear();
    Register::click(f.DBGrid1, 1, 0);
    Register::type(QString(55, QChar(0x0416)));
    r.dialogs.answer(Button::Yes);
    Register::key(Qt::Key_Return);
    Register::press(f.DBNavigator1, NavButton::Post);
    QCOMPARE(f.ADOTable1fio->asString(), QString(50, QChar(0x0416)));
    QCOMPARE(r.stored(QStringLiteral("SELECT length(fio) FROM fio WHERE ID=2")), 50);

    // An hour where there is no day would belong nowhere: it is refused as
    // it would be begun, in words the user can act on, before anything is
    // typed into it.
    r.dialogs.clear();
    QVERIFY(f.ADOTable2->isEmpty());
    Register::press(f.DBNavigator3, NavButton::Insert);
    QCOMPARE(r.boxTexts(), QStringList{QStringLiteral("ADOTable3: Cannot store this record: the record it belongs "
                                                      "to is not chosen or not stored yet.")});
    QCOMPARE(f.ADOTable3->state(), DataSetState::Browse);
    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM VREMIA")), 4);

    // A table gone from the file when the hours are read anew: its message,
    // and the window stays.
    r.dialogs.clear();
    Register::click(f.DBGrid1, 0, 0);
    r.db.exec(QStringLiteral("ALTER TABLE VREMIA RENAME TO VREMIA_OLD;"));
    r.enterDays();
    QCOMPARE(r.dialogs.shown.size(), 1);
    QVERIFY(r.dialogs.shown[0].text.contains(QStringLiteral("VREMIA")));
    QVERIFY(f.isVisible());
}

void TestOpnRegister::leavingWithARowBeingEdited_data()
{
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<qint64>("inFile");
    QTest::newRow("Yes stores it") << Button::Yes << true << qint64(77);
    QTest::newRow("No leaves without it") << Button::No << true << qint64(60);
    QTest::newRow("Cancel stays, the row as typed") << Button::Cancel << false << qint64(60);
}

// Closing the window does not drop an hour still being typed: after the
// Exit prompt, its store question.
void TestOpnRegister::leavingWithARowBeingEdited()
{
    QFETCH(Button, answer);
    QFETCH(bool, closed);
    QFETCH(qint64, inFile);
    Register r;
    TForm1 &f = r.f;
    Register::click(f.cxGrid2, 0, 1);
    Register::type(QStringLiteral("77"));
    r.dialogs.answer(Button::Yes).answer(answer);
    QTest::mouseClick(f.LMDShapeLabelButton4, Qt::LeftButton);
    settle();
    QCOMPARE(r.boxTexts(), (QStringList{QStringLiteral("Вы действительно хотите выйти из программы?"), kStoreText}));
    QCOMPARE(f.isVisible(), !closed);
    QCOMPARE(r.stored(QStringLiteral("SELECT ML FROM VREMIA WHERE ID=1")), inFile);
    if (!closed)
        QCOMPARE(f.ADOTable3ML->asInteger(), 77);
}

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    app.setQuitOnLastWindowClosed(false);
    TestOpnRegister test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opn_register.moc"
