/*
 * Builds a fixed 291 x 109 frameless splash dialog: a bordered panel filling it, a sunken
 * "Korvanel 1.0" label and a text-less progress bar. A precise 3 ms timer, started in the
 * constructor, adds one to the bar per tick; at 100 it stops, resets the bar and closes the
 * dialog, so the window lasts about 300 ms at the soonest. Escape is swallowed so the bar always
 * runs out.
 */
#include "zas.h"

#include "platform/guard.h"
#include "platform/ui/borderpanel.h"
#include "platform/ui/fonts.h"
#include "platform/ui/label3d.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

TForm18::TForm18(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form18"));
    setFixedSize(291, 109);

    LMDSimplePanel1 = new platform::ui::BorderPanel(Qt::blue, QColor(0, 0, 128), 4, this);
    LMDSimplePanel1->setObjectName(QStringLiteral("LMDSimplePanel1"));
    // Set after setFixedSize, so rect() already covers the whole 291 x 109 window.
    LMDSimplePanel1->setGeometry(rect());

    LMDLabel1 = new platform::ui::Label3D(QStringLiteral("Korvanel 1.0"), platform::ui::Label3D::Effect::Sunken,
                                          LMDSimplePanel1);
    LMDLabel1->setObjectName(QStringLiteral("LMDLabel1"));
    LMDLabel1->setFont(platform::ui::pixelFont(platform::ui::kArial, 40));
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

    // Puts the window's centre on the primary screen's centre; without a screen the window keeps
    // its default position.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TForm18::Timer1Timer(QObject *)
{
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    // From 0, the hundredth tick lands exactly on 100, the top of the range.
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
