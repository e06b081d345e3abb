#include "platform/text/numbers.h"

#include "platform/errors.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace platform::text {

namespace {

// A finite, non-zero magnitude as decimal digits: value = 0.d1d2...dn * 10^pointPos
// (pointPos = number of digits before the decimal point; may be <= 0).
// digits has no leading zero; trailing zeros are removed.
struct Decimal {
    std::string digits;
    int pointPos = 0;
};

// |value| rounded to `significant` significant digits (correctly rounded from
// the exact binary value; std::to_chars does not depend on the C locale).
// value must be finite and non-zero.
Decimal toDecimal(double value, int significant)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, significant - 1);
    // "d.ddddde+XX" or "de+XX" (one digit).
    Decimal d;
    const char *p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits.push_back(*p);
    int sign = 1, exponent = 0;
    if (p < res.ptr)
        ++p; // 'e'
    if (p < res.ptr && (*p == '-' || *p == '+'))
        sign = *p++ == '-' ? -1 : 1;
    for (; p < res.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    d.pointPos = sign * exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Saturating decimal exponent arithmetic: anything beyond this is certainly
// overflow or underflow for a double, whatever the mantissa.
constexpr qint64 kExponentLimit = 1'000'000'000LL;

qint64 clampExponent(qint64 e)
{
    if (e > kExponentLimit)
        return kExponentLimit;
    if (e < -kExponentLimit)
        return -kExponentLimit;
    return e;
}

// Parses the grammar; on success *out holds a finite double.
bool parseNumberImpl(const QString &text, const QLocale &loc, double *out)
{
    const QString sep = loc.decimalPoint();
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text.at(i)))
        ++i;
    while (end > i && isBlank(text.at(end - 1)))
        --end;
    if (i >= end)
        return false;

    bool negative = false;
    if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }

    // Mantissa: significant digits (leading zeros dropped) and the decimal
    // exponent of the digit after the last one collected.
    std::string digits;
    qint64 pointPos = 0; // number of significant digits before the separator
    int digitCount = 0;
    bool seenSeparator = false;
    while (i < end) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            ++digitCount;
            if (digits.empty() && c == QLatin1Char('0')) {
                // Leading zero: shifts the point only after the separator.
                if (seenSeparator)
                    --pointPos;
            } else {
                digits.push_back(char(c.unicode()));
                if (!seenSeparator)
                    pointPos = clampExponent(pointPos + 1);
            }
            ++i;
        } else if (!seenSeparator && !sep.isEmpty()
                   && QStringView(text).sliced(i, end - i).startsWith(sep)) {
            seenSeparator = true;
            i += sep.size();
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return false;

    qint64 exponent = 0;
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            expNegative = text.at(i) == QLatin1Char('-');
            ++i;
        }
        int expDigits = 0;
        while (i < end && isAsciiDigit(text.at(i))) {
            exponent = clampExponent(exponent * 10 + (text.at(i).unicode() - '0'));
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != end)
        return false;

    if (digits.empty()) { // all zeros
        *out = negative ? -0.0 : 0.0;
        return true;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // value = 0.digits * 10^decExp
    const qint64 decExp = clampExponent(pointPos + exponent);
    if (decExp > 400)
        return false; // overflow
    if (decExp < -400) {
        *out = negative ? -0.0 : 0.0; // underflow: the nearest double is zero
        return true;
    }

    // A clean ASCII string, converted correctly rounded and locale-independently.
    std::string ascii;
    ascii.reserve(digits.size() + 16);
    if (negative)
        ascii.push_back('-');
    ascii += "0.";
    ascii += digits;
    ascii.push_back('e');
    ascii += std::to_string(decExp);

    double value = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        if (decExp > 0)
            return false; // overflow
        value = negative ? -0.0 : 0.0; // underflow
    } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
        return false;
    }
    if (!std::isfinite(value))
        return false;
    *out = value;
    return true;
}

} // namespace

QLocale locale()
{
    return QLocale();
}

QString formatGeneral(double value, const QLocale &loc)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return QStringLiteral("0");

    const Decimal d = toDecimal(value, 15);
    const QString sep = loc.decimalPoint();
    const int n = int(d.digits.size());
    // Written into a buffer, made a string once: read-outs show many of these.
    char16_t out[64];
    int k = 0;
    auto put = [&](char16_t c) { out[k++] = c; };
    auto putDigits = [&](int from, int count) {
        for (int i = 0; i < count; ++i)
            put(char16_t(d.digits[size_t(from + i)]));
    };
    auto putSep = [&] {
        for (QChar c : sep)
            put(c.unicode());
    };
    if (value < 0)
        put(u'-');

    // Fixed notation for 0.0001 <= |rounded| < 1e15, i.e. pointPos in [-3, 15].
    if (d.pointPos >= -3 && d.pointPos <= 15) {
        if (d.pointPos <= 0) {
            put(u'0');
            putSep();
            for (int i = 0; i < -d.pointPos; ++i)
                put(u'0');
            putDigits(0, n);
        } else if (n <= d.pointPos) {
            putDigits(0, n);
            for (int i = n; i < d.pointPos; ++i)
                put(u'0');
        } else {
            putDigits(0, d.pointPos);
            putSep();
            putDigits(d.pointPos, n - d.pointPos);
        }
        return QString(reinterpret_cast<const QChar *>(out), k);
    }

    putDigits(0, 1);
    if (n > 1) {
        putSep();
        putDigits(1, n - 1);
    }
    put(u'E');
    return QString(reinterpret_cast<const QChar *>(out), k) + QString::number(d.pointPos - 1);
}

bool tryParseNumber(const QString &text, double *out, const QLocale &loc)
{
    double value = 0;
    if (!parseNumberImpl(text, loc, &value))
        return false;
    if (out)
        *out = value;
    return true;
}

