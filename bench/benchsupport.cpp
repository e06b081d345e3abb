/*
 * Supplies the benchmark programs' shared parts: it builds large seeded test databases with
 * SQLite, parses options, runs each measurement in a fresh child of the same executable, and
 * reduces the "name value" lines the children print. A program child's ProgramStart installs a
 * trace on every connection the process opens. Read statements are then noted under the current
 * phase, and save() writes them as JSON. runSideBySide then has raw children replay them through
 * the C API with rawRead, and the sqlite3 tool replay the start phase with toolRead. The program
 * children must have ended, leaving the statements file, before either replay reads it. In the
 * parent, figure, medianOf and pooled reduce the per-run maps, and printRow, number,
 * printStartRows and printToolRow lay out the table.
 */
#include "benchsupport.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// ---- Figures -------------------------------------------------------------

double median(std::vector<double> v)
{
    // Takes the vector by value, so sorting leaves the caller's copy as it was; an empty one gives
    // NaN, which number() turns into "-" in the table.
    if (v.empty())
        return std::nan("");
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An odd count gives the middle element, an even count the mean of the two middle ones: {4, 1,
    // 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maximum(const std::vector<double> &v)
{
    // NaN on empty input, as median() gives, so a figure that no run reported prints as "-".
    return v.empty() ? std::nan("") : *std::max_element(v.begin(), v.end());
}

// Peak resident memory (VmHWM) of the process whose status file is named, in MiB; the tool runner
// passes another process's /proc/<pid>/status here.
double peakMiB(const QString &statusFile)
{
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return std::nan("");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    // No VmHWM line gives NaN, as an unreadable file does.
    return std::nan("");
}

double cpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // User plus system time of the whole process, with every thread counted. The microseconds are
    // added before dividing, so 1 s 700000 us user and 0 s 400000 us system give 1 + 1.1 = 2.1 s,
    // with no carry needed.
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double msBeforeMain()
{
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return std::nan("");
    const QByteArray s = stat.readAll();
    // The fields after the command name, which is in parentheses; the start
    // time is field 22 of the line.
    const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
    // Index 19 because the split starts at field 3, the one right after ") ", and 3 + 19 = 22.
    // Splitting after the last ')' keeps spaces in the command name from shifting the fields.
    const double startTicks = f.value(19).toDouble();
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    // The start time is in clock ticks since boot and uptime in seconds since boot, so their
    // difference is the process's age. At 100 ticks a second, a start at 12345 ticks (123.45 s)
    // and an uptime of 123.50 s give 50 ms.
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Writes one "name value" line, the only form runChildren picks up from a child's output, so a
// name must contain no space.
void report(const char *name, double value)
{
    // Not printf's %g: under a locale with a decimal comma the parent
    // would read "12,5" as nothing.
    std::printf("%s %s\n", name, QByteArray::number(value, 'g', 6).constData());
    // Flushed at once, so each line is out even when the child later leaves through _exit, which
    // skips stdio's buffers.
    std::fflush(stdout);
}

void printRow(const QString &what, const QString &program, const QString &baseline, const QString &note)
{
    // A negative width left-aligns: the label fills 46 columns on the left, the two figures 12
    // columns each on the right, and the note follows after two spaces.
    QString line = QStringLiteral("%1 %2 %3  %4").arg(what, -46).arg(program, 12).arg(baseline, 12).arg(note);
    // Rows with an empty baseline or note would otherwise end in padding.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    std::printf("%s\n", qPrintable(line));
}

QString number(double v, int decimals, const char *unit)
{
    // NaN, from a figure no run reported, prints as a bare "-" with no unit.
    if (std::isnan(v))
        return QStringLiteral("-");
    return QStringLiteral("%1 %2").arg(v, 0, 'f', decimals).arg(QLatin1String(unit));
}

// ---- Test registers ------------------------------------------------------

namespace {

// Ends the process with status 1 and the message on stderr; it is used for every failure in
// building a database, reading or writing the statements file and opening a database to replay.
[[noreturn]] void die(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// sqlite3_exec runs every statement in the text, so a whole schema file goes through one call; the
// first failing statement ends the process.
void exec(sqlite3 *db, const QByteArray &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK)
        die(QStringLiteral("SQL failed: %1").arg(QString::fromUtf8(err ? err : "?")));
}

// A new database file from a schema of the source tree, left in bulk-load
// mode (no journal, no syncs) until finish() puts it in its working mode.
sqlite3 *createFromSchema(const QString &path, const char *schema)
{
    // An existing file is never overwritten or added to; folderFor calls the makers only after
    // finding the file missing.
    if (QFileInfo::exists(path))
        die(QStringLiteral("%1 exists already; it is left as it is").arg(path));
    // The schema path is relative to BENCH_SOURCE_DIR, fixed at build time, not to the working
    // directory.
    QFile file(QDir(QStringLiteral(BENCH_SOURCE_DIR)).filePath(QString::fromLatin1(schema)));
    if (!file.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(file.fileName()));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        die(QStringLiteral("cannot create %1").arg(path));
    exec(db, file.readAll());
    // BEGIN opens one transaction that every insert of the maker joins; only finish() commits it.
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    return db;
}

void finish(sqlite3 *db)
{
    // Commits the single load transaction and switches to WAL, a journal mode that stays recorded
    // in the file for whoever opens it next.
    exec(db, "COMMIT; PRAGMA journal_mode=WAL");
    sqlite3_close(db);
}

sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot prepare: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    return st;
}

// Only for statements that finish in one step, as every insert here does; a returned row or an
// error both end the process.
void step(sqlite3 *db, sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        die(QStringLiteral("insert failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    // Resetting and clearing the bindings makes the next row start with every parameter NULL. That
    // is how a column a maker leaves unbound, such as Zam or the later D days, is stored as NULL.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

void bindText(sqlite3_stmt *st, int idx, const QByteArray &text)
{
    // SQLITE_TRANSIENT has SQLite copy the bytes at once, so the QByteArray passed in, often a
    // temporary such as storedDateTime's result, may go away right after the call.
    sqlite3_bind_text(st, idx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Random values from a seeded 64-bit Mersenne Twister: with the same standard library, the same
// seed and counts repeat the same draws, so reruns build the same rows.
class Values {
public:
    explicit Values(unsigned seed) : rng_(seed) {}

    // A normally spread value, kept within [lo, hi] and rounded.
    double normal(double mean, double sd, double lo, double hi, int decimals)
    {
        // Clamping comes before rounding. With mean 4.2, sd 0.7, bounds 1.8 to 8.5 and two
        // decimals, a draw of 4.2371 gives 4.24 and a draw of 9.1 gives 8.5.
        const double v = std::clamp(std::normal_distribution<double>(mean, sd)(rng_), lo, hi);
        const double k = std::pow(10.0, decimals);
        return std::round(v * k) / k;
    }
    // Both ends are included: uniform(0, 3600) can give 0 or 3600.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <size_t N>
    const char *pick(const char *const (&list)[N])
    {
        // The index is drawn from 0 to N - 1, with N taken from the array type, so every entry is
        // equally likely.
        return list[uniform(0, int(N) - 1)];
    }
    std::mt19937_64 &engine() { return rng_; }

private:
    std::mt19937_64 rng_;
};

const char *const kSurnames[] = {
    "Иванов",  "Петров",   "Смирнов", "Кузнецов", "Попов",    "Соколов", "Лебедев",  "Козлов",
    "Новиков", "Морозов",  "Волков",  "Соловьев", "Васильев", "Зайцев",  "Павлов",   "Семенов",
    "Голубев", "Виноградов", "Богданов", "Воробьев", "Федоров", "Михайлов", "Беляев", "Тарасов",
    "Белов",   "Комаров",  "Орлов",   "Киселев",  "Макаров",  "Андреев", "Ковалев",  "Ильин",
    "Гусев",   "Титов",    "Кузьмин", "Кудрявцев", "Баранов", "Куликов", "Алексеев", "Степанов",
    "Яковлев", "Сорокин",  "Сергеев", "Романов",  "Захаров",  "Борисов", "Королев",  "Герасимов",
    "Пономарев", "Григорьев", "Лазарев", "Медведев", "Ершов", "Никитин", "Соболев", "Рябов",
    "Поляков", "Цветков",  "Данилов", "Жуков",    "Фролов",   "Журавлев", "Николаев", "Крылов",
};
const char *const kFirstNames[] = {"Александр", "Сергей", "Владимир", "Андрей", "Алексей", "Николай",
                                   "Иван",      "Михаил", "Дмитрий",  "Юрий",   "Виктор",  "Павел"};
const char *const kFirstNamesF[] = {"Елена", "Ольга", "Татьяна", "Наталья", "Ирина", "Светлана",
                                    "Анна",  "Мария", "Галина",  "Людмила", "Вера",  "Нина"};
const char *const kPatronymics[] = {"Александров", "Сергеев", "Владимиров", "Андреев", "Алексеев",
                                    "Николаев",    "Иванов",  "Михайлов",   "Петров",  "Викторов"};
const char *const kDiagnoses[] = {
    "Сепсис. Полиорганная недостаточность",
    "Острый панкреатит, тяжелое течение",
    "Перитонит. Состояние после лапаротомии",
    "Внебольничная пневмония, ДН II ст.",
    "ЧМТ. Ушиб головного мозга",
    "Ожоговая болезнь. Ожог 30% поверхности тела",
    "Острое отравление метанолом",
    "Острое отравление уксусной кислотой",
    "Диабетический кетоацидоз",
    "Острая почечная недостаточность",
    "Желудочно-кишечное кровотечение",
    "Политравма. Травматический шок",
    "ХОБЛ, обострение. ДН III ст.",
    "Острый инфаркт миокарда, кардиогенный шок",
    "Цирроз печени, печеночная энцефалопатия",
    "Кишечная непроходимость",
};
const char *const kNotes[] = {
    "Переведен из хирургии",
    "ИВЛ с первых суток",
    "Аллергия на пенициллин",
    "Гемодиализ через день",
    "Контроль калия каждые 6 часов",
    "Переведен в профильное отделение",
    "Повторная госпитализация",
};

// Percent of oxygen in the breathed gas, as set on a ventilator.
const double kOxygen[] = {21, 30, 35, 40, 50, 60, 80};

// Seconds since 1970 as the data layer stores a date and time,
// "YYYY-MM-DD HH:MM:SS"; no time zone is involved.
QByteArray storedDateTime(qint64 secs)
{
    // Takes whole days from the epoch, then the seconds left in that day: 90061 s is day 1 with
    // 3661 s left, printed as 01:01:01. Only non-negative input gives a proper time, since % keeps
    // the sign.
    const QDate d = QDate(1970, 1, 1).addDays(secs / 86400);
    const int s = int(secs % 86400);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), s / 3600,
                  s / 60 % 60, s % 60);
    return buf;
}

// Surname, first name and patronymic, as a register of the ward writes them.
QByteArray fullName(Values &v, bool female)
{
    // A female name takes a suffix on the surname and a different ending on the patronymic stem;
    // the stems in kPatronymics carry neither.
    QByteArray name = v.pick(kSurnames);
    name += female ? "а " : " ";
    name += female ? v.pick(kFirstNamesF) : v.pick(kFirstNames);
    name += " ";
    name += v.pick(kPatronymics);
    name += female ? "на" : "ич";
    return name;
}

} // namespace

QString makeKorvanelDatabase(const QString &folder, int patients, int results)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Korvanel.mdb"));
    sqlite3 *db = createFromSchema(path, "korvanel/schema.sql");
    Values v(20240601);

    struct Patient {
        qint64 admitted = 0; // seconds since 1970
        int results = 0;
        double weight = 0;
        double age = 0;
        double burn = 0; // 0: none
    };
    // A negative count gives no patients rather than a failed allocation.
    std::vector<Patient> ps(std::max(patients, 0));

    // Results per patient: about the same number each, some patients many
    // more than others, exactly `results` in all.
    if (patients > 0) {
        // Starts from an even share: 7 results over 3 patients give base 2, and the first 7 % 3 =
        // 1 patient gets one more, so 3, 2, 2.
        const int base = results / patients;
        for (int i = 0; i < patients; ++i)
            ps[i].results = base + (i < results % patients ? 1 : 0);
        // Then each patient hands a random part d, at most base - 1, to a random patient j, never
        // so much that it has none left. The total stays exactly `results`; only the spread
        // widens.
        for (int i = 0; i < patients; ++i) {
            const int j = v.uniform(0, patients - 1);
            const int d = std::min(v.uniform(0, std::max(base - 1, 0)), std::max(ps[i].results - 1, 0));
            ps[i].results -= d;
            ps[j].results += d;
        }
    }

    sqlite3_stmt *insPatient =
        prepare(db, "INSERT INTO FIO_KALF (ID, ID_kalf, IST, DATA, FIO, Diagnoz, Zam) VALUES (?,NULL,?,?,?,?,?)");
    // Admissions spread over twenty years.
    const qint64 first = QDate(1970, 1, 1).daysTo(QDate(2006, 1, 9)) * 86400 + 9 * 3600;
    const qint64 span = qint64(20) * 365 * 24 * 3600;
    for (int i = 0; i < patients; ++i) {
        Patient &p = ps[i];
        // Patient i is admitted i / patients of the way through the span, plus up to an hour, so
        // admission times rise with the ID.
        p.admitted = first + span * i / std::max(patients, 1) + v.uniform(0, 3600);
        const bool female = v.chance(0.45);
        QByteArray name = v.pick(kSurnames);
        if (female)
            name += "а";
        const char *given = female ? v.pick(kFirstNamesF) : v.pick(kFirstNames);
        // The initials are taken from QString, not from the UTF-8 bytes, so left(1) keeps a whole
        // Cyrillic letter rather than the first of its two bytes.
        const QString initials = QStringLiteral(" %1.%2.")
                                     .arg(QString::fromUtf8(given).left(1), QString::fromUtf8(v.pick(kPatronymics)).left(1));
        name += initials.toUtf8();
        p.weight = female ? v.normal(68, 14, 38, 160, 0) : v.normal(80, 15, 45, 180, 0);
        p.age = v.normal(52, 18, 16, 95, 0);
        // About one patient in twenty gets a burn area; the rest keep 0, which the result rows
        // store as NULL in Ojog.
        p.burn = v.chance(0.05) ? v.normal(25, 15, 3, 80, 0) : 0;

        sqlite3_bind_int(insPatient, 1, i + 1);
        sqlite3_bind_double(insPatient, 2, 1 + (i * 37) % 99991);
        bindText(insPatient, 3, storedDateTime(p.admitted));
        bindText(insPatient, 4, name);
        bindText(insPatient, 5, v.pick(kDiagnoses));
        // Zam is bound for about three patients in ten; step() cleared the bindings, so the rest
        // get NULL.
        if (v.chance(0.3))
            bindText(insPatient, 6, v.pick(kNotes));
        step(db, insPatient);
    }
    sqlite3_finalize(insPatient);

    // This order is the order of the parameters below: each num, skip or maybe takes the next
    // index, so a column added or removed here must be matched there.
    static const char *const kColumns[] = {"IDINT", "DATA", "K",  "Na",  "Cl",   "Mg",   "Ca",    "Mochevina",
                                           "Ht",    "PO2",  "PCO2", "PH", "ABE",  "FioO2", "Hb",   "Bil",
                                           "ALT",   "AST",  "Bilpr", "Bilnepr", "Kreat", "Er", "MASSA", "Gluc",
                                           "Belok", "Alb",  "SO2",  "HCO3", "Voz", "Ojog"};
    constexpr int n = int(std::size(kColumns));
    QByteArray sql = "INSERT INTO INT1 (";
    for (int c = 0; c < n; ++c)
        sql += QByteArray(c ? "," : "") + kColumns[c];
    sql += ") VALUES (?";
    // One ? plus n - 1 more: for the 30 columns, "(?" and 29 ",?" make 30 placeholders.
    sql += QByteArray(",?").repeated(n - 1) + ")";
    sqlite3_stmt *insResult = prepare(db, sql.constData());

    // Patients who lie in the ward at the same time have their results
    // entered in between one another: a block of them at a time, their
    // results in the order of their times.
    constexpr int kWard = 24;
    // A result still to be written: its patient's index and its time in seconds since the epoch.
    struct Pending {
        int patient;
        qint64 at;
    };
    std::vector<Pending> block;
    for (int b = 0; b < patients; b += kWard) {
        block.clear();
        for (int i = b; i < std::min(b + kWard, patients); ++i) {
            // A patient's results are 12 hours apart: with 30 results the stay is 360 hours, and
            // result r falls r * 12 hours after admission, plus up to two hours.
            const qint64 stay = qint64(std::max(ps[i].results, 1)) * 12 * 3600;
            for (int r = 0; r < ps[i].results; ++r)
                block.push_back({i, ps[i].admitted + stay * r / ps[i].results + v.uniform(0, 7200)});
        }
        // Stable, so two results at the same second keep the order in which they were generated.
        std::stable_sort(block.begin(), block.end(), [](const Pending &a, const Pending &b) { return a.at < b.at; });
        for (const Pending &r : block) {
            const Patient &p = ps[r.patient];
            int k = 1;
            // k counts parameters from 1. IDINT and DATA take 1 and 2, so K is bound at 3 and the
            // last column, Ojog, at 30.
            auto num = [&](double x) { sqlite3_bind_double(insResult, k++, x); };
            auto skip = [&] { sqlite3_bind_null(insResult, k++); };
            // Each value is drawn before maybe() decides, since arguments are evaluated before the
            // call; an absent value still uses up its draws.
            auto maybe = [&](bool present, double x) { present ? num(x) : skip(); };
            sqlite3_bind_int(insResult, k++, r.patient + 1);
            bindText(insResult, k++, storedDateTime(r.at));
            num(v.normal(4.2, 0.7, 1.8, 8.5, 2));                       // K
            // One draw per panel decides several columns together, so Na and Cl are present or
            // absent as a pair, as are all the gas columns.
            const bool ions = v.chance(0.95);
            maybe(ions, v.normal(140, 6, 110, 175, 1));                 // Na
            maybe(ions, v.normal(103, 5, 80, 130, 1));                  // Cl
            maybe(v.chance(0.4), v.normal(0.85, 0.15, 0.3, 2.5, 2));    // Mg
            maybe(v.chance(0.5), v.normal(2.3, 0.2, 1.2, 3.5, 2));      // Ca
            const bool kidney = v.chance(0.7);
            maybe(kidney, v.normal(8, 5, 1.5, 60, 1));                  // Mochevina
            const bool blood = v.chance(0.85);
            maybe(blood, v.normal(34, 6, 15, 60, 0));                   // Ht
            const bool gas = v.chance(0.6);
            maybe(gas, v.normal(90, 20, 40, 180, 0));                   // PO2
            maybe(gas, v.normal(40, 6, 20, 90, 1));                     // PCO2
            maybe(gas, v.normal(7.38, 0.06, 7.0, 7.7, 2));              // PH
            maybe(gas, v.normal(0, 4, -25, 25, 1));                     // ABE
            maybe(gas, kOxygen[v.uniform(0, int(std::size(kOxygen)) - 1)]); // FioO2
            maybe(blood, v.normal(112, 20, 50, 180, 0));                // Hb
            const bool liver = v.chance(0.4);
            const double bilDirect = v.normal(4, 3, 0.5, 150, 1), bilIndirect = v.normal(12, 7, 2, 300, 1);
            // The total bilirubin is the sum of the two parts written below, so the three columns
            // agree within a row.
            maybe(liver, bilDirect + bilIndirect);                      // Bil
            maybe(liver, v.normal(0.45, 0.25, 0.05, 6, 2));             // ALT
            maybe(liver, v.normal(0.35, 0.2, 0.05, 6, 2));              // AST
            maybe(liver, bilDirect);                                    // Bilpr
            maybe(liver, bilIndirect);                                  // Bilnepr
            maybe(kidney, v.normal(95, 45, 30, 900, 0));                // Kreat
            maybe(blood && v.chance(0.8), v.normal(4, 0.6, 1.5, 6.5, 2)); // Er
            // Weight and age are the patient's fixed values, repeated on every result that has
            // them.
            maybe(v.chance(0.95), p.weight);                            // MASSA
            maybe(v.chance(0.8), v.normal(6.5, 2, 2.5, 30, 1));         // Gluc
            const bool protein = v.chance(0.5);
            maybe(protein, v.normal(62, 8, 35, 90, 0));                 // Belok
            maybe(protein, v.normal(33, 5, 15, 50, 0));                 // Alb
            maybe(gas, v.normal(96, 3, 70, 100, 0));                    // SO2
            maybe(gas, v.normal(24, 3, 10, 40, 1));                     // HCO3
            maybe(v.chance(0.95), p.age);                               // Voz
            maybe(p.burn > 0, p.burn);                                  // Ojog
            step(db, insResult);
        }
    }
    sqlite3_finalize(insResult);
    finish(db);
    return path;
}

// Fills the Pelmar table with one row per patient: a name, an age and up to ten daily values D1 to
// D10. Rows do not depend on one another.
QString makePelmarDatabase(const QString &folder, int rows)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Pelmar.db"));
    sqlite3 *db = createFromSchema(path, "pelmar/schema.sql");
    Values v(19990301);
    sqlite3_stmt *ins =
        prepare(db, "INSERT INTO Pelmar (Name, age, D1, D2, D3, D4, D5, D6, D7, D8, D9, D10) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < rows; ++i) {
        const bool female = v.chance(0.45);
        const QByteArray name = fullName(v, female);
        bindText(ins, 1, name);
        sqlite3_bind_double(ins, 2, v.normal(45, 18, 14, 92, 0));
        // The index falls towards the norm over the days of observation; a
        // patient who left early has the last days empty.
        const int days = v.chance(0.7) ? 10 : v.uniform(3, 9);
        double index = v.normal(3.2, 1.0, 1.0, 7.5, 1);
        // Seven patients in ten have all ten days, the others 3 to 9; the days past that stay
        // NULL, since the loop leaves those parameters unbound.
        for (int d = 0; d < 10; ++d) {
            if (d < days)
                sqlite3_bind_double(ins, 3 + d, index);
            // Each day the value shrinks by 12 percent plus noise, is rounded to one decimal and
            // never falls below 0.6. For example, 3.2 with noise 0.1 gives 2.816 + 0.1 = 2.916,
            // then 2.9. It moves on even for days that are not stored.
            index = std::max(0.6, std::round((index * 0.88 + v.normal(0, 0.2, -0.6, 0.6, 2)) * 10) / 10);
        }
        step(db, ins);
    }
    sqlite3_finalize(ins);
    finish(db);
    return path;
}

// Fills gl1 with patients, gl2 with daily results and gl3 with the readings of each result.
// gl3.idg holds the result's id, and gl2.idgl holds the patient's id.
QString makeTirabonDatabase(const QString &folder, int patients, int results, int readings)
{
    const QString path = QDir(folder).filePath(QStringLiteral("gluc.mdb"));
    sqlite3 *db = createFromSchema(path, "tirabon/schema.sql");
    Values v(20040301);
    // Splits total evenly over `over` slots, the first total % over slots one larger: share(10, 4,
    // i) gives 3, 3, 2, 2 for i = 0 to 3.
    const auto share = [](int total, int over, int i) { return total / over + (i < total % over ? 1 : 0); };

    sqlite3_stmt *insPatient = prepare(db, "INSERT INTO gl1 (id, fio, dia, m) VALUES (?,?,?,?)");
    for (int i = 0; i < patients; ++i) {
        const bool female = v.chance(0.45);
        const QByteArray name = fullName(v, female);
        sqlite3_bind_int(insPatient, 1, i + 1);
        bindText(insPatient, 2, name);
        bindText(insPatient, 3, v.pick(kDiagnoses));
        if (v.chance(0.9))
            sqlite3_bind_double(insPatient, 4, female ? v.normal(66, 14, 38, 160, 1) : v.normal(80, 15, 45, 180, 1));
        step(db, insPatient);
    }
    sqlite3_finalize(insPatient);

    sqlite3_stmt *insResult =
        prepare(db, "INSERT INTO gl2 (id, idgl, data, gluc, pH, Na, K, Moch, ABE) VALUES (?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt *insReading = prepare(db, "INSERT INTO gl3 (idg, time, gluc, pH) VALUES (?,?,?,?)");
    // A ward of patients at a time: day by day, the results of that day,
    // then their readings in the order of their times.
    constexpr int kWard = 24;
    const qint64 firstDay = QDate(1970, 1, 1).daysTo(QDate(2004, 1, 12));
    // Result ids run from 1 in the order results are written; resultIndex counts them from 0 to
    // pick each one's share of readings.
    qint64 resultId = 0;
    int resultIndex = 0;
    struct Today {
        qint64 id;
        int readings;
        double glucose;
        double pH;
    };
    std::vector<Today> today;
    for (int b = 0; b < patients; b += kWard) {
        const int end = std::min(b + kWard, patients);
        int days = 0;
        // The ward's days run until its longest-staying patient has had all of that patient's
        // results.
        for (int i = b; i < end; ++i)
            days = std::max(days, share(results, patients, i));
        const qint64 admitted = firstDay + qint64(b / kWard) * 7; // a ward a week
        for (int d = 0; d < days; ++d) {
            today.clear();
            for (int i = b; i < end; ++i) {
                if (d >= share(results, patients, i))
                    continue;
                // Readings are shared out over all results by the global result index, with at
                // least 1 result so nothing divides by zero; 3,000,000 readings over 300,000
                // results give 10 each.
                Today t{++resultId, share(readings, std::max(results, 1), resultIndex++),
                        v.normal(12, 5, 2.5, 35, 1), v.normal(7.3, 0.08, 6.9, 7.6, 2)};
                int k = 1;
                auto num = [&](double x) { sqlite3_bind_double(insResult, k++, x); };
                auto maybe = [&](bool present, double x) { present ? num(x) : void(sqlite3_bind_null(insResult, k++)); };
                sqlite3_bind_int64(insResult, k++, t.id);
                sqlite3_bind_int(insResult, k++, i + 1);
                // Only the date part of the day's timestamp is kept, and the time is set to
                // midnight.
                bindText(insResult, k++, storedDateTime((admitted + d) * 86400).left(10) + " 00:00:00");
                num(t.glucose);
                num(t.pH);
                const bool ions = v.chance(0.9);
                maybe(ions, v.normal(140, 6, 115, 170, 0));   // Na, whole
                maybe(ions, v.normal(4.1, 0.7, 2, 7, 1));     // K
                maybe(v.chance(0.8), v.normal(8, 5, 1.5, 50, 1)); // Moch
                maybe(v.chance(0.7), v.normal(-4, 6, -25, 15, 1)); // ABE
                step(db, insResult);
                today.push_back(t);
            }
            // Readings go out round by round: the r-th reading of every result of the day, then
            // the (r + 1)-th, until no result has one left, so the rows of different patients
            // interleave.
            for (int r = 0;; ++r) {
                bool any = false;
                for (Today &t : today) {
                    if (r >= t.readings)
                        continue;
                    any = true;
                    // Reading r of n falls r / n of the way through 16 hours from 06:00, plus up
                    // to 20 minutes: with 10 readings, r = 5 gives 360 + 480 = 840 minutes, which
                    // is 14:00 to 14:20.
                    const int minutes = 6 * 60 + r * 16 * 60 / std::max(t.readings, 1) + v.uniform(0, 20);
                    // Glucose drifts from the day's value: each reading is 93 percent of the last
                    // plus noise, kept within 2.5 to 35.
                    t.glucose = std::clamp(t.glucose * 0.93 + v.normal(0.4, 1, -3, 3, 1), 2.5, 35.0);
                    char time[24];
                    // A time of day only, on a fixed base day, so readings of different days share
                    // the same date part.
                    std::snprintf(time, sizeof time, "1899-12-30 %02d:%02d:00", minutes / 60 % 24, minutes % 60);
                    sqlite3_bind_int64(insReading, 1, t.id);
                    bindText(insReading, 2, time);
                    sqlite3_bind_double(insReading, 3, std::round(t.glucose * 10) / 10);
                    if (v.chance(0.5))
                        sqlite3_bind_double(insReading, 4, v.normal(t.pH, 0.03, 6.9, 7.6, 2));
                    step(db, insReading);
                }
                if (!any)
                    break;
            }
        }
    }
    sqlite3_finalize(insResult);
    sqlite3_finalize(insReading);
    finish(db);
    return path;
}

// Fills fio with patients, SUT with one volume a day and VREMIA with hourly volumes. SUT.IDN holds
// the patient's id, and VREMIA.IDT holds the day's id.
QString makeMestavalDatabase(const QString &folder, int patients, int days, int hours)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Mestaval.mdb"));
    sqlite3 *db = createFromSchema(path, "mestaval/schema.sql");
    Values v(20070315);
    const auto share = [](int total, int over, int i) { return total / over + (i < total % over ? 1 : 0); };

    sqlite3_stmt *insPatient = prepare(db, "INSERT INTO fio (ID, fio) VALUES (?,?)");
    for (int i = 0; i < patients; ++i) {
        sqlite3_bind_int(insPatient, 1, i + 1);
        bindText(insPatient, 2, fullName(v, v.chance(0.45)));
        step(db, insPatient);
    }
    sqlite3_finalize(insPatient);

    sqlite3_stmt *insDay = prepare(db, "INSERT INTO SUT (ID, IDN, SUT, SUTML) VALUES (?,?,?,?)");
    sqlite3_stmt *insHour = prepare(db, "INSERT INTO VREMIA (IDT, VREMIA, ML) VALUES (?,?,?)");
    // A ward of patients at a time: day by day, each patient's volume of
    // the day, then their hourly volumes hour by hour.
    constexpr int kWard = 24;
    const qint64 firstDay = QDate(1970, 1, 1).daysTo(QDate(2007, 3, 12));
    qint64 dayId = 0;
    int dayIndex = 0;
    struct Today {
        qint64 id;
        int hours;
    };
    std::vector<Today> today;
    for (int b = 0; b < patients; b += kWard) {
        const int end = std::min(b + kWard, patients);
        int stay = 0;
        for (int i = b; i < end; ++i)
            stay = std::max(stay, share(days, patients, i));
        const qint64 admitted = firstDay + qint64(b / kWard) * 7; // a ward a week
        for (int d = 0; d < stay; ++d) {
            today.clear();
            for (int i = b; i < end; ++i) {
                if (d >= share(days, patients, i))
                    continue;
                // Hours are shared out over all days by the global day index, as readings are over
                // results in the Tirabon maker.
                const Today t{++dayId, share(hours, std::max(days, 1), dayIndex++)};
                sqlite3_bind_int64(insDay, 1, t.id);
                sqlite3_bind_int(insDay, 2, i + 1);
                bindText(insDay, 3, storedDateTime((admitted + d) * 86400).left(10) + " 00:00:00");
                sqlite3_bind_int(insDay, 4, int(v.normal(1400, 500, 50, 4500, 0)));
                step(db, insDay);
                today.push_back(t);
            }
            // Hour h of every day of the ward in turn, so the hourly rows of patients who lie in
            // the ward at the same time interleave.
            for (int h = 0;; ++h) {
                bool any = false;
                for (const Today &t : today) {
                    if (h >= t.hours)
                        continue;
                    any = true;
                    // Spread over 24 hours plus up to 30 minutes, wrapping past midnight through %
                    // 24: with 100 hours a day, h = 99 gives 1425 plus up to 30 = 1455 minutes,
                    // written as 00:15.
                    const int minutes = h * 24 * 60 / std::max(t.hours, 1) + v.uniform(0, 30);
                    char time[24];
                    std::snprintf(time, sizeof time, "1899-12-30 %02d:%02d:00", minutes / 60 % 24, minutes % 60);
                    sqlite3_bind_int64(insHour, 1, t.id);
                    bindText(insHour, 2, time);
                    sqlite3_bind_int(insHour, 3, int(v.normal(60, 30, 0, 400, 0)));
                    step(db, insHour);
                }
                if (!any)
                    break;
            }
        }
    }
    sqlite3_finalize(insDay);
    sqlite3_finalize(insHour);
    finish(db);
    return path;
}

// ---- Command line --------------------------------------------------------

Options parseOptions(const QStringList &args, Options defaults, const char *usage)
{
    // Starts from the caller's defaults. An unknown flag, a missing value, a non-number, a run
    // count below 1 or a negative size prints `usage` and exits with status 2.
    Options o = defaults;
    auto fail = [&] {
        std::fprintf(stderr, "%s", usage);
        std::exit(2);
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // A flag given as the last argument has no value to take.
        if (i + 1 >= args.size())
            fail();
        const QString value = args[++i];
        bool ok = true;
        if (a == QLatin1String("--data"))
            o.data = value;
        else if (a == QLatin1String("--runs"))
            o.runs = value.toInt(&ok);
        else if (a == QLatin1String("--patients"))
            o.patients = value.toInt(&ok);
        else if (a == QLatin1String("--results"))
            o.results = value.toInt(&ok);
        else if (a == QLatin1String("--rows"))
            o.rows = value.toInt(&ok);
        else if (a == QLatin1String("--readings"))
            o.readings = value.toInt(&ok);
        else
            ok = false;
        // Checked after every pair, so "--runs 0" fails as soon as it is read; a flag given twice
        // keeps its last value.
        if (!ok || o.runs < 1 || o.patients < 0 || o.results < 0 || o.rows < 0 || o.readings < 0)
            fail();
    }
    return o;
}

namespace {

// Returns the folder that holds `file`, making the database there with `make` only when the file
// is not present yet.
QString folderFor(const Options &o, const QString &file, const std::function<void(const QString &)> &make)
{
    // Static, so every call without --data in one process shares one temporary folder, which is
    // removed when the static is destroyed at exit.
    static QTemporaryDir temporary;
    const QString folder = o.data.isEmpty() ? temporary.path() : o.data;
    if (!QDir().mkpath(folder))
        die(QStringLiteral("cannot make the folder %1").arg(folder));
    // An existing file is used whatever sizes it was made with; the size options then have no
    // effect.
    if (QFileInfo::exists(QDir(folder).filePath(file))) {
        std::printf("using %s as it is\n", qPrintable(QDir(folder).filePath(file)));
        return folder;
    }
    QElapsedTimer t;
    t.start();
    make(folder);
    std::printf("made %s in %.1f s\n", qPrintable(QDir(folder).filePath(file)), t.elapsed() / 1000.0);
    std::fflush(stdout);
    return folder;
}

} // namespace

QString korvanelFolder(const Options &o)
{
    return folderFor(o, QStringLiteral("Korvanel.mdb"),
                     [&](const QString &f) { makeKorvanelDatabase(f, o.patients, o.results); });
}

QString pelmarFolder(const Options &o)
{
    return folderFor(o, QStringLiteral("Pelmar.db"), [&](const QString &f) { makePelmarDatabase(f, o.rows); });
}

QString tirabonFolder(const Options &o)
{
    return folderFor(o, QStringLiteral("gluc.mdb"),
                     [&](const QString &f) { makeTirabonDatabase(f, o.patients, o.results, o.readings); });
}

QString mestavalFolder(const Options &o)
{
    // Mestaval's days come from --results and its hours from --readings.
    return folderFor(o, QStringLiteral("Mestaval.mdb"),
                     [&](const QString &f) { makeMestavalDatabase(f, o.patients, o.results, o.readings); });
}

QString platformName()
{
    const QByteArray qpa = qgetenv("QT_QPA_PLATFORM");
    if (!qpa.isEmpty())
        return QString::fromLocal8Bit(qpa);
    // Without QT_QPA_PLATFORM set, the platform is reported as xcb, with the display taken from
    // DISPLAY.
    return QStringLiteral("xcb on display %1").arg(QString::fromLocal8Bit(qgetenv("DISPLAY")));
}

// ---- Runs in child processes ---------------------------------------------

std::vector<QMap<QString, double>> runChildren(int runs, const QStringList &args, const QString &workDir)
{
    // Starts one fresh process per run, one after another; the list keeps the runs in order.
    std::vector<QMap<QString, double>> out;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        // Each child is this same executable, started with arguments that send it down its --child
        // branch.
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments(args);
        if (!workDir.isEmpty())
            child.setWorkingDirectory(workDir);
        child.start();
        // A crash, a non-zero status or a failed wait ends the parent with status 1, after
        // printing the child's arguments and output.
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "run %s failed:\n%s\n%s\n", qPrintable(args.join(QLatin1Char(' '))),
                         child.readAllStandardOutput().constData(), child.readAllStandardError().constData());
            std::exit(1);
        }
        QMap<QString, double> figures;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            // Only lines of exactly two space-separated words count, as report() writes them.
            // Other output is ignored, and a name written twice keeps its last value.
            if (parts.size() == 2)
                figures.insert(QString::fromUtf8(parts[0]), parts[1].toDouble());
        }
        out.push_back(figures);
    }
    return out;
}

