// The pieces a program's window frame is built from: 3-D labels, the About
// panel, the web link and web button, the shape button's highlight, the
// close query with the Exit prompt, the page switch, and the placements of
// a main window (fixed dialog frame, work area filled).

#include "platform/testsupport/testsupport.h"
#include "platform/ui/aboutpanel.h"
#include "platform/ui/exitprompt.h"
#include "platform/ui/label3d.h"
#include "platform/ui/pageswitch.h"
#include "platform/ui/shapebutton.h"
#include "platform/ui/webbutton.h"
#include "platform/ui/weblinklabel.h"
#include "platform/ui/windowframe.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace platform::ui;
using testsupport::Button;
using testsupport::DialogScript;

// Q_DECLARE_METATYPE must sit at global scope, and QFETCH needs these registrations before the
// data-driven tables can carry an Effect or a Button column.
Q_DECLARE_METATYPE(platform::ui::Label3D::Effect)
Q_DECLARE_METATYPE(testsupport::Button)

namespace {

// Grabs the widget as it paints itself and converts the result to RGB32, so every pixel compares
// as opaque 0xFFRRGGBB whatever format the grab produced. The pixel searches and whole-image
// comparisons below depend on this single format.
QImage render(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The box around every pixel of one colour (null when there is none).
QRect boxOf(const QImage &img, QRgb color)
{
    // A default QRect is null, and OR-ing a 1x1 rect into a null rect yields that rect, so the box
    // starts at the first match and grows to enclose each later one. If nothing matches, it stays
    // null, which the callers test with isNull.
    QRect box;
    // Scans every pixel, and the mask drops alpha so only RGB is compared. On an unsmoothed image
    // an exact match is enough to tell face, lit copy and shaded copy apart.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A 3-D label in large blocky letters without smoothing, so that each
// copy keeps its own colour, on a grey ground.
Label3D *blockyLabel(const QString &text, Label3D::Effect effect, QWidget *parent)
{
    auto *label = new Label3D(text, effect, parent);
    // NoAntialias keeps glyph edges from blending into the grey ground. Blended edges would
    // produce colours that no exact-match box would find, and they could spill into the copies'
    // colours.
    QFont f = pixelFont(kArial, 60, true);
    f.setStyleStrategy(QFont::NoAntialias);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    // The tests derive the copy colours from this grey (lighter(170) and darker(220)), so a change
    // here must be matched in every such derivation below.
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    // Without auto-fill the Window colour is not painted, and the grab would show whatever lies
    // behind the label instead of the grey ground.
    label->setAutoFillBackground(true);
    return label;
}

// A main window of the kind the programs have: a page control with typed
// text on it and a way out.
struct ProgramWindow {
    // The window is held by value and the children are created without a parent. The layout built
    // in the constructor reparents them to the window, whose destructor then frees them. Members
    // initialise in declaration order, so the window exists before the body runs.
    QWidget window;
    QTabWidget *tabs = new QTabWidget;
    QLineEdit *edit = new QLineEdit;
    QPushButton *exitButton = new QPushButton(QStringLiteral("Выход"));
    ShapeButton *exitShape = new ShapeButton(QStringLiteral("Выход"));

    ProgramWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        tabs->addTab(edit, QStringLiteral("Расчет инфузии"));
        tabs->addTab(new QWidget, QStringLiteral("Об авторе"));
        layout->addWidget(tabs);
        layout->addWidget(exitButton);
        layout->addWidget(exitShape);
        // Both exit controls only call QWidget::close, so they reach the same close query as a
        // programmatic close or a window-system close. That shared path is what the closing tests
        // rely on.
        QObject::connect(exitButton, &QPushButton::clicked, &window, &QWidget::close);
        QObject::connect(exitShape, &QAbstractButton::clicked, &window, &QWidget::close);
        // The query sets canClose from confirmExit. The tests show a Yes answer lets the close go
        // ahead, while No or a dismissed box keeps the window.
        setCloseQuery(&window, [](bool &canClose) { canClose = confirmExit(); });
        window.resize(400, 300);
    }
};

// The routes by which a close can start; WindowSystem goes through the QWindow rather than the
// QWidget.
enum class Way { CloseCall, WindowSystem, ExitButton, ExitShapeButton };

// The picture is 912x624 but is shown at 266x178. The test checks that the pixmap keeps its source
// size while the label scales it.
AboutDesign aboutDesign(int lines)
{
    AboutDesign d;
    d.programName = QStringLiteral("Tirabon");
    d.picture = QImage(912, 624, QImage::Format_RGB32);
    d.picture.fill(QColor(200, 40, 40));
    d.pictureSize = QSize(266, 178);
    const Label3D::Effect effects[] = {Label3D::Effect::Raised, Label3D::Effect::Sunken};
    // Lines alternate by i % 2. For example, i = 0 gives name LMDLabel2, pixel size 16 and Raised;
    // i = 1 gives LMDLabel3, size 17 and Sunken. Numbering from 2 keeps these names apart from
    // LMDLabel1, which must occur exactly once.
    for (int i = 0; i < lines; ++i)
        d.lines.append({QStringLiteral("LMDLabel%1").arg(i + 2), QStringLiteral("Строка благодарности %1").arg(i + 1),
                        pixelFont(kArial, 16 + i % 2), effects[i % 2]});
    d.address = QStringLiteral("https://tirabon.example.org");
    return d;
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void label3DLightsFromTheUpperLeft_data();
    void label3DLightsFromTheUpperLeft();
    void label3DLinesAndText();
    void label3DWrappedHeightHoldsEveryLine();
    void aboutPanel_data();
    void aboutPanel();
    void webLinkIsCreamWhilePressed();
    void webButton_data();
    void webButton();
    void shapeButtonHighlightsUnderThePointer();
    void everyWayOfClosingAsksOnce_data();
    void everyWayOfClosingAsksOnce();
    void closingTheLastWindowAsksOnlyOnce();
    void failingCloseQueryKeepsTheWindow();
    void pageSwitchChangesNothingElse();
    void fixedDialogFrame_data();
    void fixedDialogFrame();
    void fillWorkAreaCountsTheFrame();
    void sizeableWindowCentredWithItsFrame();
};

void TestWindowFrame::label3DLightsFromTheUpperLeft_data()
{
    QTest::addColumn<Label3D::Effect>("effect");
    QTest::addColumn<int>("lightSide"); // -1: up and left of the text, +1: down and right, 0: no copies
    QTest::newRow("raised") << Label3D::Effect::Raised << -1;
    QTest::newRow("sunken") << Label3D::Effect::Sunken << 1;
    QTest::newRow("flat") << Label3D::Effect::Flat << 0;
}

void TestWindowFrame::label3DLightsFromTheUpperLeft()
{
    QFETCH(Label3D::Effect, effect);
    QFETCH(int, lightSide);
    QWidget window;
    Label3D *label = blockyLabel(QStringLiteral("HI"), effect, &window);
    label->resize(label->sizeHint());
    const QImage img = render(*label);

    const QRgb ground = qRgb(128, 128, 128);
    // On a grey with no saturation, lighter(170) scales the value by 1.7 and darker(220) divides
    // it by 2.2. From 128 this gives greys near 218 and near 58.
    const QColor light = QColor(ground).lighter(170), dark = QColor(ground).darker(220);
    const QRect face = boxOf(img, qRgb(0, 0, 0));
    const QRect lit = boxOf(img, light.rgb());
    const QRect shaded = boxOf(img, dark.rgb());
    QVERIFY(!face.isNull());
    // Raised and Sunken report a depth of 3, matching the 3-pixel offset of each copy checked
    // below; Flat reports 0 and draws no copies.
    QCOMPARE(label->depth(), lightSide ? 3 : 0);
    if (lightSide == 0) {
        QVERIFY(lit.isNull() && shaded.isNull());
        return;
    }
    // Raised puts the lit copy up-left and the shaded one down-right; Sunken swaps them. For
    // example, a face box starting at (20, 10) needs the up-left copy's box to start at (17, 7).
    const QRect upLeft = lightSide < 0 ? lit : shaded;
    const QRect downRight = lightSide < 0 ? shaded : lit;
    QCOMPARE(upLeft.topLeft(), face.topLeft() - QPoint(3, 3));
    QCOMPARE(downRight.bottomRight(), face.bottomRight() + QPoint(3, 3));
    // The whole text with its copies is inside the label.
    QVERIFY(img.rect().contains(upLeft) && img.rect().contains(downRight));
}

void TestWindowFrame::label3DLinesAndText()
{
    QWidget window;
    // A title written with CR LF and ending with one: kept to the character
    // for whoever reads the text, drawn as lines.
    const QString title = QStringLiteral("ДИАГНОСТИЧЕСКИЕ\r\nКРИТЕРИИ\r\n");
    Label3D *crlf = blockyLabel(title, Label3D::Effect::Raised, &window);
    Label3D *lf = blockyLabel(QStringLiteral("ДИАГНОСТИЧЕСКИЕ\nКРИТЕРИИ\n"), Label3D::Effect::Raised, &window);
    QCOMPARE(crlf->text(), title);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(crlf);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), title);
    crlf->resize(800, 300);
    lf->resize(800, 300);
    // The CR LF title must render pixel for pixel like the LF one. Meanwhile text() and the
    // accessible name keep the CRs and the trailing CR LF unchanged.
    const QImage drawn = render(*crlf);
    QCOMPARE(drawn, render(*lf)); // a CR draws nothing of its own

