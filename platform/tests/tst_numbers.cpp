// Tests for platform/text/numbers: general format, parsing, pictures.

#include "platform/errors.h"
#include "platform/text/numbers.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace platform::text;

namespace {

// Fixed locales, independent of the machine's default, so the expected strings do not depend on
// where the tests run.
QLocale russian() { return QLocale(QLocale::Russian, QLocale::Russia); }
QLocale english() { return QLocale(QLocale::English, QLocale::UnitedStates); }

QLocale localeByName(const QString &name)
{
    // Any name other than "ru" gives the English locale; the rows only use "ru" and "en".
    return name == QLatin1String("ru") ? russian() : english();
}

// Replaces the Russian decimal comma by the locale's separator.
QString forLocale(QString text, const QLocale &loc)
{
    // Every comma is taken as a decimal comma, e.g. "1,5E+7" becomes "1.5E+7" under English and
    // stays unchanged under Russian. So row texts must never use a comma for anything else.
    text.replace(QLatin1Char(','), loc.decimalPoint());
    return text;
}

// |x| rounded to 15 significant digits, as the nearest double.
double roundTo15(double x)
{
    char buf[64];
    // Scientific form with precision 14 prints one digit before the point and 14 after, 15
    // significant digits in all: 27/22 = 1.2272727272727273 becomes "1.22727272727273e+00", and
    // from_chars reads that back as the nearest double.
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    double out = 0;
    std::from_chars(buf, res.ptr, out);
    return out;
}

// QCOMPARE on doubles is fuzzy; these checks must be exact.
#define COMPARE_EXACT(actual, expected)                                                        \
    do {                                                                                       \
        const double a_ = (actual);                                                            \
        const double e_ = (expected);                                                          \
        QVERIFY2(a_ == e_ || (std::isnan(a_) && std::isnan(e_)),                               \
                 qPrintable(QStringLiteral("actual %1, expected %2")                           \
                                .arg(a_, 0, 'g', 17).arg(e_, 0, 'g', 17)));                   \
    } while (false)

// Row names without control characters.
QByteArray visible(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += "\\n";
        else if (c == QLatin1Char('\t'))
            out += "\\t";
        else if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        else
            out += char(c.unicode());
    }
    return out;
}

QString floatMessage(const QString &text)
{
    // The exact ConvertError text expected for a rejected float, with the input inserted
    // unchanged, blanks included.
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

} // namespace

class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    void localeIsDefault();
    void russianSymbols();

    void formatGeneral_data();
    void formatGeneral();
    void formatGeneralNonFinite();

    void parseNumberAccepts_data();
    void parseNumberAccepts();
    void parseNumberRejects_data();
    void parseNumberRejects();
    void parseNumberExactness();

    void parseInteger_data();
    void parseInteger();

    void formatPicture_data();
    void formatPicture();

    void roundTripRandom();
    void fuzzParse();
    void fuzzPicture();
};

void TestNumbers::localeIsDefault()
{
    // A default-constructed QLocale is a copy of the current default. It is restored at the end so
    // that the other cases keep their starting default.
    const QLocale saved;
    QLocale::setDefault(russian());
    QCOMPARE(locale(), russian());
    // The overloads without a locale argument follow QLocale::setDefault: the same 0.25 prints
    // with a comma, then with a point.
    QCOMPARE(platform::text::formatGeneral(0.25), QStringLiteral("0,25"));
    COMPARE_EXACT(parseNumber(QStringLiteral("0,25")), 0.25);
    QLocale::setDefault(english());
    QCOMPARE(locale(), english());
    QCOMPARE(platform::text::formatGeneral(0.25), QStringLiteral("0.25"));
    QLocale::setDefault(saved);
}

void TestNumbers::russianSymbols()
{
    // Pins the locale data the other cases rely on: a Russian decimal comma with no-break-space
    // grouping, and an English point with comma grouping. Qt locale data with other symbols fails
    // here first.
    QCOMPARE(russian().decimalPoint(), QStringLiteral(","));
    QCOMPARE(russian().groupSeparator(), QString(QChar(0x00A0)));
    QCOMPARE(english().decimalPoint(), QStringLiteral("."));
    QCOMPARE(english().groupSeparator(), QStringLiteral(","));
}

// ---------------------------------------------------------------- general

