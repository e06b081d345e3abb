// What a window costs while nobody touches it: the share of one core a
// process uses (its CPU time over the wall time of a few seconds) with a
// bare Qt window, with a plain widget repainted as often as the banner
// (what the repaint alone costs), with the turning 3D banner alone in a
// window as Korvanel sets it up, and with Korvanel's main window; each a fresh process, the
// figures medians. Also the time the banner takes to paint one frame.
// The X server's own work is not counted. Never fails on time.
//
//   xvfb-run -s "-screen 0 1280x1024x24" ./bench_idle [--runs N] [--data DIR]
//   ./bench_idle --save-frames DIR   the banner at a few frames, as PNG files

#include "benchsupport.h"

#include "intens.h"
#include "startup.h"
#include "zas.h"

#include "platform/guard.h"
#include "platform/ui/text3dbanner.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>

using platform::ui::Text3DBanner;

namespace {

const char kUsage[] = "usage: bench_idle [--runs N] [--data DIR] [--patients N] [--results N]\n"
                      "       bench_idle --save-frames DIR\n";
// Past the banner's opening and its first turn (340 frames): what it costs
// for the hours after.
constexpr int kWarmUpMs = 4500;
constexpr int kSeconds = 3;

// The banner as Korvanel's bottom bar holds it.
Text3DBanner *korvanelBanner(QWidget *parent)
{
    auto *banner = new Text3DBanner(parent);
    banner->setGeometry(1, 1, 120, 47);
    banner->setFont(QFont(QStringLiteral("Liberation Sans")));
    banner->setText(QStringLiteral("Внимание!"));
    banner->setTextColor(Qt::red);
    banner->setBackgroundColor(QColor(4, 0, 0));
    return banner;
}

// A widget of the banner's size and place repainted every 10 ms with a
// plain fill: what any animation at that rate costs before it draws.
class PlainTicker : public QWidget {
public:
    explicit PlainTicker(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(1, 1, 120, 47);
        connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start(10);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(4, 0, 0)); }

private:
    QTimer timer_;
};

// CPU over wall time while the event loop runs for `seconds`; with the
// banner's frames per second when there is one.
void measureIdle(Text3DBanner *banner)
{
    bench::spin(kWarmUpMs);
    const int frame0 = banner ? banner->frame() : 0;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = bench::cpuSeconds();
    bench::spin(kSeconds * 1000);
    const double cpu = bench::cpuSeconds() - cpu0;
    const double seconds = wall.nsecsElapsed() / 1e9;
    bench::report("core_percent", 100.0 * cpu / seconds);
    if (banner)
        bench::report("frames_per_second", (banner->frame() - frame0) / seconds);
    bench::endChild();
}

int idleChild(int argc, char **argv, const QString &mode)
{
    if (mode == QLatin1String("korvanel")) {
        platform::Application app(argc, argv);
        korvanel::Forms forms = korvanel::createForms(app);
        forms.Form17->show(); // returns once the splash has gone
        QTimer::singleShot(0, [&] { measureIdle(forms.Form17->findChild<Text3DBanner *>()); });
        return app.exec();
    }
    platform::Application app(argc, argv); // the programs' own way to the screen
    QWidget window;
    window.resize(400, 120);
    Text3DBanner *banner = mode == QLatin1String("banner") ? korvanelBanner(&window) : nullptr;
    if (mode == QLatin1String("plain"))
        new PlainTicker(&window);
    window.show();
    QTimer::singleShot(0, [&] { measureIdle(banner); });
    return app.exec();
}

// Microseconds per frame of the banner painting itself into an image like
// a window's backing store, over `frames` frames of the turn.
std::vector<double> paintTimes(Text3DBanner &banner, int frames)
{
    QImage target(banner.size(), QImage::Format_ARGB32_Premultiplied);
    banner.setActive(false);
    while (banner.frame() < banner.openingFrames())
        banner.advance();
    std::vector<double> us;
    for (int i = 0; i < frames; ++i) {
        banner.advance();
        QElapsedTimer t;
        t.start();
        banner.render(&target);
        us.push_back(t.nsecsElapsed() / 1e3);
    }
    return us;
}

