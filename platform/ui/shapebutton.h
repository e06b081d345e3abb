#pragma once
// Flat button drawn as a rounded rectangle with a centred caption. It never
// takes the keyboard focus: a click leaves the focus in the editor the user
// is typing into, Tab passes it by, and it answers the mouse only.

#include <QAbstractButton>
#include <QColor>

namespace platform::ui {

class ShapeButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor)

public:
    explicit ShapeButton(QWidget *parent = nullptr);
    explicit ShapeButton(const QString &text, QWidget *parent = nullptr);

    // Fill colour; the palette's button colour until one is set.
    QColor color() const;
    void setColor(const QColor &c);
    void resetColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color; // invalid: follow the palette
};

} // namespace platform::ui
