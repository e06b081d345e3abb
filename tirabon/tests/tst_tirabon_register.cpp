// Tirabon's register on the working page: the patient pane and its count,
// the glucose and pH grids, navigators and charts, the weight check, and
// the handlers that read results, readings and the count anew, storing
// what the user is still typing first.

#include "gluc.h"

#include "platform/data/connection.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dblabel.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/ledlabel.h"
#include "platform/ui/shapebutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <memory>

using platform::data::Connection;
using platform::data::DataSetState;
using platform::ui::DbGrid;
using platform::ui::DbNavigator;
using platform::ui::NavButton;
using testsupport::Button;
using testsupport::DialogScript;

namespace {

QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// Two named patients; the first has three results, listed out of date
// order, and the first result three readings, out of time order. The
// second result's glucose is 0, the first's base excess -5,3.
const char *const kRows =
    "INSERT INTO gl1(fio, dia, m) VALUES ('Ivanov', 'DKA', 80), ('Petrov', NULL, 72.5);"
    "INSERT INTO gl2(idgl, data, gluc, pH, ABE) VALUES (1, '2004-03-02 00:00:00', 14.2, 7.21, -5.3),"
    " (1, '2004-03-01 00:00:00', 0, 7.3, NULL), (1, '2004-03-03 00:00:00', 9.6, 7.35, 2);"
    "INSERT INTO gl3(idg, time, gluc, pH) VALUES (1, '1899-12-30 12:00:00', 11, 7.3),"
    " (1, '1899-12-30 08:00:00', 14.2, 7.25), (1, '1899-12-30 20:00:00', 9.1, 7.33);";

// The main window on the working page, over a database in a temporary
// working directory.
struct Fixture {
    testsupport::TempDb db{schema(), tirabon::kDatabaseFile};
    QString oldDir = QDir::currentPath();
    DialogScript dialogs;
    std::unique_ptr<TForm1> form;

    explicit Fixture(bool filled = true, const QString &moreRows = QString())
    {
        if (filled)
            db.exec(QString::fromUtf8(kRows) + moreRows);
        QDir::setCurrent(db.dir());
        form = std::make_unique<TForm1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window did not show");
        QTest::mouseClick(form->LMDShapeLabelButton1, Qt::LeftButton); // "Дальше"
    }
    ~Fixture()
    {
        form.reset();
        QDir::setCurrent(oldDir);
    }

    // What another copy of the program, or another client, does meanwhile.
    void elsewhere(const QString &sql) const { db.exec(sql); }
    QVariant stored(const QString &sql) const
    {
        Connection c(db.path());
        const auto rows = c.select(sql).rows;
        return rows.empty() ? QVariant() : rows[0][0];
    }

    QString count() const { return form->LMDDBLEDLabel16->text(); }
    static QString cell(DbGrid *g, int row, int col) { return g->model()->index(row, col).data().toString(); }
    static QPoint cellCentre(DbGrid *g, int row, int col)
    {
        return g->visualRect(g->model()->index(row, col)).center();
    }
    static void click(DbGrid *g, int row, int col)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, row, col));
    }
    // The pointer comes onto a grid from outside it; the grid reports it
    // once the event is done.
    static void enter(QWidget *w)
    {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
        QCoreApplication::processEvents();
    }
    // Opens the cell's editor with F2, as a user would, and types over its text.
    static QLineEdit *typeInCell(DbGrid *g, int row, int col, const QString &text)
    {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, col));
        QTest::keyClick(g, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!editor)
            return nullptr;
        editor->selectAll();
        testsupport::typeText(editor, text);
        return editor;
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        testsupport::typeText(box, text);
    }
    void navigate(DbNavigator *n, NavButton b) { QTest::mouseClick(n->button(b), Qt::LeftButton); }
};

QList<double> xs(QLineSeries *s)
{
    QList<double> out;
    for (const QPointF &p : s->points())
        out << p.x();
    return out;
}

} // namespace

class TestRegister : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void gridsNavigatorsAndTexts();
    void chartsAndDateLabels();
    void emptyDatabase();
    void namedPatientsCounted();
    void weightBox_data();
    void weightBox();
    void closingStoresWhatIsBeingTyped_data();
    void closingStoresWhatIsBeingTyped();
    void nameAndConversionLimits();
    void reopenStoresTypingFirst_data();
    void reopenStoresTypingFirst();
    void cellClickRereadsFromFirstRows();
    void pointerRecountsKeyboardReopensNothing();
    void chartsInDateAndTimeOrder();
    void formattedValuesShownNeverWrittenBack();

