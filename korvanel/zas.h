#pragma once
// Zas: the splash window that the main window shows modally while the
// program starts, and two small painted controls that both windows use.

#include <QColor>
#include <QDialog>
#include <QLabel>

class QProgressBar;
class QTimer;

namespace korvanel {

// A label whose text looks pressed into its background: a darker copy up
// and left, a lighter copy down and right, the text itself on top.
class SunkenLabel : public QLabel {
    Q_OBJECT
public:
    explicit SunkenLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A plain coloured panel with a border of its own colour and width.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    BevelPanel(const QColor &fill, const QColor &border, int borderWidth,
               QWidget *parent = nullptr);
    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }
    int borderWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
    int m_width;
};

} // namespace korvanel

// The splash window: "Korvanel 1.0" over a bar that fills in 100 ticks of a
// 3 ms timer; the timer runs from creation and closes the window at 100.
class TForm18 : public QDialog {
    Q_OBJECT
public:
    explicit TForm18(QWidget *parent = nullptr);

    korvanel::BevelPanel *LMDSimplePanel1 = nullptr;
    korvanel::SunkenLabel *LMDLabel1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;

    // OnTimer of Timer1.
    void Timer1Timer(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
