/*
 * Shows one field of the current record on an LED read-out. A FieldLink reports each record,
 * state, field or data set change to showField, which looks the field up anew each time.
 */
#include "platform/ui/dbledlabel.h"

#include "platform/data/field.h"
#include "platform/ui/fieldlink.h"

namespace platform::ui {

DbLedLabel::DbLedLabel(QWidget *parent) : LedLabel(parent), link_(new FieldLink(this))
{
    connect(link_, &FieldLink::changed, this, &DbLedLabel::showField);
}

void DbLedLabel::setDataSource(platform::data::DataSource *source) { link_->setDataSource(source); }
platform::data::DataSource *DbLedLabel::dataSource() const { return link_->dataSource(); }
void DbLedLabel::setFieldName(const QString &name) { link_->setFieldName(name); }
QString DbLedLabel::fieldName() const { return link_->fieldName(); }
platform::data::Field *DbLedLabel::field() const { return link_->field(); }

void DbLedLabel::showField()
{
    const platform::data::Field *f = link_->field();
    // The text is empty when the field is missing or there is no current record. Unlike the plain
    // label, the text is set even when it is unchanged.
    setText(f && link_->hasRecord() ? f->displayText() : QString());
}

} // namespace platform::ui
