#pragma once
// One-line seven-segment read-out. Every character takes one fixed cell
// with seven segments (a..g) and a point; lit segments in the lit colour,
// the others in the unlit colour, so an empty cell still shows its faint
// "8." like a real display.
// Screen readers and tests read the text as the accessible value and
// description; the accessible name is accessibleName(), else the objectName.

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

namespace platform::ui {

class LedLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int hSegment READ hSegment WRITE setHSegment)
    Q_PROPERTY(int vSegment READ vSegment WRITE setVSegment)
    Q_PROPERTY(int thickness READ thickness WRITE setThickness)
    Q_PROPERTY(QColor litColor READ litColor WRITE setLitColor)
    Q_PROPERTY(QColor unlitColor READ unlitColor WRITE setUnlitColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    // Segment bits of a cell's pattern.
    enum Segment : unsigned {
        SegA = 1u << 0, // top
        SegB = 1u << 1, // upper right
        SegC = 1u << 2, // lower right
        SegD = 1u << 3, // bottom
        SegE = 1u << 4, // lower left
        SegF = 1u << 5, // upper left
        SegG = 1u << 6, // middle
        SegDP = 1u << 7 // point
    };

    explicit LedLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    int hSegment() const { return m_hSegment; }
    void setHSegment(int px);
    int vSegment() const { return m_vSegment; }
    void setVSegment(int px);
    int thickness() const { return m_thickness; }
    void setThickness(int px);

    QColor litColor() const { return m_lit; }
    void setLitColor(const QColor &c);
    QColor unlitColor() const { return m_unlit; }
    void setUnlitColor(const QColor &c);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);

    // One character's cell. Laid out left to right:
    //   1 px margin | thickness (left verticals) | hSegment (horizontals)
    //   | thickness (right verticals) | 1 px gap | 1 px column holding the point
    // so width = hSegment + 2*thickness + 3; top to bottom:
    //   2 px margin | a | vSegment | g | vSegment | d | 2 px margin
    // so height = 2*vSegment + 3*thickness + 4. The defaults 6/5/1 give 11 x 17.
    QSize cellSize() const;

    // Number of whole cells that fit in the current width.
    int visibleCells() const;

    // Segments lit for ch; 0 for blank and for characters the display
    // cannot show (a comma, Cyrillic letters, ...).
    static unsigned segmentsFor(QChar ch);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void geometryChanged();

    QString m_text;
    int m_hSegment = 6;
    int m_vSegment = 5;
    int m_thickness = 1;
    QColor m_lit{0x00, 0xFF, 0x00};
    QColor m_unlit{0x00, 0x40, 0x00};
    QColor m_background{Qt::black};
};

} // namespace platform::ui
