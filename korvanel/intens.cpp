#include "intens.h"

#include "zas.h"

#include "platform/data/connection.h"
#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/ui/aboutpanel.h"
#include "platform/ui/exitprompt.h"
#include "platform/ui/fonts.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/recordprompts.h"
#include "platform/ui/text3dbanner.h"
#include "platform/ui/weblinklabel.h"
#include "platform/ui/windowframe.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <qdrawutil.h>

using platform::ui::kArial;
using platform::ui::pixelFont;

// The pictures live in korvanel_lib, a static library: the linker keeps
// their registration only when something calls it.
static void initKorvanelResources()
{
    Q_INIT_RESOURCE(korvanel);
}

namespace korvanel {

namespace {

const QColor kNavy(0, 0, 128);

// The note beside the banner; its first sentence is kept to the character.
const QString kNote = QStringLiteral(
    "Вводите корректные данные.Все расчеты проводятся по формулам  взятыми из книги"
    " Иванов И.И., Петров П.П., Сидоров С.С. \"Справочник по интенсивной терапии\","
    " издательство \"Медицина\", 1999 г.");

// Credit and contact lines of the About tab.
const QStringList kCredits = {
    QStringLiteral("Автор программы: группа разработчиков Korvanel"),
    QStringLiteral("Москва, 2003 г."),
    QStringLiteral("Адрес для писем: info@korvanel.example.org"),
    QStringLiteral("Новые версии программы и справочные материалы на нашем сайте:"),
};


// Splitter whose handles are painted plain blue.
class BlueSplitter : public QSplitter {
public:
    explicit BlueSplitter(Qt::Orientation o, QWidget *parent = nullptr) : QSplitter(o, parent)
    {
        setHandleWidth(3);
    }

protected:
    QSplitterHandle *createHandle() override
    {
        class Handle : public QSplitterHandle {
        public:
            using QSplitterHandle::QSplitterHandle;

        protected:
            void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::blue); }
        };
        return new Handle(orientation(), this);
    }
};

// Group box with a raised border and a navy bold caption. The caption has
// a font of its own, so the controls put inside keep the window's font.
class CaptionGroupBox : public QGroupBox {
public:
    explicit CaptionGroupBox(const QString &title, QWidget *parent = nullptr)
        : QGroupBox(title, parent), m_captionFont(pixelFont(QStringLiteral("DejaVu Sans"), 16, true))
    {
    }

protected:
    // The room kept for the caption follows the caption's font.
    void initStyleOption(QStyleOptionGroupBox *option) const override
    {
        QGroupBox::initStyleOption(option);
        option->fontMetrics = QFontMetrics(m_captionFont);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFontMetrics fm(m_captionFont);
        const QRect frame = rect().adjusted(0, fm.height() / 2, 0, 0);
        qDrawWinPanel(&p, frame, palette(), false);
        const QRect caption(8, 0, fm.horizontalAdvance(title()) + 8, fm.height());
        p.fillRect(caption, palette().window());
        p.setFont(m_captionFont);
        p.setPen(kNavy);
        p.drawText(caption, Qt::AlignCenter, title());
    }

private:
    QFont m_captionFont;
};

} // namespace

} // namespace korvanel

TForm17::TForm17(QWidget *parent) : QWidget(parent)
{
    initKorvanelResources();
    createDataComponents();

    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Korvanel 1.0"));
    setFont(pixelFont(kArial, 11));

    // The bar is built first: it comes before the splitter in the keyboard
    // order, and "Выход" is its first stop.
    buildBottomBar();
    buildSplitter();
    buildAboutTab();

    patientPane = korvanel::buildPatientPane(bsSkinGroupBox1, DataSource1, DataSource4);
    resultsPane = korvanel::buildResultsPane(bsSkinGroupBox2, DataSource2);
    inputTab = korvanel::buildInputTab(bsSkinTabSheet5, DataSource2);
    resultTabs = korvanel::buildResultTabs(bsSkinTabSheet1, bsSkinTabSheet2, bsSkinTabSheet3, DataSource3,
                                           DataSource1, DataSource2);
    connect(cxButton2, &QPushButton::clicked, this, platform::guard([this] { cxButton2Click(cxButton2); }));
    connect(cxButton3, &QPushButton::clicked, this, platform::guard([this] { cxButton3Click(cxButton3); }));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1);

    // The window, its frame included, is aligned to the work area of its
    // screen and follows it.
    platform::ui::fillWorkArea(this);
    platform::ui::setCloseQuery(this, [this](bool &canClose) {
        FormCloseQuery(this, canClose);
        // Values typed and not yet stored are not lost with the window.
        if (canClose)
            canClose = platform::ui::finishEditsBeforeClosing({ADOTable2, ADOTable1});
    });

    cxButton1->setFocus();
}

