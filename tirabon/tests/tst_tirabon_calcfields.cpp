// Tirabon's calculated results: the doses, deficits and rates of each dated
// result and the insulin dose of each reading, as the read-outs show them.
// Expected texts come from the formulas and display rules written out here
// again, independently of the program's own code.

#include "gluc.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbledlabel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

using namespace platform::data;
using platform::ui::DbLedLabel;
using testsupport::DialogScript;

namespace {

// The schema file is found beside the test sources; every Fixture builds its working database from
// it.
QString schema() { return testsupport::readFile(QFINDTESTDATA("../schema.sql")); }

// Each Fixture makes this the default locale; grouped() and picture() take its group separator
// from here.
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// ' ' in an expected text stands for the locale's group separator.
QString grouped(QString text) { return text.replace(QLatin1Char(' '), kRussian.groupSeparator()); }

using Value = std::optional<double>; // no value: NULL

// A missing value becomes a null QVariant, so the column is stored as NULL rather than 0.
QVariant stored(const Value &v) { return v ? QVariant(*v) : QVariant(); }

// ---- the display rules, written out independently -------------------------

// |v| as decimal digits rounded to 15 significant digits: digits and the
// power of ten of the first one.
struct Digits {
    QString digits;
    // Power of ten of the first digit: 16,5 formats as 1.65000000000000e+01, giving digits
    // 165000000000000 and exponent 1.
    int exponent;
};

Digits digits15(double v)
{
    // %.14e of |v| gives one digit before the point and fourteen after, so the mantissa without
    // its point holds exactly fifteen digits, the first of them non-zero unless v is 0.
    const QString s = QString::asprintf("%.14e", std::fabs(v)); // d.dddddddddddddde+XX
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    return {s.left(e).remove(QLatin1Char('.')), s.mid(e + 1).toInt()};
}

// A picture of optional digits: `decimals` places (0 or 1), halves away from
// zero, trailing zero decimals dropped, nothing for a value that rounds to 0;
// grouped by threes when asked.
QString picture(double v, int decimals, bool group)
{
    // Also true for -0, so neither zero reaches digits15.
    if (v == 0)
        return {};
    const Digits d = digits15(v);
    // Digits before the kept last place, padded with zeros in front.
    QString all = d.digits;
    int intLen = d.exponent + 1;
    // A value below 1 has no integer digits, so zeros go in front until the first kept place is
    // the units. For 0,04 the exponent is -2, so two zeros give 004… with intLen 1; at one
    // decimal, keep is 2, kept is 00, the next digit 4 does not round, and the result is empty,
    // which is why 0,04 shows as nothing.
    if (intLen < 1) {
        all.prepend(QString(1 - intLen, QLatin1Char('0')));
        intLen = 1;
    }
    const int keep = intLen + decimals;
    // Zeros pad the end only when more places are kept than the fifteen digits.
    QString kept = all.left(keep).leftJustified(keep, QLatin1Char('0'));
    // Only the first dropped digit decides, and the sign is added at the end, so halves round away
    // from zero: 17,5 is kept as 17, and the next digit 5 makes it 18.
    if (keep < all.size() && all.at(keep) >= QLatin1Char('5')) {
        int k = kept.size() - 1;
        // Trailing nines become zeros and carry to the left; if every kept digit was 9, a leading
        // 1 is added and the integer part grows, so 9,6 at 0 decimals gives 10.
        while (k >= 0 && kept.at(k) == QLatin1Char('9'))
            kept[k--] = QLatin1Char('0');
        if (k < 0) {
            kept.prepend(QLatin1Char('1'));
            ++intLen;
        } else {
            kept[k] = QChar(kept.at(k).unicode() + 1);
        }
    }
    QString whole = kept.left(intLen);
    QString frac = kept.mid(intLen);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Both parts empty means v rounds to 0 at this precision: -0,4 at 0 decimals gives kept 0 and
    // returns empty.
    if (whole.isEmpty() && frac.isEmpty())
        return {};
    // Separators go in every three digits counted from the right, so 1092 becomes 1 092.
    if (group)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, kRussian.groupSeparator());
    // The sign is added only after the empty check, so a negative value that rounds to nothing
    // prints no lone minus sign.
    QString out = v < 0 ? QStringLiteral("-") : QString();
    out += whole;
    if (!frac.isEmpty())
        out += QLatin1Char(',') + frac;
    return out;
}

