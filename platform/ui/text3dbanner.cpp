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
// A full turn of frames is kept when it takes no more than this: then a
// frame after the first turn is one copy instead of some forty polygons.
constexpr qint64 kKeptFramesBytes = 16 * 1024 * 1024;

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
    m_shape.valid = false;
    setAccessibleDescription(text);
    update();
}

void Text3DBanner::setTextColor(const QColor &c)
{
    m_textColor = c;
    m_shape.valid = false;
    update();
}

void Text3DBanner::setBackgroundColor(const QColor &c)
{
    m_background = c;
    forgetFrames();
    update();
}

void Text3DBanner::setRefreshDelay(int ms)
{
    m_timer.setInterval(std::max(1, ms));
}

void Text3DBanner::setTurnFrames(int frames)
{
    m_turnFrames = std::max(1, frames);
    forgetFrames();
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

void Text3DBanner::resizeEvent(QResizeEvent *event)
{
    m_shape.valid = false;
    QWidget::resizeEvent(event);
}

void Text3DBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_shape.valid = false;
    QWidget::changeEvent(event);
}

// Turn about the vertical axis, tilt towards the viewer, then perspective;
// in units of the outline, relative to the widget's centre.
namespace {

struct View {
    double eye, cosT, sinT, cosP, sinP;
    QPointF operator()(double x, double y, double z) const
    {
        const double x1 = x * cosT + z * sinT;
        const double z1 = -x * sinT + z * cosT;
        const double y2 = y * cosP - z1 * sinP;
        const double z2 = y * sinP + z1 * cosP;
        const double k = eye / (eye + z2);
        return {x1 * k, y2 * k};
    }
};

View view(double eye, double cosT, double sinT)
{
    static const double cosP = std::cos(qDegreesToRadians(kTilt));
    static const double sinP = std::sin(qDegreesToRadians(kTilt));
    return {eye, cosT, sinT, cosP, sinP};
}

} // namespace

const Text3DBanner::Shape &Text3DBanner::shape()
{
    if (m_shape.valid)
        return m_shape;
    Shape &s = m_shape;
    s = Shape();
    s.valid = true;
    forgetFrames();
    if (m_text.isEmpty() || width() <= 0 || height() <= 0)
        return s;

    // The outline at a fixed size, centred on the origin; scaled at projection.
    QFont f = font();
    f.setPixelSize(100);
    s.outline.addText(0, 0, f, m_text);
    const QRectF box = s.outline.boundingRect();
    if (box.isEmpty())
        return s;
    s.outline.translate(-box.center());
    s.height = box.height();
    s.depth = kDepth * s.height;
    // Eye distance: twice the word's width shows the perspective while the
    // near end of the turning word grows by a third at most.
    s.eye = 2.0 * (box.width() + s.depth);

    // The size of the word at rest, shrunk where needed so that no angle of
    // the turn reaches past the widget's edges.
    s.scale = std::min(height() * kHeightShare / s.height, width() * kWidthShare / box.width());
    double reachX = 0.0, reachY = 0.0;
    for (int deg = 0; deg < 360; deg += 5) {
        const double a = qDegreesToRadians(double(deg));
        const View v = view(s.eye, std::cos(a), std::sin(a));
        for (double x : {-box.width() / 2, box.width() / 2})
            for (double y : {-s.height / 2, s.height / 2})
                for (double z : {0.0, s.depth}) {
                    const QPointF q = v(x, y, z);
                    reachX = std::max(reachX, std::abs(q.x()));
                    reachY = std::max(reachY, std::abs(q.y()));
                }
    }
    s.scale = std::min({s.scale, 0.48 * width() / reachX, 0.48 * height() / reachY});
    // About one layer per pixel of depth keeps the sides solid; they shade
    // from dark at the far face to lighter at the near one.
    s.layers = std::clamp(int(std::ceil(s.depth * s.scale)), 4, 48);
    const QColor far = m_textColor.darker(260);
    const QColor near = m_textColor.darker(170);
    for (int n = s.layers; n >= 1; --n) {
        const double t = double(n) / s.layers; // 1 at the far face
        s.sides.emplace_back(QColor::fromRgbF(near.redF() + (far.redF() - near.redF()) * t,
                                              near.greenF() + (far.greenF() - near.greenF()) * t,
                                              near.blueF() + (far.blueF() - near.blueF()) * t));
    }
    s.face = QBrush(m_textColor);
    s.rim = QPen(m_textColor.darker(140), 1.0);
    flatten(s.outline, true, s.flat);
    return s;
}

void Text3DBanner::flatten(const QPainterPath &path, bool byLetter, Flat &out) const
{
    // Curves become lines a quarter pixel apart at most where the turn
    // draws the word largest (its near end, a third larger).
    const double fine = 2.0 * 1.34 * m_shape.scale * devicePixelRatioF();
    QList<QPolygonF> subpaths = path.toSubpathPolygons(QTransform::fromScale(fine, fine));
    subpaths.removeIf([](const QPolygonF &sub) { return sub.size() < 2; });
    out = Flat();

    // A subpath inside another one's bounds is a hole (or an island in a
    // hole) of the largest subpath around it: together they make a letter.
    // A scattered outline has no letters to speak of: it is filled whole,
    // so that where its pieces cross they cancel as they do in one path.
    const qsizetype n = subpaths.size();
    std::vector<QRectF> bounds(n);
    for (qsizetype i = 0; i < n; ++i)
        bounds[i] = subpaths[i].boundingRect();
    auto area = [&](qsizetype i) { return bounds[i].width() * bounds[i].height(); };
    std::vector<qsizetype> letterOf(n, 0);
    for (qsizetype i = 0; i < n && byLetter; ++i) {
        letterOf[i] = i;
        for (qsizetype j = 0; j < n; ++j)
            if (area(j) > area(letterOf[i]) && bounds[j].contains(bounds[i]))
                letterOf[i] = j;
    }

    // Adds a subpath, closed, to the points and the fill order; returns
    // the index of its first point.
    auto add = [&](const QPolygonF &sub) {
        const int first = int(out.points.size());
        for (const QPointF &pt : sub)
            out.points << pt / fine;
        if (out.points.back() != out.points[first])
            out.points << out.points[first];
        const int begin = int(out.order.size());
        for (int k = first; k < int(out.points.size()); ++k)
            out.order.push_back(k);
        out.rims.emplace_back(begin, int(out.order.size()));
        return first;
    };
    for (qsizetype letter = 0; letter < n; ++letter) {
        if (letterOf[letter] != letter)
            continue;
        const int start = add(subpaths[letter]);
        for (qsizetype i = 0; i < n; ++i) {
            if (i != letter && letterOf[i] == letter) {
                add(subpaths[i]);
                out.order.push_back(start);
            }
        }
        out.letterEnds.push_back(int(out.order.size()));
    }
}