    // Two lines, each centred: the second, shorter, lies within the first.
    QList<int> rows;
    // Collects runs of rows holding black ink as pairs [start, end]. A new run begins when the
    // previous inked row is not y - 1. For example, ink on rows 30..90 and 110..170 gives {30, 90,
    // 110, 170}.
    for (int y = 0; y < drawn.height(); ++y) {
        // Each row is copied into a one-pixel-high image, so boxOf scans only that row.
        const bool ink = !boxOf(drawn.copy(0, y, drawn.width(), 1), qRgb(0, 0, 0)).isNull();
        if (ink && (rows.isEmpty() || rows.last() != y - 1))
            rows << y << y;
        else if (ink)
            rows.last() = y;
    }
    // Four entries mean exactly two inked runs, so the trailing line break must not add an empty
    // third line of ink.
    QCOMPARE(rows.size(), 4);
    const QRect first = boxOf(drawn.copy(0, rows[0], 800, rows[1] - rows[0] + 1), qRgb(0, 0, 0));
    const QRect second = boxOf(drawn.copy(0, rows[2], 800, rows[3] - rows[2] + 1), qRgb(0, 0, 0));
    QVERIFY(second.left() > first.left() && second.right() < first.right());
    // The label is 800 wide, so a centred line has its centre near x = 400; a 3-pixel slack allows
    // for glyph rounding.
    QVERIFY(qAbs(second.center().x() - 400) <= 3);

