#pragma once
// Line charts. DbLineChart draws one line through the rows of a data set
// (x and y taken from two fields) and follows the data set. LineChart is
// filled point by point by program code and can list the values of one
// series as its legend.
//
// Both scale their axes to the points and label them so that no label is
// ever cut short: numbers in the general number format, dates as
// "dd.MM.yyyy", times of day as "HH:mm"; the number of labels follows the
// room the chart has.

#include "platform/data/dataset.h"

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QLineSeries>
#include <QList>
#include <QPointer>
#include <memory>

class QCategoryAxis;
class QGraphicsSimpleTextItem;

namespace platform::ui {

class DeferredWork;
class LabelMetrics;
class GridItem;
class ValuesLegendItem;

// What the values along an axis are.
enum class ChartScale {
    Number,
    Date,      // days since 1899-12-30 (fraction: time of day)
    TimeOfDay, // the same, all points within one day
};

// What both charts share: title, background, frame, plot area, legend,
// widgets laid over the chart, and the two labelled axes. Flat, without
// point markers.
class ChartViewBase : public QChartView {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

public:
    explicit ChartViewBase(QWidget *parent = nullptr);
    ~ChartViewBase() override;

    void setTitle(const QString &title);
    QString title() const;
    QString text() const { return title(); }
    void setTitleFont(const QFont &font);
    void setTitleColor(const QColor &color);

    // Background shaded from top to bottom.
    void setBackgroundGradient(const QColor &from, const QColor &to);
    void setBackgroundColor(const QColor &color);
    // The back wall behind the lines, filled in a colour.
    void setPlotAreaColor(const QColor &color);
    // The back wall framed; a clear brush leaves the background showing through.
    void setBackWall(const QColor &color, bool clearBrush);

    // The panel around the chart: a bevel of bevelWidth px (lowered or
    // raised) outside, then a border of borderWidth px in the panel colour.
    void setFrame(int bevelWidth, bool lowered, int borderWidth);
    void setPanelColor(const QColor &color);
    QColor panelColor() const;

    void setLegendVisible(bool visible);
    bool isLegendVisible() const { return legendVisible_; }

    // Lays a widget (a label naming what is drawn) over the chart at a
    // corner, `margin` px in from the edges; it keeps that place as the
    // chart or the widget is resized. The chart takes the widget over.
    void placeOver(QWidget *widget, Qt::Alignment corner, const QPoint &margin = QPoint(4, 4));

    // The axes carry the range and the grid lines; the chart draws their
    // labels and titles itself, so that none is hidden or cut short. Read
    // here, they have caught up with the points.
    QCategoryAxis *axisX() const;
    QCategoryAxis *axisY() const;
    ChartScale scaleX() const { return scaleX_; }
    // The labels along an axis, as drawn.
    QStringList axisLabels(Qt::Orientation orientation) const;
    void setAxisLabelFont(const QFont &font);
    void setAxisTitles(const QString &x, const QString &y);
    void setAxisTitleFont(const QFont &font);
    void setAxisTitleColor(const QColor &color);

    // A date-time as a value along a date or time-of-day axis, and back.
    static double toChartValue(const QDateTime &dt);
    static QDateTime fromChartValue(double value);

    // Fits the axes to the points now; otherwise done by itself as points
    // and sizes change: once after a burst of changes, and for a hidden
    // chart when it shows or its axes are read.
    void rescale();

signals:
    // The left button released over the chart.
    void clicked();

protected:
    void attachSeries(QXYSeries *series);
    void setScaleX(ChartScale scale);
    // Fits the axes once the present burst of changes is over.
    void scheduleRescale();
    // Margins around the chart a subclass wants (room for its own items);
    // the chart adds what the first and last axis labels need.
    void setChartMargins(const QMargins &margins);
    virtual void legendVisibilityChanged() {}
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Does a rescale still pending.
    void settle() const;

private:
    struct Overlay {
        QPointer<QWidget> widget;
        Qt::Alignment corner;
        QPoint margin;
    };
    void fitLabels();
    void placeLabels();
    // Between the plot and the x labels.
    double xLabelsGap() const;
    void placeOverlays();
    void fitChartToViewport();

    QCategoryAxis *axisX_;
    QCategoryAxis *axisY_;
    QList<QXYSeries *> attached_;
    ChartScale scaleX_ = ChartScale::Number;
    QList<Overlay> overlays_;
    QMargins baseMargins_{10, 10, 10, 10};
    QFont labelFont_;
    std::unique_ptr<LabelMetrics> metrics_;
    QList<QGraphicsSimpleTextItem *> labelsX_, labelsY_;
    QGraphicsSimpleTextItem *titleX_;
    QGraphicsSimpleTextItem *titleY_;
    GridItem *grid_;
    bool legendVisible_ = false;
    bool rescalePending_ = false;
    DeferredWork *rescaleLater_ = nullptr;
    bool fitting_ = false;
    // The points' extent; empty_ when there are none.
    bool empty_ = true;
    bool wholeX_ = true, wholeY_ = true; // every x (y) a whole number
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

class DbLineChart : public ChartViewBase {
    Q_OBJECT
public:
    explicit DbLineChart(QWidget *parent = nullptr);

    // Points (x, y) of every row with both values, in ascending x. A
    // date-time x goes on a date axis, or on a time-of-day axis when all
    // points fall within one day (a time field's rows on 1899-12-30).
    void setTable(platform::data::DataSet *dataSet, const QString &xField, const QString &yField);
    platform::data::DataSet *table() const { return dataSet_; }

    QLineSeries *series() const { return series_; }
    QList<QPointF> points() const;

    void setLineColor(const QColor &color);

    // Reads the rows anew; done by itself when the data set changes.
    void redraw();

private:
    QPointer<platform::data::DataSet> dataSet_;
    QString xField_, yField_;
    QLineSeries *series_;
};

class LineChart : public ChartViewBase {
    Q_OBJECT
public:
    explicit LineChart(QWidget *parent = nullptr);
    ~LineChart() override;

    // A new, empty line; the program appends its points. The axes follow
    // the points of all lines.
    QLineSeries *addSeries(const QString &title, const QColor &color);
    QList<QLineSeries *> seriesList() const { return series_; }
    // Empties every line; the lines themselves, their titles and colours stay.
    void clearSeries();

    // A text under the plot.
    void setFoot(const QString &text);
    QString foot() const;
    void setFootFont(const QFont &font);
    void setFootColor(const QColor &color);

    // The legend lists one entry per point of this series, with its value,
    // instead of one entry per series; nullptr returns to the latter.
    void setValuesLegend(QLineSeries *series);
    QLineSeries *valuesLegendSeries() const { return valuesSeries_; }
    // The entries of that list as shown.
    QStringList valuesLegendEntries() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void legendVisibilityChanged() override;

private:
    void updateExtras();
    void placeExtras();

    QList<QLineSeries *> series_;
    QGraphicsSimpleTextItem *foot_;
    ValuesLegendItem *values_;
    QPointer<QLineSeries> valuesSeries_;
};

} // namespace platform::ui
