/*
 * Builds the LED read-outs of the calculated results in two blocks: a box of four read-outs side
 * by side, and a two-page tab widget whose first page is a grid of captioned read-outs and whose
 * second holds two insulin groups and an osmolality row. Every read-out comes from readout(),
 * which names it, fixes its width to a number of cells and binds it to one field of the results
 * data source. Captions come from caption(), which wraps the text and makes the read-out its
 * buddy. Fixed tables of names, titles and fields drive the repeated parts.
 */
#include "readouts.h"

#include "platform/ui/dbledlabel.h"
#include "platform/ui/pagecontrol.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::data::DataSource;
using platform::ui::DbLedLabel;

namespace tirabon {

namespace {

// One read-out: its name, its field and how many characters it shows.
struct Readout {
    // Object name of the read-out; other code and the tests look it up by this name.
    const char *name;
    // Field of the results data source whose value the read-out shows; several read-outs may share
    // one field.
    const char *field;
    // Width in LED cells; the widget's fixed width is this many times its own cell width.
    int cells;
};

// Whole numbers: the preoperative doses up to "2 574" (a glucose of 99,9
// at 499,9 kg), the regimen, rates and osmolality up to four digits. A
// result in the general format shows the first of its up to fifteen digits.
constexpr int kWholeCells = 6;
constexpr int kDoseCells = 4;
constexpr int kGeneralCells = 9;
// Fixed width of the osmolality caption; with word wrap on, its text breaks over several lines
// beside the note.
constexpr int kOsmolalityCaptionWidth = 100;

// Callers make each read-out before its caption, so the caption can name it as buddy; with
// kWholeCells and a cell 12 pixels wide, the read-out would be fixed at 72 pixels.
DbLedLabel *readout(const Readout &r, DataSource *results, QWidget *parent)
{
    auto *led = new DbLedLabel(parent);
    led->setObjectName(QString::fromLatin1(r.name));
    led->setFixedWidth(led->cellSize().width() * r.cells);
    led->setDataSource(results);
    led->setFieldName(QString::fromLatin1(r.field));
    return led;
}

// buddy may be null, which makes a plain note; the tests tell notes from captions by the missing
// buddy.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setBuddy(buddy);
    return l;
}

QGroupBox *group(const char *name, const QString &title, QWidget *parent)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// Sets one margin on all four sides and a spacing of 2, then returns the same layout, so a new
// layout can be made and tuned in one expression.
template <class Layout>
Layout *tight(Layout *layout, int margin = 4)
{
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(2);
    return layout;
}

// A caption with its read-out under it, both at the left.
QVBoxLayout *captionOver(QLabel *label, DbLedLabel *led)
{
    auto *v = tight(new QVBoxLayout, 0);
    v->addWidget(label);
    // The read-out has a fixed width, so AlignLeft keeps it under the start of its caption rather
    // than centred in the column.
    v->addWidget(led, 0, Qt::AlignLeft);
    v->addStretch(1);
    return v;
}

} // namespace

QGroupBox *buildPreoperativeGroup(QWidget *parent, DataSource *results)
{
    QGroupBox *box = group("GroupBox4", QStringLiteral("Предоперационная коррекция гипергликемии (инсулин (ЕД))"), parent);
    auto *row = tight(new QHBoxLayout(box));
    // The total, then the same third before, during and after the operation.
    const struct {
        const char *group;
        QString title;
        Readout led;
    } parts[] = {
        {"GroupBox5", QStringLiteral("Общая доза"), {"LMDDBLEDLabel1", "in1", kWholeCells}},
        {"GroupBox6", QStringLiteral("Перед операцией"), {"LMDDBLEDLabel2", "in2", kWholeCells}},
        {"GroupBox7", QStringLiteral("Во время операции"), {"LMDDBLEDLabel3", "in2", kWholeCells}},
        // The last letter is a Latin o, as the program has always shown it.
        {"LMDGroupBox1", QStringLiteral("Вторая половина суток п/o"), {"LMDDBLEDLabel4", "in2", kWholeCells}},
    };
    // Three entries bind the same field in2, so the before, during and after read-outs always show
    // one value; each box gets stretch 1, so the four share the row's spare width equally.
    for (const auto &p : parts) {
        QGroupBox *g = group(p.group, p.title, box);
        auto *inner = tight(new QVBoxLayout(g));
        inner->addWidget(readout(p.led, results, g), 0, Qt::AlignHCenter | Qt::AlignVCenter);
        row->addWidget(g, 1);
    }
    return box;
}