void TestNumbers::formatGeneral_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected"); // Russian form; ',' becomes '.' under English

    // Values carrying more than 15 significant digits print rounded to 15, with trailing zeros
    // dropped: 27/22 = 1.2272727272727273 gives "1,22727272727273".
    QTest::newRow("27/22") << 27.0 / 22 << "1,22727272727273";
    QTest::newRow("99.4/3") << 99.4 / 3 << "33,1333333333333";
    QTest::newRow("700.00001") << 700.00001 << "700,00001";
    QTest::newRow("1e-5") << 1e-5 << "1E-5";
    QTest::newRow("28/3") << 28.0 / 3 << "9,33333333333333";
    QTest::newRow("2700") << 2700.0 << "2700";
    QTest::newRow("-14") << -14.0 << "-14";
    QTest::newRow("0.25") << 0.25 << "0,25";
    QTest::newRow("1/3") << 1 / 3.0 << "0,333333333333333";
    QTest::newRow("0.0001") << 0.0001 << "0,0001";
    // 0.0001 still prints in fixed form, but 0.00009 switches to E notation, which has no '+' sign
    // and no padded exponent.
    QTest::newRow("0.00009") << 0.00009 << "9E-5";
    QTest::newRow("1.23e17") << 123456789012345678.0 << "1,23456789012346E17";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints without its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("1") << 1.0 << "1";
    QTest::newRow("-0.25") << -0.25 << "-0,25";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0,3";
    QTest::newRow("0.99999999999999999") << 0.99999999999999999 << "1";
    QTest::newRow("0.999999999999999") << 0.999999999999999 << "0,999999999999999";
    QTest::newRow("1.5e-7") << 1.5e-7 << "1,5E-7";
    QTest::newRow("-1.5e-7") << -1.5e-7 << "-1,5E-7";
    // Up to 15 integer digits print in fixed form, as 999999999999999 shows; 1e15 needs 16 and
    // switches to E notation.
    QTest::newRow("1e15") << 1e15 << "1E15";
    QTest::newRow("1.5e15") << 1.5e15 << "1,5E15";
    QTest::newRow("1.23e20") << 1.23e20 << "1,23E20";
    QTest::newRow("999999999999999") << 999999999999999.0 << "999999999999999";
    QTest::newRow("999999999999999.4") << 999999999999999.4 << "999999999999999";
    // Rounding to 15 digits can carry into a new digit and so into E notation: 999999999999999.6
    // becomes 1000000000000000, printed "1E15".
    QTest::newRow("999999999999999.6 rounds to 1E15") << 999999999999999.6 << "1E15";
    QTest::newRow("0.000099999999999999999 rounds to 0.0001")
        << 0.000099999999999999999 << "0,0001";
    QTest::newRow("0.0000999999999999999") << 0.0000999999999999999 << "9,99999999999999E-5";
    QTest::newRow("123456789012345") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1234567890123456") << 1234567890123456.0 << "1,23456789012346E15";
    QTest::newRow("0.00012345") << 0.00012345 << "0,00012345";
    QTest::newRow("1e100") << 1e100 << "1E100";
    QTest::newRow("max") << std::numeric_limits<double>::max() << "1,79769313486232E308";
    // The smallest normal double rounds to 2.22507385850720 at 15 digits, and dropping the
    // trailing zero leaves 14.
    QTest::newRow("min normal") << std::numeric_limits<double>::min() << "2,2250738585072E-308";
    QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min() << "4,94065645841247E-324";
    QTest::newRow("36.6") << 36.6 << "36,6";
    QTest::newRow("-273.15") << -273.15 << "-273,15";
    QTest::newRow("100000") << 100000.0 << "100000";
    QTest::newRow("0.1") << 0.1 << "0,1";
}

void TestNumbers::formatGeneral()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Each row is checked in both locales, with the English text derived from the Russian one by
    // forLocale.
    QCOMPARE(platform::text::formatGeneral(value, russian()), expected);
    QCOMPARE(platform::text::formatGeneral(value, english()), forLocale(expected, english()));
}

void TestNumbers::formatGeneralNonFinite()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and infinities print as fixed uppercase words, and formatPicture gives the same words
    // whatever the picture.
    QCOMPARE(platform::text::formatGeneral(nan, russian()), QStringLiteral("NAN"));
    QCOMPARE(platform::text::formatGeneral(inf, russian()), QStringLiteral("INF"));
    QCOMPARE(platform::text::formatGeneral(-inf, russian()), QStringLiteral("-INF"));
    QCOMPARE(platform::text::formatPicture(nan, QStringLiteral("#.#"), russian()), QStringLiteral("NAN"));
    QCOMPARE(platform::text::formatPicture(-inf, QStringLiteral("#.#"), russian()), QStringLiteral("-INF"));
}

// ---------------------------------------------------------------- parse

