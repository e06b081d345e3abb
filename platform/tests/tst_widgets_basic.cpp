// The self-painted controls: LED read-out, shape button, turning banner,
// string grid.
// Each test also leaves a render_<control>.png in the working directory so
// a person can look at what the controls draw.

#include "platform/ui/ledlabel.h"
#include "platform/ui/listcombobox.h"
#include "platform/ui/shapebutton.h"
#include "platform/ui/stringgrid.h"
#include "platform/ui/text3dbanner.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include "platform/testsupport/testsupport.h"

#include <QTest>

using platform::ui::LedLabel;
using platform::ui::ShapeButton;
using platform::ui::StringGrid;
using platform::ui::Text3DBanner;

namespace {

// The counts below compare colours exactly, so these must be the very shades LedLabel paints lit
// and unlit segments in; a blended edge pixel of any other shade counts as neither lit nor unlit.
const QRgb kLit = qRgb(0x00, 0xFF, 0x00);
const QRgb kUnlit = qRgb(0x00, 0x40, 0x00);

// Converting to RGB32 makes every pixel read back as 0xFFRRGGBB whatever the grab's native format,
// so images and single pixels compare the same way on every platform.
QImage render(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The area is clipped to the image first, so a rectangle reaching past the edge, such as the 3 px
// strip at x 110 of a 113 px label, is counted only where pixels exist; both loops include bottom
// and right because QRect's bottom() is top() + height() - 1.
int countPixels(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &pred)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

int litPixels(const QImage &img, const QRect &area)
{
    // The alpha byte is masked off on both sides; after the RGB32 conversion it is always 0xFF
    // anyway, so only red, green and blue decide.
    return countPixels(img, area, [](QRgb c) { return (c & 0xFFFFFF) == (kLit & 0xFFFFFF); });
}

int unlitPixels(const QImage &img, const QRect &area)
{
    return countPixels(img, area, [](QRgb c) { return (c & 0xFFFFFF) == (kUnlit & 0xFFFFFF); });
}


// Steps one frame at a time and only forwards, so each frame in between is passed through; asking
// for a frame already passed returns the current one, which is why callers ask for frames in
// rising order.
QImage bannerAt(Text3DBanner &banner, int frame)
{
    while (banner.frame() < frame)
        banner.advance();
    return render(banner);
}

// Loose bounds, so that shaded faces and antialiased edges of the word count too, not only one
// exact colour.
bool reddish(QRgb c)
{
    return qRed(c) > 120 && qGreen(c) < 80 && qBlue(c) < 80;
}

} // namespace

class TestWidgetsBasic : public QObject {
    Q_OBJECT

private slots:
    void ledCellSize_data();
    void ledCellSize();
    void ledSegments_data();
    void ledSegments();
    void ledCutsOffAndLeavesUnknownUnlit();
    void ledMinusAndEmpty();
    void ledExposesText();

    void shapeButtonNeverTakesFocus();
    void shapeButtonLooks();

    void bannerAngle_data();
    void bannerAngle();
    void bannerOpening();
    void bannerAdvancesByTimer();
    void bannerRenders();
    void bannerFollowsChanges_data();
    void bannerFollowsChanges();
    void bannerLettersKeepTheirHoles();
    void bannerRepaintsOnlyItself();

    void stringGridShowsEveryCellInItsColours();

