#pragma once
// The About tab of a program ("Об авторе"): a navy outer panel filling the
// tab, and on it a hot-light blue inner panel with a sky-blue border that
// holds, top to bottom, the program's name in sunken letters, a picture
// stretched into its place, the makers' credit lines and the link to their
// web site, either under the lines or beside the last one.

#include "platform/ui/borderpanel.h"
#include "platform/ui/fonts.h"
#include "platform/ui/label3d.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>

class QLabel;

namespace platform::ui {

class WebLinkLabel;

struct AboutLine {
    QString name; // the label's component name; may be empty
    QString text;
    QFont font = pixelFont(kArial, 16);
    Label3D::Effect effect = Label3D::Effect::Flat;
    QColor color = Qt::white;
};

struct AboutDesign {
    QString programName;
    QFont nameFont = pixelFont(kArial, 40);
    // The picture, or the file it is read from the first time the panel is
    // shown (a large picture costs the start-up its decoding otherwise).
    QImage picture;
    QString pictureFile; // e.g. ":/program/res/about.jpg"
    QSize pictureSize; // the place it is stretched into
    QList<AboutLine> lines;
    QString address; // shown by the link and opened by a click on it
    QFont linkFont = pointFont(kMsSansSerif, 8);
    bool linkBesideLastLine = true; // else on a row of its own under the lines
    // Where the inner panel lies: its distance from the outer panel's edges;
    // a height of 0 takes it down to the bottom margin.
    QMargins innerMargins{10, 10, 10, 10};
    int innerHeight = 0;
};

// The outer panel, LMDSimplePanel1; fills the tab it is put on.
class AboutPanel : public BorderPanel {
    Q_OBJECT
public:
    explicit AboutPanel(const AboutDesign &design, QWidget *parent = nullptr);

    BorderPanel *innerPanel() const { return inner_; }         // LMDSimplePanel2
    Label3D *programName() const { return name_; }             // LMDLabel1
    QLabel *picture() const { return picture_; }               // Image1
    const QList<Label3D *> &lines() const { return lines_; }   // the credit lines
    WebLinkLabel *link() const { return link_; }               // LMDWebURLLabel1

    void setPicture(const QImage &image);

    // The colours of the panels and of the link.
    static const QColor kNavy, kActiveCaption, kHotLight, kSkyBlue, kCream;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeContents();

    AboutDesign design_;
    BorderPanel *inner_ = nullptr;
    Label3D *name_ = nullptr;
    QLabel *picture_ = nullptr;
    QList<Label3D *> lines_;
    WebLinkLabel *link_ = nullptr;
};

} // namespace platform::ui