void TestNumbers::parseNumberAccepts_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    struct Row { const char *text; double value; };
    // Written with ',' as the separator; the English rows use '.'.
    const Row rows[] = {
        {"0", 0.0},
        {"5", 5.0},
        {"-14", -14.0},
        {"+14", 14.0},
        {"36,6", 36.6},
        {"-273,15", -273.15},
        {"0,25", 0.25},
        {"5,", 5.0},
        {",5", 0.5},
        {"-,5", -0.5},
        {"+5,", 5.0},
        {"  7,5  ", 7.5},
        {"\t7,5\t", 7.5},
        {" \t 12 \t ", 12.0},
        {"1E-5", 1e-5},
        {"1e-5", 1e-5},
        {"1,5E+7", 1.5e7},
        {"1,5e7", 1.5e7},
        {"-1,5E-7", -1.5e-7},
        {"1E0", 1.0},
        {"1E007", 1e7},
        {",5E1", 5.0},
        {"5,E1", 50.0},
        {"000123", 123.0},
        {"0,000", 0.0},
        {"00,0001", 0.0001},
        {"123456789012345678", 123456789012345678.0},
        {"1,22727272727273", 1.22727272727273},
        {"0,1", 0.1},
        {"1,7976931348623157E308", std::numeric_limits<double>::max()},
        {"4,9E-324", std::numeric_limits<double>::denorm_min()},
        {"1E-400", 0.0},
        {"0E999999999999999999999", 0.0},
        {"0,0000000000000000000000000000000000000000000000000000000001E58", 1.0},
        {"100000000000000000000000000000000000000000000000000E-49", 10.0}, // 1E50 * 1E-49
        {"2,675", 2.675},
        {"9007199254740993", 9007199254740992.0}, // ties to even, correctly rounded
    };
    // Each row is added once per locale. The set covers a lone leading or trailing separator,
    // blanks and tabs around the number, exponents with leading zeros or either letter case,
    // underflow to zero, a zero mantissa with a huge exponent, mantissas far longer than 17
    // digits, and 2^53+1, which is exactly halfway between two doubles.
    for (const Row &row : rows) {
        for (const char *name : {"ru", "en"}) {
            // The text is converted to the row's locale, while the row name keeps the comma form,
            // so the ru and en rows of one entry differ only in their prefix.
            const QString text = forLocale(QString::fromLatin1(row.text), localeByName(QString::fromLatin1(name)));
            QTest::addRow("%s %s", name, visible(QString::fromLatin1(row.text)).constData()) << QString::fromLatin1(name) << text << row.value;
        }
    }
}

void TestNumbers::parseNumberAccepts()
{
    QFETCH(QString, localeName);
    QFETCH(QString, text);
    QFETCH(double, expected);
    const QLocale loc = localeByName(localeName);
    // Both results start as NaN: every expected value is finite, so a success that never wrote its
    // output fails the exact comparison.
    double value = std::numeric_limits<double>::quiet_NaN();
    try {
        value = parseNumber(text, loc);
    } catch (const platform::ConvertError &e) {
        QFAIL(qPrintable(QStringLiteral("unexpected ConvertError: ") + e.message()));
    }
    COMPARE_EXACT(value, expected);
    // COMPARE_EXACT treats 0.0 and -0.0 as equal, so the sign of the result is compared on its
    // own.
    QCOMPARE(std::signbit(value), std::signbit(expected));
    double viaTry = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(tryParseNumber(text, &viaTry, loc));
    COMPARE_EXACT(viaTry, expected);
}

