#include "platform/ui/dbchart.h"

#include "platform/data/connection.h"
#include "platform/data/field.h"
#include "platform/text/numbers.h"

#include <QDateTimeAxis>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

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

namespace {

// A range that shows something even for one point or none.
std::pair<double, double> spread(double lo, double hi, double unit)
{
    if (lo == hi)
        return {lo - unit, hi + unit};
    return {lo, hi};
}

} // namespace

// ---- common -----------------------------------------------------------------

ChartViewBase::ChartViewBase(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    chart()->layout()->setContentsMargins(0, 0, 0, 0); // the background fills the view
    chart()->legend()->setVisible(false);
    chart()->setBackgroundRoundness(0);
    // Axis numbers with the user's decimal separator.
    chart()->setLocale(text::locale());
    chart()->setLocalizeNumbers(true);
}

void ChartViewBase::plainNumbers(QValueAxis *axis)
{
    axis->setLabelFormat(QStringLiteral("%.6g"));
}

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

void ChartViewBase::setLegendVisible(bool visible)
{
    legendVisible_ = visible;
    chart()->legend()->setVisible(visible);
    legendVisibilityChanged();
}

// ---- bound to a data set --------------------------------------------------------

DbLineChart::DbLineChart(QWidget *parent) : ChartViewBase(parent), series_(new QLineSeries(this))
{
    series_->setPointsVisible(false);
    chart()->addSeries(series_);
    axisY_ = new QValueAxis(this);
    plainNumbers(axisY_);
    chart()->addAxis(axisY_, Qt::AlignLeft);
    series_->attachAxis(axisY_);
    useAxisX(false);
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

void DbLineChart::setDateFormat(const QString &format)
{
    dateFormat_ = format;
    if (auto *axis = qobject_cast<QDateTimeAxis *>(axisX_))
        axis->setFormat(format);
}

void DbLineChart::useAxisX(bool dates)
{
    if (axisX_ && (qobject_cast<QDateTimeAxis *>(axisX_) != nullptr) == dates)
        return;
    if (axisX_) {
        chart()->removeAxis(axisX_);
        delete axisX_;
    }
    if (dates) {
        auto *axis = new QDateTimeAxis(this);
        axis->setFormat(dateFormat_);
        axisX_ = axis;
    } else {
        auto *axis = new QValueAxis(this);
        plainNumbers(axis);
        axisX_ = axis;
    }
    chart()->addAxis(axisX_, Qt::AlignBottom);
    series_->attachAxis(axisX_);
}

void DbLineChart::redraw()
{
    QList<QPointF> pts;
    const DataSet *ds = dataSet_;
    const Field *fx = ds && ds->isActive() ? ds->findField(xField_) : nullptr;
    const Field *fy = ds && ds->isActive() ? ds->findField(yField_) : nullptr;
    const bool dates = fx ? fx->kind() == FieldKind::DateTime : qobject_cast<QDateTimeAxis *>(axisX_) != nullptr;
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
                x = double(dt.toMSecsSinceEpoch());
            } else {
                x = vx.toDouble(&okX);
            }
            const double y = vy.toDouble(&okY);
            if (okX && okY && std::isfinite(x) && std::isfinite(y))
                pts << QPointF(x, y);
        }
        std::stable_sort(pts.begin(), pts.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    }
    useAxisX(dates);
    series_->replace(pts);

    double loX = 0, hiX = 1, loY = 0, hiY = 1;
    if (!pts.isEmpty()) {
        loX = pts.first().x();
        hiX = pts.last().x();
        loY = hiY = pts.first().y();
        for (const QPointF &p : pts) {
            loY = std::min(loY, p.y());
            hiY = std::max(hiY, p.y());
        }
    } else if (dates) {
        loX = hiX = double(QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch());
    }
    if (dates) {
        // Over a few days, whole days with a tick each, so no two ticks
        // carry the same date.
        QDateTime a = QDateTime::fromMSecsSinceEpoch(qint64(loX));
        QDateTime b = QDateTime::fromMSecsSinceEpoch(qint64(hiX));
        auto *axis = static_cast<QDateTimeAxis *>(axisX_);
        QDateTime dayA(a.date(), QTime(0, 0));
        QDateTime dayB(b.time() == QTime(0, 0) ? b.date() : b.date().addDays(1), QTime(0, 0));
        if (dayA == dayB)
            dayB = dayB.addDays(1);
        const qint64 days = dayA.daysTo(dayB);
        if (days <= 12) {
            axis->setTickCount(int(days) + 1);
            axis->setRange(dayA, dayB);
        } else {
            axis->setTickCount(5);
            const auto [lo, hi] = spread(loX, hiX, 86400000.0);
            axis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(lo)), QDateTime::fromMSecsSinceEpoch(qint64(hi)));
        }
    } else {
        const auto [a, b] = spread(loX, hiX, 1.0);
        static_cast<QValueAxis *>(axisX_)->setRange(a, b);
    }
    const auto [a, b] = spread(loY, hiY, 1.0);
    axisY_->setRange(a, b);
    axisY_->applyNiceNumbers();
}

