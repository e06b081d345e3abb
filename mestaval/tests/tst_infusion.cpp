// The infusion and dose calculator, driven through its boxes and buttons as
// a user would: worked cases to the character, every accepted bound and the
// values just outside it, refused input and its messages, the locale's
// decimal separator, clearing, and agreement with an extended-precision
// computation written out here from the dosing rules.
// Leaves render_mestaval_infusion.png in the working directory.

#include "opn.h"

#include "platform/testsupport/testsupport.h"
#include "platform/text/numbers.h"
#include "platform/ui/ledlabel.h"
#include "platform/ui/shapebutton.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <memory>

using testsupport::Button;
using testsupport::DialogScript;

namespace {

// The message for a value outside its accepted range. Every range refusal in oneValueChanged
// expects this text first and then kInput, so one refused value raises two messages in that order.
const QString kRange = QStringLiteral("Введены недопустимые значения!");
// Latin B: the text the users know, kept to the character.
const QString kInput = QStringLiteral("Bы ввели недопустимые значения или не заполнили все поля!");

// The nine inputs in keyboard order.
enum Input { W, U, L, RR, T, Na, K, Cl, BE, InputCount };

using Typed = std::array<QString, InputCount>;

// The second worked example: every result but the high-potassium one non-zero.
const Typed kExample = {QStringLiteral("70"),  QStringLiteral("1500"), QStringLiteral("500"),
                        QStringLiteral("35"),  QStringLiteral("38,5"), QStringLiteral("130"),
                        QStringLiteral("3,5"), QStringLiteral("90"),   QStringLiteral("-10")};
// The fifteen read-out texts for kExample, from LMDLEDLabel1 to LMDLEDLabel15, with the Russian
// comma. Read-out 1 is 10·70 + 1500 + 500 plus the extras: 400 for a breathing rate of 35 and 500
// for 38,5 degrees, which gives 3600. Read-out 7 is (100−90)·70·0,27/154 = 1,2272727…, shown to 15
// significant digits.
const QStringList kExampleResults = {
    "3600", "1600", "2000", "28", "0", "100,8", "1,22727272727273", "420",
    "35", "70", "210", "105", "99,4", "33,1333333333333", "40"};

// Sets a default locale for one test. On leaving it restores the Russian locale that initTestCase
// sets, not whatever was the default before.
struct LocaleScope {
    explicit LocaleScope(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
};

// The window, shown, with the calculator's widgets at hand.
struct Window {
    // Each Window builds a new form, which opens the database while it is created. The WorkingDb
    // made in initTestCase must therefore exist before any Window.
    TForm1 form;
    // Members are initialised in the order they are declared, so form exists before this reference
    // binds to its calculator. The reference is valid only while the Window lives.
    const mestaval::InfusionTab &tab = form.infusionTab;

    // Shows the form and clicks "Дальше" to reach the working page. layoutAndTexts checks that
    // this page opens on the calculator tab.
    Window()
    {
        form.show();
        QTest::mouseClick(form.LMDShapeLabelButton1, Qt::LeftButton); // "Дальше"
        QApplication::setActiveWindow(&form);
        // Whether the window became active. keyboardOrder needs this, because focus and Tab keys
        // act only in the active window.
        shown = QTest::qWaitForWindowActive(&form);
    }
    // The default initialiser runs before the constructor body, so the value set in the body is
    // the one that stays.
    bool shown = false;

    // Maps an Input index to the line edit that receives its text. Any index past Cl, BE included,
    // falls to LabeledEdit7.
    QLineEdit *box(int b) const
    {
        switch (b) {
        case W: return tab.LabeledEdit1;
        case U: return tab.LabeledEdit2;
        case L: return tab.LabeledEdit3;
        // The breathing-rate and temperature boxes are editable combo boxes. Typing goes into
        // their line edits, so they are driven the same way as the plain edits.
        case RR: return tab.ComboBox1->lineEdit();
        case T: return tab.ComboBox2->lineEdit();
        case Na: return tab.LabeledEdit4;
        case K: return tab.LabeledEdit5;
        case Cl: return tab.LabeledEdit6;
        default: return tab.LabeledEdit7;
        }
    }

    // Replaces a box's text key by key, as typed over a selection.
    void type(int b, const QString &text) const
    {
        QLineEdit *e = box(b);
        // Ctrl+A selects the whole text, so what is typed next replaces it. Empty text is handled
        // with Delete, because typing nothing would leave the selection in place.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            testsupport::typeText(e, text);
        // A failed QCOMPARE returns only from this helper, and the caller carries on. Loops that
        // call it must check QTest::currentTestFailed themselves.
        QCOMPARE(e->text(), text);
    }

    // Chooses a list item with the arrow keys.
    static void pick(QComboBox *combo, const QString &item)
    {
        // findText matches the whole item text exactly. A missing item fails the check that
        // follows instead of looping.
        const int target = combo->findText(item);
        QVERIFY(target >= 0);
        while (combo->currentIndex() != target) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, target > before ? Qt::Key_Down : Qt::Key_Up);
            // Each arrow key must move the index. Without this check, a combo box that ignored the
            // key would spin the loop forever.
            QVERIFY(combo->currentIndex() != before);
        }
        QCOMPARE(combo->currentText(), item);
    }

