#pragma once
// The start of a program whose main form opens its database while it is
// created: a form that cannot be created is reported and the program ends
// before any window shows.

#include <QWidget>
#include <functional>
#include <memory>

namespace platform {

// Runs createForms, which builds the program's forms and returns the main
// window (its caller keeps them). A failure there is shown in the
// application-wide error box, and 1 is returned without showing a window.
// Otherwise the main window is shown and the message loop runs until it
// ends; its result is returned.
int runMainWindow(const std::function<QWidget *()> &createForms);

// The same for a program whose one form is its main window.
template <class Form>
int runMainForm()
{
    std::unique_ptr<Form> form;
    return runMainWindow([&] {
        form = std::make_unique<Form>();
        return form.get();
    });
}

} // namespace platform
