// The tab "Кетоацидоз" around its pH pages: the laboratory values of the
// current result with "Считать", which says which results still lack an
// input and stores the row, and the dehydration calculator, which grades a
// blister's resorption time and gives the infusion volume for the weight.

#include "gluc.h"
#include "glucparts.h"

#include "platform/data/table.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/text/numbers.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dblabel.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ledlabel.h"
#include "platform/ui/listcombobox.h"
#include "platform/ui/shapebutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using platform::dialogs::Button;
using platform::dialogs::DlgType;
using platform::dialogs::messageDlg;

namespace tirabon {

namespace {

constexpr int kBoxWidth = 48;
// The inputs leave the rest of their band to the results beside them.
constexpr int kInputWidth = 224;

// What each result needs: when one of its boxes shows nothing, "Считать"
// says so in this text. The texts are the program's own, blanks included.
const char16_t *const kOsmolalityNeeds = u"Чтобы узнать осмомолярность плазмы введите уровень Na,глюкозы,мочевины";
const char16_t *const kFluidNeeds =
    u"Чтобы узнать общий дифицит жидкости в организме введите уровень Na,глюкозы и массу тела.";
const char16_t *const kExtracellularNeeds =
    u"Чтобы узнать дифицит внеклеточной жидкости в организме введите уровень Na,глюкозы и массу тела.";
const char16_t *const kPotassiumNeeds =
    u"Чтобы узнать дифицит калия плазмы и количество 3% KCL необходимого для коррекции гипокалиемии ,"
    u"введите уровень  калия плазмы(ммоль/л) и массу тела.";
// "АВЕ" here is Cyrillic.
const char16_t *const kBicarbonateNeeds = u"Чтобы узнать количество 4% NaHCO3 необходимого для коррекции ацидоза, "
                                          u"введите уровень дифицита оснований (АВЕ)(ммоль/л)и массу тела.";
const char16_t *const kInsulinNeeds = u"Чтобы узнать количество инсулина введите массу тела.";
const char16_t *const kDateNeeded = u"Введите дату!";
const char16_t *const kStoreRefused = u"Эти записи уже занесены в базу данных,или вы ввели недопустимые значения!"
                                      u"Измените данные и повторите попытку.";

const char16_t *const kTimeNeeded = u"Выберите в списке время рассасывания волдыря (мин)!";
const char16_t *const kWeightNeeded = u"Введите вес больного(кг)!";
const char16_t *const kCalculationFailed = u"Ошибка расчетов!";

// The blister's resorption time (min), the degree of dehydration it shows
// and the infusion it calls for (ml per kg).
struct Dehydration {
    double minutes;
    const char *degree;
    double mlPerKg;
};
constexpr Dehydration kDehydration[] = {
    {5, "3", 140},  {10, "3", 120}, {15, "3", 100}, {20, "2", 80},
    {25, "2", 70},  {30, "2", 60},  {35, "1", 55},  {40, "1", 50},
};

bool anyEmpty(const QList<const QLineEdit *> &boxes)
{
    return std::any_of(boxes.begin(), boxes.end(), [](const QLineEdit *b) { return b->text().isEmpty(); });
}

platform::ui::DbEdit *valueBox(const char *name, platform::data::DataSource *results, const char *field,
                               int maxLength)
{
    auto *e = new platform::ui::DbEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setDataSource(results);
    e->setFieldName(QString::fromLatin1(field));
    e->setMaxLength(maxLength);
    e->setFixedWidth(kBoxWidth);
    return e;
}

// A word-wrapped caption to the left of its control, just wide enough for
// its two lines, so that it fits a low band. Measured in the window's font,
// which it would otherwise take only once placed.
QLabel *twoLineCaption(const QString &first, const QString &second, QWidget *focus)
{
    QLabel *l = caption(nullptr, first + QLatin1Char(' ') + second, focus);
    l->setWordWrap(true);
    l->setFont(platform::ui::pointFont(platform::ui::kMsSansSerif, 8));
    const QFontMetrics fm(l->font());
    l->setFixedWidth(std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second)) + 2);
    return l;
}

platform::ui::ShapeButton *shapeButton(const char *name, const QString &text, QSize size)
{
    auto *b = new platform::ui::ShapeButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(size);
    return b;
}

} // namespace

} // namespace tirabon

using tirabon::caption;

