#include "unit2.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/table.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/ui/dbchart.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/windowframe.h"

#include <QHeaderView>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineSeries>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

using platform::data::Connection;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldKind;
using platform::data::Table;
using platform::ui::DbGrid;
using platform::ui::DbNavigator;
using platform::ui::LineChart;
using platform::ui::NavButton;

namespace {

constexpr int kDays = 10;
constexpr double kNormUpperBound = 1.5;
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kSeriesRed(0xFF, 0x00, 0x00);
const QColor kNormGreen(0x00, 0x80, 0x00);

// Courier in the window's design; Liberation Mono has the same metrics.
QFont chartTextFont()
{
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

} // namespace

TForm2::TForm2(const QString &programDir, QWidget *parent)
    : QWidget(parent),
      programDir_(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir),
      openUrl_([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    buildWindow();
    // A table that cannot be opened is reported; the window opens all the same.
    platform::guarded([this] { FormCreate(this); });
}

TForm2::~TForm2()
{
    // The table goes before its connection; the controls, destroyed later
    // with the window, hold it only through guarded pointers.
    delete Table1;
    Table1 = nullptr;
}

void TForm2::buildWindow()
{
    Q_INIT_RESOURCE(pelmar);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Данные по больным."));
    setWindowIcon(QIcon(QStringLiteral(":/pelmar/res/pelmar.png")));

    DataSource1 = new DataSource(nullptr, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top panel: navigator at the left, help button following the right edge.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(65);
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(0);

    DBNavigator = new DbNavigator(Panel1);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setFixedSize(520, 61);
    DBNavigator->setDataSource(DataSource1);
    DBNavigator->setVisibleButtons(DbNavigator::allButtons());
    DBNavigator->setConfirmDelete(true);
    DBNavigator->setShowHints(true);
    DBNavigator->setHints({
        {NavButton::First, QStringLiteral("К первой записи")},
        {NavButton::Prior, QStringLiteral("Предыдущая")},
        {NavButton::Next, QStringLiteral("Следующая")},
        {NavButton::Last, QStringLiteral("К последней")},
        {NavButton::Insert, QStringLiteral("Вставить запись")},
        {NavButton::Delete, QStringLiteral("Удалить запись")},
        {NavButton::Edit, QStringLiteral("Редактировать")},
        {NavButton::Post, QStringLiteral("Записать")},
        {NavButton::Cancel, QStringLiteral("Откат от редакции")},
        {NavButton::Refresh, QStringLiteral("Обновить данные")},
    });
    top->addWidget(DBNavigator);
    top->addStretch(1);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("&Help"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFixedSize(146, 61);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn1Click(BitBtn1); }); });
    top->addWidget(BitBtn1);
    outer->addWidget(Panel1);

    // Lower panel: the grid across the top, the chart below it.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(2);
    auto *lower = new QVBoxLayout(Panel2);
    lower->setContentsMargins(2, 2, 2, 2);
    lower->setSpacing(0);

