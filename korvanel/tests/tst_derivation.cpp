// The derivation query and its read-outs. Every derived quantity is checked
// against the clinical formula written out again here in C++, on full
// result rows and on rows with empty values, so that a wrong constant, a
// lost parenthesis, an integer division or a read-out bound to the wrong
// column shows up. The three filled tabs are also rendered to
// render_korvanel_tab<N>.png for a person to look at.

#include "korvanel/derivation.h"
#include "korvanel/resulttabs.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/errors.h"
#include "platform/testsupport/testsupport.h"
#include "platform/text/numbers.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbmemo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using platform::data::Connection;
using platform::data::DataSource;
using platform::data::FieldKind;
using platform::data::Query;
using platform::data::Table;
using platform::ui::DbLedLabel;

namespace {

// The stored values of one result; a missing name is an empty value.
using Values = QMap<QString, QVariant>;

// The clinical formulas, each with the stored values it reads.
struct Formula {
    // Name of the query column that holds this quantity; the read-out checks look up their
    // read-out by this same string.
    const char *column;
    // Stored values the formula reads. expected() returns no number as soon as one of them is
    // absent or null, so this list decides which columns a test row must leave blank.
    QStringList uses;
    // Receives a lookup from value name to double and returns the quantity. Because the lookup
    // yields doubles, a division such as / 3 is always real here, whatever type the row stored.
    std::function<double(const std::function<double(const char *)> &)> eval;
};

// Builds the reference list once, as a function-local static, and hands out the same list on every
// call. It holds 63 entries: Expr1000, then Expr1002 through Expr1063, the same columns
// columnNames expects after DATA.
const QList<Formula> &formulas()
{
    using V = const std::function<double(const char *)> &;
    // Worked example for Expr1002 with K 3.5 and MASSA 70: (4.5 - 3.5) * 70 * 0.4 / 3 = 28 / 3 =
    // 9.333…, the value kclVolumeUnderRussianLocale shows. Expr1059 reads nothing, so it has a
    // value even on a row that is nearly empty.
    static const QList<Formula> f = {
        {"Expr1000", {"K", "MASSA"}, [](V v) { return (4.5 - v("K")) * v("MASSA") * 0.4; }},
        {"Expr1002", {"K", "MASSA"}, [](V v) { return (4.5 - v("K")) * v("MASSA") * 0.4 / 3; }},
        {"Expr1003", {"K", "MASSA"}, [](V v) { return (v("K") - 4.2) / 25 * v("MASSA") * 2 * 100; }},
        {"Expr1004", {"Na", "MASSA"}, [](V v) { return (142 - v("Na")) * v("MASSA") * 0.2; }},
        {"Expr1005", {"Na", "MASSA"}, [](V v) { return (142 - v("Na")) * v("MASSA") * 0.12; }},
        {"Expr1006", {"Na"}, [](V v) { return 1407.53 - 20.55 * v("Na") + 0.08 * v("Na") * v("Na"); }},
        {"Expr1007", {"Cl", "MASSA"}, [](V v) { return (100 - v("Cl")) * v("MASSA") * 0.27; }},
        {"Expr1008", {"Cl", "MASSA"}, [](V v) { return (100 - v("Cl")) * v("MASSA") * 0.27 / 154; }},
        {"Expr1009", {"Na", "Cl", "MASSA"}, [](V v) { return ((v("Na") - v("Cl")) - 42) * v("MASSA") * 0.3; }},
        {"Expr1010", {"MASSA"}, [](V v) { return 0.611 * v("MASSA") + 0.251; }},
        {"Expr1011", {"MASSA"}, [](V v) { return 0.511 * v("MASSA") + 1.244; }},
        {"Expr1012", {"MASSA"}, [](V v) { return 7.35 + 135 * v("MASSA") / 1000; }},
        {"Expr1013", {"MASSA"}, [](V v) { return 5.27 + 135 * v("MASSA") / 1000; }},
        {"Expr1014", {"MASSA"}, [](V v) { return 0.6 * v("MASSA"); }},
        {"Expr1015", {"MASSA", "Na"}, [](V v) { return 142 * 0.6 * v("MASSA") / v("Na"); }},
        {"Expr1016", {"MASSA", "Na"}, [](V v) { return 0.6 * v("MASSA") - 142 * 0.6 * v("MASSA") / v("Na"); }},
        {"Expr1017", {"MASSA"}, [](V v) { return (0.611 * v("MASSA") + 0.251) - (7.35 + 135 * v("MASSA") / 1000); }},
        {"Expr1018", {"MASSA"}, [](V v) { return (0.511 * v("MASSA") + 1.244) - (5.27 + 135 * v("MASSA") / 1000); }},
        {"Expr1019", {"Na", "Gluc", "Mochevina"}, [](V v) { return 1.86 * v("Na") + v("Gluc") + v("Mochevina"); }},
        {"Expr1020", {"Ht", "MASSA"}, [](V v) { return (v("Ht") - 42) / 42 * (v("MASSA") / 5); }},
        {"Expr1021", {"MASSA"}, [](V v) { return 75 * v("MASSA"); }},
        {"Expr1022", {"MASSA"}, [](V v) { return 70 * v("MASSA"); }},
        {"Expr1023", {"MASSA"}, [](V v) { return 85.27 * v("MASSA") - 25; }},
        {"Expr1024", {"Er"}, [](V v) { return 5.57 - 1.995 * v("Er") + 0.1745 * v("Er") * v("Er"); }},
        {"Expr1025", {"Ht"}, [](V v) { return 75 * v("Ht") / 100; }},
        {"Expr1026", {"Ht"}, [](V v) { return 70 * v("Ht") / 100; }},
        {"Expr1027", {"MASSA", "Ht"}, [](V v) { return 30 * v("MASSA") - 75 * v("MASSA") * v("Ht") / 100; }},
        {"Expr1028", {"MASSA", "Ht"}, [](V v) { return 28 * v("MASSA") - 70 * v("MASSA") * v("Ht") / 100; }},
        {"Expr1029", {"MASSA", "Ht"}, [](V v) { return 75 * v("MASSA") * (42 - v("Ht")) / 42; }},
        {"Expr1030", {"MASSA", "Ht"}, [](V v) { return 70 * v("MASSA") * (42 - v("Ht")) / 42; }},
        {"Expr1031", {"MASSA", "Hb"}, [](V v) { return 75 * v("MASSA") * (130 - v("Hb")) / 130; }},
        {"Expr1032", {"MASSA", "Hb"}, [](V v) { return 70 * v("MASSA") * (120 - v("Hb")) / 120; }},
        {"Expr1033", {"Ht"}, [](V v) { return 48.13 + 0.22 * v("Ht") + 0.0075 * v("Ht") * v("Ht"); }},
        {"Expr1034", {"Er"}, [](V v) { return 53.2 + 0.061 * v("Er") + 8.65 * v("Er") * v("Er"); }},
        {"Expr1035", {"Ht"}, [](V v) { return 19.8 + 0.53 * v("Ht") - 0.0012 * v("Ht") * v("Ht"); }},
        {"Expr1036", {"Er"}, [](V v) { return 18.5 + 5.19 * v("Er") + 0.04 * v("Er") * v("Er"); }},
        {"Expr1037", {"Belok"}, [](V v) { return v("Belok") * 0.33; }},
        {"Expr1038", {"MASSA", "Alb"}, [](V v) { return 48 * v("MASSA") * (40 - v("Alb")) / 100; }},
        {"Expr1039", {"MASSA", "Alb"}, [](V v) { return 48 * v("MASSA") * (40 - v("Alb")) / 40; }},
        {"Expr1040", {"MASSA", "Belok"}, [](V v) { return 48 * v("MASSA") * (70 - v("Belok")) / 60; }},
        {"Expr1041", {"Na", "Cl"}, [](V v) { return v("Na") - v("Cl"); }},
        {"Expr1042", {"Na", "Cl"}, [](V v) { return (v("Na") - v("Cl")) - 42; }},
        {"Expr1043", {"Na", "Cl"}, [](V v) { return 24.29 + 0.8963 * ((v("Na") - v("Cl")) - 42); }},
        {"Expr1044", {"Voz"}, [](V v) { return 100 - 0.5 * v("Voz"); }},
        {"Expr1045", {"Voz"}, [](V v) { return 104.2 - v("Voz") * 0.27; }},
        {"Expr1046", {"Voz"}, [](V v) { return 96.68 - v("Voz") * 0.2833; }},
        {"Expr1047", {"Na", "K", "HCO3", "Cl"}, [](V v) { return v("Na") + v("K") - v("HCO3") - v("Cl"); }},
        {"Expr1048", {"PO2", "FioO2"}, [](V v) { return v("PO2") / (v("FioO2") / 100); }},
        {"Expr1049", {"Hb", "SO2", "PO2"}, [](V v) { return 1.39 * v("Hb") * v("SO2") / 1000 + 0.0031 * v("PO2"); }},
        {"Expr1050", {"ABE", "MASSA"}, [](V v) { return -v("ABE") * v("MASSA") / 3; }},
        {"Expr1051", {"ABE", "MASSA"}, [](V v) { return -v("ABE") * v("MASSA") / 2; }},
        {"Expr1052", {"Na", "Cl", "MASSA"}, [](V v) { return (24 - ((v("Na") - v("Cl")) - 42)) * v("MASSA") * 0.2; }},
        {"Expr1053", {"Hb", "Bilnepr"}, [](V v) { return v("Hb") / v("Bilnepr"); }},
        {"Expr1054", {"AST", "ALT"}, [](V v) { return v("AST") / v("ALT"); }},
        {"Expr1055", {"Gluc"}, [](V v) { return (v("Gluc") - 8) / 0.3; }},
        {"Expr1056", {"Ojog", "MASSA"}, [](V v) { return 2 * (v("Ojog") * v("MASSA")) + 2000; }},
        {"Expr1057", {"Ojog", "MASSA"}, [](V v) { return v("Ojog") * v("MASSA"); }},
        {"Expr1058", {"Ojog", "MASSA"}, [](V v) { return v("Ojog") * v("MASSA"); }},
        {"Expr1059", {}, [](V) { return 2000.0; }},
        {"Expr1060", {"MASSA"}, [](V v) { return v("MASSA") * 0.1 + 2.5; }},
        {"Expr1061", {"MASSA"}, [](V v) { return v("MASSA") * 0.1 / 2 + 2.5; }},
        {"Expr1062", {"MASSA"}, [](V v) { return v("MASSA") * 0.1 / 2; }},
        {"Expr1063", {"MASSA"}, [](V v) { return v("MASSA") * 0.1 / 4; }},
    };
    // A reference to the static is returned, so callers may keep iterators into it for the whole
    // run.
    return f;
}

// NULL when a value it reads is empty, as the engine does.
std::optional<double> expected(const Formula &f, const Values &values)
{
    // Mirrors SQL NULL propagation: a name that is missing from the row, or present with a null
    // QVariant, makes the whole quantity empty before any arithmetic is done.
    for (const QString &u : f.uses)
        if (!values.contains(u) || values.value(u).isNull())
            return std::nullopt;
    return f.eval([&](const char *name) { return values.value(QString::fromLatin1(name)).toDouble(); });
}

// Relative comparison that scales with the larger magnitude. For example, 9.333333333333334
// against 9.333333333333332 differs by about 2e-15, well under 9.3e-12. Two zeros pass, since 0 <=
// 0. A zero against any non-zero value fails.
bool close(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// Values as SQL literals: an int stays an integer literal, so a row can hold
// whole numbers the way another client might write them.
QString literal(const QVariant &v)
{
    // A null QVariant becomes the SQL keyword, so the column is stored empty rather than as zero.
    if (v.isNull())
        return QStringLiteral("NULL");
    // An Int is written without a decimal point so that the database receives an integer. This
    // lets wholeRow check that no formula falls into integer division.
    if (v.typeId() == QMetaType::Int)
        return QString::number(v.toInt());
    // Strings are wrapped in single quotes as they stand; the measurement rows hold no strings.
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    // Seventeen significant digits round-trip any double, so the stored value equals the C++
    // literal that expected() uses.
    return QString::number(v.toDouble(), 'g', 17);
}

// Full rows: all 28 measurements.
Values typicalRow()
{
    // Every value is a double literal, so literal() writes each one with a decimal form. All 28
    // names are present, so every formula yields a number for this row.
    return {{"K", 3.2},       {"Na", 131.5},   {"Cl", 95.3},    {"Mg", 0.9},     {"Ca", 2.3},
            {"Mochevina", 7.4}, {"Ht", 31.5},  {"PO2", 82.5},   {"PCO2", 38.2},  {"PH", 7.31},
            {"ABE", -6.4},    {"FioO2", 40.5}, {"Hb", 97.5},    {"Bil", 25.1},   {"ALT", 0.68},
            {"AST", 0.54},    {"Bilpr", 6.2},  {"Bilnepr", 18.9}, {"Kreat", 110.5}, {"Er", 3.15},
            {"MASSA", 72.5},  {"Gluc", 11.3},  {"Belok", 58.2}, {"Alb", 27.4},   {"SO2", 94.5},
            {"HCO3", 18.7},   {"Voz", 64.0},   {"Ojog", 22.5}};
}

// Whole numbers written as integer literals: the divisions must stay real.
Values wholeRow()
{
    // Every value is an int literal. Take AST 1 and ALT 3: Expr1054 must come out as 0.333…, not
    // 0, and Expr1055 (6 - 8) / 0.3 must be -6.666…
    return {{"K", 5},      {"Na", 150},   {"Cl", 110},   {"Mg", 1},    {"Ca", 2},    {"Mochevina", 12},
            {"Ht", 48},    {"PO2", 61},   {"PCO2", 50},  {"PH", 7},    {"ABE", 4},   {"FioO2", 60},
            {"Hb", 161},   {"Bil", 40},   {"ALT", 3},    {"AST", 1},   {"Bilpr", 10}, {"Bilnepr", 30},
            {"Kreat", 300}, {"Er", 5},    {"MASSA", 91}, {"Gluc", 6},  {"Belok", 80}, {"Alb", 45},
            {"SO2", 100},  {"HCO3", 30},  {"Voz", 75},   {"Ojog", 60}};
}

// Values at the edges of what a result may hold.
Values edgeRow()
{
    // A few of the extremes: AST 0.0 makes Expr1054 exactly 0; Bilnepr 0.01 drives Hb / Bilnepr to
    // 501; MASSA 0.35 and FioO2 1.01 make the mass- and FiO2-scaled results very small or very
    // large.
    return {{"K", 10.0},     {"Na", 20.0},   {"Cl", 5.01},   {"Mg", 9.99},   {"Ca", 0.01},
            {"Mochevina", 199.9}, {"Ht", 5.0}, {"PO2", 10.0}, {"PCO2", 1.0},  {"PH", 5.01},
            {"ABE", -39.99}, {"FioO2", 1.01}, {"Hb", 5.01},   {"Bil", 499.9}, {"ALT", 0.01},
            {"AST", 0.0},    {"Bilpr", 0.01}, {"Bilnepr", 0.01}, {"Kreat", 999.9}, {"Er", 49.99},
            {"MASSA", 0.35}, {"Gluc", 199.99}, {"Belok", 5.01}, {"Alb", 299.9}, {"SO2", 30.01},
            {"HCO3", 199.9}, {"Voz", 149.5}, {"Ojog", 99.9}};
}

// QFINDTESTDATA looks for the schema relative to the test's source and build locations and returns
// an empty string on failure. qFatal then stops the whole run, because no test can work without
// the schema.
QString schemaPath()
{
    const QString path = QFINDTESTDATA("../schema.sql");
    if (path.isEmpty())
        qFatal("korvanel/schema.sql not found");
    return path;
}

// A throw-away Korvanel database with one patient and a query on it.
struct Fixture {
    // Members are constructed in declaration order, so the database exists before the connection,
    // the query and the source. They are destroyed in reverse order, so the data source goes
    // before its query and the connection before the database. The default argument reads the
    // schema again for each fixture.
    explicit Fixture(const QString &schema = testsupport::readFile(schemaPath()))
        : db(schema)
    {
        // The single patient has ID 1, which is the IDINT that addResult gives every result row.
        db.exec(QStringLiteral("insert into FIO_KALF (ID, FIO, Zam) values (1, 'Иванов', 'Аллергия на пенициллин')"));
        // The connection opens the file that the temporary database has just created and filled,
        // and the query is built on that connection.
        connection = std::make_unique<Connection>(db.path());
        query = std::make_unique<Query>(connection.get());
        // The object name and the SQL are set before any open. The SQL comes as a list of lines
        // whose first and last lines columnNames checks.
        query->setObjectName(QStringLiteral("ADOQuery1"));
        query->setSql(korvanel::derivationSql());
        // The read-outs bind to this data source, not to the query itself.
        source = std::make_unique<DataSource>(query.get());
    }

    // Inserts one result for patient 1 with a fixed date and returns a local counter. That counter
    // is taken as the new row's ID; nothing is read back from the database.
    qint64 addResult(const Values &values)
    {
        QStringList names{QStringLiteral("IDINT"), QStringLiteral("DATA")};
        QStringList literals{QStringLiteral("1"), QStringLiteral("'2024-03-05 00:00:00'")};
        // QMap iterates in key order, so names and literals are appended in step and each value
        // lands in its own column.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << it.key();
            literals << literal(it.value());
        }
        db.exec(QStringLiteral("insert into INT1 (%1) values (%2)").arg(names.join(','), literals.join(',')));
        return ++lastId;
    }

    // Closes first so that open() runs the statement again with the new parameter. A default
    // QVariant() passes a null ID.
    void run(const QVariant &id)
    {
        query->close();
        query->setParamValue(QStringLiteral("ID"), id);
        query->open();
    }

    // Owns the temporary database file for the fixture's lifetime.
    testsupport::TempDb db;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Query> query;
    std::unique_ptr<DataSource> source;
    // Incremented once per addResult and never decremented, so it counts the results inserted
    // through this fixture.
    qint64 lastId = 0;
};

// The three result sheets in a page control, as the main window holds them.
struct Tabs {
    // Creates three empty sheets named bsSkinTabSheet1 to bsSkinTabSheet3 and hands them to the
    // tab widget, which takes ownership through addTab. The patient and result sources are
    // optional; tests that only check read-outs leave them null.
    explicit Tabs(DataSource *derivation, DataSource *patients = nullptr, DataSource *results = nullptr)
    {
        for (int i = 0; i < 3; ++i) {
            sheets[i] = new QWidget;
            sheets[i]->setObjectName(QStringLiteral("bsSkinTabSheet%1").arg(i + 1));
            pages.addTab(sheets[i], korvanel::resultTabCaption(i));
        }
        // buildResultTabs receives the sheets in tab order together with the sources. The returned
        // handle gives access to the read-outs, the memos and the editor it created.
        built = korvanel::buildResultTabs(sheets[0], sheets[1], sheets[2], derivation, patients, results);
    }
    QTabWidget pages;
    // Non-owning pointers; the sheets belong to pages once they have been added.
    QWidget *sheets[3];
    korvanel::ResultTabs built;
};

} // namespace

