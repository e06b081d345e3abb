/*
 * Binds a multi-line editor to one field through a FieldLink. Typing marks the text pending and
 * puts the data set into edit. commit hands the pending text to the field when focus leaves the
 * box, and the data set also calls it through the record updater. Link changes re-show the stored
 * text unless this box caused them. The selfChange_ and showing_ flags stop the box's text signals
 * and the data set's signals from feeding each other.
 */
#include "platform/ui/dbmemo.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/guard.h"
#include "platform/ui/fieldlink.h"

#include <QFocusEvent>
#include <QScopedValueRollback>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::Field;

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent), link_(new FieldLink(this))
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, so a form is walked with the keyboard.
    setTabChangesFocus(true);
    connect(link_, &FieldLink::changed, this,
            [this](FieldLink::Change c, Field *f) { linkChanged(int(c), f); });
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::userEdited);
    // The link keeps this registered on the current data set, so pending text reaches the field
    // when the data set stores or leaves the row.
    link_->setRecordUpdater([this] { commit(); });
    updateReadOnly();
}

void DbMemo::setDataSource(platform::data::DataSource *source) { link_->setDataSource(source); }
platform::data::DataSource *DbMemo::dataSource() const { return link_->dataSource(); }
DataSet *DbMemo::dataSet() const { return link_->dataSet(); }
void DbMemo::setFieldName(const QString &name) { link_->setFieldName(name); }
QString DbMemo::fieldName() const { return link_->fieldName(); }
Field *DbMemo::field() const { return link_->field(); }

void DbMemo::setReadOnly(bool readOnly)
{
    userReadOnly_ = readOnly;
    updateReadOnly();
}

void DbMemo::updateReadOnly()
{
    QPlainTextEdit::setReadOnly(userReadOnly_ || !link_->canModify());
}

void DbMemo::linkChanged(int change, Field *changed)
{
    // Read-only is refreshed on every change, self-caused ones included, before the early return.
    updateReadOnly();
    if (selfChange_)
        return;
    // From the kind of change, the changed field and pending_, the link decides whether the stored
    // text replaces what was typed.
    if (link_->replacesTyping(FieldLink::Change(change), changed, pending_))
        showField();
}

void DbMemo::showField()
{
    pending_ = false;
    const Field *f = link_->field();
    const QString t = f && link_->hasRecord() ? f->displayText() : QString();
    if (t != toPlainText()) {
        // Marks the textChanged that setPlainText emits, so userEdited does not take the shown
        // text for typing.
        QScopedValueRollback<bool> showing(showing_, true);
        setPlainText(t);
    }
}

void DbMemo::userEdited()
{
    if (showing_)
        return;
    Field *f = link_->field();
    DataSet *ds = link_->dataSet();
    if (!f || !ds)
        return;
    pending_ = true;
    QScopedValueRollback<bool> self(selfChange_, true);
    // edit() runs guarded. If it is refused, the check below finds the row not editing, and the
    // stored text replaces the keystroke.
    guarded([&] {
        if (!ds->isEditing())
            ds->edit();
    });
    if (!ds->isEditing())
        showField(); // refused: show what is stored
}

void DbMemo::commit()
{
    if (!pending_)
        return;
    Field *f = link_->field();
    DataSet *ds = link_->dataSet();
    if (f && ds) {
        QScopedValueRollback<bool> self(selfChange_, true);
        if (!ds->isEditing())
            ds->edit();
        f->setText(toPlainText());
    }
    // Cleared even when the field or data set is gone, so old text is never committed later.
    pending_ = false;
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Focus lost to a popup or another window keeps the text pending; only a real move away
    // commits it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        guarded([&] { commit(); });
}

} // namespace platform::ui