void Text3DBanner::project(const Flat &flat, double z, double cosT, double sinT)
{
    const View v = view(m_shape.eye, cosT, sinT);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double scale = m_shape.scale;
    m_layer.resize(qsizetype(flat.order.size()));
    QPointF *out = m_layer.data();
    for (int i : flat.order) {
        const QPointF &e = flat.points[i];
        *out++ = centre + scale * v(e.x(), e.y(), z);
    }
}

void Text3DBanner::drawWord(QPainter &q, const Flat &flat, double cosT, double sinT)
{
    q.setRenderHint(QPainter::Antialiasing);
    q.setPen(Qt::NoPen);
    const Shape &s = m_shape;
    // Paint from the far face to the near one: the front face is near while
    // it looks at the viewer, the back face (mirrored letters) otherwise.
    const bool frontNear = cosT >= 0.0;
    for (int i = 0; i < s.layers; ++i) {
        const double t = double(s.layers - i) / s.layers; // 1 at the far face
        project(flat, frontNear ? s.depth * t : s.depth * (1.0 - t), cosT, sinT);
        q.setBrush(s.sides[i]);
        fillLetters(q, flat);
    }
    project(flat, frontNear ? 0.0 : s.depth, cosT, sinT);
    q.setBrush(s.face);
    fillLetters(q, flat);
    // A thin rim keeps the letters readable against their own sides: each
    // subpath on its own, not the steps that join a letter's subpaths.
    q.setPen(s.rim);
    q.setBrush(Qt::NoBrush);
    for (const auto &[begin, end] : flat.rims)
        q.drawPolyline(m_layer.constData() + begin, end - begin);
}

void Text3DBanner::fillLetters(QPainter &q, const Flat &flat) const
{
    int begin = 0;
    for (int end : flat.letterEnds) {
        q.drawPolygon(m_layer.constData() + begin, end - begin, Qt::OddEvenFill);
        begin = end;
    }
}

QImage *Text3DBanner::keptFrame(int index)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (qint64(pixels.width()) * pixels.height() * 4 * m_turnFrames > kKeptFramesBytes)
        return nullptr;
    // Drawn for another screen's pixels: drawn again.
    if (int(m_turn.size()) != m_turnFrames || m_turnPixels != pixels || m_turnDpr != dpr) {
        m_turn.assign(size_t(m_turnFrames), QImage());
        m_turnPixels = pixels;
        m_turnDpr = dpr;
    }
    return &m_turn[size_t(index)];
}

void Text3DBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double progress = openingProgressAtFrame(m_frame);
    const Shape &s = shape();
    if (progress <= 0.0 || s.flat.points.isEmpty()) {
        p.fillRect(rect(), m_background);
        return;
    }

    const double theta = qDegreesToRadians(angleAtFrame(m_frame));
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    if (progress >= 1.0) {
        QImage *kept = keptFrame((m_frame - m_openingFrames) % m_turnFrames);
        if (!kept) {
            p.fillRect(rect(), m_background);
            drawWord(p, s.flat, cosT, sinT);
            return;
        }
        if (kept->isNull()) {
            const qreal dpr = devicePixelRatioF();
            *kept = QImage(size() * dpr, QImage::Format_RGB32);
            kept->setDevicePixelRatio(dpr);
            QPainter q(kept);
            q.fillRect(rect(), m_background);
            drawWord(q, s.flat, cosT, sinT);
        }
        p.drawImage(0, 0, *kept);
        return;
    }
    p.fillRect(rect(), m_background);

    // The opening: the outline scattered, less at every frame. The layers
    // are drawn opaque into a buffer that is then laid on at the opening's
    // opacity, so the sides do not shine through.
    const double scatter = kScatter * s.height * (1.0 - progress) * (1.0 - progress);
    QPainterPath scattered = s.outline;
    for (int i = 0; i < scattered.elementCount(); ++i) {
        const QPainterPath::Element e = scattered.elementAt(i);
        scattered.setElementPositionAt(i, e.x + scatter * jitter(2 * i), e.y + scatter * jitter(2 * i + 1));
    }
    Flat flat;
    flatten(scattered, false, flat);
    const qreal dpr = devicePixelRatioF();
    if (m_fadeBuffer.size() != size() * dpr)
        m_fadeBuffer = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    m_fadeBuffer.setDevicePixelRatio(dpr);
    m_fadeBuffer.fill(Qt::transparent);
    {
        QPainter q(&m_fadeBuffer);
        drawWord(q, flat, cosT, sinT);
    }
    p.setOpacity(progress);
    p.drawImage(0, 0, m_fadeBuffer);
}

} // namespace platform::ui
