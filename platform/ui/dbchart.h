#pragma once
// Line charts. DbLineChart draws one line through the rows of a data set
// (x and y taken from two fields) and follows the data set. LineChart is
// filled point by point by program code and can list the values of one
// series as its legend.

#include "platform/data/dataset.h"

#include <QChartView>
#include <QLineSeries>
#include <QColor>
#include <QFont>
#include <QPointer>

class QAbstractAxis;
class QDateTimeAxis;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace platform::ui {

class ValuesLegendItem;

// What both charts share: title, background, plot area and legend.
// Flat, without point markers.
class ChartViewBase : public QChartView {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

public:
    explicit ChartViewBase(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QString text() const { return title(); }
    void setTitleFont(const QFont &font);
    void setTitleColor(const QColor &color);

    // Background shaded from top to bottom.
    void setBackgroundGradient(const QColor &from, const QColor &to);
    void setBackgroundColor(const QColor &color);
    // The back wall behind the lines.
    void setPlotAreaColor(const QColor &color);

    void setLegendVisible(bool visible);
    bool isLegendVisible() const { return legendVisible_; }

protected:
    virtual void legendVisibilityChanged() {}
    static void plainNumbers(QValueAxis *axis); // "36,6" rather than "36.60"

private:
    bool legendVisible_ = false;
};

class DbLineChart : public ChartViewBase {
    Q_OBJECT
public:
    explicit DbLineChart(QWidget *parent = nullptr);

    // Points (x, y) of every row with both values, in ascending x. A
    // date-time x goes on a date axis (milliseconds since the epoch).
    void setTable(platform::data::DataSet *dataSet, const QString &xField, const QString &yField);
    platform::data::DataSet *table() const { return dataSet_; }

    QLineSeries *series() const { return series_; }
    QList<QPointF> points() const;
    QAbstractAxis *axisX() const { return axisX_; }
    QValueAxis *axisY() const { return axisY_; }

    void setLineColor(const QColor &color);
    // Label format of a date axis ("dd.MM.yyyy" unless set).
    void setDateFormat(const QString &format);

    // Reads the rows anew; done by itself when the data set changes.
    void redraw();

private:
    void useAxisX(bool dates);

    QPointer<platform::data::DataSet> dataSet_;
    QString xField_, yField_;
    QLineSeries *series_;
    QAbstractAxis *axisX_ = nullptr;
    QValueAxis *axisY_;
    QString dateFormat_ = QStringLiteral("dd.MM.yyyy");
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

    void setAxisTitles(const QString &x, const QString &y);
    void setAxisTitleFont(const QFont &font);
    void setAxisTitleColor(const QColor &color);
    QValueAxis *axisX() const { return axisX_; }
    QValueAxis *axisY() const { return axisY_; }

    // The legend lists one entry per point of this series, with its value,
    // instead of one entry per series; nullptr returns to the latter.
    void setValuesLegend(QLineSeries *series);
    QLineSeries *valuesLegendSeries() const { return valuesSeries_; }
    // The entries of that list as shown.
    QStringList valuesLegendEntries() const;

    // Fits the axes to the points; done by itself as points change.
    void rescale();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void legendVisibilityChanged() override;

private:
    void pointAdded(QLineSeries *s, int index);
    void updateExtras();
    void placeExtras();

    QList<QLineSeries *> series_;
    QValueAxis *axisX_;
    QValueAxis *axisY_;
    QGraphicsSimpleTextItem *foot_;
    ValuesLegendItem *values_;
    QPointer<QLineSeries> valuesSeries_;
    bool empty_ = true;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

} // namespace platform::ui
