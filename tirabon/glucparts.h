#pragma once
// What the parts of Tirabon's window share: its caption colour and its panels.

#include <QColor>
#include <QFrame>
#include <QString>

namespace tirabon {

inline const QColor kNavy(0, 0, 128);

// A panel with the raised edge of the classic desktop.
inline QFrame *panel(const char *name, QWidget *parent)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(1);
    return p;
}

} // namespace tirabon
