// The register part of Korvanel's main window: the patient pane, the results
// pane with its buttons and the input tab, built on a throw-away database
// with the program's store and delete questions, driven by clicks and keys.

#include "panes.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace platform::data;
using platform::dialogs::Button;
using platform::ui::DbEdit;
using platform::ui::DbGrid;
using platform::ui::DbNavigator;
using platform::ui::NavButton;
using testsupport::DialogScript;
using testsupport::typeText;

namespace {

const QString kStoreCaption = QStringLiteral("Подтвердите сохранение изменений");
const QString kStoreText = QStringLiteral("Хотите занести текущую запись в базу данных?");
const QString kDeleteCaption = QStringLiteral("Подтвердите удаление записи");
const QString kDeleteText = QStringLiteral("Действительно хотите удалить запись?");

const char *const kMeasurements[] = {
    "K", "Na", "Cl", "Mg", "Ca", "Mochevina", "Ht", "PO2", "PCO2", "PH", "ABE", "FioO2", "Hb", "Bil",
    "ALT", "AST", "Bilpr", "Bilnepr", "Kreat", "Er", "MASSA", "Gluc", "Belok", "Alb", "SO2", "HCO3",
    "Voz", "Ojog",
};

platform::dialogs::Button ask(const QString &caption, const QString &text)
{
    return platform::dialogs::messageBox(caption, text,
                                         {Button::Yes, Button::No, Button::Cancel},
                                         platform::dialogs::Icon::Question);
}

// The main window's data components and the three places this unit fills,
// in a window laid out like the main one (pane 1 | pane 2 over the tabs).
struct Register {
    testsupport::TempDb db;
    Connection conn;
    Table ADOTable1{&conn, QStringLiteral("FIO_KALF")};
    Table ADOTable2{&conn, QStringLiteral("INT1")};
    Query ADOQuery2{&conn};
    DataSource DataSource1{&ADOTable1};
    DataSource DataSource2{&ADOTable2};
    DataSource DataSource4{&ADOQuery2};

    QWidget window;
    QGroupBox *box1 = nullptr;
    QGroupBox *box2 = nullptr;
    QWidget *sheet = nullptr;
    korvanel::PatientPane patients;
    korvanel::ResultsPane results;
    korvanel::InputTab input;