double parseNumber(const QString &text, const QLocale &loc)
{
    double value = 0;
    if (!parseNumberImpl(text, loc, &value))
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

qint64 parseInteger(const QString &text)
{
    const auto fail = [&text]() {
        return ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    };
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text.at(i)))
        ++i;
    while (end > i && isBlank(text.at(end - 1)))
        --end;
    if (i >= end)
        throw fail();
    bool negative = false;
    if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= end)
        throw fail();
    // Accumulate as a negative number so that the minimum qint64 fits.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 acc = 0;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (!isAsciiDigit(c))
            throw fail();
        const int digit = c.unicode() - '0';
        if (acc < (kMin + digit) / 10)
            throw fail();
        acc = acc * 10 - digit;
    }
    if (negative)
        return acc;
    if (acc == kMin)
        throw fail();
    return -acc;
}

QString formatPicture(double value, const QString &picture, const QLocale &loc)
{
    if (!std::isfinite(value))
        return nonFinite(value);

    // Like Delphi's FormatFloat: a picture without digit placeholders means the
    // general format.
    bool hasPlaceholder = false;
    for (const QChar c : picture)
        if (c == QLatin1Char('#') || c == QLatin1Char('0'))
            hasPlaceholder = true;
    if (!hasPlaceholder && !picture.contains(QLatin1Char('.')))
        return formatGeneral(value, loc);

    // Analyse the picture.
    int decimals = 0;         // '#'/'0' after the first '.'
    int requiredDecimals = 0; // up to and including the last '0' after the '.'
    int requiredInteger = 0;  // from the first '0' before the '.' to the '.'
    bool grouping = false;
    {
        bool afterPoint = false;
        int integerPlaces = 0;
        int firstZero = -1; // index among integer placeholders
        for (const QChar c : picture) {
            if (c == QLatin1Char('.')) {
                afterPoint = true; // a second '.' is ignored
            } else if (c == QLatin1Char(',')) {
                if (!afterPoint)
                    grouping = true;
            } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
                if (afterPoint) {
                    ++decimals;
                    if (c == QLatin1Char('0'))
                        requiredDecimals = decimals;
                } else {
                    if (c == QLatin1Char('0') && firstZero < 0)
                        firstZero = integerPlaces;
                    ++integerPlaces;
                }
            }
            // Other characters are not part of the picture language; ignored.
        }
        if (firstZero >= 0)
            requiredInteger = integerPlaces - firstZero;
    }

    // The magnitude as decimal digits, first rounded to 15 significant digits
    // (the precision of the general format, so that a value shown as "2,675"
    // rounds like 2.675), then to `decimals` places, halves away from zero.
    std::string intDigits;  // without leading zeros
    std::string fracDigits; // exactly `decimals` digits
    if (value != 0) {
        const Decimal d = toDecimal(value, 15);
        // Place digit k (0-based) at position d.pointPos - 1 - k (10^position).
        // Keep positions >= -decimals.
        const long long keep = (long long)d.pointPos + decimals; // digits kept
        std::string kept;
        bool roundUp = false;
        if (keep < 0) {
            roundUp = false;
        } else {
            for (long long k = 0; k < keep; ++k)
                kept.push_back(k < (long long)d.digits.size() ? d.digits[size_t(k)] : '0');
            roundUp = keep < (long long)d.digits.size() && d.digits[size_t(keep)] >= '5';
        }
        // `kept` holds the digits from position d.pointPos-1 down to -decimals
        // (possibly empty); prepend zeros so that it covers position 0 too.
        int topPos = d.pointPos - 1;
        if (keep < 0) {
            kept.clear();
            topPos = -decimals - 1; // nothing kept
        }
        if (topPos < 0) {
            kept.insert(0, size_t(-topPos), '0');
            topPos = 0;
        }
        if (roundUp) {
            long long k = (long long)kept.size() - 1;
            while (k >= 0 && kept[size_t(k)] == '9') {
                kept[size_t(k)] = '0';
                --k;
            }
            if (k >= 0)
                ++kept[size_t(k)];
            else
                kept.insert(kept.begin(), '1');
        }
        // Now kept = integer digits followed by `decimals` fraction digits.
        const size_t intLen = kept.size() - size_t(decimals);
        intDigits = kept.substr(0, intLen);
        fracDigits = kept.substr(intLen);
        const auto nz = intDigits.find_first_not_of('0');
        intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
    } else {
        fracDigits.assign(size_t(decimals), '0');
    }

    // Optional trailing decimals that are zero are not printed.
    while ((int)fracDigits.size() > requiredDecimals && !fracDigits.empty()
           && fracDigits.back() == '0')
        fracDigits.pop_back();
    if ((int)intDigits.size() < requiredInteger)
        intDigits.insert(0, size_t(requiredInteger - (int)intDigits.size()), '0');

    QString intText = QString::fromLatin1(intDigits.data(), qsizetype(intDigits.size()));
    if (grouping && intText.size() > 3) {
        const QString group = loc.groupSeparator();
        QString grouped;
        const qsizetype n = intText.size();
        for (qsizetype k = 0; k < n; ++k) {
            if (k > 0 && (n - k) % 3 == 0)
                grouped += group;
            grouped += intText.at(k);
        }
        intText = grouped;
    }

    QString out;
    const bool nonZero = intDigits.find_first_not_of('0') != std::string::npos
        || fracDigits.find_first_not_of('0') != std::string::npos;
    if (value < 0 && nonZero)
        out += QLatin1Char('-');
    out += intText;
    if (!fracDigits.empty()) {
        out += loc.decimalPoint();
        out += QString::fromLatin1(fracDigits.data(), qsizetype(fracDigits.size()));
    }
    return out;
}

} // namespace platform::text
