/*
 * Builds the widgets of the two data panes and the input tab, and binds them to the data sources
 * passed in. Each build function installs a new layout on the container it is given, fills it top
 * to bottom and returns a struct of raw pointers to the widgets it made; the widgets are parented
 * through those layouts. The result buttons, both in the results pane and on the input tab, are
 * made by resultButton. It looks up the data set only when the button is clicked and runs a free
 * handler under platform::guarded. Each handler passes its argument through checked, which turns a
 * missing data set into platform::Abort. The input tab's editors are kept in a map keyed by field
 * name, and that map is used at the end to chain the keyboard order.
 */
#include "panes.h"

#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbledlabel.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace korvanel {

using platform::data::DataSet;
using platform::data::DataSource;
using platform::ui::DbDateEdit;
using platform::ui::DbEdit;
using platform::ui::DbGrid;
using platform::ui::DbLedLabel;
using platform::ui::DbMemo;
using platform::ui::DbNavigator;
using platform::ui::NavButton;

namespace {

// Navy is used for group captions, the count captions and the instructions; red is used for the
// caption beside each editor.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// Arial and MS Sans Serif become Liberation Sans; Arial Black becomes bold DejaVu Sans.
QFont pixelFont(int px, bool black = false)
{
    // The size is set in pixels rather than points, so the captions keep the pixel heights the
    // fixed-size rows below were laid out for.
    QFont f(black ? QStringLiteral("DejaVu Sans") : QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    f.setBold(black);
    return f;
}

QLabel *label(const QString &text, const QColor &color, const QFont &font, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    // Only WindowText is changed, so the label's background and other roles stay as the style
    // gives them.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// A frame drawn like a lowered bevel box around one caption and its editor.
QFrame *bevel()
{
    auto *f = new QFrame;
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return f;
}

// ---- Button pictures, 16 x 16 ----------------------------------------

enum class Picture { First, Last, Add, Remove, Edit, Post, Cancel, Refresh, Prior, Next };

// The record pictures of the platform's navigator, in colour.
QIcon picture(Picture kind)
{
    using platform::ui::DbNavigator;
    // Moves, edit and refresh are blue, adding and posting are green, and removing and cancelling
    // are red.
    const QColor blue(0x1C, 0x4E, 0xA8);
    const QColor green(0x1E, 0x8C, 0x2A);
    const QColor red(0xC8, 0x1E, 0x1E);
    switch (kind) {
    case Picture::First: return DbNavigator::glyph(NavButton::First, blue);
    case Picture::Last: return DbNavigator::glyph(NavButton::Last, blue);
    case Picture::Prior: return DbNavigator::glyph(NavButton::Prior, blue);
    case Picture::Next: return DbNavigator::glyph(NavButton::Next, blue);
    case Picture::Add: return DbNavigator::glyph(NavButton::Insert, green);
    case Picture::Remove: return DbNavigator::glyph(NavButton::Delete, red);
    case Picture::Edit: return DbNavigator::glyph(NavButton::Edit, blue);
    case Picture::Post: return DbNavigator::glyph(NavButton::Post, green);
    case Picture::Cancel: return DbNavigator::glyph(NavButton::Cancel, red);
    case Picture::Refresh: return DbNavigator::glyph(NavButton::Refresh, green);
    }
    // Reached only for a value outside the enum, and then gives a null icon.
    return {};
}

using Handler = void (*)(DataSet *);

// A button whose click runs its handler on the results table, guarded so a
// data-set error reaches the application-wide box and the silent abort stays silent.
QPushButton *resultButton(const char *name, const QString &caption, const QString &hint, Picture pic,
                          Handler handler, DataSource *results)
{
    auto *b = new QPushButton(picture(pic), caption);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(16, 16));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // The QPointer becomes null if the source is destroyed, so a later click passes nullptr, which
    // checked turns into a silent abort instead of a dangling call.
    QPointer<DataSource> source(results);
    QObject::connect(b, &QPushButton::clicked, b, [source, handler] {
        // The data set is fetched from the source on every click rather than once here, so the
        // button acts on whatever data set the source holds at that moment.
        platform::guarded([&] { handler(source ? source->dataSet() : nullptr); });
    });
    return b;
}

// Returns its argument unchanged when it is non-null; every cxButton handler below goes through
// it.
DataSet *checked(DataSet *ds)
{
    // Without a results table the buttons have nothing to act on; keep the
    // window open rather than dereference nothing.
    if (!ds)
        throw platform::Abort();
    return ds;
}

// ---- Input tab tables ------------------------------------------------

struct InputField {
    const char *name;    // component name ("" for none)
    const char *field;   // INT1 field
    const char *caption; // UTF-8, backslashes as written
    int maxLength;       // typed characters; 0: no limit
};

// Each table lists the rows of one block in display order: addRows makes one framed
// caption-and-editor row per entry, and makeEdit registers the editor under its field for
// kTabOrder.
const InputField kTopBlock[] = {
    {"DBEdit65", "MASSA", "Вес(кг)", 3},
    {"DBEdit66", "Voz", "Возраст", 3},
};
const InputField kElectrolytes[] = {
    {"DBEdit67", "K", "Калий(ммоль\\л)", 2},
    {"DBEdit68", "Na", "Натрий(ммоль\\л)", 3},
    {"DBEdit69", "Mg", "Магний(ммоль\\л)", 2},
    {"DBEdit70", "Ca", "Кальций(ммоль\\л)", 0},
    {"DBEdit71", "Cl", "Хлор(ммоль\\л)", 3},
};
const InputField kBlood[] = {
    {"DBEdit72", "Ht", "Гематокрит(%)", 2},
    {"DBEdit73", "Hb", "Гемоглобин(г\\л)", 3},
    {"DBEdit74", "Er", "Эритроциты без 10х12", 3}, // wrapped over two lines
};
// The Kreat entry has an empty name, so its editor gets an empty objectName, but it is still
// registered under "Kreat" and still takes its place in the tab order.
const InputField kBiochemistry[] = {
    {"DBEdit75", "Mochevina", "Мочевина(ммоль\\л)", 4},
    {"DBEdit81", "Gluc", "Глюкоза(ммоль\\л)", 4},
    {"DBEdit76", "Bil", "Билирубин(мкмоль\\л)", 4},
    {"DBEdit79", "Bilpr", "Билирубин прямой(мкмоль\\л)", 4},
    {"DBEdit80", "Bilnepr", "Билирубин непрямой(мкмоль\\л)", 4},
    {"DBEdit77", "ALT", "AлАT(мккат\\л)", 4},
    {"DBEdit78", "AST", "AсАT(мккат\\л)", 4},
    {"", "Kreat", "Креатинин(мкмоль\\л)", 5}, // a box without a component name
    {"DBEdit82", "Belok", "Общий белок(г\\л)", 4},
    {"DBEdit83", "Alb", "Альбумин(г\\л)", 4},
};
const InputField kAcidBaseLeft[] = {
    {"DBEdit84", "PO2", "pO2 (мм.рт.ст.)", 4},
    {"DBEdit85", "PCO2", "pCO2 (мм.рт. ст.)", 4},
    {"DBEdit86", "ABE", "ABE (ммоль\\л)", 3},
};
const InputField kAcidBaseRight[] = {
    {"DBEdit88", "FioO2", "FiО2(%)", 4}, // Cyrillic О
    {"DBEdit87", "SO2", "sO2(%)", 4},
    {"DBEdit89", "HCO3", "HCO3(ммоль\\л)", 4},
};
const InputField kAcidBaseBottom[] = {
    {"DBEdit90", "PH", "рH", 4}, // Cyrillic р
};

// Keyboard order of the tab, by field; the two buttons sit between the
// biochemistry and the acid-base values.
const char *const kTabOrder[] = {
    "K", "Na", "Mg", "Ca", "Cl", "DATA", "MASSA", "Voz", "Ht", "Hb", "Er",
    "Mochevina", "Bil", "ALT", "AST", "Bilpr", "Bilnepr", "Kreat", "Gluc", "Belok", "Alb",
    "cxButton12", "cxButton13",
    "PH", "PO2", "PCO2", "ABE", "FioO2", "SO2", "HCO3",
};

// Each string becomes one word-wrapped navy label under the Label119 heading; the seven entries
// are named Label120 to Label126 in this order.
const char *const kInstructions[] = {
    "1.Внесите в таблицу 'Больные' данные ((+)-добавить,(-)-удалить). Утвердите их (кнопка(V))",
    "2.Дальше заполняется таблица 'Результаты анализов'. Нажмите кнопку 'Добавить ' и внесите в "
    "соответсвующие окошки данные(можно вносить данные непосредственно в таблицу).",
    "3.Нажимаете кнопку 'Утвердить'.",
    "4.При утверждении запись заносится в базу данных, если вы этого не сделали, то расчеты "
    "производиться не будут.",
    "5.После того,как данные занесены в базу данных. Нажимаете кнопку 'Считать' и на "
    "соответсвующих закладках смотрите результаты расчетов.",
    "6.Перед занесением данных в таблицу  'Результаты анализов' рекомендуется нажать кнопку "
    "'Очистить'.",
    "7.Если вы хотите удалить запись из таблицы 'Больные' ,то перед этим вы должны удалить "
    "соответствующие записи из таблицы 'Результаты анализов',в противном случае программа будет "
    "выдавать ошибку.",
};

// The fixed size of every numeric editor; the date editor keeps the same height but is 104 wide.
constexpr int kEditWidth = 46;
constexpr int kEditHeight = 21;

// One framed row: red caption on the left, the editor on the right.
QFrame *inputRow(const QString &caption, QWidget *editor, bool wrap = false)
{
    // The caption takes stretch 1 and the editor stretch 0, so the editor is pushed to the right
    // edge and all rows in a column line their editors up.
    QFrame *frame = bevel();
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(4, 1, 2, 1);
    h->setSpacing(3);
    QLabel *cap = label(caption, kRed, pixelFont(14));
    cap->setWordWrap(wrap);
    h->addWidget(cap, 1);
    h->addWidget(editor, 0, Qt::AlignVCenter);
    return frame;
}

QLabel *groupCaption(const QString &text)
{
    // Bold 20-pixel navy text, wrapped so a long caption such as the acid-base heading breaks
    // within its column instead of widening it.
    QLabel *l = label(text, kNavy, pixelFont(20, true));
    l->setWordWrap(true);
    return l;
}


// ---- Header filter -------------------------------------------------------

// A small drop-down button on one header section; the text typed in its
// pop-up hides the data rows whose cell does not contain it (never the
// new-item row, so a patient can be added while filtering). The data set
// itself is not filtered: the rows are only left out of the grid.
QLineEdit *installHeaderFilter(DbGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    // The button is a child of the header, not part of its layout, so place() below has to
    // position it by hand.
    auto *button = new QToolButton(header);
    button->setObjectName(QStringLiteral("%1FilterButton").arg(grid->objectName()));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedSize(12, 14);

    // The line edit lives inside a QWidgetAction, so the pop-up menu shows the editor itself
    // rather than a menu item.
    auto *menu = new QMenu(button);
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("%1Filter").arg(grid->objectName()));
    edit->setMinimumWidth(140);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(edit);
    menu->addAction(action);
    // Focus goes to the editor each time the pop-up opens, so typing goes straight into the
    // filter.
    QObject::connect(menu, &QMenu::aboutToShow, edit, [edit] {
        // Its picture is loaded when the filter is first used, not at start-up.
        edit->setClearButtonEnabled(true);
        edit->setFocus();
    });
    QObject::connect(button, &QToolButton::clicked, button, [button, menu] {
        // mapToGlobal(0, height) is the button's bottom-left corner, so the pop-up opens just
        // below it.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });

    // Draws an 8 x 8 funnel and sets it as the button's icon: blue while a filter is in force,
    // grey when there is none.
    auto paintGlyph = [button](bool active) {
        QPixmap pm(8, 8);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(active ? QColor(0x1C, 0x4E, 0xA8) : QColor(0x50, 0x50, 0x50));
        QPainterPath funnel;
        funnel.moveTo(0, 1);
        funnel.lineTo(8, 1);
        funnel.lineTo(5, 4.5);
        funnel.lineTo(5, 8);
        funnel.lineTo(3, 7);
        funnel.lineTo(3, 4.5);
        funnel.closeSubpath();
        p.drawPath(funnel);
        p.end();
        button->setIcon(QIcon(pm));
        button->setIconSize(QSize(8, 8));
    };
    // Starts grey because the filter text is empty at first.
    paintGlyph(false);

    // At the right end of the section's visible part: the section is wider
    // than the narrow pane.
    auto place = [header, button, column] {
        // The section is clipped to the visible viewport. For example, with the section at
        // viewport position -30, size 113 and a viewport 60 wide, left is 0 and right is min(83,
        // 60) = 60, so the button sits at viewport x + 60 - 12 - 1 = +47.
        const int left = std::max(header->sectionViewportPosition(column), 0);
        const int right = std::min(header->sectionViewportPosition(column) + header->sectionSize(column),
                                   header->viewport()->width());
        // When 24 pixels or less of the section are visible, or the section is hidden, the button
        // is hidden so it does not cover the whole caption.
        const bool shown = !header->isSectionHidden(column) && right - left > 24;
        button->setVisible(shown);
        if (shown)
            button->move(header->viewport()->x() + right - button->width() - 1,
                         (header->height() - button->height()) / 2);
    };
    // The button is placed again whenever a section is resized, the header geometry changes or the
    // grid scrolls sideways; each of these shifts the visible part of the section.
    QObject::connect(header, &QHeaderView::sectionResized, button, place);
    QObject::connect(header, &QHeaderView::geometriesChanged, button, place);
    QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, button, place);

    // The QPointer lets the text handler do nothing once the grid has been destroyed, while the
    // editor in the menu may still exist.
    QPointer<DbGrid> g(grid);
    // The grid keeps filtering as its rows change.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [g, edit, column, paintGlyph] {
        if (!g)
            return;
        // The text is trimmed, so whitespace alone counts as no filter: the glyph turns grey and
        // every row is shown again.
        const QString text = edit->text().trimmed();
        paintGlyph(!text.isEmpty());
        g->setTextFilter(column, text);
    });
    // The queued call runs the first placement only after control returns to the event loop, once
    // the header has its real size.
    QMetaObject::invokeMethod(button, place, Qt::QueuedConnection);
    return edit;
}

} // namespace

