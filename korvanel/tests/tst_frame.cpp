// Korvanel's start-up, splash and main-window frame: the splash runs alone
// and once, the exit prompt guards every way out, the frame is laid out as
// the panes and tabs expect.

#include "intens.h"
#include "startup.h"
#include "zas.h"

#include "platform/data/connection.h"
#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/aboutpanel.h"
#include "platform/ui/text3dbanner.h"
#include "platform/ui/weblinklabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

using platform::dialogs::Button;
using testsupport::DialogScript;

namespace {

// Counts the times a widget is shown. A second showing of the splash would
// wait for a timer that is off, so it is closed at once: the test then fails
// on the count instead of hanging.
class ShowCounter : public QObject {
public:
    // Number of QEvent::Show events seen so far; any value above 1 means the widget was shown a
    // second time.
    int shows = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The first showing passes untouched; from the second on, the close is queued with a zero
        // timer so it runs after the Show event has been delivered rather than inside it.
        if (e->type() == QEvent::Show && ++shows > 1)
            QTimer::singleShot(0, static_cast<QWidget *>(o), &QWidget::close);
        // Returning false lets every event reach the widget, so the filter only counts and never
        // hides a Show from the splash.
        return false;
    }
};

// Ways to leave the main window.
// The handles end at 183 px from the left and 211 px from the top.
void checkPanes(const TForm17 &form)
{
    // Each pane's size plus a 3 px handle gives the next position: 180 + 3 = 183 for Splitter2's
    // x, and 208 + 3 = 211 for the page control's y.
    QCOMPARE(form.bsSkinGroupBox1->width(), 180);
    QCOMPARE(form.Splitter2->x(), 183);
    QCOMPARE(form.bsSkinGroupBox2->height(), 208);
    QCOMPARE(form.bsSkinPageControl1->y(), 211);
}

// Keys and clicks are sent to whatever has focus. At opening that is cxButton1, so Enter, Return
// and Space all press the exit button from the keyboard.
enum class Exit { Enter, Return, Space, ClickExit, CloseCall, CloseBox };

} // namespace

// Declaring the enum as a metatype lets QTest::addColumn<Exit> and QFETCH store it in the test's
// data rows.
Q_DECLARE_METATYPE(Exit)
Q_DECLARE_METATYPE(platform::dialogs::Button)

class TestFrame : public QObject {
    Q_OBJECT

private slots:
    // The main window opens its database from the working directory.
    void initTestCase()
    {
        // One database serves the whole run. The damaged-pages slot builds its own copy and
        // switches to that copy's directory only for its own scope.
        db_ = std::make_unique<testsupport::TempDb>(testsupport::readFile(QFINDTESTDATA("../schema.sql")),
                                                    QStringLiteral("Korvanel.mdb"));
        // The old directory is read before setCurrent changes it, so cleanupTestCase can put it
        // back.
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(db_->dir());
    }
    void cleanupTestCase() { QDir::setCurrent(oldDir_); }
    void startupRunsSplashAloneThenMainWindow();
    void everyWayOutAsksTheExitPrompt_data();
    void everyWayOutAsksTheExitPrompt();
    void bottomBar();
    void splitterAndTabs();
    void aboutTab();
    void render();
    void damagedPatientsEndStartUp();

private:
    // Held in a unique_ptr so the temporary database lives until the test object is destroyed. By
    // then cleanupTestCase has already left its directory.
    std::unique_ptr<testsupport::TempDb> db_;
    QString oldDir_;
};

