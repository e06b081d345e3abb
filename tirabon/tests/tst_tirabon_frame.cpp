// Tirabon's window: the criteria page it opens on, the switch to the
// working page and back, the bottom bar, the About tab, the fixed frame and
// the Exit prompt on every way out.

#include "gluc.h"

#include "platform/data/table.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/aboutpanel.h"
#include "platform/ui/label3d.h"
#include "platform/ui/shapebutton.h"
#include "platform/ui/stringgrid.h"
#include "platform/ui/webbutton.h"
#include "platform/ui/weblinklabel.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <memory>

using platform::data::DataSetState;
using platform::ui::Label3D;
using platform::ui::StringGrid;
using testsupport::Button;
using testsupport::DialogScript;

namespace {

// The main form on a database in a temporary working directory.
struct Fixture {
    // Each patient has one result and no readings are inserted.
    testsupport::TempDb db{testsupport::readFile(QFINDTESTDATA("../schema.sql")), tirabon::kDatabaseFile};
    QString oldDir = QDir::currentPath();
    std::unique_ptr<TForm1> form;

    Fixture()
    {
        db.exec(QStringLiteral("INSERT INTO gl1(fio, m) VALUES ('Ivanov', 80), ('Petrov', 72.5);"
                               "INSERT INTO gl2(idgl, data, gluc) VALUES (1, '2004-03-01 00:00:00', 12.5),"
                               " (2, '2004-03-02 00:00:00', 9.1);"));
        // The form is created only after the working directory switches to the temporary
        // database's directory, and it is destroyed before the directory switches back.
        QDir::setCurrent(db.dir());
        form = std::make_unique<TForm1>();
    }
    ~Fixture()
    {
        form.reset();
        QDir::setCurrent(oldDir);
    }
    void show()
    {
        form->show();
        // Waits until the window is active, since the key clicks and focus checks below need a
        // focused window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // The two pages are told apart only by which of Panel1 and Panel2 is visible; each predicate
    // also requires the other panel to be hidden.
    bool onCriteriaPage() const { return form->Panel1->isVisible() && !form->Panel2->isVisible(); }
    bool onWorkingPage() const { return form->Panel2->isVisible() && !form->Panel1->isVisible(); }
};

// Ways of leaving the window, and the page each is tried on.
enum class Way { CriteriaExit, BarExit, CloseCall, WindowSystem };

// Rows 0 to 2 of one criteria grid, columns 0 to 4.
using GridTexts = QList<QStringList>;

} // namespace

// Registering these types lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(testsupport::Button)
Q_DECLARE_METATYPE(GridTexts)

class TestFrame : public QObject {
    Q_OBJECT

private slots:
    void criteriaGridsHoldTheirTextsReadOnly_data();
    void criteriaGridsHoldTheirTextsReadOnly();
    void criteriaPageLayout();
    void pagesSwitchAndKeepWhatTheyHold();
    void everyWayOutAsksOnce_data();
    void everyWayOutAsksOnce();
    void fixedFrame();
    void shapeButtonsOutOfTheTabOrder();
    void bottomBarAndWebButton();
    void aboutTab();
};

void TestFrame::criteriaGridsHoldTheirTextsReadOnly_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<GridTexts>("texts");
    // Row 0 of each grid has column 0 blank, then venous and capillary twice: the first pair under
    // whole blood, the second under plasma, matching where criteriaPageLayout places Label3 and
    // Label4.
    const QStringList header{QString(), QStringLiteral("венозная"), QStringLiteral("капиллярная"),
                             QStringLiteral("венозная"), QStringLiteral("капиллярная")};
    const QString fasting = QStringLiteral("натощак");
    const QString load = QStringLiteral("ч-з 2 часа после нагрузки");
    // Only the first column's width differs between the grids (134, 135 and 137); the other four
    // widths are shared.
    QTest::newRow("Сахарный диабет")
        << "StringGrid1" << 134
        << GridTexts{header,
                     {fasting, ">=6,1", ">=6,1", ">=7,0", ">=7,0"},
                     {load, ">=10,0", ">=11,1", ">=11,1", ">=12,2"}};
    QTest::newRow("Нарушенная толерантность к глюкозе")
        << "StringGrid2" << 135
        << GridTexts{header,
                     {fasting, "<6,1", "<6,1", "<7,0", "<7,0"},
                     {load, QStringLiteral(">=6,7 и <10,0"), QStringLiteral(">=7,8 и <11,1"),
                      QStringLiteral(">=7,8 и <11,1"), QStringLiteral(">=8,9 и <12,2")}};
    QTest::newRow("Нарушенная гликемия натощак")
        << "StringGrid3" << 137
        << GridTexts{header,
                     {fasting, QStringLiteral(">=5,6 и <6,1"), QStringLiteral(">=5,6 и <6,1"),
                      QStringLiteral(">=6,1 и <7,0"), QStringLiteral(">=6,1 и <7,0")},
                     {load, "<6,7", "<7,8", "<7,8", "<8,9"}};
}