    void listComboChoosesOnlyItems();
};

// The two rows show how the cell follows the segment lengths: one more hSegment pixel widens it by
// one (10 to 11), one more vSegment pixel heightens it by two (15 to 17).
void TestWidgetsBasic::ledCellSize_data()
{
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("t");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("default 6/5/1") << 6 << 5 << 1 << QSize(11, 17);
    QTest::newRow("small 5/4/1") << 5 << 4 << 1 << QSize(10, 15);
}

void TestWidgetsBasic::ledCellSize()
{
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(int, t);
    QFETCH(QSize, cell);
    LedLabel led;
    led.setHSegment(h);
    led.setVSegment(v);
    led.setThickness(t);
    QCOMPARE(led.cellSize(), cell);
    led.setText("-14");
    // "-14" is three characters, and the hint is exactly three cells wide with no margin added
    // around them.
    QCOMPARE(led.sizeHint(), QSize(3 * cell.width(), cell.height()));
}

void TestWidgetsBasic::ledSegments_data()
{
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<unsigned>("segments");
    using L = LedLabel;
    // Rows follow the usual seven-segment lettering: a top, b and c the right verticals, d bottom,
    // e and f the left verticals, g the middle bar, DP the point; so '1' is b and c, and '0' is
    // all but g.
    QTest::newRow("0") << QChar('0') << unsigned(L::SegA | L::SegB | L::SegC | L::SegD | L::SegE | L::SegF);
    QTest::newRow("1") << QChar('1') << unsigned(L::SegB | L::SegC);
    QTest::newRow("8") << QChar('8') << unsigned(L::SegA | L::SegB | L::SegC | L::SegD | L::SegE | L::SegF | L::SegG);
    QTest::newRow("minus") << QChar('-') << unsigned(L::SegG);
    QTest::newRow("point") << QChar('.') << unsigned(L::SegDP);
    // Characters without a pattern, the blank, the comma and a Cyrillic letter, give an empty set
    // rather than an error; a Latin 'E' does have one.
    QTest::newRow("blank") << QChar(' ') << 0u;
    QTest::newRow("comma") << QChar(',') << 0u;
    QTest::newRow("cyrillic") << QChar(u'Д') << 0u;
    QTest::newRow("E") << QChar('E') << unsigned(L::SegA | L::SegD | L::SegE | L::SegF | L::SegG);
}

void TestWidgetsBasic::ledSegments()
{
    QFETCH(QChar, ch);
    QFETCH(unsigned, segments);
    QCOMPARE(LedLabel::segmentsFor(ch), segments);
}

// 113 px holds ten whole 11 px cells plus 3 px; the label's height is 17, one cell, though only
// the width is set here.
void TestWidgetsBasic::ledCutsOffAndLeavesUnknownUnlit()
{
    LedLabel led;
    led.setFixedWidth(113);
    led.setText("9,33333333333333");
    QCOMPARE(led.height(), 17);
    QCOMPARE(led.visibleCells(), 10);
    const QImage img = render(led);

    // Cells tile from x 0 at 11 px with no gap between them.
    auto cell = [](int i) { return QRect(i * 11, 0, 11, 17); };
    QVERIFY(litPixels(img, cell(0)) > 0);  // 9
    // Cell 1 holds the ',' of "9,333...".
    QCOMPARE(litPixels(img, cell(1)), 0);  // the decimal comma has no pattern
    QVERIFY(unlitPixels(img, cell(1)) > 0); // ...but its cell is there, all unlit
    for (int i = 2; i < 10; ++i)
        QVERIFY2(litPixels(img, cell(i)) > 0, qPrintable(QString::number(i)));
    // The 11th character would be cut by the edge: nothing of it is drawn.
    QCOMPARE(litPixels(img, QRect(110, 0, 3, 17)), 0);
    QCOMPARE(unlitPixels(img, QRect(110, 0, 3, 17)), 0);

    // Only drawn for the saved sheet, beside the cut-off label; nothing about it is checked.
    LedLabel minus;
    minus.setFixedWidth(59);
    minus.setText("-14");
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_ledlabel.png"), {img, render(minus)}));
}

void TestWidgetsBasic::ledMinusAndEmpty()
{
    LedLabel led;
    led.setFixedWidth(59);
    // With no text nothing is lit at all.
    QCOMPARE(litPixels(render(led), led.rect()), 0);

    led.setText("-");
    const QImage img = render(led);
    const int lit = litPixels(img, led.rect());
    QCOMPARE(lit, 6); // one hSegment long, one pixel thick
    // The middle row: 2 px margin, segment a, 5 px of verticals.
    QCOMPARE(litPixels(img, QRect(0, 8, 11, 1)), lit);
}

void TestWidgetsBasic::ledExposesText()
{
    LedLabel led;
    led.setObjectName("LedPulse");
    led.setText("72");
    QCOMPARE(led.property("text").toString(), QString("72"));
    // The text property and the accessible description both follow setText.
    QCOMPARE(led.accessibleDescription(), QString("72"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&led);
    QVERIFY(iface);
    // Until an accessible name is set, the accessible Name falls back to the object name;
    // setAccessibleName then takes over.
    QCOMPARE(iface->text(QAccessible::Name), QString("LedPulse"));
    QCOMPARE(iface->text(QAccessible::Value), QString("72"));
    led.setAccessibleName("Pulse");
    QCOMPARE(iface->text(QAccessible::Name), QString("Pulse"));
}

void TestWidgetsBasic::shapeButtonNeverTakesFocus()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *first = new QLineEdit;
    auto *button = new ShapeButton("&Go");
    auto *second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(button);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    // Focus set before the window is active would not stick, so the test waits for activation
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QVERIFY(first->hasFocus());

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The click still reaches clicked, yet focus stays in the first edit.
    QVERIFY(first->hasFocus());

    QTest::keyClick(first, Qt::Key_Tab);
    // Tab from the first edit lands on the second, so the button is left out of the tab chain.
    QVERIFY(second->hasFocus());

    // The caption's '&' gives no keyboard way in either.
    // Through the window, so that the shortcut map sees the keys.
    QTest::keyClick(window.windowHandle(), Qt::Key_G, Qt::AltModifier);
    // Space goes to whatever has focus, the second edit here, so it shows that Alt+G did not move
    // focus onto the button.
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    QTest::qWait(200); // a shortcut clicks after the button's 100 ms press animation
    QCOMPARE(clicked.count(), 1);
}

void TestWidgetsBasic::shapeButtonLooks()
{
    // A Cyrillic caption checks that non-Latin text comes back unchanged from text().
    ShapeButton button("Ввод");
    button.resize(120, 32);
    QCOMPARE(button.color(), button.palette().color(QPalette::Button));
    QCOMPARE(button.text(), QString("Ввод"));

    const QImage normal = render(button);
    // Setting WA_UnderMouse directly gives the hover look without moving a real mouse; grab()
    // repaints with it.
    button.setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = render(button);
    button.setAttribute(Qt::WA_UnderMouse, false);
    button.setDown(true);
    const QImage pressed = render(button);
    button.setDown(false);
    button.setColor(QColor(0, 96, 160));
    const QImage coloured = render(button);

    QVERIFY(hovered != normal);
    QVERIFY(pressed != normal);
    QVERIFY(pressed != hovered);
    // The test expects the exact set colour at (60, 6), near the top in the middle of a 120 px
    // wide button.
    QCOMPARE(QColor(coloured.pixel(60, 6)), QColor(0, 96, 160));
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_shapebutton.png"), {normal, hovered, pressed, coloured}));
}

// Frames 0 to 39 are the opening at angle 0; from 40, a quarter turn takes 75 frames (115 - 40),
// so a whole turn takes 300: frame 340 is back at 0, and 490 is 450 frames on, 540 degrees, shown
// as 180.
void TestWidgetsBasic::bannerAngle_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("angle");
    QTest::newRow("first") << 0 << 0.0;
    QTest::newRow("end of opening") << 39 << 0.0;
    QTest::newRow("turn starts") << 40 << 0.0;
    QTest::newRow("quarter") << 115 << 90.0;
    QTest::newRow("half") << 190 << 180.0;
    QTest::newRow("full turn") << 340 << 0.0;
    QTest::newRow("second turn") << 490 << 180.0;
}