// Qt Test calls each private slot in declaration order and runs each _data slot first to feed its
// namesake.
class TestDerivation : public QObject {
    Q_OBJECT

private slots:
    // Texts below are written with a decimal point unless a test says otherwise.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Two tests switch the default locale to Russian, and field display texts follow the default
    // locale. Resetting it before and after every test keeps the expected strings of the other
    // tests at a decimal point.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void columnNames();
    void everyExpression_data();
    void everyExpression();
    void shownValues_data();
    void shownValues();
    void noRowForNullOrUnknownId();
    void missingFieldFails();
    void readoutsBoundToTheirColumns();
    void pairsOfWomenAndMen_data();
    void pairsOfWomenAndMen();
    void cyrillicAndLatinLetters();
    void kclVolumeUnderRussianLocale();
    void followsTheCurrentResult();
    void renderTabs();
};

// The read-outs find their columns by these names alone.
void TestDerivation::columnNames()
{
    // Opens a full row so that the field list and the field kinds come from a real result set.
    Fixture fx;
    fx.run(fx.addResult(typicalRow()));
    QStringList names;
    for (int i = 0; i < fx.query->fieldCount(); ++i)
        names << fx.query->field(i)->fieldName();
    // The expected order puts DATA second, right after Expr1000, followed by Expr1002 through
    // Expr1063: 64 fields in all.
    QStringList want{QStringLiteral("Expr1000"), QStringLiteral("DATA")};
    for (int n = 1002; n <= 1063; ++n)
        want << QStringLiteral("Expr%1").arg(n);
    QCOMPARE(names, want);
    // Expr1059 is the constant 2000 and is typed as an integer field; every other expression must
    // be a float, so whole results such as 2000 or -14 still come from real arithmetic.
    QCOMPARE(fx.query->fieldByName(QStringLiteral("Expr1059"))->kind(), FieldKind::Integer);
    for (const QString &name : korvanel::derivationExpressionNames())
        if (name != QLatin1String("Expr1059"))
            QVERIFY2(fx.query->fieldByName(name)->kind() == FieldKind::Float, qPrintable(name));
    // The statement is a list of lines: "select" first, the from clause second to last and the
    // filter on the single :ID parameter last.
    const QStringList sql = korvanel::derivationSql();
    QCOMPARE(sql.first(), QStringLiteral("select"));
    QCOMPARE(sql.at(sql.size() - 2), QStringLiteral("from INT1"));
    QCOMPARE(sql.last(), QStringLiteral("where ID =:ID"));
    QCOMPARE(fx.query->paramNames(), QStringList{QStringLiteral("ID")});
}

