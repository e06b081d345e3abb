#include "unit2.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/table.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/text/numbers.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"

#include <QHeaderView>
#include <QApplication>
#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>

using platform::data::Connection;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldKind;
using platform::data::Table;
using platform::ui::DbGrid;
using platform::ui::DbNavigator;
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

// The chart with the pieces Qt Charts lacks: a foot line under the plot and
// a legend of the first series' point values (one entry per point).
class PelmarChart : public QChartView {
public:
    explicit PelmarChart(QWidget *parent) : QChartView(parent)
    {
        QChart *c = chart();
        c->legend()->hide(); // series legend: the values legend replaces it
        c->setLocalizeNumbers(true);
        c->setLocale(platform::text::locale());

        foot_ = new QGraphicsSimpleTextItem(c);
        foot_->setFont(chartTextFont());
        foot_->setBrush(kNavy);

        legendBox_ = new QGraphicsRectItem(c);
        legendBox_->setPen(QPen(Qt::black));
        legendBox_->setBrush(Qt::white);
        legendBox_->hide();

        // Room for the foot and the legend beside the plot.
        c->setMargins(QMargins(10, 10, 110, 30));
        connect(c, &QChart::plotAreaChanged, this, [this] { place(); });
        setRenderHint(QPainter::Antialiasing);
    }

    void setFoot(const QString &text)
    {
        foot_->setText(text);
        place();
    }

    void setValuesLegend(const QStringList &values, const QColor &colour)
    {
        qDeleteAll(legendBox_->childItems());
        values_ = values;
        legendBox_->setVisible(!values.isEmpty());
        const QFontMetrics fm(font());
        const int lineHeight = fm.height() + 2;
        int textWidth = 0;
        for (int i = 0; i < values.size(); ++i) {
            auto *swatch = new QGraphicsRectItem(6, 4 + i * lineHeight + (lineHeight - 8) / 2, 8, 8, legendBox_);
            swatch->setBrush(colour);
            swatch->setPen(QPen(Qt::black));
            auto *text = new QGraphicsSimpleTextItem(values[i], legendBox_);
            text->setFont(font());
            text->setPos(20, 4 + i * lineHeight);
            textWidth = std::max(textWidth, fm.horizontalAdvance(values[i]));
        }
        legendBox_->setRect(0, 0, 20 + textWidth + 8, 8 + lineHeight * int(values.size()));
        place();
    }

    QStringList valuesLegend() const { return values_; }

private:
    void place()
    {
        const QRectF plot = chart()->plotArea();
        const QRectF whole = chart()->rect();
        const QRectF fr = foot_->boundingRect();
        foot_->setPos(whole.center().x() - fr.width() / 2, whole.bottom() - fr.height() - 6);
        const QRectF lr = legendBox_->rect();
        legendBox_->setPos(plot.right() + 40, plot.top() + (plot.height() - lr.height()) / 2);
    }

    QGraphicsSimpleTextItem *foot_;
    QGraphicsRectItem *legendBox_;
    QStringList values_;
};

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
    resize(678, 607);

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
    QFont cellFont(QStringLiteral("Liberation Sans")); // for MS Sans Serif
    cellFont.setPixelSize(13);
    cellFont.setBold(true);
    DBGrid1->setCellFont(cellFont);
    DBGrid1->setTitleFont(QApplication::font());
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
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { platform::guarded([this] { DBGrid1DblClick(DBGrid1); }); });
    // The whole grid is the double click's target, not only its cells: the
    // titles, the indicator and the blank below the rows draw the current row
    // too (and report an empty table).
    for (QWidget *w : {DBGrid1->viewport(), DBGrid1->horizontalHeader()->viewport(),
                       DBGrid1->verticalHeader()->viewport()})
        w->installEventFilter(this);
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

    if (QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // The window opens with the focus on the top panel, not on the grid.
    Panel1->setFocus();
}