private:
    QLocale savedLocale_;
};

void TestRegister::initTestCase()
{
    // The program's texts are written for Russian settings: decimal comma.
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestRegister::cleanupTestCase() { QLocale::setDefault(savedLocale_); }

// Captions, column titles, widths and editors, the navigators' buttons:
// texts with look-alike letters are checked by their code points.
void TestRegister::gridsNavigatorsAndTexts()
{
    Fixture fx;
    TForm1 &f = *fx.form;

    struct GridWanted {
        DbGrid *grid;
        QStringList titles;
        QList<int> widths;
        QList<DbGrid::Column::Editor> editors;
        bool verticalOnly;
    };
    using E = DbGrid::Column::Editor;
    const QList<GridWanted> grids{
        {f.cxGrid1, {"Дата", "Глюкоза (ммоль/л)"}, {59, 95}, {E::Date, E::Default}, false},
        {f.cxGrid2,
         {"Время", "Глюкоза (ммоль/л)", "Доза инсулина (ЕД)"},
         {51, 61, 56},
         {E::Time, E::Default, E::Default},
         true},
        {f.cxGrid3, {"Дата", "pH"}, {58, 36}, {E::Default, E::Default}, true},
        {f.cxGrid4, {"Время", "pH"}, {53, 38}, {E::Time, E::Default}, true},
    };
    for (const GridWanted &g : grids) {
        const QString name = g.grid->objectName();
        QCOMPARE(g.grid->model()->columnCount(), g.titles.size());
        for (int c = 0; c < g.titles.size(); ++c) {
            QCOMPARE(g.grid->model()->headerData(c, Qt::Horizontal).toString(), g.titles[c]);
            QCOMPARE(g.grid->columnWidth(c), g.widths[c]);
            QCOMPARE(g.grid->columns()[c].editor, g.editors[c]);
        }
        QVERIFY2(g.grid->showIndicator(), qPrintable(name));
        QVERIFY2(!g.grid->showNewItemRow(), qPrintable(name));
        QCOMPARE(g.grid->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff, g.verticalOnly);
        QVERIFY(g.grid->horizontalHeader()->defaultAlignment() & Qt::AlignHCenter);
    }
    // "pH" of the headers in Latin letters.
    QCOMPARE(f.cxGrid3->model()->headerData(1, Qt::Horizontal).toString(), QLatin1String("pH"));
    QCOMPARE(Fixture::cell(f.DBGrid1, 0, 0), QStringLiteral("Ivanov"));
    QCOMPARE(f.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Фамилия больного"));
    // The one name column fills the pane, its title in view.
    QCOMPARE(f.DBGrid1->columnWidth(0), f.DBGrid1->viewport()->width());

    // The pH pages: Cyrillic "р" and "Н".
    QCOMPARE(f.PageControl2->count(), 2);
    QCOMPARE(f.PageControl2->tabText(0), QString::fromUtf16(u"Динамика \u0440\u041D"));
    QCOMPARE(f.PageControl2->tabText(1), QString::fromUtf16(u"Динамика \u0440\u041D за сутки"));
    QCOMPARE(f.PageControl2->currentIndex(), 0);
    QCOMPARE(f.Panel14->height(), 144);
    QCOMPARE(f.Panel8->height(), 185);
    QCOMPARE(f.Panel10->height(), 185);
    QCOMPARE(f.Panel9->width(), 193);
    QCOMPARE(f.Panel11->width(), 216);
    QCOMPARE(f.Panel16->width(), 129);
    QCOMPARE(f.Panel17->width(), 129);
    QCOMPARE(f.Panel7->height(), 212);

    const QList<NavButton> nine{NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                                NavButton::Insert, NavButton::Delete, NavButton::Edit, NavButton::Post,
                                NavButton::Cancel};
    const QList<NavButton> six{NavButton::Prior,  NavButton::Next, NavButton::Insert,
                               NavButton::Delete, NavButton::Edit, NavButton::Post};
    const QList<std::pair<DbNavigator *, QList<NavButton>>> navigators{
        {f.DBNavigator1, DbNavigator::allButtons()}, {f.DBNavigator2, nine}, {f.DBNavigator3, nine},
        {f.DBNavigator4, six}, {f.DBNavigator5, six}};
    for (const auto &[n, buttons] : navigators) {
        QCOMPARE(n->visibleButtons(), buttons);
        QVERIFY(n->isFlat());
        QVERIFY(n->confirmDelete());
        QVERIFY(!n->showHints());
        for (NavButton b : buttons) {
            QVERIFY(n->button(b)->toolTip().isEmpty());
            QVERIFY2(n->button(b)->width() >= 14, qPrintable(n->objectName())); // every one shows
        }
    }

    // Captions name the box they stand for.
    const QList<std::pair<QLabel *, QWidget *>> captions{
        {f.Label9, f.DBEdit1}, {f.Label10, f.DBEdit2}, {f.Label11, f.DBMemo1}};
    for (const auto &[label, box] : captions) {
        QCOMPARE(label->buddy(), box);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    QCOMPARE(f.Label9->text(), QStringLiteral("Фамилия больного"));
    QCOMPARE(f.Label10->text(), QStringLiteral("Вес (кг)"));
    QCOMPARE(f.Label11->text(), QStringLiteral("Диагноз"));
    QCOMPARE(f.Label36->text(), QStringLiteral("На сегодня в базе"));
    QCOMPARE(f.Label37->text(), QStringLiteral("Больных"));
    QCOMPARE(f.GroupBox1->title(), QStringLiteral("Больные"));
    QCOMPARE(f.GroupBox2->title(), QStringLiteral("Уровень глюкозы"));
    QCOMPARE(f.GroupBox3->title(), QStringLiteral("Профиль глюкозы за сутки"));
    QCOMPARE(f.DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.DBMemo1->text(), QStringLiteral("DKA"));
    QCOMPARE(f.DBEdit2->text(), QStringLiteral("80"));
}

void TestRegister::chartsAndDateLabels()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    struct ChartWanted {
        platform::ui::DbLineChart *chart;
        QLineSeries *series;
        const char *seriesName;
        QString title;
        QColor line;
        int grey;
    };
    const QList<ChartWanted> charts{
        {f.DBChart1, f.Series1, "Series1", QStringLiteral("Общая динамика"), Qt::red, 108},
        {f.DBChart2, f.Series2, "Series2", QStringLiteral("Профиль глюкозы за сутки"), Qt::blue, 111},
        {f.DBChart3, f.Series3, "Series3", QString(), Qt::red, 121},
        {f.DBChart4, f.Series4, "Series4", QString(), Qt::blue, 110},
    };
    for (const ChartWanted &c : charts) {
        QCOMPARE(c.series, c.chart->series());
        QCOMPARE(c.series->objectName(), QLatin1String(c.seriesName));
        QCOMPARE(c.chart->title(), c.title);
        QCOMPARE(c.series->pen().color(), c.line);
        QVERIFY(!c.series->pointsVisible());
        QVERIFY(!c.series->pointLabelsVisible());
        QVERIFY(!c.chart->isLegendVisible());
        const QBrush back = c.chart->chart()->backgroundBrush();
        QVERIFY(back.gradient());
        const QGradientStops stops = back.gradient()->stops();
        QCOMPARE(stops.first().second, QColor(192, 192, 192));
        QCOMPARE(stops.last().second, QColor(c.grey, c.grey, c.grey));
        QCOMPARE(c.chart->chart()->plotAreaBackgroundBrush().style(), Qt::NoBrush); // the wall is clear
        if (!c.title.isEmpty()) {
            QCOMPARE(c.chart->chart()->titleBrush().color(), QColor(Qt::white));
            QCOMPARE(c.chart->chart()->titleFont().pixelSize(), 11); // 8 pt at 96 dpi
        }
    }
    // The date of the current result over its readings, in aqua.
    for (platform::ui::DbLabel *l : {f.LMDDBSimpleLabel1, f.LMDDBSimpleLabel2}) {
        QCOMPARE(l->text(), QStringLiteral("02.03.2004"));
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    }
    QCOMPARE(f.LMDDBSimpleLabel1->parentWidget(), f.DBChart2);
    QCOMPARE(f.LMDDBSimpleLabel2->parentWidget(), f.DBChart4);
    QVERIFY(f.DBChart2->rect().contains(f.LMDDBSimpleLabel1->geometry()));
    QVERIFY(f.LMDDBSimpleLabel1->x() > f.DBChart2->width() / 2); // the top right corner
    QVERIFY(f.LMDDBSimpleLabel1->y() < 20);
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    f.PageControl2->setCurrentWidget(f.TabSheet4);
    QVERIFY(f.DBChart4->rect().contains(f.LMDDBSimpleLabel2->geometry()));
    QVERIFY(f.LMDDBSimpleLabel2->y() < 20);
    QTest::mouseClick(f.DBNavigator2->button(NavButton::Next), Qt::LeftButton);
    QCOMPARE(f.LMDDBSimpleLabel2->text(), QStringLiteral("01.03.2004"));
}

void TestRegister::emptyDatabase()
{
    Fixture fx(false);
    TForm1 &f = *fx.form;
    QCOMPARE(fx.count(), QStringLiteral("0"));
    for (DbGrid *g : {f.DBGrid1, f.cxGrid1, f.cxGrid2, f.cxGrid3, f.cxGrid4}) {
        QCOMPARE(g->dataSource()->dataSet()->rowCount(), 0);
        for (int r = 0; r < g->model()->rowCount(); ++r) // at most the blank row that typing fills
            for (int c = 0; c < g->model()->columnCount(); ++c)
                QVERIFY(Fixture::cell(g, r, c).isEmpty());
    }
    for (QLineSeries *s : {f.Series1, f.Series2, f.Series3, f.Series4})
        QVERIFY(s->points().isEmpty());
    QVERIFY(f.LMDDBSimpleLabel1->text().isEmpty());
    QVERIFY(f.DBEdit1->text().isEmpty());
    // The handlers find nothing to read and say nothing.
    Fixture::enter(f.cxGrid1);
    Fixture::enter(f.cxGrid2);
    Fixture::click(f.DBGrid1, 0, 0);
    QVERIFY(fx.dialogs.shown.isEmpty());
    QCOMPARE(fx.count(), QStringLiteral("0"));
}

// A patient stored without a name is not counted; naming him counts him.
// A new patient starts with no results; deleting one recounts.
void TestRegister::namedPatientsCounted()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    QCOMPARE(fx.count(), QStringLiteral("2"));

    fx.navigate(f.DBNavigator1, NavButton::Insert);
    Fixture::typeInto(f.DBEdit2, QStringLiteral("64"));
    fx.navigate(f.DBNavigator1, NavButton::Post);
    QVERIFY(fx.dialogs.shown.isEmpty());
    QCOMPARE(fx.stored("SELECT count(*) FROM gl1").toInt(), 3);
    QCOMPARE(fx.count(), QStringLiteral("2"));
    // The stored new patient: no results, no readings.
    for (DbGrid *g : {f.cxGrid1, f.cxGrid2, f.cxGrid3, f.cxGrid4})
        QCOMPARE(g->dataSource()->dataSet()->rowCount(), 0);
    QVERIFY(f.Series1->points().isEmpty());

    Fixture::typeInto(f.DBEdit1, QStringLiteral("Sidorov"));
    fx.navigate(f.DBNavigator1, NavButton::Post);
    QCOMPARE(fx.count(), QStringLiteral("3"));

    fx.dialogs.answer(Button::Ok); // "Delete record?"
    fx.navigate(f.DBNavigator1, NavButton::Delete);
    QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(fx.count(), QStringLiteral("2"));
    QCOMPARE(fx.stored("SELECT count(*) FROM gl1").toInt(), 2);
}

void TestRegister::closingStoresWhatIsBeingTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Button>("exitAnswer");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QVariant>("inFile");
    QTest::addColumn<QStringList>("boxes");
    const QString exit = QStringLiteral("Вы действительно хотите выйти из программы?");
    const QString weight = QStringLiteral("Недопустимое значение массы тела!");
    QTest::newRow("a reading in its grid") << "cxGrid2" << "16" << Button::Yes << "SELECT gluc FROM gl3 WHERE id = 1"
                                           << QVariant(16.0) << QStringList{exit};
    QTest::newRow("a glucose still in its box") << "DBEdit3" << "17" << Button::Yes
                                                << "SELECT gluc FROM gl2 WHERE id = 1" << QVariant(17.0)
                                                << QStringList{exit};
    QTest::newRow("a weight still in its box") << "DBEdit2" << "95" << Button::Yes << "SELECT m FROM gl1 WHERE id = 1"
                                               << QVariant(95.0) << QStringList{exit};
    QTest::newRow("a refused weight keeps the window") << "DBEdit2" << "600" << Button::Yes
                                                       << "SELECT m FROM gl1 WHERE id = 1" << QVariant(80.0)
                                                       << QStringList{exit, weight};
    QTest::newRow("No to the Exit prompt stores nothing") << "DBEdit3" << "17" << Button::No
                                                          << "SELECT gluc FROM gl2 WHERE id = 1" << QVariant(14.2)
                                                          << QStringList{exit};
}