void TestDerivation::everyExpression_data()
{
    // Each row is one set of stored values; everyExpression compares all 63 columns against
    // formulas() for it.
    QTest::addColumn<Values>("values");
    QTest::newRow("typical") << typicalRow();
    QTest::newRow("whole numbers") << wholeRow();
    QTest::newRow("edges of the ranges") << edgeRow();
    // Empty values blank exactly the quantities that read them.
    QTest::newRow("potassium, mass and burn only")
        << Values{{"K", 4.1}, {"MASSA", 65.0}, {"Ojog", 30.0}};
    // Without MASSA, every formula that lists it must be empty while the others, such as Expr1006
    // from Na alone, keep their values.
    Values noMass = typicalRow();
    noMass.remove(QStringLiteral("MASSA"));
    QTest::newRow("all but the mass") << noMass;
    // Removing Na and Hb blanks, for example, Expr1015 and Expr1049, while Expr1000 and Expr1003
    // from K and MASSA stay filled.
    Values noSodium = typicalRow();
    noSodium.remove(QStringLiteral("Na"));
    noSodium.remove(QStringLiteral("Hb"));
    QTest::newRow("no sodium, no haemoglobin") << noSodium;
    // With K alone, even Expr1000 is empty, because MASSA is missing; only Expr1059 has a value.
    QTest::newRow("potassium only") << Values{{"K", 4.5}};
}

