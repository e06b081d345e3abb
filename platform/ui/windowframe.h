#pragma once
// Where a main window sits on its screen. The window manager adds the frame
// (title bar, borders) only once the window is mapped, so its size is not
// known when the window is placed: both placements below are made again
// whenever the frame turns out to differ from the one they counted with.

#include <QSize>

class QWidget;

namespace platform::ui {

// The whole window, frame included, fills the work area of its screen (the
// desktop without the task bar), and follows the work area when it changes.
void fillWorkArea(QWidget *window);

// A fixed-size dialog frame: client area of the given size, opened with the
// whole window centred on the screen; close box only (no minimise or
// maximise), and the size cannot be changed.
void makeFixedDialogFrame(QWidget *window, QSize clientSize);

// An ordinary sizeable window opened with the whole window, frame included,
// of outerSize and centred on the screen.
void centreOnScreen(QWidget *window, QSize outerSize);

} // namespace platform::ui