QGroupBox *TForm1::buildInputGroup()
{
    GroupBox8 = tirabon::group("GroupBox8", QStringLiteral("Вводимые данные"));
    GroupBox8->setFixedWidth(tirabon::kInputWidth);
    auto *rows = tirabon::fill<QVBoxLayout>(GroupBox8, 6, 4);

    // The date of the result, in red after its caption.
    DBText1 = new platform::ui::DbLabel;
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(DataSource2);
    DBText1->setFieldName(QStringLiteral("data"));
    QPalette red = DBText1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    DBText1->setPalette(red);
    auto *dated = new QHBoxLayout;
    dated->setSpacing(4);
    dated->addWidget(caption(nullptr, QStringLiteral("Результаты анализов на"), nullptr));
    dated->addWidget(DBText1, 1);
    rows->addLayout(dated);

    DBEdit3 = tirabon::valueBox("DBEdit3", DataSource2, "gluc", 4);
    DBEdit4 = tirabon::valueBox("DBEdit4", DataSource2, "Moch", 5);
    DBEdit5 = tirabon::valueBox("DBEdit5", DataSource2, "Na", 5);
    DBEdit6 = tirabon::valueBox("DBEdit6", DataSource2, "K", 0);
    DBEdit7 = tirabon::valueBox("DBEdit7", DataSource2, "ABE", 0);
    cxDBDateEdit1 = new platform::ui::DbDateEdit;
    cxDBDateEdit1->setObjectName(QStringLiteral("cxDBDateEdit1"));
    cxDBDateEdit1->setDataSource(DataSource2);
    cxDBDateEdit1->setFieldName(QStringLiteral("data"));
    cxDBDateEdit1->setFixedWidth(104);

    // Each caption over its box: glucose and urea, then the electrolytes
    // and base excess. "Kалий" begins with a Latin K, "ABE" is Latin.
    struct Cell {
        int row;
        int column;
        const char16_t *text;
        QWidget *box;
    };
    const Cell cells[] = {
        {0, 0, u"Глюкоза", DBEdit3}, {0, 1, u"Мочевина", DBEdit4}, {2, 0, u"Натрий", DBEdit5},
        {2, 1, u"Kалий", DBEdit6},   {2, 2, u"ABE", DBEdit7},
    };
    auto *values = new QGridLayout;
    values->setHorizontalSpacing(10);
    values->setVerticalSpacing(1);
    for (const Cell &c : cells) {
        values->addWidget(caption(nullptr, QString::fromUtf16(c.text), c.box), c.row, c.column);
        values->addWidget(c.box, c.row + 1, c.column);
    }
    values->setRowMinimumHeight(2, 18);
    values->setColumnStretch(3, 1);
    rows->addLayout(values);

    auto *date = new QHBoxLayout;
    date->setSpacing(6);
    date->addWidget(caption(nullptr, QStringLiteral("Дата"), cxDBDateEdit1));
    date->addWidget(cxDBDateEdit1);
    date->addStretch(1);
    rows->addLayout(date);

    LMDShapeLabelButton5 = tirabon::shapeButton("LMDShapeLabelButton5", QStringLiteral("Считать"), QSize(100, 27));
    rows->addStretch(1);
    rows->addWidget(LMDShapeLabelButton5, 0, Qt::AlignHCenter);
    rows->addStretch(1);
    connect(LMDShapeLabelButton5, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton5Click(LMDShapeLabelButton5); }));

    // The keyboard goes through the values in the order of the table, then to the date.
    QWidget::setTabOrder(DBEdit3, DBEdit4);
    QWidget::setTabOrder(DBEdit4, DBEdit5);
    QWidget::setTabOrder(DBEdit5, DBEdit6);
    QWidget::setTabOrder(DBEdit6, DBEdit7);
    QWidget::setTabOrder(DBEdit7, cxDBDateEdit1);
    return GroupBox8;
}

