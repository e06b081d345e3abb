#pragma once
// The way out of a main window: a close query run once for every attempt to
// close it (a close() call, the close box, Alt+F4, the system menu), and the
// Exit prompt that the programs ask there.

#include <QString>
#include <functional>

class QWidget;

namespace platform::ui {

inline const QString kExitQuestion = QStringLiteral("Вы действительно хотите выйти из программы?");

// Asks the Exit prompt (the platform's confirmation dialog, Yes and No;
// Esc answers No). True on Yes.
bool confirmExit();

// Handler of a close attempt; it clears canClose to keep the window open.
using CloseQuery = std::function<void(bool &canClose)>;

// Runs query, guarded, before every close of window (one query a window:
// a second call replaces the first). A failure in the query is reported
// and keeps the window open.
void setCloseQuery(QWidget *window, CloseQuery query);

} // namespace platform::ui