SideBySide runSideBySide(int runs, const QString &db, const QString &workDir, const QStringList &programArgs)
{
    QTemporaryDir scratch;
    const QString statementsFile = scratch.filePath(QStringLiteral("statements.json"));
    SideBySide r;
    // Every program run writes the same statements file, so the last run's statements are the ones
    // replayed, and all program runs have ended before the raw children read it.
    r.program = runChildren(runs, QStringList{QStringLiteral("--child"), QStringLiteral("program")} + programArgs
                                      + QStringList{statementsFile},
                            workDir);
    r.raw = runChildren(runs, {QStringLiteral("--child"), QStringLiteral("raw"), db, statementsFile});
    // The tool replays only the start phase; the other phases are compared with the raw C API
    // alone.
    r.tool = toolRead(runs, db, statements::load(statementsFile).value(QStringLiteral("start")));
    return r;
}

void printStartRows(const QString &what, double programMs, const SideBySide &runs)
{
    // The ratio is the program's time over the raw reader's: 900 ms against 150 ms prints "ratio
    // 6.0".
    const double raw = medianOf(runs.raw, "raw_start_ms");
    printRow(what, number(programMs, 0, "ms"), number(raw, 1, "ms"),
             QStringLiteral("%1 rows; ratio %2").arg(medianOf(runs.raw, "raw_start_rows")).arg(programMs / raw, 0, 'f', 1));
    printToolRow(kToolRow, runs.tool, programMs);
}