    void typeAll(const Typed &values) const
    {
        // Types the boxes in Input order, which is the keyboard order that keyboardOrder checks.
        for (int b = 0; b < InputCount; ++b)
            type(b, values[size_t(b)]);
    }

    Typed inputs() const
    {
        Typed t;
        for (int b = 0; b < InputCount; ++b)
            t[size_t(b)] = box(b)->text();
        return t;
    }

    QStringList results() const
    {
        QStringList r;
        // Read-outs are numbered from 1. Entry n−1 of the list is read-out n, which is the
        // numbering changed() uses.
        for (int n = 1; n <= 15; ++n)
            r << tab.readout(n)->text();
        return r;
    }

    // Both buttons take no focus, so they are pressed by mouse click only.
    void calculate() const { QTest::mouseClick(tab.LMDShapeLabelButton5, Qt::LeftButton); }
    void clear() const { QTest::mouseClick(tab.LMDShapeLabelButton6, Qt::LeftButton); }
};

// The dosing rules written out once more, independently of the program: in
// x87 extended precision, the decimal factors as extended constants, each
// result rounded to a double.
QStringList expectedResults(const Typed &typed)
{
    std::array<long double, InputCount> v{};
    for (int b = 0; b < InputCount; ++b) {
        bool ok = false;
        // Commas become points before C-locale parsing, so "38,5" and "1E-5" both parse. Only
        // accepted inputs reach this function; any other text stops the run through qFatal.
        const double d = QLocale::c().toDouble(QString(typed[size_t(b)]).replace(u',', u'.'), &ok);
        if (!ok)
            qFatal("not a number: %s", qPrintable(typed[size_t(b)]));
        // The extended computation starts from each input's double value, not from its decimal
        // text.
        v[size_t(b)] = d;
    }
    const long double w = v[W], k = v[K], na = v[Na], cl = v[Cl], be = v[BE];
    long double extra = 0;
    // A breathing rate of 40 or more adds 800 ml, and 30 to 39 adds 400. The temperature extra is
    // added on top. For example, RR 40 and T 41 give 800 + 1000 = 1800.
    if (v[RR] >= 40)
        extra += 800;
    else if (v[RR] >= 30)
        extra += 400;
    if (v[T] >= 39)
        extra += 1000;
    else if (v[T] >= 38)
        extra += 500;

    // The fifteen entries in read-out order. For K 5,5 and W 70, entry 5 is (5,5−4,2)/0,25 = 5,2,
    // then 5,2·70·0,2·10 = 728. At exactly K 4,5 both potassium entries are 0.
    const std::array<long double, 15> r = {
        10 * w + v[U] + v[L] + extra,
        10 * w + extra,
        v[U] + v[L],
        k <= 4.5L ? (4.5L - k) * w * 0.4L : 0,
        k > 4.5L ? (k - 4.2L) / 0.25L * w * 0.2L * 10 : 0,
        na <= 142 ? (142 - na) * w * 0.12L : 0,
        cl <= 100 ? (100 - cl) * w * 0.27L / 154 : 0,
        be <= -4 ? -(0.6L * be * w) : 0,
        w / 2,
        w,
        3 * w,
        1.5L * w,
        1.42L * w,
        1.42L * w / 3,
        (10 * w + extra) / 40, // a division by 40 is the same in one step as in two
    };
    // Each result is rounded to double before formatting. This is why the "extended" worked cases
    // can differ from a plain double evaluation in the last digit.
    QStringList texts;
    for (long double x : r)
        texts << platform::text::formatGeneral(double(x));
    return texts;
}

// Takes a copy, so kExample itself never changes. Nesting two calls changes two values.
Typed with(Typed t, int b, const QString &text)
{
    t[size_t(b)] = text;
    return t;
}

// Results with the texts of some read-outs (by number) replaced.
QStringList changed(QStringList results, std::initializer_list<std::pair<int, const char *>> texts)
{
    // Read-out numbers are 1-based: the pair {4, "0"} replaces list entry 3.
    for (const auto &[number, text] : texts)
        results[number - 1] = QString::fromUtf8(text);
    return results;
}

} // namespace

// Lets Typed be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Typed)

class TestInfusion : public QObject {
    Q_OBJECT

private slots:
    // The window opens its database from the working directory.
    void initTestCase()
    {
        // The Russian locale makes the comma the decimal separator that every typed value and
        // expected text here uses.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // The schema is placed under the same file name as kDatabaseFile, the name the form looks
        // for in the working directory. It is kept for the whole run and dropped in
        // cleanupTestCase.
        db_ = std::make_unique<testsupport::WorkingDb>(testsupport::readFile(QFINDTESTDATA("../schema.sql")),
                                                       QStringLiteral("Mestaval.mdb"));
    }
    void cleanupTestCase() { db_.reset(); }

