#pragma once
// Work a control does once after a burst of changes: asked for any number
// of times while the program changes things, done once when control goes
// back to the event loop, ahead of the paint that shows the changes (a
// timer would come after it, and the control would paint twice).

#include <QObject>
#include <functional>

namespace platform::ui {

class DeferredWork : public QObject {
public:
    DeferredWork(QObject *owner, std::function<void()> work);

    void schedule();
    bool isPending() const { return pending_; }
    // Does the work now if it is pending (something reads what it makes).
    void flush();

protected:
    bool event(QEvent *event) override;

private:
    std::function<void()> work_;
    bool pending_ = false;
    bool posted_ = false;
};

} // namespace platform::ui
