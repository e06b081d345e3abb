#include "platform/ui/text3dbanner.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <limits>

namespace platform::ui {

namespace {

// The banner paints its word, so expose it to screen readers and tests.
class BannerAccessible : public QAccessibleWidget {
public:
    explicit BannerAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        auto *banner = static_cast<Text3DBanner *>(widget());
        switch (t) {
        case QAccessible::Name:
            return banner->accessibleName().isEmpty() ? banner->objectName()
                                                      : banner->accessibleName();
        case QAccessible::Value:
        case QAccessible::Description:
            return banner->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *bannerFactory(const QString &, QObject *object)
{
    if (auto *banner = qobject_cast<Text3DBanner *>(object))
        return new BannerAccessible(banner);
    return nullptr;
}

// Scene constants, in units of the letters' height.
constexpr double kDepth = 0.22;      // extrusion depth
constexpr double kTilt = 8.0;        // degrees the viewer looks down on the word
constexpr double kHeightShare = 0.6; // of the widget height taken by the letters
constexpr double kWidthShare = 0.8;  // of the widget width taken by the letters at rest
constexpr double kScatter = 0.6;     // how far the outline is scattered at the first frame

// Small deterministic hash to [-1, 1] for the opening scatter.
double jitter(unsigned n)
{
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    return (n & 0xFFFF) / 32767.5 - 1.0;
}

} // namespace

Text3DBanner::Text3DBanner(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(bannerFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &Text3DBanner::advance);
    m_timer.start();
}

void Text3DBanner::setText(const QString &text)
{
    m_text = text;
    setAccessibleDescription(text);
    update();
}

void Text3DBanner::setTextColor(const QColor &c)
{
    m_textColor = c;
    update();
}

void Text3DBanner::setBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

void Text3DBanner::setRefreshDelay(int ms)
{
    m_timer.setInterval(std::max(1, ms));
}

void Text3DBanner::setTurnFrames(int frames)
{
    m_turnFrames = std::max(1, frames);
    update();
}

void Text3DBanner::setOpeningFrames(int frames)
{
    m_openingFrames = std::max(0, frames);
    update();
}

void Text3DBanner::setActive(bool active)
{
    if (active)
        m_timer.start();
    else
        m_timer.stop();
}

void Text3DBanner::advance()
{
    // A ward machine may run for months: fold the counter back by whole
    // turns before it overflows, so the turn goes on smoothly.
    if (m_frame == std::numeric_limits<int>::max())
        m_frame = m_openingFrames + (m_frame - m_openingFrames) % m_turnFrames;
    ++m_frame;
    update();
}

double Text3DBanner::angleAtFrame(int frame) const
{
    if (frame < m_openingFrames)
        return 0.0;
    return 360.0 * ((frame - m_openingFrames) % m_turnFrames) / m_turnFrames;
}

double Text3DBanner::openingProgressAtFrame(int frame) const
{
    if (frame >= m_openingFrames)
        return 1.0;
    return std::max(0, frame) / double(m_openingFrames);
}

QSize Text3DBanner::sizeHint() const
{
    return {320, 80};
}

void Text3DBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    if (m_text.isEmpty() || width() <= 0 || height() <= 0)
        return;

    const double progress = openingProgressAtFrame(m_frame);
    if (progress <= 0.0)
        return;

    // The outline at a fixed size, centred on the origin; scaled at projection.
    QFont f = font();
    f.setPixelSize(100);
    QPainterPath outline;
    outline.addText(0, 0, f, m_text);
    const QRectF box = outline.boundingRect();
    if (box.isEmpty())
        return;
    outline.translate(-box.center());
    const double h = box.height();
    const double depth = kDepth * h;
    // Eye distance: twice the word's width shows the perspective while the
    // near end of the turning word grows by a third at most.
    const double eye = 2.0 * (box.width() + depth);
    const double cosP = std::cos(qDegreesToRadians(kTilt));
    const double sinP = std::sin(qDegreesToRadians(kTilt));

