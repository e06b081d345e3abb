// Line charts over a throw-away table and filled by program code: points in
// x order, axes that span the points with labels that are never cut short
// (numbers, dates, times of day), the frame settings, and a field label laid
// over a chart. Leaves render_dbchart.png (a time-of-day and a date chart at
// 400 x 160) and render_linechart.png in the working directory.

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/table.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dblabel.h"

#include <QCategoryAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <cmath>

using namespace platform::data;
using platform::ui::ChartScale;
using platform::ui::ChartViewBase;
using platform::ui::DbLabel;
using platform::ui::DbLineChart;
using platform::ui::LineChart;
using testsupport::TempDb;

namespace {

// Table m: a date-time t, a number n and a value v, rows as given.
struct Db {
    // The rows text is appended to the CREATE statement, so its INSERTs run after table m exists.
    // Every name passed to addField below matches a column of that statement.
    explicit Db(const QString &rows)
        : file(QStringLiteral("CREATE TABLE m (id INTEGER PRIMARY KEY, t TEXT, n REAL, v REAL);") + rows),
          conn(file.path()), table(&conn, QStringLiteral("m")), source(&table)
    {
        // Fields are declared before open(). t is a DateTime field over a TEXT column, and the
        // date and time cases below depend on its strings such as '2024-03-01 00:00:00' being read
        // as date-times.
        table.addField(QStringLiteral("id"), FieldKind::AutoInc);
        table.addField(QStringLiteral("t"), FieldKind::DateTime);
        table.addField(QStringLiteral("n"), FieldKind::Float);
        table.addField(QStringLiteral("v"), FieldKind::Float);
        table.open();
    }
    // Members are built in declaration order, and that order is required: conn takes file.path(),
    // table takes &conn, and source takes &table. Moving file below conn would pass conn the path
    // of a TempDb that is not built yet.
    TempDb file;
    Connection conn;
    Table table;
    DataSource source;
};

// Builds one INSERT per pair, taking values[i] for times[i], so values needs at least as many
// entries as times. For example, ({"2024-03-01 00:00:00"}, {1200}) gives INSERT INTO m (t, v)
// VALUES ('2024-03-01 00:00:00', 1200); and leaves n NULL.
QString insertTimes(const QStringList &times, const QList<double> &values)
{
    QString sql;
    for (int i = 0; i < times.size(); ++i)
        sql += QStringLiteral("INSERT INTO m (t, v) VALUES ('%1', %2);").arg(times[i]).arg(values[i]);
    return sql;
}

// Every text the chart draws (title, axis labels) as a person sees it: a
// text reaching past the chart's edge counts as cut.
QStringList drawnTexts(const ChartViewBase &chart)
{
    QStringList texts;
    // The chart rectangle is widened by half a pixel on each side. Without this, a label whose
    // rounded bounds sit exactly on the chart's edge would be reported as cut.
    const QRectF whole = chart.chart()->geometry().adjusted(-0.5, -0.5, 0.5, 0.5);
    // Only visible items of the two text item kinds are read. Every other graphics item in the
    // scene is skipped.
    for (QGraphicsItem *item : chart.scene()->items()) {
        if (!item->isVisible())
            continue;
        QString text;
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(item))
            text = t->toPlainText();
        else if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            text = t->text();
        else
            continue;
        // Empty texts are kept without a marker. A text whose scene bounds are not wholly inside
        // the chart gets "..." appended, so anyCut treats it like a label Qt has elided.
        if (!text.isEmpty() && !whole.contains(item->sceneBoundingRect()))
            text += QLatin1String("...");
        texts << text;
    }
    return texts;
}

// Returns true when any text holds the single ellipsis character U+2026 (as an elided label
// carries) or the three dots that drawnTexts appends. An empty list gives false.
bool anyCut(const QStringList &texts)
{
    for (const QString &t : texts)
        if (t.contains(QChar(0x2026)) || t.contains(QLatin1String("...")))
            return true;
    return false;
}

// As the programs set their data charts up: a grey gradient, a framed
// clear back wall, a lowered bevel with a border, a white title.
void dressLikeAProgram(ChartViewBase &chart, const QString &title)
{
    chart.setTitle(title);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    chart.setTitleFont(f);
    chart.setTitleColor(Qt::white);
    chart.setBackgroundGradient(QColor(0xC0, 0xC0, 0xC0), QColor(114, 114, 114));
    chart.setBackWall(Qt::white, true);
    chart.setPanelColor(QColor(0xC0, 0xC0, 0xC0));
    // The 4 here is read back as lineWidth() 4, and together with the 3 it makes up the inset of 4
    // + 3 + 4 used in frameAndFieldLabelOverChart.
    chart.setFrame(4, true, 3);
}

} // namespace

