// Mestaval's window: the criteria page it opens on, the working page with
// its bottom bar, switching between them, the About tab, the web button and
// link, the fixed frame, and the Exit prompt on every way out.
// Leaves render_mestaval_criteria.png and render_mestaval_about.png in the
// working directory.

#include "opn.h"

#include "platform/guard.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/aboutpanel.h"
#include "platform/ui/label3d.h"
#include "platform/ui/ledlabel.h"
#include "platform/ui/shapebutton.h"
#include "platform/ui/webbutton.h"
#include "platform/ui/weblinklabel.h"

#include "platform/data/table.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <memory>

using platform::dialogs::Button;
using platform::ui::Label3D;
using testsupport::DialogScript;

namespace {

// The criteria labels' text colour is compared to this exactly, so even a slightly different shade
// of navy fails.
const QColor kNavy(0, 0, 128);

// Where a widget lies in the window.
QRect placeOf(const QWidget *w, const QWidget *window)
{
    // mapTo adds up the offsets of every parent up to the window, so widgets in different panels
    // can be compared in one frame: a label at (5, 5) inside a frame at (10, 40) lies at (15, 45).
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The window, shown, on a database of two patients.
struct Window {
    // Each test makes its own Window, so every test starts from a new form on the criteria page,
    // and the form goes away when the test ends.
    TForm1 form;
    Window()
    {
        form.show();
        // The form is made the active window before the wait, so the mouse clicks and key presses
        // in the tests reach it.
        QApplication::setActiveWindow(&form);
        // The result is kept, not asserted, so that the tests that need it can check it with
        // QVERIFY.
        exposed = QTest::qWaitForWindowExposed(&form);
    }
    bool exposed = false;
    void click(QAbstractButton *b) const { QTest::mouseClick(b, Qt::LeftButton); }
    void next() const { click(form.LMDShapeLabelButton1); }
    void back() const { click(form.LMDShapeLabelButton3); }
    // Each page test needs one panel visible and the other hidden, so a state with both panels
    // shown, or neither, counts as neither page.
    bool onCriteria() const { return form.Panel1->isVisible() && !form.Panel2->isVisible(); }
    bool onWorking() const { return form.Panel2->isVisible() && !form.Panel1->isVisible(); }
};

// CloseCall calls QWidget::close directly, while WindowSystem closes through the QWindow, the way
// the close box and Alt+F4 do.
enum class Way { CriteriaExit, WorkingExit, CloseCall, WindowSystem };

} // namespace

// Without these registrations, QTest::addColumn and QFETCH could not carry Way or Button in the
// data rows.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(platform::dialogs::Button)

class TestOpnWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The Russian locale matches the values the tests type with a decimal comma, such as "3,5"
        // and "38,5".
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // The database is made once for the whole test case and lives until cleanupTestCase, and
        // each Window opens it anew.
        db_ = std::make_unique<testsupport::WorkingDb>(testsupport::readFile(QFINDTESTDATA("../schema.sql")),
                                                       QStringLiteral("Mestaval.mdb"));
        // Two patients let switchingPagesChangesNothingElse move the current row from 0 to 1.
        db_->exec(QStringLiteral("INSERT INTO fio(fio) VALUES ('Иванов'), ('Петров');"));
    }
    void cleanupTestCase() { db_.reset(); }

    // QTest runs private slots in the order they are declared, so render runs last and saves its
    // images after every other check.
    void opensOnTheCriteriaPage();
    void criteriaPageFitsTheWindow();
    void workingPageAndBottomBar();
    void switchingPagesChangesNothingElse();
    void everyWayOutAsksOnce_data();
    void everyWayOutAsksOnce();
    void windowIsAFixedDialogFrame();
    void webButtonAndLinkOpenTheOneAddress();
    void webFailuresSayNothing();
    void aboutTab();
    void render();

private:
    std::unique_ptr<testsupport::WorkingDb> db_;
};