std::vector<double> figure(const std::vector<QMap<QString, double>> &runs, const QString &name)
{
    std::vector<double> v;
    // Runs that did not report the name are left out, so the median may be over fewer runs than
    // were made.
    for (const auto &r : runs)
        if (r.contains(name))
            v.push_back(r.value(name));
    return v;
}

double medianOf(const std::vector<QMap<QString, double>> &runs, const char *name)
{
    return median(figure(runs, QString::fromLatin1(name)));
}

std::vector<double> pooled(const std::vector<QMap<QString, double>> &runs, const QString &prefix, int count)
{
    std::vector<double> all;
    // Names are the prefix, then the run number, then "_ms": prefix "move" with count 20 reads
    // move1_ms to move20_ms from every run, so 5 runs give up to 100 values.
    for (int i = 1; i <= count; ++i)
        for (double v : figure(runs, QStringLiteral("%1%2_ms").arg(prefix).arg(i)))
            all.push_back(v);
    return all;
}

void endChild()
{
    // _exit runs no destructors or atexit handlers and flushes no stdio buffers, so both streams
    // are flushed by hand first; the status is 0.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

// ---- The SQL a program runs -----------------------------------------------

namespace statements {

namespace {

// A read statement as captured, tagged with the phase that was set when it ran.
struct Noted {
    QString phase;
    QString sql;
};

// Read by the trace callback and written by setPhase; an empty phase means nothing is noted.
QString currentPhase;
std::vector<Noted> noted;

// Called by SQLite as each statement starts. It keeps only statements that change nothing and
// return columns, tagged with the current phase.
int onTrace(unsigned type, void *, void *p, void *x)
{
    // Outside a phase nothing is noted, and noting costs the program nothing.
    if (type != SQLITE_TRACE_STMT || currentPhase.isEmpty())
        return 0;
    auto *st = static_cast<sqlite3_stmt *>(p);
    const char *text = static_cast<const char *>(x);
    // Statements of triggers come as comments; rows are what is replayed.
    if ((text && text[0] == '-' && text[1] == '-') || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0)
        return 0;
    // The expanded text has the bound values written in, so it can be replayed with no bindings;
    // when expansion gives nothing, the text as prepared is kept.
    char *expanded = sqlite3_expanded_sql(st);
    noted.push_back({currentPhase, QString::fromUtf8(expanded ? expanded : text)});
    sqlite3_free(expanded);
    return 0;
}

int onOpen(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    // Each connection opened after install() gets the statement trace, whichever code opens it.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onTrace, nullptr);
    return SQLITE_OK;
}

} // namespace

void install()
{
    // Registers onOpen to run for each new connection of the process; connections opened before
    // this call are not traced.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(onOpen));
}

void setPhase(const QString &phase) { currentPhase = phase; }

QStringList selects(const QString &phase)
{
    QStringList out;
    // Statements come back in the order they ran.
    for (const Noted &n : noted)
        if (n.phase == phase)
            out << n.sql;
    return out;
}

void save(const QString &fileName)
{
    QJsonObject all;
    for (const Noted &n : noted) {
        // Phases become JSON keys, each holding its statements in run order; an empty phase never
        // appears, since onTrace notes nothing without one.
        QJsonArray list = all.value(n.phase).toArray();
        list.append(n.sql);
        all.insert(n.phase, list);
    }
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(all).toJson()) < 0)
        die(QStringLiteral("cannot write %1").arg(fileName));
}

