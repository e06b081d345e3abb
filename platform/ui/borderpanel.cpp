/*
 * Paints the border by filling the whole widget and then the contents rect over it. Contents
 * margins equal to the border width keep children inside the border.
 */
#include "platform/ui/borderpanel.h"

#include <QPainter>

namespace platform::ui {

BorderPanel::BorderPanel(const QColor &fill, const QColor &border, int borderWidth, QWidget *parent)
    : QWidget(parent), fill_(fill), border_(border), width_(borderWidth)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fill);
    setPalette(pal);
    setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
}

void BorderPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), border_);
    p.fillRect(contentsRect(), fill_);
}

} // namespace platform::ui
