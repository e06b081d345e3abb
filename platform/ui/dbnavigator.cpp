/*
 * A row of tool buttons, one for each NavButton, that drive the data set of a data source. The
 * constructor builds every button with its glyph and hint and wires its click to run. run performs
 * the operation guarded and then refreshes the buttons. updateButtons enables each button from the
 * data set's activity, edit state, read-only flag and position, and it also runs on the source's
 * dataChanged. Hints are always the button text and accessible name, and they become tool tips
 * only when showHints is on.
 */
#include "platform/ui/dbnavigator.h"

#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/dialogs.h"
#include "platform/guard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;

namespace {

// These are the object names under which the buttons can be found. A value outside the enum falls
// through to an empty name.
QString buttonName(NavButton b)
{
    switch (b) {
    case NavButton::First: return QStringLiteral("nbFirst");
    case NavButton::Prior: return QStringLiteral("nbPrior");
    case NavButton::Next: return QStringLiteral("nbNext");
    case NavButton::Last: return QStringLiteral("nbLast");
    case NavButton::Insert: return QStringLiteral("nbInsert");
    case NavButton::Delete: return QStringLiteral("nbDelete");
    case NavButton::Edit: return QStringLiteral("nbEdit");
    case NavButton::Post: return QStringLiteral("nbPost");
    case NavButton::Cancel: return QStringLiteral("nbCancel");
    case NavButton::Refresh: return QStringLiteral("nbRefresh");
    }
    return {};
}

} // namespace

// Glyphs drawn on a 16 x 16 grid; Qt greys them out for disabled buttons.
QIcon DbNavigator::glyph(NavButton b, const QColor &ink)
{
    // Drawn on a transparent pixmap so only the ink shows. Antialiasing smooths the slanted edges.
    constexpr int S = 16;
    QPixmap pm(S, S);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);

    // A filled triangle with its point at tipX on the middle line y = 8 and an upright base at
    // baseX from y = 3 to 13. A tip left of the base points left, e.g. Prior with tip 5 and base
    // 11.
    auto triangle = [&](qreal tipX, qreal baseX) {
        QPainterPath path;
        path.moveTo(tipX, 8);
        path.lineTo(baseX, 3);
        path.lineTo(baseX, 13);
        path.closeSubpath();
        p.drawPath(path);
    };
    // Switches from filled shapes to outlines of the given width. Square caps and mitre joins keep
    // the ends and the tick's corner sharp.
    auto stroke = [&](qreal width) {
        QPen pen(ink, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };

    switch (b) {
    case NavButton::First:
        // The bar spans x 4 to 6 and meets the triangle's tip at 6. Last mirrors this with its bar
        // at 10 to 12.
        p.drawRect(QRectF(4, 3, 2, 10));
        triangle(6, 12);
        break;
    case NavButton::Prior: triangle(5, 11); break;
    case NavButton::Next: triangle(11, 5); break;
    case NavButton::Last:
        triangle(10, 4);
        p.drawRect(QRectF(10, 3, 2, 10));
        break;
    case NavButton::Insert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case NavButton::Delete: p.drawRect(QRectF(3, 7, 10, 2)); break;
    case NavButton::Edit: {
        QPainterPath path;
        path.moveTo(8, 4);
        path.lineTo(13, 12);
        path.lineTo(3, 12);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case NavButton::Post: {
        stroke(2.2);
        QPainterPath path;
        path.moveTo(3, 8.5);
        path.lineTo(6.5, 12);
        path.lineTo(13, 4);
        p.drawPath(path);
        break;
    }
    case NavButton::Cancel:
        stroke(2.2);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case NavButton::Refresh: {
        stroke(1.8);
        // Angles are in sixteenths of a degree. The arc starts at 100 degrees and runs 290 degrees
        // anticlockwise to 30 degrees, which leaves a 70 degree gap near the top. The head below
        // sits at the start near (7, 3) and points right.
        p.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPainterPath head; // arrow head at the open end of the arc, pointing on round
        head.moveTo(7, 0.5);
        head.lineTo(11, 3);
        head.lineTo(7, 6);
        head.closeSubpath();
        p.drawPath(head);
        break;
    }
    }
    p.end();
    return QIcon(pm);
}

QList<NavButton> DbNavigator::allButtons()
{
    // This order is the layout order and the order visibleButtons reports.
    return {NavButton::First, NavButton::Prior, NavButton::Next,  NavButton::Last,   NavButton::Insert,
            NavButton::Delete, NavButton::Edit, NavButton::Post, NavButton::Cancel, NavButton::Refresh};
}

QString DbNavigator::defaultHint(NavButton b)
{
    switch (b) {
    case NavButton::First: return QStringLiteral("First record");
    case NavButton::Prior: return QStringLiteral("Prior record");
    case NavButton::Next: return QStringLiteral("Next record");
    case NavButton::Last: return QStringLiteral("Last record");
    case NavButton::Insert: return QStringLiteral("Insert record");
    case NavButton::Delete: return QStringLiteral("Delete record");
    case NavButton::Edit: return QStringLiteral("Edit record");
    case NavButton::Post: return QStringLiteral("Post edit");
    case NavButton::Cancel: return QStringLiteral("Cancel edit");
    case NavButton::Refresh: return QStringLiteral("Refresh data");
    }
    return {};
}

DbNavigator::DbNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Every button is created once, shown or not, because setVisibleButtons only hides buttons. So
    // buttons_ holds every NavButton and button() finds each one.
    for (NavButton b : allButtons()) {
        auto *btn = new QToolButton(this);
        btn->setObjectName(buttonName(b));
        btn->setIcon(glyph(b));
        btn->setIconSize(QSize(16, 16));
        // The buttons share the navigator's width; in a narrow pane they
        // narrow down to the room their 16 px picture needs.
        btn->setMinimumSize(18, 23);
        btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Clicks leave the focus in the editor the user is typing into.
        btn->setFocusPolicy(Qt::NoFocus);
        // Each slot captures its own NavButton by value.
        connect(btn, &QToolButton::clicked, this, [this, b] { run(b); });
        layout->addWidget(btn);
        buttons_.insert(b, btn);
    }
    // An empty map gives every button its default hint.
    setHints({});
    // Without a data source this disables every button.
    updateButtons();
}