// ---- Handlers ----------------------------------------------------------

void cxButton4Click(DataSet *results) { checked(results)->first(); }
// Like cxButton4Click above, each of these runs one record operation on the results data set and
// aborts silently when there is none.
void cxButton5Click(DataSet *results) { checked(results)->last(); }
void cxButton6Click(DataSet *results) { checked(results)->insert(); }
void cxButton7Click(DataSet *results) { checked(results)->deleteRecord(); }
void cxButton8Click(DataSet *results) { checked(results)->edit(); }
void cxButton9Click(DataSet *results) { checked(results)->post(); }
void cxButton10Click(DataSet *results) { checked(results)->cancel(); }
void cxButton11Click(DataSet *results) { checked(results)->refresh(); }
void cxButton12Click(DataSet *results) { checked(results)->prior(); }
void cxButton13Click(DataSet *results) { checked(results)->next(); }

// ---- Patient pane --------------------------------------------------------

PatientPane buildPatientPane(QGroupBox *box, DataSource *patients, DataSource *count)
{
    // The returned struct holds only pointers; the widgets themselves belong to box through the
    // layout made below.
    PatientPane out;
    // The layout is installed on box itself, so box must not already have a layout.
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(2);

    // 1. The patient list.
    out.cxGrid1 = new DbGrid;
    out.cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    out.cxGrid1->setHeaderAlignment(Qt::AlignCenter);
    out.cxGrid1->setShowIndicator(true);
    // The new-item row is never hidden by the header filter, so a patient can be added while the
    // list is filtered.
    out.cxGrid1->setShowNewItemRow(true);
    out.cxGrid1->setDataSource(patients);
    out.cxGrid1->setColumns({
        {QStringLiteral("IST"), QStringLiteral("N истории"), 59},
        {QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), 113},
        {QStringLiteral("Diagnoz"), QStringLiteral("Диагноз"), 166},
        {QStringLiteral("Zam"), QStringLiteral("Заметки"), 229},
    });
    out.cxGrid1->setMinimumSize(60, 60);
    // Column index 1 is the second entry of setColumns, FIO.
    out.cxGrid1Filter = installHeaderFilter(out.cxGrid1, 1); // "Ф.И.О."
    v->addWidget(out.cxGrid1, 1);

    // 2. The patient count.
    auto *countBlock = new QWidget;
    countBlock->setObjectName(QStringLiteral("PanelCount"));
    // Fixed at 43 pixels: enough for the caption line and the LED row, so the patient grid above
    // takes all the spare height.
    countBlock->setFixedHeight(43);
    auto *cv = new QVBoxLayout(countBlock);
    cv->setContentsMargins(2, 1, 2, 1);
    cv->setSpacing(2);
    cv->addWidget(label(QStringLiteral("На сегодня в базе"), kNavy, pixelFont(11)));
    auto *ch = new QHBoxLayout;
    ch->setSpacing(6);
    out.LMDDBLEDLabel1 = new DbLedLabel;
    out.LMDDBLEDLabel1->setObjectName(QStringLiteral("LMDDBLEDLabel1"));
    out.LMDDBLEDLabel1->setHSegment(6);
    out.LMDDBLEDLabel1->setVSegment(5);
    out.LMDDBLEDLabel1->setThickness(1);
    // The width is fixed at 104 and the height is taken from the LED's own cell size, so the
    // segments are never stretched.
    out.LMDDBLEDLabel1->setFixedSize(104, out.LMDDBLEDLabel1->cellSize().height());
    out.LMDDBLEDLabel1->setDataSource(count);
    // Must match the column name declared on the query behind count; the LED shows that single
    // value.
    out.LMDDBLEDLabel1->setFieldName(QStringLiteral("Expr1000"));
    ch->addWidget(out.LMDDBLEDLabel1);
    ch->addWidget(label(QStringLiteral("Больных"), kNavy, pixelFont(11)));
    ch->addStretch(1);
    cv->addLayout(ch);
    v->addWidget(countBlock);

    // 3. The patient editors.
    auto *editors = new QWidget;
    editors->setObjectName(QStringLiteral("PanelEditors"));
    // The editor block has a fixed height of 298; the memo is fixed at 161 and the Diagnoz frame
    // takes stretch 1, so any leftover height goes to that frame and not to the memo.
    editors->setFixedHeight(298);
    auto *ev = new QVBoxLayout(editors);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->setSpacing(3);
    const QFont captionFont = pixelFont(11);

    QFrame *istFrame = bevel();
    auto *ih = new QHBoxLayout(istFrame);
    ih->setContentsMargins(4, 3, 4, 3);
    ih->addWidget(label(QStringLiteral("N истории"), kRed, captionFont));
    out.DBEdit91 = new DbEdit;
    out.DBEdit91->setObjectName(QStringLiteral("DBEdit91"));
    out.DBEdit91->setDataSource(patients);
    out.DBEdit91->setFieldName(QStringLiteral("IST"));
    ih->addWidget(out.DBEdit91, 1);
    ev->addWidget(istFrame);

    QFrame *fioFrame = bevel();
    auto *fv = new QVBoxLayout(fioFrame);
    fv->setContentsMargins(4, 3, 4, 4);
    fv->setSpacing(2);
    fv->addWidget(label(QStringLiteral("Ф.И.О. больного"), kRed, captionFont));
    out.DBEdit92 = new DbEdit;
    out.DBEdit92->setObjectName(QStringLiteral("DBEdit92"));
    out.DBEdit92->setDataSource(patients);
    out.DBEdit92->setFieldName(QStringLiteral("FIO"));
    out.DBEdit92->setMaxLength(20); // the declared size of FIO
    fv->addWidget(out.DBEdit92);
    ev->addWidget(fioFrame);

    QFrame *diagFrame = bevel();
    auto *dv = new QVBoxLayout(diagFrame);
    dv->setContentsMargins(4, 3, 4, 4);
    dv->setSpacing(2);
    dv->addWidget(label(QStringLiteral("Диагноз"), kRed, captionFont));
    // The stretch sits between the caption and the memo, so any extra height in the frame opens
    // above the memo rather than below it.
    dv->addStretch(1);
    out.DBMemo1 = new DbMemo;
    out.DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    out.DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    out.DBMemo1->setFixedHeight(161);
    out.DBMemo1->setDataSource(patients);
    out.DBMemo1->setFieldName(QStringLiteral("Diagnoz"));
    dv->addWidget(out.DBMemo1);
    ev->addWidget(diagFrame, 1);
    v->addWidget(editors);

    // 4. The navigator along the bottom.
    out.bsSkinDBNavigator1 = new DbNavigator;
    out.bsSkinDBNavigator1->setObjectName(QStringLiteral("bsSkinDBNavigator1"));
    out.bsSkinDBNavigator1->setDataSource(patients);
    out.bsSkinDBNavigator1->setShowHints(true); // the refresh button keeps its default hint
    out.bsSkinDBNavigator1->setHints({
        {NavButton::First, QStringLiteral("Первая запись")},
        {NavButton::Prior, QStringLiteral("Предыдущая запись")},
        {NavButton::Next, QStringLiteral("Следующая запись")},
        {NavButton::Last, QStringLiteral("Последняя запись")},
        {NavButton::Insert, QStringLiteral("Добавить запись")},
        {NavButton::Delete, QStringLiteral("Удалить запись")},
        {NavButton::Edit, QStringLiteral("Редактировать запись")},
        {NavButton::Post, QStringLiteral("Утвердить запись")},
        {NavButton::Cancel, QStringLiteral("Отменить изменения")},
        // Refresh keeps the navigator's own hint.
    });
    // Deleting a patient from the navigator asks for confirmation first.
    out.bsSkinDBNavigator1->setConfirmDelete(true);
    out.bsSkinDBNavigator1->setFixedHeight(18);
    // Each navigator button is capped at 20 x 18 and can shrink to 12 wide, so on a narrow pane
    // the buttons get narrower instead of forcing the pane wider.
    for (NavButton b : DbNavigator::allButtons()) {
        // 20 x 18 when the pane allows; narrower rather than widen the pane.
        QAbstractButton *btn = out.bsSkinDBNavigator1->button(b);
        btn->setMinimumSize(12, 18);
        btn->setMaximumSize(20, 18);
        btn->setIconSize(QSize(14, 14));
    }
    // Left alignment keeps the navigator at its own width rather than stretching it across the
    // box.
    v->addWidget(out.bsSkinDBNavigator1, 0, Qt::AlignLeft);
    return out;
}

