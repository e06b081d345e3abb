#pragma once
// A web address shown as an underlined label. A click asks the desktop to
// open the address; when it cannot, the label is disabled, without a
// message (a ward computer may have no browser at all).

#include <QColor>
#include <QLabel>
#include <QUrl>
#include <functional>

namespace platform::ui {

class WebLinkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor)

public:
    using Opener = std::function<bool(const QUrl &)>;

    explicit WebLinkLabel(QWidget *parent = nullptr);
    explicit WebLinkLabel(const QString &text, QWidget *parent = nullptr);

    QString address() const { return address_; }
    void setAddress(const QString &address);

    QColor linkColor() const { return color_; }
    void setLinkColor(const QColor &color);

    // What opens the address; QDesktopServices::openUrl unless replaced (tests).
    void setOpener(Opener opener);

    // Opens the address as a click does.
    void open();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString address_;
    QColor color_{Qt::blue};
    Opener opener_;
};

} // namespace platform::ui
