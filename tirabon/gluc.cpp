/*
 * Builds the main window by hand. The constructor creates the data components first, then the
 * criteria page, the working page and its tabs and read-outs, and wires the register handlers.
 * Only after that does it give Panel1 and Panel2 to a PageSwitch and put the window in its fixed
 * dialog frame. The anonymous namespace holds the fixed texts and sizes, and small factories that
 * create a named child at an absolute geometry. FormCreate fills the three criteria grids once all
 * of them exist. The close query chains the exit confirmation with storing the pending edits of
 * the three tables.
 */
#include "gluc.h"
#include "glucparts.h"

#include "platform/data/connection.h"
#include "platform/data/table.h"
#include "platform/guard.h"
#include "platform/ui/aboutpanel.h"
#include "platform/ui/exitprompt.h"
#include "platform/ui/fonts.h"
#include "platform/ui/label3d.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/pageswitch.h"
#include "platform/ui/recordprompts.h"
#include "platform/ui/shapebutton.h"
#include "platform/ui/stringgrid.h"
#include "platform/ui/webbutton.h"
#include "platform/ui/weblinklabel.h"
#include "platform/ui/windowframe.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::ui::kArial;
using platform::ui::kMsSansSerif;
using platform::ui::Label3D;
using platform::ui::pixelFont;
using platform::ui::pointFont;

// The pictures live in tirabon_lib, a static library: the linker keeps
// their registration only when something calls it.
static void initTirabonResources()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, so this wrapper sits at file scope.
    // The constructor calls it before the window icon is loaded from its resource path.
    Q_INIT_RESOURCE(tirabon);
}

