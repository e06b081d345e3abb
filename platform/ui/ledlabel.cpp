#include "platform/ui/ledlabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

namespace platform::ui {

namespace {

// The widget paints its own cells, so the standard widget interface would
// expose neither the name nor the text; this one does.
class LedLabelAccessible : public QAccessibleWidget {
public:
    explicit LedLabelAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        auto *led = static_cast<LedLabel *>(widget());
        switch (t) {
        case QAccessible::Name:
            return led->accessibleName().isEmpty() ? led->objectName() : led->accessibleName();
        case QAccessible::Value:
        case QAccessible::Description:
            return led->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *ledLabelFactory(const QString &, QObject *object)
{
    if (auto *led = qobject_cast<LedLabel *>(object))
        return new LedLabelAccessible(led);
    return nullptr;
}

constexpr unsigned A = LedLabel::SegA, B = LedLabel::SegB, C = LedLabel::SegC,
                   D = LedLabel::SegD, E = LedLabel::SegE, F = LedLabel::SegF,
                   G = LedLabel::SegG, DP = LedLabel::SegDP;

constexpr unsigned kDigits[10] = {
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
};

// Capitals where a capital can be told apart, small forms where it cannot
// (B/8, D/0); M and W are the usual compromises.
constexpr unsigned kUpper[26] = {
    A | B | C | E | F | G,     // A
    C | D | E | F | G,         // b
    A | D | E | F,             // C
    B | C | D | E | G,         // d
    A | D | E | F | G,         // E
    A | E | F | G,             // F
    A | C | D | E | F,         // G
    B | C | E | F | G,         // H
    E | F,                     // I
    B | C | D | E,             // J
    A | C | E | F | G,         // K
    D | E | F,                 // L
    A | C | E,                 // M
    A | B | C | E | F,         // N
    A | B | C | D | E | F,     // O
    A | B | E | F | G,         // P
    A | B | C | F | G,         // q
    E | G,                     // r
    A | C | D | F | G,         // S
    D | E | F | G,             // t
    B | C | D | E | F,         // U
    B | C | D | E | F,         // V
    B | D | F,                 // W
    B | C | E | F | G,         // X
    B | C | D | F | G,         // y
    A | B | D | E | G,         // Z
};

constexpr unsigned kLower[26] = {
    A | B | C | D | E | G,     // a
    C | D | E | F | G,         // b
    D | E | G,                 // c
    B | C | D | E | G,         // d
    A | B | D | E | F | G,     // e
    A | E | F | G,             // f
    A | B | C | D | F | G,     // g
    C | E | F | G,             // h
    E,                         // i
    B | C | D,                 // j
    A | C | E | F | G,         // k
    E | F,                     // l
    A | C | E,                 // m
    C | E | G,                 // n
    C | D | E | G,             // o
    A | B | E | F | G,         // p
    A | B | C | F | G,         // q
    E | G,                     // r
    A | C | D | F | G,         // s
    D | E | F | G,             // t
    C | D | E,                 // u
    C | D | E,                 // v
    B | D | F,                 // w
    B | C | E | F | G,         // x
    B | C | D | F | G,         // y
    A | B | D | E | G,         // z
};

} // namespace

LedLabel::LedLabel(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ledLabelFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(cellSize().height());
}

void LedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // The size wanted changes with the number of cells only.
    const bool resized = std::max<qsizetype>(1, text.size()) != std::max<qsizetype>(1, m_text.size());
    m_text = text;
    setAccessibleDescription(text);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent ev(this, text);
        QAccessible::updateAccessibility(&ev);
    }
    if (resized)
        updateGeometry();
    update();
}

void LedLabel::setHSegment(int px)
{
    m_hSegment = std::max(1, px);
    geometryChanged();
}

void LedLabel::setVSegment(int px)
{
    m_vSegment = std::max(1, px);
    geometryChanged();
}

void LedLabel::setThickness(int px)
{
    m_thickness = std::max(1, px);
    geometryChanged();
}

void LedLabel::geometryChanged()
{
    // One line: the read-out is exactly one cell high.
    setFixedHeight(cellSize().height());
    updateGeometry();
    update();
}

void LedLabel::setLitColor(const QColor &c)
{
    m_lit = c;
    update();
}

void LedLabel::setUnlitColor(const QColor &c)
{
    m_unlit = c;
    update();
}

void LedLabel::setBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

QSize LedLabel::cellSize() const
{
    return {m_hSegment + 2 * m_thickness + 3, 2 * m_vSegment + 3 * m_thickness + 4};
}

int LedLabel::visibleCells() const
{
    return width() / cellSize().width();
}

unsigned LedLabel::segmentsFor(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9')
        return kDigits[u - u'0'];
    if (u >= u'A' && u <= u'Z')
        return kUpper[u - u'A'];
    if (u >= u'a' && u <= u'z')
        return kLower[u - u'a'];
    switch (u) {
    case u'-': return G;
    case u'.': return DP;
    case u'_': return D;
    case u'=': return G | D;
    case u'\u00B0': return A | B | F | G; // degree sign
    default: return 0; // blank and anything the display has no pattern for
    }
}

QSize LedLabel::sizeHint() const
{
    const QSize cell = cellSize();
    return {cell.width() * int(std::max<qsizetype>(1, m_text.size())), cell.height()};
}

QSize LedLabel::minimumSizeHint() const
{
    return cellSize();
}

void LedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);

    const int t = m_thickness, h = m_hSegment, v = m_vSegment;
    const QSize cell = cellSize();
    // Offsets inside a cell, as documented at cellSize().
    const int xLeft = 1, xMid = 1 + t, xRight = 1 + t + h, xPoint = cell.width() - 1 - (t - 1);
    const int yTop = 2, yUpper = 2 + t, yMid = 2 + t + v, yLower = yMid + t, yBottom = yLower + v;

    const struct {
        unsigned bit;
        QRect r;
    } segments[] = {
        {SegA, {xMid, yTop, h, t}},
        {SegB, {xRight, yUpper, t, v}},
        {SegC, {xRight, yLower, t, v}},
        {SegD, {xMid, yBottom, h, t}},
        {SegE, {xLeft, yLower, t, v}},
        {SegF, {xLeft, yUpper, t, v}},
        {SegG, {xMid, yMid, h, t}},
        {SegDP, {xPoint, yBottom, t, t}},
    };

    // A character whose cell would be cut by the right edge is not drawn at all.
    const int cells = int(std::min<qsizetype>(visibleCells(), m_text.size()));
    for (int i = 0; i < cells; ++i) {
        const unsigned lit = segmentsFor(m_text.at(i));
        const QPoint origin(i * cell.width(), 0);
        for (const auto &s : segments)
            p.fillRect(s.r.translated(origin), (lit & s.bit) ? m_lit : m_unlit);
    }
}

} // namespace platform::ui
