#include "mestaval/infusion.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text/numbers.h"
#include "platform/ui/ledlabel.h"
#include "platform/ui/shapebutton.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>
#include <limits>
#include <utility>

namespace mestaval {

namespace {

// ---------------------------------------------------------------------------
// The calculation

struct Inputs {
    double W, U, L, RR, T, Na, K, Cl, BE;
};

// Fifteen results in read-out order: LMDLEDLabel1 .. LMDLEDLabel15.
using Results = std::array<double, 15>;

// The users' figures were always worked out in x87 extended precision, with
// the decimal factors as extended constants, and only the finished value
// rounded to a double; a double evaluation differs in the last shown digit
// (K 4,6 and W 1,2 would show 3,83999999999999 instead of 3,84).
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "x87 extended precision expected");

Results compute(const Inputs &in)
{
    const Extended W = in.W, U = in.U, L = in.L, RR = in.RR, T = in.T, Na = in.Na, K = in.K,
                   Cl = in.Cl, BE = in.BE;
    // Extra water lost by breathing fast and by fever, in ml.
    const Extended breath = RR < 30 ? 0 : RR < 40 ? 400 : 800;
    const Extended fever = T < 38 ? 0 : T < 39 ? 500 : 1000;

    const auto d = [](Extended v) { return double(v); };
    Results r{};
    r[0] = d(10 * W + U + L + breath + fever);                      // total volume
    r[1] = d(10 * W + breath + fever);                              // 10% glucose
    r[2] = d(U + L);                                                // colloids and crystalloids
    r[3] = K <= 4.5L ? d((4.5L - K) * W * 0.4L) : 0;                // 3% KCl
    r[4] = K > 4.5L ? d((K - 4.2L) / 0.25L * W * 0.2L * 10) : 0;    // 10% glucose for high K
    r[5] = Na <= 142 ? d((142 - Na) * W * 0.12L) : 0;               // 10% NaCl
    r[6] = Cl <= 100 ? d((100 - Cl) * W * 0.27L / 154) : 0;         // 0.9% NaCl, litres
    r[7] = BE <= -4 ? d(-(0.6L * BE * W)) : 0;                      // 4% NaHCO3
    r[8] = d(0.5L * W);                                             // furosemide, least
    r[9] = d(W);                                                    // furosemide, best
    r[10] = d(3 * W);                                               // furosemide, most
    r[11] = d(1.5L * W);                                            // aminophylline
    r[12] = d(1.42L * W);                                           // glucose, ml/h
    r[13] = d(1.42L * W / 3);                                       // glucose, drops/min
    r[14] = d((10 * W + breath + fever) / 10 / 4);                  // insulin, units
    return r;
}

struct Range {
    double low, high;
    bool holds(double v) const { return v >= low && v <= high; }
};

constexpr Range kMass{0.5, 400}, kUrine{0, 40000}, kLosses{0, 40000}, kBreathing{5, 50},
    kTemperature{35, 41}, kSodium{20, 400}, kPotassium{1, 10}, kChloride{20, 400}, kBase{-40, 40};

double read(const QString &text)
{
    return platform::text::parseNumber(text);
}

void showError(const QString &message)
{
    platform::dialogs::messageDlg(message, platform::dialogs::DlgType::Error,
                                  {platform::dialogs::Button::Yes});
}

// The read-outs in the order their texts are set.
constexpr int kSetOrder[15] = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// ---------------------------------------------------------------------------
// The layout

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// Read-outs, in cells of ten pixels: wide enough for the usual values; the
// longest results ("1,22727272727273") show their first digits only.
constexpr int kLedCellsVolume = 10;
constexpr int kLedCellsCorrection = 8;
constexpr int kLedCellsDose = 7;
constexpr int kLedCellsRate = 7;

// The tab has 684 x 335 px in the window's fixed size: the group frames
// give the only margins and the gaps are small, so that every caption
// shows whole.
constexpr int kGap = 2;

template <class Widget>
Widget *named(Widget *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *caption(const char *name, const QString &text)
{
    auto *l = new QLabel(text);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

void setTextColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

template <class L>
L *tight(L *layout, int margin = 0)
{
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(kGap);
    return layout;
}

// The dose columns are as wide as their longest word ("фуросемида(мг)").
constexpr int kDoseColumnWidth[4] = {86, 86, 86, 80};

// Every read-out with its caption: LMDLEDLabel<n> at n - 1.
struct ReadoutRow {
    const char *label;   // the caption's component name
    const char *caption; // UTF-8
    int cells;
};

// clang-format off
constexpr ReadoutRow kReadouts[15] = {
    {"Label9",  "Общий объем(мл)", kLedCellsVolume},
    {"Label10", "Объем 10% глюкозы(мл)", kLedCellsVolume},
    {"Label11", "Объем коллоидов и кристаллоидов(мл)", kLedCellsVolume},
    // Latin KCL, NACL and NaHCO3; two blanks on each side of "3% KCL".
    {"Label14", "Количество  3% KCL  необходимого для коррекции гипокалиемии(мл)", kLedCellsCorrection},
    {"Label15", "Количество 10% глюкозы необходимого для коррекции гиперкалиемии(мл).", kLedCellsCorrection},
    {"Label16", "Количество 10% NACL необходимого для коррекции гипонатриемии(мл).", kLedCellsCorrection},
    {"Label17", "Количество 0,9% NACL необходимого для коррекции гипохлоремии(л).", kLedCellsCorrection},
    {"Label18", "Количество 4% NaHCO3 необходимого для коррекции метаболического ацидоза(мл).", kLedCellsCorrection},
    {"Label19", "Минимальная разовая доза фуросемида(мг)", kLedCellsDose},
    {"Label20", "Оптимальная разовая доза фуросемида(мг)", kLedCellsDose},
    {"Label21", "Максимальная разовая доза фуросемида(мг)", kLedCellsDose},
    {"Label22", "Разовая доза эуфиллина(мг)", kLedCellsDose},
    {"Label24", "мл/час", kLedCellsRate},
    {"Label25", "кап/мин", kLedCellsRate},
    {"Label26", "Доза инсулина (ЕД)", kLedCellsRate},
};
// clang-format on

struct Captioned {
    QLabel *label;
    platform::ui::LedLabel *readout;
};

// Read-out <number> and its caption, kept in the tab's list of read-outs.
Captioned makeReadout(InfusionTab &t, int number)
{
    const ReadoutRow &row = kReadouts[number - 1];
    auto *r = new platform::ui::LedLabel;
    r->setObjectName(QStringLiteral("LMDLEDLabel%1").arg(number));
    r->setHSegment(5);
    r->setVSegment(4);
    r->setThickness(1);
    r->setFixedWidth(row.cells * r->cellSize().width());
    t.readouts[size_t(number - 1)] = r;
    QLabel *l = caption(row.label, QString::fromUtf8(row.caption));
    l->setBuddy(r);
    return {l, r};
}

// A read-out sunk into a thin bevel.
QFrame *bevel(QWidget *content)
{
    auto *f = new QFrame;
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(1);
    tight(new QHBoxLayout(f), 0)->addWidget(content);
    f->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return f;
}

QFrame *framedBox()
{
    auto *f = new QFrame;
    f->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    return f;
}

QGroupBox *group(const char *name, const QString &title)
{
    return named(new QGroupBox(title), name);
}

QLineEdit *edit(const char *name, const QString &startText, int maxLength)
{
    auto *e = named(new QLineEdit(startText), name);
    e->setMaxLength(maxLength);
    return e;
}

// A labelled edit box: the caption above the box, wrapped to the column.
QWidget *labelledColumn(QLineEdit *box, const QString &text, int width)
{
    auto *column = new QWidget;
    column->setFixedWidth(width);
    auto *v = tight(new QVBoxLayout(column), 0);
    v->setSpacing(1);
    QLabel *l = caption(nullptr, text);
    l->setBuddy(box);
    box->setAccessibleName(text);
    v->addStretch(1);
    v->addWidget(l);
    v->addWidget(box);
    return column;
}

QComboBox *combo(const char *name, const QStringList &items, int maxLength)
{
    auto *c = named(new QComboBox, name);
    c->setEditable(true);
    c->addItems(items);
    // The list is fixed: typed values are taken as typed, never added to it
    // and never completed into a list item the user did not choose.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->lineEdit()->setMaxLength(maxLength);
    c->setCurrentIndex(-1);
    c->clearEditText();
    c->setFixedWidth(50);
    return c;
}

// A read-out and its caption in one framed cell: the caption over the
// read-out (columns) or to its left (rows).
QFrame *framed(Captioned c, Qt::Orientation o)
{
    auto [label, readout] = c;
    QFrame *f = framedBox();
    QBoxLayout *l = o == Qt::Vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(f))
                                      : static_cast<QBoxLayout *>(new QHBoxLayout(f));
    tight(l);
    if (o == Qt::Vertical)
        l->setContentsMargins(0, 1, 0, 2);
    else
        l->setContentsMargins(2, 0, 2, 0);
    l->addWidget(label, 1);
    l->addWidget(bevel(readout), 0, o == Qt::Vertical ? Qt::AlignHCenter : Qt::AlignVCenter);
    return f;
}

void buildInputs(InfusionTab &t)
{
    t.GroupBox5 = group("GroupBox5", QStringLiteral("Вводимые данные"));
    auto *v = tight(new QVBoxLayout(t.GroupBox5));

    // Mass, urine and losses; the two combo boxes to their right.
    auto *panel10 = named(new QWidget, "Panel10");
    auto *h = tight(new QHBoxLayout(panel10), 0);
    t.LabeledEdit1 = edit("LabeledEdit1", QString(), 3);
    t.LabeledEdit2 = edit("LabeledEdit2", QString(), 5);
    t.LabeledEdit3 = edit("LabeledEdit3", QString(), 5);
    h->addWidget(labelledColumn(t.LabeledEdit1, QStringLiteral("Масса больного (кг)"), 50));
    h->addWidget(labelledColumn(t.LabeledEdit2, QStringLiteral("Количество выделенной мочи за сутки(мл)"), 70));
    h->addWidget(labelledColumn(t.LabeledEdit3, QStringLiteral("Текущие патологические потери(мл)"), 82));

    t.ComboBox1 = combo("ComboBox1",
                        {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                         QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("35"), QStringLiteral("40"),
                         QStringLiteral("45"), QStringLiteral("50"), QStringLiteral("55")},
                        2);
    t.ComboBox2 = combo("ComboBox2",
                        {QStringLiteral("35"), QStringLiteral("35,5"), QStringLiteral("36"),
                         QStringLiteral("36,6"), QStringLiteral("37"), QStringLiteral("37,5"),
                         QStringLiteral("38"), QStringLiteral("38,5"), QStringLiteral("39"),
                         QStringLiteral("39,5"), QStringLiteral("40"), QStringLiteral("40,5"),
                         QStringLiteral("41")},
                        4);
    auto *combos = tight(new QGridLayout, 0);
    combos->setHorizontalSpacing(4);
    QLabel *label7 = caption("Label7", QStringLiteral("Частота дыхания(мин)"));
    QLabel *label8 = caption("Label8", QStringLiteral("Температура тела(С)"));
    label7->setBuddy(t.ComboBox1);
    label8->setBuddy(t.ComboBox2);
    combos->addWidget(label7, 0, 0);
    combos->addWidget(t.ComboBox1, 0, 1);
    combos->addWidget(label8, 1, 0);
    combos->addWidget(t.ComboBox2, 1, 1);
    h->addSpacing(4);
    h->addLayout(combos, 1);
    v->addWidget(panel10);

    // Electrolytes.
    auto *panel11 = named(new QWidget, "Panel11");
    auto *p11 = tight(new QVBoxLayout(panel11), 0);
    QGroupBox *electrolytes = group("GroupBox8", QStringLiteral("Электролиты"));
    auto *e = tight(new QHBoxLayout(electrolytes));
    t.LabeledEdit4 = edit("LabeledEdit4", QStringLiteral("142"), 3);
    t.LabeledEdit5 = edit("LabeledEdit5", QStringLiteral("4,5"), 3);
    t.LabeledEdit6 = edit("LabeledEdit6", QStringLiteral("100"), 3);
    t.LabeledEdit7 = edit("LabeledEdit7", QStringLiteral("0"), 3);
    e->addWidget(labelledColumn(t.LabeledEdit4, QStringLiteral("Натрий плазмы (ммоль/л)"), 78));
    e->addWidget(labelledColumn(t.LabeledEdit5, QStringLiteral("Калий плазмы (ммоль/л)"), 78));
    e->addWidget(labelledColumn(t.LabeledEdit6, QStringLiteral("Хлор плазмы (ммоль/л)"), 78));
    e->addWidget(labelledColumn(t.LabeledEdit7, QStringLiteral("Дифицит оснований АВЕ(ммоль/л)"), 78));
    e->addStretch(1);
    p11->addWidget(electrolytes);
    v->addWidget(panel11);

    // Drug doses in four framed columns.
    QGroupBox *doses = group("GroupBox9", QStringLiteral("Дозы препаратов"));
    auto *d = tight(new QHBoxLayout(doses));
    for (int number = 9; number <= 12; ++number) {
        Captioned c = makeReadout(t, number);
        c.label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        QFrame *column = framed(c, Qt::Vertical);
        column->setFixedWidth(kDoseColumnWidth[number - 9]);
        d->addWidget(column);
    }
    v->addWidget(doses);

    // The buttons and the insulin dose.
    auto *bottom = tight(new QHBoxLayout, 0);
    bottom->setSpacing(6);
    t.LMDShapeLabelButton5 = named(new platform::ui::ShapeButton(QStringLiteral("Считать")), "LMDShapeLabelButton5");
    t.LMDShapeLabelButton6 = named(new platform::ui::ShapeButton(QStringLiteral("Очистить")), "LMDShapeLabelButton6");
    for (platform::ui::ShapeButton *b : {t.LMDShapeLabelButton5, t.LMDShapeLabelButton6}) {
        b->setFixedSize(90, 33);
        bottom->addWidget(b, 0, Qt::AlignVCenter);
    }
    Captioned insulin = makeReadout(t, 15);
    insulin.label->setAlignment(Qt::AlignHCenter);
    bottom->addWidget(framed(insulin, Qt::Vertical), 1);
    v->addLayout(bottom);
    v->addStretch(1);
}

void buildResults(InfusionTab &t)
{
    t.GroupBox4 = group("GroupBox4", QStringLiteral("Результаты"));
    auto *v = tight(new QVBoxLayout(t.GroupBox4));

    // Infusion volumes, the note on the split and the glucose rate.
    QGroupBox *volumes = group("GroupBox6", QStringLiteral("Объем инфузии"));
    auto *g = tight(new QGridLayout(volumes));
    g->setHorizontalSpacing(4);
    for (int number = 1; number <= 3; ++number) {
        Captioned c = makeReadout(t, number);
        c.label->setFixedWidth(118);
        g->addWidget(c.label, number - 1, 0);
        g->addWidget(bevel(c.readout), number - 1, 1, Qt::AlignVCenter);
    }
    QLabel *note = caption("Label12", QStringLiteral("В процессе инфузии соотношение растворов может быть изменено."));
    note->setAlignment(Qt::AlignCenter);
    setTextColor(note, kRed);
    g->addWidget(note, 0, 2, 3, 1);
    g->setColumnStretch(2, 1);

    QFrame *rate = framedBox();
    auto *rv = tight(new QVBoxLayout(rate), 2);
    rv->addWidget(caption("Label13", QStringLiteral("Скорость введения 10% р-ра глюкозы")));
    auto *rh = tight(new QHBoxLayout, 0);
    rh->setSpacing(6);
    for (int number = 13; number <= 14; ++number) {
        Captioned unit = makeReadout(t, number);
        unit.label->setWordWrap(false);
        // Units keep the ordinary text colour among the navy captions.
        setTextColor(unit.label, QApplication::palette().color(QPalette::WindowText));
        rh->addWidget(framed(unit, Qt::Horizontal));
    }
    rh->addStretch(1);
    rv->addLayout(rh);
    g->addWidget(rate, 3, 0, 1, 3);
    v->addWidget(volumes);

    // Corrections, one framed row each.
    QGroupBox *corrections = group("GroupBox7", QStringLiteral("Коррекция электролитов, КЩС"));
    auto *c = tight(new QVBoxLayout(corrections));
    for (int number = 4; number <= 8; ++number)
        c->addWidget(framed(makeReadout(t, number), Qt::Horizontal));
    c->addStretch(1);
    v->addWidget(corrections, 1);
}

} // namespace

InfusionTab buildInfusionTab(QWidget *sheet)
{
    InfusionTab t;
    auto *outer = tight(new QVBoxLayout(sheet), 0);
    t.Panel4 = named(new QWidget, "Panel4");
    // Captions are navy unless they say otherwise; the boxes keep their own text colour.
    setTextColor(t.Panel4, kNavy);
    outer->addWidget(t.Panel4);

    buildInputs(t);
    buildResults(t);
    auto *h = tight(new QHBoxLayout(t.Panel4), 0);
    t.GroupBox5->setFixedWidth(358);
    h->addWidget(t.GroupBox5);
    h->addWidget(t.GroupBox4, 1);

    QWidget::setTabOrder(t.LabeledEdit1, t.LabeledEdit2);
    QWidget::setTabOrder(t.LabeledEdit2, t.LabeledEdit3);
    QWidget::setTabOrder(t.LabeledEdit3, t.ComboBox1);
    QWidget::setTabOrder(t.ComboBox1, t.ComboBox2);
    QWidget::setTabOrder(t.ComboBox2, t.LabeledEdit4);
    QWidget::setTabOrder(t.LabeledEdit4, t.LabeledEdit5);
    QWidget::setTabOrder(t.LabeledEdit5, t.LabeledEdit6);
    QWidget::setTabOrder(t.LabeledEdit6, t.LabeledEdit7);
    return t;
}

void calculate(const InfusionTab &t)
{
    try {
        // Converted in keyboard order; the first text that is not a number ends it.
        Inputs in{};
        in.W = read(t.LabeledEdit1->text());
        in.U = read(t.LabeledEdit2->text());
        in.L = read(t.LabeledEdit3->text());
        in.RR = read(t.ComboBox1->currentText());
        in.T = read(t.ComboBox2->currentText());
        in.Na = read(t.LabeledEdit4->text());
        in.K = read(t.LabeledEdit5->text());
        in.Cl = read(t.LabeledEdit6->text());
        in.BE = read(t.LabeledEdit7->text());

        const std::pair<double, Range> checks[] = {
            {in.W, kMass},      {in.U, kUrine},  {in.L, kLosses},
            {in.Na, kSodium},   {in.K, kPotassium}, {in.Cl, kChloride},
            {in.BE, kBase},     {in.RR, kBreathing}, {in.T, kTemperature},
        };
        for (const auto &[value, range] : checks) {
            if (!range.holds(value)) {
                showError(kRangeMessage);
                throw platform::Abort();
            }
        }

        // Every result is ready before the first read-out changes.
        const Results r = compute(in);
        for (int number : kSetOrder)
            t.readout(number)->setText(platform::text::formatGeneral(r[size_t(number - 1)]));
    } catch (...) {
        // One answer for every refusal, the range message included.
        showError(kInputMessage);
        throw platform::Abort();
    }
}

void clear(const InfusionTab &t)
{
    for (int number : kSetOrder)
        t.readout(number)->setText(QString());
    for (QLineEdit *e : {t.LabeledEdit1, t.LabeledEdit2, t.LabeledEdit3, t.LabeledEdit4, t.LabeledEdit5,
                         t.LabeledEdit6, t.LabeledEdit7})
        e->clear();
    t.ComboBox1->clearEditText();
    t.ComboBox2->clearEditText();
}

} // namespace mestaval
