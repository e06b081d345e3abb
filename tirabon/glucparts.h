#pragma once
// What the parts of Tirabon's window share: its caption colour, its
// captions, panels and groups.

#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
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

// A layout that fills w, with the given margin and spacing.
template <class Layout>
Layout *fill(QWidget *w, int margin = 0, int spacing = 0)
{
    auto *l = new Layout(w);
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(spacing);
    return l;
}

// A navy caption; its mnemonic, if any, moves to focus.
inline QLabel *caption(const char *name, const QString &text, QWidget *focus)
{
    auto *l = new QLabel(text);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kNavy);
    l->setPalette(pal);
    l->setBuddy(focus);
    return l;
}

inline QGroupBox *group(const char *name, const QString &title)
{
    auto *g = new QGroupBox(title);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// A frame that only holds others.
inline QFrame *holder(const char *name)
{
    auto *f = new QFrame;
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

} // namespace tirabon