namespace tirabon {

namespace {

// The fixed client area. The criteria page centres its grids in this width and its buttons in the
// height left below Bevel2, and the bottom bar's exit button is placed from the right edge of this
// width.
const QSize kClientSize(755, 514);

// The criteria grids: 5 x 3 cells, 24 px rows; only the first column's
// width differs from grid to grid.
constexpr int kGridColumns = 5;
constexpr int kGridRows = 3;
constexpr int kGridRowHeight = 24;
// These are the widths of columns 1 to 4, indexed by column minus one. With the first grid's 134
// px column 0, its columns add up to 134 + 117 + 119 + 125 + 118 = 613 px.
constexpr int kOtherColumnWidths[] = {117, 119, 125, 118};

// What FormCreate writes into one criteria grid, cell by cell in its order.
struct CriteriaCell {
    int col;
    int row;
    const char16_t *text;
};

// The first column and the header row are the same in every grid.
constexpr CriteriaCell kCommonCells[] = {
    {0, 1, u"натощак"},
    {0, 2, u"ч-з 2 часа после нагрузки"},
    {1, 0, u"венозная"},
    {2, 0, u"капиллярная"},
    {3, 0, u"венозная"},
    {4, 0, u"капиллярная"},
};

// Rows 1 and 2, columns 1 to 4: whole blood venous and capillary, plasma
// venous and capillary.
constexpr const char16_t *kCriteria[3][2][4] = {
    {{u">=6,1", u">=6,1", u">=7,0", u">=7,0"}, {u">=10,0", u">=11,1", u">=11,1", u">=12,2"}},
    {{u"<6,1", u"<6,1", u"<7,0", u"<7,0"},
     {u">=6,7 и <10,0", u">=7,8 и <11,1", u">=7,8 и <11,1", u">=8,9 и <12,2"}},
    {{u">=5,6 и <6,1", u">=5,6 и <6,1", u">=6,1 и <7,0", u">=6,1 и <7,0"}, {u"<6,7", u"<7,8", u"<7,8", u"<8,9"}},
};

// Writes the shared labels first, then the 2 x 4 block of values at rows 1 and 2, columns 1 to 4.
// For example, row 2, column 3 reads values[1][2], the plasma venous figure two hours after the
// load.
void fillCriteria(platform::ui::StringGrid *grid, const char16_t *const (&values)[2][4])
{
    for (const CriteriaCell &c : kCommonCells)
        grid->setCell(c.col, c.row, QString::fromUtf16(c.text));
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 4; ++col)
            grid->setCell(col, row, QString::fromUtf16(values[row - 1][col - 1]));
}

// Credit and contact lines of the About tab, top to bottom; the link to the
// makers' site stands beside the last.
struct Credit {
    const char *name;
    QString text;
    QFont font;
    Label3D::Effect effect;
};

// The order matters: buildAboutTab reads the panel's lines back by index 0 to 4 into the members
// named here.
QList<Credit> credits()
{
    return {
        {"LMDLabel2", QStringLiteral("Глюкоза, инсулин, кетоацидоз"), pixelFont(kArial, 20, true),
         Label3D::Effect::Raised},
        {"Label35", QStringLiteral("Программа для врачей отделений анестезиологии и реанимации"),
         pointFont(kMsSansSerif, 8), Label3D::Effect::Flat},
        {"LMDLabel3", QStringLiteral("Разработка: группа разработчиков Tirabon, 2004 г."), pixelFont(kArial, 16),
         Label3D::Effect::Raised},
        {"LMDLabel4", QStringLiteral("Адрес для писем: info@tirabon.example.org"), pixelFont(kArial, 16),
         Label3D::Effect::Raised},
        {"LMDLabel5", QStringLiteral("Наш сайт:"), pixelFont(kArial, 18, true), Label3D::Effect::Sunken},
    };
}

// A sunken boxed frame at an absolute geometry in parent; no layout manages it.
QFrame *bevel(const char *name, const QRect &geometry, QWidget *parent)
{
    auto *b = new QFrame(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFrameStyle(QFrame::Box | QFrame::Sunken);
    b->setGeometry(geometry);
    return b;
}

// An invalid colour, the default, leaves the inherited palette alone; only a valid one overrides
// WindowText.
QLabel *label(const char *name, const QString &text, const QRect &geometry, QWidget *parent,
              const QColor &color = QColor(), Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(alignment);
    if (color.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
    }
    return l;
}

// Every shape button is 145 x 33. The criteria page and the bottom bar compute their right-hand
// buttons from this width.
platform::ui::ShapeButton *shapeButton(const char *name, const QString &caption, QPoint at, QWidget *parent)
{
    auto *b = new platform::ui::ShapeButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(QRect(at, QSize(145, 33)));
    return b;
}

} // namespace

} // namespace tirabon

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    initTirabonResources();
    // This must precede every builder, since the window's controls expect the tables to exist. If
    // opening fails, the constructor throws before any control is made.
    createDataComponents();

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tirabon"));
    setWindowIcon(QIcon(QStringLiteral(":/tirabon/res/tirabon.png")));
    setFont(pointFont(kMsSansSerif, 8));
    QPalette pal = palette();
    // The window background takes the button colour of its own palette.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    buildCriteriaPage();
    buildWorkingPage();
    buildPatientPane();
    buildGlucoseTab();
    buildKetoacidosisTab();
    buildResultReadouts();
    buildAboutTab();
    connectRegisterHandlers();
    // Created only after both builders have run, because it takes Panel1 and Panel2.
    pages_ = new platform::ui::PageSwitch(this, Panel1, Panel2);

    // Called after the content is built. The placer centres the whole framed window, then centres
    // it again when the window manager reports a different frame. It also undoes minimised,
    // maximised or full-screen states.
    platform::ui::makeFixedDialogFrame(this, tirabon::kClientSize);
    platform::ui::setCloseQuery(this, [this](bool &canClose) {
        // The pending edits are stored only when the user has confirmed the exit. Readings go
        // first, then results, then patients, so each detail table is finished before the table it
        // follows.
        FormCloseQuery(this, canClose);
        // A reading, result or patient still being typed is stored, not lost
        // with the window; a store that is refused keeps the window open.
        if (canClose)
            canClose = platform::ui::finishEditsBeforeClosing({ADOTable3, ADOTable2, ADOTable1});
    });

    // Runs last, since it writes straight into StringGrid1 to StringGrid3.
    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::buildCriteriaPage()
{
    Panel1 = tirabon::panel("Panel1", this);
    const int width = tirabon::kClientSize.width();

    Bevel1 = tirabon::bevel("Bevel1", QRect(8, 8, width - 16, 40), Panel1);
    LMDDockLabel1 = new Label3D(QStringLiteral("Критерии нарушения углеводного обмена (ВОЗ,1999)"),
                                Label3D::Effect::Raised, Panel1);
    LMDDockLabel1->setObjectName(QStringLiteral("LMDDockLabel1"));
    LMDDockLabel1->setFont(pixelFont(kArial, 21));
    LMDDockLabel1->setAlignment(Qt::AlignCenter);
    QPalette red = LMDDockLabel1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LMDDockLabel1->setPalette(red);
    // Inset 2 px on each side, so Bevel1's border stays visible around the title.
    LMDDockLabel1->setGeometry(Bevel1->geometry().adjusted(2, 2, -2, -2));

    // Frames the header band and all three grids, from y 56 down to 429.
    Bevel2 = tirabon::bevel("Bevel2", QRect(8, 56, width - 16, 374), Panel1);

    // The grids, each under its heading, their left edges in one line.
    const QFont headingFont = pointFont(kMsSansSerif, 10);
    struct Grid {
        platform::ui::StringGrid **grid;
        const char *name;
        int firstColumn;
        QLabel **heading;
        const char *headingName;
        QString headingText;
    };
    const Grid grids[] = {
        {&StringGrid1, "StringGrid1", 134, &Label5, "Label5", QStringLiteral("Сахарный диабет")},
        {&StringGrid2, "StringGrid2", 135, &Label6, "Label6", QStringLiteral("Нарушенная толерантность к глюкозе")},
        {&StringGrid3, "StringGrid3", 137, &Label7, "Label7", QStringLiteral("Нарушенная гликемия натощак")},
    };
    int left = 0;
    // The first heading starts at 114, below the header band (64 + 44 = 108).
    int y = 114;
    for (const Grid &g : grids) {
        auto *grid = new platform::ui::StringGrid(Panel1);
        grid->setObjectName(QString::fromLatin1(g.name));
        grid->setColumnCount(tirabon::kGridColumns);
        grid->setRowCount(tirabon::kGridRows);
        grid->setDefaultRowHeight(tirabon::kGridRowHeight);
        grid->setColumnWidth(0, g.firstColumn);
        for (int c = 1; c < tirabon::kGridColumns; ++c)
            grid->setColumnWidth(c, tirabon::kOtherColumnWidths[c - 1]);
        grid->setScrollBars(false);
        grid->setCellColor(grid->palette().color(QPalette::ToolTipBase));
        const QSize size = grid->cellsSize();
        // Only the first grid sets left, and every grid then uses that same edge. For 613 px of
        // cells, left = (755 - 613) / 2 = 71.
        if (left == 0)
            left = (width - size.width()) / 2;

        *g.heading = tirabon::label(g.headingName, g.headingText, QRect(left, y, size.width(), 18), Panel1, Qt::red);
        (*g.heading)->setFont(headingFont);
        // The heading is 18 px tall and the grid starts 1 px below it, at y + 19.
        grid->setGeometry(QRect(QPoint(left, y + 19), size));
        *g.grid = grid;
        // The next heading starts 7 px under this grid's bottom.
        y = grid->geometry().bottom() + 7;
    }

    // The header band over the columns of the grids.
    const int gridWidth = StringGrid1->width();
    // The band's first cell covers the grid's left frame plus column 0, so its right edge lines up
    // with the grid's first column line.
    const int firstColumn = StringGrid1->frameWidth() + StringGrid1->columnWidth(0);
    const int wholeBlood = StringGrid1->columnWidth(1) + StringGrid1->columnWidth(2);
    const QRect band(left, 64, gridWidth, 44);
    Bevel3 = tirabon::bevel("Bevel3", band, Panel1);
    const QRect col0(band.left(), band.top(), firstColumn, band.height());
    // band.right() - col0.right() is an inclusive width, because QRect::right() is left + width -
    // 1. So top ends exactly at band.right().
    const QRect top(col0.right() + 1, band.top(), band.right() - col0.right(), band.height() / 2);
    // blood takes the lower half of the band, which for 44 px is 22 and 22, and spans the width of
    // columns 1 and 2. plasma gets the rest by the same inclusive rule.
    const QRect blood(top.left(), top.bottom() + 1, wholeBlood, band.height() - top.height());
    const QRect plasma(blood.right() + 1, blood.top(), band.right() - blood.right(), blood.height());
    Bevel4 = tirabon::bevel("Bevel4", col0, Panel1);
    Bevel5 = tirabon::bevel("Bevel5", top, Panel1);
    Bevel6 = tirabon::bevel("Bevel6", blood, Panel1);
    Bevel7 = tirabon::bevel("Bevel7", plasma, Panel1);
    // Narrower than its cell, so that it takes two lines.
    const int label1Width = 100;
    Label1 = tirabon::label("Label1", QStringLiteral("Время проведения теста"),
                            QRect(col0.center().x() - label1Width / 2, col0.top() + 2, label1Width, col0.height() - 4),
                            Panel1, tirabon::kNavy);
    Label1->setWordWrap(true);
    Label2 = tirabon::label("Label2", QStringLiteral("Концентрация глюкозы,ммоль/л"), top.adjusted(2, 2, -2, -2),
                            Panel1, tirabon::kNavy);
    Label3 = tirabon::label("Label3", QStringLiteral("Цельная кровь"), blood.adjusted(2, 2, -2, -2), Panel1);
    Label4 = tirabon::label("Label4", QStringLiteral("Плазма"), plasma.adjusted(2, 2, -2, -2), Panel1);

    // Placed at y, which the loop left 7 px below the last grid.
    Label8 = tirabon::label("Label8", QStringLiteral("Нагрузка: прием 75 г глюкозы в 300 мл воды в течении 3-5 минут"),
                            QRect(left, y, gridWidth, 16), Panel1, QColor(), Qt::AlignLeft | Qt::AlignVCenter);

    // Under the frame, at the grids' edges.
    const int below = Bevel2->geometry().bottom() + 1;
    // Centres the 33 px buttons between Bevel2 and the bottom of the client area. Here below =
    // 430, so buttonsTop = 430 + (514 - 430 - 33) / 2 = 455.
    const int buttonsTop = below + (tirabon::kClientSize.height() - below - 33) / 2;
    LMDShapeLabelButton1 = tirabon::shapeButton("LMDShapeLabelButton1", QStringLiteral("Дальше"),
                                                QPoint(left, buttonsTop), Panel1);
    // Its right edge meets the grids' right edge, at left + gridWidth.
    LMDShapeLabelButton2 = tirabon::shapeButton("LMDShapeLabelButton2", QStringLiteral("Выход"),
                                                QPoint(left + gridWidth - 145, buttonsTop), Panel1);
    // Each handler receives its own button as Sender, as its signature expects.
    connect(LMDShapeLabelButton1, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton1Click(LMDShapeLabelButton1); }));
    connect(LMDShapeLabelButton2, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton2Click(LMDShapeLabelButton2); }));
}