class TestDbChart : public QObject {
    Q_OBJECT

private slots:
    // The expected labels are written for this locale: dd.MM.yyyy dates and decimal commas such as
    // "0,5". cleanupTestCase sets the C locale back once all tests have run.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void drawsRowsInXOrderAndFollowsTable();
    void dateTimeAxes_data();
    void dateTimeAxes();
    void numberAxesInGeneralFormat();
    void frameAndFieldLabelOverChart();
    void renderAndLook();
};

void TestDbChart::drawsRowsInXOrderAndFollowsTable()
{
    // The rows are out of x order, and two of them have a NULL in one column. The expected points
    // keep only rows with both n and v, sorted by n. The value field is passed as "V", yet the
    // points carry v's values.
    Db db(QStringLiteral("INSERT INTO m (n, v) VALUES (3, 30), (1, 10), (2, NULL), (NULL, 5), (2, 20);"));
    DbLineChart chart;
    chart.setTable(&db.table, QStringLiteral("n"), QStringLiteral("V"));
    QCOMPARE(chart.points(), (QList<QPointF>{{1, 10}, {2, 20}, {3, 30}}));
    QCOMPARE(chart.scaleX(), ChartScale::Number);
    QVERIFY(chart.axisY()->min() <= 10 && chart.axisY()->max() >= 30);

    // A stored change, a new row, a dropped one.
    db.table.moveTo(1); // (1, 10)
    // The edit is stored through the table alone. The chart's points change without any call on
    // the chart.
    db.table.edit();
    db.table.fieldByName(QStringLiteral("v"))->setValue(15.0);
    db.table.post();
    QCOMPARE(chart.points(), (QList<QPointF>{{1, 15}, {2, 20}, {3, 30}}));
    // The new row has x 0, below every other row. It becomes the first point and pulls the x axis
    // minimum down to 0 and the y maximum up to at least 40.
    db.table.append();
    db.table.fieldByName(QStringLiteral("n"))->setValue(0);
    db.table.fieldByName(QStringLiteral("v"))->setValue(40.0);
    db.table.post();
    QCOMPARE(chart.points().first(), QPointF(0, 40));
    QVERIFY(chart.axisY()->max() >= 40);
    QCOMPARE(chart.axisX()->min(), 0.0);
    // The expected list after the delete shows that the (0, 40) row was the one removed.
    db.table.last();
    db.table.deleteRecord();
    QCOMPARE(chart.points(), (QList<QPointF>{{1, 15}, {2, 20}, {3, 30}}));

    // Closing the table empties the points. Reopening reads the three rows back from the file, the
    // stored 15 included.
    db.table.close();
    QVERIFY(chart.points().isEmpty());
    db.table.open();
    QCOMPARE(chart.points().size(), 3);
}

void TestDbChart::dateTimeAxes_data()
{
    // An empty lastLabel leaves the last label unchecked. minLabels is a lower bound on how many
    // horizontal labels are drawn.
    QTest::addColumn<QStringList>("stored"); // in table order
    QTest::addColumn<int>("scale");          // ChartScale
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("lastLabel");
    QTest::addColumn<int>("minLabels");

    // The expected bounds are whole or half hours around the points. A single time gets one hour
    // on each side (08:00 gives 07:00 to 09:00), and a single date gets one day on each side
    // (01.03.2024 gives 29.02.2024 to 02.03.2024).
    QTest::newRow("hours of a morning, out of order")
        << QStringList{"1899-12-30 10:00:00", "1899-12-30 08:00:00", "1899-12-30 12:00:00", "1899-12-30 09:30:00"}
        << int(ChartScale::TimeOfDay) << "08:00" << "12:00" << 3;
    QTest::newRow("times off the hour span the points")
        << QStringList{"1899-12-30 07:40:00", "1899-12-30 11:10:00"} << int(ChartScale::TimeOfDay) << "07:30"
        << "11:30" << 3;
    QTest::newRow("a whole day ends at 24:00")
        << QStringList{"1899-12-30 00:00:00", "1899-12-30 06:00:00", "1899-12-30 23:30:00"}
        << int(ChartScale::TimeOfDay) << "00:00" << "24:00" << 3;
    QTest::newRow("one time stands in the middle")
        << QStringList{"1899-12-30 08:00:00"} << int(ChartScale::TimeOfDay) << "07:00" << "09:00" << 3;
    QTest::newRow("times of one calendar day")
        << QStringList{"2024-03-01 14:00:00", "2024-03-01 18:00:00"} << int(ChartScale::TimeOfDay) << "14:00"
        << "18:00" << 3;
    QTest::newRow("ten days") << QStringList{"2024-03-10 00:00:00", "2024-03-01 00:00:00", "2024-03-05 00:00:00"}
                              << int(ChartScale::Date) << "01.03.2024" << "" << 3;
    QTest::newRow("one date") << QStringList{"2024-03-01 00:00:00"} << int(ChartScale::Date) << "29.02.2024"
                              << "02.03.2024" << 3;
    QTest::newRow("two years") << QStringList{"2023-01-01 00:00:00", "2024-12-31 00:00:00"}
                               << int(ChartScale::Date) << "01.01.2023" << "" << 2;
}