    void layoutAndTexts();
    void fitsTheWorkingPage();
    void keyboardOrder();
    void maxLengthCutsTyping_data();
    void maxLengthCutsTyping();
    void workedCases_data();
    void workedCases();
    void extrasForBreathingAndFever_data();
    void extrasForBreathingAndFever();
    void oneValueChanged_data();
    void oneValueChanged();
    void decimalSeparatorIsTheLocales_data();
    void decimalSeparatorIsTheLocales();
    void freshWindowAndClear();
    void agreesWithIndependentComputation();
    void render();

private:
    std::unique_ptr<testsupport::WorkingDb> db_;
};

void TestInfusion::layoutAndTexts()
{
    Window w;
    const auto &t = w.tab;
    // The tabs sit at the bottom of the page control.
    QCOMPARE(w.form.PageControl1->tabPosition(), QTabWidget::South);
    QCOMPARE(w.form.PageControl1->currentWidget(), w.form.TabSheet1);
    QStringList tabs;
    for (int i = 0; i < w.form.PageControl1->count(); ++i)
        tabs << w.form.PageControl1->tabText(i);
    QCOMPARE(tabs, QStringList({"Расчет инфузии", "Суточный и почасовой диурез", "Об авторе"}));

    // The colour every input caption and named label must have.
    const QColor navy(0, 0, 128);
    const auto colourOf = [](const QWidget *wd) { return wd->palette().color(QPalette::WindowText); };

    // Captions of named labels, exact to the character; Latin KCL, NACL and
    // NaHCO3, two blanks around "3% KCL".
    const QList<std::pair<const char *, QString>> labels = {
        {"Label7", "Частота дыхания(мин)"},
        {"Label8", "Температура тела(С)"},
        {"Label9", "Общий объем(мл)"},
        {"Label10", "Объем 10% глюкозы(мл)"},
        {"Label11", "Объем коллоидов и кристаллоидов(мл)"},
        {"Label13", "Скорость введения 10% р-ра глюкозы"},
        {"Label14", "Количество  3% KCL  необходимого для коррекции гипокалиемии(мл)"},
        {"Label15", "Количество 10% глюкозы необходимого для коррекции гиперкалиемии(мл)."},
        {"Label16", "Количество 10% NACL необходимого для коррекции гипонатриемии(мл)."},
        {"Label17", "Количество 0,9% NACL необходимого для коррекции гипохлоремии(л)."},
        {"Label18", "Количество 4% NaHCO3 необходимого для коррекции метаболического ацидоза(мл)."},
        {"Label19", "Минимальная разовая доза фуросемида(мг)"},
        {"Label20", "Оптимальная разовая доза фуросемида(мг)"},
        {"Label21", "Максимальная разовая доза фуросемида(мг)"},
        {"Label22", "Разовая доза эуфиллина(мг)"},
        {"Label26", "Доза инсулина (ЕД)"},
    };
    // Labels are looked up by object name. QVERIFY2 reports the missing name instead of
    // dereferencing null.
    for (const auto &[name, text] : labels) {
        auto *l = w.form.findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY2(l, name);
        QCOMPARE(l->text(), text);
        QCOMPARE(colourOf(l), navy);
    }
    // The temperature's "С" is Cyrillic; so are the letters of "АВЕ".
    QVERIFY(w.form.findChild<QLabel *>("Label8")->text().contains(QChar(0x0421)));

    const QColor plain = QApplication::palette().color(QPalette::WindowText);
    // Guards the colour checks below: if the application's own text colour were navy, "plain"
    // would not tell the two apart.
    QVERIFY(plain != navy);
    for (const auto &[name, text] : {std::pair{"Label24", "мл/час"}, std::pair{"Label25", "кап/мин"}}) {
        auto *l = w.form.findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY2(l, name);
        QCOMPARE(l->text(), QString::fromUtf8(text));
        QCOMPARE(colourOf(l), plain);
    }
    // The hint about changing the ratio is the only red label among those checked here, and it
    // wraps its text.
    auto *note = w.form.findChild<QLabel *>("Label12");
    QCOMPARE(note->text(), QStringLiteral("В процессе инфузии соотношение растворов может быть изменено."));
    QCOMPARE(colourOf(note), QColor(Qt::red));
    QVERIFY(note->wordWrap());

    const QList<std::pair<const char *, QString>> groups = {
        {"GroupBox5", "Вводимые данные"}, {"GroupBox8", "Электролиты"},
        {"GroupBox9", "Дозы препаратов"}, {"GroupBox4", "Результаты"},
        {"GroupBox6", "Объем инфузии"},   {"GroupBox7", "Коррекция электролитов, КЩС"},
    };
    for (const auto &[name, title] : groups) {
        auto *g = w.form.findChild<QGroupBox *>(QString::fromLatin1(name));
        QVERIFY2(g, name);
        QCOMPARE(g->title(), title);
    }

    // The inputs: caption (the edit's buddy label), start text, maximum length.
    const struct {
        QLineEdit *edit;
        QString caption, start;
        int maxLength;
    } edits[] = {
        {t.LabeledEdit1, "Масса больного (кг)", "", 3},
        {t.LabeledEdit2, "Количество выделенной мочи за сутки(мл)", "", 5},
        {t.LabeledEdit3, "Текущие патологические потери(мл)", "", 5},
        {t.LabeledEdit4, "Натрий плазмы (ммоль/л)", "142", 3},
        {t.LabeledEdit5, "Калий плазмы (ммоль/л)", "4,5", 3},
        {t.LabeledEdit6, "Хлор плазмы (ммоль/л)", "100", 3},
        {t.LabeledEdit7, "Дифицит оснований АВЕ(ммоль/л)", "0", 3},
    };
    // The caption is the label whose buddy is the edit. With several such labels, the last one
    // found wins.
    for (const auto &e : edits) {
        QLabel *caption = nullptr;
        for (QLabel *l : w.form.findChildren<QLabel *>())
            if (l->buddy() == e.edit)
                caption = l;
        QVERIFY2(caption, qPrintable(e.edit->objectName()));
        QCOMPARE(caption->text(), e.caption);
        QCOMPARE(colourOf(caption), navy);
        QCOMPARE(e.edit->text(), e.start);
        QCOMPARE(e.edit->maxLength(), e.maxLength);
    }
    // Checks that the "АВЕ" in the base-deficit caption is Cyrillic, not Latin.
    QVERIFY(edits[6].caption.contains(QString::fromUtf16(u"\u0410\u0412\u0415"))); // Cyrillic АВЕ

    const auto items = [](const QComboBox *c) {
        QStringList list;
        for (int i = 0; i < c->count(); ++i)
            list << c->itemText(i);
        return list;
    };
    // Both combo boxes are editable yet start empty. Their list items use the comma, which matters
    // under a point locale.
    QVERIFY(t.ComboBox1->isEditable() && t.ComboBox2->isEditable());
    QCOMPARE(items(t.ComboBox1), QStringList({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}));
    QCOMPARE(items(t.ComboBox2), QStringList({"35", "35,5", "36", "36,6", "37", "37,5", "38", "38,5", "39",
                                              "39,5", "40", "40,5", "41"}));
    QCOMPARE(t.ComboBox1->currentText(), QString());
    QCOMPARE(t.ComboBox2->currentText(), QString());
    QCOMPARE(t.ComboBox1->lineEdit()->maxLength(), 2);
    QCOMPARE(t.ComboBox2->lineEdit()->maxLength(), 4);

    QCOMPARE(t.LMDShapeLabelButton5->text(), QStringLiteral("Считать"));
    QCOMPARE(t.LMDShapeLabelButton6->text(), QStringLiteral("Очистить"));

    // Each read-out is named LMDLEDLabel1 to LMDLEDLabel15, starts blank, and sits inside Panel4.
    for (int n = 1; n <= 15; ++n) {
        platform::ui::LedLabel *r = t.readout(n);
        QCOMPARE(r->objectName(), QStringLiteral("LMDLEDLabel%1").arg(n));
        QCOMPARE(r->text(), QString());
        QCOMPARE(r->hSegment(), 5);
        QCOMPARE(r->vSegment(), 4);
        QCOMPARE(r->thickness(), 1);
        QVERIFY(t.Panel4->isAncestorOf(r));
    }
}