void TestFrame::criteriaGridsHoldTheirTextsReadOnly()
{
    QFETCH(QString, grid);
    QFETCH(int, firstColumn);
    QFETCH(GridTexts, texts);
    Fixture fx;
    fx.show();
    auto *g = fx.form->findChild<StringGrid *>(grid);
    QVERIFY(g);
    QCOMPARE(g->columnCount(), 5);
    QCOMPARE(g->rowCount(), 3);
    // cell takes the column first and then the row, the reverse of the row-first model index and
    // item calls below.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            QCOMPARE(g->cell(col, row), texts[row][col]);
    // The conjunction is the Cyrillic letter between single blanks; the
    // signs are plain ASCII.
    for (const QStringList &row : texts)
        for (const QString &t : row) {
            // Decimals are written with a comma, never a dot.
            QVERIFY(!t.contains(QLatin1Char('.')));
            // In a two-sided bound such as ">=6,7 и <10,0", the only two blanks are the ones
            // around the conjunction.
            if (t.contains(QStringLiteral(" и ")))
                QCOMPARE(t.count(QLatin1Char(' ')), 2);
            // Every character is ASCII or in the lowercase Cyrillic range U+0430 to U+044F, which
            // rules out, for instance, a single ≥ sign in place of >=.
            for (QChar c : t)
                QVERIFY2(c.unicode() < 0x80 || (c >= QChar(0x0430) && c <= QChar(0x044F)), qPrintable(t));
        }

    // Widths as designed, every cell whole in view, nothing to scroll.
    const QList<int> widths{firstColumn, 117, 119, 125, 118};
    for (int c = 0; c < 5; ++c) {
        // The widths are exact pixel values, so any change to the grid's column widths fails here.
        QCOMPARE(g->columnWidth(c), widths[c]);
        for (int r = 0; r < 2; ++r)
            QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(r, c))));
    }
    QCOMPARE(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(g->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Fixed cells take the palette's Button colour, and ordinary cells take its ToolTipBase
    // colour.
    QCOMPARE(g->fixedColor(), g->palette().color(QPalette::Button));
    QCOMPARE(g->cellColor(), g->palette().color(QPalette::ToolTipBase));

    // Selectable, but no key or click opens an editor.
    g->setFocus();
    g->setCurrentCell(1, 1);
    QCOMPARE(g->selectedItems().size(), 1);
    // F2, a typed digit, Return and a double-click are the usual ways to start editing. None of
    // them may create a QLineEdit inside the grid or change a cell.
    QTest::keyClick(g, Qt::Key_F2);
    QTest::keyClick(g, Qt::Key_5);
    QTest::keyClick(g, Qt::Key_Return);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    QVERIFY(g->findChildren<QLineEdit *>().isEmpty()); // no cell editor opened
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            QCOMPARE(g->cell(col, row), texts[row][col]);
            if (row > 0)
                QVERIFY(!(g->item(row - 1, col)->flags() & Qt::ItemIsEditable));
        }
}