void TForm2::buildChart()
{
    auto *view = new PelmarChart(Panel2);
    Chart1 = view;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    // A click draws; the chart takes no focus, so a cell being typed stays open.
    Chart1->setFocusPolicy(Qt::NoFocus);
    Chart1->viewport()->installEventFilter(this);

    QChart *c = Chart1->chart();
    c->setTitle(QStringLiteral("Изменения индекса интоксикации у конкретного больного<br>"
                               "норма до 1,5 (выделено зеленым.)"));
    c->setTitleFont(chartTextFont());
    c->setTitleBrush(kNavy);
    view->setFoot(QStringLiteral("дни наблюдения за больным"));

    Series1 = new QLineSeries(c);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPen(QPen(kSeriesRed, 2));
    Series2 = new QLineSeries(c);
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setName(QStringLiteral("верхняя граница нормы"));
    Series2->setPen(QPen(kNormGreen, 2));
    c->addSeries(Series1);
    c->addSeries(Series2);

    auto *x = new QValueAxis(c);
    x->setObjectName(QStringLiteral("BottomAxis"));
    x->setLabelFormat(QStringLiteral("%.0f"));
    auto *y = new QValueAxis(c);
    y->setObjectName(QStringLiteral("LeftAxis"));
    y->setTitleText(QStringLiteral("индекс интоксикации"));
    y->setTitleFont(chartTextFont());
    y->setTitleBrush(kNavy);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    axisX_ = x;
    axisY_ = y;
    for (QLineSeries *s : {Series1, Series2}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    rescaleChart();
}

void TForm2::rescaleChart()
{
    QValueAxis *x = axisX_;
    QValueAxis *y = axisY_;
    double xmin = 1, xmax = kDays, ymin = 0, ymax = 0;
    bool any = false;
    for (QLineSeries *s : {Series1, Series2})
        for (const QPointF &p : s->points()) {
            if (!any) {
                xmin = xmax = p.x();
                ymin = ymax = p.y();
                any = true;
            }
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
    if (!any) {
        ymin = 0; // an empty chart: a scale that holds the norm
        ymax = 2;
    } else if (ymin == ymax) {
        ymin -= 1;
        ymax += 1;
    }
    x->setRange(xmin, xmax);
    x->setTickCount(int(xmax - xmin) + 1);
    y->setRange(ymin, ymax);
    y->applyNiceNumbers();
}

QStringList TForm2::valuesLegend() const
{
    return static_cast<PelmarChart *>(Chart1)->valuesLegend();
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
    // A stored row takes its place in name order.
    Table1->setIndexFieldNames(QStringLiteral("Name"));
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
    Series1->clear();
    Series2->clear();
    static_cast<PelmarChart *>(Chart1)->setValuesLegend({}, kSeriesRed);
    rescaleChart();

    // All ten are read before anything is drawn: an empty day leaves the chart empty.
    std::array<double, kDays> days{};
    for (int d = 0; d < kDays; ++d) {
        if (!Table1)
            throw platform::VariantError(); // no table: nothing to read as a number
        days[size_t(d)] = Table1->fieldByName(QStringLiteral("D%1").arg(d + 1))->asVariantDouble();
    }

    QStringList legend;
    for (int d = 0; d < kDays; ++d) {
        Series1->append(d + 1, days[size_t(d)]);
        legend << platform::text::formatGeneral(days[size_t(d)]);
    }
    for (int d = 0; d < kDays; ++d)
        Series2->append(d + 1, kNormUpperBound);
    static_cast<PelmarChart *>(Chart1)->setValuesLegend(legend, kSeriesRed);
    rescaleChart();
}

// ---- events -----------------------------------------------------------------

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (DBGrid1 && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A cell's double click comes through the grid's own signal.
        const bool offCells = watched != DBGrid1->viewport() || !DBGrid1->indexAt(pos).isValid();
        if (offCells && (watched == DBGrid1->viewport() || watched == DBGrid1->horizontalHeader()->viewport()
                         || watched == DBGrid1->verticalHeader()->viewport()))
            platform::guarded([this] { DBGrid1DblClick(DBGrid1); });
    }
    if (Chart1 && watched == Chart1->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && Chart1->viewport()->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        platform::guarded([this] { DBGrid1DblClick(Chart1); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // A row still being edited is stored before the window goes; a row that
    // cannot be stored keeps the window open for a correction.
    bool stored = false;
    platform::guarded([&] {
        if (Table1 && Table1->isActive()) {
            // Text typed in a cell that is still open belongs to the row: the
            // grid hands it over as the row is stored.
            Table1->checkBrowseMode();
        }
        stored = true;
    });
    if (stored)
        event->accept();
    else
        event->ignore();
}
