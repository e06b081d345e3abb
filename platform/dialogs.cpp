/*
 * Every box is first described as a Box and passed to show(), which either gives it to the
 * installed handler or turns it into a modal QMessageBox over the active window and maps the
 * pressed Qt button back to a Button. messageDlg fixes caption and icon from its DlgType and
 * labels buttons in English; messageBox takes caption and icon from the caller and labels buttons
 * through Qt's translation. The handler, the beep handler and the application title are
 * function-local statics, created on first use whatever the order of static initialisation; their
 * setters replace them for every later call.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform::dialogs {

namespace {

// Empty until setHandler gives one; while empty, show() builds a real QMessageBox.
Handler &handlerSlot()
{
    static Handler h;
    return h;
}

// Empty until setBeepHandler gives one; while empty, beep() falls back to QApplication::beep().
std::function<void()> &beepSlot()
{
    static std::function<void()> h;
    return h;
}

// An empty title makes applicationTitle() answer with QCoreApplication::applicationName() instead.
QString &titleSlot()
{
    static QString t;
    return t;
}

// Icon::None, and any value outside the listed cases, gives QMessageBox::NoIcon.
QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Button::None gives NoButton; show() never passes it here unless a caller lists None among the
// buttons.
QMessageBox::StandardButton toQt(Button b)
{
    switch (b) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::None: break;
    }
    return QMessageBox::NoButton;
}

// Toolkit dialogs keep their English texts whatever the locale.
QString toolkitText(Button b)
{
    // The "&" marks the keyboard mnemonic: Yes and No get one, OK and Cancel do not.
    switch (b) {
    case Button::Ok: return QStringLiteral("OK");
    case Button::Cancel: return QStringLiteral("Cancel");
    case Button::Yes: return QStringLiteral("&Yes");
    case Button::No: return QStringLiteral("&No");
    case Button::None: break;
    }
    return {};
}

// The system's own button texts, in the user's language through the loaded
// Qt translation (the same texts Qt gives its standard buttons).
QString systemText(Button b)
{
    switch (b) {
    // Without a loaded translation for this context, translate() returns the source text, so the
    // labels stay English.
    case Button::Ok: return QCoreApplication::translate("QPlatformTheme", "OK");
    case Button::Cancel: return QCoreApplication::translate("QPlatformTheme", "Cancel");
    case Button::Yes: return QCoreApplication::translate("QPlatformTheme", "&Yes");
    case Button::No: return QCoreApplication::translate("QPlatformTheme", "&No");
    case Button::None: break;
    }
    return {};
}

// Returns the Button whose push button was clicked, or Button::None when none of the added buttons
// was.
Button show(const Box &box)
{
    // With a handler installed, no widget is made and exec() is never reached.
    if (handlerSlot())
        return handlerSlot()(box);

    QMessageBox mb(toQt(box.icon), box.caption, box.text, QMessageBox::NoButton,
                   QApplication::activeWindow());
    QList<QPair<QAbstractButton *, Button>> map;
    for (int i = 0; i < box.buttons.size(); ++i) {
        // Each button is added singly so its text can be replaced and the widget remembered;
        // value(i) yields an empty string when buttonTexts is shorter than buttons.
        QPushButton *pb = mb.addButton(toQt(box.buttons[i]));
        pb->setText(box.buttonTexts.value(i));
        map.append({pb, box.buttons[i]});
    }
    // The first button is the default unless defaultButton matches one; with duplicates the last
    // match wins. For {Ok, Cancel}: default Cancel picks Cancel, default None keeps Ok.
    if (!box.buttons.isEmpty()) {
        auto chosen = map.first().first;
        for (const auto &p : map)
            if (p.second == box.defaultButton)
                chosen = p.first;
        mb.setDefaultButton(static_cast<QPushButton *>(chosen));
    }
    mb.exec();
    // The clicked widget is matched against the remembered pairs, so the Button reported is the
    // one given, not Qt's standard code.
    for (const auto &p : map)
        if (p.first == mb.clickedButton())
            return p.second;
    return Button::None;
}

} // namespace

Button messageDlg(const QString &text, DlgType type, const QList<Button> &buttons)
{
    Box box;
    box.kind = Kind::MessageDlg;
    box.text = text;
    // The caption is fixed English text chosen by the dialog type, whatever the application title.
    switch (type) {
    case DlgType::Warning: box.caption = QStringLiteral("Warning"); box.icon = Icon::Warning; break;
    case DlgType::Error: box.caption = QStringLiteral("Error"); box.icon = Icon::Error; break;
    case DlgType::Information: box.caption = QStringLiteral("Information"); box.icon = Icon::Information; break;
    case DlgType::Confirmation: box.caption = QStringLiteral("Confirm"); box.icon = Icon::Question; break;
    }
    box.buttons = buttons;
    // Texts are appended in button order, so buttonTexts[i] labels buttons[i] in show().
    for (Button b : buttons)
        box.buttonTexts << toolkitText(b);
    return show(box);
}

Button messageBox(const QString &caption, const QString &text,
                  const QList<Button> &buttons, Icon icon, Button defaultButton)
{
    Box box;
    box.defaultButton = defaultButton;
    box.kind = Kind::MessageBox;
    box.caption = caption;
    box.text = text;
    box.icon = icon;
    box.buttons = buttons;
    for (Button b : buttons)
        box.buttonTexts << systemText(b);
    return show(box);
}

void showMessage(const QString &text)
{
    messageBox(applicationTitle(), text, {Button::Ok});
}

void showException(const QString &message)
{
    messageBox(applicationTitle(), message, {Button::Ok}, Icon::Error);
}

bool confirmDelete()
{
    // Only OK confirms; Cancel or closing the box without a button gives false.
    return messageDlg(QStringLiteral("Delete record?"), DlgType::Confirmation,
                      {Button::Ok, Button::Cancel}) == Button::Ok;
}

void setApplicationTitle(const QString &title) { titleSlot() = title; }

QString applicationTitle()
{
    return titleSlot().isEmpty() ? QCoreApplication::applicationName() : titleSlot();
}

void setHandler(Handler handler) { handlerSlot() = std::move(handler); }

void beep()
{
    // A beep handler replaces the system beep entirely.
    if (beepSlot())
        beepSlot()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler) { beepSlot() = std::move(handler); }

} // namespace platform::dialogs
