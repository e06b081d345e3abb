#pragma once
// The start of a program whose main form opens its database while it is
// created: a form that cannot be created is reported and the program ends
// before any window shows.

#include <QWidget>
#include <functional>

namespace platform {

// Runs createForms, which builds the program's forms and returns the main
// window (its caller keeps them). A failure there is shown in the
// application-wide error box, and 1 is returned without showing a window.
// Otherwise the main window is shown and the message loop runs until it
// ends; its result is returned.
int runMainWindow(const std::function<QWidget *()> &createForms);

} // namespace platform