void TForm1::buildWorkingPage()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *page = new QVBoxLayout(Panel2);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Panel4 = new QWidget(Panel2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // Stretch 1 gives Panel4 all the spare height; the 49 px Panel3 bar sits below it.
    page->addWidget(Panel4, 1);
    auto *panes = new QHBoxLayout(Panel4);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    Panel5 = tirabon::panel("Panel5", Panel4);
    // The patient pane is fixed at 208 px, and Panel6 with the page control takes the rest of the
    // width.
    Panel5->setFixedWidth(208);
    panes->addWidget(Panel5);
    Panel6 = new QWidget(Panel4);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    panes->addWidget(Panel6, 1);
    auto *fill = new QVBoxLayout(Panel6);
    fill->setContentsMargins(0, 0, 0, 0);

    PageControl1 = new QTabWidget(Panel6);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::North);
    fill->addWidget(PageControl1);
    // buildAboutTab lays out into TabSheet7, so this page has to be built before it.
    platform::ui::addSheets(PageControl1, {
        {&TabSheet1, "TabSheet1", QStringLiteral("Динамика глюкозы")},
        {&TabSheet2, "TabSheet2", QStringLiteral("Кетоацидоз")},
        {&TabSheet7, "TabSheet7", QStringLiteral("Об авторе")},
    });

    // The bottom bar: back, the web button, and the way out at the right end.
    Panel3 = tirabon::panel("Panel3", Panel2);
    Panel3->setFixedHeight(49);
    page->addWidget(Panel3);
    LMDShapeLabelButton3 = tirabon::shapeButton("LMDShapeLabelButton3", QStringLiteral("Назад"), QPoint(8, 8), Panel3);
    cxButton21 = new platform::ui::WebButton(tirabon::kWebSite, Panel3);
    cxButton21->setObjectName(QStringLiteral("cxButton21"));
    cxButton21->setToolTip(QStringLiteral("Tirabon on the Web"));
    // 161 = 8 + 145 + 8: one button width plus an 8 px gap after the back button.
    cxButton21->move(161, 8);
    // Right-aligned with an 8 px margin: x = 755 - 8 - 145 = 602.
    LMDShapeLabelButton4 = tirabon::shapeButton("LMDShapeLabelButton4", QStringLiteral("Выход"),
                                                QPoint(tirabon::kClientSize.width() - 8 - 145, 8), Panel3);
    connect(LMDShapeLabelButton3, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton3Click(LMDShapeLabelButton3); }));
    connect(LMDShapeLabelButton4, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton4Click(LMDShapeLabelButton4); }));
}