    explicit Register(const QString &seedSql)
        : db(testsupport::readFile(QFINDTESTDATA("../schema.sql"))), conn(seedAndPath(seedSql))
    {
        ADOTable1.setObjectName(QStringLiteral("ADOTable1"));
        ADOTable2.setObjectName(QStringLiteral("ADOTable2"));
        ADOQuery2.setObjectName(QStringLiteral("ADOQuery2"));

        ADOTable1.addField(QStringLiteral("ID"), FieldKind::AutoInc);
        ADOTable1.addField(QStringLiteral("ID_kalf"), FieldKind::Integer);
        ADOTable1.addField(QStringLiteral("IST"), FieldKind::Float);
        ADOTable1.addField(QStringLiteral("DATA"), FieldKind::DateTime);
        ADOTable1.addField(QStringLiteral("FIO"), FieldKind::String, 20);
        ADOTable1.addField(QStringLiteral("Diagnoz"), FieldKind::Memo);
        ADOTable1.addField(QStringLiteral("Zam"), FieldKind::Memo);

        ADOTable2.addField(QStringLiteral("ID"), FieldKind::AutoInc);
        ADOTable2.addField(QStringLiteral("IDINT"), FieldKind::Integer);
        ADOTable2.addField(QStringLiteral("DATA"), FieldKind::DateTime);
        for (const char *name : kMeasurements)
            ADOTable2.addField(QLatin1String(name), FieldKind::Float);
        ADOTable2.fieldByName(QStringLiteral("K"))
            ->setConstraint(QStringLiteral("Between 1 And 10"), QStringLiteral("Недопустимое значение поля!"));
        ADOTable2.setMasterSource(&DataSource1, QStringLiteral("ID"), QStringLiteral("IDINT"));

        auto storeQuestion = [](DataSet &ds) {
            if (ask(kStoreCaption, kStoreText) != Button::Yes) {
                ds.cancel();
                throw platform::Abort();
            }
        };
        auto deleteQuestion = [](DataSet &) {
            if (ask(kDeleteCaption, kDeleteText) != Button::Yes)
                throw platform::Abort();
        };
        auto recount = [this](DataSet &) {
            ADOQuery2.close();
            ADOQuery2.open();
        };
        ADOTable1.beforePost = storeQuestion;
        ADOTable2.beforePost = storeQuestion;
        ADOTable1.beforeDelete = deleteQuestion;
        ADOTable2.beforeDelete = deleteQuestion;
        ADOTable1.afterPost = recount;
        ADOTable1.afterDelete = recount;
        ADOQuery2.setSql({QStringLiteral(" Select count(*)"), QStringLiteral("from FIO_KALF")});

        ADOTable1.open();
        ADOTable2.open();
        ADOQuery2.open();

        auto *split = new QSplitter(Qt::Horizontal, &window);
        // Styled as in the main window, so the pictures show the real look.
        const QString groupStyle = QStringLiteral(
            "QGroupBox { font-family: \"DejaVu Sans\"; font-weight: bold; font-size: 16px; color: #000080; }");
        box1 = new QGroupBox(QStringLiteral("Больные"));
        box1->setStyleSheet(groupStyle);
        box1->setObjectName(QStringLiteral("bsSkinGroupBox1"));
        auto *column = new QSplitter(Qt::Vertical);
        box2 = new QGroupBox(QStringLiteral("Результаты анализов"));
        box2->setObjectName(QStringLiteral("bsSkinGroupBox2"));
        box2->setStyleSheet(groupStyle);
        auto *tabs = new QTabWidget;
        sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("bsSkinTabSheet5"));
        tabs->addTab(sheet, QStringLiteral("Результаты анализов"));
        column->addWidget(box2);
        column->addWidget(tabs);
        split->addWidget(box1);
        split->addWidget(column);
        split->setStretchFactor(0, 0);
        split->setStretchFactor(1, 1);
        split->setSizes({180, 1000});
        column->setStretchFactor(0, 0);
        column->setStretchFactor(1, 1);
        column->setSizes({208, 1000});
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(split);

        patients = korvanel::buildPatientPane(box1, &DataSource1, &DataSource4);
        results = korvanel::buildResultsPane(box2, &DataSource2);
        input = korvanel::buildInputTab(sheet, &DataSource2);
    }

    QString seedAndPath(const QString &seedSql)
    {
        if (!seedSql.isEmpty())
            db.exec(seedSql);
        return db.path();
    }

    void show(QSize size = QSize(1024, 700))
    {
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    QVariant stored(const QString &sql)
    {
        const ResultSet rs = conn.select(sql);
        return rs.rows.empty() ? QVariant() : rs.rows.front().value(0);
    }
};

// Two patients; the first has results with K 2, 3 and 4, the second none.
const QString kTwoPatients = QStringLiteral(
    "INSERT INTO FIO_KALF(ID, IST, FIO, Diagnoz) VALUES (1, 1021, 'Иванов И.И.', 'Отравление');"
    "INSERT INTO FIO_KALF(ID, IST, FIO) VALUES (2, 1022, 'Петров П.П.');"
    "INSERT INTO INT1(IDINT, DATA, K, Na) VALUES (1, '2024-03-01 00:00:00', 2, 140);"
    "INSERT INTO INT1(IDINT, DATA, K, Na) VALUES (1, '2024-03-02 00:00:00', 3, 141);"
    "INSERT INTO INT1(IDINT, DATA, K, Na) VALUES (1, '2024-03-03 00:00:00', 4, 142);");

// Clicks a cell and types into it: the first key opens the cell editor, the
// others go to that editor.
void typeIntoCell(DbGrid *grid, const QModelIndex &cell, const QString &text)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    typeText(grid, text.left(1));
    typeText(QApplication::focusWidget(), text.mid(1));
}

QStringList boxTexts(const DialogScript &script) { return script.texts(); }

bool hasCyrillic(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}


} // namespace

