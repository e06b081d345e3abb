// Tirabon's ketoacidosis tab around its pH pages: the laboratory values of
// the current result with "Считать" (what each result still lacks, then the
// store of the row), and the dehydration calculator with "Результат".

#include "gluc.h"

#include "platform/data/connection.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dblabel.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/ledlabel.h"
#include "platform/ui/listcombobox.h"
#include "platform/ui/shapebutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <memory>

using platform::data::Connection;
using platform::data::DataSetState;
using platform::dialogs::Icon;
using platform::dialogs::Kind;
using platform::ui::DbGrid;
using platform::ui::NavButton;
using testsupport::Button;
using testsupport::DialogScript;

namespace {

QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// A patient of 70 kg with one complete result; a second patient of 72,5 kg
// without results. Each case changes what it needs.
const char *const kRows =
    "INSERT INTO gl1(fio, dia, m) VALUES ('Ivanov', 'DKA', 70), ('Petrov', NULL, 72.5);"
    "INSERT INTO gl2(idgl, data, gluc, pH, Na, K, Moch, ABE)"
    " VALUES (1, '2004-03-02 00:00:00', 16.5, 7.1, 150, 3.5, 10.2, -10);";

// What "Считать" says, in its order; 8 is the refused store.
const QStringList kNeeds{
    QStringLiteral("Чтобы узнать осмомолярность плазмы введите уровень Na,глюкозы,мочевины"),
    QStringLiteral("Чтобы узнать общий дифицит жидкости в организме введите уровень Na,глюкозы и массу тела."),
    QStringLiteral("Чтобы узнать дифицит внеклеточной жидкости в организме введите уровень Na,глюкозы и массу тела."),
    QStringLiteral("Чтобы узнать дифицит калия плазмы и количество 3% KCL необходимого для коррекции гипокалиемии ,"
                   "введите уровень  калия плазмы(ммоль/л) и массу тела."),
    QString::fromUtf8("Чтобы узнать количество 4% NaHCO3 необходимого для коррекции ацидоза, введите уровень дифицита "
                      "оснований (\u0410\u0412\u0415)(ммоль/л)и массу тела."),
    QStringLiteral("Чтобы узнать количество инсулина введите массу тела."),
    QStringLiteral("Введите дату!"),
    QStringLiteral("Эти записи уже занесены в базу данных,или вы ввели недопустимые значения!Измените данные и "
                   "повторите попытку."),
};
constexpr int kRefused = 8;

const QString kNoTime = QStringLiteral("Выберите в списке время рассасывания волдыря (мин)!");
const QString kNoWeight = QStringLiteral("Введите вес больного(кг)!");
const QString kFailed = QStringLiteral("Ошибка расчетов!");

// The main window on the ketoacidosis tab, over a database in a temporary
// working directory.
struct Fixture {
    testsupport::TempDb db{schema(), tirabon::kDatabaseFile};
    QString oldDir = QDir::currentPath();
    DialogScript dialogs;
    std::unique_ptr<TForm1> form;

    explicit Fixture(const QString &setup = QString())
    {
        db.exec(QString::fromUtf8(kRows) + setup);
        QDir::setCurrent(db.dir());
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the window did not show");
        QTest::mouseClick(form->LMDShapeLabelButton1, Qt::LeftButton); // "Дальше"
        form->PageControl1->setCurrentWidget(form->TabSheet2);
    }
    ~Fixture()
    {
        form.reset();
        QDir::setCurrent(oldDir);
    }

    QVariant stored(const QString &sql) const
    {
        Connection c(db.path());
        const auto rows = c.select(sql).rows;
        return rows.empty() ? QVariant() : rows[0][0];
    }

    // Types over what the box shows, as a user does; an empty text clears it.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        testsupport::typeText(box, text);
    }
    void count() { QTest::mouseClick(form->LMDShapeLabelButton5, Qt::LeftButton); }
    void result() { QTest::mouseClick(form->LMDShapeLabelButton6, Qt::LeftButton); }
};