void TForm1::buildAboutTab()
{
    platform::ui::AboutDesign about;
    about.programName = QStringLiteral("Tirabon");
    about.pictureFile = QStringLiteral(":/tirabon/res/about.jpg");
    about.pictureSize = QSize(266, 178);
    for (const tirabon::Credit &c : tirabon::credits())
        about.lines.append({QString::fromLatin1(c.name), c.text, c.font, c.effect});
    about.address = tirabon::kWebSite;
    about.linkBesideLastLine = true;
    about.innerMargins = QMargins(10, 10, 10, 10);

    auto *fill = new QVBoxLayout(TabSheet7);
    fill->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; adding it to the layout on TabSheet7 reparents it.
    LMDSimplePanel1 = new platform::ui::AboutPanel(about);
    fill->addWidget(LMDSimplePanel1);
    // The members from here down point into widgets the AboutPanel created. The lines are taken in
    // the order credits() lists them.
    LMDSimplePanel2 = LMDSimplePanel1->innerPanel();
    LMDLabel1 = LMDSimplePanel1->programName();
    Image1 = LMDSimplePanel1->picture();
    const QList<Label3D *> &lines = LMDSimplePanel1->lines();
    LMDLabel2 = lines[0];
    Label35 = lines[1];
    LMDLabel3 = lines[2];
    LMDLabel4 = lines[3];
    LMDLabel5 = lines[4];
    LMDWebURLLabel1 = LMDSimplePanel1->link();
}

void TForm1::FormCreate(QObject *)
{
    // Grid i gets kCriteria[i], matching the headings Label5 to Label7: diabetes, impaired glucose
    // tolerance, impaired fasting glycaemia.
    tirabon::fillCriteria(StringGrid1, tirabon::kCriteria[0]);
    tirabon::fillCriteria(StringGrid2, tirabon::kCriteria[1]);
    tirabon::fillCriteria(StringGrid3, tirabon::kCriteria[2]);
}

void TForm1::FormCloseQuery(QObject *, bool &CanClose)
{
    // Only the user's answer is decided here; the constructor's close query adds the storing of
    // pending edits.
    CanClose = platform::ui::confirmExit();
}

void TForm1::LMDShapeLabelButton1Click(QObject *) { pages_->showSecond(); }
void TForm1::LMDShapeLabelButton3Click(QObject *) { pages_->showFirst(); }
// Both exit buttons call close(), so each goes through the close query set in the constructor.
void TForm1::LMDShapeLabelButton2Click(QObject *) { close(); }
void TForm1::LMDShapeLabelButton4Click(QObject *) { close(); }