void TestOpnWindow::opensOnTheCriteriaPage()
{
    Window w;
    TForm1 &f = w.form;
    QVERIFY(w.exposed);
    QVERIFY(w.onCriteria());
    QCOMPARE(f.windowTitle(), QStringLiteral("Острая Почечная Недостаточность"));

    // The heading is compared to the character, including its trailing CR LF.
    QCOMPARE(f.LMDDockLabel1->text(), QStringLiteral("ДИАГНОСТИЧЕСКИЕ КРИТЕРИИ ОСТРОЙ ПОЧЕЧНОЙ НЕДОСТАТОЧНОСТИ\r\n"));
    QCOMPARE(f.LMDDockLabel1->effect(), Label3D::Effect::Raised);
    QCOMPARE(f.LMDDockLabel1->font().pixelSize(), 19);
    QVERIFY(f.LMDDockLabel1->alignment() & Qt::AlignHCenter);

    // Each text to the character: a blank and CR LF after each but the last,
    // which ends in a blank.
    const QList<QPair<QLabel *, QString>> criteria = {
        {f.Label1, QStringLiteral("Внезапное появление олигоанурии (менее 500 мл/сут, мочи), гиперазотемия, "
                                  "дисэлектролитемия (гипер К, Mg, Р; гипо Са, Na-емия), метаболического "
                                  "ацидоза вследствии: \r\n")},
        {f.Label2, QStringLiteral("1) шока (кардиогенного, септического, анафилактического и другого); \r\n")},
        {f.Label3, QStringLiteral("2) воспалительных и иммуновоспалительных заболеваний почек (острый "
                                  "гломерулонефрит, интерстициальный нефрит, \r\nострый пиелонефрит, системная "
                                  "красная волчанка и другие). \r\n")},
        {f.Label4, QStringLiteral("3) токсического воздействия (антибиотики, сульфаниламиды, алкоголь, тяжелые "
                                  "металлы и другие); \r\n")},
        {f.Label5, QStringLiteral("4) сосудистые обструкции (тромбоз, эмболия почечных артерий, тромбоз почечных "
                                  "вен и другие); \r\n")},
        {f.Label6, QStringLiteral("5) урологические обструкции (камни мочеточников, опухоль, гипертрофия "
                                  "предстательной железы и другие). ")},
    };
    // Each criterion label must match its text, wrap its words, be navy at 13 px and sit inside
    // Bevel1.
    for (const auto &[label, text] : criteria) {
        QCOMPARE(label->text(), text);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->palette().color(QPalette::WindowText), kNavy);
        QCOMPARE(label->font().pixelSize(), 13);
        QVERIFY(f.Bevel1->isAncestorOf(label));
    }
    // Latin Mg and Na among Cyrillic К, Р and Са, as the users know them.
    QVERIFY(f.Label1->text().contains(QStringLiteral("гипер \u041a, Mg, \u0420; гипо \u0421\u0430, Na-емия")));

    const QList<QPair<platform::ui::ShapeButton *, QString>> buttons = {
        {f.LMDShapeLabelButton1, QStringLiteral("Дальше")},
        {f.LMDShapeLabelButton2, QStringLiteral("Выход")},
    };
    for (const auto &[button, caption] : buttons) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->size(), QSize(113, 33));
        // Neither criteria button takes keyboard focus, and both share one size.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->isVisible());
    }
    // The right edge must be strictly left of the other button's left edge, so touching or
    // overlapping buttons fail.
    QVERIFY(placeOf(f.LMDShapeLabelButton1, &f).right() < placeOf(f.LMDShapeLabelButton2, &f).left());
}

// Every line of the title and the criteria shows whole, inside the window,
// over nothing else; the buttons stand under the frame.
void TestOpnWindow::criteriaPageFitsTheWindow()
{
    Window w;
    TForm1 &f = w.form;
    QVERIFY(w.exposed);
    const QRect frame = placeOf(f.Bevel1, &f);
    QVERIFY(f.rect().contains(frame));
    QVERIFY(placeOf(f.LMDDockLabel1, &f).bottom() < frame.top());
    // heightForWidth gives the height the wrapped text needs at the label's width, so a shorter
    // label would cut off its last lines.
    QVERIFY(f.LMDDockLabel1->height() >= f.LMDDockLabel1->heightForWidth(f.LMDDockLabel1->width()));
    // The rectangle starts null, so the first label has nothing to compare with; each later label
    // must start below the bottom of the one listed before it.
    QRect above;
    for (QLabel *l : {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5, f.Label6}) {
        const QRect r = placeOf(l, &f);
        QVERIFY2(frame.contains(r), qPrintable(l->objectName()));
        QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(l->objectName()));
        QVERIFY2(above.isNull() || r.top() > above.bottom(), qPrintable(l->objectName()));
        above = r;
    }
    for (QWidget *b : {f.LMDShapeLabelButton1, f.LMDShapeLabelButton2}) {
        QVERIFY(f.rect().contains(placeOf(b, &f)));
        // Both buttons must lie wholly inside the window and start below the frame's bottom edge.
        QVERIFY(placeOf(b, &f).top() > frame.bottom());
    }
}