// The caption whose mnemonic goes to box.
QLabel *captionOf(QWidget *parent, QWidget *box)
{
    for (QLabel *l : parent->findChildren<QLabel *>())
        if (l->buddy() == box)
            return l;
    return nullptr;
}

QString codePoints(const QString &s)
{
    QStringList out;
    for (QChar c : s)
        out << QString::number(c.unicode(), 16);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestKetoacidosis : public QObject {
    Q_OBJECT

private slots:
    // The program's texts are written for Russian settings: decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void inputGroup();
    void dehydrationGroup();
    void countReportsThenStores_data();
    void countReportsThenStores();
    void storedRowReadBack();
    void dehydration_data();
    void dehydration();
    void readoutsKeptUntilCellClick();
    void wholeRoad();
    void resultTypedForAPatientNotStoredYet();
    void resultTypedWithoutAnyPatient();
};

// The input group on the left of the top band: navy captions (a Latin K in
// "Kалий", a Latin "ABE"), the boxes' fields and lengths, the red date, the
// keyboard order, and a button that takes no focus.
void TestKetoacidosis::inputGroup()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    QCOMPARE(f.GroupBox8->title(), QStringLiteral("Вводимые данные"));
    QVERIFY(f.Panel13->isAncestorOf(f.GroupBox8));
    QVERIFY(f.GroupBox8->geometry().right() < f.Panel13->width() / 2);

    struct Wanted {
        QLineEdit *box;
        QString caption;
        QString field;
        int maxLength;
    };
    const QList<Wanted> wanted{
        {f.DBEdit3, QStringLiteral("Глюкоза"), QStringLiteral("gluc"), 4},
        {f.DBEdit4, QStringLiteral("Мочевина"), QStringLiteral("Moch"), 5},
        {f.DBEdit5, QStringLiteral("Натрий"), QStringLiteral("Na"), 5},
        {f.DBEdit6, QStringLiteral("K") + QStringLiteral("алий"), QStringLiteral("K"), 0},
        {f.DBEdit7, QStringLiteral("ABE"), QStringLiteral("ABE"), 0},
        {f.cxDBDateEdit1, QStringLiteral("Дата"), QStringLiteral("data"), 0},
    };
    for (const Wanted &w : wanted) {
        const QString name = w.box->objectName();
        auto *box = qobject_cast<platform::ui::DbEdit *>(w.box);
        QVERIFY2(box && f.GroupBox8->isAncestorOf(box), qPrintable(name));
        QCOMPARE(box->dataSource(), f.DataSource2);
        QCOMPARE(box->fieldName(), w.field);
        QCOMPARE(box->maxLength(), w.maxLength);
        QLabel *c = captionOf(f.GroupBox8, box);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(codePoints(c->text()), codePoints(w.caption));
        QCOMPARE(c->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    QVERIFY(qobject_cast<platform::ui::DbDateEdit *>(f.cxDBDateEdit1));
    QCOMPARE(f.DBEdit3->text(), QStringLiteral("16,5"));
    QCOMPARE(f.DBEdit7->text(), QStringLiteral("-10"));
    QCOMPARE(f.cxDBDateEdit1->text(), QStringLiteral("02.03.2004"));

    // The date of the results, red, after its caption.
    QCOMPARE(f.DBText1->fieldName(), QStringLiteral("data"));
    QCOMPARE(f.DBText1->text(), QStringLiteral("02.03.2004"));
    QCOMPARE(f.DBText1->palette().color(QPalette::WindowText), QColor(Qt::red));
    bool dateCaption = false;
    for (QLabel *l : f.GroupBox8->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Результаты анализов на")) {
            dateCaption = true;
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 0, 128));
            QVERIFY(l->geometry().right() < f.DBText1->geometry().left());
        }
    QVERIFY(dateCaption);

    // Tab runs through the values in the order of the table, to the date.
    f.DBEdit3->setFocus();
    for (QWidget *next : QList<QWidget *>{f.DBEdit4, f.DBEdit5, f.DBEdit6, f.DBEdit7, f.cxDBDateEdit1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    QCOMPARE(f.LMDShapeLabelButton5->text(), QStringLiteral("Считать"));
    QVERIFY(f.GroupBox8->isAncestorOf(f.LMDShapeLabelButton5));
    QCOMPARE(f.LMDShapeLabelButton5->focusPolicy(), Qt::NoFocus);
    QVERIFY(fx.dialogs.shown.isEmpty());
}

// The bottom band: the caption with its closing blank, navy word-wrapped
// captions to the left of their controls, the list of eight times with
// nothing chosen, two empty read-outs.
void TestKetoacidosis::dehydrationGroup()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    QCOMPARE(f.GroupBox11->title(), QStringLiteral("Определение степени дегидратаци по Мак Клюру-Олдриджу "));
    QVERIFY(f.Panel15->isAncestorOf(f.GroupBox11));

    QStringList items;
    for (int i = 0; i < f.ComboBox1->count(); ++i)
        items << f.ComboBox1->itemText(i);
    QCOMPARE(items, (QStringList{"5", "10", "15", "20", "25", "30", "35", "40"}));
    QVERIFY(!f.ComboBox1->isEditable());
    QCOMPARE(f.ComboBox1->currentIndex(), -1);
    QCOMPARE(f.ComboBox1->currentText(), QString());
    QCOMPARE(f.ComboBox1->view()->sizeHintForRow(0), 16);

    struct Captioned {
        QString caption;
        QWidget *control;
    };
    const QList<Captioned> controls{
        {QStringLiteral("Время рассасывания волдыря (мин)"), f.ComboBox1},
        {QStringLiteral("Степень дегидратации"), f.LMDLEDLabel1},
        {QStringLiteral("Необходимый объем инфузии (мл)"), f.LMDLEDLabel2},
    };
    int left = 0;
    for (const Captioned &c : controls) {
        QLabel *label = nullptr;
        for (QLabel *l : f.GroupBox11->findChildren<QLabel *>())
            if (l->text() == c.caption)
                label = l;
        QVERIFY2(label, qPrintable(c.caption));
        QVERIFY(label->wordWrap());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QVERIFY(f.GroupBox11->isAncestorOf(c.control) && c.control->isVisible());
        // Left to right, each caption before its control.
        QVERIFY(label->x() >= left);
        QVERIFY(label->geometry().right() < c.control->x());
        left = c.control->geometry().right();
    }
    QVERIFY(f.LMDLEDLabel1->text().isEmpty());
    QVERIFY(f.LMDLEDLabel2->text().isEmpty());
    QCOMPARE(f.LMDShapeLabelButton6->text(), QStringLiteral("Результат"));
    QVERIFY(f.LMDShapeLabelButton6->x() > left);
    QCOMPARE(f.LMDShapeLabelButton6->focusPolicy(), Qt::NoFocus);
}

// "Считать": each test whose boxes show nothing says so once, in order, in
// an information box, reading what the boxes show at that moment (typed,
// or the field's text under its format); then the row is stored, or the one
// refusal message is shown and everything typed stays. The button takes no
// focus, so the box being typed into keeps its text and its focus.
void TestKetoacidosis::countReportsThenStores_data()
{
    QTest::addColumn<QString>("setup");    // SQL over the complete result
    QTest::addColumn<QString>("box");      // where the user types, if anywhere
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("said");  // messages by number, kRefused for the refusal
    QTest::addColumn<QString>("check");    // a value of the file afterwards
    QTest::addColumn<QVariant>("expected");

    const QString noValues =
        QStringLiteral("UPDATE gl1 SET m = NULL; UPDATE gl2 SET data = NULL, gluc = NULL, Na = NULL, K = NULL,"
                       " Moch = NULL, ABE = NULL;");
    QTest::newRow("nothing entered, nothing edited")
        << noValues << "" << "" << QList<int>{1, 2, 3, 4, 5, 6, 7, kRefused} << "SELECT gluc FROM gl2"
        << QVariant();
    QTest::newRow("only the weight") << "UPDATE gl1 SET m = NULL;"
                                     << "DBEdit4" << "11" << QList<int>{2, 3, 4, 5, 6} << "SELECT Moch FROM gl2"
                                     << QVariant(11.0);
    QTest::newRow("only the urea") << "UPDATE gl2 SET Moch = NULL;"
                                   << "DBEdit3" << "17" << QList<int>{1} << "SELECT gluc FROM gl2" << QVariant(17.0);
    QTest::newRow("only the potassium") << "UPDATE gl2 SET K = NULL;"
                                        << "DBEdit3" << "17" << QList<int>{4} << "SELECT gluc FROM gl2"
                                        << QVariant(17.0);
    QTest::newRow("only the base excess") << "UPDATE gl2 SET ABE = NULL;"
                                          << "DBEdit3" << "17" << QList<int>{5} << "SELECT gluc FROM gl2"
                                          << QVariant(17.0);
    QTest::newRow("only the sodium") << "UPDATE gl2 SET Na = NULL;"
                                     << "DBEdit3" << "17" << QList<int>{1, 2, 3} << "SELECT gluc FROM gl2"
                                     << QVariant(17.0);
    QTest::newRow("only the glucose") << "UPDATE gl2 SET gluc = NULL;"
                                      << "DBEdit4" << "11" << QList<int>{1, 2, 3} << "SELECT Moch FROM gl2"
                                      << QVariant(11.0);
    QTest::newRow("glucose typed away") << "" << "DBEdit3" << "" << QList<int>{1, 2, 3} << "SELECT gluc FROM gl2"
                                        << QVariant();
    QTest::newRow("only the date, stored without one")
        << "UPDATE gl2 SET data = NULL;"
        << "DBEdit3" << "17" << QList<int>{7} << "SELECT data IS NULL FROM gl2" << QVariant(1);
    QTest::newRow("potassium stored as 0") << "UPDATE gl2 SET K = 0;"
                                           << "DBEdit5" << "140" << QList<int>{4} << "SELECT Na FROM gl2"
                                           << QVariant(140);
    QTest::newRow("base excess that shows as nothing") << "UPDATE gl2 SET ABE = 0.4;"
                                                       << "DBEdit5" << "140" << QList<int>{5} << "SELECT Na FROM gl2"
                                                       << QVariant(140);
    QTest::newRow("unchanged row") << "" << "" << "" << QList<int>{kRefused} << "SELECT Na FROM gl2"
                                   << QVariant(150);
    QTest::newRow("sodium with a fraction") << "" << "DBEdit5" << "140,5" << QList<int>{kRefused}
                                            << "SELECT Na FROM gl2" << QVariant(150);
    QTest::newRow("weight typed, result not edited") << "" << "DBEdit2" << "71" << QList<int>{kRefused}
                                                     << "SELECT m FROM gl1 WHERE id = 1" << QVariant(70);
    QTest::newRow("weight typed away, result not edited")
        << "" << "DBEdit2" << "" << QList<int>{2, 3, 4, 5, 6, kRefused} << "SELECT m FROM gl1 WHERE id = 1"
        << QVariant(70);
}

void TestKetoacidosis::countReportsThenStores()
{
    QFETCH(QString, setup);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QList<int>, said);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    Fixture fx(setup);
    TForm1 &f = *fx.form;

    auto *typedIn = box.isEmpty() ? nullptr : f.findChild<platform::ui::DbEdit *>(box);
    if (!box.isEmpty()) {
        QVERIFY(typedIn);
        Fixture::typeInto(typedIn, typed);
    }
    fx.count();

    QStringList texts;
    for (int n : said)
        texts << kNeeds[n - 1];
    QCOMPARE(fx.dialogs.texts(), texts);
    for (const auto &b : fx.dialogs.shown) {
        const bool refusal = b.text == kNeeds[kRefused - 1];
        QCOMPARE(b.kind, Kind::MessageDlg);
        QCOMPARE(b.caption, refusal ? QStringLiteral("Error") : QStringLiteral("Information"));
        QCOMPARE(b.icon, refusal ? Icon::Error : Icon::Information);
        QCOMPARE(b.buttons, QList<Button>{Button::Ok});
    }

    const QVariant value = fx.stored(check);
    QCOMPARE(value.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(value.toDouble(), expected.toDouble());
    if (typedIn) {
        QCOMPARE(QApplication::focusWidget(), typedIn);
        QCOMPARE(typedIn->text(), typed);
    }
    if (said.contains(kRefused)) {
        // Whatever was typed stays in editing, for a correction.
        QCOMPARE(f.ADOTable2->state(), typedIn && typedIn->dataSet() == f.ADOTable2 ? DataSetState::Edit
                                                                                    : DataSetState::Browse);
        if (typedIn)
            QCOMPARE(typedIn->dataSet()->state(), DataSetState::Edit);
    } else {
        QCOMPARE(f.ADOTable2->state(), DataSetState::Browse);
    }
}

// A stored row is read back: what the file made of it shows, and the row
// stays current.
void TestKetoacidosis::storedRowReadBack()
{
    Fixture fx(QStringLiteral("INSERT INTO gl2(idgl, data, gluc) VALUES (1, '2004-03-03 00:00:00', 9);"));
    TForm1 &f = *fx.form;
    f.ADOTable2->last();
    Fixture::typeInto(f.DBEdit6, QStringLiteral("4,25"));
    Fixture::typeInto(f.DBEdit5, QStringLiteral("0140"));
    Fixture::typeInto(f.cxDBDateEdit1, QStringLiteral("05.03.2004"));
    fx.count();
    QCOMPARE(fx.dialogs.texts(), (QStringList{kNeeds[0], kNeeds[4]}));
    QCOMPARE(f.ADOTable2->state(), DataSetState::Browse);
    QCOMPARE(f.ADOTable2->currentRow(), 1);
    QCOMPARE(f.DBEdit6->text(), QStringLiteral("4,3"));
    QCOMPARE(f.DBEdit5->text(), QStringLiteral("140"));
    QCOMPARE(f.DBText1->text(), QStringLiteral("05.03.2004"));
    QCOMPARE(fx.stored(QStringLiteral("SELECT K FROM gl2 WHERE id = 2")).toDouble(), 4.25);
    QCOMPARE(fx.stored(QStringLiteral("SELECT data FROM gl2 WHERE id = 2")).toString().left(10),
             QStringLiteral("2004-03-05"));
}

// "Результат": the degree by the time's band, the volume by its exact
// factor for the weight the box shows, in the general number format; a
// missing input is named, then every failure is one message and both
// read-outs keep what they showed.
void TestKetoacidosis::dehydration_data()
{
    QTest::addColumn<QString>("weight"); // the box's text; "stored" leaves the stored 70
    QTest::addColumn<int>("time");       // minutes, 0 for none chosen
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("degree"); // empty: the read-outs keep "2" and "99"
    QTest::addColumn<QString>("volume");

    const QStringList none;
    QTest::newRow("3 kg, 5 min") << "3" << 5 << none << "3" << "420";
    QTest::newRow("2,5 kg, 35 min") << "2,5" << 35 << none << "1" << "137,5";
    QTest::newRow("10 min") << "1" << 10 << none << "3" << "120";
    QTest::newRow("15 min") << "1" << 15 << none << "3" << "100";
    QTest::newRow("20 min") << "1" << 20 << none << "2" << "80";
    QTest::newRow("25 min") << "1" << 25 << none << "2" << "70";
    QTest::newRow("30 min") << "1" << 30 << none << "2" << "60";
    QTest::newRow("40 min") << "1" << 40 << none << "1" << "50";
    QTest::newRow("stored weight") << "stored" << 10 << none << "3" << "8400";
    QTest::newRow("small fraction") << "0,01" << 35 << none << "1" << "0,55";
    QTest::newRow("no weight") << "0" << 25 << none << "2" << "0";
    QTest::newRow("heaviest") << "499" << 5 << none << "3" << "69860";
    QTest::newRow("weight missing") << "" << 5 << QStringList{kNoWeight, kFailed} << "" << "";
    QTest::newRow("time missing") << "3" << 0 << QStringList{kNoTime, kFailed} << "" << "";
    QTest::newRow("both missing") << "" << 0 << QStringList{kNoTime, kNoWeight, kFailed} << "" << "";
    QTest::newRow("point under a comma locale") << "2.5" << 5 << QStringList{kFailed} << "" << "";
    QTest::newRow("negative weight") << "-3" << 5 << QStringList{kFailed} << "" << "";
    QTest::newRow("weight the register refuses") << "500" << 5 << QStringList{kFailed} << "" << "";
}

void TestKetoacidosis::dehydration()
{
    QFETCH(QString, weight);
    QFETCH(int, time);
    QFETCH(QStringList, said);
    QFETCH(QString, degree);
    QFETCH(QString, volume);
    Fixture fx;
    TForm1 &f = *fx.form;
    f.LMDLEDLabel1->setText(QStringLiteral("2"));
    f.LMDLEDLabel2->setText(QStringLiteral("99"));
    if (weight == QLatin1String("2.5"))
        f.DBEdit2->setText(weight); // the box's own keys refuse the other separator
    else if (weight != QLatin1String("stored"))
        Fixture::typeInto(f.DBEdit2, weight);
    if (time)
        f.ComboBox1->setCurrentText(QString::number(time));
    QCOMPARE(f.ComboBox1->currentText(), time ? QString::number(time) : QString());

    fx.result();
    QCOMPARE(fx.dialogs.texts(), said);
    for (const auto &b : fx.dialogs.shown) {
        QCOMPARE(b.kind, Kind::MessageDlg);
        QCOMPARE(b.caption, QStringLiteral("Error"));
        QCOMPARE(b.buttons, QList<Button>{Button::Ok});
    }
    QCOMPARE(f.LMDLEDLabel1->text(), degree.isEmpty() ? QStringLiteral("2") : degree);
    QCOMPARE(f.LMDLEDLabel2->text(), volume.isEmpty() ? QStringLiteral("99") : volume);
    // Nothing is stored; the weight typed stays typed.
    QCOMPARE(fx.stored(QStringLiteral("SELECT m FROM gl1 WHERE id = 1")).toDouble(), 70.0);
}

// The read-outs stay on the last result through a store, another result
// and another patient chosen by the navigator; a cell click in the patient
// grid blanks them, and the time stays chosen.
void TestKetoacidosis::readoutsKeptUntilCellClick()
{
    Fixture fx(QStringLiteral("INSERT INTO gl2(idgl, data, gluc) VALUES (1, '2004-03-03 00:00:00', 9);"));
    TForm1 &f = *fx.form;
    f.ComboBox1->setCurrentIndex(0);
    fx.result();
    QCOMPARE(f.LMDLEDLabel2->text(), QStringLiteral("9800"));

    Fixture::typeInto(f.DBEdit3, QStringLiteral("12"));
    fx.count();
    f.ADOTable2->next();
    QTest::mouseClick(f.DBNavigator1->button(NavButton::Next), Qt::LeftButton);
    QCOMPARE(f.ADOTable1->currentRow(), 1);
    QCOMPARE(f.LMDLEDLabel1->text(), QStringLiteral("3"));
    QCOMPARE(f.LMDLEDLabel2->text(), QStringLiteral("9800"));

    // The other patient's weight, as shown: 72,5 kg.
    fx.result();
    QCOMPARE(f.LMDLEDLabel2->text(), QStringLiteral("10150"));

    DbGrid *g = f.DBGrid1;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QCOMPARE(f.ADOTable1->currentRow(), 0);
    QVERIFY(f.LMDLEDLabel1->text().isEmpty());
    QVERIFY(f.LMDLEDLabel2->text().isEmpty());
    QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("5"));
    QVERIFY(fx.dialogs.shown.isEmpty());
}