class TestPanes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void potassiumBoxLimitsTypingOnly();
    void postAndCancelWithNothingPending();
    void editWithoutResultsStartsRow();
    void deleteNewRowAndEmptyList();
    void moveButtonsStoreFirst_data();
    void moveButtonsStoreFirst();
    void deleteQuestions();
    void newPatientFromGridRow();
    void nameHeaderFilter();
    void navigatorHints();
    void lookAlikeLetters();
    void inputTabOrder();
    void renderAndSmallWindow();

private:
    QLocale savedLocale_;
};

void TestPanes::initTestCase()
{
    // The program's users type decimal commas.
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestPanes::cleanupTestCase() { QLocale::setDefault(savedLocale_); }

// The K box takes two typed characters, so "4,5" cannot be typed there; the
// grid's K column takes it, and the box then shows the stored value in full.
void TestPanes::potassiumBoxLimitsTypingOnly()
{
    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    DbEdit *k = r.input.edit(QStringLiteral("K"));
    QCOMPARE(k->objectName(), QStringLiteral("DBEdit67"));
    QCOMPARE(k->text(), QStringLiteral("2"));

    k->setFocus();
    k->selectAll();
    QTest::keyClicks(k, QStringLiteral("4,5"));
    QCOMPARE(k->text(), QStringLiteral("4,"));
    r.click(r.results.cxButton10); // cancel
    QCOMPARE(r.ADOTable2.state(), DataSetState::Browse);
    QCOMPARE(k->text(), QStringLiteral("2"));

    // The grid: K is column 4 of the first data row (row 0 is the new-item row).
    DbGrid *grid = r.results.cxGrid2;
    const QModelIndex cell = grid->model()->index(1, 3);
    QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("K"));
    typeIntoCell(grid, cell, QStringLiteral("4,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    script.answer(Button::Yes);
    r.click(r.results.cxButton9); // store
    QCOMPARE(script.texts(), QStringList{kStoreText});
    QCOMPARE(r.stored(QStringLiteral("SELECT K FROM INT1 WHERE ID = 1")).toDouble(), 4.5);
    QCOMPARE(k->text(), QStringLiteral("4,5"));

    // The limit of the other short boxes, and the boxes without one.
    const struct {
        const char *field;
        int limit;
    } limits[] = {{"Mg", 2}, {"Ht", 2}, {"Ca", 0}, {"Kreat", 5}, {"Na", 3}};
    for (const auto &l : limits)
        QCOMPARE(r.input.edit(QLatin1String(l.field))->maxLength(), l.limit);
}

// "Утвердить" with nothing pending is the platform's error, "Отменить" nothing.
void TestPanes::postAndCancelWithNothingPending()
{
    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    r.click(r.results.cxButton9);
    QCOMPARE(boxTexts(script), QStringList{QStringLiteral("ADOTable2: Dataset not in edit or insert mode")});
    QCOMPARE(script.shown.front().icon, platform::dialogs::Icon::Error);
    script.clear();
    r.click(r.results.cxButton10);
    QVERIFY(script.shown.isEmpty());
    QCOMPARE(r.ADOTable2.state(), DataSetState::Browse);
    QCOMPARE(r.ADOTable2.currentRow(), 0);
}

// "Править" for a patient without results opens a new row of that patient.
void TestPanes::editWithoutResultsStartsRow()
{
    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    r.ADOTable1.last();
    QVERIFY(r.ADOTable2.isEmpty());
    r.click(r.results.cxButton8);
    QVERIFY(script.shown.isEmpty());
    QCOMPARE(r.ADOTable2.state(), DataSetState::Insert);
    QCOMPARE(r.ADOTable2.fieldByName(QStringLiteral("IDINT"))->asInteger(), 2);
}

// "Удалить " drops a new row without a question; with no results it is the
// platform's error.
void TestPanes::deleteNewRowAndEmptyList()
{
    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    r.ADOTable1.last();
    r.click(r.results.cxButton6); // add
    QCOMPARE(r.ADOTable2.state(), DataSetState::Insert);
    r.click(r.results.cxButton7);
    QVERIFY(script.shown.isEmpty());
    QCOMPARE(r.ADOTable2.state(), DataSetState::Browse);
    QVERIFY(r.ADOTable2.isEmpty());

    r.click(r.results.cxButton7);
    QCOMPARE(boxTexts(script),
             QStringList{QStringLiteral("ADOTable2: Cannot perform this operation on an empty dataset")});
}

// Every move button first stores a changed result: Yes stores and moves, No
// discards and stays.
void TestPanes::moveButtonsStoreFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("rowAfterYes");

    const struct {
        const char *button;
        int row;
    } moves[] = {{"cxButton4", 0}, {"cxButton5", 2}, {"cxButton12", 0}, {"cxButton13", 2}, {"cxButton11", 1}};
    for (const auto &m : moves) {
        QTest::addRow("%s yes", m.button) << QString::fromLatin1(m.button) << true << m.row;
        QTest::addRow("%s no", m.button) << QString::fromLatin1(m.button) << false << m.row;
    }
}

void TestPanes::moveButtonsStoreFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(int, rowAfterYes);

    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    r.ADOTable2.next(); // the middle result, K 3
    DbEdit *k = r.input.edit(QStringLiteral("K"));
    k->setFocus();
    k->selectAll();
    QTest::keyClicks(k, QStringLiteral("5"));
    QCOMPARE(r.ADOTable2.state(), DataSetState::Edit);

    auto *b = r.window.findChild<QPushButton *>(button);
    QVERIFY(b);
    script.answer(yes ? Button::Yes : Button::No);
    r.click(b);

    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.shown.front().caption, kStoreCaption);
    QCOMPARE(script.shown.front().text, kStoreText);
    QCOMPARE(r.ADOTable2.state(), DataSetState::Browse);
    QCOMPARE(r.stored(QStringLiteral("SELECT K FROM INT1 WHERE ID = 2")).toDouble(), yes ? 5.0 : 3.0);
    QCOMPARE(r.ADOTable2.currentRow(), yes ? rowAfterYes : 1);
    if (!yes)
        QCOMPARE(k->text(), QStringLiteral("3"));
}

