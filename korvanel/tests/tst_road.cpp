// The road of one request, as a physician takes it in the real window: a
// patient, a result, "Считать", the derivations, another result, "Очистить".

#include "intens.h"

#include "platform/data/datasource.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/testsupport/testsupport.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbledlabel.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using platform::dialogs::Button;
using testsupport::DialogScript;
using testsupport::typeText;

class TestRoad : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        db_ = std::make_unique<testsupport::TempDb>(testsupport::readFile(QFINDTESTDATA("../schema.sql")),
                                                    QStringLiteral("Korvanel.mdb"));
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(db_->dir());
    }
    void cleanup() { QDir::setCurrent(oldDir_); }
    void oneRequestFromPatientToDerivations();
    void layoutHoldsAtSmallSize();

private:
    std::unique_ptr<testsupport::TempDb> db_;
    QString oldDir_;
};

namespace {

QString readout(TForm17 &form, const char *column)
{
    return form.resultTabs.readoutForColumn(QString::fromLatin1(column))->text();
}

// The window fills the work area; here the work area is taken as 1024 x 700.
void showAt1024(TForm17 &form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCoreApplication::processEvents();
    form.setGeometry(0, 0, 1024, 700);
    QCoreApplication::processEvents();
}

void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Types into an input box as a user does: click, keys, then Tab away.
void typeInto(TForm17 &form, const char *field, const QString &text)
{
    platform::ui::DbEdit *edit = form.inputTab.edit(QString::fromLatin1(field));
    edit->setFocus();
    typeText(edit, text);
}

} // namespace

void TestRoad::oneRequestFromPatientToDerivations()
{
    DialogScript dialogs;
    TForm17 form;
    showAt1024(form);
    QCOMPARE(form.patientPane.LMDDBLEDLabel1->text(), QStringLiteral("0"));

    // A patient typed into the new-item row, stored on leaving it.
    platform::ui::DbGrid *patients = form.patientPane.cxGrid1;
    const QModelIndex nameCell = patients->model()->index(0, 1);
    QTest::mouseClick(patients->viewport(), Qt::LeftButton, {}, patients->visualRect(nameCell).center());
    typeText(patients, QStringLiteral("И"));
    typeText(QApplication::focusWidget(), QStringLiteral("ванов И.И."));
    dialogs.answer(Button::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits its editor through a queued call
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Хотите занести текущую запись в базу данных?")});
    QCOMPARE(form.patientPane.LMDDBLEDLabel1->text(), QStringLiteral("1"));

    // A result: "Добавить ", the values, "Утвердить".
    click(form.resultsPane.cxButton6);
    typeInto(form, "K", QStringLiteral("4"));
    typeInto(form, "MASSA", QStringLiteral("70"));
    typeInto(form, "Na", QStringLiteral("130"));
    typeInto(form, "Gluc", QStringLiteral("5"));
    dialogs.clear();
    dialogs.answer(Button::Yes);
    click(form.resultsPane.cxButton9);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(form.ADOTable2->rowCount(), 1);

    // Before "Считать" every read-out is blank.
    QCOMPARE(readout(form, "Expr1000"), QString());
    click(form.cxButton2);
    QCOMPARE(readout(form, "Expr1000"), QStringLiteral("14"));          // (4,5 - 4) * 70 * 0,4
    QCOMPARE(readout(form, "Expr1004"), QStringLiteral("168"));         // (142 - 130) * 70 * 0,2
    QCOMPARE(readout(form, "Expr1055"), QStringLiteral("-10"));         // (5 - 8) / 0,3
    QCOMPARE(readout(form, "Expr1059"), QStringLiteral("2000"));
    QCOMPARE(readout(form, "Expr1007"), QString());                     // no chloride

    // A second result: the read-outs follow it once it is stored.
    click(form.resultsPane.cxButton6);
    QCOMPARE(readout(form, "Expr1000"), QString()); // a new row has no derivations
    typeInto(form, "K", QStringLiteral("3"));
    typeInto(form, "MASSA", QStringLiteral("70"));
    dialogs.answer(Button::Yes);
    click(form.resultsPane.cxButton9);
    QCOMPARE(readout(form, "Expr1000"), QStringLiteral("42"));
    QCOMPARE(readout(form, "Expr1004"), QString());

    // Back to the first one (a new row is inserted before the current one,
    // so the first result is now the last), then "Очистить".
    click(form.resultsPane.cxButton5);
    QCOMPARE(form.ADOTable2->currentRow(), 1);
    QCOMPARE(readout(form, "Expr1000"), QStringLiteral("14"));
    form.bsSkinPageControl1->setCurrentIndex(1);
    form.grab().save(QDir(oldDir_).filePath(QStringLiteral("render_korvanel_road.png")));
    click(form.cxButton3);
    QCOMPARE(readout(form, "Expr1000"), QString());
    QCOMPARE(readout(form, "Expr1059"), QString());
    QCOMPARE(dialogs.texts(), QStringList(2, QStringLiteral("Хотите занести текущую запись в базу данных?")));
}

void TestRoad::layoutHoldsAtSmallSize()
{
    db_->exec(QStringLiteral(
        "INSERT INTO FIO_KALF(IST, FIO, Diagnoz) VALUES (1021, 'Иванов И.И.', 'Ожоговая болезнь'),"
        " (1022, 'Петров П.П.', 'Панкреатит'), (1023, 'Сидоров С.С.', 'Пневмония');"
        "INSERT INTO INT1(IDINT, DATA, K, Na, Cl, MASSA, Voz, Gluc, Ht, Hb, Ojog)"
        " VALUES (1, '2026-12-01 00:00:00', 3.5, 135, 98, 70, 45, 9.5, 38, 120, 30),"
        " (1, '2026-12-02 00:00:00', 4.1, 140, 101, 69, 45, 7.2, 40, 125, 30);"));
    DialogScript dialogs;
    TForm17 form;
    showAt1024(form);
    click(form.cxButton2);
    const QString names[] = {QStringLiteral("input"), QStringLiteral("tab1"), QStringLiteral("tab2"),
                             QStringLiteral("tab3"), QStringLiteral("about")};
    for (int tab = 0; tab < 5; ++tab) {
        form.bsSkinPageControl1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        form.grab().save(QDir(oldDir_).filePath(QStringLiteral("render_korvanel_1024_%1.png").arg(names[tab])));
    }
    // Every pane keeps a usable size and the bar its buttons.
    QVERIFY(form.bsSkinGroupBox1->width() >= 150);
    QVERIFY(form.bsSkinGroupBox2->height() >= 150);
    QVERIFY(form.bsSkinPageControl1->height() >= 300);
    QVERIFY(form.cxButton1->isVisible());
    QVERIFY(form.cxButton1->geometry().right() <= form.width());
    QVERIFY(dialogs.shown.isEmpty());
}

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
