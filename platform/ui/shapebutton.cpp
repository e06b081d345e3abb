/*
 * Paints a QAbstractButton as a rounded rectangle in a settable colour, or the palette's Button
 * colour when none is set. The fill is lighter on hover and darker when down or checked, and both
 * states get a thicker Highlight frame. The size hint is the caption's size plus fixed padding.
 * The button takes no keyboard focus and ignores mnemonic shortcuts.
 */
#include "platform/ui/shapebutton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace platform::ui {

namespace {
constexpr int kRadius = 6;
constexpr int kPadX = 12;
constexpr int kPadY = 6;
} // namespace

ShapeButton::ShapeButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover); // repaint on enter and leave for the highlight
}

ShapeButton::ShapeButton(const QString &text, QWidget *parent) : ShapeButton(parent)
{
    setText(text);
}

QColor ShapeButton::color() const
{
    // An invalid colour means none is set, which is what resetColor stores, so the button then
    // follows palette changes.
    return m_color.isValid() ? m_color : palette().color(QPalette::Button);
}

void ShapeButton::setColor(const QColor &c)
{
    m_color = c;
    update();
}

void ShapeButton::resetColor()
{
    setColor(QColor());
}

QSize ShapeButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QSize textSize = fm.size(Qt::TextShowMnemonic, text());
    // Example: a caption measuring 40 x 14 asks for 64 x 26.
    return {textSize.width() + 2 * kPadX, textSize.height() + 2 * kPadY};
}

QSize ShapeButton::minimumSizeHint() const
{
    // Twice the corner radius is the least size at which the two rounded corners on each side do
    // not overlap.
    return {2 * kRadius, 2 * kRadius};
}

bool ShapeButton::event(QEvent *e)
{
    // QAbstractButton turns an '&' in the caption into an Alt shortcut;
    // this button is for the mouse only.
    if (e->type() == QEvent::Shortcut)
        return true;
    return QAbstractButton::event(e);
}

void ShapeButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const bool enabled = isEnabled();
    const bool hovered = enabled && underMouse();
    // Checked is drawn like down, so a checkable button keeps its pressed look while on.
    const bool pressed = enabled && (isDown() || isChecked());

    QColor fill = color();
    if (pressed)
        fill = fill.darker(120);
    else if (hovered)
        fill = fill.lighter(115);

    QColor frame = palette().color(QPalette::Dark);
    if (hovered || pressed)
        frame = palette().color(QPalette::Highlight);

    // The half-pixel inset puts a one-pixel pen on pixel centres, so the frame is not clipped at
    // the widget's edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(shape, fill);
    p.setPen(QPen(frame, hovered || pressed ? 2.0 : 1.0));
    p.drawPath(shape);

    // The caption moves down a pixel while pressed, as a pushed key does.
    QRect textRect = rect().adjusted(2, 2, -2, -2);
    if (pressed)
        textRect.translate(1, 1);
    p.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    // TextHideMnemonic drops the '&' and draws no underline, since the shortcut it would mark is
    // ignored in event().
    p.drawText(textRect, Qt::AlignCenter | Qt::TextHideMnemonic, text());
}

} // namespace platform::ui