    // A single line wider than its label is narrowed, not cut at its ends.
    Label3D *narrow = blockyLabel(QStringLiteral("Korvanel 1.0"), Label3D::Effect::Sunken, &window);
    // A width 40 pixels under the size hint forces the label to fit a line that does not fit.
    narrow->resize(narrow->sizeHint().width() - 40, narrow->sizeHint().height());
    const QImage squeezed = render(*narrow);
    // The union of face and both copies must lie inside the image and span more than width - 12
    // pixels. This means the text was narrowed to fit rather than clipped at an end or shrunk far
    // below the width.
    const QRect all = boxOf(squeezed, qRgb(0, 0, 0)) | boxOf(squeezed, QColor(128, 128, 128).lighter(170).rgb())
                      | boxOf(squeezed, QColor(128, 128, 128).darker(220).rgb());
    QVERIFY2(all.left() >= 0 && all.right() < squeezed.width() && all.width() > squeezed.width() - 12,
             qPrintable(QStringLiteral("%1..%2 of %3").arg(all.left()).arg(all.right()).arg(squeezed.width())));
}

// A layout gives a wrapped label the height it asks for at its width: every
// line, with its copies, must be inside it, at any width.
void TestWindowFrame::label3DWrappedHeightHoldsEveryLine()
{
    QWidget window;
    // Short words over two CR LF lines give the wrap many possible break points.
    Label3D *label = blockyLabel(QStringLiteral("HI IH HI\r\nIH HI IH\r\n"), Label3D::Effect::Raised, &window);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QColor ground(128, 128, 128);
    // Widths run 120, 129, … up to 696, which is 65 widths. The odd step lands on many different
    // wrap positions.
    for (int width = 120; width <= 700; width += 9) {
        // The height of 1000 leaves room for all the ink. The check compares against
        // heightForWidth, not against the widget's height.
        label->resize(width, 1000);
        const QImage img = render(*label);
        const QRect ink = boxOf(img, qRgb(0, 0, 0)) | boxOf(img, ground.lighter(170).rgb())
                          | boxOf(img, ground.darker(220).rgb());
        // The last inked row, copies included, must lie strictly above the height the label asks
        // for at this width.
        QVERIFY2(ink.right() < width && label->heightForWidth(width) > ink.bottom(),
                 qPrintable(QStringLiteral("width %1: ink to %2, height %3")
                                .arg(width).arg(ink.bottom()).arg(label->heightForWidth(width))));
    }
}