void TestDbChart::dateTimeAxes()
{
    QFETCH(QStringList, stored);
    QFETCH(int, scale);
    QFETCH(QString, firstLabel);
    QFETCH(QString, lastLabel);
    QFETCH(int, minLabels);
    QList<double> values;
    // Each stored time gets its own value: 10, 11, 12 and so on.
    for (int i = 0; i < stored.size(); ++i)
        values << 10 + i;
    Db db(insertTimes(stored, values));
    DbLineChart chart;
    dressLikeAProgram(chart, QStringLiteral("Динамика"));
    chart.setTable(&db.table, QStringLiteral("t"), QStringLiteral("v"));
    chart.resize(400, 160);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Events are processed after the window is exposed, so the axes and label items are laid out
    // before they are read.
    QCoreApplication::processEvents();

    QCOMPARE(int(chart.scaleX()), scale);
    const QList<QPointF> pts = chart.points();
    QCOMPARE(pts.size(), stored.size());
    for (int i = 1; i < pts.size(); ++i)
        QVERIFY(pts[i - 1].x() <= pts[i].x());
    // The axis spans the points, and they take more than a corner of it.
    QVERIFY(chart.axisX()->min() <= pts.first().x() && chart.axisX()->max() >= pts.last().x());
    // The points must cover more than half of the axis range. Example: 07:40 to 11:10 is 3.5 hours
    // on a 07:30 to 11:30 axis of 4 hours, a ratio of 0.875. A single point is skipped because its
    // span is zero.
    if (pts.size() > 1)
        QVERIFY((pts.last().x() - pts.first().x()) / (chart.axisX()->max() - chart.axisX()->min()) > 0.5);

    const QStringList labels = chart.axisLabels(Qt::Horizontal);
    QVERIFY2(labels.size() >= minLabels, qPrintable(labels.join(' ')));
    QCOMPARE(labels.first(), firstLabel);
    if (!lastLabel.isEmpty())
        QCOMPARE(labels.last(), lastLabel);
    // Turning the labels into a set drops duplicates, so a smaller set means two ticks were given
    // the same text.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()); // no label twice
    const QStringList drawn = drawnTexts(chart);
    QVERIFY2(!anyCut(drawn), qPrintable(drawn.join(" | ")));
    // Each label must appear exactly as drawn. A cut label would carry "..." and fail this match.
    for (const QString &l : labels)
        QVERIFY2(drawn.contains(l), qPrintable(l + " in " + drawn.join(" | ")));
    // No label touches another: the lowest value's stands clear of the first date's.
    QList<QGraphicsSimpleTextItem *> texts;
    // Only QGraphicsSimpleTextItem items are compared pair by pair. Any two whose scene rectangles
    // intersect fail the test and are named in the message.
    for (QGraphicsItem *item : chart.scene()->items())
        if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(item); t && t->isVisible() && !t->text().isEmpty())
            texts << t;
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            QVERIFY2(!texts[i]->sceneBoundingRect().intersects(texts[j]->sceneBoundingRect()),
                     qPrintable(texts[i]->text() + " on " + texts[j]->text()));
}

