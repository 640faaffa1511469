/*
 * Runs a private cupsd in a temporary folder and drives it with the CUPS command-line tools.
 * Setting up goes in a fixed order: the files are written, the environment is pointed at the new
 * socket and cupsd is started, and once it answers lpadmin adds the queue. A step that fails
 * leaves its reason in error_, which ok() reads, and the later steps are skipped. Kept jobs are
 * read from the backend's folder, while the count of taken jobs comes from the scheduler, so only
 * the latter needs it to answer.
 */
#include "cups_scheduler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace octavue::testing {
namespace {

// The permissions are set explicitly after writing, so the umask does not narrow them.
bool writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
           file.setPermissions(permissions);
}

// In octal, Readable is 0644, Runnable 0755 and Open 0777.
constexpr auto Readable =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr auto Runnable = Readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr auto Open = Runnable | QFile::WriteGroup | QFile::WriteOther;

// "keep:<folder>": each job's data goes to <folder>/<job>.pdf and its title to <job>.title,
// the data last and whole, so a job is kept once its .pdf is there.
constexpr const char* Backend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps each job"'; exit 0; fi
dir=${DEVICE_URI#keep:}
printf '%s' "$3" > "$dir/$1.title"
if [ $# -ge 6 ]; then cat "$6" > "$dir/$1.part"; else cat > "$dir/$1.part"; fi
mv "$dir/$1.part" "$dir/$1.pdf"
)";

// A PDF printer: jobs reach the backend as the PDF that the program sends, with no filter,
// so the scheduler needs none of the system's filters. A4 with a 1/4-inch unprintable edge
// (CupsScheduler::UnprintableEdgePoints).
constexpr const char* Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "OCTAVUE.PPD"
*Manufacturer: "octavue"
*Product: "(octavue test printer)"
*ModelName: "octavue test printer"
*ShortNickName: "octavue test printer"
*NickName: "octavue test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*DefaultResolution: 300dpi
)ppd";

// cupsd and lpadmin live in the system folders, which a user's PATH may lack.
QString adminProgram(const QString& name) {
    // PATH comes first, then the system folders. The result is empty when the program is in
    // neither, and starting it then fails with an error.
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(
                                 name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

} // namespace

CupsScheduler::CupsScheduler() : dir_(QDir::tempPath() + QStringLiteral("/octavue-cups-XXXXXX")) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    if (writeFiles() && start()) addQueue();
}

CupsScheduler::~CupsScheduler() {
    if (cupsd_.state() != QProcess::NotRunning) {
        // A stopped process does not act on SIGTERM until it is continued, so a frozen scheduler
        // would use up the whole 10 seconds and then be killed.
        thaw();
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000)) cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
}

bool CupsScheduler::writeFiles() {
    for (const char* folder :
         {"conf", "spool", "log", "cache", "state", "temp", "jobs", "client", "bin/backend"})
        QDir(dir_.path()).mkpath(QString::fromLatin1(folder));
    // The scheduler runs its backends as an unprivileged user when it runs as root (it refuses
    // to run them as root): that user must reach the folders and write the jobs.
    QFile::setPermissions(dir_.path(), Runnable);
    QFile::setPermissions(path("jobs"), Open);
    // cups-exec, which starts every backend, comes from the system.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), path("bin/daemon"));

    const bool root = ::geteuid() == 0;
    const QByteArray files =
        (root ? QByteArray("User lp\nGroup lp\n") : QByteArray()) +
        "SystemGroup root\n"
        "ServerRoot " +
        path("conf").toUtf8() + "\n" + "ServerBin " + path("bin").toUtf8() + "\n" + "RequestRoot " +
        path("spool").toUtf8() + "\n" + "CacheDir " + path("cache").toUtf8() + "\n" + "StateDir " +
        path("state").toUtf8() + "\n" + "TempDir " + path("temp").toUtf8() + "\n" + "AccessLog " +
        path("log/access_log").toUtf8() + "\n" + "ErrorLog " + path("log/error_log").toUtf8() +
        "\n" + "PageLog " + path("log/page_log").toUtf8() + "\n";
    // No operation asks for authentication, so lpadmin can add queues without a password prompt.
    const QByteArray daemon = "LogLevel info\n"
                              "Listen " +
                              path("cups.sock").toUtf8() + "\n" +
                              "Browsing Off\n"
                              "DefaultAuthType None\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                              "  </Limit>\n</Policy>\n";
    // The backend's file name must match the scheme of the queue's "keep:" address, since the
    // scheduler finds a backend by that name, and it must be executable.
    if (!writeFile(path("conf/cups-files.conf"), files, Readable) ||
        !writeFile(path("conf/cupsd.conf"), daemon, Readable) ||
        !writeFile(path("bin/backend/keep"), Backend, Runnable) ||
        !writeFile(path("octavue.ppd"), Ppd, Readable)) {
        error_ = QStringLiteral("cannot write the scheduler's files in ") + dir_.path();
        return false;
    }
    return true;
}