void TestFrame::startupRunsSplashAloneThenMainWindow()
{
    // qApp is the platform::Application made in main below, which is what makes this static_cast
    // hold.
    auto &app = static_cast<platform::Application &>(*qApp);
    korvanel::Forms forms = korvanel::createForms(app);
    TForm17 &main = *forms.Form17;
    TForm18 &splash = *forms.Form18;

    QCOMPARE(platform::dialogs::applicationTitle(), QStringLiteral("Korvanel 1.0"));
    // No display name: the window system would append it to every caption,
    // and the boxes must read "Ошибка", not "Ошибка — Korvanel 1.0".
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // Only the end of the help path is compared, because the part before it depends on where the
    // test runs.
    QVERIFY(app.property(korvanel::kHelpFileProperty).toString().endsWith(
        QStringLiteral("/Korvanel Help.hlp")));
    QCOMPARE(main.windowTitle(), QStringLiteral("Korvanel 1.0"));

    // The splash timer is already running right after createForms, before anything is shown.
    QVERIFY(splash.Timer1->isActive());
    QCOMPARE(splash.Timer1->interval(), 3);
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.size(), QSize(291, 109));
    // The centre is compared with the primary screen's full geometry, not its available area.
    QCOMPARE(splash.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    QCOMPARE(splash.LMDLabel1->geometry(), QRect(40, 8, 219, 48));
    QCOMPARE(splash.ProgressBar1->geometry(), QRect(32, 64, 232, 25));
    // The designed label is narrower than the text in Arial's metrics; the
    // ends of "Korvanel 1.0" must still show, so its edge columns stay bare.
    const QImage label = splash.LMDLabel1->grab().toImage();
    // The top-left pixel gives the background colour. Every pixel of the first and last columns
    // must equal it, so no glyph reaches either edge of the label.
    const QRgb ground = label.pixel(0, 0);
    for (int y = 0; y < label.height(); ++y) {
        QCOMPARE(label.pixel(0, y), ground);
        QCOMPARE(label.pixel(label.width() - 1, y), ground);
    }

    QList<int> positions;
    // Each flag starts at the opposite of the value checked later, so if the value-50 branch never
    // runs, the checks after main.show() fail.
    bool mainOnScreenDuringSplash = true;
    bool splashVisibleDuringSplash = false;
    bool splashModal = false;
    // The splash is the connection's context, so the lambda is dropped when the splash is
    // destroyed. It captures these locals by reference.
    connect(splash.ProgressBar1, &QProgressBar::valueChanged, &splash, [&](int v) {
        positions << v;
        // The state is sampled halfway through, while the splash should be on screen and modal and
        // the main window not yet mapped.
        if (v == 50) {
            splashVisibleDuringSplash = splash.isVisible();
            splashModal = QApplication::activeModalWidget() == &splash;
            // Before its first showing the main window may have no window handle. A null handle
            // counts as not on screen.
            mainOnScreenDuringSplash = main.windowHandle() && main.windowHandle()->isVisible();
        }
    });
    // The counter is installed before main.show() so that the splash's first showing is counted
    // too.
    ShowCounter splashShows;
    splash.installEventFilter(&splashShows);

    main.show(); // returns once the splash has run

    // Expected values: 1 to 100 in single steps, then one reset to 0. A skipped, repeated or extra
    // value fails the comparison.
    QList<int> expected;
    for (int i = 1; i <= 100; ++i)
        expected << i;
    expected << 0;
    QCOMPARE(positions, expected);
    QVERIFY(splashVisibleDuringSplash);
    QVERIFY(splashModal);
    QVERIFY(!mainOnScreenDuringSplash);
    QVERIFY(!splash.Timer1->isActive());
    QCOMPARE(splash.ProgressBar1->value(), 0);
    QVERIFY(!splash.isVisible());
    QCOMPARE(splashShows.shows, 1);

    // After the splash the main window must take focus on cxButton1. The exit test relies on this
    // when it sends keys to the focused widget.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(main.bsSkinPageControl1->currentWidget(), main.bsSkinTabSheet5);
    QCOMPARE(QApplication::focusWidget(), main.cxButton1);
    // The short wait lets the window system settle the maximised frame before it is compared with
    // the available area.
    QTest::qWait(10);
    QCOMPARE(main.frameGeometry(), main.screen()->availableGeometry());

    // Minimising and restoring, or even hiding and showing, brings no splash.
    main.showMinimized();
    // The pauses let the minimised state reach the window system before the window is restored.
    QTest::qWait(20);
    main.showNormal();
    main.hide();
    main.show();
    QTest::qWait(20);
    QCOMPARE(splashShows.shows, 1);
    QVERIFY(positions == expected);

    // The scripted Yes answers the exit prompt, so close() returns true. The exit test shows that
    // any other answer keeps the window.
    DialogScript dialogs;
    dialogs.answer(Button::Yes);
    QVERIFY(main.close());
}

