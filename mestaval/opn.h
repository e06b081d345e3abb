#pragma once
// Opn: Mestaval's main window. The window is built area by area; the
// working page holds the page control whose tabs the program's units fill.

#include "infusion.h"

#include <QWidget>

class QTabWidget;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The working page and its page control (tabs at the bottom edge).
    QWidget *Panel2 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr; // "Расчет инфузии"
    QWidget *TabSheet2 = nullptr; // "Суточный и почасовой диурез"
    QWidget *TabSheet3 = nullptr; // "Об авторе"

    // The calculator on TabSheet1.
    mestaval::InfusionTab infusionTab;

    // Handlers.
    void LMDShapeLabelButton5Click(QObject *Sender); // "Считать"
    void LMDShapeLabelButton6Click(QObject *Sender); // "Очистить"

private:
    void buildWorkingPage();
    void buildInfusionTab();
};
