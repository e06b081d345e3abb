/*
 * Builds the three result tabs from a fixed table that gives each derivation column a number, a
 * width, a group and a caption. A Builder turns table entries into LED read-outs bound to the
 * derivation data source, each set under a red caption in a framed cell. It records every read-out
 * in the ResultTabs it fills, keyed by an object name made from the row number. One function per
 * tab lays its boxes into a left and a right half inside a scroll area. The tabs also hold the
 * patient notes memos, bound to the patients source, and the burn-area editor, bound to the
 * results source.
 */
#include "korvanel/resulttabs.h"

#include "korvanel/derivation.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbmemo.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>

namespace korvanel {

namespace {

// The captions keep the users' own spelling (and its Cyrillic/Latin letters:
// the К of the potassium caption, ВВ, ВЕ, АВЕ and СаО2 are Cyrillic).
// clang-format off
constexpr ReadoutRow kReadouts[] = {
    // Electrolytes and water.
    {"Expr1000",  2, 113, 0, "Калий", "Дифицит К плазмы (ммоль\\л)"},
    {"Expr1002",  3, 113, 0, "Калий", "Коррекция гипокалиемии 3% р-ром KCl (мл)"},
    {"Expr1003",  4, 113, 0, "Калий", "Кол-во 10% р-ра глюкозы для коррекции гиперкалиемии (мл)"},
    {"Expr1004",  5, 113, 0, "Натрий", "Дифицит Na плазмы(ммоль)"},
    {"Expr1005",  6, 113, 0, "Натрий", "Коррекция гипонатриемии 10% р-ром NaCl(мл)"},
    {"Expr1006",  7, 113, 0, "Натрий", "Альдостерон крови(пг/мл)"},
    {"Expr1007",  8, 113, 0, "Хлор", "Дифицит Cl (ммоль)"},
    {"Expr1008",  9, 113, 0, "Хлор", "Коррекция гипохлоремии 0,9% р-ром NaC l(л)"},
    {"Expr1009", 10, 113, 0, "Хлор", "Необходимое количество Cl(ммоль)"},
    {"Expr1010", 15,  77, 0, "Объем общей воды организма(л)", "Мужчины"},
    {"Expr1011", 14,  77, 0, "Объем общей воды организма(л)", "Женщины"},
    {"Expr1012", 17,  77, 0, "Объем внеклеточной воды(л)", "Мужчины"},
    {"Expr1013", 16,  77, 0, "Объем внеклеточной воды(л)", "Женщины"},
    {"Expr1014", 11, 113, 0, "Водный обмен", "Нормальное содержание воды в организме(л)"},
    {"Expr1015", 12, 113, 0, "Водный обмен", "Фактическое содержание воды в организме(л)"},
    {"Expr1016", 13,  86, 0, "Водный обмен", "Дифицит воды(л)"},
    {"Expr1017", 19,  77, 0, "Объем внутриклеточной воды(л)", "Мужчины"},
    {"Expr1018", 18,  77, 0, "Объем внутриклеточной воды(л)", "Женщины"},
    {"Expr1019", 20,  77, 0, "Водный обмен", "Осмомолярность плазмы(мосм/кг)"},
    {"Expr1020", 21,  77, 0, "Водный обмен", "Дифицит воды по Ht(л)"},
    // Blood volume and protein.
    {"Expr1021", 22,  67, 1, "Должный ОЦК(мл)", "Мужчины"},
    {"Expr1022", 23,  67, 1, "Должный ОЦК(мл)", "Женщины"},
    {"Expr1023", 24, 113, 1, "ОЦК", "Объем крови(мл)"},
    {"Expr1024", 25, 113, 1, "ОЦК", "Дифицит ОЦК(л)"},
    {"Expr1025", 26,  89, 1, "V циркулирующих зритроцитов(ОЦЭ)мл/кг", "Мужчины"},
    {"Expr1026", 27,  89, 1, "V циркулирующих зритроцитов(ОЦЭ)мл/кг", "Женщины"},
    {"Expr1027", 28,  80, 1, "V потерянных эритроцитов{мл)", "Мужчины"},
    {"Expr1028", 29,  80, 1, "V потерянных эритроцитов{мл)", "Женщины"},
    {"Expr1029", 30,  80, 1, "Объем кровопотери по Ht(мл)", "Мужчины"},
    {"Expr1030", 31,  80, 1, "Объем кровопотери по Ht(мл)", "Женщины"},
    {"Expr1031", 32,  80, 1, "Объем кровопотери по Hb(мл)", "Мужчины"},
    {"Expr1032", 33,  80, 1, "Объем кровопотери по Hb(мл)", "Женщины"},
    {"Expr1033", 34,  80, 1, "Белковый обмен", "Общий белок по Ht (г/л)"},
    {"Expr1034", 35,  80, 1, "Белковый обмен", "Общий белок по Er"},
    {"Expr1035", 36,  80, 1, "Белковый обмен", "Альбумин по Ht (г/л)"},
    {"Expr1036", 37,  80, 1, "Белковый обмен", "Альбумин по Er"},
    {"Expr1037", 38,  59, 1, "Белковый обмен", "КОД (мм рт.ст.)"},
    {"Expr1038", 39, 125, 1, "Коррекция дифицита общего белка", "Объем 10% альбумина(мл)"},
    {"Expr1039", 40, 125, 1, "Коррекция дифицита общего белка", "Объем протеина(мл)"},
    {"Expr1040", 41, 117, 1, "Коррекция дифицита общего белка", "Объем нативной плазмы(мл)"},
    // Acid-base, oxygenation and the rest.
    {"Expr1041", 42, 125, 2, "КЩС", "Буферные системы(ВВ)ммоль/л"},
    {"Expr1042", 43, 125, 2, "КЩС", "Избыток оснований(ВЕ)ммоль/л"},
    {"Expr1043", 44, 125, 2, "КЩС", "Стандартный бикарбонат(SB)ммоль/л"},
    {"Expr1044", 45, 125, 2, "Определение должной величины PaO2(напряжение кислорода в крови) mm Hg", "В среднем"},
    {"Expr1045", 46, 125, 2, "Определение должной величины PaO2(напряжение кислорода в крови) mm Hg", "До 70 лет"},
    {"Expr1046", 47, 125, 2, "Определение должной величины PaO2(напряжение кислорода в крови) mm Hg", "После 70 лет"},
    {"Expr1047", 48, 125, 2, "КЩС", "Анионная разница(интервал)"},
    {"Expr1048", 49, 125, 2, "КЩС", "Индекс оксигенации (ИО) мм рт.ст."},
    {"Expr1049", 50, 125, 2, "КЩС", "Кислородная емкость крови(СаО2)"},
    {"Expr1050", 51, 125, 2, "Расчет необходимого количества бикарбоната натрия(NaHCO3) мл", "8,4% NaHCO3 по АВЕ"},
    {"Expr1051", 52, 125, 2, "Расчет необходимого количества бикарбоната натрия(NaHCO3) мл", "5% NaHCO3 по АВЕ"},
    {"Expr1052", 53, 125, 2, "Расчет необходимого количества бикарбоната натрия(NaHCO3) мл", "8,4% NaHCO3(мл) по SB"},
    {"Expr1053", 54, 125, 2, "Разное", "Коэффициент Лорие"},
    {"Expr1054", 55, 125, 2, "Разное", "Коэффициент Ритиса"},
    {"Expr1055", 56, 125, 2, "Разное", "Доза инсулина(ED) для коррекции гипергликемии"},
    {"Expr1056", 57,  67, 2, "По A.J.Evans(мл)", "1-е сутки"},
    {"Expr1057", 58,  67, 2, "По A.J.Evans(мл)", "Коллоидные растворы"},
    {"Expr1058", 59,  67, 2, "По A.J.Evans(мл)", "Кристал- лоидные растворы"},
    {"Expr1059", 60,  67, 2, "По A.J.Evans(мл)", "5% глюкоза"},
    {"Expr1060", 61,  67, 2, "По F.D.Moore(л)", "Первые 48 часов"},
    {"Expr1061", 62,  67, 2, "По F.D.Moore(л)", "Первые 12 часов"},
    {"Expr1062", 63,  67, 2, "По F.D.Moore(л)", "Следующие 12 часов"},
    {"Expr1063", 64,  67, 2, "По F.D.Moore(л)", "Следующие 24 часа"},
};
// clang-format on

static_assert(std::size(kReadouts) == kDerivationColumns - 1);

// The tab captions in the order buildResultTabs fills sheet1, sheet2 and sheet3; they are read
// only through resultTabCaption, which checks the index.
const char *const kTabCaptions[3] = {
    "Электролиты.Водный обмен.",
    "ОЦК.Белковый обмен",
    "КЩС.Разное",
};

// Red is the colour of every read-out caption; navy is used for outer box titles, the notes and
// the "Внимание!" heading.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);
// Every read-out gets this fixed height; its width comes from its own table row.
constexpr int kLedHeight = 17;
// Inner margin on each side of a captioned cell; captionedCell counts it twice when it fixes the
// cell's width.
constexpr int kCellMargin = 1;

// Arial and Arial Black of the users' screens: metric-compatible Liberation
// Sans, and DejaVu Sans Bold for the heavy face, both with Cyrillic.
QFont plainFont(int px)
{
    // The size is set in pixels, not points, so a caption takes the same number of pixels whatever
    // the screen's DPI setting.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    return f;
}

QFont heavyFont(int px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    // The same family as the plain face would not give the heavy look, so the bold face comes from
    // a different family.
    f.setBold(true);
    return f;
}

// Pixel sizes: red captions and navy notes share one size, inner box titles are a little larger
// and outer titles larger still.
constexpr int kCaptionPx = 11;
constexpr int kNotePx = 11;
constexpr int kInnerTitlePx = 12;
constexpr int kOuterTitlePx = 15;

void setTextColor(QWidget *w, const QColor &c)
{
    // A label draws its text in the WindowText role; the palette is copied first so every other
    // role the widget already had is kept.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Widest unbreakable word: a wrapped text never gets narrower than that.
int widestWord(const QFont &font, const QString &text)
{
    // Only spaces split words, so "ОЦК(л)" or "(мл)/кг" counts as one word. The result is the
    // widest word plus 2 pixels; an empty or all-space text gives 2.
    const QFontMetrics fm(font);
    int w = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        w = std::max(w, fm.horizontalAdvance(word));
    return w + 2;
}

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color)
{
    // The label has no parent here; it gets one when a caller adds it to a layout.
    auto *l = new QLabel(text);
    // Plain text always: the notes hold "<" and ">" that must not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(font);
    // A default QColor() is invalid, so passing it keeps the palette's own text colour; box() does
    // this for inner titles.
    if (color.isValid())
        setTextColor(l, color);
    // The label wraps to whatever width its box gets, but never below a
    // word; its height follows its width (a new policy would drop that).
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    l->setSizePolicy(policy);
    // This floor is what lets the cell and box widths computed elsewhere hold: a caption can wrap,
    // but its longest word is never cut.
    l->setMinimumWidth(widestWord(font, text));
    return l;
}

// The table, the notes and the titles are UTF-8 literals. fromUtf8 decodes their Cyrillic
// correctly, which fromLatin1 (used for the ASCII column names) would not.
QString utf8(const char *s) { return QString::fromUtf8(s); }

// A frame and the vertical layout it owns: callers put content into layout and then place frame in
// a parent layout.
struct Box {
    QFrame *frame;
    QVBoxLayout *layout;
};

// One Builder serves all three tabs. It turns table columns into bound read-outs and records each
// in out_, so out_ must outlive it.
class Builder {
public:
    Builder(platform::data::DataSource *derivation, ResultTabs &out)
        : derivation_(derivation), out_(out) {}