void TestDerivation::everyExpression()
{
    QFETCH(Values, values);
    Fixture fx;
    // The first insert is a full row of whole numbers. If the query read it instead of the row
    // under test, columns that must be empty would carry values and the checks below would fail.
    fx.addResult(wholeRow()); // a neighbour that must not be read
    fx.run(fx.addResult(values));
    // The ID filter must match exactly the one inserted row.
    QCOMPARE(fx.query->rowCount(), 1);
    // Guards the reference table itself, so a dropped or duplicated formula cannot make the loop
    // pass vacuously.
    QCOMPARE(formulas().size(), 63);
    for (const Formula &f : formulas()) {
        const QString column = QString::fromLatin1(f.column);
        const QVariant got = fx.query->fieldByName(column)->value();
        const std::optional<double> want = expected(f, values);
        // No expected value means the engine must deliver NULL here, not 0 or NaN.
        if (!want) {
            QVERIFY2(got.isNull(), qPrintable(column + " should be empty, is " + got.toString()));
            continue;
        }
        QVERIFY2(!got.isNull(), qPrintable(column + " is empty"));
        // The failure message prints both numbers to 17 digits, so a difference in the last bits
        // is visible.
        QVERIFY2(close(got.toDouble(), *want),
                 qPrintable(QStringLiteral("%1 = %2, expected %3")
                                .arg(column, QString::number(got.toDouble(), 'g', 17),
                                     QString::number(*want, 'g', 17))));
    }
}

