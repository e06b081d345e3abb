/*
 * Stacks two pages in one zero-margin grid cell of the client and swaps which one is visible.
 * current() tells them apart by the second page's visibility.
 */
#include "platform/ui/pageswitch.h"

#include <QGridLayout>
#include <QWidget>

namespace platform::ui {

PageSwitch::PageSwitch(QWidget *client, QWidget *first, QWidget *second)
    : QObject(client), first_(first), second_(second)
{
    // One cell for both: each page fills the client area when shown.
    auto *layout = new QGridLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(first_, 0, 0);
    layout->addWidget(second_, 0, 0);
    second_->hide();
    first_->show();
}

void PageSwitch::showSecond()
{
    first_->hide();
    second_->show();
}

void PageSwitch::showFirst()
{
    second_->hide();
    first_->show();
}

QWidget *PageSwitch::current() const
{
    // isVisibleTo the parent does not depend on the window itself being shown, so current()
    // answers correctly before the window opens.
    return second_->isVisibleTo(second_->parentWidget()) ? second_ : first_;
}

} // namespace platform::ui