void TestWindowFrame::aboutPanel_data()
{
    QTest::addColumn<QSize>("sheet");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("smallLine");
    // The tab pages of the two fixed windows that carry the panel.
    QTest::newRow("688 x 402 window, tabs at the bottom, four lines") << QSize(680, 336) << 4 << false;
    QTest::newRow("755 x 514 window, patient pane, five lines") << QSize(539, 440) << 5 << true;
}

void TestWindowFrame::aboutPanel()
{
    QFETCH(QSize, sheet);
    QFETCH(int, lines);
    QFETCH(bool, smallLine);
    AboutDesign design = aboutDesign(lines);
    if (smallLine) {
        // The second line is overridden with a flat 8-point font, so the layout must stack a line
        // whose height differs from its neighbours.
        design.lines[1].name = QStringLiteral("Label35");
        design.lines[1].font = pointFont(kMsSansSerif, 8);
        design.lines[1].effect = Label3D::Effect::Flat;
    }
    design.innerMargins = QMargins(5, 5, 5, 5);

    QWidget tab;
    auto *fill = new QVBoxLayout(&tab);
    // With zero margins the panel should fill the tab exactly, which is compared with tab.rect()
    // below.
    fill->setContentsMargins(0, 0, 0, 0);
    auto *panel = new AboutPanel(design);
    fill->addWidget(panel);
    QList<QUrl> opened;
    // The opener records the URL instead of launching anything. It captures opened by reference,
    // which lives until the test returns.
    panel->link()->setOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    tab.resize(sheet);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));

    // Each named child must occur exactly once in the tab, so duplicated or missing widgets are
    // both caught.
    for (const char *name : {"LMDSimplePanel1", "LMDSimplePanel2", "LMDLabel1", "Image1", "LMDWebURLLabel1"})
        QVERIFY2(tab.findChildren<QWidget *>(QLatin1String(name)).size() == 1, name);
    QCOMPARE(panel->geometry(), tab.rect());
    QCOMPARE(panel->fillColor(), QColor(0, 0, 128));
    QCOMPARE(panel->borderWidth(), 5);
    BorderPanel *inner = panel->innerPanel();
    QCOMPARE(inner->fillColor(), QColor(0, 102, 204));
    QCOMPARE(inner->borderColor(), QColor(166, 202, 240));
    QCOMPARE(inner->borderWidth(), 5);
    // Two pixels in from the inner panel's corner falls inside its 5-pixel border, so the rendered
    // colour there must be the border colour.
    QCOMPARE(render(tab).pixelColor(inner->geometry().topLeft() + QPoint(2, 2)), QColor(166, 202, 240));

    QCOMPARE(panel->programName()->text(), QStringLiteral("Tirabon"));
    QCOMPARE(panel->programName()->effect(), Label3D::Effect::Sunken);
    QCOMPARE(panel->programName()->font().pixelSize(), 40);
    QCOMPARE(panel->picture()->size(), QSize(266, 178));
    QVERIFY(panel->picture()->hasScaledContents());
    // The label's pixmap keeps the 912x624 source, and scaled contents draws it at the label's
    // 266x178.
    QCOMPARE(panel->picture()->pixmap().size(), QSize(912, 624));

    QCOMPARE(panel->lines().size(), lines);
    for (int i = 0; i < lines; ++i) {
        QCOMPARE(panel->lines()[i]->objectName(), design.lines[i].name);
        QCOMPARE(panel->lines()[i]->text(), design.lines[i].text);
        QCOMPARE(panel->lines()[i]->effect(), design.lines[i].effect);
    }
    WebLinkLabel *link = panel->link();
    QCOMPARE(link->text(), design.address);
    QCOMPARE(link->linkColor(), QColor(Qt::white));
    QCOMPARE(link->activeColor(), QColor(255, 251, 240));
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    // Top to bottom, whole, inside the inner panel's border, none over
    // another; the link beside the last line.
    const QRect area = inner->contentsRect();
    QList<QWidget *> column{panel->programName(), panel->picture()};
    for (Label3D *l : panel->lines())
        column << l;
    // Starting one row above the area lets the first widget touch the top. Each later widget must
    // begin below the previous bottom, which proves both order and no overlap.
    int bottom = area.top() - 1;
    for (QWidget *w : column) {
        QVERIFY2(area.contains(w->geometry()), qPrintable(w->objectName() + w->property("text").toString()));
        QVERIFY2(w->y() > bottom, qPrintable(w->objectName()));
        // Every widget except the picture, which is scaled to a fixed size, must be at least as
        // wide as it asks, so no text is cut.
        QVERIFY(w->width() >= w->sizeHint().width() || w == panel->picture());
        bottom = w->geometry().bottom();
    }
    const QRect last = panel->lines().last()->geometry();
    QVERIFY(area.contains(link->geometry()));
    QVERIFY(link->x() > last.right());
    // The link sits to the right of the last line, with vertical centres no more than 1 pixel
    // apart.
    QVERIFY(qAbs(link->geometry().center().y() - last.center().y()) <= 1);
    QCOMPARE(link->size(), link->sizeHint());

    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl(design.address)});
    // The rendered tab is saved for visual inspection, named by line count, for example
    // render_aboutpanel_4.png.
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_aboutpanel_%1.png").arg(lines), {render(tab)}));
}

