#include "platform/ui/webbutton.h"

#include <QImage>

namespace platform::ui {

WebButton::WebButton(const QString &address, QWidget *parent) : QPushButton(parent), address_(address)
{
    setIcon(QIcon(dishGlyph()));
    setIconSize(QSize(16, 16));
    resize(sizeHint());
    connect(this, &QPushButton::clicked, this, [this] { open(); });
}

void WebButton::open()
{
    // The result is not ours to report.
    (void)openAddress(address_, opener_);
}

QPixmap WebButton::dishGlyph()
{
    // Pixel by pixel, in colours of the classic 16: a dish seen from the
    // side, open to the upper right, lit inside and shaded at its back; the
    // feed arm with its red head; the post on its base.
    static const char *const rows[16] = {
        "................",
        "............RR..",
        "...K........RR..",
        "...KK......N....",
        "...KWK....N.....",
        "...KSWK..N......",
        "...KSWWKN.......",
        "...KSSWWK.......",
        "....KSWWWK......",
        "....KSSWWWK.....",
        ".....KSSWWWK....",
        "......KKSSWWK...",
        "......GKKKKKKK..",
        "......G.........",
        "....KKKKK.......",
        "....KGGGK.......",
    };
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            QRgb c = 0;
            switch (rows[y][x]) {
            case 'K': c = qRgb(0, 0, 0); break;
            case 'W': c = qRgb(255, 255, 255); break;
            case 'S': c = qRgb(192, 192, 192); break;
            case 'G': c = qRgb(128, 128, 128); break;
            case 'R': c = qRgb(255, 0, 0); break;
            case 'N': c = qRgb(0, 0, 128); break;
            default: continue;
            }
            img.setPixel(x, y, c);
        }
    return QPixmap::fromImage(img);
}

} // namespace platform::ui
