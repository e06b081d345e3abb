#pragma once
// Numbers to text and back, under the user's locale.

#include <QLocale>
#include <QString>

namespace platform::text {

// The user's locale: QLocale() (the system locale unless a test sets a default).
QLocale locale();

// General number format: rounded to 15 significant digits, the locale's
// decimal separator, no grouping, trailing zeros dropped, fixed notation from
// 0.0001 up to below 1e15, scientific ("1E-5", "1,5E15") outside; zero
// (also negative zero) is "0".
QString formatGeneral(double value, const QLocale &loc = locale());

// Text to number: blanks around ignored; optional sign, digits with at most
// one separator (the locale's), optional exponent (E/e, sign, digits).
// Empty text, any other character, the other separator, NaN/infinity and
// overflow fail with ConvertError "'<text>' is not a valid floating point value".
double parseNumber(const QString &text, const QLocale &loc = locale());
bool tryParseNumber(const QString &text, double *out, const QLocale &loc = locale());

// Whole numbers for integer fields: "'<text>' is not a valid integer value".
qint64 parseInteger(const QString &text);

// Display pictures of #, 0, '.' and ',': '#' optional digit, '0' required
// digit, '.' the decimal separator's place, ',' before it a request for
// grouping. Rounds halves away from zero; the locale's symbols; a picture of
// optional digits only prints "" for a value that rounds to 0.
QString formatPicture(double value, const QString &picture, const QLocale &loc = locale());

} // namespace platform::text