    // A box with its caption on top: large navy for the outer ones, plain
    // for those inside them.
    Box box(const QString &title, bool outer)
    {
        // The frame also gets the title as its accessible name. The title label is always the
        // first item of the layout, above whatever the caller adds later.
        auto *frame = new QFrame;
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setAccessibleName(title);
        auto *v = new QVBoxLayout(frame);
        v->setContentsMargins(3, 1, 3, 3);
        v->setSpacing(3);
        if (outer)
            v->addWidget(textLabel(title, heavyFont(kOuterTitlePx), kNavy));
        else
            v->addWidget(textLabel(title, plainFont(kInnerTitlePx), QColor()));
        return {frame, v};
    }

    // A control under its red caption in a framed cell, as wide as the wider
    // of the control and the caption's longest word.
    static QFrame *captionedCell(const QString &caption, QWidget *content, int contentWidth,
                                 Qt::Alignment alignment = {})
    {
        const QFont font = plainFont(kCaptionPx);
        // The cell's inner width is the wider of the control and the caption's longest word. For
        // example, a 77-pixel read-out whose caption's widest word measures 60 gives an inner
        // width of 77, and with a frame width of 1 the cell is fixed at 77 + 2 × (1 + 1) = 81.
        const int inner = std::max(contentWidth, widestWord(font, caption));
        auto *cell = new QFrame;
        cell->setFrameShape(QFrame::Panel);
        cell->setFrameShadow(QFrame::Sunken);
        cell->setLineWidth(1);
        cell->setFixedWidth(inner + 2 * (kCellMargin + cell->frameWidth()));
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(kCellMargin, kCellMargin, kCellMargin, kCellMargin);
        v->setSpacing(2);
        QLabel *label = textLabel(caption, font, kRed);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The buddy ties the caption to its control, so a shortcut in the caption would move focus
        // there.
        label->setBuddy(content);
        v->addWidget(label);
        // The stretch sits between caption and control, so the control stays at the bottom. When a
        // row makes its cells as tall as the tallest caption, the controls of the row line up
        // along the bottom.
        v->addStretch(1);
        v->addWidget(content, 0, alignment);
        return cell;
    }

