// The register of the working page: the patient pane, the glucose grids and
// charts of "Динамика глюкозы", the pH pages of "Кетоацидоз", and the
// handlers that read the results, readings and count anew.

#include "gluc.h"
#include "glucparts.h"

#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dblabel.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ledlabel.h"
#include "platform/ui/pagecontrol.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::DataSource;
using platform::ui::DbGrid;
using platform::ui::DbLineChart;
using platform::ui::DbNavigator;
using platform::ui::NavButton;
using Col = DbGrid::Column;

namespace tirabon {

namespace {

const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);
constexpr int kNavigatorHeight = 22;

DbGrid *grid(const char *name, DataSource *source, const QList<Col> &columns)
{
    auto *g = new DbGrid;
    g->setObjectName(QString::fromLatin1(name));
    g->setHeaderAlignment(Qt::AlignCenter);
    g->setDataSource(source);
    g->setColumns(columns);
    return g;
}

// Flat, without hints, the delete asked first; the buttons share the width
// they are given rather than widen their pane.
DbNavigator *navigator(const char *name, DataSource *source, const QList<NavButton> &buttons)
{
    auto *n = new DbNavigator;
    n->setObjectName(QString::fromLatin1(name));
    n->setDataSource(source);
    n->setVisibleButtons(buttons);
    n->setFlat(true);
    n->setConfirmDelete(true);
    n->setShowHints(false);
    n->setFixedHeight(kNavigatorHeight);
    for (NavButton b : buttons)
        n->button(b)->setMinimumSize(14, kNavigatorHeight);
    return n;
}

const QList<NavButton> kFullNavigator{NavButton::First, NavButton::Prior, NavButton::Next,
                                      NavButton::Last,  NavButton::Insert, NavButton::Delete,
                                      NavButton::Edit,  NavButton::Post,   NavButton::Cancel};
const QList<NavButton> kShortNavigator{NavButton::Prior,  NavButton::Next, NavButton::Insert,
                                       NavButton::Delete, NavButton::Edit, NavButton::Post};

struct ChartDesign {
    const char *name;
    const char *series;
    DataSet *table;
    const char *x;
    const char *y;
    QString title; // none when empty
    QColor line;
    int grey;      // the gradient runs from silver down to this grey
};

DbLineChart *chart(const ChartDesign &d)
{
    auto *c = new DbLineChart;
    c->setObjectName(QString::fromLatin1(d.name));
    c->series()->setObjectName(QString::fromLatin1(d.series));
    if (!d.title.isEmpty()) {
        c->setTitle(d.title);
        c->setTitleFont(platform::ui::pointFont(platform::ui::kArial, 8));
        c->setTitleColor(Qt::white);
    }
    c->setBackgroundGradient(kSilver, QColor(d.grey, d.grey, d.grey));
    c->setBackWall(Qt::white, true);
    c->setLegendVisible(false);
    c->setLineColor(d.line);
    c->setTable(d.table, QString::fromLatin1(d.x), QString::fromLatin1(d.y));
    c->setMinimumSize(60, 60);
    return c;
}

// The date of the current result, laid over a chart of its readings.
platform::ui::DbLabel *dateLabel(const char *name, DataSource *results, Qt::Alignment textAlignment)
{
    auto *l = new platform::ui::DbLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setDataSource(results);
    l->setFieldName(QStringLiteral("data"));
    l->setFont(platform::ui::pointFont(platform::ui::kMsSansSerif, 8));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kAqua);
    l->setPalette(pal);
    l->setAlignment(textAlignment | Qt::AlignVCenter);
    // Room for a date with a time of day.
    l->setFixedSize(l->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 4,
                    l->fontMetrics().height());
    return l;
}

// A panel of a fixed width on the left of area, the chart filling the rest;
// returns the panel's layout, top to bottom.
QBoxLayout *besideChart(QWidget *area, int margin, QFrame *&left, const char *leftName, int leftWidth,
                        QWidget *chart)
{
    auto *row = fill<QHBoxLayout>(area, margin);
    left = holder(leftName);
    left->setFixedWidth(leftWidth);
    row->addWidget(left);
    row->addWidget(chart, 1);
    return fill<QVBoxLayout>(left, 0, 1);
}

} // namespace

} // namespace tirabon