void TestWindowFrame::webLinkIsCreamWhilePressed()
{
    QWidget window;
    auto *link = new WebLinkLabel(QStringLiteral("https://example.org"), &window);
    link->setAddress(QStringLiteral("https://example.org"));
    link->setLinkColor(Qt::white);
    link->setActiveColor(QColor(255, 251, 240));
    int opens = 0;
    // The opener counts calls and returns true, so the count alone shows whether and when an open
    // was attempted.
    link->setOpener([&](const QUrl &) { return ++opens > 0; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The pressed state is read from the palette's Active WindowText, the colour the link is drawn
    // in.
    const auto shown = [&] { return link->palette().color(QPalette::Active, QPalette::WindowText); };
    QTest::mousePress(link, Qt::LeftButton);
    QCOMPARE(shown(), QColor(255, 251, 240));
    // A press alone opens nothing; the open happens on release.
    QCOMPARE(opens, 0); // the address opens on release
    QTest::mouseRelease(link, Qt::LeftButton);
    QCOMPARE(shown(), QColor(Qt::white));
    QCOMPARE(opens, 1);

    // Let go outside: back to white, nothing opened.
    QTest::mousePress(link, Qt::LeftButton);
    // Releasing at (-5, -5), outside the link, must restore white without opening.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(shown(), QColor(Qt::white));
    QCOMPARE(opens, 1);

    // The right button neither colours nor opens.
    QTest::mousePress(link, Qt::RightButton);
    // A right press must not switch the link to the active colour.
    QCOMPARE(shown(), QColor(Qt::white));
    QTest::mouseRelease(link, Qt::RightButton);
    QCOMPARE(opens, 1);
}

void TestWindowFrame::webButton_data()
{
    // Each row picks what the opener does: 0 opens, 1 refuses, 2 throws.
    QTest::addColumn<int>("outcome"); // 0 opened, 1 refused, 2 the opener throws
    QTest::newRow("opened") << 0;
    QTest::newRow("cannot open") << 1;
    QTest::newRow("opener fails outright") << 2;
}

void TestWindowFrame::webButton()
{
    QFETCH(int, outcome);
    DialogScript dialogs;
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *before = new QLineEdit;
    auto *button = new WebButton(QStringLiteral("https://mestaval.example.org"));
    button->setObjectName(QStringLiteral("cxButton21"));
    button->setToolTip(QStringLiteral("Mestaval on the Web"));
    layout->addWidget(before);
    layout->addWidget(button, 0, Qt::AlignLeft);
    QList<QUrl> asked;
    button->setOpener([&](const QUrl &u) -> bool {
        asked << u;
        // Recording before throwing means the attempt is counted even when the opener fails.
        if (outcome == 2)
            throw std::runtime_error("no desktop");
        return outcome == 0;
    });
    window.show();
    // An active window is needed for Tab and Space to reach the widgets through keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The button is iconic: fixed at 41x33, with no text and a 16x16 icon.
    QCOMPARE(button->size(), QSize(41, 33));
    QVERIFY(button->text().isEmpty());
    QCOMPARE(button->iconSize(), QSize(16, 16));
    QCOMPARE(button->toolTip(), QStringLiteral("Mestaval on the Web"));
    const QImage glyph = WebButton::dishGlyph().toImage();
    QCOMPARE(glyph.size(), QSize(16, 16));
    QSet<QRgb> colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(glyph.pixel(x, y)) > 0)
                colours << glyph.pixel(x, y);
    // The glyph must have between 4 and 16 distinct non-transparent colours, which bounds it as a
    // small-palette drawing.
    QVERIFY2(colours.size() >= 4 && colours.size() <= 16, qPrintable(QString::number(colours.size())));

    // Reached with Tab, pressed with Space.
    before->setFocus();
    // Tab from the line edit must land on the button, and Space then activates it like a click.
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(asked, QList<QUrl>{QUrl(QStringLiteral("https://mestaval.example.org"))});

    // Whatever came of it, nothing is said and nothing changes.
    QTest::mouseClick(button, Qt::LeftButton);
    // The mouse click is a second attempt. For every outcome, including a throw, no box appears,
    // and the button and window stay usable.
    QCOMPARE(asked.size(), 2);
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(button->isEnabled());
    QVERIFY(window.isVisible());
}

void TestWindowFrame::shapeButtonHighlightsUnderThePointer()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *button = new ShapeButton(QStringLiteral("Дальше"));
    auto *other = new QWidget;
    // Fixed equal sizes put the neighbour right beside the button, so moving onto it leaves the
    // button.
    button->setFixedSize(113, 33);
    other->setFixedSize(113, 33);
    layout->addWidget(button);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage normal = render(*button);
    QTest::mouseMove(button, QPoint(50, 15));
    // Enter and leave events arrive asynchronously, so the state is polled with QTRY rather than
    // read at once.
    QTRY_VERIFY(button->underMouse());
    const QImage lit = render(*button);
    QVERIFY(lit != normal);
    QTest::mouseMove(other, QPoint(50, 15));
    QTRY_VERIFY(!button->underMouse());
    // After the pointer leaves, the button must render exactly as it did before the hover, with no
    // lingering highlight.
    QCOMPARE(render(*button), normal);
    // The ground is the button face.
    QCOMPARE(normal.pixelColor(56, 8), button->palette().color(QPalette::Button));
}

