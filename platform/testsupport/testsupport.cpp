/*
 * Provides test helpers. DialogScript installs handlers in platform::dialogs that record each box,
 * answer from a first-in-first-out queue and count beeps, and it removes those handlers when
 * destroyed. TempDb builds a SQLite file from schema SQL in its own temporary folder and runs
 * further SQL through short-lived connections. CurrentDir changes the working directory for its
 * lifetime, and WorkingDb combines it with TempDb. The free functions capture platform error
 * messages, read files, send per-character key events and stack images onto one sheet.
 */
#include "platform/testsupport/testsupport.h"

#include "platform/errors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

DialogScript::DialogScript()
{
    // The handlers capture this, so the destructor has to clear them before the script goes away.
    platform::dialogs::setHandler([this](const Box &box) {
        shown << box;
        // Answers are used in the order they were queued, and an empty queue gives Button::None.
        return queue.isEmpty() ? Button::None : queue.takeFirst();
    });
    platform::dialogs::setBeepHandler([this] { ++beeps; });
}

DialogScript::~DialogScript()
{
    platform::dialogs::setHandler({});
    platform::dialogs::setBeepHandler({});
}

DialogScript &DialogScript::answer(Button b)
{
    queue << b;
    return *this;
}

QStringList DialogScript::texts() const
{
    QStringList t;
    for (const Box &b : shown)
        t << b.text;
    return t;
}

TempDb::TempDb(const QString &schemaSql, const QString &fileName)
{
    // dir_ is constructed before the body runs, so the file goes into a fresh temporary folder.
    path_ = dir_.filePath(fileName);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path_.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create test database");
    char *err = nullptr;
    const int rc = sqlite3_exec(db, schemaSql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // anything is thrown.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("schema failed: " + msg);
}

void TempDb::exec(const QString &sql) const
{
    sqlite3 *db = nullptr;
    sqlite3_open(path_.toUtf8().constData(), &db);
    // Each call opens a new connection, so foreign-key checks have to be switched on again every
    // time.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("sql failed: " + msg);
}

CurrentDir::CurrentDir(const QString &dir) : old_(QDir::currentPath())
{
    if (!QDir::setCurrent(dir))
        throw std::runtime_error("cannot enter " + dir.toStdString());
}

CurrentDir::~CurrentDir() { QDir::setCurrent(old_); }

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const platform::Error &e) {
        return e.message();
    }
    // An empty string means f returned normally; exceptions of other types propagate.
    return QString();
}

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Key code 0 carries the character only as text, so characters from any script get
        // through.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

bool saveSheet(const QString &fileName, const QList<QImage> &images)
{
    // h starts with a 4-pixel top margin and each image adds its height plus a 4-pixel gap. For
    // example, two 10-pixel images give 4+14+14=32, and the sheet is 8 pixels wider than the
    // widest image.
    int w = 0, h = 4;
    for (const QImage &img : images) {
        w = std::max(w, img.width());
        h += img.height() + 4;
    }
    QImage sheet(w + 8, h, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter p(&sheet);
    int y = 4;
    for (const QImage &img : images) {
        p.drawImage(4, y, img);
        y += img.height() + 4;
    }
    p.end();
    return sheet.save(fileName);
}

} // namespace testsupport
