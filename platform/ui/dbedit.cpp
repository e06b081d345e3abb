#include "platform/ui/dbedit.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/text/numbers.h"
#include "platform/ui/fieldlink.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldKind;

namespace {

// Marks changes of the data set made by the box itself, so the box does
// not re-read what it has just written.
class SelfChange {
public:
    explicit SelfChange(bool &flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~SelfChange() { flag_ = old_; }

private:
    bool &flag_;
    bool old_;
};

bool printable(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isPrint())
            return false;
    return true;
}

} // namespace

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent), link_(new FieldLink(this))
{
    QLineEdit::setMaxLength(32767);
    connect(link_, &FieldLink::changed, this,
            [this](FieldLink::Change c, Field *f) { linkChanged(int(c), f); });
    connect(this, &QLineEdit::textEdited, this, &DbEdit::userEdited);
    link_->setRecordUpdater([this] { commit(); });
    updateReadOnly();
}

void DbEdit::setDataSource(platform::data::DataSource *source) { link_->setDataSource(source); }
platform::data::DataSource *DbEdit::dataSource() const { return link_->dataSource(); }
DataSet *DbEdit::dataSet() const { return link_->dataSet(); }
void DbEdit::setFieldName(const QString &name) { link_->setFieldName(name); }
QString DbEdit::fieldName() const { return link_->fieldName(); }
Field *DbEdit::field() const { return link_->field(); }

void DbEdit::setMaxLength(int length) { maxLength_ = std::max(0, length); }

int DbEdit::effectiveMaxLength() const
{
    if (maxLength_ > 0)
        return maxLength_;
    const Field *f = link_->field();
    return f && f->kind() == FieldKind::String && f->size() > 0 ? f->size() : 0;
}

void DbEdit::setReadOnly(bool readOnly)
{
    userReadOnly_ = readOnly;
    updateReadOnly();
}

void DbEdit::updateReadOnly()
{
    QLineEdit::setReadOnly(userReadOnly_ || !link_->canModify());
}

QString DbEdit::textFromField(const Field &field) const { return field.displayText(); }

void DbEdit::storeText(Field &field, const QString &text) const { field.setText(text); }

void DbEdit::linkChanged(int change, Field *changed)
{
    updateReadOnly();
    if (selfChange_)
        return;
    if (link_->replacesTyping(FieldLink::Change(change), changed, pending_))
        showField();
}

void DbEdit::showField()
{
    pending_ = false;
    const Field *f = link_->field();
    const QString t = f && link_->hasRecord() ? textFromField(*f) : QString();
    accepted_ = t;
    shown_ = t;
    if (t != text()) {
        setText(t);
        if (!hasFocus())
            setCursorPosition(0); // a long value shows from its start
    }
}

int DbEdit::refusedChars(const QString &chars) const
{
    const Field *f = link_->field();
    if (!f || !f->isNumeric())
        return 0;
    const QString sep = text::locale().decimalPoint();
    int n = 0;
    for (QChar c : chars) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')
            || c == QLatin1Char('-') || c == QLatin1Char('E') || c == QLatin1Char('e') || sep.contains(c);
        n += ok ? 0 : 1;
    }
    return n;
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly()) {
        QString typed;
        if (event->matches(QKeySequence::Paste))
            typed = QApplication::clipboard()->text();
        else if (printable(event->text()))
            typed = event->text();
        if (!typed.isEmpty()) {
            const int max = effectiveMaxLength();
            const int newLength = int(text().size() - selectedText().size() + typed.size());
            const bool tooLong = max > 0 && newLength > max && newLength > text().size();
            if (refusedChars(typed) > 0 || tooLong) {
                dialogs::beep();
                event->accept();
                return;
            }
        }
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && pending_) {
        showField();
        selectAll();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commitGuarded();
        if (pending_) { // refused: Enter must not go on to press a dialog's default button
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::userEdited(const QString &t)
{
    // Keys are checked as they are typed; a drop or a paste from the menu is
    // checked here and undone when it breaks the same rules. Characters the
    // shown value already had (a display format's grouping) are no fault of
    // the user's.
    const int max = effectiveMaxLength();
    if (refusedChars(t) > refusedChars(accepted_) || (max > 0 && t.size() > max && t.size() > accepted_.size())) {
        dialogs::beep();
        setText(accepted_);
        return;
    }
    accepted_ = t;
    if (!link_->field())
        return;
    pending_ = true;
    if (!startEdit())
        showField();
}

bool DbEdit::startEdit()
{
    DataSet *ds = link_->dataSet();
    if (!ds)
        return false;
    SelfChange self(selfChange_);
    guarded([&] {
        if (!ds->isEditing())
            ds->edit();
    });
    return ds->isEditing();
}

void DbEdit::commit()
{
    if (!pending_)
        return;
    Field *f = link_->field();
    DataSet *ds = link_->dataSet();
    if (!f || !ds || text() == shown_) {
        // Typed back to what was shown: the value behind it stays as it is.
        pending_ = false;
        if (!f || !ds)
            showField();
        return;
    }
    {
        SelfChange self(selfChange_);
        if (!ds->isEditing())
            ds->edit();
        storeText(*f, text());
    }
    showField(); // as the field shows it ("4,50" becomes "4,5")
}

void DbEdit::commitGuarded()
{
    if (committing_)
        return;
    committing_ = true;
    try {
        commit();
    } catch (const ConvertError &) {
        handleException(std::current_exception()); // the text stays for correction
    } catch (...) {
        handleException(std::current_exception());
        showField();
    }
    committing_ = false;
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (the context menu) or another window (the error box itself)
    // does not mean the user has left the box.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        commitGuarded();
}

} // namespace platform::ui