// The navigator's delete asks the platform's question, then the program's;
// "Удалить " asks only the program's.
void TestPanes::deleteQuestions()
{
    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    QCOMPARE(r.patients.LMDDBLEDLabel1->text(), QStringLiteral("2"));

    r.ADOTable1.last(); // the patient without results
    script.answer(Button::Ok).answer(Button::Yes);
    r.click(r.patients.bsSkinDBNavigator1->button(NavButton::Delete));
    QCOMPARE(boxTexts(script), (QStringList{QStringLiteral("Delete record?"), kDeleteText}));
    QCOMPARE(script.shown.at(1).caption, kDeleteCaption);
    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM FIO_KALF")).toInt(), 1);
    QCOMPARE(r.patients.LMDDBLEDLabel1->text(), QStringLiteral("1"));

    script.clear();
    QCOMPARE(r.ADOTable2.rowCount(), 3);
    script.answer(Button::No);
    r.click(r.results.cxButton7);
    QCOMPARE(boxTexts(script), QStringList{kDeleteText});
    QCOMPARE(r.ADOTable2.rowCount(), 3);
    script.clear();
    script.answer(Button::Yes);
    r.click(r.results.cxButton7);
    QCOMPARE(boxTexts(script), QStringList{kDeleteText});
    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM INT1")).toInt(), 2);
}

