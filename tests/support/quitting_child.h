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
#include <QTest>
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

// How soon a quit must end the program.
inline constexpr std::chrono::milliseconds QuitWithin{500};

// Checks that `child` quit at its moment and then ended within QuitWithin, normally, with no
// sanitizer report. A failure ends this check, not the test function that calls it.
inline void checkEndedAtOnce(const QuitOutcome& child) {
    QVERIFY2(child.stamped, qPrintable(child.output));
    QVERIFY2(child.ended, "still running 10 s after quitting");
    qInfo("ended %lld ms after quitting", static_cast<long long>(child.quitTime.count()));
    QVERIFY2(child.normalExit && child.exitCode == 0, qPrintable(child.output));
    QVERIFY2(child.quitTime < QuitWithin, qPrintable(QString::number(child.quitTime.count())));
    QVERIFY2(!child.output.contains(QStringLiteral("Sanitizer")), qPrintable(child.output));
}

} // namespace octavue::testing