void TestFrame::everyWayOutAsksTheExitPrompt_data()
{
    QTest::addColumn<Exit>("way");
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("stays");

    const struct {
        const char *name;
        Exit way;
    } ways[] = {
        {"Enter on opening", Exit::Enter},
        {"Return on opening", Exit::Return},
        {"Space on opening", Exit::Space},
        {"click on Выход", Exit::ClickExit},
        {"close()", Exit::CloseCall},
        // The close box, Alt+F4 and the system menu: the window system's close.
        {"close box", Exit::CloseBox},
    };
    // Every way out gets two rows: No must leave the window open, and Yes must close it.
    for (const auto &w : ways) {
        QTest::addRow("%s, No", w.name) << w.way << Button::No << true;
        QTest::addRow("%s, Yes", w.name) << w.way << Button::Yes << false;
    }
    // A box dismissed without any button has to keep the window open, just as No does.
    QTest::addRow("box closed without an answer") << Exit::CloseBox << Button::None << true;
}

void TestFrame::everyWayOutAsksTheExitPrompt()
{
    QFETCH(Exit, way);
    QFETCH(Button, answer);
    QFETCH(bool, stays);

    // Each row builds its own form, so a row whose Yes closed the window leaves nothing behind for
    // the next row.
    TForm17 form; // no splash: it opens at once
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.cxButton1);
    // A tab other than the first is chosen so that a row where the window stays can prove the
    // prompt reset nothing.
    form.bsSkinPageControl1->setCurrentIndex(3);

    DialogScript dialogs;
    dialogs.answer(answer);
    switch (way) {
    case Exit::Enter:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        break;
    case Exit::Return:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Exit::Space:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        break;
    case Exit::ClickExit:
        QTest::mouseClick(form.cxButton1, Qt::LeftButton);
        break;
    case Exit::CloseCall:
        form.close();
        break;
    case Exit::CloseBox:
        // Closing through the QWindow takes the same path as a close request from the window
        // system, not QWidget::close.
        form.windowHandle()->close();
        break;
    }

    // Exactly one prompt per attempt. A way out that asked twice, or not at all, fails here.
    QCOMPARE(dialogs.shown.size(), 1);
    const testsupport::Box &box = dialogs.shown.first();
    QCOMPARE(box.kind, platform::dialogs::Kind::MessageDlg);
    QCOMPARE(box.caption, QStringLiteral("Confirm"));
    QCOMPARE(box.text, QStringLiteral("Вы действительно хотите выйти из программы?"));
    // The parentheses keep the comma inside the braces from splitting the QCOMPARE macro's
    // arguments.
    QCOMPARE(box.buttons, (QList<Button>{Button::Yes, Button::No}));
    QCOMPARE(box.buttonTexts, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));

    QCOMPARE(form.isVisible(), stays);
    if (stays) // nothing else changed
        QCOMPARE(form.bsSkinPageControl1->currentIndex(), 3);
}

