#pragma once

// Quitting the program at a chosen moment, timed from outside it: a test runs its own binary
// again as a child, which builds the windows as the program's main() does, brings them to that
// moment, writes "quitting <steady clock in ns>" on its standard output and quits. The parent
// reads the stamp and sees the child end.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>

namespace octavue::testing {

// The first argument that makes a test binary the quitting child.
inline const char* const QuitChildFlag = "--quit-child";

struct QuitOutcome {
    bool stamped = false; // the child reached its moment and quit
    bool ended = false;   // and then ended
    bool normalExit = false;
    int exitCode = -1;
    std::chrono::milliseconds quitTime{}; // from the stamp to the end seen
    QString output;                       // both streams: what went wrong, if anything did
};

// Runs this binary with QuitChildFlag and `arguments`; gives its setting-up `setUpMs` to quit,
// and then 10 s to end.
inline QuitOutcome runQuittingChild(const QStringList& arguments, int setUpMs = 60000) {
    QuitOutcome outcome;
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(QuitChildFlag)} + arguments);
    if (!child.waitForStarted()) return outcome;
    QByteArray stamp;
    QByteArray seen;
    while (stamp.isEmpty() && child.state() == QProcess::Running &&
           child.waitForReadyRead(setUpMs)) {
        seen += child.readAll();
        for (const QByteArray& line : seen.split('\n'))
            if (line.startsWith("quitting ")) stamp = line.mid(9);
    }
    outcome.stamped = !stamp.isEmpty();
    outcome.ended = child.waitForFinished(outcome.stamped ? 10000 : 0);
    const auto endSeen = std::chrono::steady_clock::now();
    if (!outcome.ended) {
        child.kill();
        child.waitForFinished();
    }
    outcome.output = QString::fromLocal8Bit(seen + child.readAll());
    outcome.normalExit = child.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = child.exitCode();
    const std::chrono::steady_clock::time_point quitAt{
        std::chrono::nanoseconds(stamp.toLongLong())};
    outcome.quitTime = std::chrono::duration_cast<std::chrono::milliseconds>(endSeen - quitAt);
    return outcome;
}

// In the child: writes the stamp; the caller quits right after.
inline void stampQuitting() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("quitting %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
}

} // namespace octavue::testing
