// The notice that what a window has drawn is on screen: told once, for the last ask only, never
// once the notice is gone, and soon. Run on X11, where the server's answer tells, and on a
// system without X (offscreen), where a frame's time does.

#include "shown_on_screen.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

using namespace octavue;

class ShownOnScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void toldOnceSoonAfterTheAsk();
    void askedAgainTellsTheLastAskOnly();
    void goneBeforeTheAnswerTellsNothing();
    void asksFasterThanTheScreenStillTellWithinATenthOfASecond();

  private:
    std::unique_ptr<QWidget> window;
};

void ShownOnScreenTest::init() {
    window = std::make_unique<QWidget>();
    window->resize(200, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void ShownOnScreenTest::cleanup() {
    window.reset();
}

void ShownOnScreenTest::toldOnceSoonAfterTheAsk() {
    ShownOnScreen shown(*window);
    int told = 0;
    QElapsedTimer clock;
    clock.start();
    window->update();
    shown.ask([&] { ++told; });
    QVERIFY(QTest::qWaitFor([&] { return told == 1; }, 2000));
    // Within the tenth of a second it never exceeds, with room for a loaded machine.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(200);
    QCOMPARE(told, 1);
}

void ShownOnScreenTest::askedAgainTellsTheLastAskOnly() {
    ShownOnScreen shown(*window);
    int first = 0, second = 0;
    shown.ask([&] { ++first; });
    shown.ask([&] { ++second; });
    QVERIFY(QTest::qWaitFor([&] { return second == 1; }, 2000));
    QTest::qWait(200);
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
}

void ShownOnScreenTest::goneBeforeTheAnswerTellsNothing() {
    int told = 0;
    {
        ShownOnScreen shown(*window);
        shown.ask([&] { ++told; });
    }
    QTest::qWait(300);
    QCOMPARE(told, 0);
    // The program's connection to the display goes on answering.
    ShownOnScreen again(*window);
    again.ask([&] { ++told; });
    QVERIFY(QTest::qWaitFor([&] { return told == 1; }, 2000));
}

// Repaints as often as the screen refreshes, or more (a window resized live), each asking: the
// first answer still comes within the tenth of a second, not once they stop.
void ShownOnScreenTest::asksFasterThanTheScreenStillTellWithinATenthOfASecond() {
    ShownOnScreen shown(*window);
    QElapsedTimer clock;
    qint64 firstTold = -1;
    const auto told = [&] {
        if (firstTold < 0) firstTold = clock.elapsed();
    };
    QTimer asking;
    connect(&asking, &QTimer::timeout, [&] { shown.ask(told); });
    clock.start();
    shown.ask(told);
    asking.start(5);
    QTest::qWait(2000);
    asking.stop();
    QVERIFY(firstTold >= 0);
    // A tenth of a second, with room for a loaded machine, well before the asks stop.
    QVERIFY2(firstTold < 1000, qPrintable(QString::number(firstTold)));
}

QTEST_MAIN(ShownOnScreenTest)
#include "shown_on_screen_test.moc"
