#pragma once
// A word in extruded letters that fades in and then turns about its vertical
// axis for as long as the banner lives. Painted with QPainter in perspective
// rather than OpenGL, so it works without a GPU and under the offscreen
// platform.

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

class Text3DBanner : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int refreshDelay READ refreshDelay WRITE setRefreshDelay)
    Q_PROPERTY(int turnFrames READ turnFrames WRITE setTurnFrames)
    Q_PROPERTY(int openingFrames READ openingFrames WRITE setOpeningFrames)
    Q_PROPERTY(bool active READ isActive WRITE setActive)

public:
    explicit Text3DBanner(QWidget *parent = nullptr);

    // One line; the letters are scaled to fit the widget. Family and weight
    // come from the widget's font, the size is the banner's own.
    QString text() const { return m_text; }
    void setText(const QString &text);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);

    // Milliseconds between frames.
    int refreshDelay() const { return m_timer.interval(); }
    void setRefreshDelay(int ms);
    // Frames for one full turn (360 degrees).
    int turnFrames() const { return m_turnFrames; }
    void setTurnFrames(int frames);
    // Frames of the opening transition, before the turning starts.
    int openingFrames() const { return m_openingFrames; }
    void setOpeningFrames(int frames);

    // Animates while active; active from construction.
    bool isActive() const { return m_timer.isActive(); }
    void setActive(bool active);

    int frame() const { return m_frame; }
    // One frame on; what the timer calls.
    void advance();

    // Turn about the vertical axis in degrees, [0, 360): 0 through the
    // opening, then one full turn every turnFrames() frames.
    double angleAtFrame(int frame) const;
    // 0 at the first frame, growing to 1 at the end of the opening, 1 after.
    double openingProgressAtFrame(int frame) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_textColor{Qt::red};
    QColor m_background{Qt::black};
    int m_turnFrames = 300;
    int m_openingFrames = 40;
    int m_frame = 0;
    QTimer m_timer;
};

} // namespace platform::ui
