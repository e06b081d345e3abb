/*
 * Builds and drives TForm1, a fixed-size window with two pages that a page switch shows one at a
 * time. The first is a criteria page of six navy labels with Next and Exit buttons; the second
 * holds three tabs placed at the bottom, above a bar with Back, a web button, a red warning and
 * Exit. The constructor registers the embedded pictures and creates the data components, then
 * builds pages and tabs in an order where each step uses widgets made by the steps before it. The
 * infusion tab's widgets come from mestaval::buildInfusionTab, and its two buttons call calculate
 * and clear on the stored InfusionTab. Closing asks for confirmation first, and only then lets the
 * three tables finish their edits.
 */
#include "opn.h"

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
using platform::ui::pixelFont;
using platform::ui::pointFont;

// The pictures live in mestaval_lib, a static library: the linker keeps
// their registration only when something calls it.
static void initMestavalResources()
{
    // The macro declares an external function, so it is called from this global-scope helper and
    // not from inside namespace mestaval.
    Q_INIT_RESOURCE(mestaval);
}

namespace mestaval {

namespace {

// Text colour of the six criteria labels, applied through a copied palette.
const QColor kNavy(0, 0, 128);

// Each label's text is followed by a blank and a line break, the last one
// by a blank only; the break inside the third criterion is the users' own.
// "Mg" and "Na" are Latin; "К", "Р" and "Са" Cyrillic.
const char *const kCriteria[6] = {
    "Внезапное появление олигоанурии (менее 500 мл/сут, мочи), гиперазотемия, дисэлектролитемия "
    "(гипер К, Mg, Р; гипо Са, Na-емия), метаболического ацидоза вследствии: \r\n",
    "1) шока (кардиогенного, септического, анафилактического и другого); \r\n",
    "2) воспалительных и иммуновоспалительных заболеваний почек (острый гломерулонефрит, "
    "интерстициальный нефрит, \r\nострый пиелонефрит, системная красная волчанка и другие). \r\n",
    "3) токсического воздействия (антибиотики, сульфаниламиды, алкоголь, тяжелые металлы и другие); \r\n",
    "4) сосудистые обструкции (тромбоз, эмболия почечных артерий, тромбоз почечных вен и другие); \r\n",
    "5) урологические обструкции (камни мочеточников, опухоль, гипертрофия предстательной железы "
    "и другие). ",
};

// No blank after "!", after the full stops inside, or before "объем".
const QString kWarning = QStringLiteral(
    "Внимание!Расчеты производятся после восполнения ОЦК и нормализации ЦВД.При повышении ЦВД выше 15 см"
    " и появлении отеков,объем инфузии снижают.");

// One line of the About tab: its objectName, its UTF-8 text, its Arial size in pixels and its 3D
// effect, all passed on to AboutDesign unchanged.
struct CreditLine {
    const char *name;
    const char *text;
    int pixels;
    platform::ui::Label3D::Effect effect;
};

// Credit and contact lines of the About tab; the link stands beside the last.
const CreditLine kCredits[] = {
    {"LMDLabel2", "Разработка: группа разработчиков Mestaval", 18, platform::ui::Label3D::Effect::Raised},
    {"LMDLabel3", "Для врачей отделений реанимации и интенсивной терапии", 16,
     platform::ui::Label3D::Effect::Sunken},
    {"LMDLabel4", "Адрес для писем: info@mestaval.example.org", 16, platform::ui::Label3D::Effect::Raised},
    {"LMDLabel5", "Наш сайт:", 16, platform::ui::Label3D::Effect::Raised},
};

// Unlike the infusion tab's helper of the same name, spacing here is zero; the margin defaults to
// zero too, and the criteria frame passes 6.
template <class L>
L *tight(L *l, int margin = 0)
{
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(0);
    return l;
}

// Fixed size, so no layout ever stretches or shrinks the button.
platform::ui::ShapeButton *shapeButton(const char *name, const QString &caption, QSize size)
{
    auto *b = new platform::ui::ShapeButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(size);
    return b;
}

} // namespace

} // namespace mestaval

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    // Runs first, so the ":/mestaval/..." icon and About picture already resolve when they are
    // loaded below.
    initMestavalResources();
    // Runs before the close query is set, since that query hands ADOTable1..3 to
    // finishEditsBeforeClosing.
    createDataComponents();

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Острая Почечная Недостаточность"));
    setWindowIcon(QIcon(QStringLiteral(":/mestaval/res/mestaval.png")));
    // Every child inherits this 8-point font unless it sets its own, as the criteria labels and
    // the title do.
    setFont(pointFont(kMsSansSerif, 8));

    // Order matters: the working page creates TabSheet1 and TabSheet3, which the infusion and
    // About tabs fill, and PageSwitch needs both Panel1 and Panel2 to exist.
    buildCriteriaPage();
    buildWorkingPage();
    buildInfusionTab();
    buildRegisterTab();
    buildAboutTab();
    // Both pages over the whole client area; the criteria page first.
    pages_ = new platform::ui::PageSwitch(this, Panel1, Panel2);

    // The infusion tab's layout is sized for the 684 x 335 px it gets inside this fixed window.
    platform::ui::makeFixedDialogFrame(this, QSize(688, 402));
    platform::ui::setCloseQuery(this, [this](bool &canClose) {
        // The exit confirmation comes first; the tables are asked only when the user agreed, so a
        // refusal leaves their edits untouched.
        FormCloseQuery(this, canClose);
        // Rows typed and not yet stored are not lost with the window.
        if (canClose)
            canClose = platform::ui::finishEditsBeforeClosing({ADOTable3, ADOTable2, ADOTable1});
    });
}