void TestWindowFrame::everyWayOfClosingAsksOnce_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("closes");
    const struct {
        const char *name;
        Way way;
    } ways[] = {
        {"close()", Way::CloseCall},
        // The close box, Alt+F4 and the system menu all reach the window
        // as the window system's close.
        {"close box", Way::WindowSystem},
        {"Выход button", Way::ExitButton},
        {"Выход shape button", Way::ExitShapeButton},
    };
    for (const auto &w : ways) {
        // Every route gets a Yes row that closes and a No row that keeps the window. The extra Esc
        // row adds a dismissed box, for 9 rows in all.
        QTest::addRow("%s, Yes", w.name) << w.way << Button::Yes << true;
        QTest::addRow("%s, No", w.name) << w.way << Button::No << false;
    }
    QTest::addRow("box dismissed with Esc") << Way::WindowSystem << Button::None << false;
}

void TestWindowFrame::everyWayOfClosingAsksOnce()
{
    QFETCH(Way, way);
    QFETCH(Button, answer);
    QFETCH(bool, closes);
    ProgramWindow w;
    w.window.show();
    // The window must be active for the typed text to reach the line edit.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edit->setFocus();
    testsupport::typeText(w.edit, QStringLiteral("12,5"));

    DialogScript dialogs;
    dialogs.answer(answer);
    switch (way) {
    case Way::CloseCall: w.window.close(); break;
    // Closing through the QWindow handle imitates a close request from the window system, rather
    // than a QWidget::close call.
    case Way::WindowSystem: w.window.windowHandle()->close(); break;
    case Way::ExitButton: QTest::mouseClick(w.exitButton, Qt::LeftButton); break;
    case Way::ExitShapeButton: QTest::mouseClick(w.exitShape, Qt::LeftButton); break;
    }
    // A zero wait processes pending events, so any deferred close handling and its box finish
    // before the checks.
    QTest::qWait(0);

    // Exactly one box per attempt, whichever route started it.
    QCOMPARE(dialogs.shown.size(), 1);
    const testsupport::Box &box = dialogs.shown.first();
    QCOMPARE(box.kind, platform::dialogs::Kind::MessageDlg);
    QCOMPARE(box.caption, QStringLiteral("Confirm"));
    QCOMPARE(box.icon, platform::dialogs::Icon::Question);
    QCOMPARE(box.text, QStringLiteral("Вы действительно хотите выйти из программы?"));
    QCOMPARE(box.buttonTexts, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));

    QCOMPARE(w.window.isVisible(), !closes);
    if (!closes) {
        // A refused close must leave the typed text and the current page untouched.
        QCOMPARE(w.edit->text(), QStringLiteral("12,5"));
        QCOMPARE(w.tabs->currentIndex(), 0);
        // The next attempt asks again, once.
        dialogs.answer(Button::Yes);
        w.window.close();
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(!w.window.isVisible());
    }
}

