#pragma once
// What the benchmark programs share: large test registers made from the
// programs' own schemas, the figures a run reports (medians, peak memory,
// CPU time), runs in fresh child processes, the SQL a program runs captured
// and replayed on the bare SQLite C API as the baseline and run by the stock
// `sqlite3` tool as another, and waiting for a widget to be drawn.

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace bench {

// ---- Figures -------------------------------------------------------------

double median(std::vector<double> v);
double maximum(const std::vector<double> &v);
// Peak resident memory of this process so far (VmHWM), MiB; of another
// process from its /proc/<pid>/status.
double peakMiB(const QString &statusFile = QStringLiteral("/proc/self/status"));
// CPU time this process has used, user and system, all threads; seconds.
double cpuSeconds();
// Milliseconds this process lived before main() (from /proc, 10 ms steps).
double msBeforeMain();

// A child prints its figures as "name value" lines on standard output.
void report(const char *name, double value);

// One line of a result table: what, the program's figure, the baseline's,
// and a note; columns aligned by characters, not bytes.
void printRow(const QString &what, const QString &program, const QString &baseline = {}, const QString &note = {});
// A figure with its unit, e.g. number(12.345, 1, "ms") gives "12.3 ms".
QString number(double v, int decimals, const char *unit);

// ---- Test registers ------------------------------------------------------

// Korvanel.mdb in `folder` from korvanel/schema.sql: `patients` patients and
// `results` results spread over them, admitted one after another and
// examined during their stay, so that the results of patients in the ward
// at the same time lie interleaved in the file. Values lie inside the
// schema's accepted ranges; some optional measurements are left empty.
// Returns the file's path; exits with a message when it cannot be made.
QString makeKorvanelDatabase(const QString &folder, int patients, int results);
// Pelmar.db in `folder` from pelmar/schema.sql with `rows` patients.
QString makePelmarDatabase(const QString &folder, int rows);
// gluc.mdb in `folder` from tirabon/schema.sql: `patients` patients, their
// `results` daily results and `readings` readings of the day, each spread
// evenly over the rows above; the patients in the ward at the same time
// have their results and readings entered in between one another.
QString makeTirabonDatabase(const QString &folder, int patients, int results, int readings);
// Mestaval.mdb in `folder` from mestaval/schema.sql: `patients` patients,
// `days` daily volumes and `hours` hourly volumes, each spread evenly over
// the rows above, entered as Tirabon's are.
QString makeMestavalDatabase(const QString &folder, int patients, int days, int hours);

// ---- Command line --------------------------------------------------------

struct Options {
    QString data;           // --data DIR: the registers' folder, made there when missing
    int runs = 3;           // --runs N: fresh processes per start-up figure
    int patients = 100000;  // --patients N
    int results = 1000000;  // --results N
    int rows = 100000;      // --rows N: Pelmar's table
    int readings = 3000000; // --readings N: Tirabon's readings of the day, Mestaval's hourly volumes
};
// Reads the options above from the arguments (after the program's name)
// over `defaults`; exits with the usage on anything else.
Options parseOptions(const QStringList &args, Options defaults, const char *usage);

// The folder that holds Korvanel.mdb (Pelmar.db, gluc.mdb, Mestaval.mdb) of the sizes asked for:
// --data's, where the file is made when missing and used as it is when
// present, or else a temporary folder that lives as long as the program.
QString korvanelFolder(const Options &o);
QString pelmarFolder(const Options &o);
QString tirabonFolder(const Options &o);
QString mestavalFolder(const Options &o); // --results: the daily volumes

// "offscreen", or the X display the figures were taken on.
QString platformName();

// ---- The stock sqlite3 tool ----------------------------------------------

// The `sqlite3` command-line tool on the PATH, run `runs` times on `dbPath`
// with `sql` as a .sql file on its input and its output thrown away, each
// run timed as a whole process, from its start until it has exited: what a
// user who times `sqlite3 file < statements.sql > /dev/null` sees.
struct ToolRead {
    bool found = false;          // false: no `sqlite3` on the PATH, nothing else set
    std::vector<double> ms;      // each run's wall time
    std::vector<double> peakMiB; // each run's peak resident memory
    QString error;               // what a failed run said; no runs after it
    // Collations of the program's connection that the tool lacks: their
    // COLLATE clauses are left out, and the tool orders by bytes instead.
    QStringList bytesOrdered;
};
ToolRead toolRead(int runs, const QString &dbPath, const QStringList &sql);

// One line of a result table for the tool: its median time in the baseline
// column, and the ratio of `programMs` to it with its peak memory as the
// note; or that the tool is not found, or what made it fail. Says once per
// benchmark which collations the tool ordered by bytes instead.
void printToolRow(const QString &what, const ToolRead &tool, double programMs);
// What that line is called under the figure it stands beside.
inline const QString kToolRow = QStringLiteral("  the sqlite3 tool on the same statements");

// ---- Runs in child processes ---------------------------------------------

// Each run of a start-up is a fresh process: this program again, with
// `args`, in `workDir`. Returns the figures of every run, by name; a run
// that fails ends the benchmark with its output.
std::vector<QMap<QString, double>> runChildren(int runs, const QStringList &args, const QString &workDir = {});
// The program's runs and, beside them, as many runs of the raw C API
// replaying on `db` the statements the program ran. A program child gets
// "--child program", then `programArgs`, then the file it saves its
// statements to, and runs in `workDir`; a raw child gets "--child raw",
// `db` and that file.
struct SideBySide {
    std::vector<QMap<QString, double>> program;
    std::vector<QMap<QString, double>> raw;
    // As many runs of the `sqlite3` tool on the statements of the phase "start".
    ToolRead tool;
};
SideBySide runSideBySide(int runs, const QString &db, const QString &workDir, const QStringList &programArgs = {});
// The start's rows: `what` took `programMs`, beside the raw C API's start
// (its rows and the ratio), then the tool's line.
void printStartRows(const QString &what, double programMs, const SideBySide &runs);
// The figure `name` of every run, as a list.
std::vector<double> figure(const std::vector<QMap<QString, double>> &runs, const QString &name);

// The median of the figure `name` over the runs.
double medianOf(const std::vector<QMap<QString, double>> &runs, const char *name);
// Figures named `prefix`1_ms, `prefix`2_ms, ... of every run, in one list.
std::vector<double> pooled(const std::vector<QMap<QString, double>> &runs, const QString &prefix, int count);

// Ends a child quickly: its figures are out, tearing down large row sets
// is no part of what is measured.
[[noreturn]] void endChild();

// ---- The SQL a program runs, and the bare C API running it ----------------

// From install() on, every statement any SQLite connection of this process
// runs is noted (with its parameter values written in), under the phase
// that was current when it ran; none while the phase is empty.
namespace statements {
void install();
void setPhase(const QString &phase);
// Read-only statements that return rows, in the order they ran.
QStringList selects(const QString &phase);
// Saved to and read back from a file for a child that replays them.
void save(const QString &fileName);
QMap<QString, QStringList> load(const QString &fileName);
} // namespace statements

// What a child that starts a program notes first thing in main(): the
// clock from then on, how long the process lived before, and from here on
// the statements, as the phase "start".
class ProgramStart {
public:
    ProgramStart();
    const QElapsedTimer &clock() const { return clock_; }
    double ms() const { return clock_.nsecsElapsed() / 1e6; }
    // The window is up: ends the phase "start"; reports before_main_ms.
    void windowDrawn();

private:
    QElapsedTimer clock_;
    double beforeMain_;
};

struct RawRead {
    double ms = 0;     // from the open to the close
    double readMs = 0; // the statements run again on the open file
    long long rows = 0;
};

// Opens `dbPath` with the C API, runs each statement and steps every row,
// reading every column; then closes.
RawRead rawRead(const QString &dbPath, const QStringList &sql);

// A child that replays, for each phase, the statements saved in
// `statementsFile` on `dbPath` and reports raw_<phase>_ms, raw_<phase>_read_ms
// (what a program that has the file open already would wait for),
// raw_<phase>_rows and raw_peak_mib; then ends.
[[noreturn]] void rawChild(const QString &dbPath, const QString &statementsFile, const QStringList &phases);

// ---- Waiting for the screen -----------------------------------------------

// Runs `action`, then the event loop until every widget in `watched` has
// been painted and that paint pass is over. Milliseconds from the start of
// `action`; -1 when nothing was drawn within `timeoutMs`.
double msUntilPainted(const std::vector<QWidget *> &watched, const std::function<void()> &action,
                      int timeoutMs = 120000);

// Runs the event loop for `ms` milliseconds.
void spin(int ms);

// Notes, on `clock`, when a widget is first painted and when that paint
// pass is over; runs `then` at the end of the pass.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *w, const QElapsedTimer &clock);
    double startedMs = -1;
    double doneMs = -1;
    std::function<void()> then;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    const QElapsedTimer &clock_;
};

} // namespace bench