void TestOpnWindow::workingPageAndBottomBar()
{
    Window w;
    TForm1 &f = w.form;
    w.next();
    QVERIFY(w.onWorking());
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
    QCOMPARE(f.PageControl1->tabText(0), QStringLiteral("Расчет инфузии"));
    QCOMPARE(f.PageControl1->tabPosition(), QTabWidget::South);

    // The bar: 41 px across the bottom of the page, under the page control.
    const QRect bar = placeOf(f.Panel3, &f);
    // The bar spans the full 688 px width and ends at the window's 402 px bottom, so it starts at
    // y = 402 - 41 = 361.
    QCOMPARE(bar, QRect(0, 402 - 41, 688, 41));
    QVERIFY(placeOf(f.PageControl1, &f).bottom() < bar.top());

    QCOMPARE(f.LMDShapeLabelButton3->text(), QStringLiteral("Назад"));
    QCOMPARE(f.LMDShapeLabelButton4->text(), QStringLiteral("Выход"));
    QCOMPARE(f.LMDShapeLabelButton3->size(), QSize(105, 33));
    QCOMPARE(f.LMDShapeLabelButton4->size(), QSize(105, 33));
    QCOMPARE(f.cxButton21->size(), QSize(41, 33));
    // The web button shows only an icon, so its tooltip is the only text it carries.
    QVERIFY(f.cxButton21->text().isEmpty() && !f.cxButton21->icon().isNull());
    QCOMPARE(f.cxButton21->toolTip(), QStringLiteral("Mestaval on the Web"));

    QCOMPARE(f.Label23->text(),
             QStringLiteral("Внимание!Расчеты производятся после восполнения ОЦК и нормализации ЦВД.При повышении "
                            "ЦВД выше 15 см и появлении отеков,объем инфузии снижают."));
    QCOMPARE(f.Label23->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(f.Label23->wordWrap());
    QCOMPARE(f.Label23->width(), 388);
    // At the fixed width of 388, the warning must be tall enough for all of its wrapped lines.
    QVERIFY(f.Label23->height() >= f.Label23->heightForWidth(388));

    // Left to right, each whole inside the bar, "Выход" at its right end.
    const QList<QWidget *> order = {f.LMDShapeLabelButton3, f.cxButton21, f.Label23, f.LMDShapeLabelButton4};
    // Each widget must lie wholly inside the bar and start to the right of the one before it in
    // the list.
    for (int i = 0; i < order.size(); ++i) {
        const QRect r = placeOf(order[i], &f);
        QVERIFY2(bar.contains(r), qPrintable(order[i]->objectName()));
        if (i > 0)
            QVERIFY2(placeOf(order[i - 1], &f).right() < r.left(), qPrintable(order[i]->objectName()));
    }
    // This allows at most 6 px between the right edge of Выход and the right edge of the bar.
    QVERIFY(bar.right() - placeOf(f.LMDShapeLabelButton4, &f).right() <= 6);
}

void TestOpnWindow::switchingPagesChangesNothingElse()
{
    Window w;
    TForm1 &f = w.form;
    // DialogScript records every dialog shown while it lives, and none is expected here.
    DialogScript dialogs;
    w.next();
    const mestaval::InfusionTab &t = f.infusionTab;
    const QList<QPair<QLineEdit *, QString>> typed = {
        {t.LabeledEdit1, QStringLiteral("70")}, {t.LabeledEdit2, QStringLiteral("1500")},
        {t.LabeledEdit3, QStringLiteral("500")}, {t.LabeledEdit4, QStringLiteral("130")},
        {t.LabeledEdit5, QStringLiteral("3,5")}, {t.LabeledEdit6, QStringLiteral("90")},
        {t.LabeledEdit7, QStringLiteral("-10")},
    };
    for (const auto &[box, text] : typed) {
        box->setFocus();
        // Ctrl+A selects the default text, so the typed value replaces it instead of joining it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // over the default value
        testsupport::typeText(box, text);
    }
    t.ComboBox1->setCurrentText(QStringLiteral("35"));
    t.ComboBox2->setCurrentText(QStringLiteral("38,5"));
    // With these inputs, the tab's button fills the readouts without a dialog, and the first
    // readout shows 3600.
    w.click(t.LMDShapeLabelButton5);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(t.readout(1)->text(), QStringLiteral("3600"));
    // A half-typed value and the second patient as the current row.
    t.LabeledEdit1->setFocus();
    // setFocus without a Tab reason selects nothing, so the cursor stays after "70" and the field
    // becomes "705" without a new calculation.
    testsupport::typeText(t.LabeledEdit1, QStringLiteral("5"));
    f.ADOTable1->next();

    // This snapshot of all 15 readouts is taken before any switch, and every round must reproduce
    // it.
    QStringList results;
    for (int n = 1; n <= 15; ++n)
        results << t.readout(n)->text();

    // Sheets are visited in the order 0, 2, 1, so the test shows that going back and forward keeps
    // whichever sheet was current, not just the first one.
    for (int sheet : {0, 2, 1}) {
        f.PageControl1->setCurrentIndex(sheet);
        w.back();
        QVERIFY(w.onCriteria());
        w.next();
        QVERIFY(w.onWorking());
        QCOMPARE(f.PageControl1->currentIndex(), sheet);
        QCOMPARE(t.LabeledEdit1->text(), QStringLiteral("705"));
        for (const auto &[box, text] : typed.mid(1))
            QCOMPARE(box->text(), text);
        QCOMPARE(t.ComboBox1->currentText(), QStringLiteral("35"));
        QCOMPARE(t.ComboBox2->currentText(), QStringLiteral("38,5"));
        QStringList now;
        for (int n = 1; n <= 15; ++n)
            now << t.readout(n)->text();
        QCOMPARE(now, results);
        // Row 1 is the second patient, moved to before the snapshot.
        QCOMPARE(f.ADOTable1->currentRow(), 1);
    }
    QVERIFY(dialogs.shown.isEmpty());
}

void TestOpnWindow::everyWayOutAsksOnce_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("working"); // on the working page, else the criteria page
    QTest::addColumn<Button>("answer");
    QTest::addColumn<bool>("stays");

    const struct {
        const char *name;
        Way way;
        bool working;
    } ways[] = {
        {"Выход of the criteria page", Way::CriteriaExit, false},
        {"Выход of the bottom bar", Way::WorkingExit, true},
        {"close() on the criteria page", Way::CloseCall, false},
        // The close box, Alt+F4 and the system menu: the window system's close.
        {"close box on the criteria page", Way::WindowSystem, false},
        {"close box on the working page", Way::WindowSystem, true},
    };
    // Each way gets two rows: No keeps the window open and Yes closes it.
    for (const auto &w : ways) {
        QTest::addRow("%s, No", w.name) << w.way << w.working << Button::No << true;
        QTest::addRow("%s, Yes", w.name) << w.way << w.working << Button::Yes << false;
    }
    // Button::None stands for dismissing the prompt with Esc, which must keep the window open just
    // as No does.
    QTest::addRow("Esc to the prompt") << Way::WorkingExit << true << Button::None << true;
}

