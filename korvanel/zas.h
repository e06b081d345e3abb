#pragma once
// Zas: the splash window that the main window shows modally while the
// program starts.

#include <QDialog>

class QProgressBar;
class QTimer;

namespace platform::ui {
class BorderPanel;
class Label3D;
} // namespace platform::ui

// The splash window: "Korvanel 1.0" over a bar that fills in 100 ticks of a
// 3 ms timer; the timer runs from creation and closes the window at 100.
class TForm18 : public QDialog {
    Q_OBJECT
public:
    explicit TForm18(QWidget *parent = nullptr);

    platform::ui::BorderPanel *LMDSimplePanel1 = nullptr;
    platform::ui::Label3D *LMDLabel1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;

    // OnTimer of Timer1.
    void Timer1Timer(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