// The last window closing ends the program, which closes what is left:
// the Yes already given must not be asked for again.
void TestWindowFrame::closingTheLastWindowAsksOnlyOnce()
{
    ProgramWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    DialogScript dialogs;
    // Answers are used in queue order: the first box gets No, the second Yes.
    dialogs.answer(Button::No).answer(Button::Yes);
    // The application flag is saved here and restored after the event loop, so later tests see it
    // unchanged.
    const bool quitOnLast = qApp->quitOnLastWindowClosed();
    qApp->setQuitOnLastWindowClosed(true);
    // Both closes run inside the loop that exec starts. The first is refused; the second is
    // accepted, and as the last window closing it should end the loop with status 0.
    QTimer::singleShot(0, &w.window, [&] {
        w.window.windowHandle()->close(); // No
        w.window.windowHandle()->close(); // Yes
    });
    // A watchdog: if the loop has not ended within 5 seconds, exit(1) turns a hang into a failed
    // status comparison.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    const int status = QCoreApplication::exec();
    qApp->setQuitOnLastWindowClosed(quitOnLast);
    QCOMPARE(status, 0);
    // Two boxes, not three: the quit that follows the Yes must not ask again.
    QCOMPARE(dialogs.shown.size(), 2);
}

void TestWindowFrame::failingCloseQueryKeepsTheWindow()
{
    DialogScript dialogs;
    QWidget window;
    // When the query throws, close() returns false, the window stays, and the exception's message
    // is shown in a box.
    setCloseQuery(&window, [](bool &) { throw std::runtime_error("cannot store"); });
    window.show();
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("cannot store")});

    // A second query replaces the first: one question a close.
    setCloseQuery(&window, [](bool &canClose) { canClose = confirmExit(); });
    setCloseQuery(&window, [](bool &canClose) { canClose = confirmExit(); });
    dialogs.clear();
    dialogs.answer(Button::Yes);
    QVERIFY(window.close());
    QCOMPARE(dialogs.shown.size(), 1);
}

void TestWindowFrame::pageSwitchChangesNothingElse()
{
    QWidget client;
    auto *first = new QWidget;
    auto *second = new QWidget;
    // The tab control is a child of the second page, so its state lives only as long as that page
    // keeps its children across switches.
    auto *tabs = new QTabWidget(second);
    auto *edit = new QLineEdit;
    tabs->addTab(edit, QStringLiteral("Расчет инфузии"));
    tabs->addTab(new QWidget, QStringLiteral("Суточный и почасовой диурез"));
    tabs->addTab(new QWidget, QStringLiteral("Об авторе"));
    // The switch starts with the first page shown, filling the client, and the second hidden.
    PageSwitch pages(&client, first, second);
    client.resize(688, 402);
    client.show();
    QVERIFY(QTest::qWaitForWindowActive(&client));
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());
    QCOMPARE(first->geometry(), client.rect());
    QCOMPARE(pages.current(), first);

    // One page hides before the other shows.
    QStringList order;
    // The filter records Show and Hide with the page's objectName and returns false, so the events
    // still reach the pages.
    struct Recorder : QObject {
        QStringList *order;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
                *order << o->objectName() + (e->type() == QEvent::Show ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
            return false;
        }
    } recorder;
    recorder.order = &order;
    first->setObjectName(QStringLiteral("criteria"));
    second->setObjectName(QStringLiteral("working"));
    first->installEventFilter(&recorder);
    second->installEventFilter(&recorder);

    pages.showSecond();
    // The old page is hidden before the new one is shown, never both visible at once.
    QCOMPARE(order, (QStringList{QStringLiteral("criteria hidden"), QStringLiteral("working shown")}));
    QCOMPARE(second->geometry(), client.rect());
    QCOMPARE(tabs->currentIndex(), 0);
    // Text, cursor position, modified flag and tab index are all set here, so switching away and
    // back must preserve each of them.
    edit->setFocus();
    testsupport::typeText(edit, QStringLiteral("70,5"));
    edit->setCursorPosition(2);
    tabs->setCurrentIndex(1);

    order.clear();
    pages.showFirst();
    QCOMPARE(order, (QStringList{QStringLiteral("working hidden"), QStringLiteral("criteria shown")}));
    QCOMPARE(pages.current(), first);
    pages.showSecond();
    QCOMPARE(pages.current(), second);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(edit->text(), QStringLiteral("70,5"));
    QCOMPARE(edit->cursorPosition(), 2);
    QVERIFY(edit->isModified());
}

