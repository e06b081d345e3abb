// Where the read-outs of the calculated results stand: the preoperative
// insulin in the bottom band of "Динамика глюкозы" (Panel12), the infusion
// and insulin pages in the right half of the top band of "Кетоацидоз"
// (Panel13), beside the input group in its left half.

#include "gluc.h"
#include "readouts.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

void TForm1::buildResultReadouts()
{
    auto *bottom = new QVBoxLayout(Panel12);
    bottom->setContentsMargins(1, 1, 1, 1);
    GroupBox4 = tirabon::buildPreoperativeGroup(Panel12, DataSource2);
    bottom->addWidget(GroupBox4);

    // Wide enough that every caption takes at most five lines and both
    // pages fit the band's height.
    constexpr int kResultPagesWidth = 310;
    // The band's row already holds the input group on the left.
    auto *top = qobject_cast<QHBoxLayout *>(Panel13->layout());
    PageControl3 = tirabon::buildResultPages(Panel13, DataSource2);
    PageControl3->setFixedWidth(kResultPagesWidth);
    top->addWidget(PageControl3);
}