void TestNumbers::parseNumberRejects_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("text");

    // These characters are built from code points, because they look like a space and a minus.
    const QString nbsp(QChar(0x00A0));
    const QString minus(QChar(0x2212));
    // Rejected in both locales: blank-only text, a lone sign, incomplete or signed-twice
    // exponents, inner blanks, hex, the words nan and inf, overflowing values, the Unicode minus,
    // a no-break space even though it is the Russian group separator, newlines (only spaces and
    // tabs count as blanks), non-ASCII digits, and unit symbols.
    const QStringList common = {
        QString(), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("   "),
        QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("E5"), QStringLiteral("e5"),
        QStringLiteral("5E"), QStringLiteral("5E+"), QStringLiteral("5E-"), QStringLiteral("5E+-1"),
        QStringLiteral("5E1,5"), QStringLiteral("--5"), QStringLiteral("+-5"), QStringLiteral("5-"),
        QStringLiteral("5 5"), QStringLiteral("- 5"), QStringLiteral("5 E5"), QStringLiteral("5E 5"),
        QStringLiteral("abc"), QStringLiteral("5a"), QStringLiteral("0x10"), QStringLiteral("nan"),
        QStringLiteral("NaN"), QStringLiteral("inf"), QStringLiteral("INF"), QStringLiteral("-inf"),
        QStringLiteral("infinity"), QStringLiteral("1E400"), QStringLiteral("-1E400"),
        QStringLiteral("1,8E308"), QStringLiteral("1E99999999999999999999"),
        minus + QStringLiteral("5"), nbsp + QStringLiteral("5"), QStringLiteral("5") + nbsp,
        QStringLiteral("1") + nbsp + QStringLiteral("234"), QStringLiteral("1'234"),
        QStringLiteral("\n5"), QStringLiteral("5\n"), QStringLiteral("\u0665"), // Arabic-Indic digit five
        QStringLiteral("\uFF15"), // fullwidth digit five
        QStringLiteral("5%"), QStringLiteral("$5"), QStringLiteral("5d"), QStringLiteral("5f"),
    };
    // The rows that depend on the separator are built from the locale: a lone separator, a doubled
    // one, the other locale's separator, a grouped number, and a fractional exponent.
    for (const char *name : {"ru", "en"}) {
        const QLocale loc = localeByName(QString::fromLatin1(name));
        const QString sep = loc.decimalPoint();
        const QString other = sep == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
        QStringList rows = common;
        rows << sep << (QStringLiteral("-") + sep) << (sep + QStringLiteral("E5"))
             << (QStringLiteral("1") + sep + QStringLiteral("2") + sep + QStringLiteral("3"))
             << (QStringLiteral("5") + sep + sep) << (sep + sep + QStringLiteral("5"))
             << (QStringLiteral("1") + other + QStringLiteral("5"))   // the other separator
             << (QStringLiteral("1") + other + QStringLiteral("234")) // a group separator / the other separator
             << (QStringLiteral("1") + loc.groupSeparator() + QStringLiteral("234") + sep + QStringLiteral("5"))
             << (QStringLiteral("1E5") + sep + QStringLiteral("5"));
        // Row names carry a running index, so every row gets its own name.
        int n = 0;
        for (const QString &text : std::as_const(rows))
            QTest::addRow("%s #%d '%s'", name, n++, visible(text).constData()) << QString::fromLatin1(name) << text;
    }
}

void TestNumbers::parseNumberRejects()
{
    QFETCH(QString, localeName);
    QFETCH(QString, text);
    const QLocale loc = localeByName(localeName);
    bool thrown = false;
    try {
        const double v = parseNumber(text, loc);
        // Reached only when parseNumber returns normally; QFAIL then ends the case.
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(v, 0, 'g', 17)));
    } catch (const platform::ConvertError &e) {
        thrown = true;
        QCOMPARE(e.message(), floatMessage(text));
    }
    QVERIFY(thrown);
    // out is preset to 42 so the check below can prove that a failed tryParseNumber leaves its
    // output unchanged.
    double out = 42;
    QVERIFY(!tryParseNumber(text, &out, loc));
    COMPARE_EXACT(out, 42.0); // untouched on failure
}

void TestNumbers::parseNumberExactness()
{
    // Correct rounding: the parsed value equals the C-locale conversion of the
    // same digits, including long mantissas near halfway points.
    const char *texts[] = {
        "0.1", "0.3", "2.675", "1.005", "36.6", "99.4",
        "9007199254740993", "9007199254740993.0000000000000000000000001",
        "2.2250738585072011e-308", "2.2250738585072012e-308",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "123456789012345678901234567890", "0.000000000000000000000000000001234",
    };
    // std::from_chars rounds to nearest, so it serves as the correctly rounded reference. The
    // near-halfway texts differ only in their last digit, and a parser that rounds through fewer
    // digits gets at least one of them wrong.
    for (const char *t : texts) {
        double expected = 0;
        std::from_chars(t, t + std::strlen(t), expected);
        COMPARE_EXACT(parseNumber(QString::fromLatin1(t), english()), expected);
        QString ru = QString::fromLatin1(t);
        // The Russian copy uses a comma and must give exactly the same double.
        ru.replace(QLatin1Char('.'), QLatin1Char(','));
        COMPARE_EXACT(parseNumber(ru, russian()), expected);
    }
    // The message keeps the original text, blanks included.
    try {
        // Under Russian the '.' is not a separator, so this text is rejected, and the message
        // quotes it with its blanks.
        parseNumber(QStringLiteral(" 1.5 "), russian());
        QFAIL("accepted");
    } catch (const platform::ConvertError &e) {
        QCOMPARE(e.message(), QStringLiteral("' 1.5 ' is not a valid floating point value"));
    }
    // "-0" keeps its sign, and "-1E-400" underflows to negative zero rather than to +0.
    QCOMPARE(std::signbit(parseNumber(QStringLiteral("-0"), russian())), true);
    QCOMPARE(std::signbit(parseNumber(QStringLiteral("-1E-400"), russian())), true);
}

// ---------------------------------------------------------------- integer