QMap<QString, QStringList> load(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(fileName));
    QMap<QString, QStringList> out;
    // A file that is not a JSON object gives an empty map, and every phase then replays no
    // statements.
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it)
        for (const QJsonValue &v : it.value().toArray())
            out[it.key()] << v.toString();
    return out;
}

} // namespace statements

ProgramStart::ProgramStart() : beforeMain_(msBeforeMain())
{
    // beforeMain_ is read in the initialiser, before this clock starts, so reading /proc is not
    // counted in the program's times.
    clock_.start();
    // Tracing must be installed before the program opens its database; otherwise the start phase
    // would note nothing.
    statements::install();
    statements::setPhase(QStringLiteral("start"));
}

void ProgramStart::windowDrawn()
{
    // Ends the start phase: statements run after this call are not noted until a new phase is set.
    statements::setPhase(QString());
    report("before_main_ms", beforeMain_);
}

namespace {

// The collations the statements name that SQLite does not have itself: the
// ones a program added to its connection.
QSet<QString> addedCollations(const QStringList &sql)
{
    // Catches the word after COLLATE, quoted or not, in any case: "a COLLATE nocase, b COLLATE
    // Loc" yields nocase and Loc, and dropping the built-in names below leaves Loc.
    static const QRegularExpression collate(QStringLiteral("COLLATE\\s+\"?(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QSet<QString> collations;
    for (const QString &s : sql)
        for (const QRegularExpressionMatch &m : collate.globalMatch(s))
            collations.insert(m.captured(1));
    for (const char *builtIn : {"BINARY", "NOCASE", "RTRIM"})
        collations.removeIf([&](const QString &n) { return n.compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0; });
    return collations;
}

int compareByLocale(void *collator, int bytesA, const void *a, int bytesB, const void *b)
{
    // With SQLITE_UTF16_ALIGNED, both strings arrive as UTF-16 in native order, counted in bytes;
    // halving the counts gives the UTF-16 units QStringView expects.
    return static_cast<const QCollator *>(collator)->compare(
        QStringView(static_cast<const char16_t *>(a), bytesA / 2),
        QStringView(static_cast<const char16_t *>(b), bytesB / 2));
}

} // namespace

// Replays `sql` twice on one connection. ms is the first pass with the open, the collations and
// the close counted, readMs is the second pass alone, and rows is the row count of the first pass.
RawRead rawRead(const QString &dbPath, const QStringList &sql)
{
    RawRead r;
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    // No SQLITE_OPEN_CREATE, so a missing file ends the process instead of being read as an empty
    // database.
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot open %1").arg(dbPath));
    // A collation the program adds to its connection to order text by the
    // user's locale is not in the file: the bare reader orders the same way,
    // with Qt's collator for the current locale.
    const QCollator collator{QLocale()};
    // The collator outlives every use: the connection is closed before this function returns, and
    // SQLite gets its address with no destructor.
    for (const QString &name : addedCollations(sql))
        sqlite3_create_collation_v2(db, name.toUtf8().constData(), SQLITE_UTF16_ALIGNED,
                                    const_cast<QCollator *>(&collator), compareByLocale, nullptr);
    // Every column value is folded into sink, so each read has a visible use.
    double sink = 0;
    const auto runAll = [&] {
        long long rows = 0;
        for (const QString &s : sql) {
            const QByteArray text = s.toUtf8();
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
                die(QStringLiteral("cannot prepare %1: %2").arg(s, QString::fromUtf8(sqlite3_errmsg(db))));
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++rows;
                for (int c = 0; c < n; ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: sink += double(sqlite3_column_int64(st, c)); break;
                    case SQLITE_FLOAT: sink += sqlite3_column_double(st, c); break;
                    case SQLITE_TEXT:
                        // For text, the first byte and the length are added, which takes both the
                        // text pointer and its size from SQLite; NULLs add nothing.
                        sink += sqlite3_column_text(st, c)[0] + sqlite3_column_bytes(st, c);
                        break;
                    case SQLITE_BLOB: sink += sqlite3_column_bytes(st, c); break;
                    default: break;
                    }
                }
            }
            sqlite3_finalize(st);
        }
        return rows;
    };
    // Only the first pass's row count is kept; the second pass's count is discarded.
    r.rows = runAll();
    const qint64 firstPass = t.nsecsElapsed();
    // Once more on the open file, its schema and pages read already: what a
    // program that keeps the file open waits for.
    QElapsedTimer read;
    read.start();
    runAll();
    r.readMs = read.nsecsElapsed() / 1e6;
    t.restart();
    sqlite3_close(db);
    // The second pass is left out of ms: it is the time before that pass plus the close.
    r.ms = (firstPass + t.nsecsElapsed()) / 1e6;
    if (sink == -1) // keeps the reads from being optimised away
        std::puts("");
    return r;
}