void TestWidgetsBasic::bannerAngle()
{
    QFETCH(int, frame);
    QFETCH(double, angle);
    Text3DBanner banner;
    QCOMPARE(banner.angleAtFrame(frame), angle);
}

void TestWidgetsBasic::bannerOpening()
{
    Text3DBanner banner;
    // Progress is halfway at frame 20, complete at 40, and held at 1 from then on.
    QCOMPARE(banner.openingProgressAtFrame(0), 0.0);
    QCOMPARE(banner.openingProgressAtFrame(20), 0.5);
    QCOMPARE(banner.openingProgressAtFrame(40), 1.0);
    QCOMPARE(banner.openingProgressAtFrame(1000), 1.0);
}

void TestWidgetsBasic::bannerAdvancesByTimer()
{
    Text3DBanner banner;
    // Active by default with a 10 ms delay; QTRY_VERIFY waits until the timer has moved at least
    // three frames.
    QVERIFY(banner.isActive());
    QCOMPARE(banner.refreshDelay(), 10);
    QTRY_VERIFY(banner.frame() >= 3);

    banner.setActive(false);
    const int stopped = banner.frame();
    banner.advance();
    QCOMPARE(banner.frame(), stopped + 1);
    QTest::qWait(50);
    // At 10 ms a running timer would have stepped about five times in 50 ms; an unchanged frame
    // shows it is stopped, while advance() still steps by hand.
    QCOMPARE(banner.frame(), stopped + 1);
}