// With the bottom bar below it the page control has 688 x 361 px: every
// caption must still show whole, inside the tab, over no other control.
void TestInfusion::fitsTheWorkingPage()
{
    Window w;
    TForm1 &form = w.form;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // 402 px of window minus the 41 px bottom bar leaves the 361 px that the page control has.
    QCOMPARE(form.size(), QSize(688, 402));
    QCOMPARE(form.Panel3->height(), 41);

    QWidget *sheet = form.TabSheet1;
    QList<QWidget *> controls;
    // Only visible children count. Each must lie wholly inside the tab sheet, in the sheet's own
    // coordinates.
    for (QWidget *wd : sheet->findChildren<QWidget *>()) {
        if (!wd->isVisible())
            continue;
        const QRect r(wd->mapTo(sheet, QPoint(0, 0)), wd->size());
        QVERIFY2(sheet->rect().contains(r), qPrintable(wd->objectName()));
        // A wrapped label must be tall enough for its text at its width. Any other label must be
        // as wide as its size hint.
        if (auto *l = qobject_cast<QLabel *>(wd)) {
            if (l->wordWrap())
                QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(l->text()));
            else
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            controls << l;
        } else if (qobject_cast<QLineEdit *>(wd) || qobject_cast<QComboBox *>(wd)
                   || qobject_cast<platform::ui::LedLabel *>(wd)
                   || qobject_cast<platform::ui::ShapeButton *>(wd)) {
            // An editable combo box's line edit has the combo box as its parent. Leaving it out
            // keeps it from counting as an overlap with its own box.
            if (!qobject_cast<QComboBox *>(wd->parentWidget()))
                controls << wd;
        }
    }
    // Compares every pair of collected controls once.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect a(controls[i]->mapTo(sheet, QPoint(0, 0)), controls[i]->size());
            const QRect b(controls[j]->mapTo(sheet, QPoint(0, 0)), controls[j]->size());
            QVERIFY2(!a.intersects(b), qPrintable(controls[i]->objectName() + " / " + controls[j]->objectName()));
        }
}