void TestOpnWindow::everyWayOutAsksOnce()
{
    QFETCH(Way, way);
    QFETCH(bool, working);
    QFETCH(Button, answer);
    QFETCH(bool, stays);

    Window w;
    TForm1 &f = w.form;
    if (working) {
        w.next();
        // TabSheet3 is not the first sheet, so a window that stays open can be shown to keep its
        // tab as well.
        f.PageControl1->setCurrentWidget(f.TabSheet3);
    }
    // The script is made after the window is set up and is given its answer before the way out, so
    // it records only the exit prompt.
    DialogScript dialogs;
    dialogs.answer(answer);
    switch (way) {
    case Way::CriteriaExit:
        w.click(f.LMDShapeLabelButton2);
        break;
    case Way::WorkingExit:
        w.click(f.LMDShapeLabelButton4);
        break;
    case Way::CloseCall:
        f.close();
        break;
    case Way::WindowSystem:
        f.windowHandle()->close();
        break;
    }

    // The platform's confirmation, asked once.
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Вы действительно хотите выйти из программы?")});
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Confirm"));

    // The window stays visible exactly when the answer keeps it open.
    QCOMPARE(f.isVisible(), stays);
    if (stays) {
        QCOMPARE(w.onWorking(), working);
        QCOMPARE(w.onCriteria(), !working);
        if (working)
            QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet3);
    }
}

