#include "platform/ui/deferredwork.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform::ui {

namespace {

const QEvent::Type kDoWork = QEvent::Type(QEvent::registerEventType());

} // namespace

DeferredWork::DeferredWork(QObject *owner, std::function<void()> work) : QObject(owner), work_(std::move(work)) {}

void DeferredWork::schedule()
{
    pending_ = true;
    if (posted_)
        return;
    posted_ = true;
    // Posted events go out in order of priority: this one before the
    // window's request to paint.
    QCoreApplication::postEvent(this, new QEvent(kDoWork), Qt::HighEventPriority);
}

void DeferredWork::flush()
{
    if (!pending_)
        return;
    pending_ = false;
    work_();
}

bool DeferredWork::event(QEvent *event)
{
    if (event->type() != kDoWork)
        return QObject::event(event);
    posted_ = false;
    flush();
    return true;
}

} // namespace platform::ui