// A patient typed into the new-item row is stored on leaving the row, and
// the count goes up by one.
void TestPanes::newPatientFromGridRow()
{
    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    DbGrid *grid = r.patients.cxGrid1;
    QCOMPARE(r.patients.LMDDBLEDLabel1->text(), QStringLiteral("2"));

    typeIntoCell(grid, grid->model()->index(0, 1), QStringLiteral("Сидоров")); // new-item row, Ф.И.О.
    QCOMPARE(r.ADOTable1.state(), DataSetState::Insert);
    QVERIFY(script.shown.isEmpty());

    script.answer(Button::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // leave the row
    QCOMPARE(boxTexts(script), QStringList{kStoreText});
    QCOMPARE(r.ADOTable1.state(), DataSetState::Browse);
    QCOMPARE(r.stored(QStringLiteral("SELECT count(*) FROM FIO_KALF WHERE FIO = 'Сидоров'")).toInt(), 1);
    QCOMPARE(r.patients.LMDDBLEDLabel1->text(), QStringLiteral("3"));
}

// The "Ф.И.О." header filter hides the other patients' rows (never the
// new-item row), and keeps doing so when the grid rebuilds its rows.
void TestPanes::nameHeaderFilter()
{
    DialogScript script;
    Register r(kTwoPatients);
    r.show();
    DbGrid *grid = r.patients.cxGrid1;
    auto shownNames = [grid] {
        QStringList names;
        for (int row = 1; row < grid->model()->rowCount(); ++row)
            if (!grid->isRowHidden(row))
                names << grid->model()->index(row, 1).data().toString();
        return names;
    };
    QCOMPARE(shownNames(), (QStringList{QStringLiteral("Иванов И.И."), QStringLiteral("Петров П.П.")}));
    r.patients.cxGrid1Filter->setText(QStringLiteral("петр"));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("Петров П.П.")});
    QVERIFY(grid->model()->index(0, 1).data().toString().isEmpty()); // the new-item row

    r.db.exec(QStringLiteral("INSERT INTO FIO_KALF(FIO) VALUES ('Сидоров С.С.'), ('Петрова А.А.')"));
    r.ADOTable1.refresh();
    QCoreApplication::processEvents();
    QCOMPARE(shownNames(), (QStringList{QStringLiteral("Петров П.П."), QStringLiteral("Петрова А.А.")}));
    r.patients.cxGrid1Filter->clear();
    QCOMPARE(shownNames().size(), 4);
}

// Russian hints on nine navigator buttons; the tenth keeps the navigator's own.
void TestPanes::navigatorHints()
{
    Register r{QString()};
    const QStringList expected = {
        QStringLiteral("Первая запись"),    QStringLiteral("Предыдущая запись"),
        QStringLiteral("Следующая запись"), QStringLiteral("Последняя запись"),
        QStringLiteral("Добавить запись"),  QStringLiteral("Удалить запись"),
        QStringLiteral("Редактировать запись"), QStringLiteral("Утвердить запись"),
        QStringLiteral("Отменить изменения"),
    };
    DbNavigator *nav = r.patients.bsSkinDBNavigator1;
    const QList<NavButton> all = DbNavigator::allButtons();
    QCOMPARE(nav->visibleButtons(), all);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(nav->button(all[i])->toolTip(), expected[i]);
    const QString tenth = nav->button(NavButton::Refresh)->toolTip();
    QVERIFY(!tenth.isEmpty());
    QVERIFY2(!hasCyrillic(tenth), qPrintable(tenth));
}

// Headers and captions whose letters look Latin but are Cyrillic (or the
// other way round), and the captions that end with a blank.
void TestPanes::lookAlikeLetters()
{
    Register r{QString()};
    auto header = [](DbGrid *g, int column) {
        return g->model()->headerData(column, Qt::Horizontal).toString();
    };
    DbGrid *g = r.results.cxGrid2;
    QCOMPARE(g->model()->columnCount(), 28);
    QCOMPARE(header(g, 8), QString::fromUtf16(u"\u0440CO2"));
    QCOMPARE(header(g, 9), QString::fromUtf16(u"\u0440O2"));
    QCOMPARE(header(g, 13), QString::fromUtf16(u"\u0440H"));
    QCOMPARE(header(g, 18), QString::fromUtf16(u"A\u043b\u0410T"));
    QCOMPARE(header(g, 19), QString::fromUtf16(u"A\u0441\u0410T"));
    QCOMPARE(header(g, 10), QStringLiteral("FiO2")); // Latin here
    QCOMPARE(r.results.cxButton6->text(), QString::fromUtf16(u"\u0414\u043e\u0431\u0430\u0432\u0438\u0442\u044c "));
    QCOMPARE(r.results.cxButton7->text(), QString::fromUtf16(u"\u0423\u0434\u0430\u043b\u0438\u0442\u044c "));

    auto caption = [&](const QString &field) {
        // The caption is the label in the same framed row as the box.
        QWidget *row = r.input.edit(field)->parentWidget();
        const QList<QLabel *> labels = row->findChildren<QLabel *>();
        return labels.size() == 1 ? labels.front()->text() : QString();
    };
    QCOMPARE(caption(QStringLiteral("FioO2")), QString::fromUtf16(u"Fi\u041e2(%)"));
    QCOMPARE(caption(QStringLiteral("PH")), QString::fromUtf16(u"\u0440H"));
    QCOMPARE(caption(QStringLiteral("K")), QString::fromUtf16(u"\u041a\u0430\u043b\u0438\u0439(\u043c\u043c\u043e\u043b\u044c\\\u043b)"));
    QCOMPARE(caption(QStringLiteral("Kreat")).size(), 19);
    QCOMPARE(r.input.edit(QStringLiteral("Kreat"))->objectName(), QString()); // a box without a name
}

