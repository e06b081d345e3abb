#include "platform/ui/dbchart.h"

#include "platform/data/connection.h"
#include "platform/data/field.h"
#include "platform/guard.h"
#include "platform/text/numbers.h"
#include "platform/ui/deferredwork.h"

#include <QCategoryAxis>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsItem>
#include <QHash>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldKind;

// The value list of a LineChart: a framed box, one row per point, each
// with the line's colour in front.
class ValuesLegendItem : public QGraphicsItem {
public:
    QStringList entries;
    QColor color{Qt::black};
    QFont font;

    QRectF boundingRect() const override
    {
        if (entries.isEmpty())
            return {};
        const QFontMetricsF fm(font);
        qreal w = 0;
        for (const QString &e : entries)
            w = std::max(w, fm.horizontalAdvance(e));
        return QRectF(0, 0, kPad * 3 + kSwatch + w, kPad * 2 + fm.height() * entries.size());
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (entries.isEmpty())
            return;
        const QRectF box = boundingRect();
        p->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p->setBrush(Qt::white);
        p->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        const QFontMetricsF fm(font);
        p->setFont(font);
        qreal y = kPad;
        for (const QString &e : entries) {
            const qreal mid = y + fm.height() / 2;
            p->setPen(QPen(color, 2));
            p->drawLine(QPointF(kPad, mid), QPointF(kPad + kSwatch, mid));
            p->setPen(Qt::black);
            p->drawText(QPointF(kPad * 2 + kSwatch, y + fm.ascent()), e);
            y += fm.height();
        }
    }

    void setEntries(const QStringList &e)
    {
        prepareGeometryChange();
        entries = e;
        update();
    }

private:
    static constexpr qreal kPad = 5;
    static constexpr qreal kSwatch = 14;
};

// The grid: one line a tick, and the two axis lines along the plot's left
// and bottom edges, behind the chart's lines and over the back wall. Level
// lines one pixel wide, drawn crisp: anti-aliased, each would cost as much
// to draw as a whole chart line.
class GridItem : public QGraphicsItem {
public:
    explicit GridItem(QGraphicsItem *parent) : QGraphicsItem(parent) { setZValue(2); }

    void setLines(const QList<QLineF> &grid, const QPen &gridPen, const QList<QLineF> &axes, const QPen &axisPen)
    {
        prepareGeometryChange();
        grid_ = grid;
        axes_ = axes;
        gridPen_ = gridPen;
        gridPen_.setCosmetic(true);
        axisPen_ = axisPen;
        axisPen_.setCosmetic(true);
        bounds_ = QRectF();
        for (const QList<QLineF> *lines : {&grid_, &axes_})
            for (const QLineF &l : *lines)
                bounds_ |= QRectF(l.p1(), l.p2()).normalized().adjusted(-2, -2, 2, 2);
        update();
    }

    QRectF boundingRect() const override { return bounds_; }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(gridPen_);
        p->drawLines(grid_);
        p->setPen(axisPen_);
        p->drawLines(axes_);
        p->restore();
    }

private:
    QList<QLineF> grid_, axes_;
    QPen gridPen_, axisPen_;
    QRectF bounds_;
};

// Widths of label texts in the labels' font, each measured once: fitting
// tries many plans whose labels repeat, and so do the redraws.
class LabelMetrics {
public:
    explicit LabelMetrics(const QFont &font) : fm_(font) {}
    double height() const { return fm_.height(); }
    double width(const QString &text)
    {
        const auto it = widths_.constFind(text);
        if (it != widths_.cend())
            return *it;
        if (widths_.size() > 4096)
            widths_.clear();
        const double w = fm_.horizontalAdvance(text);
        widths_.insert(text, w);
        return w;
    }

private:
    QFontMetricsF fm_;
    QHash<QString, double> widths_;
};

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kMinutesPerDay = 1440;

// Where the labels go and what they say; the axis runs from lo to hi.
// Labels are named when asked for: most plans tried are dropped after a
// look at their spacing or their first label.
struct AxisPlan {
    double lo = 0, hi = 1;
    QList<double> ticks;
    QStringList labels;
    QList<double> named; // the value each label names
    std::function<QString(double)> name;