    DBGrid1 = new DbGrid(Panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFixedHeight(169);
    DBGrid1->setShowIndicator(true);
    // MS Sans Serif is Liberation Sans here: 13 px bold in the cells, the
    // default 11 px regular in the titles.
    QFont cellFont(QStringLiteral("Liberation Sans"));
    cellFont.setPixelSize(13);
    cellFont.setBold(true);
    DBGrid1->setCellFont(cellFont);
    QFont titleFont(QStringLiteral("Liberation Sans"));
    titleFont.setPixelSize(11);
    DBGrid1->setTitleFont(titleFont);
    QPalette gp = DBGrid1->palette();
    gp.setColor(QPalette::Base, kMoneyGreen);
    gp.setColor(QPalette::Text, kNavy);
    DBGrid1->setPalette(gp);
    DBGrid1->horizontalHeader()->setPalette(QApplication::palette());
    DBGrid1->verticalHeader()->setPalette(QApplication::palette());
    const QString gridHint = QStringLiteral("для графика двойной щелчок на нужной строке");
    DBGrid1->setToolTip(gridHint);
    DBGrid1->viewport()->setToolTip(gridHint);
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->keyPressHook = [this](QChar &key) { DBGrid1KeyPress(DBGrid1, key); };
    // Anywhere in the grid: a cell, the titles, the indicator, the blank
    // below the rows, the cell being typed into.
    connect(DBGrid1, &DbGrid::dblClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    lower->addWidget(DBGrid1);

    // The exit button sits in the chart's area, under the chart.
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Выход"), Panel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(8, 456, 75, 33);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

    buildChart();
    lower->addWidget(Chart1, 1);
    BitBtn2->lower();
    outer->addWidget(Panel2, 1);

    platform::ui::centreOnScreen(this, QSize(678, 607));
    // The window opens with the focus on the top panel, not on the grid.
    Panel1->setFocus();
}

void TForm2::buildChart()
{
    Chart1 = new LineChart(Panel2);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    // A click draws; the chart takes no focus, so a cell being typed stays open.
    Chart1->setFocusPolicy(Qt::NoFocus);
    connect(Chart1, &LineChart::clicked, this, [this] { DBGrid1DblClick(Chart1); });

    Chart1->setTitle(QStringLiteral("Изменения индекса интоксикации у конкретного больного<br>"
                                    "норма до 1,5 (выделено зеленым.)"));
    Chart1->setTitleFont(chartTextFont());
    Chart1->setTitleColor(kNavy);
    Chart1->setFoot(QStringLiteral("дни наблюдения за больным"));
    Chart1->setFootFont(chartTextFont());
    Chart1->setFootColor(kNavy);
    Chart1->setAxisTitles(QString(), QStringLiteral("индекс интоксикации"));
    Chart1->setAxisTitleFont(chartTextFont());
    Chart1->setAxisTitleColor(kNavy);

    Series1 = Chart1->addSeries(QString(), kSeriesRed);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series2 = Chart1->addSeries(QStringLiteral("верхняя граница нормы"), kNormGreen);
    Series2->setObjectName(QStringLiteral("Series2"));
    // The legend lists the values of the patient's line.
    Chart1->setValuesLegend(Series1);
    Chart1->setLegendVisible(true);
}

void TForm2::declareTable(Connection *connection)
{
    Table1 = new Table(connection, QStringLiteral("Pelmar"));
    Table1->setObjectName(QStringLiteral("Table1"));
    auto add = [this](const char *name, FieldKind kind, int size, const QString &label, int width,
                      Qt::Alignment align) {
        Field *f = Table1->addField(QString::fromLatin1(name), kind, size);
        f->setDisplayLabel(label);
        f->setDisplayWidth(width);
        f->setAlignment(align);
        return f;
    };
    add("Num", FieldKind::AutoInc, 0, QStringLiteral("№"), 2, Qt::AlignRight)->setVisible(false);
    add("Name", FieldKind::String, 40, QStringLiteral("ФИО"), 40, Qt::AlignLeft);
    add("age", FieldKind::Float, 0, QStringLiteral("Возраст"), 3, Qt::AlignHCenter);
    for (int d = 1; d <= kDays; ++d)
        add(QStringLiteral("D%1").arg(d).toLatin1().constData(), FieldKind::Float, 0, QString::number(d), 3,
            Qt::AlignHCenter);
    // A stored row takes its place in name order: Russian names in Russian
    // order, whatever the user's locale.
    Table1->setIndexFieldNames(QStringLiteral("Name"));
    Table1->setSortLocale(QLocale(QLocale::Russian, QLocale::Russia));
    DataSource1->setDataSet(Table1);
}

// ---- handlers ---------------------------------------------------------------

void TForm2::FormCreate(QObject *)
{
    // The table lives beside the program, whatever the working directory.
    connection_ = std::make_unique<Connection>(QDir(programDir_).absoluteFilePath(QStringLiteral("Pelmar.db")));
    declareTable(connection_.get());
    Table1->open();
}

void TForm2::BitBtn1Click(QObject *)
{
    // A bare file name: the desktop looks in the working directory. A missing
    // file is not reported.
    openUrl_(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("dezozuvid.hlp"))));
}

void TForm2::DBGrid1KeyPress(QObject *, QChar &key)
{
    // Users type the decimal point of the number pad; the register writes a comma.
    if (key == QLatin1Char('.'))
        key = QLatin1Char(',');
}

void TForm2::DBGrid1DblClick(QObject *)
{
    // Emptied first: whatever fails below leaves no line of another patient.
    Series1->clear();
    Series2->clear();
    // A row being typed into is drawn with what is typed: the open cell
    // hands its text over (text the field refuses stops here).
    if (Table1)
        Table1->updateRecord();

    // All ten are read before anything is drawn: an empty day leaves the chart empty.
    std::array<double, kDays> days{};
    for (int d = 0; d < kDays; ++d) {
        if (!Table1)
            throw platform::VariantError(); // no table: nothing to read as a number
        days[size_t(d)] = Table1->fieldByName(QStringLiteral("D%1").arg(d + 1))->asVariantDouble();
    }

    for (int d = 0; d < kDays; ++d)
        Series1->append(d + 1, days[size_t(d)]);
    for (int d = 0; d < kDays; ++d)
        Series2->append(d + 1, kNormUpperBound);
}

// ---- events -----------------------------------------------------------------

void TForm2::closeEvent(QCloseEvent *event)
{
    // A row still being edited is stored before the window goes.
    bool stored = false;
    platform::guarded([&] {
        if (Table1 && Table1->isActive()) {
            // Text typed in a cell that is still open belongs to the row: the
            // grid hands it over as the row is stored.
            Table1->checkBrowseMode();
        }
        stored = true;
    });
    if (stored) {
        event->accept();
        return;
    }
    // Refused (a bad value, or another copy changed the row meanwhile), it
    // may be corrected, or left behind: a row that cannot be stored must
    // not keep the program from ending.
    using namespace platform::dialogs;
    if (messageBox(applicationTitle(), QStringLiteral("Изменения не сохранены. Закрыть окно без сохранения?"),
                   {Button::Yes, Button::No}, Icon::Question, Button::No) // Enter keeps the typed values
        != Button::Yes) {
        event->ignore();
        return;
    }
    platform::guarded([this] { Table1->cancel(); });
    event->accept();
}
