#pragma once
// A web address shown as an underlined label. A click asks the desktop to
// open the address; when it cannot, the label is disabled, without a
// message (a ward computer may have no browser at all). While the mouse
// button is held on it the label shows its active colour.

#include "platform/ui/openurl.h"

#include <QColor>
#include <QLabel>
#include <QUrl>

namespace platform::ui {

class WebLinkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor)
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor)

public:
    using Opener = UrlOpener;

    explicit WebLinkLabel(QWidget *parent = nullptr);
    explicit WebLinkLabel(const QString &text, QWidget *parent = nullptr);

    QString address() const { return address_; }
    void setAddress(const QString &address);

    QColor linkColor() const { return color_; }
    void setLinkColor(const QColor &color);

    // Colour while pressed; invalid (the default) keeps the link colour.
    QColor activeColor() const { return activeColor_; }
    void setActiveColor(const QColor &color);

    // What opens the address; QDesktopServices::openUrl unless replaced (tests).
    void setOpener(Opener opener);

    // Opens the address as a click does.
    void open();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showColor(const QColor &color);

    QString address_;
    QColor color_{Qt::blue};
    QColor activeColor_;
    Opener opener_;
};

} // namespace platform::ui
