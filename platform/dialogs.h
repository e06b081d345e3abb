#pragma once
// The one place that shows message boxes. Tests install a handler that
// records every box and answers from a queue instead of blocking in exec().

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform::dialogs {

enum class Button { None, Ok, Cancel, Yes, No };
enum class Icon { None, Information, Warning, Error, Question };

// MessageDlg: the toolkit's own dialog, English caption and buttons.
// MessageBox: the system box, the program's caption, system (localised) buttons.
enum class Kind { MessageDlg, MessageBox };

// Kinds of the toolkit dialog; each fixes the caption and the icon.
enum class DlgType { Warning, Error, Information, Confirmation };

struct Box {
    Kind kind = Kind::MessageBox;
    QString caption;
    QString text;
    Icon icon = Icon::None;
    QList<Button> buttons;
    QStringList buttonTexts; // as shown, e.g. "&Yes" or the system's "Да"
    Button defaultButton = Button::None; // what Enter answers; None: the first
};

// Toolkit dialog: captions "Warning", "Error", "Information", "Confirm";
// buttons "&Yes", "&No", "OK", "Cancel". Returns the button pressed
// (Button::None when the box was closed without one).
Button messageDlg(const QString &text, DlgType type, const QList<Button> &buttons);

// System message box with the given caption, buttons and icon; Enter
// answers defaultButton (the first button unless given).
Button messageBox(const QString &caption, const QString &text,
                  const QList<Button> &buttons, Icon icon = Icon::None,
                  Button defaultButton = Button::None);

// Plain box with the application title as caption and one OK button.
void showMessage(const QString &text);

// The application-wide error box: application title, error icon, OK.
void showException(const QString &message);

// The platform's own question before deleting a row: "Delete record?", OK/Cancel.
bool confirmDelete();

// Application title shown on the plain and error boxes.
void setApplicationTitle(const QString &title);
QString applicationTitle();

using Handler = std::function<Button(const Box &)>;
// Install a handler (tests); an empty handler restores real boxes.
void setHandler(Handler handler);

// Beep for a refused key; tests may count them.
void beep();
void setBeepHandler(std::function<void()> handler);

} // namespace platform::dialogs