TForm17::~TForm17() = default;

void TForm17::buildBottomBar()
{
    auto *bar = new QFrame(this);
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar->setLineWidth(1);
    Panel1 = bar;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::WindowText, korvanel::kNavy);
    pal.setColor(QPalette::ButtonText, korvanel::kNavy);
    Panel1->setPalette(pal);

    Text3D1 = new platform::ui::Text3DBanner(Panel1);
    Text3D1->setObjectName(QStringLiteral("Text3D1"));
    Text3D1->setGeometry(1, 1, 120, 47);
    Text3D1->setFont(QFont(kArial)); // regular weight
    Text3D1->setText(QStringLiteral("Внимание!"));
    Text3D1->setTextColor(Qt::red);
    // The banner reads its ground as plain bytes, so the menu colour it was
    // given comes out as (4, 0, 0): nearly black.
    Text3D1->setBackgroundColor(QColor(4, 0, 0));
    Text3D1->setRefreshDelay(10);
    Text3D1->setOpeningFrames(40);
    Text3D1->setTurnFrames(300);
    Text3D1->setActive(true);

    Label26 = new QLabel(korvanel::kNote, Panel1);
    Label26->setObjectName(QStringLiteral("Label26"));
    Label26->setGeometry(128, 5, 523, 39);
    Label26->setWordWrap(true);
    Label26->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto makeButton = [this](const QString &name, const QString &caption, const QString &picture,
                             int left) {
        auto *b = new QPushButton(QIcon(picture), caption, Panel1);
        b->setObjectName(name);
        b->setGeometry(left, 1, 113, 47);
        b->setIconSize(QSize(24, 24));
        // Enter presses the focused button, as Space does.
        b->setAutoDefault(true);
        return b;
    };
    // Created in the keyboard order of the bar.
    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("Выход"),
                           QStringLiteral(":/korvanel/res/exit.png"), 904);
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("Считать"),
                           QStringLiteral(":/korvanel/res/calc.png"), 678);
    cxButton3 = makeButton(QStringLiteral("cxButton3"), QStringLiteral("Очистить"),
                           QStringLiteral(":/korvanel/res/clear.png"), 791);
    setTabOrder(cxButton1, cxButton2);
    setTabOrder(cxButton2, cxButton3);

    connect(cxButton1, &QPushButton::clicked, this,
            platform::guard([this](bool) { cxButton1Click(cxButton1); }));
}