// Closing the window after Yes to the Exit prompt stores what is still
// being typed, as a move to another row would; a store that is refused
// shows its message and keeps the window open with the typed value.
void TestRegister::closingStoresWhatIsBeingTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(Button, exitAnswer);
    QFETCH(QString, query);
    QFETCH(QVariant, inFile);
    QFETCH(QStringList, boxes);
    Fixture fx;
    TForm1 &f = *fx.form;
    if (box == QLatin1String("cxGrid2")) {
        QVERIFY(Fixture::typeInCell(f.cxGrid2, 0, 1, typed));
    } else {
        if (box == QLatin1String("DBEdit3"))
            f.PageControl1->setCurrentIndex(1);
        Fixture::typeInto(f.findChild<QLineEdit *>(box), typed);
    }
    fx.dialogs.answer(exitAnswer);
    QTest::mouseClick(f.LMDShapeLabelButton4, Qt::LeftButton); // "Выход"
    QCoreApplication::processEvents();

    QCOMPARE(fx.dialogs.texts(), boxes);
    QCOMPARE(fx.stored(query).toDouble(), inFile.toDouble());
    const bool closes = exitAnswer == Button::Yes && boxes.size() == 1;
    QCOMPARE(f.isVisible(), !closes);
    if (!closes)
        QCOMPARE(f.findChild<QLineEdit *>(box)->text(), typed);
}