void TestNumbers::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");

    // parseInteger takes no locale. It accepts only optional blanks, one ASCII sign and ASCII
    // digits, so any separator or exponent fails, even "4.0".
    QTest::newRow("0") << "0" << true << qint64(0);
    QTest::newRow("42") << "42" << true << qint64(42);
    QTest::newRow("-42") << "-42" << true << qint64(-42);
    QTest::newRow("+42") << "+42" << true << qint64(42);
    QTest::newRow("blanks") << " \t 42 \t" << true << qint64(42);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    QTest::newRow("-0") << "-0" << true << qint64(0);
    QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    // The minimum is accepted although its magnitude is one more than the maximum; one step past
    // either end is rejected.
    QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("max+1") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("min-1") << "-9223372036854775809" << false << qint64(0);
    QTest::newRow("huge") << "99999999999999999999999" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "  " << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("plus only") << "+" << false << qint64(0);
    QTest::newRow("decimal comma") << "4,5" << false << qint64(0);
    QTest::newRow("decimal point") << "4.5" << false << qint64(0);
    QTest::newRow("4.0") << "4.0" << false << qint64(0);
    QTest::newRow("exponent") << "1E3" << false << qint64(0);
    QTest::newRow("inner blank") << "1 000" << false << qint64(0);
    QTest::newRow("nbsp group") << QStringLiteral("1\u00A0000") << false << qint64(0);
    QTest::newRow("unicode minus") << QStringLiteral("\u22125") << false << qint64(0);
    QTest::newRow("double sign") << "--5" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("hex") << "0x10" << false << qint64(0);
    QTest::newRow("arabic digit") << QStringLiteral("\u0665") << false << qint64(0);
    QTest::newRow("sign blank") << "- 5" << false << qint64(0);
}

