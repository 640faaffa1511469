#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

namespace octavue::testing {

// A print job as the test queue's backend kept it.
struct KeptJob {
    QString title;
    QString pdfPath;
};

// A CUPS scheduler of the test's own: configuration, spool, logs and state in a fresh folder,
// listening only on a Unix socket there, with one queue whose backend keeps each job's data.
// While it lives, this process's CUPS clients (and the programs it starts) talk to it alone.
// The machine's scheduler and printers are not touched.
class CupsScheduler {
  public:
    static constexpr const char* Queue = "octavue-essai";
    // The queue prints on A4 sheets with an unprintable edge this wide on every side, in
    // points: its printable area begins this far from the sheet's top left corner.
    static constexpr int UnprintableEdgePoints = 18;

    // Starts the scheduler and adds the queue, not set as the default. Check ok().
    CupsScheduler();
    ~CupsScheduler();

    bool ok() const { return error_.isEmpty(); }
    // Why the scheduler could not be set up.
    const QString& error() const { return error_; }

    // The Unix socket that the scheduler listens on.
    QString socketPath() const { return path("cups.sock"); }

    bool setDefaultQueue();
    // Ends the scheduler at once, as a crash would: its socket stays and nobody answers on it.
    void kill();
    // Starts the scheduler again after kill() and adds the queue again, not as the default.
    bool restart();
    // Stops the scheduler's process (SIGSTOP): it keeps its socket and its connections but
    // answers nothing until thaw() (SIGCONT).
    void freeze();
    void thaw();
    // The jobs kept so far, oldest first.
    QList<KeptJob> keptJobs() const;
    // How many jobs the scheduler has taken, whatever became of them; -1 when it does not
    // answer. A job is counted from the moment it is handed over, before its backend runs.
    int takenJobs() const;
    // Waits until `count` jobs are kept; false on time-out.
    bool waitForJobs(int count, std::chrono::milliseconds timeout) const;

  private:
    bool writeFiles();
    bool start();
    bool addQueue();
    void signal(int number);
    bool run(const QString& program, const QStringList& arguments);
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QProcess cupsd_;
    QString error_;
};

} // namespace octavue::testing
