/*
 * Builds the About panel from an AboutDesign kept in design_. The constructor creates the inner
 * panel and its children and lays them out once, and each resize lays them out again through
 * placeContents. A picture given as a file is read on the first show only.
 */
#include "platform/ui/aboutpanel.h"

#include "platform/ui/weblinklabel.h"

#include <QLabel>
#include <QPixmap>

namespace platform::ui {

const QColor AboutPanel::kNavy(0, 0, 128);
const QColor AboutPanel::kActiveCaption(153, 180, 209);
const QColor AboutPanel::kHotLight(0, 102, 204);
const QColor AboutPanel::kSkyBlue(166, 202, 240);
const QColor AboutPanel::kCream(255, 251, 240);

AboutPanel::AboutPanel(const AboutDesign &design, QWidget *parent)
    : BorderPanel(kNavy, kActiveCaption, 5, parent), design_(design)
{
    setObjectName(QStringLiteral("LMDSimplePanel1"));

    inner_ = new BorderPanel(kHotLight, kSkyBlue, 5, this);
    inner_->setObjectName(QStringLiteral("LMDSimplePanel2"));

    name_ = new Label3D(design.programName, Label3D::Effect::Sunken, inner_);
    name_->setObjectName(QStringLiteral("LMDLabel1"));
    name_->setFont(design.nameFont);
    name_->setAlignment(Qt::AlignCenter);

    picture_ = new QLabel(inner_);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setScaledContents(true);
    setPicture(design.picture);

    for (const AboutLine &l : design.lines) {
        auto *line = new Label3D(l.text, l.effect, inner_);
        if (!l.name.isEmpty())
            line->setObjectName(l.name);
        line->setFont(l.font);
        line->setAlignment(Qt::AlignCenter);
        QPalette pal = line->palette();
        pal.setColor(QPalette::WindowText, l.color);
        line->setPalette(pal);
        lines_ << line;
    }

    link_ = new WebLinkLabel(design.address, inner_);
    link_->setObjectName(QStringLiteral("LMDWebURLLabel1"));
    link_->setAddress(design.address);
    QFont linkFont = design.linkFont;
    // The font is a copy, so the underline goes on the link alone and design_.linkFont stays as
    // given.
    linkFont.setUnderline(true);
    link_->setFont(linkFont);
    link_->setLinkColor(Qt::white);
    link_->setActiveColor(kCream);

    placeContents();
}

void AboutPanel::setPicture(const QImage &image)
{
    picture_->setPixmap(QPixmap::fromImage(image));
}

void AboutPanel::showEvent(QShowEvent *event)
{
    BorderPanel::showEvent(event);
    // Clearing the file name means later shows keep the current picture, including one set through
    // setPicture, instead of reading the file again.
    if (!design_.pictureFile.isEmpty()) {
        setPicture(QImage(design_.pictureFile));
        design_.pictureFile.clear();
    }
}

void AboutPanel::resizeEvent(QResizeEvent *event)
{
    BorderPanel::resizeEvent(event);
    placeContents();
}

void AboutPanel::placeContents()
{
    const QMargins &m = design_.innerMargins;
    // An innerHeight of 0 or less reaches down to the bottom margin. For example, a height of 300
    // with margins of 10 and 10 gives 280. qMax keeps a too-small panel from getting a negative
    // size.
    const int innerHeight = design_.innerHeight > 0 ? design_.innerHeight : height() - m.top() - m.bottom();
    inner_->setGeometry(m.left(), m.top(), qMax(0, width() - m.left() - m.right()), qMax(0, innerHeight));

    // Rows top to bottom, each centred; the gaps shrink to nothing before
    // anything is squeezed.
    const QRect area = inner_->contentsRect();
    const QSize linkSize = link_->sizeHint();
    struct Row {
        QWidget *widget;
        QSize size;
    };
    QList<Row> rows{{name_, name_->sizeHint()}, {picture_, design_.pictureSize}};
    for (Label3D *line : lines_)
        rows.append({line, line->sizeHint()});
    // Without credit lines there is nothing to stand beside, so the link takes a row of its own.
    const bool beside = design_.linkBesideLastLine && !lines_.isEmpty();
    if (!beside)
        rows.append({link_, linkSize});

    int used = 0;
    for (const Row &r : rows)
        used += r.size.height();
    const int gaps = int(rows.size()) + 1;
    // Each gap gets an even share of the leftover height, kept between 0 and 6. For example, an
    // area of 200 with 150 used and 5 rows has 6 gaps: 50/6 is 8, capped to 6. That leaves a spare
    // of 14, so the column starts 6+7 below the top. If the rows overflow, both the gap and the
    // spare are 0.
    const int gap = qBound(0, (area.height() - used) / gaps, 6);
    // What room is left above and below the column is shared evenly.
    const int spare = qMax(0, area.height() - used - gaps * gap);

    constexpr int kLinkSpacing = 8;
    int y = area.top() + gap + spare / 2;
    for (const Row &r : rows) {
        // The last line's row is widened by the link and the spacing, so the pair is centred
        // together. The link is centred vertically on that line.
        const bool withLink = beside && r.widget == lines_.last();
        const int width = qMin(r.size.width(), area.width());
        const int rowWidth = withLink ? width + kLinkSpacing + linkSize.width() : width;
        const int x = area.left() + qMax(0, (area.width() - rowWidth) / 2);
        r.widget->setGeometry(x, y, width, r.size.height());
        if (withLink)
            link_->setGeometry(x + width + kLinkSpacing, y + (r.size.height() - linkSize.height()) / 2,
                               linkSize.width(), linkSize.height());
        y += r.size.height() + gap;
    }
}

} // namespace platform::ui
