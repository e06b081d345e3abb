// The register tab: the patients, each patient's daily urine volumes and
// each day's hourly volumes, in three grids with their navigators, the
// patient count, the day's hourly sum and the charts of both volumes.

#include "opn.h"

#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dblabel.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/fonts.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QSplitter>
#include <QVBoxLayout>

using platform::ui::DbGrid;
using platform::ui::DbLineChart;
using platform::ui::DbNavigator;
using platform::ui::NavButton;

namespace mestaval {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kAqua(0, 255, 255);

template <class T>
T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QVBoxLayout *column(QWidget *w, int margin = 0, int spacing = 0)
{
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(margin, margin, margin, margin);
    v->setSpacing(spacing);
    return v;
}

QLabel *redLabel(const char *name, const QString &text)
{
    auto *l = named(new QLabel(text), name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

DbNavigator *navigator(const char *name, platform::data::DataSource *source, const QList<NavButton> &buttons)
{
    // Flat, without hints; a delete asks the platform's question first.
    auto *n = named(new DbNavigator, name);
    n->setVisibleButtons(buttons);
    n->setFlat(true);
    n->setConfirmDelete(true);
    n->setDataSource(source);
    return n;
}

// The days' and the hours' navigators; neither offers Cancel.
const QList<NavButton> kDetailButtons = {NavButton::Prior, NavButton::Next, NavButton::Insert,
                                         NavButton::Delete, NavButton::Edit, NavButton::Post, NavButton::Refresh};

// Titles centred across and down.
DbGrid *grid(const char *name, platform::data::DataSource *source, const QList<DbGrid::Column> &columns)
{
    auto *g = named(new DbGrid, name);
    g->setDataSource(source);
    g->setColumns(columns);
    g->setHeaderAlignment(Qt::AlignCenter);
    return g;
}

// The 167 px wide list at the left of a group: the grid over its navigator.
QWidget *listPanel(const char *name, DbGrid *grid, DbNavigator *navigator)
{
    auto *panel = named(new QWidget, name);
    panel->setFixedWidth(167);
    auto *v = column(panel);
    v->addWidget(grid, 1);
    v->addWidget(navigator);
    return panel;
}

void listBesideChart(QGroupBox *group, QWidget *list, QWidget *chart)
{
    auto *h = new QHBoxLayout(group);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(2);
    h->addWidget(list);
    h->addWidget(chart, 1);
}

// A read-out of the query's one unnamed column: blank while it is NULL.
platform::ui::DbLedLabel *aggregateLed(const char *name, platform::data::DataSource *source)
{
    auto *led = named(new platform::ui::DbLedLabel, name);
    led->setHSegment(5);
    led->setVSegment(4);
    led->setThickness(1);
    led->setFixedSize(6 * led->cellSize().width(), led->cellSize().height());
    led->setDataSource(source);
    led->setFieldName(QStringLiteral("Expr1000"));
    return led;
}

// A caption in red beside a read-out, at the foot of a pane.
QFrame *readOutBar(const char *name, QLabel *caption, QWidget *readOut)
{
    auto *bar = named(new QFrame, name);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    h->setSpacing(6);
    h->addWidget(caption);
    h->addWidget(readOut);
    h->addStretch(1);
    return bar;
}

// One red line through the table's rows, by X; the look both charts share.
DbLineChart *volumeChart(const char *name, const char *series, const QString &title, const QColor &shade,
                         platform::data::DataSet *table, const QString &x, const QString &y)
{
    auto *chart = named(new DbLineChart, name);
    chart->series()->setObjectName(QLatin1String(series));
    chart->setTitle(title);
    chart->setTitleFont(platform::ui::pointFont(platform::ui::kArial, 8));
    chart->setTitleColor(Qt::white);
    chart->setLineColor(Qt::red);
    chart->setLegendVisible(false);
    chart->setBackgroundGradient(kSilver, shade);
    chart->setBackWall(Qt::white, true);
    chart->setFrame(4, true, 3);
    chart->setTable(table, x, y);
    chart->setMinimumSize(120, 90);
    return chart;
}

} // namespace

} // namespace mestaval

void TForm1::buildRegisterTab()
{
    using namespace mestaval;

    mestaval::column(TabSheet2)->addWidget(Panel5 = named(new QWidget, "Panel5"));
    LMD2PaneSplitCtrl1 = named(new QSplitter(Qt::Horizontal), "LMD2PaneSplitCtrl1");
    LMD2PaneSplitCtrl1->setChildrenCollapsible(false);
    mestaval::column(Panel5)->addWidget(LMD2PaneSplitCtrl1);

    // Left: the patients, their navigator and their count.
    GroupBox3 = named(new QGroupBox(QStringLiteral("Больной")), "GroupBox3");
    auto *left = mestaval::column(GroupBox3, 2, 2);
    DBGrid1 = grid("DBGrid1", DataSource1, {{QStringLiteral("fio"), QStringLiteral("Ф.И.О. больного")}});
    left->addWidget(DBGrid1, 1);
    DBNavigator1 = navigator("DBNavigator1", DataSource1,
                             {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                              NavButton::Insert, NavButton::Delete, NavButton::Edit, NavButton::Post});
    left->addWidget(DBNavigator1);
    Label28 = redLabel("Label28", QStringLiteral("Больных"));
    LMDDBLEDLabel2 = aggregateLed("LMDDBLEDLabel2", DataSource5);
    left->addWidget(Panel13 = readOutBar("Panel13", Label28, LMDDBLEDLabel2));
    LMD2PaneSplitCtrl1->addWidget(GroupBox3);

    auto *right = named(new QWidget, "LMD2PaneSplitCtrl1Pane2");
    auto *halves = mestaval::column(right);
    LMD2PaneSplitCtrl1->addWidget(right);

    // Upper half: the days, their navigator and chart.
    Panel6 = named(new QWidget, "Panel6");
    Panel6->setFixedHeight(164);
    GroupBox1 = named(new QGroupBox(QStringLiteral("Суточный диурез")), "GroupBox1");
    mestaval::column(Panel6)->addWidget(GroupBox1);
    DbGrid::Column day{QStringLiteral("SUT"), QStringLiteral("Дата"), 48};
    day.format = QStringLiteral("dd.MM.yy"); // a whole date in 48 px
    cxGrid1 = grid("cxGrid1", DataSource2, {day, {QStringLiteral("SUTML"), QStringLiteral("Кол. мочи(мл)"), 79}});
    cxGrid1->setScrollBars(Qt::Vertical);
    DBNavigator2 = navigator("DBNavigator2", DataSource2, kDetailButtons);
    Panel8 = listPanel("Panel8", cxGrid1, DBNavigator2);
    DBChart1 = volumeChart("DBChart1", "Series1", QStringLiteral("Динамика суточного диуреза"),
                           QColor(114, 114, 114), ADOTable2, QStringLiteral("SUT"), QStringLiteral("SUTML"));
    DBChart1->setPanelColor(kSilver);
    listBesideChart(GroupBox1, Panel8, DBChart1);
    halves->addWidget(Panel6);

    // Lower half: the hours of the current day, their sum and chart.
    Panel7 = named(new QWidget, "Panel7");
    GroupBox2 = named(new QGroupBox(QStringLiteral("Почасовой диурез")), "GroupBox2");
    mestaval::column(Panel7)->addWidget(GroupBox2);
    cxGrid2 = grid("cxGrid2", DataSource3,
                   {{QStringLiteral("VREMIA"), QStringLiteral("Время"), 48, DbGrid::Column::Time},
                    {QStringLiteral("ML"), QStringLiteral("Кол. мочи(мл)"), 79}});
    cxGrid2->setAutoRowHeight(true);
    DBNavigator3 = navigator("DBNavigator3", DataSource3, kDetailButtons);
    Panel9 = listPanel("Panel9", cxGrid2, DBNavigator3);
    Label27 = redLabel("Label27", QStringLiteral("Сумма (мл)"));
    LMDDBLEDLabel1 = aggregateLed("LMDDBLEDLabel1", DataSource4);
    Panel9->layout()->addWidget(Panel12 = readOutBar("Panel12", Label27, LMDDBLEDLabel1));
    DBChart2 = volumeChart("DBChart2", "Series2", QStringLiteral("Динамика почасового диуреза"),
                           QColor(122, 122, 122), ADOTable3, QStringLiteral("VREMIA"), QStringLiteral("ML"));
    listBesideChart(GroupBox2, Panel9, DBChart2);
    halves->addWidget(Panel7, 1);

    // The hourly chart names its day.
    LMDDBSimpleLabel1 = named(new platform::ui::DbLabel, "LMDDBSimpleLabel1");
    LMDDBSimpleLabel1->setFont(platform::ui::pointFont(platform::ui::kMsSansSerif, 8));
    QPalette aqua = LMDDBSimpleLabel1->palette();
    aqua.setColor(QPalette::WindowText, kAqua);
    LMDDBSimpleLabel1->setPalette(aqua);
    LMDDBSimpleLabel1->setAlignment(Qt::AlignCenter);
    LMDDBSimpleLabel1->setFixedSize(72, 16);
    LMDDBSimpleLabel1->setDataSource(DataSource2);
    LMDDBSimpleLabel1->setFieldName(QStringLiteral("SUT"));
    DBChart2->placeOver(LMDDBSimpleLabel1, Qt::AlignTop | Qt::AlignRight);

    LMD2PaneSplitCtrl1->setStretchFactor(1, 1);
    LMD2PaneSplitCtrl1->setSizes({169, 1000});

    connect(DBGrid1, &DbGrid::cellClicked, this, platform::guard([this] { DBGrid1CellClick(DBGrid1); }));
    connect(cxGrid1, &DbGrid::mouseEntered, this, platform::guard([this] { cxGrid1MouseEnter(cxGrid1); }));
}

// A click on a patient's cell shows that patient's days anew from the first,
// and that day's hours. Reopening stores a row still being edited first
// (asking its question) instead of dropping it; a refused store keeps the
// row in editing and nothing is read anew.
void TForm1::DBGrid1CellClick(QObject *)
{
    ADOTable2->reopen();
    ADOTable3->reopen();
}

// The pointer entering the daily grid reads the current day's hours anew.
void TForm1::cxGrid1MouseEnter(QObject *)
{
    ADOTable3->reopen();
}