// No display format: 15 significant digits, a decimal comma, 0 as "0".
QString general(double v)
{
    // Returned for -0 too, so a negative zero prints as 0 and not as -0.
    if (v == 0)
        return QStringLiteral("0");
    // %.15g keeps up to fifteen significant digits with no trailing zeros; an exponent form such
    // as 1e+20 is rewritten as 1E20, without the plus sign or leading zeros.
    QString s = QString::asprintf("%.15g", v);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) // 1.5e-05 -> 1,5E-5
        s = s.left(e) + QLatin1Char('E') + QString::number(s.mid(e + 1).toInt());
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// One result row: its inputs as stored and the weight of its patient.
struct ResultRow {
    // Only expectedTexts uses m; Fixture stores the patient's weight instead, so callers copy that
    // weight into each row.
    Value m, gluc, Na, K, Moch, ABE;
};

// The eleven results as shown: in1, in2, inf, inf1, kal, abe1, vm, vm1,
// sp1, sp2, osm.
QStringList expectedTexts(const ResultRow &r)
{
    // Missing inputs enter the formulas as 0; the empty flags below decide whether a result is
    // blanked.
    const auto num = [](const Value &v) { return v.value_or(0.0); };
    const double m = num(r.m), gluc = num(r.gluc), Na = num(r.Na), K = num(r.K), Moch = num(r.Moch),
                 ABE = num(r.ABE);
    // Empty as the row's own box shows it: no value, or a value its format
    // prints as nothing.
    const bool mEmpty = !r.m;
    // Weight counts as empty only when missing. The other inputs also count as empty when their
    // display picture is empty: one decimal for most, and a grouped whole number for base excess.
    // So 0,04 and -0,4 count as empty even though they are stored.
    const bool glucEmpty = !r.gluc || picture(gluc, 1, false).isEmpty();
    const bool NaEmpty = !r.Na || picture(Na, 1, false).isEmpty();
    const bool KEmpty = !r.K || picture(K, 1, false).isEmpty();
    const bool MochEmpty = !r.Moch || picture(Moch, 1, false).isEmpty();
    const bool ABEEmpty = !r.ABE || picture(ABE, 0, true).isEmpty();

    // For kExample: (16,5 − 5,5) × 70 × 0,003 / 0,055 = 11 × 0,21 / 0,055 = 42, and in2 is its
    // third, 14.
    double in1 = (gluc - 5.5) * (m * 0.003) / 0.055;
    double in2 = (gluc - 5.5) * (m * 0.003) / 0.055 / 3;
    // 16,5 / 18 × 0,5 ≈ 0,458, so 70 × (150,458 − 142) × 0,6 / 142 ≈ 2,50176; inf1 uses 0,2
    // instead and so is a third of it.
    double inf = m * (Na + gluc / 18 * 0.5 - 142) * 0.6 / 142;
    double inf1 = m * (Na + gluc / 18 * 0.5 - 142) * 0.2 / 142;
    double kal = m * (4.5 - K) * 0.4;
    double abe1 = -(m * ABE * 0.6);
    // Shown rounded: 17,5 as 18, 7 as 7, 70 as 70, 23,33 as 23.
    const double vm = m * 0.25, vm1 = m * 0.1, sp1 = m, sp2 = m / 3;
    // 10,2 + (16,5 + 150 × 1,86) + 9 = 314,7, shown as 315.
    double osm = Moch + (gluc + Na * 1.86) + 9;
    // kal is 0 when potassium is missing or empty, and when it is 4,5 or above, where the deficit
    // would be 0 or negative.
    if ((r.K && *r.K == 0) || KEmpty || kal < 0)
        kal = 0;
    // With weight 0 and a positive base excess, abe1 is -0, which the < 0 test does not catch;
    // general() still prints it as 0.
    if (abe1 < 0 || ABEEmpty)
        abe1 = 0;
    // Weight only needs to be present here; a weight of 0 gives a product of 0 anyway.
    if (inf1 < 0 || glucEmpty || NaEmpty || mEmpty)
        inf1 = 0;
    if (inf < 0 || glucEmpty || NaEmpty || mEmpty)
        inf = 0;
    // A missing glucose enters as 0, which makes the dose negative and so sets it to 0 as well.
    if (in1 < 0 || mEmpty)
        in1 = 0;
    if (in2 < 0 || mEmpty)
        in2 = 0;
    // Only empty inputs blank the osmolality; a negative value stays, so -295,5 shows as -296.
    if (NaEmpty || MochEmpty || glucEmpty)
        osm = 0;
    // A result set to 0 prints blank under picture() but as "0" under general(), so without a
    // weight the doses are blank while inf shows 0.
    return {picture(in1, 0, true), picture(in2, 0, true), general(inf),         general(inf1),
            general(kal),          general(abe1),         picture(vm, 0, false), picture(vm1, 0, false),
            picture(sp1, 0, false), picture(sp2, 0, false), picture(osm, 0, false)};
}