void TestFrame::bottomBar()
{
    TForm17 form;
    // The buttons are 47 px high at y 1, so they end at 48, inside the 49 px bar.
    QCOMPARE(form.Panel1->height(), 49);
    QVERIFY(form.Label26->wordWrap());
    const QString text = form.Label26->text();
    const QString first = QStringLiteral(
        "Вводите корректные данные.Все расчеты проводятся по формулам  взятыми из книги");
    QVERIFY2(text.startsWith(first), qPrintable(text));
    // Past the exact opening, the text is checked only loosely: more than 20 further characters
    // and exactly four double quotes.
    QVERIFY2(text.size() > first.size() + 20 && text.count(QLatin1Char('"')) == 4, qPrintable(text));

    QCOMPARE(form.Text3D1->text(), QStringLiteral("Внимание!"));
    QCOMPARE(form.Text3D1->backgroundColor(), QColor(4, 0, 0));
    QCOMPARE(form.Text3D1->textColor(), QColor(Qt::red));
    QVERIFY(form.Text3D1->isActive());
    QCOMPARE(form.Text3D1->refreshDelay(), 10);
    QCOMPARE(form.Text3D1->openingFrames(), 40);
    QCOMPARE(form.Text3D1->turnFrames(), 300);
    QCOMPARE(form.Text3D1->size(), QSize(120, 47));

    const struct {
        QPushButton *button;
        const char *caption;
        int left;
    } buttons[] = {
        {form.cxButton2, "Считать", 678},
        {form.cxButton3, "Очистить", 791},
        {form.cxButton1, "Выход", 904},
    };
    // The left edges step by the button width, 113: 678 + 113 = 791 and 791 + 113 = 904, so the
    // three buttons sit edge to edge.
    for (const auto &b : buttons) {
        QCOMPARE(b.button->text(), QString::fromUtf8(b.caption));
        QCOMPARE(b.button->geometry(), QRect(b.left, 1, 113, 47));
        QVERIFY(!b.button->icon().isNull());
    }

    // Keyboard order: Выход, Считать, Очистить, then the splitter's controls.
    QCOMPARE(form.cxButton1->nextInFocusChain(), form.cxButton2);
    QCOMPARE(form.cxButton2->nextInFocusChain(), form.cxButton3);
    bool barFirst = true;
    // The walk follows the focus chain from the form up to cxButton1. Any tab-focusable widget
    // inside Panel2 met before it means the splitter's controls come first.
    for (QWidget *w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
        if (w == form.cxButton1)
            break;
        if (w->focusPolicy() & Qt::TabFocus && form.Panel2->isAncestorOf(w))
            barFirst = false;
    }
    QVERIFY(barFirst);
}