// One request as a user makes it: a new patient with his weight, his result
// typed into the boxes, "Считать", the doses the stored result gives, a
// reading of the day with its insulin dose, and the blister test.
void TestKetoacidosis::wholeRoad()
{
    Fixture fx(QStringLiteral("DELETE FROM gl2; DELETE FROM gl1;"));
    TForm1 &f = *fx.form;
    const auto led = [&](const char *name) {
        auto *l = f.findChild<platform::ui::DbLedLabel *>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("(missing)");
    };

    QTest::mouseClick(f.DBNavigator1->button(NavButton::Insert), Qt::LeftButton);
    Fixture::typeInto(f.DBEdit1, QStringLiteral("Сидоров"));
    Fixture::typeInto(f.DBEdit2, QStringLiteral("70"));
    QTest::mouseClick(f.DBNavigator1->button(NavButton::Post), Qt::LeftButton);
    QCOMPARE(f.ADOTable1->state(), DataSetState::Browse);
    QCOMPARE(f.LMDDBLEDLabel16->text(), QStringLiteral("1"));
    QCOMPARE(led("LMDDBLEDLabel5"), QString());

    const QList<std::pair<QLineEdit *, QString>> typed{
        {f.DBEdit3, "16,5"}, {f.DBEdit4, "10,2"}, {f.DBEdit5, "150"},
        {f.DBEdit6, "3,5"},  {f.DBEdit7, "-10"},  {f.cxDBDateEdit1, "02.03.2004"},
    };
    for (const auto &[box, text] : typed)
        Fixture::typeInto(box, text);
    fx.count();
    QVERIFY(fx.dialogs.shown.isEmpty());
    QCOMPARE(fx.stored(QStringLiteral("SELECT group_concat(idgl || ' ' || data || ' ' || gluc || ' ' || Moch || ' ' || "
                                      "Na || ' ' || K || ' ' || ABE) FROM gl2"))
                 .toString(),
             QStringLiteral("%1 2004-03-02 00:00:00 16.5 10.2 150 3.5 -10.0")
                 .arg(fx.stored(QStringLiteral("SELECT id FROM gl1")).toInt()));
    QCOMPARE(f.DBText1->text(), QStringLiteral("02.03.2004"));

    // The doses of a 70 kg patient with these values.
    const QList<std::pair<const char *, QString>> doses{
        {"LMDDBLEDLabel1", "42"},  {"LMDDBLEDLabel2", "14"},  {"LMDDBLEDLabel3", "14"},  {"LMDDBLEDLabel4", "14"},
        {"LMDDBLEDLabel7", "28"},  {"LMDDBLEDLabel8", "28"},  {"LMDDBLEDLabel9", "420"}, {"LMDDBLEDLabel10", "18"},
        {"LMDDBLEDLabel11", "7"},  {"LMDDBLEDLabel12", "7"},  {"LMDDBLEDLabel13", "70"}, {"LMDDBLEDLabel14", "23"},
        {"LMDDBLEDLabel15", "315"},
    };
    for (const auto &[name, text] : doses)
        QCOMPARE(led(name), text);
    QVERIFY2(led("LMDDBLEDLabel5").startsWith(QStringLiteral("2,5017605633")), qPrintable(led("LMDDBLEDLabel5")));
    QVERIFY2(led("LMDDBLEDLabel6").startsWith(QStringLiteral("0,8339201877")), qPrintable(led("LMDDBLEDLabel6")));

    // A reading of the day: 14 mmol/l at 08:00 calls for 20 units.
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    QTest::mouseClick(f.DBNavigator3->button(NavButton::Insert), Qt::LeftButton);
    const auto typeInCell = [&](int col, const QString &text) {
        DbGrid *g = f.cxGrid2;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, col));
        QTest::keyClick(g, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        if (auto *time = qobject_cast<QTimeEdit *>(editor)) // digits, section by section
            time->setSelectedSection(time->sectionAt(0));
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        else
            return false;
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    };
    QVERIFY(typeInCell(0, QStringLiteral("080000")));
    QVERIFY(typeInCell(1, QStringLiteral("14")));
    QTest::mouseClick(f.DBNavigator3->button(NavButton::Post), Qt::LeftButton);
    QCOMPARE(f.ADOTable3->state(), DataSetState::Browse);
    QCOMPARE(f.cxGrid2->model()->index(0, 2).data().toString(), QStringLiteral("20"));
    QCOMPARE(fx.stored(QStringLiteral("SELECT time || ' ' || gluc FROM gl3")).toString(),
             QStringLiteral("1899-12-30 08:00:00 14"));

    // The blister resorbed in 5 minutes: third degree, 140 ml per kg.
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    f.ComboBox1->setCurrentText(QStringLiteral("5"));
    fx.result();
    QCOMPARE(f.LMDLEDLabel1->text(), QStringLiteral("3"));
    QCOMPARE(f.LMDLEDLabel2->text(), QStringLiteral("9800"));
    QVERIFY(fx.dialogs.shown.isEmpty());
}