void TestNumbers::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    // For accepted rows the value must match. Rejected rows must throw ConvertError with the
    // integer message, and their expected column is not used.
    if (ok) {
        QCOMPARE(platform::text::parseInteger(text), expected);
        return;
    }
    try {
        const qint64 v = platform::text::parseInteger(text);
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(v)));
    } catch (const platform::ConvertError &e) {
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

// ---------------------------------------------------------------- picture

void TestNumbers::formatPicture_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("russian"); // ' ' stands for the locale's group separator
    QTest::addColumn<QString>("english");

    // In a picture, '.' marks the decimal point and prints as the locale's separator. A ',' before
    // the point turns on grouping (1234567 under "##,#" gives "1 234 567") and is never a decimal
    // separator, so "####,#" rounds -5.3 to "-5".
    QTest::newRow("-5.3 ####,#") << -5.3 << "####,#" << "-5" << "-5";
    QTest::newRow("17.5 ###") << 17.5 << "###" << "18" << "18";
    // A value that rounds to zero under an all-'#' integer part prints nothing at all, sign
    // included, as 0.4 "###" and -0.04 "#.#" show; a '0' placeholder forces the digit.
    QTest::newRow("0 ##.#") << 0.0 << "##.#" << "" << "";
    QTest::newRow("16.5 ##.#") << 16.5 << "##.#" << "16,5" << "16.5";
    QTest::newRow("7.0 #.##") << 7.0 << "#.##" << "7" << "7";
    QTest::newRow("7.456 #.##") << 7.456 << "#.##" << "7,46" << "7.46";
    QTest::newRow("314.7 ####") << 314.7 << "####" << "315" << "315";
    QTest::newRow("1234567 ##,#") << 1234567.0 << "##,#" << "1 234 567" << "1 234 567";
    QTest::newRow("0.4 ###") << 0.4 << "###" << "" << "";
    // Halves round away from zero: 17.5 gives 18, 2.5 gives 3 and -0.5 gives -1.
    QTest::newRow("-0.5 ###") << -0.5 << "###" << "-1" << "-1";
    QTest::newRow("2.5 ###") << 2.5 << "###" << "3" << "3";
    QTest::newRow("150 ###.#") << 150.0 << "###.#" << "150" << "150";
    QTest::newRow("142.25 ###.#") << 142.25 << "###.#" << "142,3" << "142.3";
    // '#' before the point drops a zero integer part, so 0.5 under "#.#" prints ",5", and -0.05
    // gives "-,1".
    QTest::newRow("0.5 #.#") << 0.5 << "#.#" << ",5" << ".5";
    QTest::newRow("-0.04 #.#") << -0.04 << "#.#" << "" << "";
    QTest::newRow("-0.05 #.#") << -0.05 << "#.#" << "-,1" << "-.1";
    QTest::newRow("-0.04 0.0") << -0.04 << "0.0" << "0,0" << "0.0";
    QTest::newRow("0 0") << 0.0 << "0" << "0" << "0";
    QTest::newRow("0 0.00") << 0.0 << "0.00" << "0,00" << "0.00";
    QTest::newRow("0 #.00") << 0.0 << "#.00" << ",00" << ".00";
    QTest::newRow("-0 ###") << -0.0 << "###" << "" << "";
    QTest::newRow("-0 0") << -0.0 << "0" << "0" << "0";
    QTest::newRow("0.5 0.0") << 0.5 << "0.0" << "0,5" << "0.5";
    QTest::newRow("5 000") << 5.0 << "000" << "005" << "005";
    QTest::newRow("5 0.00") << 5.0 << "0.00" << "5,00" << "5.00";
    QTest::newRow("5.1 0.0#") << 5.1 << "0.0#" << "5,1" << "5.1";
    QTest::newRow("5 0.0#") << 5.0 << "0.0#" << "5,0" << "5.0";
    QTest::newRow("5.125 0.0#") << 5.125 << "0.0#" << "5,13" << "5.13";
    QTest::newRow("-5.125 0.0#") << -5.125 << "0.0#" << "-5,13" << "-5.13";
    // Rounding works on the decimal value as written: 2.675 and 1.005 are stored slightly below
    // their halves, yet still round up to 2,68 and 1,01.
    QTest::newRow("2.675 0.00") << 2.675 << "0.00" << "2,68" << "2.68";
    QTest::newRow("1.005 0.00") << 1.005 << "0.00" << "1,01" << "1.01";
    QTest::newRow("1.015 0.00") << 1.015 << "0.00" << "1,02" << "1.02";
    QTest::newRow("-2.675 0.00") << -2.675 << "0.00" << "-2,68" << "-2.68";
    QTest::newRow("0.125 0.00") << 0.125 << "0.00" << "0,13" << "0.13";
    QTest::newRow("0.0049 0.00") << 0.0049 << "0.00" << "0,00" << "0.00";
    QTest::newRow("0.005 0.00") << 0.005 << "0.00" << "0,01" << "0.01";
    // A carry can add an integer digit: 9.995 becomes 10,00, and 999.96 under "#,##0.0" becomes 1
    // 000,0 with grouping applied after the carry.
    QTest::newRow("9.995 0.00") << 9.995 << "0.00" << "10,00" << "10.00";
    QTest::newRow("9.96 #.#") << 9.96 << "#.#" << "10" << "10";
    QTest::newRow("999.96 #,##0.0") << 999.96 << "#,##0.0" << "1 000,0" << "1 000.0";
    QTest::newRow("999.5 ###") << 999.5 << "###" << "1000" << "1000";
    QTest::newRow("0.1+0.2 #.####") << 0.1 + 0.2 << "#.####" << ",3" << ".3";
    QTest::newRow("1e-20 #.##") << 1e-20 << "#.##" << "" << "";
    QTest::newRow("1e-20 0.##") << 1e-20 << "0.##" << "0" << "0";
    QTest::newRow("-1e-20 0.##") << -1e-20 << "0.##" << "0" << "0";
    QTest::newRow("0.0005 0.000") << 0.0005 << "0.000" << "0,001" << "0.001";
    QTest::newRow("0.0005 0.00") << 0.0005 << "0.00" << "0,00" << "0.00";
    QTest::newRow("1234567.891 #,##0.00") << 1234567.891 << "#,##0.00" << "1 234 567,89" << "1 234 567.89";
    QTest::newRow("-1234567 #,##0") << -1234567.0 << "#,##0" << "-1 234 567" << "-1 234 567";
    QTest::newRow("123 #,##0") << 123.0 << "#,##0" << "123" << "123";
    QTest::newRow("1234 #,###") << 1234.0 << "#,###" << "1 234" << "1 234";
    QTest::newRow("123456 ,#") << 123456.0 << ",#" << "123 456" << "123 456";
    // A ',' after the point does not group, so 1234 prints ungrouped.
    QTest::newRow("1234.5 #.#,") << 1234.5 << "#.#," << "1234,5" << "1234.5";
    QTest::newRow("1e20 #") << 1e20 << "#" << "100000000000000000000" << "100000000000000000000";
    QTest::newRow("36.6 #0.0") << 36.6 << "#0.0" << "36,6" << "36.6";
    QTest::newRow("36.65 #0.0") << 36.65 << "#0.0" << "36,7" << "36.7";
    QTest::newRow("5 #0#") << 5.0 << "#0#" << "05" << "05";
    // With no digits after the point, 5 under ".##" prints as an integer, and "." alone rounds 5.5
    // to 6.
    QTest::newRow("5 .##") << 5.0 << ".##" << "5" << "5";
    QTest::newRow("5.5 .") << 5.5 << "." << "6" << "6";
    // An empty picture falls back to the general format.
    QTest::newRow("empty picture") << 0.25 << "" << "0,25" << "0.25";
}