// The banner at frames of its opening and of its turn, in Korvanel's size
// and larger, one sheet per size: for comparing its look before and after
// a change.
int saveFrames(const QString &dir)
{
    const int frames[] = {0, 10, 20, 30, 40, 60, 80, 100, 115, 130, 160, 190, 220, 250, 280, 339};
    for (const QSize size : {QSize(120, 47), QSize(480, 188)}) {
        QWidget holder;
        Text3DBanner *banner = korvanelBanner(&holder);
        banner->setActive(false);
        banner->resize(size);
        const int columns = 4;
        QImage sheet(size.width() * columns, size.height() * int(std::size(frames)) / columns,
                     QImage::Format_RGB32);
        QPainter p(&sheet);
        for (size_t i = 0; i < std::size(frames); ++i) {
            while (banner->frame() < frames[i])
                banner->advance();
            QImage one(size, QImage::Format_RGB32);
            banner->render(&one);
            p.drawImage(int(i % columns) * size.width(), int(i / columns) * size.height(), one);
        }
        p.end();
        const QString file =
            QDir(dir).filePath(QStringLiteral("banner_%1x%2.png").arg(size.width()).arg(size.height()));
        if (!sheet.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return idleChild(argc, argv, QString::fromLatin1(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--save-frames") == 0) {
        QApplication app(argc, argv);
        return saveFrames(QString::fromLocal8Bit(argv[2]));
    }

    QApplication app(argc, argv);
    // The idle window does not depend on the register's size: a small one.
    const bench::Options o =
        bench::parseOptions(app.arguments().mid(1), {.runs = 3, .patients = 1000, .results = 10000}, kUsage);
    const QString folder = bench::korvanelFolder(o);

    struct Case {
        const char *mode;
        const char *what;
    };
    const Case cases[] = {{"bare", "bare Qt window"},
                          {"plain", "a plain fill repainted every 10 ms (120 x 47)"},
                          {"banner", "banner alone in a window (120 x 47)"},
                          {"korvanel", "Korvanel's main window, banner turning"}};
    std::printf("\nidle, %% of one core over %d s after %d ms (%s build, %s); medians of %d runs, each a fresh "
                "process\n",
                kSeconds, kWarmUpMs, BENCH_BUILD_TYPE, qPrintable(bench::platformName()), o.runs);
    for (const Case &c : cases) {
        const auto runs = bench::runChildren(o.runs, {QStringLiteral("--child"), QString::fromLatin1(c.mode)}, folder);
        const double fps = bench::medianOf(runs, "frames_per_second");
        bench::printRow(QString::fromUtf8(c.what), bench::number(bench::medianOf(runs, "core_percent"), 1, "%"),
                        QString(), std::isnan(fps) ? QString() : QStringLiteral("%1 frames/s").arg(fps, 0, 'f', 0));
    }

    QWidget holder;
    Text3DBanner *banner = korvanelBanner(&holder);
    // The first turn draws its frames, the next ones show them as kept.
    const int turn = banner->turnFrames();
    const std::vector<double> us = paintTimes(*banner, 2 * turn);
    const std::vector<double> first(us.begin(), us.begin() + turn), later(us.begin() + turn, us.end());
    bench::printRow(QStringLiteral("banner, one frame painted, first turn"), bench::number(bench::median(first), 1, "us"),
                    QString(), QStringLiteral("max %1 us").arg(bench::maximum(first), 0, 'f', 1));
    bench::printRow(QStringLiteral("banner, one frame painted, turns after"), bench::number(bench::median(later), 1, "us"),
                    QString(), QStringLiteral("max %1 us").arg(bench::maximum(later), 0, 'f', 1));
    return 0;
}