TForm1::~TForm1() = default;

void TForm1::buildCriteriaPage()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *v = new QVBoxLayout(Panel1);
    v->setContentsMargins(4, 4, 4, 8);
    v->setSpacing(0);

    // The trailing line break leaves an empty line under the title.
    LMDDockLabel1 = new platform::ui::Label3D(
        QStringLiteral("ДИАГНОСТИЧЕСКИЕ КРИТЕРИИ ОСТРОЙ ПОЧЕЧНОЙ НЕДОСТАТОЧНОСТИ\r\n"),
        platform::ui::Label3D::Effect::Raised);
    LMDDockLabel1->setObjectName(QStringLiteral("LMDDockLabel1"));
    LMDDockLabel1->setFont(pixelFont(kArial, 19));
    LMDDockLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LMDDockLabel1->setWordWrap(true);
    v->addWidget(LMDDockLabel1);

    Bevel1 = new QFrame;
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The navy palette is a copy given only to the labels, so the frame itself keeps the default
    // colour.
    QPalette navy = Bevel1->palette();
    navy.setColor(QPalette::WindowText, mestaval::kNavy);
    auto *inside = mestaval::tight(new QVBoxLayout(Bevel1), 6);
    // Addresses of the six members, so that the loop stores each new label in its own member.
    QLabel **labels[6] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
    for (int i = 0; i < 6; ++i) {
        // The criteria are narrow literals decoded as UTF-8.
        auto *l = new QLabel(QString::fromUtf8(mestaval::kCriteria[i]));
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setFont(pointFont(kMsSansSerif, 10));
        l->setPalette(navy);
        inside->addWidget(l);
        *labels[i] = l;
    }
    v->addWidget(Bevel1);
    // The stretch keeps the criteria at the top and pushes the buttons to the bottom edge.
    v->addStretch(1);

    LMDShapeLabelButton1 = mestaval::shapeButton("LMDShapeLabelButton1", QStringLiteral("Дальше"), {113, 33});
    LMDShapeLabelButton2 = mestaval::shapeButton("LMDShapeLabelButton2", QStringLiteral("Выход"), {113, 33});
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->setSpacing(40);
    // Stretches on both sides centre the pair, with 40 px between them.
    buttons->addStretch(1);
    buttons->addWidget(LMDShapeLabelButton1);
    buttons->addWidget(LMDShapeLabelButton2);
    buttons->addStretch(1);
    v->addLayout(buttons);

    // Next shows the working page; Exit closes the form.
    connect(LMDShapeLabelButton1, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton1Click(LMDShapeLabelButton1); }));
    connect(LMDShapeLabelButton2, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton2Click(LMDShapeLabelButton2); }));
}

void TForm1::buildWorkingPage()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *v = mestaval::tight(new QVBoxLayout(Panel2));

    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs sit under their pages.
    PageControl1->setTabPosition(QTabWidget::South);
    platform::ui::addSheets(PageControl1, {
        {&TabSheet1, "TabSheet1", QStringLiteral("Расчет инфузии")},
        {&TabSheet2, "TabSheet2", QStringLiteral("Суточный и почасовой диурез")},
        {&TabSheet3, "TabSheet3", QStringLiteral("Об авторе")},
    });
    // Stretch factor 1 gives the tabs all the height that the fixed 41 px bar leaves.
    v->addWidget(PageControl1, 1);

    buildBottomBar();
    v->addWidget(Panel3);
}