void TestInfusion::keyboardOrder()
{
    Window w;
    // Focus and Tab keys need the active window, so the test stops here if activation failed.
    QVERIFY(w.shown);
    const auto &t = w.tab;
    const QList<QWidget *> order = {t.LabeledEdit1, t.LabeledEdit2, t.LabeledEdit3, t.ComboBox1, t.ComboBox2,
                                    t.LabeledEdit4, t.LabeledEdit5, t.LabeledEdit6, t.LabeledEdit7};
    const auto focused = [] {
        QWidget *f = QApplication::focusWidget();
        // An editable combo box hands its focus to its line edit.
        if (f && qobject_cast<QComboBox *>(f->parentWidget()))
            f = f->parentWidget();
        return f;
    };
    t.LabeledEdit1->setFocus();
    // setFocus takes effect through a focus event, so the comparison is retried until it arrives.
    QTRY_COMPARE(focused(), t.LabeledEdit1);
    for (int i = 1; i < order.size(); ++i) {
        // The key is sent to whichever widget holds the focus now, which for a combo box is its
        // line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), order[i]);
    }
    // The buttons answer the mouse only: the focus stays in the box.
    QCOMPARE(t.LMDShapeLabelButton5->focusPolicy(), Qt::NoFocus);
    QCOMPARE(t.LMDShapeLabelButton6->focusPolicy(), Qt::NoFocus);
    // With mass, urine and losses empty, the click raises the kInput message; the script catches
    // it. The test checks only where the focus stays.
    DialogScript dialogs;
    w.calculate();
    QCOMPARE(focused(), t.LabeledEdit7);
}

void TestInfusion::maxLengthCutsTyping_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Each row gives the text typed and the text kept once the box's maximum length cuts it off.
    QTest::newRow("mass 0,5") << int(W) << "0,5" << "0,5";
    QTest::newRow("mass 400") << int(W) << "400" << "400";
    // Mass takes 3 characters, so "72,5" keeps "72,".
    QTest::newRow("mass 72,5") << int(W) << "72,5" << "72,";
    QTest::newRow("urine 40000") << int(U) << "400000" << "40000";
    QTest::newRow("potassium 4,5") << int(K) << "4,55" << "4,5";
    QTest::newRow("base deficit -40") << int(BE) << "-40" << "-40";
    QTest::newRow("base deficit -4,5") << int(BE) << "-4,5" << "-4,";
    // The breathing-rate box takes 2 characters: "555" keeps "55".
    QTest::newRow("breathing 555") << int(RR) << "555" << "55";
    QTest::newRow("temperature 36,66") << int(T) << "36,66" << "36,6";
}

void TestInfusion::maxLengthCutsTyping()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Window w;
    QLineEdit *e = w.box(box);
    // Uses typeText directly instead of type(), because type() would fail when the kept text
    // differs from what was typed.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeText(e, typed);
    QCOMPARE(e->text(), kept);
}

void TestInfusion::workedCases_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QStringList>("results"); // LMDLEDLabel1 .. LMDLEDLabel15

    QTest::newRow("low sodium, potassium, chloride; acidosis") << kExample << kExampleResults;
    QTest::newRow("high potassium, fast breathing, fever")
        << Typed{"70", "1500", "500", "40", "39", "142", "5,5", "100", "0"}
        << QStringList{"4500", "2500", "2000", "0", "728", "0", "0", "0",
                       "35", "70", "210", "105", "99,4", "33,1333333333333", "62,5"};
    // The second example with one value changed: all fifteen texts, the
    // changed ones written out.
    QTest::newRow("K 4,5: neither potassium correction")
        << with(kExample, K, "4,5") << changed(kExampleResults, {{4, "0"}, {5, "0"}});
    // (4,6−4,2)/0,25 = 1,6, then 1,6·70·0,2·10 = 224. At 4,6 the low-potassium entry is 0.
    QTest::newRow("K 4,6: glucose measured from 4,2")
        << with(kExample, K, "4,6") << changed(kExampleResults, {{4, "0"}, {5, "224"}});
    // 0,6·4·70 = 168, with the sign turned because the deficit is negative.
    QTest::newRow("BE -4: bicarbonate") << with(kExample, BE, "-4") << changed(kExampleResults, {{8, "168"}});
    QTest::newRow("BE -3: no bicarbonate") << with(kExample, BE, "-3") << changed(kExampleResults, {{8, "0"}});
    // 700 + 0,00001 + 0 gives 700,00001, while read-out 3 shows the volume as "1E-5". With no
    // extras, read-out 15 is 700/40 = 17,5.
    QTest::newRow("urine 1E-5: scientific notation")
        << Typed{"70", "1E-5", "0", "20", "36,6", "142", "4,5", "100", "0"}
        << QStringList{"700,00001", "700", "1E-5", "0", "0", "0", "0", "0",
                       "35", "70", "210", "105", "99,4", "33,1333333333333", "17,5"};
    // Where a double evaluation would show another last digit.
    QTest::newRow("extended: W 1,2 K 4,6")
        << with(with(kExample, W, "1,2"), K, "4,6")
        << QStringList{"2912", "912", "2000", "0", "3,84", "1,728", "0,021038961038961", "7,2",
                       "0,6", "1,2", "3,6", "1,8", "1,704", "0,568", "22,8"};
    // By exact decimals this is 0,3·8·0,4 = 0,96. The expected text is what the extended
    // computation of the parsed doubles gives.
    QTest::newRow("extended: W 8 K 4,2")
        << with(with(kExample, W, "8"), K, "4,2")
        << QStringList{"2980", "980", "2000", "0,959999999999999", "0", "11,52", "0,14025974025974", "48",
                       "4", "8", "24", "12", "11,36", "3,78666666666667", "24,5"};
    QTest::newRow("extended: W 0,5 Cl 21")
        << with(with(kExample, W, "0,5"), Cl, "21")
        << QStringList{"2905", "905", "2000", "0,2", "0", "0,72", "0,0692532467532467", "3",
                       "0,25", "0,5", "1,5", "0,75", "0,71", "0,236666666666667", "22,625"};
}