void TestOpnWindow::windowIsAFixedDialogFrame()
{
    Window w;
    TForm1 &f = w.form;
    // Equal minimum and maximum sizes fix the window at 688 x 402.
    QCOMPARE(f.size(), QSize(688, 402));
    QCOMPARE(f.minimumSize(), QSize(688, 402));
    QCOMPARE(f.maximumSize(), QSize(688, 402));
    const Qt::WindowFlags flags = f.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(f.geometry().center(), f.screen()->geometry().center());

    // The resize, maximize and minimize requests must each leave the size at 688 x 402 and the
    // window neither maximized nor minimized; the 20 ms waits let the window system act first.
    f.resize(900, 700);
    f.showMaximized();
    QTest::qWait(20);
    QCOMPARE(f.size(), QSize(688, 402));
    QVERIFY(!(f.windowState() & Qt::WindowMaximized));
    f.showMinimized();
    QTest::qWait(20);
    QVERIFY(!(f.windowState() & Qt::WindowMinimized));
    QCOMPARE(f.size(), QSize(688, 402));
}

void TestOpnWindow::webButtonAndLinkOpenTheOneAddress()
{
    Window w;
    TForm1 &f = w.form;
    QList<QUrl> opened;
    // The recorder replaces the real opener, so no browser starts; returning true reports a
    // successful open.
    const auto record = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    f.cxButton21->setOpener(record);
    f.LMDWebURLLabel1->setOpener(record);
    w.next();
    w.click(f.cxButton21);
    // The link lives on TabSheet3, so that sheet is shown before the link is clicked.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QTest::mouseClick(f.LMDWebURLLabel1, Qt::LeftButton);
    // The button and then the link must each report kWebSite exactly once, in click order.
    QCOMPARE(opened, (QList<QUrl>{QUrl(mestaval::kWebSite), QUrl(mestaval::kWebSite)}));
    QCOMPARE(f.LMDWebURLLabel1->text(), mestaval::kWebSite);
    QVERIFY(opened.first().isValid() && opened.first().scheme() == QLatin1String("https"));
}