    // A read-out under its red caption in a framed cell.
    QWidget *readout(const char *column)
    {
        // entry throws std::logic_error for a column missing from the table, so a misspelt column
        // fails while the tab is built instead of leaving an unbound read-out.
        const ReadoutRow &s = entry(column);
        auto *led = new platform::ui::DbLedLabel;
        // The object name ("LMDDBLEDLabel" plus the row number) is also the key under which the
        // read-out is registered below.
        led->setObjectName(readoutName(s));
        led->setFixedSize(s.width, kLedHeight);
        led->setDataSource(derivation_);
        led->setFieldName(QString::fromLatin1(s.column));
        // QHash::insert replaces an existing key, so building the same column twice would leave
        // only the last read-out registered.
        out_.readouts.insert(led->objectName(), led);
        // The read-out's own width goes in as the content width, so the cell is never narrower
        // than the LED.
        return captionedCell(utf8(s.caption), led, s.width, Qt::AlignHCenter);
    }

    // A pair box: two read-outs under the caption they share.
    QWidget *pair(const char *leftColumn, const char *rightColumn)
    {
        // The box title comes from the left column's group only; the right column's group is never
        // read, so both columns must share it.
        Box b = box(utf8(entry(leftColumn).group), false);
        b.layout->addLayout(row({readout(leftColumn), readout(rightColumn)}));
        return b.frame;
    }