void TestRegister::weightBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the box holds, four characters at most
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << "0" << "0" << true;
    QTest::newRow("499") << "499" << "499" << true;
    QTest::newRow("72,5") << "72,5" << "72,5" << true;
    QTest::newRow("empty") << "" << "" << true;
    QTest::newRow("500") << "500" << "500" << false;
    QTest::newRow("-1") << "-1" << "-1" << false;
    QTest::newRow("five characters typed, four taken") << "49,55" << "49,5" << true;
}

void TestRegister::weightBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, accepted);
    Fixture fx;
    TForm1 &f = *fx.form;
    QSignalSpy results(f.ADOTable2, &platform::data::DataSet::activeChanged);
    fx.elsewhere(QStringLiteral("INSERT INTO gl1(fio) VALUES ('Sidorov')"));

    f.DBEdit2->setFocus();
    f.DBEdit2->selectAll();
    QTest::keyClick(f.DBEdit2, Qt::Key_Delete);
    testsupport::typeText(f.DBEdit2, typed);
    QCOMPARE(f.DBEdit2->text(), shown);
    fx.navigate(f.DBNavigator1, NavButton::Post);
    const QVariant m = fx.stored("SELECT m FROM gl1 WHERE id = 1");
    if (accepted) {
        QVERIFY(fx.dialogs.shown.isEmpty());
        QCOMPARE(f.ADOTable1->state(), DataSetState::Browse);
        QCOMPARE(m.isNull(), shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(m.toDouble(), QLocale().toDouble(shown));
        // After the store: the results read anew, the patients recounted.
        QVERIFY(results.count() > 0);
        QCOMPARE(fx.count(), QStringLiteral("3"));
    } else {
        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("Недопустимое значение массы тела!")});
        QCOMPARE(f.ADOTable1->state(), DataSetState::Edit);
        QCOMPARE(f.DBEdit2->text(), shown);
        QCOMPARE(m.toDouble(), 80.0);
        // No after-store handler ran.
        QCOMPARE(results.count(), 0);
        QCOMPARE(fx.count(), QStringLiteral("2"));
        // Nor does a move to another patient happen.
        Fixture::click(f.DBGrid1, 1, 0);
        QCOMPARE(f.ADOTable1->currentRow(), 0);
        QCOMPARE(fx.dialogs.shown.size(), 2);
    }
}