// What a physician reads for the cases that are easy to get wrong: values
// on the other side of their norm are negative, nothing is clamped.
void TestDerivation::shownValues_data()
{
    // Each row gives the values, the column and the exact display text under the C locale. Long
    // fractions show 15 significant digits, for example -14 / 3 as -4.66666666666667.
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    // Traced through the formulas: Expr1000 = (4.5 - 5) * 70 * 0.4 = -14, and Expr1002 is that
    // divided by 3.
    const Values k5{{"K", 5.0}, {"MASSA", 70.0}};
    QTest::newRow("potassium 5: deficit") << k5 << "Expr1000" << "-14";
    QTest::newRow("potassium 5: KCl volume") << k5 << "Expr1002" << "-4.66666666666667";
    QTest::newRow("potassium 3.5: KCl volume") << Values{{"K", 3.5}, {"MASSA", 70.0}} << "Expr1002"
                                               << "9.33333333333333";
    // (8 - 8) / 0.3 is exactly 0, and (5 - 8) / 0.3 gives -10: the value is negative, not clamped.
    QTest::newRow("glucose 8") << Values{{"K", 4.0}, {"Gluc", 8.0}} << "Expr1055" << "0";
    QTest::newRow("glucose 5") << Values{{"K", 4.0}, {"Gluc", 5.0}} << "Expr1055" << "-10";
    const Values burn{{"K", 4.0}, {"MASSA", 70.0}, {"Ojog", 60.0}};
    // Evans: 2 * (60 * 70) + 2000 = 10400. Colloids and crystalloids are each 60 * 70 = 4200.
    QTest::newRow("burn 60%: first day") << burn << "Expr1056" << "10400";
    QTest::newRow("burn 60%: colloids") << burn << "Expr1057" << "4200";
    QTest::newRow("burn 60%: crystalloids") << burn << "Expr1058" << "4200";
    QTest::newRow("burn 60%: glucose") << burn << "Expr1059" << "2000";
    // A positive ABE gives a negative dose: -3 * 60 / 3 = -60.
    QTest::newRow("positive ABE: bicarbonate") << Values{{"K", 4.0}, {"MASSA", 60.0}, {"ABE", 3.0}}
                                               << "Expr1050" << "-60";
    // Na - Cl = 40, and 40 - 42 = -2, so (24 - (-2)) * 50 * 0.2 = 26 * 10 = 260.
    QTest::newRow("by SB uses the base excess")
        << Values{{"K", 4.0}, {"MASSA", 50.0}, {"Na", 140.0}, {"Cl", 100.0}} << "Expr1052" << "260";
    // AST and ALT are stored as ints; the expected 0.5 shows the division stays real.
    QTest::newRow("ratio of whole numbers") << Values{{"K", 4.0}, {"AST", 1}, {"ALT", 2}} << "Expr1054"
                                            << "0.5";
    QTest::newRow("empty row but potassium: glucose solution")
        << Values{{"K", 4.0}} << "Expr1059" << "2000";
    // -ABE with ABE 0 is a negative zero in floating point; the expected text is plain "0" with no
    // sign.
    QTest::newRow("ABE 0: zero, not minus zero") << Values{{"K", 4.0}, {"MASSA", 70.0}, {"ABE", 0.0}}
                                                 << "Expr1050" << "0";

    // Worked by hand, apart from the formulas above: each one tells the
    // written grouping from the likely wrong one.
    const Values m70{{"K", 4.0}, {"MASSA", 70.0}};
    // (K - 4.2) / 25, then * MASSA * 2 * 100 (not divided by them): 1/25*14000.
    QTest::newRow("glucose for hyperkalaemia") << Values{{"K", 5.2}, {"MASSA", 70.0}} << "Expr1003" << "560";
    // 10 * 70 * 0.27 / 154 = 189 / 154.
    QTest::newRow("0.9% NaCl volume") << Values{{"K", 4.0}, {"MASSA", 70.0}, {"Cl", 90.0}} << "Expr1008"
                                      << "1.22727272727273";
    // 7.35 + 135 * 70 / 1000 = 7.35 + 9.45.
    QTest::newRow("extracellular water, men") << m70 << "Expr1012" << "16.8";
    // (42.77 + 0.251) - (7.35 + 9.45).
    QTest::newRow("intracellular water, men") << m70 << "Expr1017" << "26.221";
    // (52 - 42) / 42 * (70 / 5) = 10/3, not 10 / (42 * 14).
    QTest::newRow("water deficit by Ht") << Values{{"K", 4.0}, {"MASSA", 70.0}, {"Ht", 52.0}} << "Expr1020"
                                         << "3.33333333333333";
    // 30 * 70 - 75 * 70 * 40 / 100: no loss at the reference Ht of 40 %.
    QTest::newRow("lost erythrocytes at Ht 40") << Values{{"K", 4.0}, {"MASSA", 70.0}, {"Ht", 40.0}}
                                                << "Expr1027" << "0";
    // 24.29 + 0.8963 * (40 - 42).
    QTest::newRow("standard bicarbonate") << Values{{"K", 4.0}, {"Na", 140.0}, {"Cl", 100.0}} << "Expr1043"
                                          << "22.4974";
    // 90 / (30 / 100), not 90 / 30 / 100.
    QTest::newRow("oxygenation index") << Values{{"K", 4.0}, {"PO2", 90.0}, {"FioO2", 30.0}} << "Expr1048"
                                       << "300";
    // 1.39 * 100 * 100 / 1000 + 0.0031 * 100 = 13.9 + 0.31.
    QTest::newRow("oxygen capacity")
        << Values{{"K", 4.0}, {"Hb", 100.0}, {"SO2", 100.0}, {"PO2", 100.0}} << "Expr1049" << "14.21";
    // (11 - 8) / 0.3.
    QTest::newRow("glucose 11") << Values{{"K", 4.0}, {"Gluc", 11.0}} << "Expr1055" << "10";
    // 70 * 0.1 / 2 + 2.5, not 7 / (2 + 2.5).
    QTest::newRow("Moore, first 12 hours") << m70 << "Expr1061" << "6";
    // Moore for the next 24 hours: 70 * 0.1 / 4 = 1.75.
    QTest::newRow("Moore, next 24 hours") << m70 << "Expr1063" << "1.75";
}

// Runs under the C locale that init() sets, so each expected text uses a decimal point.
void TestDerivation::shownValues()
{
    QFETCH(Values, values);
    QFETCH(QString, column);
    QFETCH(QString, text);
    Fixture fx;
    fx.run(fx.addResult(values));
    QCOMPARE(fx.query->fieldByName(column)->displayText(), text);
}

