// The block of a large file, kept by the open command for the next file: kept when the viewer
// closes, taken by the next load, and given back to the system once unused for its time by a
// timer on the window thread.

#include "application_windows.h"
#include "block_reserve.h"
#include "counting_bytes.h"
#include "kept_block_timer.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QtTest>
#include <thread>

using namespace octavue;
using namespace octavue::testing;

class KeptBlockTest : public QObject {
    Q_OBJECT

  private slots:
    void theViewerLeavesItsBlockForTheNextFile();
    void theTimerGivesAnUnusedBlockBackAfterItsTime_data();
    void theTimerGivesAnUnusedBlockBackAfterItsTime();

  private:
    TempDir folder;
};

void KeptBlockTest::theViewerLeavesItsBlockForTheNextFile() {
    ApplicationWindows windows;
    BlockReserve& reserve = windows.Form1.blockReserve();
    const std::string large = folder.write("grand.bin", countingBytes((5u << 20) + 3));
    std::size_t keptDuring = 1;
    for (int round = 0; round < 2; ++round) {
        whenModal<TForm2>([&](TForm2&) { keptDuring = reserve.keptBytes(); }, "viewer");
        windows.Form1.openPath(large);
        QCOMPARE(keptDuring, 0u); // in use, or never kept
        QCOMPARE(reserve.keptBytes(), std::size_t(6u << 20));
    }
    // A small file leaves it where it is.
    whenModal<TForm2>([&](TForm2&) { keptDuring = reserve.keptBytes(); }, "viewer");
    windows.Form1.openPath(folder.write("petit.bin", countingBytes(600)));
    QCOMPARE(keptDuring, std::size_t(6u << 20));
}

void KeptBlockTest::theTimerGivesAnUnusedBlockBackAfterItsTime_data() {
    QTest::addColumn<bool>("byAnotherThread");
    QTest::newRow("given back on the window thread") << false;
    QTest::newRow("given back by another thread, as a reader does") << true;
}

void KeptBlockTest::theTimerGivesAnUnusedBlockBackAfterItsTime() {
    QFETCH(bool, byAnotherThread);
    KeptBlockTimer kept(std::chrono::milliseconds(200));
    BlockReserve& reserve = *kept.reserve();
    const auto giveBack = [&] {
        if (byAnotherThread)
            std::thread([&] { reserve.giveBack(reserve.take(1)); }).join();
        else
            reserve.giveBack(reserve.take(1));
    };
    giveBack();
    QTest::qWait(100);
    QCOMPARE(reserve.keptBytes(), BlockReserve::PageBytes);
    // Taken and given back again before its time: timed anew from then.
    giveBack();
    QElapsedTimer sinceGivenBack;
    sinceGivenBack.start();
    QVERIFY(QTest::qWaitFor([&] { return reserve.keptBytes() == 0; }, 5000));
    QVERIFY2(sinceGivenBack.elapsed() >= 150,
             qPrintable(QString::number(sinceGivenBack.elapsed())));
}

QTEST_MAIN(KeptBlockTest)
#include "kept_block_test.moc"