DataSet *DbNavigator::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void DbNavigator::setDataSource(DataSource *source)
{
    // Reconnecting the same source would duplicate its connections.
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &DataSource::dataChanged, this, &DbNavigator::updateButtons);
        // Queued, so updateButtons runs after the source is gone, and dataSet() then yields null
        // and every button is disabled.
        connect(source_, &QObject::destroyed, this, &DbNavigator::updateButtons, Qt::QueuedConnection);
    }
    updateButtons();
}

void DbNavigator::setVisibleButtons(const QList<NavButton> &buttons)
{
    // Buttons missing from the list are hidden. The list's order has no effect, because the layout
    // keeps the NavButton order.
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setVisible(buttons.contains(it.key()));
}

QList<NavButton> DbNavigator::visibleButtons() const
{
    QList<NavButton> shown;
    for (NavButton b : allButtons())
        if (!buttons_.value(b)->isHidden())
            shown << b;
    return shown;
}

void DbNavigator::setShowHints(bool show)
{
    showHints_ = show;
    // Re-applies the stored hints so tool tips appear or vanish at once.
    setHints(hints_);
}

void DbNavigator::setHints(const QMap<NavButton, QString> &hints)
{
    hints_ = hints;
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
        const QString h = hint(it.key());
        it.value()->setToolTip(showHints_ ? h : QString());
        // With the tool button's default icon-only style this text is not drawn, but it still
        // names the button.
        it.value()->setText(h);
        it.value()->setAccessibleName(h);
    }
}

QString DbNavigator::hint(NavButton b) const
{
    const auto it = hints_.constFind(b);
    // A hint from the map wins, even an empty one; only a missing key falls back to the default.
    return it != hints_.cend() ? it.value() : defaultHint(b);
}

void DbNavigator::setFlat(bool flat)
{
    flat_ = flat;
    for (QToolButton *btn : std::as_const(buttons_))
        btn->setAutoRaise(flat);
}

QAbstractButton *DbNavigator::button(NavButton b) const
{
    return buttons_.value(b);
}

void DbNavigator::run(NavButton b)
{
    DataSet *ds = dataSet();
    if (!ds)
        return;
    // The operation runs guarded, so a failure is handled there and the buttons are still
    // refreshed below.
    guarded([&] {
        switch (b) {
        case NavButton::First: ds->first(); break;
        case NavButton::Prior: ds->prior(); break;
        case NavButton::Next: ds->next(); break;
        case NavButton::Last: ds->last(); break;
        case NavButton::Insert: ds->insert(); break;
        case NavButton::Delete:
            // Answering No returns from the lambda only, so updateButtons still runs.
            if (confirmDelete_ && !dialogs::confirmDelete())
                return;
            ds->deleteRecord();
            break;
        case NavButton::Edit: ds->edit(); break;
        case NavButton::Post: ds->post(); break;
        case NavButton::Cancel: ds->cancel(); break;
        case NavButton::Refresh: ds->refresh(); break;
        }
    });
    updateButtons();
}

void DbNavigator::updateButtons()
{
    const DataSet *ds = dataSet();
    const bool active = ds && ds->isActive();
    const bool editing = active && ds->isEditing();
    const bool readOnly = active && ds->isReadOnly();
    const bool empty = !active || ds->isEmpty();
    const int row = active ? ds->currentRow() : -1;
    // An inactive set counts as both at start and at end. With 5 rows, row 0 is at start and row 4
    // is at end (4 >= 5 - 1). A row of -1 also counts as at start.
    const bool atStart = !active || ds->bof() || row <= 0;
    const bool atEnd = !active || ds->eof() || row >= ds->rowCount() - 1;

    // While a row is edited the moves stay on even at the ends. Post and Cancel are on exactly
    // while editing, and Edit only when not editing.
    auto set = [&](NavButton b, bool on) { buttons_.value(b)->setEnabled(on); };
    // While a row is edited the moves stay open: they store it first.
    set(NavButton::First, active && (editing || !atStart));
    set(NavButton::Prior, active && (editing || !atStart));
    set(NavButton::Next, active && (editing || !atEnd));
    set(NavButton::Last, active && (editing || !atEnd));
    set(NavButton::Insert, active && !readOnly);
    set(NavButton::Delete, active && !empty && !readOnly);
    set(NavButton::Edit, active && !editing && !readOnly);
    set(NavButton::Post, editing);
    set(NavButton::Cancel, editing);
    set(NavButton::Refresh, active);
}

} // namespace platform::ui