void TestDerivation::noRowForNullOrUnknownId()
{
    Fixture fx;
    fx.addResult(typicalRow());
    // The tabs are built before any run, so the read-outs start bound to a closed query.
    Tabs tabs(fx.source.get());
    // With a null ID, the filter compares with NULL and matches nothing. The query still opens and
    // is active with zero rows, and every read-out stays blank.
    fx.run(QVariant());
    QVERIFY(fx.query->isActive());
    QCOMPARE(fx.query->rowCount(), 0);
    for (DbLedLabel *led : std::as_const(tabs.built.readouts))
        QVERIFY2(led->text().isEmpty(), qPrintable(led->objectName()));
    // An ID with no result row behaves the same: an empty but open result.
    fx.run(42);
    QCOMPARE(fx.query->rowCount(), 0);
    QVERIFY(tabs.built.readout(QStringLiteral("LMDDBLEDLabel60"))->text().isEmpty());
    // ID 1 is the row just inserted. LMDDBLEDLabel60 shows 2000, the constant that needs no
    // measurement, so a found row is told apart from an empty one.
    fx.run(1);
    QCOMPARE(tabs.built.readout(QStringLiteral("LMDDBLEDLabel60"))->text(), QStringLiteral("2000"));
}

// A database whose results table lacks a value the formulas read: the run
// fails with an exception (the main window reports it), and nothing shows.
void TestDerivation::missingFieldFails()
{
    // Builds a schema without the Ojog column by editing the text of the real schema.
    QString schema = testsupport::readFile(schemaPath());
    // The search includes the leading indent and the trailing space, so it finds the column
    // definition and not other uses of the name. Checking at > 0 stops the edit when nothing is
    // found.
    const qsizetype at = schema.indexOf(QStringLiteral("    Ojog "));
    QVERIFY(at > 0);
    // Removes Ojog's line through its newline.
    schema.remove(at, schema.indexOf(QLatin1Char('\n'), at) - at + 1);
    // Drops the comma after the Voz definition, so the table definition stays valid when Voz's
    // line becomes the last one.
    schema.replace(QStringLiteral("Voz is NULL),"), QStringLiteral("Voz is NULL)"));
    Fixture fx(schema);
    Tabs tabs(fx.source.get());
    // Inserts directly, since addResult would insert only through the columns it is given, and
    // this row needs just a few values.
    fx.db.exec(QStringLiteral("insert into INT1 (IDINT, K, MASSA) values (1, 4, 70)"));
    fx.query->setParamValue(QStringLiteral("ID"), 1);
    // The derivation still reads Ojog, so opening raises platform::Error. The query stays inactive
    // and the read-outs built beforehand show nothing.
    QVERIFY_THROWS_EXCEPTION(platform::Error, fx.query->open());
    QVERIFY(!fx.query->isActive());
    for (DbLedLabel *led : std::as_const(tabs.built.readouts))
        QVERIFY(led->text().isEmpty());
}

// Each read-out sits on its tab, is bound to its own column, has its width,
// and shows that column's value; closing the query blanks them all.
void TestDerivation::readoutsBoundToTheirColumns()
{
    Fixture fx;
    Tabs tabs(fx.source.get());
    // One read-out per formula: 63.
    QCOMPARE(tabs.built.readouts.size(), 63);
    const Values values = typicalRow();
    fx.run(fx.addResult(values));
    // Each read-out row gives the column, the tab index and the pixel width the read-out must
    // have.
    const auto table = korvanel::readoutTable();
    for (const Formula &f : formulas()) {
        const QString column = QString::fromLatin1(f.column);
        // Finds the table entry by column name; each formula's column must appear there.
        const auto entry = std::find_if(table.begin(), table.end(),
                                       [&](const korvanel::ReadoutRow &s) { return column == QLatin1String(s.column); });
        QVERIFY(entry != table.end());
        const QString name = korvanel::readoutName(*entry);
        // findChild searches the sheet recursively by object name, so the read-out may sit inside
        // nested boxes but must belong to the tab that the entry names.
        auto *led = tabs.sheets[entry->tab]->findChild<DbLedLabel *>(name);
        QVERIFY2(led, qPrintable(name + " is not on its tab"));
        QCOMPARE(led, tabs.built.readoutForColumn(column));
        QCOMPARE(led->fieldName(), column);
        QCOMPARE(led->dataSource(), fx.source.get());
        QCOMPARE(led->width(), entry->width);
        QCOMPARE(led->height(), 17);
        // typicalRow fills all 28 values, so expected() yields a number for every formula. The
        // read-out must show it in the same general format.
        QCOMPARE(led->text(), platform::text::formatGeneral(*expected(f, values)));
    }
    // Closing the query must clear every read-out, not leave the last values on screen.
    fx.query->close();
    for (DbLedLabel *led : std::as_const(tabs.built.readouts))
        QVERIFY2(led->text().isEmpty(), qPrintable(led->objectName()));
}

// A pair box holds the read-out for women and the one for men: on the water
// tab the women's is on the left, on the blood-volume tab the men's. Names
// and columns are written out here, apart from the read-out table.
void TestDerivation::pairsOfWomenAndMen_data()
{
    // Each row names both read-outs of a pair, their columns and the caption expected above each.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("leftName");
    QTest::addColumn<QString>("leftColumn");
    QTest::addColumn<QString>("leftCaption");
    QTest::addColumn<QString>("rightName");
    QTest::addColumn<QString>("rightColumn");
    QTest::addColumn<QString>("rightCaption");
    const QString women = QStringLiteral("Женщины");
    const QString men = QStringLiteral("Мужчины");
    // womenLeft holds only for tab 0. For example, "total water" puts LED14, Expr1011 (0.511 *
    // MASSA + 1.244), under the women's caption on the left. "expected blood volume" puts LED22,
    // Expr1021 (75 * MASSA), under the men's caption on the left.
    auto pair = [&](const char *tag, int tab, int leftLed, int leftExpr, int rightLed, int rightExpr) {
        const bool womenLeft = tab == 0;
        QTest::newRow(tag) << tab << QStringLiteral("LMDDBLEDLabel%1").arg(leftLed)
                           << QStringLiteral("Expr%1").arg(leftExpr) << (womenLeft ? women : men)
                           << QStringLiteral("LMDDBLEDLabel%1").arg(rightLed)
                           << QStringLiteral("Expr%1").arg(rightExpr) << (womenLeft ? men : women);
    };
    pair("total water", 0, 14, 1011, 15, 1010);
    pair("extracellular water", 0, 16, 1013, 17, 1012);
    pair("intracellular water", 0, 18, 1018, 19, 1017);
    pair("expected blood volume", 1, 22, 1021, 23, 1022);
    pair("circulating erythrocytes", 1, 26, 1025, 27, 1026);
    pair("lost erythrocytes", 1, 28, 1027, 29, 1028);
    pair("blood loss by Ht", 1, 30, 1029, 31, 1030);
    pair("blood loss by Hb", 1, 32, 1031, 33, 1032);
}