void TestWindowFrame::fixedDialogFrame_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("688 x 402") << QSize(688, 402);
    QTest::newRow("755 x 514") << QSize(755, 514);
}

void TestWindowFrame::fixedDialogFrame()
{
    QFETCH(QSize, client);
    QWidget window;
    // Sets up a frame with a client size fixed to the given size; the test then checks flags, size
    // limits and centring.
    makeFixedDialogFrame(&window, client);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.size(), client);
    QCOMPARE(window.minimumSize(), client);
    QCOMPARE(window.maximumSize(), client);
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    // The frame, not the client, is centred on the whole screen geometry, within 1 pixel for
    // odd-size rounding.
    QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 1 && qAbs(frame.center().y() - screen.center().y()) <= 1,
             qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));

    // Neither the program nor the window system can change its size.
    window.resize(client + QSize(100, 100));
    QCOMPARE(window.size(), client);
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized, Qt::WindowFullScreen}) {
        window.setWindowState(state);
        // Requests to maximise, minimise or go full screen must fall back to no state. The change
        // is asynchronous, so it is polled.
        QTRY_COMPARE(window.windowState(), Qt::WindowNoState);
        QCOMPARE(window.size(), client);
    }

    // Moved by the user, it stays where it was put.
    window.move(frame.topLeft() + QPoint(-30, 20));
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry().topLeft(), frame.topLeft() + QPoint(-30, 20));
}

void TestWindowFrame::fillWorkAreaCountsTheFrame()
{
    QWidget window;
    fillWorkArea(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The outer frame, decorations included, must equal the screen's available area, which leaves
    // out reserved areas such as task bars.
    QTRY_COMPARE(window.frameGeometry(), window.screen()->availableGeometry());
    // A client geometry different from the frame proves the frame was counted and not ignored.
    QVERIFY(window.geometry() != window.frameGeometry());
}

void TestWindowFrame::sizeableWindowCentredWithItsFrame()
{
    // This size is the outer frame; the client gets what remains inside it.
    const QSize outer(678, 607);
    QWidget window;
    centreOnScreen(&window, outer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry().size(), outer);
    QVERIFY(window.size() != outer); // the client is what the frame leaves
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1 && qAbs(frame.center().y() - screen.center().y()) <= 1);
    // The window must not carry the fixed-size dialog hint, so the window system may still resize
    // it.
    QVERIFY(!(window.windowFlags() & Qt::MSWindowsFixedSizeDialogHint));

    // The user may resize and maximise it; nothing puts it back.
    window.resize(window.size() + QSize(50, 40));
    QCoreApplication::processEvents();
    // Growing the client by 50x40 grows the frame by the same amount, to 728x647, with nothing
    // snapping it back.
    QCOMPARE(window.frameGeometry().size(), outer + QSize(50, 40));
    window.setWindowState(Qt::WindowMaximized);
    QTest::qWait(20);
    QCOMPARE(window.windowState(), Qt::WindowMaximized);
}

// QTEST_MAIN builds the application and runs each private slot in order. The moc include that
// follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWindowFrame)
#include "tst_windowframe.moc"