void TestWidgetsBasic::bannerRenders()
{
    Text3DBanner banner;
    // Stopped so that only bannerAt moves frames; a running timer would shift the frame between
    // grabs.
    banner.setActive(false);
    banner.setText("Monitor");
    // An unusual dark ground, so that any pixel the banner draws differs from it.
    banner.setBackgroundColor(QColor(4, 0, 0));
    banner.resize(400, 100);
    const QRgb background = qRgb(4, 0, 0);

    // Before the opening transition starts nothing of the word shows.
    const QImage first = bannerAt(banner, 0);
    QCOMPARE(countPixels(first, first.rect(), [&](QRgb c) { return c != background; }), 0);

    const QImage opening = bannerAt(banner, 20);
    const QImage front = bannerAt(banner, 100);
    QCOMPARE(front.pixel(0, 0), background);
    QCOMPARE(front.pixel(399, 99), background);
    // The central 200 x 60 strip must hold more than 500 reddish pixels: the word is really drawn,
    // not only the ground.
    QVERIFY(countPixels(front, QRect(100, 20, 200, 60), reddish) > 500);

    // Edge-on and from behind it still draws, and stays inside the widget.
    const QImage edgeOn = bannerAt(banner, 115);
    QCOMPARE(edgeOn.pixel(0, 0), background);
    const QImage behind = bannerAt(banner, 190);
    QVERIFY(countPixels(behind, QRect(100, 20, 200, 60), reddish) > 500);
    QCOMPARE(behind.pixel(0, 0), background);
    // A turn later the word stands as it did.
    QCOMPARE(bannerAt(banner, 100 + banner.turnFrames()), front);
    // Frame 101 of the next turn must differ, so the equality above is not just a still picture.
    QVERIFY(bannerAt(banner, 101 + banner.turnFrames()) != front);

    QVERIFY(testsupport::saveSheet(QStringLiteral("render_text3dbanner.png"), {opening, front, edgeOn, behind}));
}

// A change made after frames were drawn shows as if the banner had been
// made with it: nothing of the word's earlier text, font, colours, size or
// turn lingers in what it draws (nor in the frames it keeps for the next
// turns).
void TestWidgetsBasic::bannerFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("text") << "text";
    QTest::newRow("font") << "font";
    QTest::newRow("colour") << "colour";
    QTest::newRow("size") << "size";
    QTest::newRow("background") << "background";
    QTest::newRow("frames of a turn") << "turn";
}

void TestWidgetsBasic::bannerFollowsChanges()
{
    QFETCH(QString, change);
    // Shown, as in a window: a hidden widget is told its size again at
    // every grab, which would hide a stale drawing.
    auto setUp = [](Text3DBanner &b) {
        // Stopped, so that frames move only through bannerAt.
        b.setActive(false);
        b.setText("Monitor");
        b.setFont(QFont("Liberation Sans"));
        b.resize(400, 100);
        b.show();
        return QTest::qWaitForWindowExposed(&b);
    };
    auto apply = [&](Text3DBanner &b) {
        if (change == "text")
            b.setText("Alarm");
        else if (change == "font")
            b.setFont(QFont("Liberation Serif"));
        else if (change == "colour")
            b.setTextColor(Qt::yellow);
        else if (change == "background")
            b.setBackgroundColor(Qt::darkBlue);
        else if (change == "turn")
            b.setTurnFrames(120);
        else
            b.resize(250, 80);
    };
    Text3DBanner changed;
    QVERIFY(setUp(changed));
    const QImage before = bannerAt(changed, 100);
    apply(changed);
    // Grabbed at the same frame 100, now with the change applied.
    const QImage after = render(changed);
    // The change must show, or the comparison with a fresh banner would prove nothing.
    QVERIFY(after != before);

    Text3DBanner fresh;
    QVERIFY(setUp(fresh));
    apply(fresh);
    // The fresh banner gets the change before any frame is drawn and is then brought to frame 100;
    // identical images mean nothing kept from before the change was used.
    QCOMPARE(after, bannerAt(fresh, 100));
}

// The holes of letters stay the ground's colour, seen from the front and
// from behind, also for a letter between others.
void TestWidgetsBasic::bannerLettersKeepTheirHoles()
{
    Text3DBanner banner;
    banner.setActive(false);
    banner.setText("OOO");
    banner.resize(300, 120);
    const QRgb background = banner.backgroundColor().rgb();
    // One frame faces the front at the end of the opening, the other is half a turn later, from
    // behind.
    for (int frame : {banner.openingFrames(), banner.openingFrames() + banner.turnFrames() / 2}) {
        const QImage img = bannerAt(banner, frame);
        const QPoint centre(img.width() / 2, img.height() / 2);
        // With "OOO" centred, the image's centre falls in the middle letter's hole.
        QCOMPARE(img.pixel(centre), background);
        // The ring of the middle letter lies on either side of its hole.
        const int row = centre.y();
        // Rows 5 to 40 px left and right of the centre must meet the middle ring on both sides.
        QVERIFY(countPixels(img, QRect(centre.x() - 40, row, 35, 1), reddish) > 0);
        QVERIFY(countPixels(img, QRect(centre.x() + 5, row, 35, 1), reddish) > 0);
    }
}