void TestPanes::inputTabOrder()
{
    Register r(kTwoPatients);
    r.show();
    const QStringList expected = {
        "DBEdit67", "DBEdit68", "DBEdit69", "DBEdit70", "DBEdit71",          // K Na Mg Ca Cl
        "cxDBDateEdit1", "DBEdit65", "DBEdit66",                             // DATA MASSA Voz
        "DBEdit72", "DBEdit73", "DBEdit74",                                  // Ht Hb Er
        "DBEdit75", "DBEdit76", "DBEdit77", "DBEdit78", "DBEdit79", "DBEdit80", // Mochevina Bil ALT AST Bilpr Bilnepr
        "(Kreat)", "DBEdit81", "DBEdit82", "DBEdit83",                       // Kreat Gluc Belok Alb
        "cxButton12", "cxButton13",
        "DBEdit90", "DBEdit84", "DBEdit85", "DBEdit86", "DBEdit88", "DBEdit87", "DBEdit89", // PH PO2 PCO2 ABE FioO2 SO2 HCO3
    };
    // The Kreat box has no name of its own.
    auto nameOf = [&](QWidget *w) {
        return w == r.input.edit(QStringLiteral("Kreat")) ? QStringLiteral("(Kreat)") : w->objectName();
    };
    r.input.edit(QStringLiteral("K"))->setFocus();
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget *w = QApplication::focusWidget();
        // A composite editor gives the focus to an inner part of its own.
        while (w && !expected.contains(nameOf(w)))
            w = w->parentWidget();
        seen << (w ? nameOf(w) : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(seen, expected);
}

// Renders the panes and the tab with a few patients and results for a
// person to look at, and checks that a small window still shows every input
// row at its full height (the tab scrolls instead).
void TestPanes::renderAndSmallWindow()
{
    DialogScript script;
    Register r(kTwoPatients + QStringLiteral(
        "UPDATE INT1 SET MASSA = 70, Voz = 45, Cl = 101, Mg = 0.9, Ca = 2.3, PCO2 = 38, PO2 = 92,"
        " FioO2 = 21, SO2 = 97, ABE = -2.5, PH = 7.38, HCO3 = 23, Bil = 18, Bilpr = 4, Bilnepr = 14,"
        " ALT = 0.5, AST = 0.4, Kreat = 95, Mochevina = 6.1, Gluc = 5.4, Belok = 68, Alb = 40,"
        " Er = 4.2, Hb = 128, Ht = 39 WHERE ID = 1;"
        "INSERT INTO FIO_KALF(IST, FIO) VALUES (1023, 'Смирнова А.В.');"));
    r.show(QSize(1024, 700));
    QTest::qWait(20);

    QImage results = r.box2->grab().toImage();
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_korvanel_panes.png"), {r.window.grab().toImage(), results}));
    QVERIFY(r.sheet->grab().toImage().save(QStringLiteral("render_korvanel_input.png")));

    auto rowsHold = [&] {
        for (DbEdit *e : std::as_const(r.input.edits)) {
            QWidget *row = e->parentWidget();
            if (e->height() != 21 || row->height() < row->minimumSizeHint().height()
                || !row->rect().contains(e->geometry()))
                return false;
        }
        return r.input.cxButton13->height() >= 45 && r.results.cxButton4->height() == 31
               && r.patients.LMDDBLEDLabel1->width() == 104;
    };
    QVERIFY(rowsHold());
    r.window.resize(800, 500);
    QTest::qWait(20);
    QVERIFY(rowsHold());
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_korvanel_small.png"), {r.window.grab().toImage()}));
}

QTEST_MAIN(TestPanes)
#include "tst_panes.moc"