void TestNumbers::formatPicture()
{
    QFETCH(double, value);
    QFETCH(QString, picture);
    QFETCH(QString, russian);
    QFETCH(QString, english);
    const QLocale ru = ::russian();
    const QLocale en = ::english();
    // Each ' ' in the expected text becomes that locale's group separator: a no-break space for
    // Russian and a comma for English, so "1 234 567,89" is expected as "1,234,567.89" under
    // English.
    russian.replace(QLatin1Char(' '), ru.groupSeparator());
    english.replace(QLatin1Char(' '), en.groupSeparator());
    QCOMPARE(platform::text::formatPicture(value, picture, ru), russian);
    QCOMPARE(platform::text::formatPicture(value, picture, en), english);
}

// ---------------------------------------------------------------- random

void TestNumbers::roundTripRandom()
{
    // A fixed seed makes every run check the same values, so a failure can be reproduced. The four
    // value families below take turns by iter % 4.
    QRandomGenerator rng(20240611);
    const QLocale locales[] = {russian(), english()};
    for (int iter = 0; iter < 20000; ++iter) {
        double x = 0;
        switch (iter % 4) {
        case 0: { // any finite bit pattern
            quint64 bits = rng.generate64();
            // Random bits reinterpreted as a double reach every exponent, denormals included.
            // Non-finite patterns are skipped, so fewer than 20000 values are checked.
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x))
                continue;
            break;
        }
        case 1: // clinical magnitudes
            // A uniform value in [-0.5, 0.5) scaled by 10^k for k from -6 to 6, since bounded
            // excludes its upper limit.
            x = (rng.generateDouble() - 0.5) * std::pow(10.0, rng.bounded(-6, 7));
            break;
        case 2: // near the notation borders
            // 10^k for k from -5 to 16, times a factor just below 1, so the values sit just under
            // the 0.0001 and 1E15 notation switches, where rounding to 15 digits carries.
            x = std::pow(10.0, rng.bounded(-5, 17)) * (1 - rng.generateDouble() * 1e-14);
            break;
        default: // short decimals
            // Integers below one million in magnitude, divided by 10^0 up to 10^7.
            x = double(rng.bounded(-1000000, 1000000)) / std::pow(10.0, rng.bounded(0, 8));
            break;
        }
        for (const QLocale &loc : locales) {
            const QString text = platform::text::formatGeneral(x, loc);
            double back = 0;
            try {
                back = parseNumber(text, loc);
            } catch (const platform::ConvertError &) {
                QFAIL(qPrintable(QStringLiteral("%1 -> %2 not parsed").arg(x, 0, 'g', 17).arg(text)));
            }
            // The printed text must parse back to x rounded to 15 digits, and printing that value
            // again must give the same text; for example 27/22 prints "1,22727272727273", which
            // parses to roundTo15(27/22).
            if (back != roundTo15(x) || platform::text::formatGeneral(back, loc) != text)
                QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3")
                                     .arg(x, 0, 'g', 17).arg(text).arg(back, 0, 'g', 17)));
        }
    }
}

