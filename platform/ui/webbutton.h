#pragma once
// The web button of a bottom bar: no caption, a satellite dish, a hint, and
// a click that asks the desktop to open the makers' address. Whether the
// desktop could open it is not reported: the button says nothing either way.

#include "platform/ui/openurl.h"

#include <QPixmap>
#include <QPushButton>

namespace platform::ui {

class WebButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString address READ address WRITE setAddress)

public:
    // 41 x 33 px, reached with Tab like any push button; the hint is the tooltip.
    explicit WebButton(const QString &address = QString(), QWidget *parent = nullptr);

    QString address() const { return address_; }
    void setAddress(const QString &address) { address_ = address; }

    // What opens the address; QDesktopServices::openUrl unless replaced (tests).
    void setOpener(UrlOpener opener) { opener_ = std::move(opener); }

    // Opens the address as a click does.
    void open();

    QSize sizeHint() const override { return {41, 33}; }

    // The 16 x 16 glyph, in the 16 colours of a classic desktop.
    static QPixmap dishGlyph();

private:
    QString address_;
    UrlOpener opener_;
};

} // namespace platform::ui