// Computes (gluc − 8) / 0,3, floors it at 0 and shows it as a grouped whole number: 14 gives 20,
// 308,3 gives 1001 shown as 1 001, and a missing glucose counts as 0 and gives a blank.
QString expectedDose(const Value &gluc)
{
    double ins = (gluc.value_or(0.0) - 8) / 0.3;
    if (ins < 0)
        ins = 0;
    return picture(ins, 0, true);
}

// Which result each read-out shows, LMDDBLEDLabel1 to 15, as an index into
// expectedTexts().
constexpr int kShows[15] = {0, 1, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10};

// Patients with their results and each result's readings; the main form
// on them.
struct Patient {
    Value m;
    // Written to gl2 in order, all with the same date; readings[i] goes to the i-th of them.
    QList<ResultRow> results;
    QList<QList<Value>> readings; // per result
};

// Builds the database, fills it in one transaction, then creates the main form on it; the
// destructor deletes the form before resetting the default locale to C.
struct Fixture {
    testsupport::WorkingDb db{schema(), tirabon::kDatabaseFile};
    // The tests require its shown list to stay empty.
    DialogScript dialogs;
    std::unique_ptr<TForm1> form;

    explicit Fixture(const QList<Patient> &patients)
    {
        // Set before the form is created and kept until the destructor resets it.
        QLocale::setDefault(kRussian);
        {
            // Scoped so the connection is gone before the form is created on the same file.
            Connection c(db.path());
            c.begin();
            for (const Patient &p : patients) {
                c.execute(QStringLiteral("INSERT INTO gl1(fio, m) VALUES ('x', ?)"), {stored(p.m)});
                const qint64 patient = c.lastInsertRowId();
                for (qsizetype i = 0; i < p.results.size(); ++i) {
                    const ResultRow &r = p.results[i];
                    // Sodium is bound as qlonglong, which drops any fraction, so only whole sodium
                    // values are stored as given.
                    c.execute(QStringLiteral("INSERT INTO gl2(idgl, data, gluc, Na, K, Moch, ABE)"
                                             " VALUES (?, '2004-03-01 00:00:00', ?, ?, ?, ?, ?)"),
                              {patient, stored(r.gluc), r.Na ? QVariant(qlonglong(*r.Na)) : QVariant(),
                               stored(r.K), stored(r.Moch), stored(r.ABE)});
                    const qint64 result = c.lastInsertRowId();
                    // value(i) yields an empty list when there are fewer reading lists than
                    // results, so such a result gets no readings.
                    for (const Value &g : p.readings.value(i))
                        c.execute(QStringLiteral("INSERT INTO gl3(idg, time, gluc) VALUES (?, '1899-12-30 08:00:00', ?)"),
                                  {result, stored(g)});
                }
            }
            c.commit();
        }
        form = std::make_unique<TForm1>();
    }
    ~Fixture()
    {
        // Deleted first and explicitly, while the database and the Russian default locale are
        // still in place.
        form.reset();
        QLocale::setDefault(QLocale::c());
    }

    DbLedLabel *led(int n) const
    {
        // Null when no read-out has that name.
        return form->findChild<DbLedLabel *>(QStringLiteral("LMDDBLEDLabel%1").arg(n));
    }
    QStringList ledTexts() const
    {
        QStringList out;
        // Reads the text property of LMDDBLEDLabel1 to 15 in that order, which is the order
        // shownBy() produces.
        for (int n = 1; n <= 15; ++n)
            out << led(n)->property("text").toString();
        return out;
    }
    // The dose column of the readings' grid, row by row.
    QStringList doseTexts() const
    {
        QStringList out;
        // Rows are counted from ADOTable3, the readings of the current result, and column 2 is
        // read for each.
        const QAbstractItemModel *m = form->cxGrid2->model();
        for (int row = 0; row < form->ADOTable3->rowCount(); ++row)
            out << m->index(row, 2).data().toString();
        return out;
    }
    // Moves and edits of the form's tables go through platform::guarded.
    void run(const std::function<void()> &f) { platform::guarded(f); }
};

// What the fifteen read-outs should show for these eleven texts.
QStringList shownBy(const QStringList &texts)
{
    QStringList out;
    // LMDDBLEDLabel2 to 4 all take index 1 (in2), 7 and 8 take 4 (kal), and 11 and 12 take 7
    // (vm1).
    for (int i : kShows)
        out << texts[i];
    return out;
}