void TestDbChart::numberAxesInGeneralFormat()
{
    // This is a plain LineChart with no table behind it. Its two series are filled directly, ten
    // points each at x 1 to 10.
    LineChart chart;
    QLineSeries *s = chart.addSeries(QStringLiteral("x"), Qt::red);
    QLineSeries *norm = chart.addSeries(QStringLiteral("норма"), Qt::green);
    const double values[] = {2.5, 3, 3.25, 4, 3.5, 2.75, 2, 1.75, 1.5, 0.25};
    for (int day = 1; day <= 10; ++day) {
        s->append(day, values[day - 1]);
        norm->append(day, 1.5);
    }
    chart.resize(660, 330);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // QTRY_COMPARE waits until the axes have been rescaled to the points after the chart is shown.
    // The checks below read that rescaled range.
    QTRY_COMPARE(chart.axisX()->max(), 10.0);

    // Whole x values: whole labels, the range exactly the points'.
    QCOMPARE(chart.axisX()->min(), 1.0);
    // With whole x values from 1 to 10, each day gets exactly one label, with no decimals and no
    // padding beyond the points.
    QCOMPARE(chart.axisLabels(Qt::Horizontal),
             (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // y: the points' range on whole steps, labels without fixed decimals.
    const QStringList ys = chart.axisLabels(Qt::Vertical);
    QVERIFY(chart.axisY()->min() <= 0.25 && chart.axisY()->max() >= 4);
    // "0,5" takes its comma from the Russian locale. Whole steps show as "1", never "1,0" or
    // "1,00".
    QVERIFY2(ys.contains("0,5") && ys.contains("1") && !ys.contains("1,0") && !ys.contains("1,00"),
             qPrintable(ys.join(' ')));
    QVERIFY(!anyCut(drawnTexts(chart)));

    // Nothing drawn, then one point: the range still shows it.
    chart.clearSeries();
    // Even with no points, the x axis still carries at least two labels.
    QVERIFY(chart.axisLabels(Qt::Horizontal).size() >= 2);
    s->append(7, -5);
    // The range is only checked after rescale(). A single point at (7, -5) must lie strictly
    // inside both axes, not on their ends.
    chart.rescale();
    QVERIFY(chart.axisX()->min() < 7 && chart.axisX()->max() > 7);
    QVERIFY(chart.axisY()->min() < -5 && chart.axisY()->max() > -5);
}

void TestDbChart::frameAndFieldLabelOverChart()
{
    // Two rows on consecutive days. The field label below shows the current row's t as a date.
    Db db(insertTimes({"2024-03-01 00:00:00", "2024-03-02 00:00:00"}, {1200, 900}));
    DbLineChart chart;
    dressLikeAProgram(chart, QStringLiteral("Динамика почасового диуреза"));
    QCOMPARE(chart.panelColor(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(chart.lineWidth(), 4);
    QCOMPARE(chart.frameShadow(), QFrame::Sunken);
    QVERIFY(chart.chart()->legend()->isVisible() == false);
    QVERIFY(chart.chart()->plotAreaBackgroundBrush().style() == Qt::NoBrush);

    // The label is created without a parent. The check after show() confirms that placeOver makes
    // the chart its parent.
    auto *day = new DbLabel;
    day->setObjectName(QStringLiteral("LMDDBSimpleLabel1"));
    day->setAlignment(Qt::AlignCenter);
    day->setDataSource(&db.source);
    day->setFieldName(QStringLiteral("t"));
    day->resize(70, 16);
    // The label is placed before the chart has a size. The position checks below show it keeps to
    // the top right corner through later resizes.
    chart.placeOver(day, Qt::AlignTop | Qt::AlignRight);
    chart.resize(400, 160);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    QCOMPARE(day->parentWidget(), &chart);
    QVERIFY(day->isVisible());
    QCOMPARE(day->text(), QStringLiteral("01.03.2024"));
    db.table.next();
    QCOMPARE(day->text(), QStringLiteral("02.03.2024"));
    // In the top right corner, inside the bevel and the border, also after a resize.
    const int inset = 4 + 3 + 4;
    // Example at width 400: topRight is x = 400 - 1 - 11 = 388 and y = 11, counting the 4 + 3 + 4
    // inset.
    QCOMPARE(day->geometry().topRight(), QPoint(400 - 1 - inset, inset));
    chart.resize(520, 200);
    QCOMPARE(day->geometry().topRight(), QPoint(520 - 1 - inset, inset));
    // childAt at the label's centre returns the label itself, so nothing of the chart is drawn
    // above it.
    QCOMPARE(chart.childAt(day->geometry().center()), day);
    // The panel colour shows in the border between bevel and chart.
    const QImage img = chart.grab().toImage();
    // x 5 lies past the 4-pixel bevel, inside the 3-pixel border, at y 80 of the 200-pixel-high
    // chart.
    QCOMPARE(QColor(img.pixel(5, 80)), QColor(0xC0, 0xC0, 0xC0));

    // A grid line across the plot at every tick, and none between them.
    const QImage plot = chart.viewport()->grab().toImage();
    const double midY = chart.chart()->plotArea().center().y();
    const QStringList ticks = chart.axisLabels(Qt::Horizontal);
    QVERIFY(ticks.size() >= 2);
    for (const QString &tick : ticks) {
        // Each tick is mapped through its label's category end value to a scene x, at the plot's
        // vertical middle. The y of 0 given here is not used.
        const QPointF at = chart.chart()->mapToPosition(QPointF(chart.axisX()->endValue(tick), 0), chart.series());
        const QPoint px = chart.mapFromScene(QPointF(std::round(at.x()), midY));
        const auto lineAt = [&](int x) {
            // A grid line pixel differs from the pixels 4 to its left and 4 to its right. One
            // pixel of slack on either side of px allows for rounding.
            return plot.pixel(x, px.y()) != plot.pixel(x - 4, px.y()) && plot.pixel(x, px.y()) != plot.pixel(x + 4, px.y());
        };
        QVERIFY2(lineAt(px.x()) || lineAt(px.x() - 1) || lineAt(px.x() + 1), qPrintable(tick));
    }

    // Without a title, the label has the room above the plot, however tall.
    day->resize(70, 30);
    chart.setTitle(QString());
    // QTRY_VERIFY waits for the relayout after the title is removed. The 30-pixel label must then
    // end above the plot area, measured inside the inset.
    QTRY_VERIFY(day->geometry().bottom() < inset + chart.chart()->plotArea().top());
}

void TestDbChart::renderAndLook()
{
    // Both grabs are collected in images and saved together as a single sheet at the end.
    QList<QImage> images;
    Db hours(insertTimes({"1899-12-30 12:00:00", "1899-12-30 08:00:00", "1899-12-30 10:00:00",
                          "1899-12-30 09:00:00", "1899-12-30 11:00:00"},
                         {60, 120, 45, 80, 100}));
    DbLineChart byHour;
    dressLikeAProgram(byHour, QStringLiteral("Динамика почасового диуреза"));
    byHour.setLineColor(Qt::red);
    byHour.setTable(&hours.table, QStringLiteral("t"), QStringLiteral("v"));
    // A plain QLabel not tied to any data. It is placed the same way as the DbLabel above.
    auto *day = new QLabel(QStringLiteral("01.03.2024"));
    day->setStyleSheet(QStringLiteral("color: aqua"));
    day->adjustSize();
    byHour.placeOver(day, Qt::AlignTop | Qt::AlignRight);
    byHour.resize(400, 160);
    byHour.show();
    QVERIFY(QTest::qWaitForWindowExposed(&byHour));
    QCoreApplication::processEvents();
    images << byHour.grab().toImage();

    QStringList days;
    QList<double> volumes;
    // Days run from 10 down to 1, so rows are stored in reverse date order. Example values: d = 10
    // gives 900 + 70 * 0 = 900, d = 9 gives 63 % 5 = 3 and so 1110, and d = 1 gives 7 % 5 = 2 and
    // so 1040. All values fall between 900 and 1180.
    for (int d = 10; d >= 1; --d) {
        days << QStringLiteral("2024-03-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0'));
        volumes << 900 + 70 * ((d * 7) % 5);
    }
    Db daily(insertTimes(days, volumes));
    DbLineChart byDay;
    dressLikeAProgram(byDay, QStringLiteral("Динамика суточного диуреза"));
    byDay.setLineColor(Qt::red);
    byDay.setTable(&daily.table, QStringLiteral("t"), QStringLiteral("v"));
    byDay.resize(400, 160);
    byDay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&byDay));
    QCoreApplication::processEvents();
    images << byDay.grab().toImage();
    // The cut check runs only after both charts are shown and laid out.
    QVERIFY2(!anyCut(drawnTexts(byHour)), qPrintable(drawnTexts(byHour).join(" | ")));
    QVERIFY2(!anyCut(drawnTexts(byDay)), qPrintable(drawnTexts(byDay).join(" | ")));
    // saveSheet's result is checked, so a failed write fails the test.
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_dbchart.png"), images));
}

QTEST_MAIN(TestDbChart)
#include "tst_dbchart.moc"