void TestFrame::criteriaPageLayout()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    fx.show();
    QVERIFY(fx.onCriteriaPage());

    QCOMPARE(f.LMDDockLabel1->text(), QStringLiteral("Критерии нарушения углеводного обмена (ВОЗ,1999)"));
    QCOMPARE(f.LMDDockLabel1->effect(), Label3D::Effect::Raised);
    QCOMPARE(f.LMDDockLabel1->font().pixelSize(), 21);
    QCOMPARE(f.LMDDockLabel1->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(f.Bevel1->geometry().contains(f.LMDDockLabel1->geometry()));

    // Expected text and colour for each label: the two column headings in navy (0, 0, 128), the
    // three category headings in red, and the rest in the form's own text colour.
    const struct {
        QLabel *label;
        const char *text;
        QColor color;
    } labels[] = {
        {f.Label1, "Время проведения теста", QColor(0, 0, 128)},
        {f.Label2, "Концентрация глюкозы,ммоль/л", QColor(0, 0, 128)},
        {f.Label3, "Цельная кровь", f.palette().color(QPalette::WindowText)},
        {f.Label4, "Плазма", f.palette().color(QPalette::WindowText)},
        {f.Label5, "Сахарный диабет", QColor(Qt::red)},
        {f.Label6, "Нарушенная толерантность к глюкозе", QColor(Qt::red)},
        {f.Label7, "Нарушенная гликемия натощак", QColor(Qt::red)},
        {f.Label8, "Нагрузка: прием 75 г глюкозы в 300 мл воды в течении 3-5 минут",
         f.palette().color(QPalette::WindowText)},
    };
    for (const auto &l : labels) {
        QCOMPARE(l.label->text(), QString::fromUtf8(l.text));
        QCOMPARE(l.label->palette().color(QPalette::WindowText), l.color);
        // Whole: no text wider than its label.
        const QFontMetrics fm(l.label->font());
        // Only single-line labels are measured, because a word-wrapped label may need more than
        // one line, so its advance is not compared with its width.
        if (!l.label->wordWrap())
            QVERIFY2(fm.horizontalAdvance(l.label->text()) <= l.label->contentsRect().width(), l.text);
        QVERIFY(f.Bevel2->geometry().contains(l.label->geometry()));
    }
    // Two lines in its cell.
    QVERIFY(f.Label1->wordWrap());
    // At its own width, Label1 needs more than one line's height yet still fits its height; that
    // is how two lines are confirmed.
    QVERIFY(f.Label1->heightForWidth(f.Label1->width()) > QFontMetrics(f.Label1->font()).height());
    QVERIFY(f.Label1->heightForWidth(f.Label1->width()) <= f.Label1->height());
    QCOMPARE(f.Label5->font().pixelSize(), 13);

    // The band over the columns: Label1 over column 0, Label2 over columns
    // 1 to 4, Label3 and Label4 over the whole-blood and plasma pairs.
    const auto columnsX = [&](int from, int to) {
        // visualRect is in viewport coordinates. Adding the viewport's origin in Panel1 turns the
        // columns' left and right edges into Panel1 x values.
        const QRect first = f.StringGrid1->visualRect(f.StringGrid1->model()->index(0, from));
        const QRect last = f.StringGrid1->visualRect(f.StringGrid1->model()->index(0, to));
        const QPoint origin = f.StringGrid1->viewport()->mapTo(f.Panel1, QPoint(0, 0));
        return qMakePair(origin.x() + first.left(), origin.x() + last.right());
    };
    const auto covers = [&](QWidget *w, int from, int to) {
        const auto [left, right] = columnsX(from, to);
        // A widget covers the columns when its centre is within 3 pixels of their midpoint. For
        // example, edges at 150 and 630 give a midpoint of 390, so a centre from 387 to 393
        // passes.
        return qAbs(w->geometry().center().x() - (left + right) / 2) <= 3;
    };
    QVERIFY(covers(f.Bevel4, 0, 0));
    QVERIFY(covers(f.Label1, 0, 0));
    QVERIFY(covers(f.Label2, 1, 4));
    QVERIFY(covers(f.Label3, 1, 2));
    QVERIFY(covers(f.Label4, 3, 4));
    // Label2 sits above Label3, forming the two-tier heading over the grid.
    QVERIFY(f.Label2->y() < f.Label3->y());
    QVERIFY(f.Bevel3->geometry().bottom() < f.Label5->y());

    // Top to bottom without overlap, all inside the large frame; the
    // buttons under it, at its sides.
    QWidget *column[] = {f.Bevel3, f.Label5, f.StringGrid1, f.Label6, f.StringGrid2,
                         f.Label7, f.StringGrid3, f.Label8};
    // Each widget's top must lie below the bottom of the one before it, starting from Bevel2's
    // top, and each must lie inside Bevel2.
    int bottom = f.Bevel2->y();
    for (QWidget *w : column) {
        QVERIFY2(w->y() > bottom, qPrintable(w->objectName()));
        QVERIFY2(f.Bevel2->geometry().contains(w->geometry()), qPrintable(w->objectName()));
        bottom = w->geometry().bottom();
    }
    for (auto *b : {f.LMDShapeLabelButton1, f.LMDShapeLabelButton2}) {
        QCOMPARE(b->size(), QSize(145, 33));
        QVERIFY(b->y() > f.Bevel2->geometry().bottom());
        QVERIFY(f.Panel1->rect().contains(b->geometry()));
    }
    QCOMPARE(f.LMDShapeLabelButton1->text(), QStringLiteral("Дальше"));
    QCOMPARE(f.LMDShapeLabelButton2->text(), QStringLiteral("Выход"));
    QVERIFY(f.LMDShapeLabelButton1->x() < f.LMDShapeLabelButton2->x());
}

