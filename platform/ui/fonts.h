#pragma once
// The fonts the forms were drawn with, on the fonts a Debian desktop has.
// Liberation Sans has Arial's metrics, so texts take the room they were
// given; it also stands in for MS Sans Serif, whose 8 pt is 11 px at 96 dpi.

#include <QFont>
#include <QString>

namespace platform::ui {

inline const QString kArial = QStringLiteral("Liberation Sans");
inline const QString kMsSansSerif = QStringLiteral("Liberation Sans");

inline QFont pixelFont(const QString &family, int pixelSize, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A point size as the forms give it, at the 96 dpi they were drawn at.
inline QFont pointFont(const QString &family, int points, bool bold = false)
{
    return pixelFont(family, (points * 96 + 36) / 72, bold);
}

} // namespace platform::ui
