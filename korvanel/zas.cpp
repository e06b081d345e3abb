#include "zas.h"

#include "platform/guard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace korvanel {

SunkenLabel::SunkenLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void SunkenLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const QRect r = contentsRect();
    const int depth = qMax(1, fontInfo().pixelSize() / 20);
    const QColor face = palette().color(foregroundRole());
    const QColor ground = parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                         : palette().color(QPalette::Window);
    // Arial's metrics make "Korvanel 1.0" at 40 px a few pixels wider than
    // the splash's 219 px label: narrow the text rather than cut its ends.
    const int needed = QFontMetrics(font()).horizontalAdvance(text()) + 2 * depth;
    if (needed > r.width()) {
        const qreal sx = qreal(r.width()) / needed;
        p.translate(r.center().x() * (1 - sx), 0);
        p.scale(sx, 1);
    }
    p.setPen(ground.darker(220));
    p.drawText(r.translated(-depth, -depth), int(alignment()), text());
    p.setPen(ground.lighter(170));
    p.drawText(r.translated(depth, depth), int(alignment()), text());
    p.setPen(face);
    p.drawText(r, int(alignment()), text());
}

BevelPanel::BevelPanel(const QColor &fill, const QColor &border, int borderWidth, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_width(borderWidth)
{
    // Children painted by the style (labels, the progress bar) take the
    // panel's colour as their ground.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fill);
    setPalette(pal);
    setAutoFillBackground(false);
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_border);
    p.fillRect(rect().adjusted(m_width, m_width, -m_width, -m_width), m_fill);
}

} // namespace korvanel

TForm18::TForm18(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form18"));
    setFixedSize(291, 109);

    LMDSimplePanel1 = new korvanel::BevelPanel(Qt::blue, QColor(0, 0, 128), 4, this);
    LMDSimplePanel1->setObjectName(QStringLiteral("LMDSimplePanel1"));
    LMDSimplePanel1->setGeometry(rect());

    LMDLabel1 = new korvanel::SunkenLabel(QStringLiteral("Korvanel 1.0"), LMDSimplePanel1);
    LMDLabel1->setObjectName(QStringLiteral("LMDLabel1"));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(40);
    LMDLabel1->setFont(f);
    LMDLabel1->setAlignment(Qt::AlignCenter);
    LMDLabel1->setGeometry(40, 8, 219, 48);

    ProgressBar1 = new QProgressBar(LMDSimplePanel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(32, 64, 232, 25);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(3);
    connect(Timer1, &QTimer::timeout, this,
            [this] { platform::guarded([this] { Timer1Timer(Timer1); }); });
    Timer1->start();

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TForm18::Timer1Timer(QObject *)
{
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() == 100) {
        Timer1->stop();
        ProgressBar1->setValue(0);
        close();
    }
}

void TForm18::keyPressEvent(QKeyEvent *event)
{
    // A dialog would close on Escape; the splash waits for its bar.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