// A name longer than its field cannot be typed, in the box or the grid; a
// text that is no number, or a fraction for the whole-number sodium, is
// refused with the conversion message and the row stays in editing.
void TestRegister::nameAndConversionLimits()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    const QString longName = QString(60, QLatin1Char('x'));
    Fixture::typeInto(f.DBEdit1, longName);
    QCOMPARE(f.DBEdit1->text(), QString(50, QLatin1Char('x')));
    f.ADOTable1->cancel();
    QLineEdit *cellEditor = Fixture::typeInCell(f.DBGrid1, 0, 0, longName);
    QVERIFY(cellEditor);
    QCOMPARE(cellEditor->text().size(), 50);
    QTest::keyClick(cellEditor, Qt::Key_Escape);
    QCOMPARE(f.ADOTable1->state(), DataSetState::Browse);

    // "-" and "," are a number's characters; together they are no number.
    cellEditor = Fixture::typeInCell(f.cxGrid1, 0, 1, QStringLiteral("-,"));
    QVERIFY(cellEditor);
    QTest::keyClick(cellEditor, Qt::Key_Return); // taken once the key is done with
    QTRY_COMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("'-,' is not a valid floating point value")});
    QCOMPARE(f.ADOTable2->state(), DataSetState::Edit);
    QCOMPARE(f.ADOTable2gluc->asFloat(), 14.2);
    QCOMPARE(cellEditor->text(), QStringLiteral("-,"));

    fx.dialogs.clear();
    platform::guarded([&] { f.ADOTable2Na->setText(QStringLiteral("140,5")); });
    QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("'140,5' is not a valid integer value")});
    QVERIFY(f.ADOTable2Na->isNull());
    QCOMPARE(f.ADOTable2->state(), DataSetState::Edit);
}

