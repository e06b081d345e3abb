#include "platform/ui/weblinklabel.h"

#include "platform/guard.h"

#include <QDesktopServices>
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
    const QUrl url = QUrl::fromUserInput(address_);
    bool opened = false;
    guarded([&] { opened = opener_ ? opener_(url) : QDesktopServices::openUrl(url); });
    if (!opened)
        setEnabled(false);
}

void WebLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        open();
}

} // namespace platform::ui