void TestDerivation::pairsOfWomenAndMen()
{
    QFETCH(int, tab);
    QFETCH(QString, leftName);
    QFETCH(QString, leftColumn);
    QFETCH(QString, leftCaption);
    QFETCH(QString, rightName);
    QFETCH(QString, rightColumn);
    QFETCH(QString, rightCaption);
    Fixture fx;
    Tabs tabs(fx.source.get());
    // The page control is sized and shown, and events are processed, so the layouts assign real
    // positions before any are compared.
    tabs.pages.resize(1280, 760);
    tabs.pages.setCurrentIndex(tab);
    tabs.pages.show();
    QCoreApplication::processEvents();

    auto *left = tabs.sheets[tab]->findChild<DbLedLabel *>(leftName);
    auto *right = tabs.sheets[tab]->findChild<DbLedLabel *>(rightName);
    QVERIFY(left && right);
    QCOMPARE(left->fieldName(), leftColumn);
    QCOMPARE(right->fieldName(), rightColumn);
    // Each read-out under its own caption, both in the same box, side by side.
    auto captionOf = [](DbLedLabel *led) {
        // The caption is the first QLabel among the read-out's parent's children, so caption and
        // read-out must share an immediate parent.
        const auto *label = led->parentWidget()->findChild<QLabel *>();
        return label ? label->text() : QString();
    };
    QCOMPARE(captionOf(left), leftCaption);
    QCOMPARE(captionOf(right), rightCaption);
    // Both parents must share a grandparent: the pair box that holds the two captioned columns.
    QCOMPARE(left->parentWidget()->parentWidget(), right->parentWidget()->parentWidget());
    // Positions are mapped into the sheet's coordinates so that read-outs in different sub-boxes
    // can be compared.
    const QPoint l = left->mapTo(tabs.sheets[tab], QPoint());
    const QPoint r = right->mapTo(tabs.sheets[tab], QPoint());
    QCOMPARE(l.y(), r.y());
    QVERIFY2(l.x() < r.x(), qPrintable(QStringLiteral("%1 at %2, %3 at %4")
                                           .arg(leftName).arg(l.x()).arg(rightName).arg(r.x())));
}

// Look-alike letters: the abbreviations that users read as Cyrillic are
// Cyrillic, the chemical and Latin ones are Latin, and no word mixes both.
// The Cyrillic ones are written as code points so that this file cannot
// carry the same slip.
void TestDerivation::cyrillicAndLatinLetters()
{
    // Collects every label text from the three sheets, including labels nested in boxes.
    Fixture fx;
    Tabs tabs(fx.source.get());
    QStringList texts;
    for (QWidget *sheet : tabs.sheets)
        for (const QLabel *label : sheet->findChildren<QLabel *>())
            texts << label->text();
    const QString all = texts.join(QLatin1Char('\n'));

    // Each entry must occur somewhere in the label texts; the escapes keep the letters from
    // depending on how this file is typed.
    const QStringList cyrillic{
        QStringLiteral(u"\u041a \u043f\u043b\u0430\u0437\u043c\u044b"), // potassium deficit caption
        QStringLiteral(u"\u041a(\u0441\u044b\u0432"),                   // potassium norm line
        QStringLiteral(u"(\u0412\u0412)"),                               // buffer bases
        QStringLiteral(u"(\u0412\u0415)"),                               // base excess
        QStringLiteral(u"NaHCO3 \u043f\u043e \u0410\u0412\u0415"),          // both bicarbonate captions
        QStringLiteral(u"(\u0421\u0430\u041e2)"),                         // oxygen capacity
        QStringLiteral(u"\u0440\u041d 7,35"),                             // pH norm
        QStringLiteral(u"\u0440\u0421\u041e2=35"),                         // pCO2 norm
        QStringLiteral(u"\u041d\u0421\u041e3= 24"),                        // HCO3 norm
    };
    for (const QString &c : cyrillic)
        QVERIFY2(all.contains(c), qPrintable(QStringLiteral("no Cyrillic \"%1\"").arg(c)));
    // The three-letter sequence must occur exactly twice, once in each bicarbonate caption, so no
    // third caption carries it.
    QCOMPARE(all.count(QStringLiteral(u"\u0410\u0412\u0415")), 2);

    // Latin abbreviations that must occur as written. Some entries also hold a Cyrillic word after
    // the abbreviation, which is why they are read as UTF-8.
    const char *const latin[]{"KCl",   "NaCl(",      "NaC l(",      "Na плазмы", "Na(сыв",   "Cl (",
                            "Cl(",   "Ht(",        "Hb(",         "по Er",     "(SB)",     "BB,BE,SB",
                            "SB=25", "PaO2(",      ") mm Hg",     "(ED)",      "V(объем)", "V цирк",
                            "NaHCO3", "A.J.Evans", "F.D.Moore"};
    for (const char *l : latin)
        QVERIFY2(all.contains(QString::fromUtf8(l)), l);

    // Splitting on \w+ separates "Na" from the Cyrillic word that follows it after a space, so
    // only letters joined in one word are checked together.
    static const QRegularExpression word(QStringLiteral("\\w+"));
    for (auto it = word.globalMatch(all); it.hasNext();) {
        const QString w = it.next().captured();
        bool hasLatin = false, hasCyrillic = false;
        // Digits and punctuation count as neither script; only letters decide whether a word mixes
        // the two.
        for (const QChar ch : w) {
            hasLatin |= ch.isLetter() && ch.script() == QChar::Script_Latin;
            hasCyrillic |= ch.isLetter() && ch.script() == QChar::Script_Cyrillic;
        }
        QVERIFY2(!(hasLatin && hasCyrillic), qPrintable(QStringLiteral("mixed letters in \"%1\"").arg(w)));
    }
}

// 28/3 under a decimal comma: sixteen characters, of which the 113-pixel
// read-out shows ten whole cells, the comma's cell unlit.
void TestDerivation::kclVolumeUnderRussianLocale()
{
    // The locale is set before the fixture and the tabs exist, so both the field text and the
    // read-out use a decimal comma.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Fixture fx;
    Tabs tabs(fx.source.get());
    // 28 / 3 shown as sixteen characters: a digit, the comma and 14 more digits.
    fx.run(fx.addResult({{"K", 3.5}, {"MASSA", 70.0}}));
    QCOMPARE(fx.query->fieldByName(QStringLiteral("Expr1002"))->displayText(), QStringLiteral("9,33333333333333"));
    DbLedLabel *led = tabs.built.readout(QStringLiteral("LMDDBLEDLabel3"));
    QCOMPARE(led->text(), QStringLiteral("9,33333333333333"));
    // Width 113 gives 10 visible cells, fewer than the text's 16 characters.
    QCOMPARE(led->width(), 113);
    QCOMPARE(led->visibleCells(), 10);
    // The comma's cell lights no segment while the leading digit lights some, so the comma stays
    // unlit rather than turning into a glyph.
    QCOMPARE(platform::ui::LedLabel::segmentsFor(led->text().at(1)), 0u);
    QVERIFY(platform::ui::LedLabel::segmentsFor(led->text().at(0)) != 0u);
}