// A reopen first stores the row the user is typing, as a move does; a
// store that is refused stops the handler there, the row still in editing.
void TestRegister::reopenStoresTypingFirst_data()
{
    QTest::addColumn<QString>("grid");     // where the user types
    QTest::addColumn<QString>("typed");    // over the first row's glucose
    QTest::addColumn<bool>("deletedElsewhere"); // the row, by another copy, meanwhile
    QTest::addColumn<QString>("refusal"); // the message, empty when stored

    QTest::newRow("reading, pointer onto the results") << "cxGrid2" << "9,5" << false << "";
    QTest::newRow("reading that is no number") << "cxGrid2" << "9,,5" << false
                                               << "'9,,5' is not a valid floating point value";
    QTest::newRow("reading gone from the file")
        << "cxGrid2" << "9,5" << true
        << "ADOTable3: Row cannot be located for updating. Some values may have been changed since it was last read.";
    QTest::newRow("result, cell click on the patient") << "cxGrid1" << "7,7" << false << "";
    QTest::newRow("result that is no number, cell click") << "cxGrid1" << "7,,7" << false
                                                          << "'7,,7' is not a valid floating point value";
}

void TestRegister::reopenStoresTypingFirst()
{
    QFETCH(QString, grid);
    QFETCH(QString, typed);
    QFETCH(bool, deletedElsewhere);
    QFETCH(QString, refusal);
    Fixture fx;
    TForm1 &f = *fx.form;
    const bool reading = grid == QLatin1String("cxGrid2");
    DbGrid *typedIn = reading ? f.cxGrid2 : f.cxGrid1;
    platform::data::Table *table = reading ? f.ADOTable3 : f.ADOTable2;
    const QString table_ = reading ? QStringLiteral("gl3") : QStringLiteral("gl2");
    f.LMDLEDLabel1->setText(QStringLiteral("3"));
    f.LMDLEDLabel2->setText(QStringLiteral("420"));

    QLineEdit *editor = Fixture::typeInCell(typedIn, 0, 1, typed);
    QVERIFY(editor);
    if (deletedElsewhere)
        fx.elsewhere(QStringLiteral("DELETE FROM %1 WHERE id = 1").arg(table_));
    // Another patient arrives meanwhile: a recount shows him.
    fx.elsewhere(QStringLiteral("INSERT INTO gl1(fio) VALUES ('Sidorov')"));

    if (reading)
        Fixture::enter(f.cxGrid1);
    else
        Fixture::click(f.DBGrid1, 0, 0);

    const QVariant stored = fx.stored(QStringLiteral("SELECT gluc FROM %1 WHERE id = 1").arg(table_));
    if (refusal.isEmpty()) {
        QVERIFY(fx.dialogs.shown.isEmpty());
        QCOMPARE(stored.toDouble(), QLocale().toDouble(typed));
        QCOMPARE(table->state(), DataSetState::Browse);
        QCOMPARE(table->currentRow(), 0);
        QCOMPARE(table->fieldByName(QStringLiteral("gluc"))->asFloat(), QLocale().toDouble(typed));
        QCOMPARE(fx.count(), QStringLiteral("3"));
        QCOMPARE(f.LMDLEDLabel1->text().isEmpty(), !reading);
    } else {
        QCOMPARE(fx.dialogs.texts(), QStringList{refusal});
        QCOMPARE(table->state(), DataSetState::Edit);
        if (!deletedElsewhere) {
            QCOMPARE(stored.toDouble(), reading ? 11.0 : 14.2);
            QCOMPARE(editor->text(), typed); // still open for a correction
        } else {
            QVERIFY(stored.isNull());
            QCOMPARE(table->fieldByName(QStringLiteral("gluc"))->asFloat(), 9.5);
        }
        // Nothing after the refused step was read again.
        QCOMPARE(fx.count(), QStringLiteral("2"));
        QCOMPARE(f.LMDLEDLabel1->text(), QStringLiteral("3"));
        QCOMPARE(f.LMDLEDLabel2->text(), QStringLiteral("420"));
    }
}