    const QString &label(int i)
    {
        while (labels.size() <= i)
            labels << name(named[labels.size()]);
        return labels[i];
    }
    void nameAll()
    {
        if (!ticks.isEmpty())
            label(int(ticks.size()) - 1);
    }
};

// The locale's short date with the whole year.
QString dateLabelFormat()
{
    QString f = text::locale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString dateLabel(double value, const QLocale &locale, const QString &format)
{
    return locale.toString(kDayZero.addDays(qint64(std::floor(value + 1e-9))), format);
}

// Minutes since the start of the day; the end of the day is "24:00", so an
// axis over a whole day does not carry "00:00" twice.
QString timeLabel(double minutes)
{
    const int m = int(std::lround(minutes));
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Labels fit when neighbours keep a gap: side by side along a horizontal
// axis, one line each along a vertical one.
bool fits(AxisPlan &p, bool horizontal, double length, LabelMetrics &metrics)
{
    if (p.ticks.size() < 2 || p.hi <= p.lo)
        return true;
    const double spacing = length * (p.ticks[1] - p.ticks[0]) / (p.hi - p.lo);
    if (!horizontal)
        return spacing >= metrics.height() + 4;
    for (int i = 0; i < p.ticks.size(); ++i) // the first settles most plans
        if (spacing < metrics.width(p.label(i)) + 10)
            return false;
    return true;
}

// Ticks at multiples of step inside [a, b].
void tickRange(AxisPlan &p, double a, double b, double step, std::function<QString(double)> label)
{
    p.ticks.clear();
    p.labels.clear();
    const double first = std::ceil(a / step - 1e-9);
    for (int i = 0;; ++i) {
        double v = (first + i) * step;
        if (v > b + step * 1e-9)
            break;
        if (std::abs(v) < step * 1e-9)
            v = 0;
        p.ticks << v;
    }
    p.named = p.ticks;
    p.name = std::move(label);
}

// The first (finest) plan whose labels fit; else the coarsest tried.
template <class Candidates>
AxisPlan firstFitting(const Candidates &steps, const std::function<bool(double, AxisPlan &)> &make,
                      bool horizontal, double length, LabelMetrics &metrics)
{
    AxisPlan last;
    bool any = false;
    for (double step : steps) {
        AxisPlan p;
        if (!make(step, p))
            continue;
        if (fits(p, horizontal, length, metrics)) {
            p.nameAll();
            return p;
        }
        last = p;
        any = true;
    }
    if (!any)
        return AxisPlan{};
    last.nameAll();
    return last;
}

AxisPlan planNumbers(double lo, double hi, bool whole, bool expand, bool horizontal, double length,
                     LabelMetrics &metrics)
{
    if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
    QList<double> steps;
    const int e = int(std::floor(std::log10(hi - lo)));
    for (int k = e - 3; k <= e + 1; ++k)
        for (double m : {1.0, 2.0, 5.0}) {
            const double step = m * std::pow(10.0, k);
            if ((whole && step < 1) || (hi - lo) / step > 200)
                continue;
            steps << step;
        }
    const auto make = [&](double step, AxisPlan &p) {
        p.lo = expand ? std::floor(lo / step + 1e-9) * step : lo;
        p.hi = expand ? std::ceil(hi / step - 1e-9) * step : hi;
        tickRange(p, p.lo, p.hi, step, [](double v) { return text::formatGeneral(v); });
        return !p.ticks.isEmpty();
    };
    return firstFitting(steps, make, horizontal, length, metrics);
}

AxisPlan planDates(double lo, double hi, bool horizontal, double length, LabelMetrics &metrics)
{
    double a = std::floor(lo);
    double span = std::ceil(hi) - a;
    if (span <= 0) { // one day: it stands in the middle
        a -= 1;
        span = 2;
    }
    QList<double> steps{1, 2, 3, 5, 7, 14, 28, 56, 91, 182, 364};
    while (steps.last() < span)
        steps << steps.last() * 2;
    const QLocale locale = text::locale();
    const QString format = dateLabelFormat();
    const auto make = [&](double step, AxisPlan &p) {
        const double n = std::max(1.0, std::ceil(span / step - 1e-9));
        p.lo = a;
        p.hi = a + n * step;
        tickRange(p, 0, p.hi - p.lo, step, [=](double v) { return dateLabel(a + v, locale, format); });
        for (double &t : p.ticks)
            t += a;
        return true;
    };
    return firstFitting(steps, make, horizontal, length, metrics);
}

AxisPlan planTimes(double lo, double hi, bool horizontal, double length, LabelMetrics &metrics)
{
    const double day = std::floor(lo);
    const double from = (lo - day) * kMinutesPerDay;
    const double to = (hi - day) * kMinutesPerDay;
    QList<double> steps{1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 240, 360, 720, 1440};
    if (from == to) // one time: an hour either side
        steps.remove(0, 7);
    const auto make = [&](double step, AxisPlan &p) {
        double a = std::floor(from / step + 1e-9) * step;
        double b = std::ceil(to / step - 1e-9) * step;
        if (a == b) { // one time: it stands in the middle
            a -= step;
            b += step;
            if (a < 0) {
                b -= a;
                a = 0;
            }
        }
        if ((b - a) / step > 200)
            return false;
        tickRange(p, a, b, step, timeLabel);
        p.lo = day + a / kMinutesPerDay;
        p.hi = day + b / kMinutesPerDay;
        for (double &t : p.ticks)
            t = day + t / kMinutesPerDay;
        return true;
    };
    return firstFitting(steps, make, horizontal, length, metrics);
}

void applyPlan(QCategoryAxis *axis, const AxisPlan &p)
{
    if (axis->categoriesLabels() == p.labels && axis->min() == p.lo && axis->max() == p.hi
        && (p.ticks.isEmpty() || axis->startValue() == p.ticks.first())) {
        bool same = true;
        for (int i = 0; same && i < p.ticks.size(); ++i)
            same = axis->endValue(p.labels[i]) == p.ticks[i];
        if (same)
            return;
    }
    for (const QString &l : axis->categoriesLabels())
        axis->remove(l);
    if (!p.ticks.isEmpty())
        axis->setStartValue(p.ticks.first());
    // The first category has no width: its label marks the first tick.
    for (int i = 0; i < p.ticks.size(); ++i)
        axis->append(p.labels[i], p.ticks[i]);
    axis->setRange(p.lo, p.hi);
}

QCategoryAxis *newAxis(QObject *parent)
{
    auto *axis = new QCategoryAxis(parent);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The chart draws the labels: the axis would hide the first and last
    // when they reach past its ends, and cut the others short.
    axis->setLabelsVisible(false);
    // Nor the grid: a shown axis lays out every category's label (hidden or
    // not) as rich text at each change of its range, milliseconds a chart.
    // The axis keeps the range and the ticks.
    axis->setVisible(false);
    return axis;
}

constexpr double kLabelGap = 4; // between the plot and its labels, and around titles

void setTexts(QList<QGraphicsSimpleTextItem *> &items, const QStringList &texts, QGraphicsItem *parent,
              const QFont &font)
{
    while (items.size() > texts.size())
        delete items.takeLast();
    while (items.size() < texts.size())
        items << new QGraphicsSimpleTextItem(parent);
    for (int i = 0; i < texts.size(); ++i) {
        items[i]->setFont(font);
        items[i]->setText(texts[i]);
    }
}

double widestOf(const QList<QGraphicsSimpleTextItem *> &items)
{
    double w = 0;
    for (const QGraphicsSimpleTextItem *i : items)
        w = std::max(w, i->boundingRect().width());
    return w;
}

} // namespace

// ---- common -----------------------------------------------------------------

ChartViewBase::ChartViewBase(QWidget *parent)
    : QChartView(parent), axisX_(newAxis(this)), axisY_(newAxis(this)),
      titleX_(new QGraphicsSimpleTextItem(chart())), titleY_(new QGraphicsSimpleTextItem(chart())),
      grid_(new GridItem(chart()))
{
    // Measuring the labels is the costly part of a change: a hidden chart
    // leaves it until it shows.
    rescaleLater_ = new DeferredWork(this, [this] {
        if (!rescalePending_ || !isVisible())
            return;
        rescale();
        // The chart lays itself out and its scene reports what changed
        // through posted events: have them now, so that the view paints
        // the new state once rather than the old one first.
        QCoreApplication::sendPostedEvents(chart(), QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(scene(), QEvent::MetaCall);
    });
    titleY_->setRotation(-90);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    chart()->layout()->setContentsMargins(0, 0, 0, 0); // the background fills the view
    chart()->legend()->setVisible(false);
    chart()->setBackgroundRoundness(0);
    // Axis labels in the small font of a classic chart.
    labelFont_ = QFont(QStringLiteral("Liberation Sans"));
    labelFont_.setPointSize(8);
    chart()->addAxis(axisX_, Qt::AlignBottom);
    chart()->addAxis(axisY_, Qt::AlignLeft);
    // The number of labels follows the room the plot has.
    connect(chart(), &QChart::plotAreaChanged, this, [this] {
        if (!isVisible()) { // fitted when it shows
            rescalePending_ = true;
            return;
        }
        if (!fitting_)
            fitLabels();
        placeLabels();
    });
    rescale();
}

ChartViewBase::~ChartViewBase() = default;

void ChartViewBase::setTitle(const QString &title) { chart()->setTitle(title); }
QString ChartViewBase::title() const { return chart()->title(); }
void ChartViewBase::setTitleFont(const QFont &font) { chart()->setTitleFont(font); }
void ChartViewBase::setTitleColor(const QColor &color) { chart()->setTitleBrush(color); }

void ChartViewBase::setBackgroundGradient(const QColor &from, const QColor &to)
{
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    chart()->setBackgroundBrush(g);
}

void ChartViewBase::setBackgroundColor(const QColor &color) { chart()->setBackgroundBrush(color); }

void ChartViewBase::setPlotAreaColor(const QColor &color)
{
    chart()->setPlotAreaBackgroundBrush(color);
    chart()->setPlotAreaBackgroundVisible(true);
}

void ChartViewBase::setBackWall(const QColor &color, bool clearBrush)
{
    chart()->setPlotAreaBackgroundBrush(clearBrush ? QBrush(Qt::NoBrush) : QBrush(color));
    chart()->setPlotAreaBackgroundPen(QPen(Qt::black, 1));
    chart()->setPlotAreaBackgroundVisible(true);
}

void ChartViewBase::setFrame(int bevelWidth, bool lowered, int borderWidth)
{
    // The bevel is the view's own frame; the border is the panel showing
    // between it and the chart.
    if (bevelWidth > 0) {
        setFrameStyle(QFrame::Panel | (lowered ? QFrame::Sunken : QFrame::Raised));
        setLineWidth(bevelWidth);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    const int b = std::max(0, borderWidth);
    setViewportMargins(b, b, b, b);
    setAutoFillBackground(true);
    fitChartToViewport();
}

void ChartViewBase::setPanelColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

QColor ChartViewBase::panelColor() const { return palette().color(QPalette::Window); }

void ChartViewBase::setLegendVisible(bool visible)
{
    legendVisible_ = visible;
    chart()->legend()->setVisible(visible);
    legendVisibilityChanged();
}

void ChartViewBase::placeOver(QWidget *widget, Qt::Alignment corner, const QPoint &margin)
{
    widget->setParent(this);
    widget->installEventFilter(this);
    overlays_ << Overlay{widget, corner, margin};
    widget->show();
    widget->raise();
    placeOverlays();
    scheduleRescale(); // room for it above the plot
}

void ChartViewBase::placeOverlays()
{
    const QRect area = viewport()->geometry();
    for (const Overlay &o : std::as_const(overlays_)) {
        if (!o.widget)
            continue;
        const QSize s = o.widget->size();
        int x = area.left() + o.margin.x();
        if (o.corner & Qt::AlignRight)
            x = area.right() + 1 - o.margin.x() - s.width();
        else if (o.corner & Qt::AlignHCenter)
            x = area.left() + (area.width() - s.width()) / 2;
        int y = area.top() + o.margin.y();
        if (o.corner & Qt::AlignBottom)
            y = area.bottom() + 1 - o.margin.y() - s.height();
        else if (o.corner & Qt::AlignVCenter)
            y = area.top() + (area.height() - s.height()) / 2;
        o.widget->move(x, y);
    }
}

void ChartViewBase::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    fitChartToViewport();
}

void ChartViewBase::mouseReleaseEvent(QMouseEvent *event)
{
    QChartView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
        platform::guarded([this] { emit clicked(); });
}

void ChartViewBase::fitChartToViewport()
{
    // The chart view sizes the chart to the whole view; inside a frame and
    // a border only the viewport shows it.
    const QSize inner = viewport()->size();
    if (inner.isValid() && chart()->size() != QSizeF(inner)) {
        chart()->resize(inner);
        setSceneRect(chart()->geometry());
    }
    placeOverlays();
}

bool ChartViewBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        for (const Overlay &o : std::as_const(overlays_))
            if (o.widget == watched) {
                placeOverlays();
                break;
            }
    return QChartView::eventFilter(watched, event);
}

QStringList ChartViewBase::axisLabels(Qt::Orientation orientation) const
{
    return (orientation == Qt::Horizontal ? axisX() : axisY())->categoriesLabels();
}

QCategoryAxis *ChartViewBase::axisX() const
{
    settle();
    return axisX_;
}

QCategoryAxis *ChartViewBase::axisY() const
{
    settle();
    return axisY_;
}

void ChartViewBase::settle() const
{
    if (rescalePending_)
        const_cast<ChartViewBase *>(this)->rescale();
}

void ChartViewBase::showEvent(QShowEvent *event)
{
    settle();
    QChartView::showEvent(event);
}

void ChartViewBase::paintEvent(QPaintEvent *event)
{
    settle();
    QChartView::paintEvent(event);
}

void ChartViewBase::setAxisLabelFont(const QFont &font)
{
    labelFont_ = font;
    metrics_.reset();
    fitLabels();
}

void ChartViewBase::setAxisTitles(const QString &x, const QString &y)
{
    titleX_->setText(x);
    titleY_->setText(y);
    fitLabels();
}

void ChartViewBase::setAxisTitleFont(const QFont &font)
{
    titleX_->setFont(font);
    titleY_->setFont(font);
    fitLabels();
}

void ChartViewBase::setAxisTitleColor(const QColor &color)
{
    titleX_->setBrush(color);
    titleY_->setBrush(color);
}

double ChartViewBase::toChartValue(const QDateTime &dt)
{
    return double(kDayZero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime ChartViewBase::fromChartValue(double value)
{
    const double day = std::floor(value);
    const qint64 ms = std::llround((value - day) * 86400000.0);
    return platform::data::wallClock(kDayZero.addDays(qint64(day)), QTime(0, 0)).addMSecs(ms);
}

void ChartViewBase::attachSeries(QXYSeries *s)
{
    s->attachAxis(axisX_);
    s->attachAxis(axisY_);
    attached_ << s;
    connect(s, &QXYSeries::pointAdded, this, &ChartViewBase::scheduleRescale);
    connect(s, &QXYSeries::pointsReplaced, this, &ChartViewBase::scheduleRescale);
    connect(s, &QXYSeries::pointReplaced, this, &ChartViewBase::scheduleRescale);
    connect(s, &QXYSeries::pointRemoved, this, &ChartViewBase::scheduleRescale);
    connect(s, &QXYSeries::pointsRemoved, this, &ChartViewBase::scheduleRescale);
}

void ChartViewBase::setScaleX(ChartScale scale)
{
    scaleX_ = scale;
}

void ChartViewBase::scheduleRescale()
{
    if (rescalePending_)
        return;
    rescalePending_ = true;
    rescaleLater_->schedule();
}

void ChartViewBase::rescale()
{
    rescalePending_ = false;
    empty_ = true;
    wholeX_ = wholeY_ = true;
    for (const QXYSeries *s : std::as_const(attached_))
        for (const QPointF &p : s->points()) {
            if (empty_) {
                minX_ = maxX_ = p.x();
                minY_ = maxY_ = p.y();
                empty_ = false;
            }
            minX_ = std::min(minX_, p.x());
            maxX_ = std::max(maxX_, p.x());
            minY_ = std::min(minY_, p.y());
            maxY_ = std::max(maxY_, p.y());
            wholeX_ = wholeX_ && p.x() == std::floor(p.x());
            wholeY_ = wholeY_ && p.y() == std::floor(p.y());
        }
    fitLabels();
}

void ChartViewBase::fitLabels()
{
    fitting_ = true;
    // Before the first layout the plot has no size: guess from the view's.
    QRectF area = chart()->plotArea();
    if (area.width() < 10 || area.height() < 10)
        area = QRectF(0, 0, std::max(50, width() - 70), std::max(30, height() - 60));
    const QFontMetricsF fm(labelFont_);
    if (!metrics_)
        metrics_ = std::make_unique<LabelMetrics>(labelFont_);
    LabelMetrics &lm = *metrics_;

    AxisPlan px;
    if (empty_ && scaleX_ != ChartScale::Number)
        px = AxisPlan{}; // no dates or times to name
    else if (empty_)
        px = planNumbers(0, 1, false, false, true, area.width(), lm);
    else if (scaleX_ == ChartScale::Date)
        px = planDates(minX_, maxX_, true, area.width(), lm);
    else if (scaleX_ == ChartScale::TimeOfDay)
        px = planTimes(minX_, maxX_, true, area.width(), lm);
    else
        px = planNumbers(minX_, maxX_, wholeX_, false, true, area.width(), lm);
    const AxisPlan py = empty_ ? planNumbers(0, 1, false, true, false, area.height(), lm)
                               : planNumbers(minY_, maxY_, wholeY_, true, false, area.height(), lm);
    applyPlan(axisX_, px);
    applyPlan(axisY_, py);
    setTexts(labelsX_, px.labels, chart(), labelFont_);
    setTexts(labelsY_, py.labels, chart(), labelFont_);

    // Room around the plot for the labels and titles: the first and last
    // x labels stand centred on the plot's edges.
    const double lineHeight = fm.height();
    const double titleHeight = QFontMetricsF(titleX_->font()).height();
    const double halfFirst = labelsX_.isEmpty() ? 0 : labelsX_.first()->boundingRect().width() / 2;
    const double halfLast = labelsX_.isEmpty() ? 0 : labelsX_.last()->boundingRect().width() / 2;
    double left = widestOf(labelsY_) + kLabelGap + (titleY_->text().isEmpty() ? 0 : titleHeight + kLabelGap);
    left = std::max(left, halfFirst);
    const double bottom = lineHeight + xLabelsGap() + (titleX_->text().isEmpty() ? 0 : titleHeight + kLabelGap);
    int top = baseMargins_.top() + int(std::ceil(lineHeight / 2));
    // Without a title, a widget laid over a top corner has the room above
    // the plot that the title would have had.
    if (chart()->title().isEmpty())
        for (const Overlay &o : std::as_const(overlays_))
            if (o.widget && (o.corner & Qt::AlignTop))
                top = std::max(top, o.margin.y() + o.widget->height() + int(std::ceil(lineHeight / 2)));
    const QMargins m(baseMargins_.left() + int(std::ceil(left)), top,
                     std::max(baseMargins_.right(), int(std::ceil(halfLast)) + 2),
                     baseMargins_.bottom() + int(std::ceil(bottom)));
    if (chart()->margins() != m)
        chart()->setMargins(m); // the labels follow through plotAreaChanged
    fitting_ = false;
    placeLabels();
}

void ChartViewBase::setChartMargins(const QMargins &margins)
{
    if (baseMargins_ == margins)
        return;
    baseMargins_ = margins;
    fitLabels();
}

double ChartViewBase::xLabelsGap() const
{
    // The lowest y label stands half a line below the plot; a first x label
    // wide enough to reach under it goes below it.
    const double halfFirst = labelsX_.isEmpty() ? 0 : labelsX_.first()->boundingRect().width() / 2;
    if (labelsY_.isEmpty() || halfFirst <= kLabelGap)
        return kLabelGap;
    return std::max(kLabelGap, std::ceil(QFontMetricsF(labelFont_).height() / 2) + 1);
}

void ChartViewBase::placeLabels()
{
    const QRectF area = chart()->plotArea();
    const auto along = [](const QCategoryAxis *axis, double v, double from, double length) {
        const double span = axis->max() - axis->min();
        return span > 0 ? from + (v - axis->min()) / span * length : from;
    };
    QList<QLineF> grid;
    const QStringList xs = axisX_->categoriesLabels();
    for (int i = 0; i < labelsX_.size() && i < xs.size(); ++i) {
        QGraphicsSimpleTextItem *l = labelsX_[i];
        const double x = along(axisX_, axisX_->endValue(xs[i]), area.left(), area.width());
        l->setPos(std::round(x - l->boundingRect().width() / 2), std::round(area.bottom() + xLabelsGap()));
        grid << QLineF(std::round(x), area.top(), std::round(x), area.bottom());
    }
    const QStringList ys = axisY_->categoriesLabels();
    for (int i = 0; i < labelsY_.size() && i < ys.size(); ++i) {
        QGraphicsSimpleTextItem *l = labelsY_[i];
        const double y = along(axisY_, axisY_->endValue(ys[i]), area.bottom(), -area.height());
        l->setPos(std::round(area.left() - kLabelGap - l->boundingRect().width()),
                  std::round(y - l->boundingRect().height() / 2));
        grid << QLineF(area.left(), std::round(y), area.right(), std::round(y));
    }
    QList<QLineF> axes;
    if (axisX_->isLineVisible())
        axes << QLineF(area.left(), std::round(area.bottom()), area.right(), std::round(area.bottom()));
    if (axisY_->isLineVisible())
        axes << QLineF(std::round(area.left()), area.top(), std::round(area.left()), area.bottom());
    grid_->setLines(grid, axisX_->gridLinePen(), axes, axisX_->linePen());
    const double lineHeight = QFontMetricsF(labelFont_).height();
    const QRectF tx = titleX_->boundingRect();
    titleX_->setPos(area.center().x() - tx.width() / 2, area.bottom() + xLabelsGap() + kLabelGap + lineHeight);
    // Turned a quarter to the left: its width runs up the plot's left side.
    const QRectF ty = titleY_->boundingRect();
    titleY_->setPos(chart()->plotArea().left() - widestOf(labelsY_) - kLabelGap * 2 - ty.height(),
                    area.center().y() + ty.width() / 2);
}

// ---- bound to a data set --------------------------------------------------------

DbLineChart::DbLineChart(QWidget *parent) : ChartViewBase(parent), series_(new QLineSeries(this))
{
    series_->setPointsVisible(false);
    chart()->addSeries(series_);
    attachSeries(series_);
    redraw();
}

void DbLineChart::setTable(DataSet *dataSet, const QString &xField, const QString &yField)
{
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    xField_ = xField;
    yField_ = yField;
    if (dataSet_) {
        // Rows changed, a row stored, a change dropped, opened or closed;
        // moving from row to row changes nothing drawn.
        connect(dataSet_, &DataSet::rowsReset, this, &DbLineChart::redraw);
        connect(dataSet_, &DataSet::activeChanged, this, &DbLineChart::redraw);
        connect(dataSet_, &DataSet::stateChanged, this, &DbLineChart::redraw);
        connect(dataSet_, &QObject::destroyed, this, &DbLineChart::redraw, Qt::QueuedConnection);
    }
    redraw();
}

QList<QPointF> DbLineChart::points() const { return series_->points(); }

void DbLineChart::setLineColor(const QColor &color)
{
    QPen pen = series_->pen();
    pen.setColor(color);
    series_->setPen(pen);
}

void DbLineChart::redraw()
{
    QList<QPointF> pts;
    const DataSet *ds = dataSet_;
    const Field *fx = ds && ds->isActive() ? ds->findField(xField_) : nullptr;
    const Field *fy = ds && ds->isActive() ? ds->findField(yField_) : nullptr;
    const bool dates = fx && fx->kind() == FieldKind::DateTime;
    bool oneDay = true;
    bool midnights = true;
    if (fx && fy) {
        for (int row = 0; row < ds->rowCount(); ++row) {
            const QVariant vx = ds->rowValue(row, fx->index());
            const QVariant vy = ds->rowValue(row, fy->index());
            if (vx.isNull() || vy.isNull())
                continue;
            bool okX = false, okY = false;
            double x = 0;
            if (dates) {
                const QDateTime dt = platform::data::dateTimeFromStorage(vx);
                okX = dt.isValid();
                if (okX) {
                    x = toChartValue(dt);
                    midnights = midnights && dt.time() == QTime(0, 0);
                    oneDay = oneDay && (pts.isEmpty() || std::floor(pts.first().x()) == std::floor(x));
                }
            } else {
                x = vx.toDouble(&okX);
            }
            const double y = vy.toDouble(&okY);
            if (okX && okY && std::isfinite(x) && std::isfinite(y))
                pts << QPointF(x, y);
        }
        std::stable_sort(pts.begin(), pts.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    }
    // Times of day: a time field keeps them on day zero; points that all
    // fall within one day and are not bare dates are read the same way.
    const bool times = dates && !pts.isEmpty() && oneDay
        && (std::floor(pts.first().x()) == 0 || !midnights);
    const ChartScale scale = !dates ? ChartScale::Number : times ? ChartScale::TimeOfDay : ChartScale::Date;
    // A data set tells of one change in several ways (closed, rows gone,
    // state); only a change of the points costs a redraw.
    if (scale == scaleX() && pts == series_->points())
        return;
    setScaleX(scale);
    series_->replace(pts); // the axes follow once the burst of changes is over
    scheduleRescale();
}

// ---- filled by program code -----------------------------------------------------

LineChart::LineChart(QWidget *parent)
    : ChartViewBase(parent), foot_(new QGraphicsSimpleTextItem), values_(new ValuesLegendItem)
{
    scene()->addItem(foot_);
    scene()->addItem(values_);
    values_->setZValue(10);
    connect(chart(), &QChart::plotAreaChanged, this, &LineChart::placeExtras);
}

LineChart::~LineChart() = default; // the scene owns the extra items

QLineSeries *LineChart::addSeries(const QString &title, const QColor &color)
{
    auto *s = new QLineSeries(this);
    s->setName(title);
    s->setPointsVisible(false);
    QPen pen = s->pen();
    pen.setColor(color);
    pen.setWidthF(2);
    s->setPen(pen);
    chart()->addSeries(s);
    attachSeries(s);
    series_ << s;
    const auto changed = [this, s] {
        if (s == valuesSeries_)
            updateExtras();
    };
    connect(s, &QXYSeries::pointAdded, this, changed);
    connect(s, &QXYSeries::pointsReplaced, this, changed);
    connect(s, &QXYSeries::pointReplaced, this, changed);
    connect(s, &QXYSeries::pointRemoved, this, changed);
    connect(s, &QXYSeries::pointsRemoved, this, changed);
    return s;
}

void LineChart::clearSeries()
{
    for (QLineSeries *s : std::as_const(series_))
        s->clear();
    rescale();
    updateExtras();
}

void LineChart::setFoot(const QString &text)
{
    foot_->setText(text);
    updateExtras();
}

QString LineChart::foot() const { return foot_->text(); }

void LineChart::setFootFont(const QFont &font)
{
    foot_->setFont(font);
    updateExtras();
}

void LineChart::setFootColor(const QColor &color) { foot_->setBrush(color); }

void LineChart::setValuesLegend(QLineSeries *series)
{
    valuesSeries_ = series;
    legendVisibilityChanged();
}

QStringList LineChart::valuesLegendEntries() const
{
    QStringList e;
    if (valuesSeries_)
        for (const QPointF &p : valuesSeries_->points())
            e << text::formatGeneral(p.y());
    return e;
}

void LineChart::legendVisibilityChanged()
{
    // The value list stands in for the per-series legend.
    chart()->legend()->setVisible(isLegendVisible() && !valuesSeries_);
    updateExtras();
}

void LineChart::updateExtras()
{
    const bool showValues = isLegendVisible() && valuesSeries_;
    values_->setVisible(showValues);
    if (showValues) {
        values_->color = valuesSeries_->pen().color();
        values_->font = font();
        values_->setEntries(valuesLegendEntries());
    }
    // Room for the value list at the right and the foot at the bottom.
    const int right = showValues ? int(std::ceil(values_->boundingRect().width())) + 16 : 0;
    const int bottom = foot_->text().isEmpty() ? 0 : int(std::ceil(foot_->boundingRect().height())) + 6;
    setChartMargins(QMargins(10, 10, 10 + right, 10 + bottom)); // placeExtras follows through plotAreaChanged
    placeExtras();
}

void LineChart::placeExtras()
{
    const QRectF whole = chart()->geometry();
    const QRectF area = chart()->plotArea();
    const QRectF fb = foot_->boundingRect();
    foot_->setPos(whole.left() + (whole.width() - fb.width()) / 2, whole.bottom() - fb.height() - 6);
    values_->setPos(whole.right() - values_->boundingRect().width() - 10, area.top());
}

void LineChart::resizeEvent(QResizeEvent *event)
{
    ChartViewBase::resizeEvent(event);
    placeExtras();
}

} // namespace platform::ui