    // Turn about the vertical axis, tilt towards the viewer, then perspective;
    // in units of the outline, relative to the widget's centre.
    auto project = [&](double x, double y, double z, double cosT, double sinT) {
        const double x1 = x * cosT + z * sinT;
        const double z1 = -x * sinT + z * cosT;
        const double y2 = y * cosP - z1 * sinP;
        const double z2 = y * sinP + z1 * cosP;
        const double k = eye / (eye + z2);
        return QPointF(x1 * k, y2 * k);
    };

    // The size of the word at rest, shrunk where needed so that no angle of
    // the turn reaches past the widget's edges.
    double scale = std::min(height() * kHeightShare / h, width() * kWidthShare / box.width());
    {
        double reachX = 0.0, reachY = 0.0;
        for (int deg = 0; deg < 360; deg += 5) {
            const double a = qDegreesToRadians(double(deg));
            for (double x : {box.left() - box.center().x(), box.right() - box.center().x()})
                for (double y : {-h / 2, h / 2})
                    for (double z : {0.0, depth}) {
                        const QPointF q = project(x, y, z, std::cos(a), std::sin(a));
                        reachX = std::max(reachX, std::abs(q.x()));
                        reachY = std::max(reachY, std::abs(q.y()));
                    }
        }
        scale = std::min({scale, 0.48 * width() / reachX, 0.48 * height() / reachY});
    }

    const double theta = qDegreesToRadians(angleAtFrame(m_frame));
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const QPointF centre(width() / 2.0, height() / 2.0);

    const double scatter = kScatter * h * (1.0 - progress) * (1.0 - progress);
    // The scattered outline once; only the depth differs per layer.
    QPainterPath base = outline;
    if (scatter > 0.0) {
        for (int i = 0; i < base.elementCount(); ++i) {
            const QPainterPath::Element e = base.elementAt(i);
            base.setElementPositionAt(i, e.x + scatter * jitter(2 * i),
                                      e.y + scatter * jitter(2 * i + 1));
        }
    }
    auto layer = [&](double z) {
        QPainterPath path = base;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF s = centre + scale * project(e.x, e.y, z, cosT, sinT);
            path.setElementPositionAt(i, s.x(), s.y());
        }
        return path;
    };

    // While fading in, the layers are drawn opaque into a buffer that is then
    // laid on at the opening's opacity, so the sides do not shine through.
    QImage buffer;
    QPainter bufferPainter;
    QPainter *q = &p;
    if (progress < 1.0) {
        const qreal dpr = devicePixelRatioF();
        buffer = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        buffer.setDevicePixelRatio(dpr);
        buffer.fill(Qt::transparent);
        bufferPainter.begin(&buffer);
        q = &bufferPainter;
    }
    q->setRenderHint(QPainter::Antialiasing);
    q->setPen(Qt::NoPen);

    // About one layer per pixel of depth keeps the sides solid.
    const int layers = std::clamp(int(std::ceil(depth * scale)), 4, 48);
    // Paint from the far face to the near one: the front face is near while
    // it looks at the viewer, the back face (mirrored letters) otherwise.
    const bool frontNear = cosT >= 0.0;
    const QColor side = m_textColor.darker(260);
    const QColor sideNear = m_textColor.darker(170);
    for (int n = layers; n >= 1; --n) {
        const double t = double(n) / layers; // 1 at the far face
        const double z = frontNear ? depth * t : depth * (1.0 - t);
        const QColor c = QColor::fromRgbF(
            sideNear.redF() + (side.redF() - sideNear.redF()) * t,
            sideNear.greenF() + (side.greenF() - sideNear.greenF()) * t,
            sideNear.blueF() + (side.blueF() - sideNear.blueF()) * t);
        q->fillPath(layer(z), c);
    }
    const QPainterPath face = layer(frontNear ? 0.0 : depth);
    q->fillPath(face, m_textColor);
    // A thin rim keeps the letters readable against their own sides.
    q->setPen(QPen(m_textColor.darker(140), 1.0));
    q->setBrush(Qt::NoBrush);
    q->drawPath(face);

    if (q == &bufferPainter) {
        bufferPainter.end();
        p.setOpacity(progress);
        p.drawImage(0, 0, buffer);
    }
}

} // namespace platform::ui