QTabWidget *buildResultPages(QWidget *parent, DataSource *results)
{
    auto *pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("PageControl3"));
    // Both are passed by address to addSheets and then used below as the pages' parents, so every
    // layout built here depends on that call having set them.
    QWidget *volumes = nullptr;
    QWidget *insulin = nullptr;
    platform::ui::addSheets(pages, {
        {&volumes, "TabSheet5", QStringLiteral("Объем инфузии")},
        {&insulin, "TabSheet6", QStringLiteral("Дозы инсулина")},
    });

    // Infusion volumes: one row a read-out, its caption on the left.
    const struct {
        QString caption;
        Readout led;
    } rows[] = {
        {QStringLiteral("Общий дифицит жидкости в организме(л)"), {"LMDDBLEDLabel5", "inf", kGeneralCells}},
        {QStringLiteral("Дифицит внеклеточной жидкости(л)"), {"LMDDBLEDLabel6", "inf1", kGeneralCells}},
        {QStringLiteral("Количество 3% KCL необходимого для коррекции гипокалиемии(мл)."),
         {"LMDDBLEDLabel7", "kal", kGeneralCells}},
        {QStringLiteral("Дифицит калия плазмы (ммоль/л)"), {"LMDDBLEDLabel8", "kal", kGeneralCells}},
        {QStringLiteral("Количество 4% NaHCO3 необходимого для коррекции ацидоза.Рекомендуется введение при рН < "
                        "7.0.И прекращение введения при достижении рН 7.0"),
         {"LMDDBLEDLabel9", "abe1", kGeneralCells}},
    };
    auto *grid = tight(new QGridLayout(volumes), 2);
    grid->setHorizontalSpacing(6);
    int r = 0;
    // Rows 0 to 4 follow the table; two rows bind kal, so the KCL amount and the potassium deficit
    // show the same number.
    for (const auto &row : rows) {
        DbLedLabel *led = readout(row.led, results, volumes);
        grid->addWidget(caption(row.caption, led, volumes), r, 0);
        grid->addWidget(led, r, 1, Qt::AlignVCenter);
        ++r;
    }
    // Column 0 takes all spare width, so long captions wrap there while read-outs keep their fixed
    // width; the empty row r (5 here) takes the spare height and keeps the rows at the top.
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(r, 1);

    // Insulin: intramuscular, intravenous with its infusion rates, and the
    // osmolality beside the note on how far to lower it.
    auto *page = tight(new QVBoxLayout(insulin), 2);

    QGroupBox *im = group("GroupBox9", QStringLiteral("При внутримышечном введении."), insulin);
    auto *imRow = tight(new QHBoxLayout(im));
    DbLedLabel *first = readout({"LMDDBLEDLabel10", "vm", kDoseCells}, results, im);
    DbLedLabel *following = readout({"LMDDBLEDLabel11", "vm1", kDoseCells}, results, im);
    imRow->addLayout(captionOver(caption(QStringLiteral("В первый час (ЕД)"), first, im), first));
    imRow->addSpacing(8);
    imRow->addLayout(captionOver(caption(QStringLiteral("В каждый последующий час (ЕД)"), following, im), following), 1);
    page->addWidget(im);

    QGroupBox *iv = group("GroupBox10", QStringLiteral("При внутривенном введении"), insulin);
    auto *ivRow = tight(new QHBoxLayout(iv));
    // Binds vm1, the same field as the intramuscular read-out for each later hour.
    DbLedLabel *perHour = readout({"LMDDBLEDLabel12", "vm1", kDoseCells}, results, iv);
    ivRow->addLayout(captionOver(caption(QStringLiteral("ЕД в час"), perHour, iv), perHour));
    ivRow->addSpacing(8);
    auto *rate = tight(new QVBoxLayout, 0);
    // A note rather than a caption: with no buddy, it names no read-out.
    rate->addWidget(caption(QStringLiteral("Скорость введения раствора (на каждые 100 мл 0,9% NACL 10 ЕД инсулина)"),
                            nullptr, iv));
    auto *rates = tight(new QHBoxLayout, 0);
    DbLedLabel *ml = readout({"LMDDBLEDLabel13", "sp1", kDoseCells}, results, iv);
    DbLedLabel *drops = readout({"LMDDBLEDLabel14", "sp2", kDoseCells}, results, iv);
    rates->addWidget(caption(QStringLiteral("мл/час"), ml, iv));
    rates->addWidget(ml);
    rates->addSpacing(8);
    rates->addWidget(caption(QStringLiteral("кап/мин"), drops, iv));
    rates->addWidget(drops);
    rates->addStretch(1);
    rate->addLayout(rates);
    ivRow->addLayout(rate, 1);
    page->addWidget(iv);

    auto *bottom = tight(new QHBoxLayout, 0);
    DbLedLabel *osm = readout({"LMDDBLEDLabel15", "osm", kDoseCells}, results, insulin);
    QLabel *osmCaption = caption(QStringLiteral("Осмомолярность плазмы (мосм/кг)"), osm, insulin);
    osmCaption->setFixedWidth(kOsmolalityCaptionWidth);
    bottom->addLayout(captionOver(osmCaption, osm));
    bottom->addSpacing(8);
    bottom->addWidget(caption(QStringLiteral("Водно-электролитный баланс восстанавливается в зависимости от "
                                             "осмомолярности плазмы которую снижают до 300 мосм/кг."),
                              nullptr, insulin),
                      1);
    page->addLayout(bottom);
    page->addStretch(1);
    return pages;
}

} // namespace tirabon