void TForm17::buildSplitter()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *fill = new QVBoxLayout(Panel2);
    fill->setContentsMargins(0, 0, 0, 0);

    LMD3PaneSplitCtrl1 = new QWidget(Panel2);
    LMD3PaneSplitCtrl1->setObjectName(QStringLiteral("LMD3PaneSplitCtrl1"));
    fill->addWidget(LMD3PaneSplitCtrl1);
    auto *panes = new QVBoxLayout(LMD3PaneSplitCtrl1);
    panes->setContentsMargins(0, 0, 0, 0);

    SplitterMain = new korvanel::BlueSplitter(Qt::Horizontal, LMD3PaneSplitCtrl1);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    panes->addWidget(SplitterMain);

    bsSkinGroupBox1 = new korvanel::CaptionGroupBox(QStringLiteral("Больные"));
    bsSkinGroupBox1->setObjectName(QStringLiteral("bsSkinGroupBox1"));
    SplitterMain->addWidget(bsSkinGroupBox1);

    Splitter2 = new korvanel::BlueSplitter(Qt::Vertical);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    SplitterMain->addWidget(Splitter2);

    bsSkinGroupBox2 = new korvanel::CaptionGroupBox(QStringLiteral("Результаты анализов"));
    bsSkinGroupBox2->setObjectName(QStringLiteral("bsSkinGroupBox2"));
    Splitter2->addWidget(bsSkinGroupBox2);

    bsSkinPageControl1 = new QTabWidget;
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    // Styled on the tab bar alone: a style sheet on the page control would
    // keep the window's font from the pages.
    bsSkinPageControl1->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar { font-family: \"Liberation Sans\"; font-size: 14px; }"
        "QTabBar::tab { height: 20px; padding: 0px 10px; margin-right: 2px;"
        " background: #B9D1EA; border: 1px solid #7F9DB9; border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; }"
        "QTabBar::tab:selected { background: #E4EEF8; }"
        "QTabBar::tab:!selected { margin-top: 2px; }"));
    Splitter2->addWidget(bsSkinPageControl1);

    platform::ui::addSheets(bsSkinPageControl1, {
        {&bsSkinTabSheet5, "bsSkinTabSheet5", QStringLiteral("Результаты анализов")},
        {&bsSkinTabSheet1, "bsSkinTabSheet1", QStringLiteral("Электролиты.Водный обмен.")},
        {&bsSkinTabSheet2, "bsSkinTabSheet2", QStringLiteral("ОЦК.Белковый обмен")},
        {&bsSkinTabSheet3, "bsSkinTabSheet3", QStringLiteral("КЩС.Разное")},
        {&bsSkinTabSheet4, "bsSkinTabSheet4", QStringLiteral("Об авторе")},
    });

    // Pane 1 keeps its width and pane 2 its height when the window grows:
    // the handles sit at 183 px from the left and 211 px from the top.
    SplitterMain->setStretchFactor(0, 0);
    SplitterMain->setStretchFactor(1, 1);
    SplitterMain->setSizes({180, 1000});
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({208, 1000});
}

void TForm17::buildAboutTab()
{
    platform::ui::AboutDesign about;
    about.programName = QStringLiteral("Korvanel 1.0");
    about.pictureFile = QStringLiteral(":/korvanel/res/about.jpg");
    about.pictureSize = QSize(312, 218);
    for (const QString &text : korvanel::kCredits)
        about.lines.append({QString(), text, pixelFont(kArial, 13, true)});
    about.address = korvanel::kWebSite;
    about.linkFont = pixelFont(kArial, 13, true);
    about.linkBesideLastLine = false;
    // Designed on a sheet 830 px wide: anchored left, top and right.
    about.innerMargins = QMargins(100, 21, 100, 0);
    about.innerHeight = 389;

    auto *fill = new QVBoxLayout(bsSkinTabSheet4);
    fill->setContentsMargins(0, 0, 0, 0);
    LMDSimplePanel1 = new platform::ui::AboutPanel(about);
    fill->addWidget(LMDSimplePanel1);
    LMDSimplePanel2 = LMDSimplePanel1->innerPanel();
    LMDLabel1 = LMDSimplePanel1->programName();
    Image1 = LMDSimplePanel1->picture();
    LMDWebURLLabel1 = LMDSimplePanel1->link();
}

void TForm17::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The splash belongs to the first showing only, not to a restore.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Runs before the window reaches the screen, so the splash is shown alone.
    platform::guarded([this] { FormShow(this); });
}

bool TForm17::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        platform::guarded([this] { FormActivate(this); });
    return QWidget::event(event);
}

void TForm17::FormShow(QObject *)
{
    if (m_splash)
        m_splash->exec();
    // The patients are read while the splash runs. A file that fails
    // beyond the first of them ends the start-up with its error, as one
    // that cannot be opened does.
    ADOTable1->readAllRows();
    if (!ADOTable1->readFailure().isEmpty()) {
        ADOTable1->reportReadFailure();
        QTimer::singleShot(0, this, [this] {
            hide();
            QCoreApplication::exit(1);
        });
    }
}

void TForm17::FormCloseQuery(QObject *, bool &CanClose)
{
    CanClose = platform::ui::confirmExit();
}

void TForm17::cxButton1Click(QObject *)
{
    close();
}
