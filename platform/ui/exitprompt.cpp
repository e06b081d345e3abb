#include "platform/ui/exitprompt.h"

#include "platform/dialogs.h"
#include "platform/guard.h"

#include <QCloseEvent>
#include <QWidget>

namespace platform::ui {

namespace {

// Sees the close event before the window does: every way of closing a
// window, from code or from the window system, reaches it as one such event.
class CloseQueryFilter : public QObject {
public:
    CloseQueryFilter(QWidget *window, CloseQuery query) : QObject(window), query_(std::move(query))
    {
        setObjectName(name());
        window->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("platform_closeQuery"); }
    void setQuery(CloseQuery query) { query_ = std::move(query); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != QEvent::Close)
            return false;
        bool canClose = false;
        guarded([&] {
            bool allowed = true;
            query_(allowed);
            canClose = allowed;
        });
        if (canClose)
            return false; // the window's own close handling goes on
        event->ignore();
        return true;
    }

private:
    CloseQuery query_;
};

} // namespace

bool confirmExit()
{
    using namespace platform::dialogs;
    return messageDlg(kExitQuestion, DlgType::Confirmation, {Button::Yes, Button::No}) == Button::Yes;
}

void setCloseQuery(QWidget *window, CloseQuery query)
{
    // One query a window: a second call replaces the first instead of
    // asking twice.
    if (QObject *existing = window->findChild<QObject *>(CloseQueryFilter::name(), Qt::FindDirectChildrenOnly))
        static_cast<CloseQueryFilter *>(existing)->setQuery(std::move(query));
    else
        new CloseQueryFilter(window, std::move(query));
}

} // namespace platform::ui