void TestInfusion::workedCases()
{
    QFETCH(Typed, typed);
    QFETCH(QStringList, results);
    Window w;
    DialogScript dialogs;
    w.typeAll(typed);
    w.calculate();
    // An accepted calculation raises no message at all.
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.results(), results);
    QCOMPARE(w.inputs(), typed); // the calculation changes no input
}

void TestInfusion::extrasForBreathingAndFever_data()
{
    QTest::addColumn<QString>("rr");
    QTest::addColumn<QString>("t");
    QTest::addColumn<int>("extraMl");
    // Each breathing and temperature threshold is tried at the value just below it and at the
    // value itself.
    QTest::newRow("RR 29, T 37,9") << "29" << "37,9" << 0;
    QTest::newRow("RR 30") << "30" << "37,9" << 400;
    QTest::newRow("RR 39") << "39" << "37,9" << 400;
    QTest::newRow("RR 40") << "40" << "37,9" << 800;
    QTest::newRow("RR 50") << "50" << "37,9" << 800;
    QTest::newRow("T 38") << "29" << "38" << 500;
    QTest::newRow("T 38,9") << "29" << "38,9" << 500;
    QTest::newRow("T 39") << "29" << "39" << 1000;
    QTest::newRow("T 41, RR 40") << "40" << "41" << 1800;
}

// The extra water changes the total, the 10% glucose and the insulin dose
// only.
void TestInfusion::extrasForBreathingAndFever()
{
    QFETCH(QString, rr);
    QFETCH(QString, t);
    QFETCH(int, extraMl);
    Window w;
    DialogScript dialogs;
    w.typeAll(with(with(kExample, RR, rr), T, t));
    w.calculate();
    QCOMPARE(dialogs.texts(), QStringList());
    QStringList expected = kExampleResults;
    // 2700 is 10·70 + 1500 + 500 without extras, and 700 is 10·70. For an extra of 1800, read-out
    // 15 is 2500/40 = 62,5, with the point swapped for the comma.
    expected[0] = QString::number(2700 + extraMl);
    expected[1] = QString::number(700 + extraMl);
    expected[14] = QString::number((700 + extraMl) / 40.0).replace(u'.', u',');
    QCOMPARE(w.results(), expected);
}

