#pragma once
// A plain coloured panel inside a border of its own colour and width.
// Controls placed on it take its colour as their ground.

#include <QColor>
#include <QWidget>

namespace platform::ui {

class BorderPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor)
    Q_PROPERTY(QColor borderColor READ borderColor)
    Q_PROPERTY(int borderWidth READ borderWidth)

public:
    BorderPanel(const QColor &fill, const QColor &border, int borderWidth, QWidget *parent = nullptr);

    QColor fillColor() const { return fill_; }
    QColor borderColor() const { return border_; }
    int borderWidth() const { return width_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
    QColor border_;
    int width_;
};

} // namespace platform::ui