// 70 kg; glucose 16,5, sodium 150, potassium 3,5, urea 10,2, base excess -10.
const ResultRow kExample{70.0, 16.5, 150.0, 3.5, 10.2, -10.0};
// What expectedTexts gives for kExample; the edge cases start from these and replace only the
// texts that change.
const QStringList kExampleTexts{"42", "14", "2,50176056338028", "0,833920187793428", "28", "420",
                                "18", "7",  "70",               "23",                "315"};

} // namespace

// Registered so QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(ResultRow)
Q_DECLARE_METATYPE(Value)

class TestCalcFields : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void readoutsAndTheirCaptions_data();
    void readoutsAndTheirCaptions();
    void groupsPagesAndNotes();
    void edgeCases_data();
    void edgeCases();
    void readingDoses_data();
    void readingDoses();
    void eachRowGetsItsOwnValues();
    void recalculatedWhileEditedAndWhenReadAgain();
    void blankWithoutAResult();
    void randomRowsMatchTheRules();
};

void TestCalcFields::workedExample()
{
    // One patient of 70 kg with kExample and two readings, 14 and 8.
    Fixture fx({{70.0, {kExample}, {{14.0, 8.0}}}});
    QCOMPARE(fx.ledTexts(), (QStringList{"42", "14", "14", "14", "2,50176056338028", "0,833920187793428", "28",
                                         "28", "420", "18", "7", "7", "70", "23", "315"}));
    // A reading of 14 gives (14 − 8) / 0,3 = 20; a reading of 8 gives 0, shown blank.
    QCOMPARE(fx.doseTexts(), (QStringList{"20", ""}));
    // The stored values behind the texts.
    QCOMPARE(fx.form->ADOTable2vm->asFloat(), 17.5);
    QCOMPARE(fx.form->ADOTable2osm->asFloat(), 10.2 + (16.5 + 150 * 1.86) + 9);
    QCOMPARE(fx.form->ADOTable3ins->asFloat(), 20.0);
}

void TestCalcFields::readoutsAndTheirCaptions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("within"); // the nearest named container
    QTest::addColumn<QString>("caption"); // its label's, else its box's

    const auto row = [](int n, const char *field, const char *within, const QString &caption) {
        QTest::addRow("LMDDBLEDLabel%d", n) << QString::fromLatin1(field) << QString::fromLatin1(within) << caption;
    };
    row(1, "in1", "GroupBox5", QStringLiteral("Общая доза"));
    row(2, "in2", "GroupBox6", QStringLiteral("Перед операцией"));
    row(3, "in2", "GroupBox7", QStringLiteral("Во время операции"));
    // The title ends in a Latin o, so the expected text appends one.
    row(4, "in2", "LMDGroupBox1", QStringLiteral("Вторая половина суток п/") + QLatin1Char('o'));
    row(5, "inf", "TabSheet5", QStringLiteral("Общий дифицит жидкости в организме(л)"));
    row(6, "inf1", "TabSheet5", QStringLiteral("Дифицит внеклеточной жидкости(л)"));
    row(7, "kal", "TabSheet5", QStringLiteral("Количество 3% KCL необходимого для коррекции гипокалиемии(мл)."));
    row(8, "kal", "TabSheet5", QStringLiteral("Дифицит калия плазмы (ммоль/л)"));
    row(9, "abe1", "TabSheet5",
        QStringLiteral("Количество 4% NaHCO3 необходимого для коррекции ацидоза.Рекомендуется введение при рН < "
                       "7.0.И прекращение введения при достижении рН 7.0"));
    row(10, "vm", "GroupBox9", QStringLiteral("В первый час (ЕД)"));
    row(11, "vm1", "GroupBox9", QStringLiteral("В каждый последующий час (ЕД)"));
    row(12, "vm1", "GroupBox10", QStringLiteral("ЕД в час"));
    row(13, "sp1", "GroupBox10", QStringLiteral("мл/час"));
    row(14, "sp2", "GroupBox10", QStringLiteral("кап/мин"));
    row(15, "osm", "TabSheet6", QStringLiteral("Осмомолярность плазмы (мосм/кг)"));
}