QGroupBox *TForm1::buildDehydrationGroup()
{
    // The caption's closing blank is the program's own.
    GroupBox11 = tirabon::group("GroupBox11", QStringLiteral("Определение степени дегидратаци по Мак Клюру-Олдриджу "));
    auto *row = tirabon::fill<QHBoxLayout>(GroupBox11, 0, 4);
    row->setContentsMargins(4, 0, 4, 0);

    QStringList minutes;
    for (const tirabon::Dehydration &d : tirabon::kDehydration)
        minutes << QString::number(d.minutes);
    ComboBox1 = new platform::ui::ListComboBox(minutes);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setItemHeight(16);
    ComboBox1->setFixedWidth(44);

    // Room for a degree, and for a volume such as "69986", "137,5" or "5494,5".
    const auto led = [](const char *name, int cells) {
        auto *l = new platform::ui::LedLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(l->cellSize().width() * cells, l->cellSize().height());
        return l;
    };
    LMDLEDLabel1 = led("LMDLEDLabel1", 2);
    LMDLEDLabel2 = led("LMDLEDLabel2", 6);

    row->addWidget(tirabon::twoLineCaption(QStringLiteral("Время рассасывания"), QStringLiteral("волдыря (мин)"), ComboBox1));
    row->addWidget(ComboBox1);
    row->addWidget(tirabon::twoLineCaption(QStringLiteral("Степень"), QStringLiteral("дегидратации"), nullptr));
    row->addWidget(LMDLEDLabel1);
    row->addWidget(tirabon::twoLineCaption(QStringLiteral("Необходимый объем"), QStringLiteral("инфузии (мл)"), nullptr));
    row->addWidget(LMDLEDLabel2);
    row->addStretch(1);
    LMDShapeLabelButton6 = tirabon::shapeButton("LMDShapeLabelButton6", QStringLiteral("Результат"), QSize(72, 27));
    row->addWidget(LMDShapeLabelButton6);
    connect(LMDShapeLabelButton6, &QAbstractButton::clicked, this,
            platform::guard([this] { LMDShapeLabelButton6Click(LMDShapeLabelButton6); }));
    return GroupBox11;
}

// Says, result by result, which inputs are still missing, then stores the
// result whatever is missing. Each box is read as it shows: what the user
// typed, else its field's display text, so a stored 0 counts as missing.
void TForm1::LMDShapeLabelButton5Click(QObject *)
{
    const struct {
        QList<const QLineEdit *> boxes;
        const char16_t *message;
    } needs[] = {
        {{DBEdit5, DBEdit3, DBEdit4}, tirabon::kOsmolalityNeeds},
        {{DBEdit5, DBEdit3, DBEdit2}, tirabon::kFluidNeeds},
        {{DBEdit5, DBEdit3, DBEdit2}, tirabon::kExtracellularNeeds},
        {{DBEdit6, DBEdit2}, tirabon::kPotassiumNeeds},
        {{DBEdit7, DBEdit2}, tirabon::kBicarbonateNeeds},
        {{DBEdit2}, tirabon::kInsulinNeeds},
        {{cxDBDateEdit1}, tirabon::kDateNeeded},
    };
    for (const auto &n : needs)
        if (tirabon::anyEmpty(n.boxes))
            messageDlg(QString::fromUtf16(n.message), DlgType::Information, {Button::Ok});

    // The store hands the boxes' changed texts to the row first. Whatever
    // refuses it (no row being edited, a text its field cannot take, the
    // database) gets this one message; the row stays as typed. The stored
    // row is read back with its calculated results.
    try {
        ADOTable2->post();
    } catch (const std::exception &) {
        messageDlg(QString::fromUtf16(tirabon::kStoreRefused), DlgType::Error, {Button::Ok});
    }
}

// The degree of dehydration from the blister's resorption time, and the
// infusion volume for the weight as its box shows it (typed, or stored).
// Nothing is shown until both have converted.
void TForm1::LMDShapeLabelButton6Click(QObject *)
{
    try {
        const QString minutesText = ComboBox1->currentText();
        const QString weightText = DBEdit2->text();
        if (minutesText.isEmpty())
            messageDlg(QString::fromUtf16(tirabon::kTimeNeeded), DlgType::Error, {Button::Ok});
        if (weightText.isEmpty())
            messageDlg(QString::fromUtf16(tirabon::kWeightNeeded), DlgType::Error, {Button::Ok});
        const double weight = platform::text::parseNumber(weightText);
        const double minutes = platform::text::parseNumber(minutesText);
        // A volume for a weight the register itself refuses (below 0, or
        // 500 kg and more) would be no dose at all.
        if (!(weight >= 0 && weight < 500))
            throw platform::Abort();
        const auto *d = std::find_if(std::begin(tirabon::kDehydration), std::end(tirabon::kDehydration),
                                     [&](const tirabon::Dehydration &e) { return e.minutes == minutes; });
        if (d == std::end(tirabon::kDehydration))
            throw platform::Abort();
        dehydrationWeight_ = weight;
        dehydrationTime_ = minutes;
        dehydrationVolume_ = weight * d->mlPerKg;
        LMDLEDLabel1->setText(QString::fromLatin1(d->degree));
        LMDLEDLabel2->setText(platform::text::formatGeneral(dehydrationVolume_));
    } catch (const std::exception &) {
        messageDlg(QString::fromUtf16(tirabon::kCalculationFailed), DlgType::Error, {Button::Ok});
    }
}