// ---- filled by program code -----------------------------------------------------

LineChart::LineChart(QWidget *parent)
    : ChartViewBase(parent), axisX_(new QValueAxis(this)), axisY_(new QValueAxis(this)),
      foot_(new QGraphicsSimpleTextItem), values_(new ValuesLegendItem)
{
    plainNumbers(axisX_);
    plainNumbers(axisY_);
    chart()->addAxis(axisX_, Qt::AlignBottom);
    chart()->addAxis(axisY_, Qt::AlignLeft);
    scene()->addItem(foot_);
    scene()->addItem(values_);
    values_->setZValue(10);
    connect(chart(), &QChart::plotAreaChanged, this, &LineChart::placeExtras);
    rescale();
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
    s->attachAxis(axisX_);
    s->attachAxis(axisY_);
    series_ << s;
    connect(s, &QXYSeries::pointAdded, this, [this, s](int i) { pointAdded(s, i); });
    connect(s, &QXYSeries::pointsReplaced, this, [this] { rescale(); updateExtras(); });
    connect(s, &QXYSeries::pointReplaced, this, [this] { rescale(); updateExtras(); });
    connect(s, &QXYSeries::pointRemoved, this, [this] { rescale(); updateExtras(); });
    connect(s, &QXYSeries::pointsRemoved, this, [this] { rescale(); updateExtras(); });
    return s;
}

void LineChart::clearSeries()
{
    for (QLineSeries *s : std::as_const(series_))
        s->clear();
    rescale();
    updateExtras();
}

void LineChart::pointAdded(QLineSeries *s, int index)
{
    // Growing the range point by point keeps a long fill linear.
    const QPointF p = s->at(index);
    if (empty_) {
        minX_ = maxX_ = p.x();
        minY_ = maxY_ = p.y();
        empty_ = false;
    } else {
        minX_ = std::min(minX_, p.x());
        maxX_ = std::max(maxX_, p.x());
        minY_ = std::min(minY_, p.y());
        maxY_ = std::max(maxY_, p.y());
    }
    const auto [x0, x1] = spread(minX_, maxX_, 1.0);
    const auto [y0, y1] = spread(minY_, maxY_, 1.0);
    axisX_->setRange(x0, x1);
    axisY_->setRange(y0, y1);
    axisY_->applyNiceNumbers();
    if (s == valuesSeries_)
        updateExtras();
}

void LineChart::rescale()
{
    empty_ = true;
    for (QLineSeries *s : std::as_const(series_))
        for (const QPointF &p : s->points()) {
            if (empty_) {
                minX_ = maxX_ = p.x();
                minY_ = maxY_ = p.y();
                empty_ = false;
                continue;
            }
            minX_ = std::min(minX_, p.x());
            maxX_ = std::max(maxX_, p.x());
            minY_ = std::min(minY_, p.y());
            maxY_ = std::max(maxY_, p.y());
        }
    if (empty_) {
        axisX_->setRange(0, 1);
        axisY_->setRange(0, 1);
        return;
    }
    const auto [x0, x1] = spread(minX_, maxX_, 1.0);
    const auto [y0, y1] = spread(minY_, maxY_, 1.0);
    axisX_->setRange(x0, x1);
    axisY_->setRange(y0, y1);
    axisY_->applyNiceNumbers();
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

void LineChart::setAxisTitles(const QString &x, const QString &y)
{
    axisX_->setTitleText(x);
    axisY_->setTitleText(y);
}

void LineChart::setAxisTitleFont(const QFont &font)
{
    axisX_->setTitleFont(font);
    axisY_->setTitleFont(font);
}

void LineChart::setAxisTitleColor(const QColor &color)
{
    axisX_->setTitleBrush(color);
    axisY_->setTitleBrush(color);
}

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
    const QMargins m(10, 10, 10 + right, 10 + bottom);
    if (chart()->margins() != m)
        chart()->setMargins(m); // placeExtras follows through plotAreaChanged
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