// ---- Results pane --------------------------------------------------------

ResultsPane buildResultsPane(QGroupBox *box, DataSource *results)
{
    // Same ownership as buildPatientPane: the struct points to widgets owned by box through the
    // layout.
    ResultsPane out;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(2);

    out.cxGrid2 = new DbGrid;
    out.cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    out.cxGrid2->setHeaderAlignment(Qt::AlignCenter);
    out.cxGrid2->setShowIndicator(true);
    out.cxGrid2->setShowNewItemRow(true);
    // The grid has no header filter, unlike the patient grid.
    out.cxGrid2->setDataSource(results);
    using Col = DbGrid::Column;
    // An empty caption shows the field's name; width -1 is the default width.
    out.cxGrid2->setColumns({
        {QStringLiteral("DATA"), QStringLiteral("Дата"), 59, Col::Date},
        {QStringLiteral("MASSA"), QStringLiteral("Вес(кг)"), 44},
        {QStringLiteral("Voz"), QStringLiteral("Возраст"), 48},
        {QStringLiteral("K"), QString(), 25},
        {QStringLiteral("Na"), QString(), 25},
        {QStringLiteral("Cl"), QString(), 25},
        {QStringLiteral("Mg"), QString(), 25},
        {QStringLiteral("Ca"), QString(), 25},
        {QStringLiteral("PCO2"), QStringLiteral("рCO2"), 27},
        {QStringLiteral("PO2"), QStringLiteral("рO2"), 27},
        {QStringLiteral("FioO2"), QStringLiteral("FiO2"), 28},
        {QStringLiteral("SO2"), QStringLiteral("sO2"), 27},
        {QStringLiteral("ABE"), QString(), 27},
        {QStringLiteral("PH"), QStringLiteral("рH"), 25},
        {QStringLiteral("HCO3"), QString(), 35},
        {QStringLiteral("Bil"), QStringLiteral("Билирубин"), -1},
        {QStringLiteral("Bilpr"), QStringLiteral("Билирубин(пр)"), 83},
        {QStringLiteral("Bilnepr"), QStringLiteral("Билирубин(н)"), 75},
        {QStringLiteral("ALT"), QStringLiteral("AлАT"), 32},
        {QStringLiteral("AST"), QStringLiteral("AсАT"), 32},
        {QStringLiteral("Kreat"), QStringLiteral("Креатинин"), -1},
        {QStringLiteral("Mochevina"), QStringLiteral("Мочевина"), -1},
        {QStringLiteral("Gluc"), QStringLiteral("Глюкоза"), 52},
        {QStringLiteral("Belok"), QStringLiteral("Общий белок"), 73},
        {QStringLiteral("Alb"), QStringLiteral("Альбумин"), 62},
        {QStringLiteral("Er"), QString(), 25},
        {QStringLiteral("Hb"), QString(), 25},
        {QStringLiteral("Ht"), QStringLiteral("Ht(%)"), 30},
    });
    out.cxGrid2->setMinimumSize(60, 40);
    v->addWidget(out.cxGrid2, 1);

    out.Panel35 = new QWidget;
    out.Panel35->setObjectName(QStringLiteral("Panel35"));
    out.Panel35->setFixedHeight(33);
    auto *h = new QHBoxLayout(out.Panel35);
    h->setContentsMargins(0, 1, 0, 1);
    h->setSpacing(0);

    struct ButtonDef {
        QPushButton **slot;
        const char *name;
        QString caption;
        QString hint;
        Picture picture;
        Handler handler;
        int width;
    };
    // Each entry writes its new button back into out through slot; all buttons are 104 wide except
    // Refresh, which is 96.
    const ButtonDef buttons[] = {
        {&out.cxButton4, "cxButton4", QStringLiteral("К первой"), QStringLiteral("Первая запись"),
         Picture::First, cxButton4Click, 104},
        {&out.cxButton5, "cxButton5", QStringLiteral("К последней"), QStringLiteral("Последняя запись"),
         Picture::Last, cxButton5Click, 104},
        {&out.cxButton6, "cxButton6", QStringLiteral("Добавить "), QStringLiteral("Добавить запись"),
         Picture::Add, cxButton6Click, 104},
        {&out.cxButton7, "cxButton7", QStringLiteral("Удалить "), QStringLiteral("Удалить запись"),
         Picture::Remove, cxButton7Click, 104},
        {&out.cxButton8, "cxButton8", QStringLiteral("Править"), QStringLiteral("Редактировать запись"),
         Picture::Edit, cxButton8Click, 104},
        {&out.cxButton9, "cxButton9", QStringLiteral("Утвердить"), QStringLiteral("Утвердить запись"),
         Picture::Post, cxButton9Click, 104},
        {&out.cxButton10, "cxButton10", QStringLiteral("Отменить"), QStringLiteral("Отменить"),
         Picture::Cancel, cxButton10Click, 104},
        {&out.cxButton11, "cxButton11", QStringLiteral("Обновить"), QStringLiteral("Обновить запись"),
         Picture::Refresh, cxButton11Click, 96},
    };
    // Every button is given results, so every button acts on the same source.
    for (const ButtonDef &s : buttons) {
        QPushButton *b = resultButton(s.name, s.caption, s.hint, s.picture, s.handler, results);
        // Full size when the pane is wide enough, narrower rather than cut off.
        b->setMinimumSize(40, 31);
        // With an Expanding policy and a maximum width, each button grows to its width from the
        // table and no further, and shrinks down to 40 on a narrow pane.
        b->setMaximumSize(s.width, 31);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        h->addWidget(b, 1);
        *s.slot = b;
    }
    // This trailing stretch takes up whatever width is left once all eight buttons have reached
    // their maximum width.
    h->addStretch(0);
    v->addWidget(out.Panel35);
    return out;
}