void TestInfusion::oneValueChanged_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picked"); // chosen from the list instead of typed
    QTest::addColumn<QStringList>("messages");

    // An accepted value raises no messages.
    const QStringList accepted;
    const QStringList outOfRange{kRange, kInput};
    const QStringList notANumber{kInput};
    // Every low and high bound is accepted. The values just outside them are refused with both
    // messages. Every text here fits its box's maximum length, since type() fails otherwise.
    const struct {
        int box;
        const char *name, *low, *high, *below, *above;
    } bounds[] = {
        {W, "W", "0,5", "400", "0,4", "401"},   {U, "U", "0", "40000", "-1", "40001"},
        {L, "L", "0", "40000", "-1", "40001"},  {Na, "Na", "20", "400", "19", "401"},
        {K, "K", "1", "10", "0,9", "11"},       {Cl, "Cl", "20", "400", "19", "401"},
        {BE, "BE", "-40", "40", "-41", "41"},   {RR, "RR", "5", "50", "4", "51"},
        {T, "T", "35", "41", "34,9", "41,1"},
    };
    for (const auto &b : bounds) {
        QTest::addRow("%s %s accepted", b.name, b.low) << b.box << b.low << false << accepted;
        QTest::addRow("%s %s accepted", b.name, b.high) << b.box << b.high << false << accepted;
        QTest::addRow("%s %s refused", b.name, b.below) << b.box << b.below << false << outOfRange;
        QTest::addRow("%s %s refused", b.name, b.above) << b.box << b.above << false << outOfRange;
    }
    QTest::newRow("T 41,5 refused") << int(T) << "41,5" << false << outOfRange;
    QTest::newRow("RR 55 typed") << int(RR) << "55" << false << outOfRange;
    // 55 is a list item, but choosing it does not get past the 5–50 range.
    QTest::newRow("RR 55 from the list") << int(RR) << "55" << true << outOfRange;
    QTest::newRow("RR 50 from the list") << int(RR) << "50" << true << accepted;
    QTest::newRow("T 36,6 from the list") << int(T) << "36,6" << true << accepted;
    // "-0" equals the lower bound 0 and is accepted.
    QTest::newRow("U negative zero") << int(U) << "-0" << false << accepted;
    QTest::newRow("blanks around") << int(U) << " 150 " << false << accepted;
    // 5e2 is 500, within the losses range.
    QTest::newRow("exponent") << int(L) << "5e2" << false << accepted;

    QTest::newRow("W empty") << int(W) << "" << false << notANumber;
    QTest::newRow("blanks only") << int(U) << "   " << false << notANumber;
    QTest::newRow("letters") << int(Cl) << "abc" << false << notANumber;
    QTest::newRow("two separators") << int(T) << "3,,6" << false << notANumber;
    // Under the Russian locale a point is not a decimal separator, so "4.5" is refused as input,
    // not as a range.
    QTest::newRow("other separator") << int(K) << "4.5" << false << notANumber;
    // A value too large for a double is refused with the input message only, not the range
    // message.
    QTest::newRow("too large for a double") << int(U) << "1e999" << false << notANumber;
    QTest::newRow("not a number") << int(L) << "nan" << false << notANumber;
    QTest::newRow("exponent without digits") << int(BE) << "1e" << false << notANumber;
}

// From the second worked example, one value changed: an accepted one gives
// the independent computation's results; a refused one shows its messages
// (the error kind, "Error", one "&Yes") and leaves the earlier results and
// every typed text as they were.
void TestInfusion::oneValueChanged()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(bool, picked);
    QFETCH(QStringList, messages);
    Window w;
    DialogScript dialogs;
    w.typeAll(kExample);
    // The first calculation fills the read-outs, so a refused second one can be seen to leave them
    // as they were.
    w.calculate();
    QCOMPARE(w.results(), kExampleResults);

    if (picked)
        Window::pick(box == RR ? w.tab.ComboBox1 : w.tab.ComboBox2, text);
    else
        w.type(box, text);
    // The expected inputs are kExample with just the changed value.
    const Typed typed = with(kExample, box, text);
    QCOMPARE(w.inputs(), typed);
    // Forgets any earlier messages, so only the second calculation's messages are compared.
    dialogs.clear();
    w.calculate();

    QCOMPARE(dialogs.texts(), messages);
    for (const auto &b : dialogs.shown) {
        QCOMPARE(b.kind, platform::dialogs::Kind::MessageDlg);
        QCOMPARE(b.caption, QStringLiteral("Error"));
        QCOMPARE(b.icon, platform::dialogs::Icon::Error);
        QCOMPARE(b.buttonTexts, QStringList{QStringLiteral("&Yes")});
    }
    // Accepted text is checked against the independent computation. Refused text must leave the
    // first results in place.
    QCOMPARE(w.results(), messages.isEmpty() ? expectedResults(typed) : kExampleResults);
    QCOMPARE(w.inputs(), typed);
}

void TestInfusion::decimalSeparatorIsTheLocales_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("potassiumCorrection"); // LMDLEDLabel4 when accepted

    const QLocale comma(QLocale::Russian, QLocale::Russia);
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const Typed pointExample = {"70", "1500", "500", "35", "38.5", "130", "3.5", "90", "-10"};
    // Under the comma locale, a point in the potassium box is refused and read-out 4 stays blank.
    QTest::newRow("comma locale, 4.5") << comma << with(kExample, K, "4.5") << QStringList{kInput} << "";
    QTest::newRow("comma locale, 3,5") << comma << with(kExample, K, "3,5") << QStringList() << "28";
    // Under a point locale, "4,5", the potassium box's start text, is refused.
    QTest::newRow("point locale, start text 4,5")
        << point << with(pointExample, K, "4,5") << QStringList{kInput} << "";
    // List items keep their comma, so picking "38,5" under a point locale is refused.
    QTest::newRow("point locale, list item 38,5")
        << point << with(pointExample, T, "38,5") << QStringList{kInput} << "";
    QTest::newRow("point locale, 3.5") << point << with(pointExample, K, "3.5") << QStringList() << "28";
}

