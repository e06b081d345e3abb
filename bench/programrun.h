#pragma once
// What the benchmark programs do in the child that runs a program: start
// it as its main() does, note its start figures, then act as a user would.

#include "benchsupport.h"

#include "platform/guard.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace bench {

// Starts the program: its application object, then its main form from
// makeForm() (the form's database opened in the working directory), then
// the event loop. Reports app_ready_ms, form_created_ms, window_drawn_ms
// and peak_at_window_mib, and runs interact(form) once the window is drawn.
template <class MakeForm, class Interact>
int runProgram(int argc, char **argv, MakeForm makeForm, Interact interact)
{
    ProgramStart start;
    platform::Application app(argc, argv);
    const double appReady = start.ms();
    auto form = makeForm();
    const double formReady = start.ms();
    FirstPaint window(form.get(), start.clock());
    window.then = [&] {
        start.windowDrawn();
        report("app_ready_ms", appReady);
        report("form_created_ms", formReady);
        report("window_drawn_ms", window.doneMs);
        report("peak_at_window_mib", peakMiB());
        QTimer::singleShot(0, form.get(), [&form, &interact] { interact(*form); });
    };
    form->show();
    return app.exec();
}

// The pointer comes onto a widget from outside it.
inline void pointerEnters(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
    const QPointF at(5, 5);
    QEnterEvent enter(at, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &enter);
}

} // namespace bench
