#include "opn.h"

#include "platform/guard.h"
#include "platform/ui/shapebutton.h"

#include <QTabWidget>
#include <QVBoxLayout>

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // MS Sans Serif 8 pt of the users' screens: its metric stand-in at 96 dpi.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    setFont(f);
    resize(688, 402);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildWorkingPage();
    layout->addWidget(Panel2);
    buildInfusionTab();
}

TForm1::~TForm1() = default;

void TForm1::buildWorkingPage()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *v = new QVBoxLayout(Panel2);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    const auto sheet = [this](const char *name, const QString &caption) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(w, caption);
        return w;
    };
    TabSheet1 = sheet("TabSheet1", QStringLiteral("Расчет инфузии"));
    TabSheet2 = sheet("TabSheet2", QStringLiteral("Суточный и почасовой диурез"));
    TabSheet3 = sheet("TabSheet3", QStringLiteral("Об авторе"));
    PageControl1->setCurrentWidget(TabSheet1);
    v->addWidget(PageControl1, 1);
}

void TForm1::buildInfusionTab()
{
    infusionTab = mestaval::buildInfusionTab(TabSheet1);
    connect(infusionTab.LMDShapeLabelButton5, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton5Click(infusionTab.LMDShapeLabelButton5); }));
    connect(infusionTab.LMDShapeLabelButton6, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton6Click(infusionTab.LMDShapeLabelButton6); }));
}

void TForm1::LMDShapeLabelButton5Click(QObject *)
{
    mestaval::calculate(infusionTab);
}

void TForm1::LMDShapeLabelButton6Click(QObject *)
{
    mestaval::clear(infusionTab);
}