void TestCalcFields::readoutsAndTheirCaptions()
{
    QFETCH(QString, field);
    QFETCH(QString, within);
    QFETCH(QString, caption);
    Fixture fx({});
    auto *led = fx.form->findChild<DbLedLabel *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(led);
    QCOMPARE(led->fieldName(), field);
    QCOMPARE(led->dataSource(), fx.form->DataSource2);
    QCOMPARE(QList<int>({led->hSegment(), led->vSegment(), led->thickness()}), QList<int>({6, 5, 1}));
    QWidget *box = led->parentWidget();
    // Widgets without an object name are skipped on the way up.
    while (box->objectName().isEmpty())
        box = box->parentWidget();
    QCOMPARE(box->objectName(), within);
    QString shown;
    for (const QLabel *l : box->findChildren<QLabel *>())
        if (l->buddy() == led)
            shown = l->text();
    // The four preoperative read-outs have no captioning label, so their box's title stands for
    // the caption.
    if (shown.isEmpty())
        shown = qobject_cast<QGroupBox *>(box)->title();
    QCOMPARE(shown, caption);
}

void TestCalcFields::groupsPagesAndNotes()
{
    Fixture fx({});
    const auto title = [&](const char *name) { return fx.form->findChild<QGroupBox *>(QLatin1String(name))->title(); };
    QCOMPARE(title("GroupBox4"), QStringLiteral("Предоперационная коррекция гипергликемии (инсулин (ЕД))"));
    QCOMPARE(title("GroupBox9"), QStringLiteral("При внутримышечном введении."));
    QCOMPARE(title("GroupBox10"), QStringLiteral("При внутривенном введении"));
    // The four boxes stand left to right in their order.
    auto *group = fx.form->findChild<QGroupBox *>(QStringLiteral("GroupBox4"));
    // Sized to its hint and its layout run, so the boxes have positions to compare.
    group->resize(group->sizeHint());
    group->layout()->activate();
    int left = -1;
    for (const char *name : {"GroupBox5", "GroupBox6", "GroupBox7", "LMDGroupBox1"}) {
        auto *box = fx.form->findChild<QGroupBox *>(QLatin1String(name));
        QCOMPARE(box->parentWidget()->objectName(), QStringLiteral("GroupBox4"));
        // Strictly increasing x means the boxes stand left to right in this order.
        QVERIFY2(box->x() > left, name);
        left = box->x();
    }

    auto *pages = fx.form->findChild<QTabWidget *>(QStringLiteral("PageControl3"));
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TabSheet5"));
    QCOMPARE(pages->tabText(0), QStringLiteral("Объем инфузии"));
    QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabSheet6"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Дозы инсулина"));
    QCOMPARE(pages->currentIndex(), 0);

    QStringList notes;
    // Labels without a buddy are notes; both notes are on the insulin page.
    for (const QLabel *l : pages->widget(1)->findChildren<QLabel *>())
        if (!l->buddy())
            notes << l->text();
    QCOMPARE(notes, (QStringList{
                        QStringLiteral("Скорость введения раствора (на каждые 100 мл 0,9% NACL 10 ЕД инсулина)"),
                        QStringLiteral("Водно-электролитный баланс восстанавливается в зависимости от осмомолярности "
                                       "плазмы которую снижают до 300 мосм/кг."),
                    }));
}