void TestFrame::splitterAndTabs()
{
    TForm17 form;
    form.resize(1032, 748);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // QRect::bottom is inclusive, so a bar that reaches the form's last row has bottom() equal to
    // height - 1.
    QCOMPARE(form.Panel1->geometry().bottom(), form.height() - 1);
    // Again inclusive: Panel2's last row plus one is Panel1's first row, so nothing lies between
    // them.
    QCOMPARE(form.Panel2->geometry().bottom() + 1, form.Panel1->y());
    QCOMPARE(form.SplitterMain->orientation(), Qt::Horizontal);
    QCOMPARE(form.Splitter2->orientation(), Qt::Vertical);
    // Found by their component names, each once.
    for (const char *name : {"Panel1", "Text3D1", "Label26", "cxButton1", "cxButton2", "cxButton3", "Panel2",
                             "LMD3PaneSplitCtrl1", "SplitterMain", "Splitter2", "bsSkinGroupBox1",
                             "bsSkinGroupBox2", "bsSkinPageControl1", "bsSkinTabSheet1", "bsSkinTabSheet2",
                             "bsSkinTabSheet3", "bsSkinTabSheet4", "bsSkinTabSheet5", "LMDSimplePanel1",
                             "LMDSimplePanel2", "LMDLabel1", "Image1", "LMDWebURLLabel1"})
        QVERIFY2(form.findChildren<QWidget *>(QLatin1String(name)).size() == 1, name);
    // The three-pane control fills Panel2 and holds both splitters.
    auto *split = form.findChild<QWidget *>(QStringLiteral("LMD3PaneSplitCtrl1"));
    QCOMPARE(split->parentWidget(), form.Panel2);
    // Panel2's rect is in Panel2's own coordinates, which is where its child's geometry is given.
    QCOMPARE(split->geometry(), form.Panel2->rect());
    QVERIFY(split->isAncestorOf(form.SplitterMain));
    QCOMPARE(form.SplitterMain->widget(0), form.bsSkinGroupBox1);
    QCOMPARE(form.SplitterMain->widget(1), form.Splitter2);
    QCOMPARE(form.Splitter2->widget(0), form.bsSkinGroupBox2);
    QCOMPARE(form.Splitter2->widget(1), form.bsSkinPageControl1);
    checkPanes(form);

    // Growing the window widens and heightens the third pane only.
    form.resize(1200, 900);
    // The wait lets the layout apply the resize. Getting the same numbers as before shows the
    // first two panes kept their size.
    QTest::qWait(10);
    checkPanes(form);

    QCOMPARE(form.bsSkinGroupBox1->title(), QStringLiteral("Больные"));
    QCOMPARE(form.bsSkinGroupBox2->title(), QStringLiteral("Результаты анализов"));
    // Controls in the panes and sheets keep the window's font.
    for (QWidget *place : {static_cast<QWidget *>(form.bsSkinGroupBox1),
                           static_cast<QWidget *>(form.bsSkinGroupBox2), form.bsSkinTabSheet1}) {
        // A new label takes its font from its parent chain. This shows what the pane or sheet
        // passes down, whatever style its own title has.
        auto *inside = new QLabel(QStringLiteral("x"), place);
        QCOMPARE(inside->font().family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(inside->font().pixelSize(), 11);
        QVERIFY(!inside->font().bold());
    }

    const QList<QPair<QWidget *, QString>> tabs = {
        {form.bsSkinTabSheet5, QStringLiteral("Результаты анализов")},
        {form.bsSkinTabSheet1, QStringLiteral("Электролиты.Водный обмен.")},
        {form.bsSkinTabSheet2, QStringLiteral("ОЦК.Белковый обмен")},
        {form.bsSkinTabSheet3, QStringLiteral("КЩС.Разное")},
        {form.bsSkinTabSheet4, QStringLiteral("Об авторе")},
    };
    // Comparing the count first rules out extra tabs beyond the five listed.
    QCOMPARE(form.bsSkinPageControl1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(form.bsSkinPageControl1->widget(i), tabs[i].first);
        QCOMPARE(form.bsSkinPageControl1->tabText(i), tabs[i].second);
    }
    // Index 0 is bsSkinTabSheet5, the same sheet the start-up test found current.
    QCOMPARE(form.bsSkinPageControl1->currentIndex(), 0);
}

void TestFrame::aboutTab()
{
    TForm17 form;
    QList<QUrl> opened;
    // The opener records each URL and reports success instead of opening anything, so the clicks
    // below can be checked.
    form.LMDWebURLLabel1->setOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    form.resize(1032, 748);
    form.show();
    form.bsSkinPageControl1->setCurrentWidget(form.bsSkinTabSheet4);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.LMDLabel1->text(), QStringLiteral("Korvanel 1.0"));
    // The 912x624 picture fills the 312x218 image only because scaled contents is on.
    QCOMPARE(QPixmap(QStringLiteral(":/korvanel/res/about.jpg")).size(), QSize(912, 624));
    QCOMPARE(form.Image1->size(), QSize(312, 218));
    QVERIFY(form.Image1->hasScaledContents());

    QCOMPARE(form.LMDSimplePanel2->pos(), QPoint(100, 21));
    QCOMPARE(form.LMDSimplePanel2->height(), 389);
    // Anchored right: a wider sheet makes the panel wider by as much.
    const int before = form.LMDSimplePanel2->width();
    form.resize(form.width() + 50, form.height());
    QTest::qWait(10);
    QCOMPARE(form.LMDSimplePanel2->width(), before + 50);

    QCOMPARE(form.LMDWebURLLabel1->text(), korvanel::kWebSite);
    QVERIFY(form.LMDWebURLLabel1->font().underline());
    QCOMPARE(form.LMDWebURLLabel1->activeColor(), QColor(255, 251, 240)); // cream while pressed
    QCOMPARE(form.LMDWebURLLabel1->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(form.LMDWebURLLabel1, Qt::LeftButton);
    // Exactly one opened URL, equal to kWebSite.
    QCOMPARE(opened, QList<QUrl>{QUrl(korvanel::kWebSite)});
    QVERIFY(opened.first().isValid());

    // Pressing on the link and letting go elsewhere opens nothing.
    QTest::mousePress(form.LMDWebURLLabel1, Qt::LeftButton);
    // Releasing at (-5, -5) is outside the label, so this press and release do not make a click.
    QTest::mouseRelease(form.LMDWebURLLabel1, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(opened.size(), 1);
}

void TestFrame::render()
{
    TForm17 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(20);
    form.resize(1032, 748); // the designed size, larger than the test screen's work area
    QTest::qWait(500);      // let the banner turn a little
    // The pictures are written to the working directory, which initTestCase set to the temporary
    // database's directory.
    QVERIFY(form.grab().save(QStringLiteral("render_korvanel_main.png")));
    form.bsSkinPageControl1->setCurrentWidget(form.bsSkinTabSheet4);
    QVERIFY(form.grab().save(QStringLiteral("render_korvanel_about.png")));

    TForm18 splash;
    // The timer is stopped first so the bar stays at 60 for the picture instead of advancing.
    splash.Timer1->stop();
    splash.ProgressBar1->setValue(60);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QVERIFY(splash.grab().save(QStringLiteral("render_korvanel_splash.png")));
    splash.hide();

    DialogScript dialogs;
    dialogs.answer(Button::Yes);
    form.close();
}

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    // Logical DPI is fixed at 96 so font sizes and the pixel geometry checked above do not depend
    // on the display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Tests close windows many times. Without this, closing the last visible window could quit the
    // application in the middle of the run.
    app.setQuitOnLastWindowClosed(false);
    TestFrame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frame.moc"

// Patients beyond the first ones, read while the splash runs, on damaged
// pages: the start-up ends with the error naming the table and the file,
// once, as when the file cannot be opened at all.
void TestFrame::damagedPatientsEndStartUp()
{
    // The recursive CTE counts i from 1 to 5000 and inserts that many patients, so FIO_KALF spans
    // many leaf pages beyond the first rows.
    testsupport::TempDb db(testsupport::readFile(QFINDTESTDATA("../schema.sql"))
                               + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                                " WHERE i < 5000) INSERT INTO FIO_KALF(IST, DATA, FIO, Diagnoz)"
                                                " SELECT i, '2020-01-01 00:00:00', 'Пациент ' || i, 'диагноз' FROM n;"),
                           QStringLiteral("Korvanel.mdb"));
    QList<int> leaves;
    {
        // The connection sits in its own block so it is closed before the file is overwritten
        // directly.
        platform::data::Connection c(db.path());
        // SQLite's dbstat table lists pages by number. Sorting descending and keeping three picks
        // the table's last three leaf pages.
        for (const auto &r : c.select(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'FIO_KALF'"
                                                     " AND pagetype = 'leaf' ORDER BY pageno DESC LIMIT 3"))
                                 .rows)
            leaves << r[0].toInt();
    }
    QCOMPARE(leaves.size(), 3);
    QFile f(db.path());
    QVERIFY(f.open(QIODevice::ReadWrite));
    for (int page : leaves) {
        // Pages are numbered from 1 and taken as 4096 bytes. For page 10 the write starts at 9 *
        // 4096 + 300 = 37164 and covers bytes 300 to 3999 of that page.
        f.seek(qint64(page - 1) * 4096 + 300);
        f.write(QByteArray(3700, '\xAB'));
    }
    f.close();
    // For this scope the working directory is the damaged copy's, so the main window opens that
    // copy.
    testsupport::CurrentDir in(db.dir());
    DialogScript dialogs;
    auto &app = static_cast<platform::Application &>(*qApp);
    korvanel::Forms forms = korvanel::createForms(app);
    forms.Form17->show(); // returns once the splash has run
    // QTRY_VERIFY polls, because the window may be hidden only by events handled after show()
    // returns.
    QTRY_VERIFY(!forms.Form17->isVisible());
    // Exactly one box, naming the table and the database's absolute path.
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("ADOTable1: Cannot open table \"FIO_KALF\" of database \"%1\": database disk "
                                        "image is malformed")
                             .arg(QFileInfo(db.path()).absoluteFilePath())});
}
