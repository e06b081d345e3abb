#pragma once
// A word in extruded letters that fades in and then turns about its vertical
// axis for as long as the banner lives. Painted with QPainter in perspective
// rather than OpenGL, so it works without a GPU and under the offscreen
// platform.

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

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
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The letters as straight-edged polygons, in the outline's own units.
    // Each letter is filled as one polygon that goes round its outer edge
    // and then each of its holes, stepping back to its start in between
    // (the odd-even rule leaves the holes empty); one polygon per letter
    // rather than per word keeps the rasteriser's work per pixel row small.
    struct Flat {
        QPolygonF points;                      // every subpath, closed
        std::vector<int> order;                // indices into points, letter after letter
        std::vector<int> letterEnds;           // where each letter ends in `order`
        std::vector<std::pair<int, int>> rims; // each subpath's [begin, end) in `order`
    };
    // What every frame is drawn from; built once per text, font, colour and
    // size, since making the outline and fitting it to the widget cost more
    // than drawing a frame.
    struct Shape {
        bool valid = false;
        QPainterPath outline; // the letters at a fixed size, centred on the origin
        Flat flat;            // the same, flattened finely enough for the widget's size
        double height = 0;
        double depth = 0;
        double eye = 0;
        double scale = 0;     // outline units to pixels
        // Layers of the sides, from the far face to the near one, with
        // their colours; made once so that a frame allocates nothing.
        int layers = 0;
        std::vector<QBrush> sides;
        QBrush face;
        QPen rim;
    };
    const Shape &shape();
    void flatten(const QPainterPath &path, bool byLetter, Flat &out) const;
    void drawWord(QPainter &p, const Flat &flat, double cosT, double sinT);
    void project(const Flat &flat, double z, double cosT, double sinT);
    void fillLetters(QPainter &p, const Flat &flat) const;
    // The turn's frames as drawn, kept for the next turns; empty when the
    // frames would take more memory than they save.
    void forgetFrames() { m_turn.clear(); }
    QImage *keptFrame(int index);

    Shape m_shape;
    QPolygonF m_layer;   // one layer of the current frame, in pixels; reused
    QImage m_fadeBuffer; // the opening's frames before they are laid on
    std::vector<QImage> m_turn; // by frame of the turn; null until drawn
    QSize m_turnPixels;
    qreal m_turnDpr = 0;
    QString m_text;
    QColor m_textColor{Qt::red};
    QColor m_background{Qt::black};
    int m_turnFrames = 300;
    int m_openingFrames = 40;
    int m_frame = 0;
    QTimer m_timer;
};

} // namespace platform::ui
