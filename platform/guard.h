#pragma once
// Qt does not let exceptions cross its frames: every entry from Qt into
// program code runs inside guarded(), which swallows the silent abort and
// shows any other failure in the application-wide error box.

#include <QApplication>
#include <exception>
#include <type_traits>
#include <utility>

namespace platform {

// Shows the failure held by ptr (nothing for the silent abort).
void handleException(std::exception_ptr ptr) noexcept;

template <class F>
void guarded(F &&f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        handleException(std::current_exception());
    }
}

// Wraps a callable so that it runs guarded; for signal connections. A
// callable that takes none of the signal's arguments is called without them.
template <class F>
auto guard(F f)
{
    return [f = std::move(f)](auto &&...args) mutable {
        guarded([&] {
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}

// Application object that also guards event delivery as a last resort,
// loads the system's Qt translations (Russian system buttons) and sets the
// application title used by the message boxes.
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
    void setTitle(const QString &title);
};

} // namespace platform