void TestCalcFields::edgeCases_data()
{
    // The row is the only result of its patient, so it is also the one shown.
    QTest::addColumn<ResultRow>("row");
    // Each entry is name=text, with a space standing for the group separator.
    QTest::addColumn<QStringList>("changes"); // texts that differ from the worked example's

    const auto with = [](const std::function<void(ResultRow &)> &change) {
        ResultRow r = kExample;
        change(r);
        return r;
    };
    // Without a weight, the doses and regimen are blank while the general-format results show 0;
    // the osmolality does not use weight and is unchanged.
    const QStringList noWeight{"in1=", "in2=", "inf=0", "inf1=0", "kal=0", "abe1=0", "vm=", "vm1=", "sp1=", "sp2="};
    QTest::newRow("no weight") << with([](ResultRow &r) { r.m.reset(); }) << noWeight;
    // A weight of 0 is shown, so it is no missing weight, but its products
    // are 0 all the same; -(0 x 10 x 0,6) is a negative zero, shown as 0.
    QTest::newRow("weight 0, positive base excess") << with([](ResultRow &r) { r.m = 0.0; r.ABE = 10.0; }) << noWeight;
    QTest::newRow("glucose 5,5")
        << with([](ResultRow &r) { r.gluc = 5.5; })
        << QStringList{"in1=", "in2=", "inf=2,41138497652582", "inf1=0,803794992175273", "osm=304"};
    QTest::newRow("glucose below 5,5")
        << with([](ResultRow &r) { r.gluc = 4.0; })
        << QStringList{"in1=", "in2=", "inf=2,39906103286385", "inf1=0,799687010954617", "osm=302"};
    // in1 = 1 × 0,03 / 0,055 ≈ 0,545, shown as 1; its third, ≈ 0,182, rounds to 0 and is blank.
    QTest::newRow("a third that rounds to 0 is blank")
        << with([](ResultRow &r) { r.m = 10.0; r.gluc = 6.5; })
        << QStringList{"in1=1", "in2=", "inf=0,345657276995305", "inf1=0,115219092331768", "kal=4", "abe1=60",
                       "vm=3", "vm1=1", "sp1=10", "sp2=3", "osm=305"};
    QTest::newRow("potassium 4,5") << with([](ResultRow &r) { r.K = 4.5; }) << QStringList{"kal=0"};
    QTest::newRow("potassium above 4,5") << with([](ResultRow &r) { r.K = 6.0; }) << QStringList{"kal=0"};
    QTest::newRow("potassium stored as 0") << with([](ResultRow &r) { r.K = 0.0; }) << QStringList{"kal=0"};
    QTest::newRow("no potassium") << with([](ResultRow &r) { r.K.reset(); }) << QStringList{"kal=0"};
    // 0,04 prints as nothing under "#.#", so its box is empty.
    QTest::newRow("potassium shown as nothing") << with([](ResultRow &r) { r.K = 0.04; }) << QStringList{"kal=0"};
    QTest::newRow("positive base excess") << with([](ResultRow &r) { r.ABE = 3.0; }) << QStringList{"abe1=0"};
    QTest::newRow("no base excess") << with([](ResultRow &r) { r.ABE.reset(); }) << QStringList{"abe1=0"};
    QTest::newRow("base excess shown as nothing") << with([](ResultRow &r) { r.ABE = -0.4; }) << QStringList{"abe1=0"};
    // 141 + 16,5 / 36 − 142 ≈ −0,54, so both deficits are 0; osm is 10,2 + 16,5 + 262,26 + 9 =
    // 297,96, shown as 298.
    QTest::newRow("sodium + glucose/36 below 142")
        << with([](ResultRow &r) { r.Na = 141.0; }) << QStringList{"inf=0", "inf1=0", "osm=298"};
    QTest::newRow("no sodium") << with([](ResultRow &r) { r.Na.reset(); }) << QStringList{"inf=0", "inf1=0", "osm="};
    QTest::newRow("sodium stored as 0") << with([](ResultRow &r) { r.Na = 0.0; }) << QStringList{"inf=0", "inf1=0", "osm="};
    QTest::newRow("no glucose") << with([](ResultRow &r) { r.gluc.reset(); })
                                << QStringList{"in1=", "in2=", "inf=0", "inf1=0", "osm="};
    QTest::newRow("glucose shown as nothing")
        << with([](ResultRow &r) { r.gluc = 0.04; }) << QStringList{"in1=", "in2=", "inf=0", "inf1=0", "osm="};
    QTest::newRow("no urea") << with([](ResultRow &r) { r.Moch.reset(); }) << QStringList{"osm="};
    QTest::newRow("urea stored as 0") << with([](ResultRow &r) { r.Moch = 0.0; }) << QStringList{"osm="};
    // −600 + 16,5 + 279 + 9 = −295,5, rounded away from zero to −296.
    QTest::newRow("a negative osmolality stays") << with([](ResultRow &r) { r.Moch = -600.0; }) << QStringList{"osm=-296"};
    // in1 = 44,5 × 1,35 / 0,055 ≈ 1092,3, shown grouped as 1 092.
    QTest::newRow("large doses grouped")
        << with([](ResultRow &r) { r.m = 450.0; r.gluc = 50.0; })
        << QStringList{"in1=1 092", "in2=364",  "inf=17,8521126760563", "inf1=5,95070422535211", "kal=180",
                       "abe1=2700", "vm=113",  "vm1=45", "sp1=450", "sp2=150", "osm=348"};
}

void TestCalcFields::edgeCases()
{
    QFETCH(ResultRow, row);
    QFETCH(QStringList, changes);
    static const QStringList names{"in1", "in2", "inf", "inf1", "kal", "abe1", "vm", "vm1", "sp1", "sp2", "osm"};
    QStringList texts = kExampleTexts;
    // Each change replaces one entry of the example's texts by name, with grouped() putting in the
    // separator.
    for (const QString &change : changes) {
        const qsizetype eq = change.indexOf(QLatin1Char('='));
        texts[names.indexOf(change.left(eq))] = grouped(change.mid(eq + 1));
    }
    // The patient's weight is the row's own.
    Fixture fx({{row.m, {row}, {}}});
    QCOMPARE(fx.ledTexts(), shownBy(texts));
    // The rules written out here agree with every case above.
    QCOMPARE(expectedTexts(row), texts);
}

