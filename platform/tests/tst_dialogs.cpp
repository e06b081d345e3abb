// Message boxes and the application guard: the toolkit's English dialogs,
// the system box in the user's language, what a handler's failure shows,
// and a start-up whose main form cannot be made.

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/startup.h"
#include "platform/testsupport/testsupport.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTest>
#include <QTranslator>

using namespace platform::dialogs;
using testsupport::DialogScript;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // Supplies three rows to toolkitDialogsStayEnglish, and QtTest runs that case once per row;
    // each row pairs a dialog type with the caption and icon that type must produce.
    void toolkitDialogsStayEnglish_data();
    void toolkitDialogsStayEnglish();
    void systemBoxSpeaksTheUsersLanguage();
    void guardShowsFailuresAndSwallowsTheAbort();
    void startUpEndsWhenTheMainFormCannotBeMade();
    void startUpShowsTheMainFormAndRunsTheLoop();
};

void TestDialogs::toolkitDialogsStayEnglish_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::newRow("confirmation") << int(DlgType::Confirmation) << "Confirm" << int(Icon::Question);
    QTest::newRow("error") << int(DlgType::Error) << "Error" << int(Icon::Error);
    QTest::newRow("information") << int(DlgType::Information) << "Information" << int(Icon::Information);
}

void TestDialogs::toolkitDialogsStayEnglish()
{
    QFETCH(int, type);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    // Loads Qt's own Russian base translation. QVERIFY stops the case when the file is missing
    // from the Qt installation, so the English expectations below are only checked while a real
    // translator is installed.
    QTranslator ru;
    QVERIFY(ru.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&ru);
    DialogScript script;
    // The script answers the next dialog with No, so messageDlg returns without a user, and the
    // comparison shows that the scripted button comes back as the result.
    script.answer(Button::No);
    QCOMPARE(messageDlg(QStringLiteral("Вы уверены?"), DlgType(type), {Button::Yes, Button::No}), Button::No);
    // The translator is removed right after the one call, so only that dialog is built under
    // Russian and the following cases see the default translations.
    QCoreApplication::removeTranslator(&ru);
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.shown[0].kind, Kind::MessageDlg);
    // Caption and icon follow the row's dialog type, and the button texts stay "&Yes" and "&No"
    // even though a Russian translator was active.
    QCOMPARE(script.shown[0].caption, caption);
    QCOMPARE(int(script.shown[0].icon), icon);
    QCOMPARE(script.shown[0].buttonTexts, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
}

void TestDialogs::systemBoxSpeaksTheUsersLanguage()
{
    // The same box is shown twice, once before and once while the Russian translator is installed.
    // shown[0] and shown[1] follow the order of the calls, so the pair shows that messageBox,
    // unlike messageDlg, takes its button texts from the translator.
    DialogScript script;
    messageBox(QStringLiteral("Подтвердите"), QStringLiteral("?"), {Button::Yes, Button::No, Button::Cancel},
               Icon::Question);
    QTranslator ru;
    QVERIFY(ru.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&ru);
    messageBox(QStringLiteral("Подтвердите"), QStringLiteral("?"), {Button::Yes, Button::No, Button::Cancel},
               Icon::Question);
    QCoreApplication::removeTranslator(&ru);
    QCOMPARE(script.shown[0].buttonTexts, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")}));
    QCOMPARE(script.shown[1].buttonTexts, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет"), QStringLiteral("Отмена")}));
    // The caption is the first argument, passed through as given.
    QCOMPARE(script.shown[1].caption, QStringLiteral("Подтвердите"));
}

void TestDialogs::guardShowsFailuresAndSwallowsTheAbort()
{
    DialogScript script;
    // The title becomes the caption of every failure box below. It is reset to an empty string at
    // the end so that later cases do not inherit it.
    setApplicationTitle(QStringLiteral("Korvanel 1.0"));
    // Abort is swallowed without a dialog.
    platform::guarded([] { throw platform::Abort(); });
    QVERIFY(script.shown.isEmpty());
    platform::guarded([] { throw platform::DatabaseError(QStringLiteral("ADOTable2: Dataset not in edit or insert mode")); });
    platform::guarded([] { throw std::runtime_error("disk I/O error"); });
    // Both a DatabaseError and a plain std::exception show their message text, in the order the
    // failures happened.
    QCOMPARE(script.texts(), (QStringList{QStringLiteral("ADOTable2: Dataset not in edit or insert mode"),
                                          QStringLiteral("disk I/O error")}));
    QCOMPARE(script.shown[0].caption, QStringLiteral("Korvanel 1.0"));
    QCOMPARE(script.shown[0].icon, Icon::Error);
    QCOMPARE(script.shown[0].buttons, QList<Button>{Button::Ok});
    // A slot that takes none of the signal's arguments runs guarded too.
    int calls = 0;
    // guard turns a no-argument callable into one that accepts and ignores a bool, as a
    // clicked(bool) slot gets. The Abort thrown inside is swallowed, so calls is 1 and no third
    // box is added.
    auto slot = platform::guard([&] { ++calls; throw platform::Abort(); });
    slot(true);
    QCOMPARE(calls, 1);
    QCOMPARE(script.shown.size(), 2);
    setApplicationTitle(QString());
}

void TestDialogs::startUpEndsWhenTheMainFormCannotBeMade()
{
    DialogScript script;
    // made owns the widget, because the factory throws before runMainWindow ever receives a
    // pointer; the unique_ptr deletes it when the case ends.
    std::unique_ptr<QWidget> made;
    const int status = platform::runMainWindow([&]() -> QWidget * {
        made = std::make_unique<QWidget>();
        throw platform::DatabaseError(QStringLiteral("Cannot open database \"/x/Mestaval.mdb\": the file does not exist"));
    });
    // A factory that throws makes runMainWindow return 1 after showing the error.
    QCOMPARE(status, 1);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Cannot open database \"/x/Mestaval.mdb\": the file does not exist")});
    QCOMPARE(script.shown[0].icon, Icon::Error);
    // The half-built form was never shown.
    QVERIFY(!made->isVisible());
}

void TestDialogs::startUpShowsTheMainFormAndRunsTheLoop()
{
    DialogScript script;
    QWidget window;
    bool shownInLoop = false;
    // A zero-delay single shot fires only once the event loop is running, so it sees the window
    // after runMainWindow has shown it. exit(7) then ends the loop.
    QTimer::singleShot(0, [&] {
        shownInLoop = window.isVisible();
        QCoreApplication::exit(7);
    });
    // runMainWindow passes on the loop's exit code, here 7.
    QCOMPARE(platform::runMainWindow([&] { return &window; }), 7);
    QVERIFY(shownInLoop);
    QVERIFY(script.shown.isEmpty());
}

// QTEST_MAIN builds a QApplication, which these cases need because they create widgets and run an
// event loop.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