// A click on a cell of the patient grid: both detail tables on their first
// rows, read anew, the count too, the dehydration read-outs blank. The
// title row is no cell.
void TestRegister::cellClickRereadsFromFirstRows()
{
    Fixture fx(true, QStringLiteral("INSERT INTO gl3(idg, time, gluc) VALUES (2, '1899-12-30 07:00:00', 5.5),"
                                    " (2, '1899-12-30 09:00:00', 6.5);"));
    TForm1 &f = *fx.form;
    platform::guarded([&] {
        f.ADOTable2->moveTo(1);
        f.ADOTable3->moveTo(1);
    });
    f.LMDLEDLabel1->setText(QStringLiteral("3"));
    f.LMDLEDLabel2->setText(QStringLiteral("420"));
    fx.elsewhere(QStringLiteral("INSERT INTO gl3(idg, time, gluc) VALUES (1, '1899-12-30 22:00:00', 8.8);"
                                "INSERT INTO gl1(fio) VALUES ('Sidorov')"));

    QTest::mouseClick(f.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(f.DBGrid1->horizontalHeader()->width() / 2, 5));
    QCOMPARE(f.ADOTable2->currentRow(), 1);
    QCOMPARE(f.ADOTable3->currentRow(), 1);
    QCOMPARE(f.LMDLEDLabel1->text(), QStringLiteral("3"));
    QCOMPARE(fx.count(), QStringLiteral("2"));

    Fixture::click(f.DBGrid1, 0, 0);
    QVERIFY(fx.dialogs.shown.isEmpty());
    QCOMPARE(f.ADOTable1->currentRow(), 0);
    QCOMPARE(f.ADOTable2->currentRow(), 0);
    QCOMPARE(f.ADOTable3->currentRow(), 0);
    QCOMPARE(f.ADOTable3->rowCount(), 4);
    QCOMPARE(f.Series2->points().size(), 4);
    QCOMPARE(fx.count(), QStringLiteral("3"));
    QVERIFY(f.LMDLEDLabel1->text().isEmpty());
    QVERIFY(f.LMDLEDLabel2->text().isEmpty());

    // A click on another patient: his results from the first.
    fx.elsewhere(QStringLiteral("INSERT INTO gl2(idgl, data, gluc) VALUES (2, '2004-04-01 00:00:00', 6.6)"));
    Fixture::click(f.DBGrid1, 1, 0);
    QCOMPARE(f.ADOTable1->currentRow(), 1);
    QCOMPARE(f.ADOTable2->rowCount(), 1);
    QCOMPARE(Fixture::cell(f.cxGrid1, 0, 1), QStringLiteral("6,6"));
}

// Each entry of the pointer into a glucose grid recounts; the pH grids
// reopen nothing. Moving with the keyboard or the navigator reads nothing
// anew and leaves the dehydration read-outs, the details following all the same.
void TestRegister::pointerRecountsKeyboardReopensNothing()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    QSignalSpy results(f.ADOTable2, &platform::data::DataSet::activeChanged);
    QSignalSpy readings(f.ADOTable3, &platform::data::DataSet::activeChanged);
    int patients = 2;
    const auto arrives = [&] {
        fx.elsewhere(QStringLiteral("INSERT INTO gl1(fio) VALUES ('p%1')").arg(++patients));
    };

    arrives();
    Fixture::enter(f.cxGrid2);
    QCOMPARE(fx.count(), QString::number(patients));
    QCOMPARE(readings.count(), 0); // the count alone
    arrives();
    Fixture::enter(f.cxGrid1);
    QCOMPARE(fx.count(), QString::number(patients));
    QCOMPARE(readings.count(), 2); // closed and opened
    Fixture::enter(f.cxGrid1); // nothing changed: a recount all the same
    QCOMPARE(readings.count(), 4);

    readings.clear();
    arrives();
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    Fixture::enter(f.cxGrid3);
    Fixture::enter(f.cxGrid4);
    QCOMPARE(fx.count(), QString::number(patients - 1));

    f.LMDLEDLabel1->setText(QStringLiteral("2"));
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Down);
    QCOMPARE(f.ADOTable1->currentRow(), 1);
    QCOMPARE(f.ADOTable2->rowCount(), 0); // Petrov's results, none
    fx.navigate(f.DBNavigator1, NavButton::Prior);
    QCOMPARE(f.ADOTable1->currentRow(), 0);
    QCOMPARE(f.ADOTable2->rowCount(), 3);
    QCOMPARE(f.ADOTable3->rowCount(), 3);
    QCOMPARE(results.count(), 0);
    QCOMPARE(readings.count(), 0);
    QCOMPARE(fx.count(), QString::number(patients - 1));
    QCOMPARE(f.LMDLEDLabel1->text(), QStringLiteral("2"));
}