void TestNumbers::fuzzParse()
{
    // Random strings over an alphabet of troublemakers. Every result is either a
    // finite number or a ConvertError with the exact message; acceptance agrees
    // with an independent regular expression of the grammar, and accepted values
    // agree with a C-locale conversion of the same text.
    QRandomGenerator rng(7);
    // Digits are listed twice to weight them. The rest are both separators, exponent letters,
    // signs, blanks, the no-break space, the Unicode minus, the letters of nan, inf and hex, an
    // apostrophe and a newline.
    const QString alphabet = QStringLiteral("0123456789012345,.,.eE+-+- \t\u00A0\u2212nafiNAFIx'\n");
    int accepted = 0;
    for (const QLocale &loc : {russian(), english()}) {
        // Escaping is needed because '.' is a regular-expression metacharacter.
        const QString sep = QRegularExpression::escape(loc.decimalPoint());
        // Optional spaces or tabs, an optional sign, digits with an optional fraction or a
        // fraction alone, then an optional exponent that must have digits, and optional spaces or
        // tabs again.
        const QRegularExpression grammar(QRegularExpression::anchoredPattern(
            QStringLiteral("[ \\t]*[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]+)([eE][+-]?[0-9]+)?[ \\t]*").arg(sep)));
        for (int iter = 0; iter < 20000; ++iter) {
            QString text;
            // Lengths run from 0 to 13, so the empty text is tested too.
            const int len = rng.bounded(0, 14);
            for (int k = 0; k < len; ++k)
                text += alphabet.at(rng.bounded(alphabet.size()));
            double value = 0;
            bool ok = false;
            try {
                value = parseNumber(text, loc);
                ok = true;
            } catch (const platform::ConvertError &e) {
                if (e.message() != floatMessage(text))
                    QFAIL(qPrintable(QStringLiteral("bad message for '%1': %2").arg(text, e.message())));
            }
            double viaTry = 0;
            // The non-throwing form must accept exactly the texts that parseNumber accepts.
            if (tryParseNumber(text, &viaTry, loc) != ok)
                QFAIL(qPrintable(QStringLiteral("try disagrees for '%1'").arg(text)));
            const bool matches = grammar.match(text).hasMatch();
            if (!matches) {
                if (ok)
                    QFAIL(qPrintable(QStringLiteral("accepted '%1'").arg(text)));
                continue;
            }
            // Grammatical: the reference is strtod in the C locale (an appless
            // test never calls setlocale) on the same text with '.' as separator.
            QByteArray ascii = text.toLatin1().trimmed();
            // Under Russian the comma becomes '.'; under English this replaces '.' with itself.
            // Texts that match the grammar contain only ASCII, so toLatin1 loses nothing.
            ascii.replace(loc.decimalPoint().toLatin1(), ".");
            const double ref = std::strtod(ascii.constData(), nullptr);
            // Underflow is not a failure: strtod then gives zero or a denormal, which parseNumber
            // must match.
            if (std::isinf(ref)) { // overflow is the one grammatical failure
                if (ok)
                    QFAIL(qPrintable(QStringLiteral("accepted overflow '%1'").arg(text)));
                continue;
            }
            if (!ok)
                QFAIL(qPrintable(QStringLiteral("rejected '%1'").arg(text)));
            // The sign comparison catches texts such as "-0" and "-,0E-9", which must give
            // negative zero.
            if (!std::isfinite(value) || viaTry != value || value != ref
                || std::signbit(value) != std::signbit(ref))
                QFAIL(qPrintable(QStringLiteral("'%1' gave %2, expected %3")
                                     .arg(text).arg(value, 0, 'g', 17).arg(ref, 0, 'g', 17)));
            ++accepted;
        }
    }
    // The alphabet favours digits, so a fair share of the texts are numbers.
    QVERIFY2(accepted > 1000, qPrintable(QString::number(accepted)));
}

void TestNumbers::fuzzPicture()
{
    // Random pictures and values: never a crash, never a non-digit surprise, and
    // the printed number is the value rounded to the picture's decimals.
    QRandomGenerator rng(11);
    // '#' and '0' appear twice to weight digit placeholders over '.' and ','.
    const QString alphabet = QStringLiteral("##00.,");
    const QLocale ru = russian();
    for (int iter = 0; iter < 5000; ++iter) {
        QString picture;
        const int len = rng.bounded(1, 9);
        for (int k = 0; k < len; ++k)
            picture += alphabet.at(rng.bounded(alphabet.size()));
        // A uniform value in [-0.5, 0.5) scaled by 10^k for k from -3 to 8.
        const double value = (rng.generateDouble() - 0.5) * std::pow(10.0, rng.bounded(-3, 9));
        const QString out = platform::text::formatPicture(value, picture, ru);
        QString plain = out;
        plain.remove(ru.groupSeparator());
        // Empty output and a bare separator both stand for zero, so tryParseNumber can read every
        // rounded-to-zero result.
        if (plain.isEmpty() || plain == QLatin1String(","))
            plain = QStringLiteral("0");
        double parsed = 0;
        if (!tryParseNumber(plain, &parsed, ru))
            QFAIL(qPrintable(QStringLiteral("'%1' for %2 under '%3'").arg(out).arg(value).arg(picture)));
        // Counts the placeholders after the first '.', the number of decimals the value was
        // rounded to; "0.0#" gives 2.
        const qsizetype point = picture.indexOf(QLatin1Char('.'));
        int decimals = 0;
        if (point >= 0)
            for (qsizetype k = point + 1; k < picture.size(); ++k)
                if (picture.at(k) == QLatin1Char('#') || picture.at(k) == QLatin1Char('0'))
                    ++decimals;
        const double scale = std::pow(10.0, decimals);
        // The printed number may differ from the value by half a unit in the last decimal, plus a
        // small relative slack for floating-point error: with 2 decimals the limit is just over
        // 0.005.
        if (std::fabs(parsed - value) > 0.5 / scale * (1 + 1e-9) + 1e-9 * std::fabs(value))
            QFAIL(qPrintable(QStringLiteral("'%1' for %2 under '%3'").arg(out).arg(value, 0, 'g', 17).arg(picture)));
    }
}

// These cases need only QLocale and plain conversions, so no application object is created.
QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