// "Назад" and "Дальше" change the page and nothing else: the tab, the
// current patient and a value being typed stay as they were.
void TestFrame::pagesSwitchAndKeepWhatTheyHold()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    fx.show();
    DialogScript dialogs;
    QVERIFY(fx.onCriteriaPage());

    // Дальше opens the working page on its first tab, with Panel2 filling the whole client area.
    QTest::mouseClick(f.LMDShapeLabelButton1, Qt::LeftButton);
    QVERIFY(fx.onWorkingPage());
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
    QCOMPARE(f.Panel2->geometry(), f.rect());

    f.PageControl1->setCurrentWidget(f.TabSheet7);
    // The last patient is put into edit with a new weight but not posted, and the current result's
    // id is noted, so the round trip can show that none of this was lost.
    f.ADOTable1->last();
    f.ADOTable1->edit();
    f.ADOTable1m->setText(QStringLiteral("75"));
    const QVariant result = f.ADOTable2id->value();

    // Назад on the bottom bar leaves the working page, and Дальше later brings it back.
    QTest::mouseClick(f.LMDShapeLabelButton3, Qt::LeftButton);
    QVERIFY(fx.onCriteriaPage());
    QCOMPARE(f.Panel1->geometry(), f.rect());
    QTest::mouseClick(f.LMDShapeLabelButton1, Qt::LeftButton);
    QVERIFY(fx.onWorkingPage());
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet7);
    // The table is still in Edit: switching pages neither posts nor cancels the pending change.
    QCOMPARE(f.ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(f.ADOTable1fio->asString(), QStringLiteral("Petrov"));
    QCOMPARE(f.ADOTable1m->asFloat(), 75.0);
    QCOMPARE(f.ADOTable2id->value(), result);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestFrame::everyWayOutAsksOnce_data()
{
    // Each way out is paired with both answers. The last row answers with no button, which is the
    // answer given when the prompt is dismissed with Esc.
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("working"); // tried on the working page
    QTest::addColumn<Button>("answer");
    const struct {
        const char *name;
        Way way;
        bool working;
    } ways[] = {
        {"Выход on the criteria page", Way::CriteriaExit, false},
        {"Выход on the bottom bar", Way::BarExit, true},
        {"close() on the criteria page", Way::CloseCall, false},
        // The close box and Alt+F4 reach the window as the window system's close.
        {"close box on the criteria page", Way::WindowSystem, false},
        {"close box on the working page", Way::WindowSystem, true},
    };
    for (const auto &w : ways) {
        QTest::addRow("%s, Yes", w.name) << w.way << w.working << Button::Yes;
        QTest::addRow("%s, No", w.name) << w.way << w.working << Button::No;
    }
    QTest::addRow("prompt dismissed with Esc") << Way::WindowSystem << true << Button::None;
}

void TestFrame::everyWayOutAsksOnce()
{
    QFETCH(Way, way);
    QFETCH(bool, working);
    QFETCH(Button, answer);
    Fixture fx;
    TForm1 &f = *fx.form;
    fx.show();
    // On the working page a tab other than the first is picked, so a refused exit can be seen to
    // keep it.
    if (working) {
        QTest::mouseClick(f.LMDShapeLabelButton1, Qt::LeftButton);
        f.PageControl1->setCurrentIndex(1);
    }

    // The script is set up after the page switch, and it answers the next box with the row's
    // button.
    DialogScript dialogs;
    dialogs.answer(answer);
    switch (way) {
    case Way::CriteriaExit: QTest::mouseClick(f.LMDShapeLabelButton2, Qt::LeftButton); break;
    case Way::BarExit: QTest::mouseClick(f.LMDShapeLabelButton4, Qt::LeftButton); break;
    // close() on the widget and a close on its native window, as the window system sends it, must
    // each end in the same single prompt.
    case Way::CloseCall: f.close(); break;
    case Way::WindowSystem: f.windowHandle()->close(); break;
    }

    // Exactly one box appears, whatever the way out and whatever the answer.
    QCOMPARE(dialogs.shown.size(), 1);
    const testsupport::Box &box = dialogs.shown.first();
    QCOMPARE(box.kind, platform::dialogs::Kind::MessageDlg);
    QCOMPARE(box.caption, QStringLiteral("Confirm"));
    QCOMPARE(box.text, QStringLiteral("Вы действительно хотите выйти из программы?"));
    QCOMPARE(box.buttons, (QList<Button>{Button::Yes, Button::No}));

    // Only Yes closes. No and a dismissed prompt leave the window on the page and tab it was on,
    // with the grids untouched.
    const bool stays = answer != Button::Yes;
    QCOMPARE(f.isVisible(), stays);
    if (stays) {
        QCOMPARE(working ? fx.onWorkingPage() : fx.onCriteriaPage(), true);
        if (working)
            QCOMPARE(f.PageControl1->currentIndex(), 1);
        QCOMPARE(f.StringGrid3->cell(4, 2), QStringLiteral("<8,9"));
    }
}

void TestFrame::fixedFrame()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    fx.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Tirabon"));
    // Its own 32 x 32 icon, not the platform's default.
    QCOMPARE(f.windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    // Equal minimum and maximum sizes fix the window at 755 by 514.
    QCOMPARE(f.size(), QSize(755, 514));
    QCOMPARE(f.minimumSize(), QSize(755, 514));
    QCOMPARE(f.maximumSize(), QSize(755, 514));
    const Qt::WindowFlags flags = f.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The frame, decorations included, is centred on its screen to within one pixel either way.
    const QPoint offCentre = f.frameGeometry().center() - f.screen()->geometry().center();
    QVERIFY(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1);

    // A larger resize is clamped back by the size limits.
    f.resize(900, 600);
    QCOMPARE(f.size(), QSize(755, 514));
    f.setWindowState(Qt::WindowMaximized);
    // Maximizing is refused. QTRY_COMPARE polls because a state change through the window system
    // need not take effect at once.
    QTRY_COMPARE(f.windowState(), Qt::WindowNoState);
    QCOMPARE(f.size(), QSize(755, 514));
}

void TestFrame::shapeButtonsOutOfTheTabOrder()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    fx.show();
    const QList<platform::ui::ShapeButton *> shapes{f.LMDShapeLabelButton1, f.LMDShapeLabelButton2,
                                                    f.LMDShapeLabelButton3, f.LMDShapeLabelButton4};
    // Round the page until back at the start; a grid keeps Tab for its
    // cells and may end the round there.
    const auto tabAround = [&] {
        QSet<QWidget *> reached;
        QWidget *start = QApplication::focusWidget();
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
            if (QApplication::focusWidget() == start)
                break;
        }
        return reached;
    };

    // On the criteria page, the round starts in the first grid and must reach the third.
    f.StringGrid1->setFocus();
    QSet<QWidget *> reached = tabAround();
    QVERIFY(reached.contains(f.StringGrid1) && reached.contains(f.StringGrid3));
    for (auto *b : shapes)
        QVERIFY(!reached.contains(b));

    // On the working page, the round starts on the tab bar and must reach the web button, which,
    // unlike the shape buttons, takes focus.
    QTest::mouseClick(f.LMDShapeLabelButton1, Qt::LeftButton);
    f.PageControl1->tabBar()->setFocus();
    reached = tabAround();
    QVERIFY(reached.contains(f.cxButton21));
    for (auto *b : shapes)
        QVERIFY(!reached.contains(b));
    // The shape buttons stay out of the round because none of them accepts focus at all.
    for (auto *b : shapes)
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