// Points by date and by time of day, whatever the order of the rows.
void TestRegister::chartsInDateAndTimeOrder()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    QCOMPARE(Fixture::cell(f.cxGrid1, 0, 0), QStringLiteral("02.03.2004"));
    QCOMPARE(Fixture::cell(f.cxGrid2, 0, 0), QStringLiteral("12:00:00"));
    const double day = platform::ui::ChartViewBase::toChartValue(QDateTime(QDate(2004, 3, 1), QTime(0, 0)));
    QCOMPARE(xs(f.Series1), (QList<double>{day, day + 1, day + 2}));
    QCOMPARE(xs(f.Series3), (QList<double>{day, day + 1, day + 2}));
    QCOMPARE(f.Series1->points()[0].y(), 0.0);
    QCOMPARE(f.Series3->points()[0].y(), 7.3);
    QList<double> hours;
    for (double x : xs(f.Series2))
        hours << qRound(x * 24 * 60) / 60.0;
    QCOMPARE(hours, (QList<double>{8, 12, 20}));
    QCOMPARE(xs(f.Series4), xs(f.Series2));
    QCOMPARE(f.Series2->points()[0].y(), 14.2);
    QCOMPARE(f.DBChart2->scaleX(), platform::ui::ChartScale::TimeOfDay);
    QCOMPARE(f.DBChart1->scaleX(), platform::ui::ChartScale::Date);

    // A reading typed and stored takes its place by time.
    platform::guarded([&] {
        f.ADOTable3->append();
        f.ADOTable3time->setValue(QDateTime(QDate(1899, 12, 30), QTime(10, 0)));
        f.ADOTable3gluc->setValue(12.0);
        f.ADOTable3->post();
    });
    QCOMPARE(f.Series2->points().size(), 4);
    QCOMPARE(qRound(f.Series2->points()[1].x() * 24), 10);
}

// Display formats in the cells and in the edit boxes while the row is
// edited; a box left as shown writes nothing back.
void TestRegister::formattedValuesShownNeverWrittenBack()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    QCOMPARE(Fixture::cell(f.cxGrid1, 0, 1), QStringLiteral("14,2"));
    QCOMPARE(Fixture::cell(f.cxGrid1, 1, 1), QString()); // a glucose of 0
    QCOMPARE(f.ADOTable2ABE->displayText(), QStringLiteral("-5"));
    QCOMPARE(Fixture::cell(f.cxGrid3, 0, 1), QStringLiteral("7,21"));

    // Boxes as the ketoacidosis inputs bind them.
    platform::ui::DbEdit abe(f.TabSheet2), glucose(f.TabSheet2);
    for (auto [box, field] : {std::pair{&abe, "ABE"}, std::pair{&glucose, "gluc"}}) {
        box->setDataSource(f.DataSource2);
        box->setFieldName(QLatin1String(field));
        box->show();
    }
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    QCOMPARE(abe.text(), QStringLiteral("-5"));
    Fixture::typeInto(&glucose, QStringLiteral("15"));
    abe.setFocus(); // through the box and out again
    glucose.setFocus();
    QCOMPARE(f.ADOTable2->state(), DataSetState::Edit);
    QCOMPARE(abe.text(), QStringLiteral("-5"));
    fx.navigate(f.DBNavigator4, NavButton::Post);
    QVERIFY(fx.dialogs.shown.isEmpty());
    QCOMPARE(fx.stored("SELECT gluc FROM gl2 WHERE id = 1").toDouble(), 15.0);
    QCOMPARE(fx.stored("SELECT ABE FROM gl2 WHERE id = 1").toDouble(), -5.3);
    QCOMPARE(f.ADOTable2ABE->asFloat(), -5.3);

    // The weight, without a format, in the general number format.
    platform::guarded([&] { f.ADOTable1->next(); });
    QCOMPARE(f.DBEdit2->text(), QStringLiteral("72,5"));
}

QTEST_MAIN(TestRegister)
#include "tst_tirabon_register.moc"