void rawChild(const QString &dbPath, const QString &statementsFile, const QStringList &phases)
{
    const QMap<QString, QStringList> sql = statements::load(statementsFile);
    for (const QString &phase : phases) {
        // A phase missing from the file gives an empty list: only the open and close are timed,
        // and 0 rows are reported.
        const RawRead r = rawRead(dbPath, sql.value(phase));
        report(qPrintable(QStringLiteral("raw_%1_ms").arg(phase)), r.ms);
        report(qPrintable(QStringLiteral("raw_%1_read_ms").arg(phase)), r.readMs);
        report(qPrintable(QStringLiteral("raw_%1_rows").arg(phase)), double(r.rows));
    }
    // The peak covers this whole child, every phase's reads together.
    report("raw_peak_mib", peakMiB());
    endChild();
}

// ---- The stock sqlite3 tool ----------------------------------------------

namespace {

// One tool run: its wall time, its peak memory in MiB (NaN when unknown) and an error text, empty
// on success.
struct ToolRun {
    double ms = 0;
    double peakMiB = 0;
    QString error;
};

// One run of the tool at `tool` on `dbPath`, its input `sqlFile`, its output
// thrown away, what it says on errors kept in `errFile`.
ToolRun runTool(const QString &tool, const QString &dbPath, const QString &sqlFile, const QString &errFile)
{
    ToolRun r;
    // Paths go through encodeName, so they reach the system calls in the file system's encoding.
    const QByteArray program = QFile::encodeName(tool), db = QFile::encodeName(dbPath),
                     in = QFile::encodeName(sqlFile), err = QFile::encodeName(errFile);
    // "-init /dev/null": a ~/.sqliterc of whoever runs the benchmark (a
    // .mode, a .timer) would change what is measured.
    char *const argv[] = {const_cast<char *>("sqlite3"), const_cast<char *>("-init"),
                          const_cast<char *>("/dev/null"), const_cast<char *>(db.constData()), nullptr};
    QElapsedTimer t;
    t.start();
    // vfork: starting the tool costs what it costs a shell, however large
    // this process has grown. Until the exec only system calls, the memory
    // being this process's own.
    const pid_t pid = vfork();
    if (pid == 0) {
        // Standard input is the statements file, output is dropped and errors go to errFile, so
        // the tool runs its input as a script.
        const int fds[] = {open(in.constData(), O_RDONLY), open("/dev/null", O_WRONLY),
                           open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        // A failed open or dup2 ends the child with 127, the status later read as a failed start.
        for (int fd = 0; fd < 3; ++fd)
            if (fds[fd] < 0 || dup2(fds[fd], fd) < 0)
                _exit(127);
        for (int fd : fds)
            if (fd > 2)
                close(fd);
        // Traced only to stop it as it ends, its memory still there. Not
        // traced, it runs all the same; its peak is then unknown.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(program.constData(), argv);
        // Reached only if execv fails.
        _exit(127);
    }
    if (pid < 0) {
        r.error = QStringLiteral("cannot start %1: %2").arg(tool, QString::fromLocal8Bit(std::strerror(errno)));
        return r;
    }
    // The peak is the tool's own, read as it ends: the resource usage of a
    // child counts the memory of the process it was started from.
    r.peakMiB = std::nan("");
    // Set at the first SIGTRAP, the stop the kernel gives a traced process right after its exec.
    bool traced = false;
    int status = 0;
    // Each stop of the traced tool comes back through waitpid. The loop ends when the tool has
    // exited or been killed, and status then holds how it ended.
    for (;;) {
        // EINTR retries the wait; any other failure leaves the tool's end unknown and returns an
        // error.
        if (waitpid(pid, &status, 0) < 0) {
            if (errno == EINTR)
                continue;
            r.error = QStringLiteral("lost the tool's process: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return r;
        }
        if (!WIFSTOPPED(status))
            break;
        int signal = WSTOPSIG(status);
        if (signal == SIGTRAP && !traced) { // the stop after the exec
            traced = true;
            // TRACEEXIT stops the tool just before it exits, with its memory still mapped;
            // EXITKILL kills it if this process dies while tracing it.
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void *>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
            signal = 0;
        } else if (signal == SIGTRAP && status >> 16 == PTRACE_EVENT_EXIT) {
            // This branch is taken when the event number in bits 16 and up of the status is the
            // exit event; at that stop the tool's /proc status still holds its peak.
            r.peakMiB = peakMiB(QStringLiteral("/proc/%1/status").arg(pid));
            signal = 0;
        }
        // Stops caused by tracing resume with no signal; any other signal the tool received is
        // passed on to it.
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(intptr_t(signal)));
    }
    // The time spans the tool's start, run and end, the trace stops included.
    r.ms = t.nsecsElapsed() / 1e6;
    // The tool goes on after a failed statement and ends with 1: its first
    // complaint says what went wrong.
    QFile said(errFile);
    // The first line the tool wrote to stderr takes precedence. Otherwise status 127 means the
    // start failed, and any end other than status 0 is reported with its raw status.
    const QByteArray text = said.open(QIODevice::ReadOnly) ? said.readAll().trimmed() : QByteArray();
    if (!text.isEmpty())
        r.error = QString::fromLocal8Bit(text.split('\n').first());
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        r.error = QStringLiteral("cannot start %1").arg(tool);
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        r.error = QStringLiteral("the tool ended with status %1").arg(status);
    return r;
}

} // namespace

ToolRead toolRead(int runs, const QString &dbPath, const QStringList &sql)
{
    ToolRead read;
    // Looked up on PATH; when it is not found, read.found is false and nothing runs.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    read.found = !tool.isEmpty();
    if (!read.found)
        return read;
    QTemporaryDir scratch;
    const QString sqlFile = scratch.filePath(QStringLiteral("statements.sql"));
    QFile out(sqlFile);
    if (!out.open(QIODevice::WriteOnly)) {
        read.error = QStringLiteral("cannot write %1").arg(sqlFile);
        return read;
    }
    const QSet<QString> missing = addedCollations(sql);
    // Sorted, so the notes on missing collations print in the same order every time.
    read.bytesOrdered = QStringList(missing.begin(), missing.end());
    read.bytesOrdered.sort();
    for (QString s : sql) {
        // Each collation the tool lacks is cut from the text with its leading space and optional
        // quotes: "ORDER BY fio COLLATE Loc" becomes "ORDER BY fio", so the tool orders those
        // values by bytes.
        for (const QString &name : std::as_const(read.bytesOrdered))
            s.remove(QRegularExpression(QStringLiteral("\\s*\\bCOLLATE\\s+\"?%1\"?(?!\\w)")
                                            .arg(QRegularExpression::escape(name)),
                                        QRegularExpression::CaseInsensitiveOption));
        QByteArray text = s.trimmed().toUtf8();
        // Each ends in ';', on a line of its own should the text end in a
        // comment.
        if (!sqlite3_complete((text + ';').constData()))
            text += '\n';
        // sqlite3_complete tells whether the text ends a statement. "SELECT 1" gets a ';' and
        // "SELECT 1;" is left alone. "SELECT 1 -- x", where an added ';' would sit inside the
        // comment, first gets a line break, then the ';'.
        if (!sqlite3_complete(text.constData()))
            text += ';';
        out.write(text + '\n');
    }
    out.close();
    // A relative path beginning with '-' would read as one of the tool's
    // options.
    const QString db = QFileInfo(dbPath).absoluteFilePath();
    // Runs stop at the first error; ms and peakMiB hold only the runs that succeeded before it.
    for (int i = 0; i < runs; ++i) {
        const ToolRun r = runTool(tool, db, sqlFile, scratch.filePath(QStringLiteral("errors.txt")));
        if (!r.error.isEmpty()) {
            read.error = r.error;
            break;
        }
        read.ms.push_back(r.ms);
        read.peakMiB.push_back(r.peakMiB);
    }
    return read;
}

void printToolRow(const QString &what, const ToolRead &tool, double programMs)
{
    // Three cases: no tool found; a failed run, shown with its error and no figure; or the median
    // time, the program's time divided by it, and the median peak.
    if (!tool.found) {
        printRow(what, QString(), QStringLiteral("sqlite3 tool not found"));
        return;
    }
    if (!tool.error.isEmpty()) {
        printRow(what, QString(), QStringLiteral("-"), QStringLiteral("the sqlite3 tool failed: %1").arg(tool.error));
        return;
    }
    const double ms = median(tool.ms);
    printRow(what, QString(), number(ms, 1, "ms"),
             QStringLiteral("ratio %1; peak %2").arg(programMs / ms, 0, 'f', 1).arg(number(median(tool.peakMiB), 1, "MiB")));
    // Static across calls, so each collation note prints once per process, however many rows are
    // printed.
    static QSet<QString> said;
    for (const QString &name : tool.bytesOrdered)
        if (!said.contains(name)) {
            said.insert(name);
            std::printf("  (ordered by bytes: the tool has no %s collation)\n", qPrintable(name));
        }
}

// ---- Waiting for the screen -----------------------------------------------

namespace {

// Watches a set of widgets through event filters and calls onDone once each has had a paint event,
// one event-loop pass after the last of them.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const std::vector<QWidget *> &watched) : pending_(watched.begin(), watched.end())
    {
        for (QWidget *w : watched)
            w->installEventFilter(this);
    }
    bool done = false;
    std::function<void()> onDone;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // erase returns how many entries it removed, so a second paint of a widget already seen
        // does not count; only the paint that empties the set schedules the timer.
        if (e->type() == QEvent::Paint && pending_.erase(o) && pending_.empty()) {
            // The paint pass ends when control is back in the event loop.
            QTimer::singleShot(0, this, [this] {
                done = true;
                if (onDone)
                    onDone();
            });
        }
        return false;
    }

private:
    // The pointers are only compared here, never dereferenced.
    std::set<QObject *> pending_;
};

} // namespace

