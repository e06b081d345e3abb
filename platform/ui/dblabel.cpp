/*
 * Shows one field of the current record as plain text. A FieldLink reports every source change to
 * showField. showField reads the field's display text, or takes an empty text when there is no
 * field or no current record.
 */
#include "platform/ui/dblabel.h"

#include "platform/data/field.h"
#include "platform/ui/fieldlink.h"

namespace platform::ui {

DbLabel::DbLabel(QWidget *parent) : QLabel(parent), link_(new FieldLink(this))
{
    setTextFormat(Qt::PlainText); // stored text is never markup
    connect(link_, &FieldLink::changed, this, &DbLabel::showField);
}

void DbLabel::setDataSource(platform::data::DataSource *source) { link_->setDataSource(source); }
platform::data::DataSource *DbLabel::dataSource() const { return link_->dataSource(); }
void DbLabel::setFieldName(const QString &name) { link_->setFieldName(name); }
QString DbLabel::fieldName() const { return link_->fieldName(); }
platform::data::Field *DbLabel::field() const { return link_->field(); }

void DbLabel::showField()
{
    const platform::data::Field *f = link_->field();
    const QString t = f && link_->hasRecord() ? f->displayText() : QString();
    // Only a different text is set, so changes that leave this field's text as it was do not touch
    // the label.
    if (t != text())
        setText(t);
}

} // namespace platform::ui