void TestFrame::bottomBarAndWebButton()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    fx.show();
    QTest::mouseClick(f.LMDShapeLabelButton1, Qt::LeftButton);

    // The bottom bar spans the whole 755-pixel width, and its 49 pixels sit at the form's bottom
    // edge.
    QCOMPARE(f.Panel3->height(), 49);
    QCOMPARE(f.Panel3->width(), 755);
    QCOMPARE(f.Panel3->geometry().bottom(), f.rect().bottom());
    QCOMPARE(f.LMDShapeLabelButton3->text(), QStringLiteral("Назад"));
    QCOMPARE(f.LMDShapeLabelButton4->text(), QStringLiteral("Выход"));
    for (auto *b : {f.LMDShapeLabelButton3, f.LMDShapeLabelButton4})
        QCOMPARE(b->size(), QSize(145, 33));
    // From left to right come Назад, the web button, then Выход, whose right edge lies within 16
    // pixels of the bar's right end.
    QVERIFY(f.LMDShapeLabelButton3->geometry().right() < f.cxButton21->x());
    QVERIFY(f.cxButton21->geometry().right() < f.LMDShapeLabelButton4->x());
    QVERIFY(f.LMDShapeLabelButton4->geometry().right() > f.Panel3->width() - 16);
    QCOMPARE(f.cxButton21->size(), QSize(41, 33));
    // The web button shows no text; its tooltip is its only label.
    QVERIFY(f.cxButton21->text().isEmpty());
    QCOMPARE(f.cxButton21->toolTip(), QStringLiteral("Tirabon on the Web"));

    // The patient pane on the left, the page control beside it.
    QCOMPARE(f.Panel5->width(), 208);
    QCOMPARE(f.Panel5->mapTo(&f, QPoint(0, 0)), QPoint(0, 0));
    // The patient pane runs from the top-left corner down to the bar: 514 minus 49 is 465 pixels.
    QCOMPARE(f.Panel5->height(), 514 - 49);
    // The page control starts right where the 208-pixel pane ends.
    QCOMPARE(f.PageControl1->mapTo(&f, QPoint(0, 0)).x(), 208);
    QCOMPARE(f.PageControl1->tabPosition(), QTabWidget::North);
    QCOMPARE(f.PageControl1->count(), 3);
    const QStringList captions{QStringLiteral("Динамика глюкозы"), QStringLiteral("Кетоацидоз"),
                               QStringLiteral("Об авторе")};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.PageControl1->tabText(i), captions[i]);

    // One address for the button and the link; a desktop that cannot open
    // it shows nothing and changes nothing.
    QCOMPARE(f.cxButton21->address(), f.LMDWebURLLabel1->address());
    QList<QUrl> asked;
    // The opener replaces the real desktop call. It records each address and returns false, as a
    // desktop that cannot open it would.
    f.cxButton21->setOpener([&](const QUrl &url) {
        asked << url;
        return false;
    });
    DialogScript dialogs;
    QTest::mouseClick(f.cxButton21, Qt::LeftButton);
    // There is one call, with the program's web site address, and no error box even though opening
    // failed.
    QCOMPARE(asked, QList<QUrl>{QUrl(tirabon::kWebSite)});
    QVERIFY(dialogs.shown.isEmpty());
    // The failed open leaves both the page and the button as they were.
    QVERIFY(fx.onWorkingPage());
    QVERIFY(f.cxButton21->isEnabled());
}

