#pragma once
// Helpers for the tests: scripted message boxes and throw-away databases.

#include "platform/dialogs.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QWidget;

namespace testsupport {

using platform::dialogs::Box;
using platform::dialogs::Button;

// Records every box shown and answers from a queue (Button::None, as if
// the box were closed, when the queue is empty). Counts beeps.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript &answer(Button b);
    QList<Box> shown;
    QList<Button> queue;
    int beeps = 0;
    QStringList texts() const;
    void clear() { shown.clear(); queue.clear(); beeps = 0; }
};

// A database file made from SQL in a temporary folder.
class TempDb {
public:
    explicit TempDb(const QString &schemaSql, const QString &fileName = QStringLiteral("test.db"));
    QString path() const { return path_; }
    QString dir() const { return dir_.path(); }
    // Runs SQL directly on the file (outside the program's connection).
    void exec(const QString &sql) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// Makes dir the working directory for as long as it lives (the programs
// look for their database there).
class CurrentDir {
public:
    explicit CurrentDir(const QString &dir);
    ~CurrentDir();
    CurrentDir(const CurrentDir &) = delete;
    CurrentDir &operator=(const CurrentDir &) = delete;

private:
    QString old_;
};

// A database made from SQL in a temporary folder that is the working
// directory while it lives.
class WorkingDb : public TempDb {
public:
    WorkingDb(const QString &schemaSql, const QString &fileName) : TempDb(schemaSql, fileName), in_(dir()) {}

private:
    CurrentDir in_;
};

// The message of the platform error that f throws; "" when it throws none.
QString errorOf(const std::function<void()> &f);

// Reads a file into a string (schemas kept in the repository).
QString readFile(const QString &path);

// Types text into a widget key by key (any script; QTest::keyClicks takes
// Latin-1 only).
void typeText(QWidget *widget, const QString &text);

// Images stacked top to bottom on a grey sheet, for a person to look at.
bool saveSheet(const QString &fileName, const QList<QImage> &images);

} // namespace testsupport