// A new patient whose name is typed but not stored, then his first result
// typed into the boxes: the patient is stored as the result is begun, so
// that "Считать" stores the result under him and both show, instead of
// neither being storable.
void TestKetoacidosis::resultTypedForAPatientNotStoredYet()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    QTest::mouseClick(f.DBNavigator1->button(NavButton::Insert), Qt::LeftButton);
    Fixture::typeInto(f.DBEdit1, QStringLiteral("Сидоров"));
    Fixture::typeInto(f.DBEdit2, QStringLiteral("60"));
    Fixture::typeInto(f.DBEdit3, QStringLiteral("20"));
    QCOMPARE(f.ADOTable1->state(), DataSetState::Browse);
    QCOMPARE(f.LMDDBLEDLabel16->text(), QStringLiteral("3"));
    fx.count();
    QCOMPARE(fx.dialogs.texts().filter(QStringLiteral("Эти записи")), QStringList());
    QCOMPARE(f.ADOTable2->state(), DataSetState::Browse);
    QCOMPARE(fx.stored(QStringLiteral("SELECT gl1.fio || ' ' || gl1.m || ' ' || gl2.gluc FROM gl2 JOIN gl1 ON "
                                      "gl1.id = gl2.idgl WHERE gl2.gluc = 20"))
                 .toString(),
             QStringLiteral("Сидоров 60 20"));
    // The preoperative dose of the stored result, for his 60 kg: (20 - 5,5) * 0,18 / 0,055.
    QCOMPARE(f.findChild<platform::ui::DbLedLabel *>(QStringLiteral("LMDDBLEDLabel1"))->text(), QStringLiteral("47"));
}

// With no patient at all a result could never be stored: typing it is
// refused at once with the reason, so that nothing waits, unstorable, to
// keep the window from closing.
void TestKetoacidosis::resultTypedWithoutAnyPatient()
{
    Fixture fx(QStringLiteral("DELETE FROM gl2; DELETE FROM gl1;"));
    TForm1 &f = *fx.form;
    Fixture::typeInto(f.DBEdit3, QStringLiteral("2"));
    QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("ADOTable2: Cannot store this record: the record it "
                                                            "belongs to is not chosen or not stored yet.")});
    QCOMPARE(f.ADOTable2->state(), DataSetState::Browse);
    QCOMPARE(f.DBEdit3->text(), QString());
    fx.dialogs.clear();
    fx.dialogs.answer(Button::Yes);
    QTest::mouseClick(f.LMDShapeLabelButton4, Qt::LeftButton); // "Выход"
    QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("Вы действительно хотите выйти из программы?")});
    QVERIFY(!f.isVisible());
}

QTEST_MAIN(TestKetoacidosis)
#include "tst_tirabon_ketoacidosis.moc"