void TestFrame::aboutTab()
{
    Fixture fx;
    TForm1 &f = *fx.form;
    fx.show();
    QTest::mouseClick(f.LMDShapeLabelButton1, Qt::LeftButton);
    f.PageControl1->setCurrentWidget(f.TabSheet7);

    // The about panel fills the whole tab.
    QCOMPARE(f.LMDSimplePanel1->geometry(), f.TabSheet7->rect());
    QCOMPARE(f.LMDLabel1->text(), QStringLiteral("Tirabon"));
    QCOMPARE(f.LMDLabel1->effect(), Label3D::Effect::Sunken);
    QCOMPARE(f.LMDLabel1->font().pixelSize(), 40);
    // The picture comes from the program's resources, whole, stretched.
    QCOMPARE(f.Image1->pixmap().size(), QSize(912, 624));
    QCOMPARE(f.Image1->size(), QSize(266, 178));

    const QList<QLabel *> lines{f.LMDLabel2, f.Label35, f.LMDLabel3, f.LMDLabel4, f.LMDLabel5};
    const QStringList names{"LMDLabel2", "Label35", "LMDLabel3", "LMDLabel4", "LMDLabel5"};
    const QRect area = f.LMDSimplePanel2->contentsRect();
    // Each line must start below the previous one, beginning under the picture, and stay inside
    // LMDSimplePanel2's contents.
    int bottom = f.Image1->geometry().bottom();
    for (int i = 0; i < lines.size(); ++i) {
        QLabel *l = lines[i];
        QCOMPARE(l->objectName(), names[i]);
        QVERIFY(!l->text().isEmpty());
        QVERIFY2(l->y() > bottom, qPrintable(names[i]));
        QVERIFY2(area.contains(l->geometry()), qPrintable(names[i]));
        // No narrower than its size hint, so the text is not cut.
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(names[i])); // not squeezed
        bottom = l->geometry().bottom();
        const auto effect = static_cast<Label3D *>(l)->effect();
        // Label35 is the one small, flat line at 11 pixels. Each other line is 16 to 20 pixels
        // with an effect other than flat.
        if (l == f.Label35) {
            QCOMPARE(l->font().pixelSize(), 11);
            QCOMPARE(effect, Label3D::Effect::Flat);
        } else {
            QVERIFY(l->font().pixelSize() >= 16 && l->font().pixelSize() <= 20);
            QVERIFY(effect != Label3D::Effect::Flat);
        }
    }
    platform::ui::WebLinkLabel *link = f.LMDWebURLLabel1;
    // The link shows its own address as its text, placed to the right of the last line and inside
    // the same area.
    QCOMPARE(link->text(), tirabon::kWebSite);
    QCOMPARE(link->address(), tirabon::kWebSite);
    QVERIFY(link->x() > f.LMDLabel5->geometry().right());
    QVERIFY(area.contains(link->geometry()));
    // The link is white normally and (255, 251, 240) when active, underlined, with the
    // pointing-hand cursor.
    QCOMPARE(link->linkColor(), QColor(Qt::white));
    QCOMPARE(link->activeColor(), QColor(255, 251, 240));
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
}

QTEST_MAIN(TestFrame)
#include "tst_tirabon_frame.moc"
