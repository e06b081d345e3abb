#pragma once
// Tirabon's start-up: the main form is created (its design opens the
// database, then FormCreate fills the criteria), shown, and the message
// loop runs until it closes. No splash, title, help file or command line.

namespace tirabon {

// Everything after the application object exists; the program's status
// (1, with no window shown, when the main form cannot be created).
int runMainForm();

// The whole program: application object, then runMainForm.
int run(int &argc, char **argv);

} // namespace tirabon
