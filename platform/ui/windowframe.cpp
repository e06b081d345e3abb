#include "platform/ui/windowframe.h"

#include "platform/guard.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform::ui {

namespace {

enum class Placement { FillWorkArea, CentreFixed, CentreSizeable };

const Qt::WindowStates kManagedStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Places its window at each showing, and again whenever the frame the
// window system reports differs from the one the last placement used: a
// reparenting window manager reports it after mapping, before the first
// expose, without any event of the widget's own.
class FramePlacer : public QObject {
public:
    // outerSize: the whole window's for a sizeable one.
    FramePlacer(QWidget *window, Placement placement, QSize outerSize = QSize())
        : QObject(window), window_(window), placement_(placement), outerSize_(outerSize)
    {
        window_->installEventFilter(this);
        if (placement_ == Placement::FillWorkArea)
            followWorkArea();
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // A centred window is centred when it opens, not after the user
            // has moved it; the work area is filled at every showing.
            if (watched == window_ && (placement_ == Placement::FillWorkArea || !shown_)) {
                shown_ = true;
                watchWindowHandle();
                guarded([this] { place(); });
            }
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            // A sizeable window maximised or minimised is the window
            // manager's (its frame may differ then); it comes back as it
            // was placed.
            if (window_->isVisible() && frame() != placedWith_
                && !(placement_ == Placement::CentreSizeable && (window_->windowState() & kManagedStates)))
                guarded([this] { place(); });
            break;
        case QEvent::WindowStateChange:
            if (watched == window_ && placement_ == Placement::CentreFixed
                && (window_->windowState() & kManagedStates)) {
                // A fixed dialog frame has no such states; put it back.
                QTimer::singleShot(0, window_, [w = window_] { w->setWindowState(Qt::WindowNoState); });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QMargins frame() const
    {
        const QWindow *handle = window_->windowHandle();
        return handle && handle->handle() ? handle->frameMargins() : QMargins();
    }

    void watchWindowHandle()
    {
        QWindow *handle = window_->windowHandle();
        if (!handle || handle == watchedHandle_)
            return;
        watchedHandle_ = handle;
        handle->installEventFilter(this);
        if (placement_ == Placement::FillWorkArea)
            connect(handle, &QWindow::screenChanged, this, [this] {
                guarded([this] {
                    followWorkArea();
                    place();
                });
            });
    }

    void followWorkArea()
    {
        disconnect(screenConnection_);
        if (QScreen *s = window_->screen())
            screenConnection_ = connect(s, &QScreen::availableGeometryChanged, this,
                                        [this] { guarded([this] { place(); }); });
    }

    void place()
    {
        QScreen *s = window_->screen();
        if (!s)
            return;
        const QMargins m = frame();
        placedWith_ = m;
        if (placement_ == Placement::FillWorkArea) {
            window_->setGeometry(s->availableGeometry().marginsRemoved(m));
            return;
        }
        // The whole window, frame included, in the middle of the screen.
        const QSize outer = placement_ == Placement::CentreSizeable ? outerSize_ : window_->size().grownBy(m);
        const QRect screen = s->geometry();
        const QPoint frameTopLeft(screen.x() + (screen.width() - outer.width()) / 2,
                                  screen.y() + (screen.height() - outer.height()) / 2);
        window_->setGeometry(QRect(frameTopLeft + QPoint(m.left(), m.top()), outer.shrunkBy(m)));
    }

    QWidget *window_;
    Placement placement_;
    QSize outerSize_;
    QMargins placedWith_;
    bool shown_ = false;
    QPointer<QWindow> watchedHandle_;
    QMetaObject::Connection screenConnection_;
};

} // namespace

void fillWorkArea(QWidget *window)
{
    new FramePlacer(window, Placement::FillWorkArea);
}

void makeFixedDialogFrame(QWidget *window, QSize clientSize)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(clientSize);
    new FramePlacer(window, Placement::CentreFixed);
}

void centreOnScreen(QWidget *window, QSize outerSize)
{
    new FramePlacer(window, Placement::CentreSizeable, outerSize);
}

} // namespace platform::ui
