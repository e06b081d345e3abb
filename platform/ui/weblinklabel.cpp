/*
 * Shows an address as underlined plain text with a pointing cursor, and opens it on a left click
 * through the opener set by setOpener. open() passes address_ and opener_ to openAddress and
 * disables the label when that reports failure. A press shows activeColor_ only when it is valid,
 * and the release always puts color_ back before it decides whether to open.
 */
#include "platform/ui/weblinklabel.h"

#include <QMouseEvent>

namespace platform::ui {

WebLinkLabel::WebLinkLabel(QWidget *parent) : WebLinkLabel(QString(), parent) {}

WebLinkLabel::WebLinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setLinkColor(color_);
}

void WebLinkLabel::setAddress(const QString &address)
{
    address_ = address;
    setToolTip(address);
}

void WebLinkLabel::setLinkColor(const QColor &color)
{
    color_ = color;
    showColor(color);
}

void WebLinkLabel::setActiveColor(const QColor &color)
{
    activeColor_ = color;
}

void WebLinkLabel::showColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, color);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(pal);
}

void WebLinkLabel::setOpener(Opener opener)
{
    opener_ = std::move(opener);
}

void WebLinkLabel::open()
{
    if (!openAddress(address_, opener_))
        setEnabled(false);
}

void WebLinkLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && activeColor_.isValid())
        showColor(activeColor_);
}

void WebLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    showColor(color_);
    // The address opens only when the left button is released inside the label's rectangle, so a
    // press dragged off the label and released elsewhere restores the colour but opens nothing.
    if (rect().contains(event->position().toPoint()) && isEnabled())
        open();
}

} // namespace platform::ui