double msUntilPainted(const std::vector<QWidget *> &watched, const std::function<void()> &action, int timeoutMs)
{
    // The watch is made before the action, so paints the action causes at once are caught; Qt
    // drops its filters when it is destroyed on return.
    PaintWatch watch(watched);
    QEventLoop loop;
    qint64 at = -1;
    QElapsedTimer t;
    // Stops the clock at the timer after the last paint and leaves the nested loop.
    watch.onDone = [&] {
        at = t.nsecsElapsed();
        loop.quit();
    };
    t.start();
    action();
    // If the action ran an event loop long enough for every paint and the timer, there is nothing
    // left to wait for. Otherwise the loop runs until onDone or the timeout quits it.
    if (!watch.done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Returns -1 when not every widget painted before the timeout; otherwise the milliseconds from
    // just before the action.
    return at < 0 ? -1 : at / 1e6;
}

void spin(int ms)
{
    // Runs the event loop for ms milliseconds, so pending paints, timers and queued work are
    // handled before the next measurement starts.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

FirstPaint::FirstPaint(QWidget *w, const QElapsedTimer &clock) : clock_(clock)
{
    // Times are read from the caller's clock, so they count from wherever that clock was started.
    w->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject *o, QEvent *e)
{
    // startedMs below 0 means no paint yet, so only the first paint is taken.
    if (e->type() == QEvent::Paint && startedMs < 0) {
        startedMs = clock_.nsecsElapsed() / 1e6;
        // The filter is removed at the first paint, so later paints pass straight through.
        o->removeEventFilter(this);
        // doneMs is read once control is back in the event loop, after the paint pass has ended,
        // and `then` runs after it.
        QTimer::singleShot(0, this, [this] {
            doneMs = clock_.nsecsElapsed() / 1e6;
            if (then)
                then();
        });
    }
    return false;
}

} // namespace bench