bool CupsScheduler::start() {
    // Every CUPS client of this process and of its children asks this scheduler only, and
    // reads no client settings or user defaults of the machine.
    qputenv("CUPS_SERVER", path("cups.sock").toUtf8());
    qputenv("CUPS_SERVERROOT", path("client").toUtf8());
    qputenv("HOME", path("client").toUtf8());
    // Either variable would name a default printer ahead of the scheduler's own, and
    // setDefaultQueue() would no longer decide.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");

    cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cupsd_.setStandardOutputFile(path("log/cupsd.out"));
    // The scheduler dies with the test, even when the test crashes.
    cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground, so cupsd_ is the scheduler itself. Were it to fork
    // away, the state checks, the signals and the death signal set above would miss it.
    cupsd_.start(adminProgram(QStringLiteral("cupsd")),
                 {QStringLiteral("-f"), QStringLiteral("-c"), path("conf/cupsd.conf"),
                  QStringLiteral("-s"), path("conf/cups-files.conf")});
    if (!cupsd_.waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
        return false;
    }
    // A started process may not be listening yet, so lpstat asks until it gets an answer. It
    // inherits CUPS_SERVER from above and so asks this scheduler.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        if (cupsd_.state() == QProcess::NotRunning) break;
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        // The wording decides: "scheduler is not running" does not contain this phrase.
        if (lpstat.waitForFinished(5000) &&
            lpstat.readAllStandardOutput().contains("scheduler is running"))
            return true;
        QThread::msleep(100);
    }
    QFile log(path("log/error_log"));
    log.open(QIODevice::ReadOnly);
    // The log is copied into the message because its folder goes away with this object.
    error_ = QStringLiteral("cupsd is not answering; its log:\n") + log.readAll();
    return false;
}

bool CupsScheduler::addQueue() {
    // After -p, -E enables the queue and lets it accept jobs; placed before -p it would ask for
    // encryption instead. The address is "keep:" and the jobs folder, and the backend strips the
    // prefix to find where to write.
    return run(adminProgram(QStringLiteral("lpadmin")),
               {QStringLiteral("-p"), Queue, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("keep:") + path("jobs"), QStringLiteral("-P"), path("octavue.ppd")});
}

void CupsScheduler::kill() {
    cupsd_.kill();
    // Waiting lets restart() find the old process gone, as QProcess cannot start a second one
    // while the first runs.
    cupsd_.waitForFinished(5000);
}

bool CupsScheduler::restart() {
    // start() and addQueue() write error_ only when they fail, so an old message would keep ok()
    // false.
    error_.clear();
    return start() && addQueue();
}

void CupsScheduler::signal(int number) {
    // The process id is 0 when cupsd is not running, and a kill() on 0 would signal the test's
    // whole process group. The :: picks the system call over the member kill().
    if (const qint64 pid = cupsd_.processId(); pid > 0) ::kill(pid_t(pid), number);
}

void CupsScheduler::freeze() {
    signal(SIGSTOP);
}

void CupsScheduler::thaw() {
    signal(SIGCONT);
}

bool CupsScheduler::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The exit code means something only after a normal exit. A program that cannot start, or
    // takes over 20 seconds, fails here too.
    if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    error_ = program + u' ' + arguments.join(u' ') + QStringLiteral(" failed: ") +
             process.readAllStandardError();
    return false;
}

bool CupsScheduler::setDefaultQueue() {
    return run(adminProgram(QStringLiteral("lpadmin")), {QStringLiteral("-d"), Queue});
}

QList<KeptJob> CupsScheduler::keptJobs() const {
    QList<KeptJob> jobs;
    QFileInfoList files = QDir(path("jobs")).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    // Files are named after job numbers, so they are sorted as numbers: by name, 10.pdf would come
    // before 9.pdf.
    std::ranges::sort(files, {}, [](const QFileInfo& file) { return file.baseName().toInt(); });
    for (const QFileInfo& file : files) {
        // The backend writes the title before it renames the data to .pdf, so a listed 7.pdf
        // already has its 7.title.
        QFile title(file.path() + u'/' + file.baseName() + QStringLiteral(".title"));
        title.open(QIODevice::ReadOnly);
        jobs.push_back({QString::fromUtf8(title.readAll()), file.filePath()});
    }
    return jobs;
}

int CupsScheduler::takenJobs() const {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")});
    if (!lpstat.waitForFinished(20000) || lpstat.exitStatus() != QProcess::NormalExit ||
        lpstat.exitCode() != 0)
        return -1;
    // lpstat prints one line per job, and "-W all" includes finished ones: three lines are three
    // jobs, no output is 0.
    return int(lpstat.readAllStandardOutput().count('\n'));
}

bool CupsScheduler::waitForJobs(int count, std::chrono::milliseconds timeout) const {
    QElapsedTimer waited;
    waited.start();
    // The count is of all jobs kept so far, not of new ones: to wait for one more, pass the
    // earlier number plus 1. The folder is looked at before the time, so jobs already there
    // succeed even with a timeout of 0.
    while (keptJobs().size() < count) {
        if (waited.elapsed() > timeout.count()) return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace octavue::testing