using tirabon::caption;
using tirabon::chart;
using tirabon::fill;
using tirabon::grid;
using tirabon::group;
using tirabon::holder;
using tirabon::navigator;

void TForm1::buildPatientPane()
{
    auto *pane = fill<QVBoxLayout>(Panel5, 2, 2);

    GroupBox1 = group("GroupBox1", QStringLiteral("Больные"));
    pane->addWidget(GroupBox1, 1);
    auto *list = fill<QVBoxLayout>(GroupBox1, 3, 2);
    // The platform's own grid: titles, row indicator, editing in place.
    DBGrid1 = grid("DBGrid1", DataSource1, {{QStringLiteral("fio"), QStringLiteral("Фамилия больного")}});
    // The one column fills the pane, its title centred over what shows; a
    // name longer than that is cut at the edge.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    list->addWidget(DBGrid1, 1);
    DBNavigator1 = navigator("DBNavigator1", DataSource1, DbNavigator::allButtons());
    list->addWidget(DBNavigator1);

    Panel18 = holder("Panel18");
    Panel18->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *count = new QGridLayout(Panel18);
    count->setContentsMargins(4, 2, 4, 3);
    count->setSpacing(2);
    LMDDBLEDLabel16 = new platform::ui::DbLedLabel;
    LMDDBLEDLabel16->setObjectName(QStringLiteral("LMDDBLEDLabel16"));
    LMDDBLEDLabel16->setHSegment(6);
    LMDDBLEDLabel16->setVSegment(5);
    LMDDBLEDLabel16->setThickness(1);
    LMDDBLEDLabel16->setFixedSize(LMDDBLEDLabel16->cellSize().width() * 6, LMDDBLEDLabel16->cellSize().height());
    LMDDBLEDLabel16->setDataSource(DataSource4);
    LMDDBLEDLabel16->setFieldName(QStringLiteral("Expr1000"));
    Label36 = caption("Label36", QStringLiteral("На сегодня в базе"), nullptr);
    Label36->setAlignment(Qt::AlignCenter);
    Label37 = caption("Label37", QStringLiteral("Больных"), nullptr);
    count->addWidget(Label36, 0, 0, 1, 2);
    count->addWidget(LMDDBLEDLabel16, 1, 0, Qt::AlignRight);
    count->addWidget(Label37, 1, 1, Qt::AlignLeft);
    list->addWidget(Panel18);

    // The current patient, three framed rows.
    Panel7 = holder("Panel7");
    Panel7->setFixedHeight(212);
    pane->addWidget(Panel7);
    auto *rows = fill<QVBoxLayout>(Panel7, 0, 2);
    const auto row = [&](const char *name) {
        QFrame *f = holder(name);
        f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        rows->addWidget(f);
        return f;
    };

    DBEdit1 = new platform::ui::DbEdit;
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(DataSource1);
    DBEdit1->setFieldName(QStringLiteral("fio")); // at most the field's 50 characters
    Label9 = caption("Label9", QStringLiteral("Фамилия больного"), DBEdit1);
    auto *name = fill<QVBoxLayout>(row("PanelName"), 4, 2);
    name->addWidget(Label9);
    name->addWidget(DBEdit1);

    DBEdit2 = new platform::ui::DbEdit;
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(DataSource1);
    DBEdit2->setFieldName(QStringLiteral("m"));
    DBEdit2->setMaxLength(4);
    DBEdit2->setFixedWidth(48);
    Label10 = caption("Label10", QStringLiteral("Вес (кг)"), DBEdit2);
    auto *weight = fill<QHBoxLayout>(row("PanelWeight"), 4, 6);
    weight->addWidget(Label10);
    weight->addWidget(DBEdit2);
    weight->addStretch(1);

    DBMemo1 = new platform::ui::DbMemo;
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DataSource1);
    DBMemo1->setFieldName(QStringLiteral("dia"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label11 = caption("Label11", QStringLiteral("Диагноз"), DBMemo1);
    QFrame *diagnosis = row("PanelDiagnosis");
    rows->setStretchFactor(diagnosis, 1);
    auto *dia = fill<QVBoxLayout>(diagnosis, 4, 2);
    dia->addWidget(Label11);
    dia->addWidget(DBMemo1, 1);
}

void TForm1::buildGlucoseTab()
{
    auto *bands = fill<QVBoxLayout>(TabSheet1);
    const auto band = [&](const char *name) {
        QFrame *p = tirabon::panel(name, nullptr);
        p->setFixedHeight(185);
        bands->addWidget(p);
        return p;
    };

    // Glucose by date.
    Panel8 = band("Panel8");
    GroupBox2 = group("GroupBox2", QStringLiteral("Уровень глюкозы"));
    cxGrid1 = grid("cxGrid1", DataSource2,
                   {{QStringLiteral("data"), QStringLiteral("Дата"), 59, Col::Date},
                    {QStringLiteral("gluc"), QStringLiteral("Глюкоза (ммоль/л)"), 95}});
    cxGrid1->setAutoRowHeight(true);
    fill<QVBoxLayout>(GroupBox2, 2)->addWidget(cxGrid1);
    DBNavigator2 = navigator("DBNavigator2", DataSource2, tirabon::kFullNavigator);
    DBChart1 = chart({"DBChart1", "Series1", ADOTable2, "data", "gluc", QStringLiteral("Общая динамика"),
                      Qt::red, 108});
    Series1 = DBChart1->series();
    QBoxLayout *left = tirabon::besideChart(Panel8, 1, Panel9, "Panel9", 193, DBChart1);
    left->addWidget(GroupBox2, 1);
    left->addWidget(DBNavigator2);

    // Glucose through the day of the current result, with each reading's
    // calculated insulin dose.
    Panel10 = band("Panel10");
    GroupBox3 = group("GroupBox3", QStringLiteral("Профиль глюкозы за сутки"));
    cxGrid2 = grid("cxGrid2", DataSource3,
                   {{QStringLiteral("time"), QStringLiteral("Время"), 51, Col::Time},
                    {QStringLiteral("gluc"), QStringLiteral("Глюкоза (ммоль/л)"), 61},
                    {QStringLiteral("ins"), QStringLiteral("Доза инсулина (ЕД)"), 56}});
    cxGrid2->setAutoRowHeight(true);
    cxGrid2->setScrollBars(Qt::Vertical);
    DBNavigator3 = navigator("DBNavigator3", DataSource3, tirabon::kFullNavigator);
    auto *profile = fill<QVBoxLayout>(GroupBox3, 2, 1);
    profile->addWidget(cxGrid2, 1);
    profile->addWidget(DBNavigator3);
    DBChart2 = chart({"DBChart2", "Series2", ADOTable3, "time", "gluc", QStringLiteral("Профиль глюкозы за сутки"),
                      Qt::blue, 111});
    Series2 = DBChart2->series();
    tirabon::besideChart(Panel10, 1, Panel11, "Panel11", 216, DBChart2)->addWidget(GroupBox3);
    LMDDBSimpleLabel1 = tirabon::dateLabel("LMDDBSimpleLabel1", DataSource2, Qt::AlignRight);
    DBChart2->placeOver(LMDDBSimpleLabel1, Qt::AlignTop | Qt::AlignRight, QPoint(6, 4));

    // The preoperative insulin read-outs.
    Panel12 = tirabon::panel("Panel12", nullptr);
    bands->addWidget(Panel12, 1);
}

void TForm1::buildKetoacidosisTab()
{
    auto *bands = fill<QVBoxLayout>(TabSheet2);
    // The inputs on the left of the top band, their results beside them;
    // the dehydration calculator fills the bottom band.
    Panel13 = tirabon::panel("Panel13", nullptr);
    bands->addWidget(Panel13, 1);
    auto *top = fill<QHBoxLayout>(Panel13, 1, 2);
    top->addWidget(buildInputGroup());
    top->addStretch(1);
    Panel14 = tirabon::panel("Panel14", nullptr);
    Panel14->setFixedHeight(144);
    bands->addWidget(Panel14);
    Panel15 = tirabon::panel("Panel15", nullptr);
    Panel15->setFixedHeight(66);
    bands->addWidget(Panel15);
    fill<QHBoxLayout>(Panel15, 1)->addWidget(buildDehydrationGroup());

    // The pH pages; the captions' "р" and "Н" are Cyrillic, the headers'
    // "pH" (the field's name) Latin.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::North);
    fill<QVBoxLayout>(Panel14, 1)->addWidget(PageControl2);
    platform::ui::addSheets(PageControl2, {
        {&TabSheet3, "TabSheet3", QStringLiteral("Динамика рН")},
        {&TabSheet4, "TabSheet4", QStringLiteral("Динамика рН за сутки")},
    });

    cxGrid3 = grid("cxGrid3", DataSource2,
                   {{QStringLiteral("data"), QStringLiteral("Дата"), 58}, {QStringLiteral("pH"), QString(), 36}});
    cxGrid3->setScrollBars(Qt::Vertical);
    DBNavigator4 = navigator("DBNavigator4", DataSource2, tirabon::kShortNavigator);
    DBChart3 = chart({"DBChart3", "Series3", ADOTable2, "data", "pH", QString(), Qt::red, 121});
    Series3 = DBChart3->series();
    QBoxLayout *byDate = tirabon::besideChart(TabSheet3, 0, Panel16, "Panel16", 129, DBChart3);
    byDate->addWidget(cxGrid3, 1);
    byDate->addWidget(DBNavigator4);

    cxGrid4 = grid("cxGrid4", DataSource3,
                   {{QStringLiteral("time"), QStringLiteral("Время"), 53, Col::Time},
                    {QStringLiteral("pH"), QString(), 38}});
    cxGrid4->setAutoRowHeight(true);
    cxGrid4->setScrollBars(Qt::Vertical);
    DBNavigator5 = navigator("DBNavigator5", DataSource3, tirabon::kShortNavigator);
    DBChart4 = chart({"DBChart4", "Series4", ADOTable3, "time", "pH", QString(), Qt::blue, 110});
    Series4 = DBChart4->series();
    QBoxLayout *byTime = tirabon::besideChart(TabSheet4, 0, Panel17, "Panel17", 129, DBChart4);
    byTime->addWidget(cxGrid4, 1);
    byTime->addWidget(DBNavigator5);
    LMDDBSimpleLabel2 = tirabon::dateLabel("LMDDBSimpleLabel2", DataSource2, Qt::AlignHCenter);
    DBChart4->placeOver(LMDDBSimpleLabel2, Qt::AlignTop | Qt::AlignHCenter, QPoint(0, 4));
}

void TForm1::connectRegisterHandlers()
{
    connect(DBGrid1, &DbGrid::cellClicked, this, platform::guard([this] { DBGrid1CellClick(DBGrid1); }));
    connect(cxGrid1, &DbGrid::mouseEntered, this, platform::guard([this] { cxGrid1MouseEnter(cxGrid1); }));
    connect(cxGrid2, &DbGrid::mouseEntered, this, platform::guard([this] { cxGrid2MouseEnter(cxGrid2); }));
    ADOTable1->afterPost = [this](DataSet &ds) { ADOTable1AfterPost(ds); };
    ADOTable1->afterDelete = [this](DataSet &ds) { ADOTable1AfterDelete(ds); };
}

// Each reopen reads its rows anew, but first stores a row still being
// edited there, as a move does, so nothing typed is lost. A store that is
// refused (a text its field cannot take, the weight check, the database)
// ends the handler at that step: its message is shown, the row stays in
// editing, and nothing after it is read again.

void TForm1::DBGrid1CellClick(QObject *)
{
    ADOTable2->reopen();
    ADOTable3->reopen();
    ADOQuery1->reopen();
    LMDLEDLabel2->setText(QString());
    LMDLEDLabel1->setText(QString());
}

void TForm1::cxGrid1MouseEnter(QObject *)
{
    ADOTable3->reopen();
    ADOQuery1->reopen();
}

void TForm1::cxGrid2MouseEnter(QObject *) { ADOQuery1->reopen(); }

void TForm1::ADOTable1AfterPost(DataSet &)
{
    ADOTable2->reopen();
    ADOQuery1->reopen();
}

void TForm1::ADOTable1AfterDelete(DataSet &) { ADOQuery1->reopen(); }