// A frame repaints the banner, not the bar it sits on.
void TestWidgetsBasic::bannerRepaintsOnlyItself()
{
    class PaintCounter : public QObject {
    public:
        int paints = 0;
        // Counts paint events and returns false, so every event still reaches its widget.
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    };
    QWidget bar;
    bar.resize(300, 60);
    auto *banner = new Text3DBanner(&bar);
    banner->setActive(false);
    banner->setText("Monitor");
    banner->setGeometry(1, 1, 120, 47);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The paints of showing the bar are handled before the filters go on, so only paints caused by
    // the frames below are counted.
    QCoreApplication::processEvents();

    PaintCounter barPaints, bannerPaints;
    bar.installEventFilter(&barPaints);
    banner->installEventFilter(&bannerPaints);
    for (int i = 0; i < 5; ++i) {
        banner->advance();
        QCoreApplication::processEvents();
    }
    QVERIFY(bannerPaints.paints >= 1);
    // Five frames must paint the banner at least once, and never the bar under it.
    QCOMPARE(barPaints.paints, 0);
}

void TestWidgetsBasic::stringGridShowsEveryCellInItsColours()
{
    StringGrid g;
    g.setColumnCount(3);
    g.setRowCount(3);
    // The header stands for the fixed row: its height is the default row height, 24, and its
    // length the column widths 60 + 61 + 62 = 183.
    g.setDefaultRowHeight(24);
    for (int c = 0; c < 3; ++c)
        g.setColumnWidth(c, 60 + c);
    g.setScrollBars(false);
    QCOMPARE(g.fixedColor(), g.palette().color(QPalette::Button));
    const QColor fixed(200, 200, 200), cells(255, 255, 225);
    g.setFixedColor(fixed);
    g.setCellColor(cells);
    g.setCell(1, 0, QStringLiteral("венозная"));
    g.setCell(0, 2, QStringLiteral("ч-з 2 часа после нагрузки"));
    // Sized to exactly the cells, with scroll bars off, so nothing is left to scroll.
    g.resize(g.cellsSize());
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));

    // Nothing to scroll: every cell is whole in view, the fixed row too.
    QCOMPARE(g.horizontalHeader()->height(), 24);
    QCOMPARE(g.horizontalHeader()->length(), 183);
    // r runs over two rows, the ones below the header row.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(g.viewport()->rect().contains(g.visualRect(g.model()->index(r, c))));
    QCOMPARE(g.verticalScrollBar()->maximum(), 0);
    QCOMPARE(g.horizontalScrollBar()->maximum(), 0);

    // Flat grounds: the fixed row's colour over the empty corner cell, the
    // cells' colour in an empty cell.
    const QImage img = render(g);
    // The viewport is offset by the frame and the header, so points inside it are mapped to grid
    // coordinates; the corner point sits in the header, above the viewport, and is offset by the
    // frame width alone.
    const QPoint origin = g.viewport()->mapTo(&g, QPoint(0, 0));
    QCOMPARE(img.pixelColor(g.frameWidth() + 30, g.frameWidth() + 12), fixed);
    // x 150 in the viewport falls in the third column, since the first two end at 121.
    QCOMPARE(img.pixelColor(origin + QPoint(150, 12)), cells);
    QVERIFY(testsupport::saveSheet(QStringLiteral("render_stringgrid.png"), {img}));
}

// A drop-down list starts with nothing chosen; keys only move between its
// items, none types a text or goes back to nothing; rows of its height.
void TestWidgetsBasic::listComboChoosesOnlyItems()
{
    platform::ui::ListComboBox box({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15")});
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QVERIFY(!box.isEditable());
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QString());
    // Rows are 16 px high until setItemHeight changes them, to 20 here.
    QCOMPARE(box.view()->sizeHintForRow(0), 16);
    box.setItemHeight(20);
    QCOMPARE(box.view()->sizeHintForRow(2), 20);

    // Down from nothing chosen picks the first item.
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.currentText(), QStringLiteral("5"));
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Home, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Escape})
        QTest::keyClick(&box, k);
    QCOMPARE(box.currentText(), QStringLiteral("5"));
    // No item starts with "x", and the box is not editable, so typing it changes nothing.
    QTest::keyClicks(&box, QStringLiteral("x"));
    QCOMPARE(box.currentText(), QStringLiteral("5"));
    QTest::keyClick(&box, Qt::Key_End);
    // End goes to the last item.
    QCOMPARE(box.currentText(), QStringLiteral("15"));
}

// With Qt Widgets linked, QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(TestWidgetsBasic)
#include "tst_widgets_basic.moc"