// Bound to the results table's source, the query takes the ID of its current
// row: it follows a move, and a new row that is not stored yet shows nothing.
// The memos and the burn-area editor show the current patient and result.
void TestDerivation::followsTheCurrentResult()
{
    Fixture fx;
    // Two results for patient 1: the first with a 60 % burn, the second without Ojog.
    fx.addResult({{"K", 3.5}, {"MASSA", 70.0}, {"Ojog", 60.0}});
    fx.addResult({{"K", 5.0}, {"MASSA", 70.0}});
    // Results are a detail of patients: only rows whose IDINT equals the current patient's ID are
    // visible.
    Table patients(fx.connection.get(), QStringLiteral("FIO_KALF"));
    DataSource patientSource(&patients);
    Table results(fx.connection.get(), QStringLiteral("INT1"));
    results.setObjectName(QStringLiteral("ADOTable2"));
    DataSource resultSource(&results);
    results.setMasterSource(&patientSource, QStringLiteral("ID"), QStringLiteral("IDINT"));
    // The master opens before the detail, so the detail filters on a current patient.
    patients.open();
    results.open();
    // From here on, the query's ID parameter follows the current row of the results table.
    fx.query->setDataSource(&resultSource);
    Tabs tabs(fx.source.get(), &patientSource, &resultSource);

    // Both memos show the Zam text of patient 1, one on the first tab and one on the second.
    QCOMPARE(tabs.built.cxDBMemo1->toPlainText(), QStringLiteral("Аллергия на пенициллин"));
    QCOMPARE(tabs.built.bsSkinDBMemo1->toPlainText(), QStringLiteral("Аллергия на пенициллин"));
    QCOMPARE(tabs.built.cxDBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(tabs.built.cxDBMemo1, tabs.sheets[0]->findChild<platform::ui::DbMemo *>(QStringLiteral("cxDBMemo1")));
    QCOMPARE(tabs.built.bsSkinDBMemo1,
             tabs.sheets[1]->findChild<platform::ui::DbMemo *>(QStringLiteral("bsSkinDBMemo1")));
    QCOMPARE(tabs.built.DBEdit56, tabs.sheets[2]->findChild<platform::ui::DbEdit *>(QStringLiteral("DBEdit56")));
    // DBEdit56 is bound to Ojog on the third tab and shows the current result's 60, limited to 5
    // characters.
    QCOMPARE(tabs.built.DBEdit56->text(), QStringLiteral("60"));
    QCOMPARE(tabs.built.DBEdit56->maxLength(), 5);
    QCOMPARE(tabs.built.DBEdit56->fieldName(), QStringLiteral("Ojog"));

    DbLedLabel *deficit = tabs.built.readout(QStringLiteral("LMDDBLEDLabel2"));
    DbLedLabel *evans = tabs.built.readout(QStringLiteral("LMDDBLEDLabel57"));
    // The query has not been opened yet, so the read-outs are blank even though a result is
    // current.
    QVERIFY(deficit->text().isEmpty()); // closed until the first run
    // On the first result: deficit (4.5 - 3.5) * 70 * 0.4 = 28, and Evans 2 * (60 * 70) + 2000 =
    // 10400.
    fx.query->open();
    QCOMPARE(deficit->text(), QStringLiteral("28"));
    QCOMPARE(evans->text(), QStringLiteral("10400"));
    // Moving to the second result reruns the query: (4.5 - 5) * 70 * 0.4 = -14, and with no Ojog
    // stored, Evans is blank.
    results.next();
    QCOMPARE(deficit->text(), QStringLiteral("-14"));
    QVERIFY(evans->text().isEmpty());
    // A row being appended has no stored ID, so the query yields no row. Even the constant on
    // LMDDBLEDLabel60 goes blank.
    results.append();
    QVERIFY(deficit->text().isEmpty());
    QVERIFY(tabs.built.readout(QStringLiteral("LMDDBLEDLabel60"))->text().isEmpty());
    // Cancelling returns to the second result and its values.
    results.cancel();
    QCOMPARE(deficit->text(), QStringLiteral("-14"));
    fx.query->close();
    QVERIFY(deficit->text().isEmpty());
}

// For looking at: the three tabs filled from a typical result, Russian
// locale, at the size the main window gives them on a 1024 x 768 screen,
// and the second tab again on a wider screen.
void TestDerivation::renderTabs()
{
    // Russian locale, as in kclVolumeUnderRussianLocale, so the images show decimal commas.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Fixture fx;
    fx.run(fx.addResult(typicalRow()));
    Table patients(fx.connection.get(), QStringLiteral("FIO_KALF"));
    DataSource patientSource(&patients);
    Table results(fx.connection.get(), QStringLiteral("INT1"));
    DataSource resultSource(&results);
    patients.open();
    results.open();
    Tabs tabs(fx.source.get(), &patientSource, &resultSource);
    // The size the tabs get on a 1024 x 768 screen.
    tabs.pages.resize(840, 450);
    tabs.pages.show();
    for (int i = 0; i < 3; ++i) {
        tabs.pages.setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QImage image = tabs.pages.grab().toImage();
        // Each tab is saved to the working directory; a failed save fails the test.
        QVERIFY(image.save(QStringLiteral("render_korvanel_tab%1.png").arg(i + 1)));
    }
    // The second tab again at the larger size used by pairsOfWomenAndMen.
    tabs.pages.resize(1280, 760);
    tabs.pages.setCurrentIndex(1);
    QCoreApplication::processEvents();
    QVERIFY(tabs.pages.grab().toImage().save(QStringLiteral("render_korvanel_tab2_large.png")));
}

// Generates main(), which creates the application object needed by the widgets and runs the slots
// of TestDerivation.
QTEST_MAIN(TestDerivation)
#include "tst_derivation.moc"