void TestCalcFields::readingDoses_data()
{
    QTest::addColumn<Value>("gluc");
    QTest::addColumn<QString>("dose");
    QTest::newRow("14") << Value(14.0) << "20";
    QTest::newRow("8: 0, blank") << Value(8.0) << "";
    QTest::newRow("below 8: floored at 0") << Value(3.0) << "";
    QTest::newRow("no glucose") << Value() << "";
    // (8,1 − 8) / 0,3 ≈ 0,33 rounds to 0 and is blank; 8,15 gives about one half, which rounds up
    // to 1.
    QTest::newRow("a dose below one half is blank") << Value(8.1) << "";
    QTest::newRow("one half rounds up") << Value(8.15) << "1";
    QTest::newRow("grouped") << Value(308.3) << grouped("1 001");
}

void TestCalcFields::readingDoses()
{
    QFETCH(Value, gluc);
    QFETCH(QString, dose);
    Fixture fx({{70.0, {kExample}, {{gluc}}}});
    QCOMPARE(fx.doseTexts(), QStringList{dose});
    // Both the grid and the rules written out here must give the expected text.
    QCOMPARE(expectedDose(gluc), dose);
}

// Two results, one without potassium: each shows its own potassium
// results, whichever row is current while the rows are read.
void TestCalcFields::eachRowGetsItsOwnValues()
{
    ResultRow noPotassium = kExample;
    noPotassium.K.reset();
    Fixture fx({{70.0, {kExample, noPotassium}, {}}});
    Table &results = *fx.form->ADOTable2;
    // Field position of kal, so each row's stored value can be read without moving the current
    // row.
    const int kal = fx.form->ADOTable2kal->index();
    const auto kalTexts = [&] {
        return QStringList{fx.form->ADOTable2kal->textOf(results.rowValue(0, kal)),
                           fx.form->ADOTable2kal->textOf(results.rowValue(1, kal))};
    };

    QCOMPARE(fx.led(7)->text(), QStringLiteral("28"));
    // The second row has no potassium, so both kal read-outs show 0 rather than blank, since
    // general() prints 0.
    fx.run([&] { results.next(); });
    QCOMPARE(fx.led(7)->text(), QStringLiteral("0"));
    QCOMPARE(fx.led(8)->text(), QStringLiteral("0"));

    // Read again while the row without potassium is current, then while
    // the other one is: neither takes the other's potassium box.
    fx.run([&] { results.refresh(); });
    // Refresh keeps the current row where it was.
    QCOMPARE(results.currentRow(), 1);
    QCOMPARE(kalTexts(), (QStringList{"28", "0"}));
    fx.run([&] { results.first(); results.refresh(); });
    QCOMPARE(results.currentRow(), 0);
    QCOMPARE(kalTexts(), (QStringList{"28", "0"}));
    QCOMPARE(fx.led(7)->text(), QStringLiteral("28"));
    QVERIFY(fx.dialogs.shown.isEmpty());
}

void TestCalcFields::recalculatedWhileEditedAndWhenReadAgain()
{
    Fixture fx({{70.0, {kExample}, {{14.0}}}});
    TForm1 &f = *fx.form;

    // Each change of the row being edited is calculated at once.
    fx.run([&] {
        f.ADOTable2->edit();
        // Glucose 27,5 gives in1 = 22 × 0,21 / 0,055 = 84 and osm = 10,2 + 27,5 + 279 + 9 = 325,7,
        // shown as 326.
        f.ADOTable2gluc->setText(QStringLiteral("27,5"));
    });
    QCOMPARE(fx.led(1)->text(), QStringLiteral("84"));
    QCOMPARE(fx.led(15)->text(), QStringLiteral("326"));
    fx.run([&] { f.ADOTable2K->clear(); });
    QCOMPARE(fx.led(7)->text(), QStringLiteral("0"));
    // Cancel restores the stored row, and the results follow it.
    fx.run([&] { f.ADOTable2->cancel(); });
    QCOMPARE(fx.ledTexts()[0], QStringLiteral("42"));
    QCOMPARE(fx.led(7)->text(), QStringLiteral("28"));

    // A reading being edited too.
    fx.run([&] {
        f.ADOTable3->edit();
        // (11 − 8) / 0,3 = 10, shown while editing and unchanged after posting.
        f.ADOTable3gluc->setValue(11.0);
    });
    QCOMPARE(fx.doseTexts(), QStringList{"10"});
    fx.run([&] { f.ADOTable3->post(); });
    QCOMPARE(fx.doseTexts(), QStringList{"10"});

    // A new weight reaches the results when they are read again, as they
    // are once the patient is stored.
    fx.run([&] {
        f.ADOTable1->edit();
        f.ADOTable1m->setValue(80.0);
    });
    // The read-out still shows the 70 kg result until the patient is posted; after that, 11 × 0,24
    // / 0,055 = 48 and sp1 equals the new weight.
    QCOMPARE(fx.led(1)->text(), QStringLiteral("42"));
    fx.run([&] { f.ADOTable1->post(); });
    QCOMPARE(fx.led(1)->text(), QStringLiteral("48"));
    QCOMPARE(fx.led(13)->text(), QStringLiteral("80"));
    QVERIFY(fx.dialogs.shown.isEmpty());
}