void TestInfusion::decimalSeparatorIsTheLocales()
{
    QFETCH(QLocale, locale);
    QFETCH(Typed, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, potassiumCorrection);
    // Declared before the Window, so the window is built and destroyed under this locale and
    // restored only after it.
    LocaleScope scope(locale);
    Window w;
    DialogScript dialogs;
    w.typeAll(typed);
    w.calculate();
    QCOMPARE(dialogs.texts(), messages);
    QCOMPARE(w.tab.readout(4)->text(), potassiumCorrection);
    if (messages.isEmpty())
        QCOMPARE(w.tab.readout(13)->text(), QString("99") + locale.decimalPoint() + "4");
}

void TestInfusion::freshWindowAndClear()
{
    Window w;
    DialogScript dialogs;
    // Mass, urine, losses and both combo boxes are empty at start.
    w.calculate();
    // A fresh window has empty boxes, so the calculation raises one input message and fills no
    // read-out.
    QCOMPARE(dialogs.texts(), QStringList{kInput});
    QCOMPARE(w.results(), QStringList(15, QString()));

    w.typeAll(kExample);
    dialogs.clear();
    w.calculate();
    QCOMPARE(w.results(), kExampleResults);

    // Clearing raises no message.
    w.clear();
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.results(), QStringList(15, QString()));
    // Clearing also empties sodium, potassium, chloride and base deficit, which started as 142,
    // 4,5, 100 and 0.
    QCOMPARE(w.inputs(), Typed{}); // the start texts do not come back
    QCOMPARE(w.tab.ComboBox1->currentText(), QString());
    QCOMPARE(w.tab.ComboBox2->currentText(), QString());

    // Right after clearing, a calculation is refused just as on a fresh window.
    w.calculate();
    QCOMPARE(dialogs.texts(), QStringList{kInput});
    QCOMPARE(w.results(), QStringList(15, QString()));

    // The boxes take new values after clearing.
    w.typeAll(kExample);
    dialogs.clear();
    w.calculate();
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.results(), kExampleResults);
}

// Random typed values within every range and every box's length, a fixed
// seed: each of the fifteen read-outs shows what the independent
// computation gives, to the last digit.
void TestInfusion::agreesWithIndependentComputation()
{
    // A fixed seed makes every run type the same 300 cases, so a failure repeats.
    QRandomGenerator rng(20160516);
    // bounded's upper limit is exclusive, so high + 1 makes the range inclusive.
    const auto between = [&rng](int low, int high) { return int(rng.bounded(low, high + 1)); };
    // "d,d" .. "ddd,d" from tenths.
    const auto tenths = [&](int low, int high) {
        const int v = between(low, high);
        // From tenths: 385 becomes "38,5" and 5 becomes "0,5".
        return QStringLiteral("%1,%2").arg(v / 10).arg(v % 10);
    };
    const auto volume = [&] {
        switch (between(0, 3)) {
        case 0: return QString::number(between(0, 40000));
        case 1: return tenths(0, 9999);
        // Pads to three decimals: 7 becomes "0,007".
        case 2: return QStringLiteral("0,%1").arg(between(0, 999), 3, 10, QLatin1Char('0'));
        // From "1E-9" to "9E3", which is 9000: within 0–40000 and at most 4 characters.
        default: return QStringLiteral("%1E%2").arg(between(1, 9)).arg(between(-9, 3));
        }
    };

    Window w;
    DialogScript dialogs;
    for (int i = 0; i < 300; ++i) {
        Typed typed;
        // Either a whole mass from 1 to 400, or 0,5 to 9,9 from tenths. Both stay within the
        // accepted range and the 3-character limit.
        typed[W] = between(0, 1) ? QString::number(between(1, 400)) : tenths(5, 99);
        typed[U] = volume();
        typed[L] = volume();
        typed[RR] = QString::number(between(5, 50));
        typed[T] = between(0, 3) ? tenths(350, 410) : QString::number(between(35, 41));
        typed[Na] = QString::number(between(20, 400));
        typed[K] = between(0, 3) ? tenths(10, 99) : QString::number(between(1, 10));
        typed[Cl] = QString::number(between(20, 400));
        // Base deficits from tenths are non-negative, 0,0 to 9,9, so "-4,5" never arises.
        typed[BE] = between(0, 2) ? QString::number(between(-40, 40)) : tenths(0, 99);

        w.typeAll(typed);
        // A failed comparison inside type() returns only from that helper. Without this check the
        // loop would go on calculating from wrong inputs.
        if (QTest::currentTestFailed())
            return;
        w.calculate();
        // The failure text names mass, urine and losses, the inputs drawn in the most varied
        // forms.
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(typed[W] + " " + typed[U] + " " + typed[L]));
        QCOMPARE(w.results(), expectedResults(typed));
    }
}

void TestInfusion::render()
{
    Window w;
    DialogScript dialogs;
    w.typeAll(kExample);
    w.calculate();
    QCOMPARE(w.results(), kExampleResults);
    // Grabs the whole form, with the worked example's results shown, into the working directory.
    QVERIFY(w.form.grab().save(QStringLiteral("render_mestaval_infusion.png")));
}

// Creates the QApplication and runs every private slot in declaration order.
QTEST_MAIN(TestInfusion)
#include "tst_infusion.moc"