    // Cells side by side from the left, of equal height.
    static QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
    {
        auto *h = new QHBoxLayout;
        h->setSpacing(2);
        for (QWidget *w : widgets)
            h->addWidget(w);
        // The trailing stretch takes the spare width, so the cells stay packed to the left at
        // their fixed widths instead of spreading across the box.
        h->addStretch(1);
        return h;
    }

    static QLabel *note(const char *text) { return textLabel(utf8(text), plainFont(kNotePx), kNavy); }

    // A notes box: a plain caption over navy lines.
    QWidget *notes(const char *title, std::initializer_list<const char *> lines)
    {
        // The inner plain title is followed by one navy wrapped label per line, in the order
        // given.
        Box b = box(utf8(title), false);
        for (const char *line : lines)
            b.layout->addWidget(note(line));
        return b.frame;
    }

    static const ReadoutRow &entry(const char *column)
    {
        // A linear, exact and case-sensitive search over the table; readoutForColumn matches the
        // same names case-insensitively.
        for (const ReadoutRow &s : kReadouts)
            if (qstrcmp(s.column, column) == 0)
                return s;
        throw std::logic_error(std::string("no read-out for column ") + column);
    }

private:
    // Not owned: every read-out is bound to this one source, which must exist for as long as they
    // do.
    platform::data::DataSource *derivation_;
    ResultTabs &out_;
};

// The sheet holds a scroll area, so a small window scrolls the tab instead
// of squeezing captions over one another; left and right halves inside.
std::pair<QVBoxLayout *, QVBoxLayout *> halves(QWidget *sheet)
{
    // If the sheet already has a box layout, the scroll area is appended to it.
    auto *outer = qobject_cast<QBoxLayout *>(sheet->layout());
    if (!outer) {
        // If it has no layout, a margin-free vertical one is created on the sheet.
        outer = new QVBoxLayout(sheet);
        outer->setContentsMargins(0, 0, 0, 0);
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget the content is stretched to the viewport's width. Scroll bars appear
    // only once the content's minimum size exceeds the viewport; that minimum comes from the
    // fixed-width cells and the labels' minimum widths.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *h = new QHBoxLayout(content);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(4);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(3);
    right->setSpacing(3);
    // Equal stretch factors give the two halves equal shares of the width beyond their minimums.
    h->addLayout(left, 1);
    h->addLayout(right, 1);
    scroll->setWidget(content);
    // Each call adds a new scroll area to the sheet, so it is meant to run once per sheet.
    outer->addWidget(scroll);
    return {left, right};
}

// The box "Заметки": the current patient's notes, filling the rest of its half.
QWidget *notesBox(Builder &b, const char *memoName, platform::data::DataSource *patients,
                  platform::ui::DbMemo **memoOut)
{
    // notesBox writes the new memo through memoOut so the caller can keep it in ResultTabs. The
    // memo has no other way out of here.
    Box box = b.box(QStringLiteral("Заметки"), false);
    auto *memo = new platform::ui::DbMemo;
    memo->setObjectName(QString::fromLatin1(memoName));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(plainFont(12));
    // It takes the height left over; its own preferred height would make
    // the tab scroll on a small screen.
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // The vertical Ignored policy lets the memo shrink down to this 30-pixel floor.
    memo->setMinimumHeight(30);
    // Both notes memos, on the water tab and the blood tab, are bound to the same Zam field of the
    // patients source, so they show the same text.
    memo->setDataSource(patients);
    memo->setFieldName(QStringLiteral("Zam"));
    // Stretch factor 1 gives the memo the height left over inside its box.
    box.layout->addWidget(memo, 1);
    *memoOut = memo;
    return box.frame;
}

// "Электролиты.Водный обмен."
void buildWaterTab(Builder &b, QWidget *sheet, ResultTabs &out, platform::data::DataSource *patients)
{
    // Boxes go into the left half until its closing stretch; the right half gets the water box.
    auto [left, right] = halves(sheet);

    Box potassium = b.box(QStringLiteral("Калий"), true);
    potassium.layout->addLayout(
        Builder::row({b.readout("Expr1000"), b.readout("Expr1002"), b.readout("Expr1003")}));
    left->addWidget(potassium.frame);

    Box sodium = b.box(QStringLiteral("Натрий"), true);
    sodium.layout->addLayout(
        Builder::row({b.readout("Expr1004"), b.readout("Expr1005"), b.readout("Expr1006")}));
    sodium.layout->addWidget(Builder::note(
        "Норма альдостерона в крови 60(40-90)пг/мл.Снижение - острая алкогольная интоксикация"));
    left->addWidget(sodium.frame);

    Box chloride = b.box(QStringLiteral("Хлор"), true);
    chloride.layout->addLayout(
        Builder::row({b.readout("Expr1007"), b.readout("Expr1008"), b.readout("Expr1009")}));
    chloride.layout->addWidget(b.notes(
        "Норма", {"К(сыворотки крови) 3,5-5,5 ммоль/л ,в эритроцитах 76-99 ммоль/л",
                  "Na(сыворотки крови) 132-152 ммоль/л,в эритроцитах 6,3-8,3 ммоль/л",
                  "Cl(сыворотки крови) 99-106 ммоль/л,в эритроцитах 54-95 ммоль/л",
                  "Осмомолярность плазмы 290 мосм/кг"}));
    left->addWidget(chloride.frame);
    // The stretch pushes the left boxes to the top instead of spreading them over the height.
    left->addStretch(1);

    // On this tab "Женщины" is the left read-out of every pair.
    Box water = b.box(QStringLiteral("Водный обмен"), true);
    // Each pair reads Женщины before Мужчины because the even-numbered Expr column (1011, 1013,
    // 1018) is passed as the left one.
    water.layout->addLayout(Builder::row({b.pair("Expr1011", "Expr1010"), b.pair("Expr1013", "Expr1012")}));
    water.layout->addLayout(
        Builder::row({b.pair("Expr1018", "Expr1017"), b.readout("Expr1019"), b.readout("Expr1020")}));
    water.layout->addLayout(
        Builder::row({b.readout("Expr1014"), b.readout("Expr1015"), b.readout("Expr1016")}));
    // The notes box has stretch 1 inside the water box, and the water box has stretch 1 in the
    // right half. Together these let the memo take the height the read-outs leave free.
    water.layout->addWidget(notesBox(b, "cxDBMemo1", patients, &out.cxDBMemo1), 1);
    // Unlike the left half, the right half ends in no stretch, so this box fills its whole height.
    right->addWidget(water.frame, 1);
}

// "ОЦК.Белковый обмен"
void buildBloodTab(Builder &b, QWidget *sheet, ResultTabs &out, platform::data::DataSource *patients)
{
    auto [left, right] = halves(sheet);

    // On this tab "Мужчины" is the left read-out of every pair.
    Box volume = b.box(QStringLiteral("ОЦК"), true);
    {
        // The first row is built by hand because a pair box sits beside a column, made of two
        // read-outs over a note, rather than beside plain cells.
        auto *first = new QHBoxLayout;
        first->setSpacing(2);
        first->addWidget(b.pair("Expr1021", "Expr1022"));
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addLayout(Builder::row({b.readout("Expr1023"), b.readout("Expr1024")}));
        column->addWidget(Builder::note("Дифицит ОЦК ч-з 12-24 часа после начала ЖКК"));
        first->addLayout(column);
        // As in row(), the stretch keeps the pair and the column packed to the left.
        first->addStretch(1);
        volume.layout->addLayout(first);
    }
    volume.layout->addLayout(Builder::row({b.pair("Expr1025", "Expr1026"), b.pair("Expr1027", "Expr1028")}));
    volume.layout->addWidget(Builder::note("ОЦЭ в норме 24-34 мл/кг"));
    volume.layout->addWidget(Builder::note(
        "Одна доза (450 мл) эритроцитарной массы увеличивает концетрацию гемоглобина на 10 г/л,а Ht на "
        "2-3%,инфузия эритроцитарной массы в дозе 10 мл/кг массы тела больного увеличивает Hb на 30 г/л,а  "
        "Ht на 10%."));
    volume.layout->addLayout(Builder::row({b.pair("Expr1029", "Expr1030"), b.pair("Expr1031", "Expr1032")}));
    // This heading uses the outer-title font and colour but is a plain label, not a box.
    volume.layout->addWidget(textLabel(QStringLiteral("Внимание!"), heavyFont(kOuterTitlePx), kNavy));
    volume.layout->addWidget(Builder::note("V(объем) потерянных эритроцитов считается при исходном Ht=40%"));
    volume.layout->addWidget(Builder::note("Объем кровопотери по Ht считается при исходном Ht=42%"));
    volume.layout->addWidget(Builder::note(
        "Объем кровопотери по Hb считается при исходном 130 г/л(у мужчин) и 120 г/л(у женщин)"));
    left->addWidget(volume.frame);
    left->addStretch(1);

    Box protein = b.box(QStringLiteral("Белковый обмен"), true);
    protein.layout->addLayout(Builder::row({b.readout("Expr1033"), b.readout("Expr1034"), b.readout("Expr1035"),
                                            b.readout("Expr1036"), b.readout("Expr1037")}));
    protein.layout->addWidget(b.notes("Норма", {"Общий белок 50-78 г/л;  Альбумин 30-55 г/л",
                                                "Коллоидно-онкотическое давление (КОД) 21-25 мм рт.ст."}));
    // An inner box with a plain title. It is placed inside the protein box after the norms and
    // before the notes memo.
    Box correction = b.box(QStringLiteral("Коррекция дифицита общего белка"), false);
    correction.layout->addLayout(
        Builder::row({b.readout("Expr1038"), b.readout("Expr1039"), b.readout("Expr1040")}));
    protein.layout->addWidget(correction.frame);
    // Stretch 1 here and on the protein box in the right half let the memo fill the remaining
    // height, as on the water tab.
    protein.layout->addWidget(notesBox(b, "bsSkinDBMemo1", patients, &out.bsSkinDBMemo1), 1);
    right->addWidget(protein.frame, 1);
}

// "КЩС.Разное"
void buildAcidBaseTab(Builder &b, QWidget *sheet, ResultTabs &out, platform::data::DataSource *results)
{
    auto [left, right] = halves(sheet);

    Box acidBase = b.box(QStringLiteral("КЩС"), true);
    acidBase.layout->addLayout(
        Builder::row({b.readout("Expr1041"), b.readout("Expr1042"), b.readout("Expr1043")}));
    acidBase.layout->addWidget(Builder::note("BB,BE,SB считаются по уровню Na и Cl"));
    // The long title is taken from the table's group for Expr1044, so the box and its read-outs'
    // rows cannot drift apart.
    Box oxygen = b.box(utf8(Builder::entry("Expr1044").group), false);
    oxygen.layout->addLayout(Builder::row({b.readout("Expr1044"), b.readout("Expr1045"), b.readout("Expr1046")}));
    acidBase.layout->addWidget(oxygen.frame);
    acidBase.layout->addLayout(
        Builder::row({b.readout("Expr1047"), b.readout("Expr1048"), b.readout("Expr1049")}));
    // As with the oxygen box, the title comes from the group of the first column shown in it.
    Box bicarbonate = b.box(utf8(Builder::entry("Expr1050").group), false);
    bicarbonate.layout->addLayout(
        Builder::row({b.readout("Expr1050"), b.readout("Expr1051"), b.readout("Expr1052")}));
    acidBase.layout->addWidget(bicarbonate.frame);
    acidBase.layout->addWidget(
        Builder::note("рН 7,35-7,45;  рСО2=35-45 мм рт.ст.;  НСО3= 24-26ммоль/л;  SB=25-28 ммоль/л;"));
    acidBase.layout->addWidget(
        Builder::note("Кислородная емкость крови(СаО2) - 16-22 мл/100 мл; ИО - 450 мм.рт.ст."));
    acidBase.layout->addWidget(Builder::note("Анионная разница более 25 ммоль/л - ацидоз"));
    left->addWidget(acidBase.frame);
    left->addStretch(1);

    Box misc = b.box(QStringLiteral("Разное"), true);
    misc.layout->addLayout(Builder::row({b.readout("Expr1053"), b.readout("Expr1054"), b.readout("Expr1055")}));
    misc.layout->addWidget(b.notes(
        "Норма", {"Коэффициент Лорие 8,0-18,6 у.е.> гемолитическая анемия",
                  "Коэффициент Ритиса 0,6-0,8 при > 1,46 в сочетании с клинической картиной - острый инфаркт "
                  "миокарда,при <1,33 поражение печени"}));

    // The burns box holds the Evans box, its note and the Moore box, and is itself added to the
    // misc box at the end.
    Box burns = b.box(QStringLiteral("Расчет инфузионной терапии при ожогах"), false);
    Box evans = b.box(utf8(Builder::entry("Expr1056").group), false);
    {
        // The burn area: the one editor on the result tabs.
        const QString caption = QStringLiteral("Площадь ожога (%)");
        auto *edit = new platform::ui::DbEdit;
        edit->setObjectName(QStringLiteral("DBEdit56"));
        // At most five characters can be typed into the burn area.
        edit->setMaxLength(5);
        edit->setDataSource(results);
        edit->setFieldName(QStringLiteral("Ojog"));
        // The editor is at least 56 pixels wide, or as wide as the caption's longest word. The
        // same width goes to captionedCell, so the cell adds only its margins and frame.
        const int width = std::max(56, widestWord(plainFont(kCaptionPx), caption));
        edit->setFixedWidth(width);
        QFrame *cell = Builder::captionedCell(caption, edit, width);
        // The editor is reachable only through this field, since it is not registered among the
        // read-outs.
        out.DBEdit56 = edit;
        // The burn-area cell comes first, followed by the four Evans read-outs, all in one row.
        evans.layout->addLayout(Builder::row({cell, b.readout("Expr1056"), b.readout("Expr1057"),
                                              b.readout("Expr1058"), b.readout("Expr1059")}));
    }
    burns.layout->addWidget(evans.frame);
    burns.layout->addWidget(Builder::note(
        "По A.J.Evans 2/3 суточного объема воды вводятся в первые 8 часов,1/3 за оставшиеся 16 "
        "часов.При площади ожога более 50% расчетная величина не должна превышать потребность для 50%."));
    Box moore = b.box(utf8(Builder::entry("Expr1060").group), false);
    moore.layout->addLayout(Builder::row(
        {b.readout("Expr1060"), b.readout("Expr1061"), b.readout("Expr1062"), b.readout("Expr1063")}));
    burns.layout->addWidget(moore.frame);
    misc.layout->addWidget(burns.frame);
    right->addWidget(misc.frame);
    right->addStretch(1);
}

} // namespace

QString resultTabCaption(int tab)
{
    // Any index outside 0 to 2 gives an empty string.
    return (tab >= 0 && tab < 3) ? utf8(kTabCaptions[tab]) : QString();
}

// The span views the static table, so it stays valid for the whole run.
std::span<const ReadoutRow> readoutTable() { return kReadouts; }

QString readoutName(const ReadoutRow &entry)
{
    // For example, the row for Expr1010 has number 15, which gives "LMDDBLEDLabel15".
    return QStringLiteral("LMDDBLEDLabel%1").arg(entry.number);
}

platform::ui::DbLedLabel *ResultTabs::readoutForColumn(const QString &column) const
{
    // The table decides which columns exist; the name built from the matching row then looks up
    // the registered read-out.
    for (const ReadoutRow &s : kReadouts)
        if (column.compare(QLatin1String(s.column), Qt::CaseInsensitive) == 0)
            return readouts.value(readoutName(s));
    // This is reached for a column that is not in the table at all.
    return nullptr;
}

ResultTabs buildResultTabs(QWidget *sheet1, QWidget *sheet2, QWidget *sheet3,
                           platform::data::DataSource *derivation,
                           platform::data::DataSource *patients,
                           platform::data::DataSource *results)
{
    ResultTabs out;
    // The Builder refers to the local out, and it only lives for as long as the three tab builds
    // below.
    Builder b(derivation, out);
    // The first two tabs bind their notes memos to patients. The third binds its burn-area editor
    // to results, and all read-outs are bound to derivation.
    buildWaterTab(b, sheet1, out, patients);
    buildBloodTab(b, sheet2, out, patients);
    buildAcidBaseTab(b, sheet3, out, results);
    return out;
}

} // namespace korvanel