void TestCalcFields::blankWithoutAResult()
{
    // The second patient has no results at all.
    Fixture fx({{70.0, {kExample}, {}}, {80.0, {}, {}}});
    QVERIFY(!fx.ledTexts().join(QString()).isEmpty());
    fx.run([&] { fx.form->ADOTable1->next(); });
    QCOMPARE(fx.ledTexts(), QStringList(15, QString()));
    fx.run([&] { fx.form->ADOTable1->prior(); });
    QCOMPARE(fx.ledTexts()[0], QStringLiteral("42"));
    // Closing the results table also blanks every read-out, without going through run.
    fx.form->ADOTable2->close();
    QCOMPARE(fx.ledTexts(), QStringList(15, QString()));
}

// A few hundred rows of every kind of value: what each read-out shows
// equals the rules written out in this test.
void TestCalcFields::randomRowsMatchTheRules()
{
    // A fixed seed makes every run draw the same rows.
    QRandomGenerator rng(20040301);
    // Mostly plausible values, now and then none, 0 or one that shows as nothing.
    const auto value = [&rng](double low, double high, int decimals) -> Value {
        // Out of 100 draws, 8 give no value and 4 give 0; for values with decimals, 3 more give
        // 0,04, which shows as nothing. The rest are uniform in the range, rounded to the given
        // decimals.
        const int dice = rng.bounded(100);
        if (dice < 8)
            return std::nullopt;
        if (dice < 12)
            return 0.0;
        if (dice < 15 && decimals > 0)
            return 0.04;
        const double scale = std::pow(10.0, decimals);
        return std::round((low + rng.generateDouble() * (high - low)) * scale) / scale;
    };
    QList<Patient> patients;
    int rows = 0;
    // Keeps adding patients with 1 to 7 results each until at least 300 rows exist.
    while (rows < 300) {
        Patient p;
        p.m = value(1, 499.9, 1);
        const int count = rng.bounded(1, 8);
        for (int i = 0; i < count; ++i) {
            // Each row copies the patient's weight, and sodium is drawn with no decimals because
            // the fixture stores it whole.
            p.results.append(ResultRow{p.m, value(0.5, 60, 1), value(100, 190, 0), value(1, 9, 1), value(1, 80, 1),
                                 value(-35, 15, 1)});
            // Two readings per result, each of which may also be missing, 0 or 0,04.
            p.readings.append({value(0.5, 400, 1), value(0.5, 40, 1)});
        }
        rows += count;
        patients.append(p);
    }

    Fixture fx(patients);
    TForm1 &f = *fx.form;
    int checked = 0;
    // Walks patients and results in insertion order. For each result it compares the read-outs and
    // the grid's doses, then moves to the next result; after a patient's last result, it moves to
    // the next patient.
    for (const Patient &p : patients) {
        for (qsizetype i = 0; i < p.results.size(); ++i) {
            const ResultRow &r = p.results[i];
            const QStringList want = shownBy(expectedTexts(r));
            const QStringList got = fx.ledTexts();
            // A failure names the result and the weight, and lists both sets of texts joined by |.
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("result %1 of a patient of %2 kg: %3 instead of %4")
                                     .arg(i)
                                     .arg(r.m ? QString::number(*r.m) : QStringLiteral("no weight"))
                                     .arg(got.join(QLatin1Char('|')), want.join(QLatin1Char('|')))));
            QStringList doses;
            for (const Value &g : p.readings[i])
                doses << expectedDose(g);
            QCOMPARE(fx.doseTexts(), doses);
            ++checked;
            fx.run([&] { f.ADOTable2->next(); });
        }
        fx.run([&] { f.ADOTable1->next(); });
    }
    // Every inserted row was visited.
    QCOMPARE(checked, rows);
    QVERIFY(fx.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestCalcFields)
#include "tst_tirabon_calcfields.moc"