// ---- Input tab -----------------------------------------------------------

InputTab buildInputTab(QWidget *sheet, DataSource *results)
{
    InputTab out;
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);

    // The client panel scrolls rather than squeezes its rows when the
    // window is small.
    auto *scroll = new QScrollArea;
    // Because the widget is resizable, the panel follows the viewport's width and the scroll bars
    // appear only below the panel's minimum size.
    scroll->setObjectName(QStringLiteral("InputScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area itself takes no focus, so Tab moves only through the chain set at the end of
    // this function.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelInput"));
    auto *columns = new QHBoxLayout(panel);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(6);
    auto *left = new QVBoxLayout;
    auto *middle = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    for (QVBoxLayout *c : {left, middle, right})
        c->setSpacing(2);
    // The columns share extra width in the ratio 4 : 5 : 6.
    columns->addLayout(left, 4);
    columns->addLayout(middle, 5);
    columns->addLayout(right, 6);

    // Makes one editor bound to results and registers it in out.edits under its field name; the
    // keyboard order loop relies on that map.
    auto makeEdit = [&](const InputField &s) {
        auto *e = new DbEdit;
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(results);
        e->setFieldName(QLatin1String(s.field));
        e->setMaxLength(s.maxLength);
        e->setFixedSize(kEditWidth, kEditHeight);
        // Keyed by field, so a field listed twice in the tables would keep only its last editor;
        // the tables as written list each field once.
        out.edits.insert(QLatin1String(s.field), e);
        return e;
    };
    auto addRows = [&](QBoxLayout *into, const auto &fields) {
        for (const InputField &s : fields) {
            // Only Er's caption wraps over two lines.
            const bool wrap = QLatin1String(s.field) == QLatin1String("Er");
            into->addWidget(inputRow(QString::fromUtf8(s.caption), makeEdit(s), wrap));
        }
    };

    // Left column: date block, electrolytes, blood.
    out.cxDBDateEdit1 = new DbDateEdit;
    out.cxDBDateEdit1->setObjectName(QStringLiteral("cxDBDateEdit1"));
    out.cxDBDateEdit1->setDataSource(results);
    out.cxDBDateEdit1->setFieldName(QStringLiteral("DATA"));
    // The date editor is 104 wide, wider than the numeric editors, and lives outside out.edits, so
    // the tab order reaches it through the "DATA" key.
    out.cxDBDateEdit1->setFixedSize(104, kEditHeight);
    left->addWidget(inputRow(QStringLiteral("Дата"), out.cxDBDateEdit1));
    addRows(left, kTopBlock);
    left->addSpacing(4);
    left->addWidget(groupCaption(QStringLiteral("Электролиты")));
    addRows(left, kElectrolytes);
    left->addSpacing(4);
    left->addWidget(groupCaption(QStringLiteral("Кровь")));
    addRows(left, kBlood);
    left->addStretch(1);

    // Middle column: biochemistry, then the two move buttons.
    middle->addWidget(groupCaption(QStringLiteral("Биохимия")));
    addRows(middle, kBiochemistry);
    middle->addSpacing(4);
    // The hint is empty, so resultButton sets no tooltip on either move button.
    out.cxButton12 = resultButton("cxButton12", QStringLiteral("Предыдущая запись"), QString(),
                                  Picture::Prior, cxButton12Click, results);
    out.cxButton12->setFixedHeight(36);
    middle->addWidget(out.cxButton12);
    out.cxButton13 = resultButton("cxButton13", QStringLiteral("Следующая запись"), QString(),
                                  Picture::Next, cxButton13Click, results);
    // With a minimum height of 45, an Expanding vertical policy and stretch 1, cxButton13 fills
    // the rest of the middle column's height.
    out.cxButton13->setMinimumHeight(45);
    out.cxButton13->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    middle->addWidget(out.cxButton13, 1);

    // Right column: acid-base state in two halves and a bottom row, then
    // the work instructions.
    right->addWidget(groupCaption(QStringLiteral("Кислотно-щелочное состояние")));
    auto *halves = new QHBoxLayout;
    halves->setSpacing(4);
    auto *abLeft = new QVBoxLayout;
    auto *abRight = new QVBoxLayout;
    abLeft->setSpacing(2);
    abRight->setSpacing(2);
    addRows(abLeft, kAcidBaseLeft);
    addRows(abRight, kAcidBaseRight);
    halves->addLayout(abLeft, 1);
    halves->addLayout(abRight, 1);
    right->addLayout(halves);
    auto *bottom = new QHBoxLayout;
    addRows(bottom, kAcidBaseBottom);
    bottom->addStretch(1);
    right->addLayout(bottom);

    right->addSpacing(6);
    out.Label119 = label(QStringLiteral("Порядок работы"), kNavy, pixelFont(18, true));
    out.Label119->setObjectName(QStringLiteral("Label119"));
    right->addWidget(out.Label119);
    // The numbering starts right after Label119, so the instruction labels are Label120 onward.
    int number = 120;
    for (const char *text : kInstructions) {
        QLabel *l = label(QString::fromUtf8(text), kNavy, pixelFont(14));
        l->setObjectName(QStringLiteral("Label%1").arg(number++));
        l->setWordWrap(true);
        right->addWidget(l);
        out.instructions << l;
    }
    right->addStretch(1);

    // The panel is handed to the scroll area only once it is complete, so its size hint already
    // covers all three columns.
    scroll->setWidget(panel);

    // Keyboard order.
    QWidget *prev = nullptr;
    for (const char *key : kTabOrder) {
        const QString k = QLatin1String(key);
        QWidget *w = out.edits.value(k);
        if (k == QLatin1String("DATA"))
            w = out.cxDBDateEdit1;
        else if (k == QLatin1String("cxButton12"))
            w = out.cxButton12;
        else if (k == QLatin1String("cxButton13"))
            w = out.cxButton13;
        if (prev)
            QWidget::setTabOrder(prev, w);
        prev = w;
    }
    return out;
}

} // namespace korvanel