void TForm1::buildBottomBar()
{
    Panel3 = new QFrame;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setFixedHeight(41);
    auto *h = new QHBoxLayout(Panel3);
    h->setContentsMargins(3, 0, 3, 0);
    h->setSpacing(4);

    LMDShapeLabelButton3 = mestaval::shapeButton("LMDShapeLabelButton3", QStringLiteral("Назад"), {105, 33});
    h->addWidget(LMDShapeLabelButton3);

    cxButton21 = new platform::ui::WebButton(mestaval::kWebSite);
    cxButton21->setObjectName(QStringLiteral("cxButton21"));
    cxButton21->setFixedSize(41, 33);
    cxButton21->setToolTip(QStringLiteral("Mestaval on the Web"));
    h->addWidget(cxButton21);

    Label23 = new QLabel(mestaval::kWarning);
    Label23->setObjectName(QStringLiteral("Label23"));
    Label23->setTextFormat(Qt::PlainText);
    Label23->setWordWrap(true);
    // The fixed width makes the warning wrap onto several lines inside the 41 px bar, while the
    // stretch after it pushes Exit to the right edge.
    Label23->setFixedWidth(388);
    Label23->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette red = Label23->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label23->setPalette(red);
    h->addSpacing(4);
    h->addWidget(Label23);
    h->addStretch(1);

    LMDShapeLabelButton4 = mestaval::shapeButton("LMDShapeLabelButton4", QStringLiteral("Выход"), {105, 33});
    h->addWidget(LMDShapeLabelButton4);

    connect(LMDShapeLabelButton3, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton3Click(LMDShapeLabelButton3); }));
    connect(LMDShapeLabelButton4, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton4Click(LMDShapeLabelButton4); }));
}

void TForm1::buildInfusionTab()
{
    // The returned InfusionTab only holds pointers to widgets that are laid out on TabSheet1; the
    // form keeps it so that both click handlers read the same pointers.
    infusionTab = mestaval::buildInfusionTab(TabSheet1);
    // Calculate can throw platform::Abort after showing its message; the read-outs then stay as
    // they were.
    connect(infusionTab.LMDShapeLabelButton5, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton5Click(infusionTab.LMDShapeLabelButton5); }));
    connect(infusionTab.LMDShapeLabelButton6, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton6Click(infusionTab.LMDShapeLabelButton6); }));
}

void TForm1::buildAboutTab()
{
    platform::ui::AboutDesign about;
    about.programName = QStringLiteral("Mestaval");
    about.pictureFile = QStringLiteral(":/mestaval/res/about.jpg");
    about.pictureSize = QSize(266, 178);
    // Each credit is decoded and given an Arial font of its pixel size; the web address follows as
    // the link.
    for (const mestaval::CreditLine &c : mestaval::kCredits)
        about.lines.append({QString::fromLatin1(c.name), QString::fromUtf8(c.text), pixelFont(kArial, c.pixels),
                            c.effect});
    about.address = mestaval::kWebSite;
    about.innerMargins = QMargins(8, 4, 8, 4);

    auto *fill = mestaval::tight(new QVBoxLayout(TabSheet3));
    LMDSimplePanel1 = new platform::ui::AboutPanel(about);
    fill->addWidget(LMDSimplePanel1);
    // These parts exist only once AboutPanel has built them, so they are fetched after
    // construction.
    LMDSimplePanel2 = LMDSimplePanel1->innerPanel();
    LMDLabel1 = LMDSimplePanel1->programName();
    Image1 = LMDSimplePanel1->picture();
    LMDWebURLLabel1 = LMDSimplePanel1->link();
}

void TForm1::FormCloseQuery(QObject *, bool &CanClose)
{
    // The sender is unused; the answer alone decides whether the window may close.
    CanClose = platform::ui::confirmExit();
}

void TForm1::LMDShapeLabelButton1Click(QObject *)
{
    // The working page (Panel2).
    pages_->showSecond();
}

void TForm1::LMDShapeLabelButton2Click(QObject *)
{
    // Both Exit buttons take this same path through close().
    close();
}

void TForm1::LMDShapeLabelButton3Click(QObject *)
{
    // Back to the criteria page (Panel1).
    pages_->showFirst();
}

void TForm1::LMDShapeLabelButton4Click(QObject *)
{
    close();
}

void TForm1::LMDShapeLabelButton5Click(QObject *)
{
    // All nine inputs are read, range-checked and shown as fifteen results, or nothing changes.
    mestaval::calculate(infusionTab);
}

void TForm1::LMDShapeLabelButton6Click(QObject *)
{
    // Empties the read-outs and every input at once, without asking the user first.
    mestaval::clear(infusionTab);
}
