/*
 * Draws a QLabel's plain text flat, raised or sunken. depth() grows with the font's pixel size,
 * and drawnText() turns CR LF and lone CR into line breaks. The size hints, heightForWidth and
 * paintEvent all keep depth pixels free on every side for the offset copies. paintEvent draws the
 * two offset copies first and the text itself last, on top, and narrows an unwrapped line that is
 * wider than its room.
 */
#include "platform/ui/label3d.h"

#include <QPainter>

namespace platform::ui {

Label3D::Label3D(QWidget *parent) : QLabel(parent)
{
    // Markup in a caption is shown as typed, which matches paintEvent, since that draws the text
    // with drawText and never renders rich text.
    setTextFormat(Qt::PlainText);
}

Label3D::Label3D(const QString &text, Effect effect, QWidget *parent) : Label3D(parent)
{
    setText(text);
    setEffect(effect);
}

void Label3D::setEffect(Effect effect)
{
    effect_ = effect;
    // The effect changes depth() and with it the size hints, so the layout has to ask for them
    // again.
    updateGeometry();
    update();
}

int Label3D::depth() const
{
    // Flat keeps no room for copies. Otherwise the depth is one pixel per 20 px of font, never
    // less than one: an 11 px font gives 1, a 40 px font gives 2.
    return effect_ == Effect::Flat ? 0 : qMax(1, fontInfo().pixelSize() / 20);
}

QString Label3D::drawnText() const
{
    QString t = text();
    // CR LF is replaced before lone CR, so the pair becomes one line break and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QSize Label3D::sizeHint() const
{
    const QFontMetrics fm(font());
    // An empty rectangle with no wrap flag measures the text at its natural size, one row per line
    // break.
    const QRect r = fm.boundingRect(QRect(), int(alignment()), drawnText());
    const QMargins m = contentsMargins();
    // Example: text measuring 50 x 13 with depth 1 and no margins asks for 52 x 15.
    return QSize(r.width() + 2 * depth() + m.left() + m.right(),
                 r.height() + 2 * depth() + m.top() + m.bottom());
}

QSize Label3D::minimumSizeHint() const
{
    // A single line may be given less than its width: it is narrowed.
    return wordWrap() ? QLabel::minimumSizeHint() : QSize(2 * depth() + 1, sizeHint().height());
}

int Label3D::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    const int d = depth();
    // qMax keeps at least one pixel to wrap into, so a very narrow width still gives a height
    // instead of a zero or negative rectangle.
    const int room = qMax(1, width - m.left() - m.right() - 2 * d);
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX),
                                                      int(alignment()) | Qt::TextWordWrap, drawnText());
    return r.height() + 2 * d + m.top() + m.bottom();
}

void Label3D::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const int d = depth();
    // The text is inset by the depth on every side, so both copies, moved by minus and plus depth,
    // stay inside the contents.
    QRect r = contentsRect().adjusted(d, d, -d, -d);
    const QString t = drawnText();
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);

    if (!wordWrap()) {
        const int needed = QFontMetrics(font()).boundingRect(QRect(), flags, t).width();
        // The positive width check avoids scaling by zero when the label has no room left.
        if (needed > r.width() && r.width() > 0) {
            // Drawn at its full width and narrowed into the label.
            p.translate(r.x(), 0);
            p.scale(qreal(r.width()) / needed, 1);
            r = QRect(0, r.y(), needed, r.height());
        }
    }

    // The copies are lit from the upper left: light above and left of a
    // raised text, dark there for a sunken one.
    const QColor ground = palette().color(QPalette::Window);
    // Both copy colours come from the window colour, so the effect follows the palette.
    const QColor light = ground.lighter(170);
    const QColor dark = ground.darker(220);
    if (effect_ != Effect::Flat) {
        const bool raised = effect_ == Effect::Raised;
        p.setPen(raised ? light : dark);
        p.drawText(r.translated(-d, -d), flags, t);
        p.setPen(raised ? dark : light);
        p.drawText(r.translated(d, d), flags, t);
    }
    // A disabled label takes its colour from the Disabled group, so it is drawn greyed.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.drawText(r, flags, t);
}

} // namespace platform::ui