// The web button says nothing and changes nothing when the desktop cannot
// open the address; the link turns disabled, also without a word.
void TestOpnWindow::webFailuresSayNothing()
{
    Window w;
    TForm1 &f = w.form;
    DialogScript dialogs;
    int tries = 0;
    // The first opener fails by returning false and the second by throwing; both attempts must be
    // counted while the click shows nothing and leaves the button enabled.
    f.cxButton21->setOpener([&](const QUrl &) {
        ++tries;
        return false;
    });
    w.next();
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    w.click(f.cxButton21);
    f.cxButton21->setOpener([&](const QUrl &) -> bool {
        ++tries;
        throw std::runtime_error("no browser");
    });
    w.click(f.cxButton21);
    QCOMPARE(tries, 2);
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(f.cxButton21->isEnabled());
    QVERIFY(w.onWorking());
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet3);

    // Unlike the button, the link turns disabled after a failed open.
    f.LMDWebURLLabel1->setOpener([](const QUrl &) { return false; });
    QTest::mouseClick(f.LMDWebURLLabel1, Qt::LeftButton);
    QVERIFY(!f.LMDWebURLLabel1->isEnabled());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestOpnWindow::aboutTab()
{
    Window w;
    TForm1 &f = w.form;
    w.next();
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    // The short wait processes pending events, so the tab's layout is in place before its geometry
    // is read.
    QTest::qWait(10);

    QCOMPARE(f.PageControl1->tabText(2), QStringLiteral("Об авторе"));
    // The outer panel must fill the whole tab.
    QCOMPARE(f.LMDSimplePanel1->geometry(), f.TabSheet3->rect());
    QCOMPARE(f.LMDSimplePanel1->fillColor(), QColor(0, 0, 128));
    QCOMPARE(f.LMDSimplePanel2->fillColor(), platform::ui::AboutPanel::kHotLight);
    QCOMPARE(f.LMDSimplePanel2->borderColor(), platform::ui::AboutPanel::kSkyBlue);
    QCOMPARE(f.LMDSimplePanel2->borderWidth(), 5);

    QCOMPARE(f.LMDLabel1->text(), QStringLiteral("Mestaval"));
    QCOMPARE(f.LMDLabel1->effect(), Label3D::Effect::Sunken);
    QCOMPARE(f.LMDLabel1->font().pixelSize(), 40);
    // The 912 x 624 resource is shown scaled into the 266 x 178 image.
    QCOMPARE(QImage(QStringLiteral(":/mestaval/res/about.jpg")).size(), QSize(912, 624));
    QCOMPARE(f.Image1->size(), QSize(266, 178));
    QVERIFY(f.Image1->hasScaledContents() && !f.Image1->pixmap().isNull());

    // The four text lines are expected to be LMDLabel2 to LMDLabel5, in that order.
    const QList<Label3D *> &lines = f.LMDSimplePanel1->lines();
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i]->objectName(), QStringLiteral("LMDLabel%1").arg(i + 2));
        QVERIFY(!lines[i]->text().isEmpty());
        QVERIFY(lines[i]->font().pixelSize() >= 16 && lines[i]->font().pixelSize() <= 20);
        QVERIFY(lines[i]->effect() != Label3D::Effect::Flat);
    }
    QVERIFY(f.LMDWebURLLabel1->font().underline());
    QCOMPARE(f.LMDWebURLLabel1->linkColor(), QColor(Qt::white));
    QCOMPARE(f.LMDWebURLLabel1->cursor().shape(), Qt::PointingHandCursor);

    // In the room the tab leaves: everything whole inside the inner panel,
    // one under the other, the link beside the last line.
    QList<QWidget *> rows{f.LMDLabel1, f.Image1};
    // Rows run title, image, then the four lines, each below the one before and inside the inner
    // panel's contents rectangle.
    for (Label3D *l : lines)
        rows << l;
    const QRect inner = f.LMDSimplePanel2->contentsRect();
    for (int i = 0; i < rows.size(); ++i) {
        const QRect r = rows[i]->geometry();
        QVERIFY2(inner.contains(r), qPrintable(rows[i]->objectName()));
        // The image is exempt from the size-hint check because it is shown scaled.
        if (rows[i] != f.Image1)
            QVERIFY2(r.height() >= rows[i]->sizeHint().height() && r.width() >= rows[i]->sizeHint().width(),
                     qPrintable(rows[i]->objectName()));
        if (i > 0)
            QVERIFY2(rows[i - 1]->geometry().bottom() < r.top(), qPrintable(rows[i]->objectName()));
    }
    const QRect link = f.LMDWebURLLabel1->geometry();
    QVERIFY(inner.contains(link));
    // The link must stand to the right of the last line and overlap it vertically.
    QVERIFY(link.left() > lines.last()->geometry().right());
    QVERIFY(link.top() < lines.last()->geometry().bottom() && link.bottom() > lines.last()->geometry().top());
}

void TestOpnWindow::render()
{
    Window w;
    TForm1 &f = w.form;
    // grab renders the form to a pixmap, and save returns false if the file cannot be written to
    // the working directory.
    QVERIFY(f.grab().save(QStringLiteral("render_mestaval_criteria.png")));
    w.next();
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QVERIFY(f.grab().save(QStringLiteral("render_mestaval_about.png")));
}

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    // AA_Use96Dpi makes pixel measurements, such as 688 x 402 and 41 px bars, come out the same on
    // any screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Closing a test window, as the Yes answers do, must not end the application while tests
    // remain.
    app.setQuitOnLastWindowClosed(false);
    TestOpnWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opn_window.moc"
