// The viewer on a file that a slow source is still delivering: it shows the first page as soon
// as it is in, "Fin fichier" shows the last page at once, a page not in yet is waited for (with
// the progress window, whose "Annuler" keeps the page on show), "Fermer" in the middle of
// the load leaves the main window alone, the load stopped, and a file written anew while it
// loads shows again in its new version, whole.

#include "application_windows.h"
#include "load_progress.h"
#include "page_listing.h"
#include "paging.h"
#include "random_bytes.h"
#include "slow_source.h"
#include "temp_dir.h"
#include "thread_count.h"
#include "window_driver.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <iterator>

using namespace octavue;
using namespace octavue::testing;

namespace {

// 24 MiB and a last page of 100 bytes: six seconds at 4 MiB/s.
constexpr std::size_t SlowFileBytes = (24u << 20) + 100;

} // namespace

class LoadBehindTest : public QObject {
    Q_OBJECT

  private slots:
    void theFirstAndLastPagesShowWhileTheRestLoads();
    void aPageNotInYetIsWaitedForAndAnnulerKeepsThePageOnShow();
    void fermerDuringTheLoadLeavesTheMainWindowAloneAndStopsTheLoad();
    void aFileRewrittenDuringTheLoadShowsAgainInItsNewVersion();

  private:
    TempDir folder;
    std::vector<std::uint8_t> bytes = randomBytes(SlowFileBytes, 21);
    std::string file = folder.write("lent.bin", bytes);
};

void LoadBehindTest::theFirstAndLastPagesShowWhileTheRestLoads() {
    SlowSource slow(file, 4.0);
    ApplicationWindows windows;
    windows.Form1.show();
    ShowWatch<LoadProgress> progress;
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    PageListing first, last;
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            shownAfter = clock.elapsed();
            first = viewer.listing();
            button(viewer, "ToolButton5")->click();
            last = viewer.listing();
            button(viewer, "ToolButton3")->click();
        },
        "viewer");
    clock.start();
    windows.Form1.openPath(slow.path());

    qInfo() << "first page shown" << shownAfter << "ms after the open";
    QVERIFY2(shownAfter >= 0 && shownAfter < 500, QByteArray::number(shownAfter));
    const auto size = std::int32_t(SlowFileBytes);
    const DisplayOptions options = windows.Form1.displayOptions();
    QVERIFY(first == firstPageListing(slow.path(), bytes, options));
    QCOMPARE(last.heading, std::string("Affichage des octets 25165824 à 25165924"));
    QVERIFY(last ==
            laterPageListing(slow.path(), bytes, moveToEnd(openedState({}, size), size), options));
    QCOMPARE(progress.shown, 0);
}

void LoadBehindTest::aPageNotInYetIsWaitedForAndAnnulerKeepsThePageOnShow() {
    // The first and last pages come, a little of the rest, then nothing more.
    SlowSource slow(file, 8.0, SlowSource::HangsAfter, 1 << 20);
    ApplicationWindows windows;
    QString label, before, after, restart;
    bool waited = false;
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            whenModal<LoadProgress>(
                [&](LoadProgress& progress) {
                    waited = true;
                    label = progress.findChild<QLabel*>("LoadLabel")->text();
                    progress.findChild<QPushButton*>("LoadCancel")->click();
                },
                "progress window", 30000);
            // Back from the last page until one is not in.
            button(viewer, "ToolButton5")->click();
            for (int i = 0; i < 1000 && !waited; ++i) {
                before = heading(viewer);
                button(viewer, "ToolButton1")->click();
            }
            after = heading(viewer);
            button(viewer, "ToolButton4")->click();
            restart = heading(viewer);
            button(viewer, "ToolButton3")->click();
        },
        "viewer");
    windows.Form1.openPath(slow.path());

    QVERIFY(waited);
    QCOMPARE(label, QStringLiteral("Chargement de lent.bin…"));
    QCOMPARE(after, before);
    QCOMPARE(restart, QStringLiteral("Affichage des octets 0 à 512"));
}

void LoadBehindTest::fermerDuringTheLoadLeavesTheMainWindowAloneAndStopsTheLoad() {
    SlowSource slow(file, 4.0);
    ApplicationWindows windows;
    windows.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
    const int threadsBefore = threadCount();
    QElapsedTimer sinceFermer;
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            // In the middle: the readers are at work on the rest.
            const MemoryStream& loading = windows.Form1.openFile().FileData;
            QVERIFY(QTest::qWaitFor([&] { return loading.bytesRead() > (1 << 20); }, 10000));
            QVERIFY(loading.bytesRead() < loading.size() / 2);
            sinceFermer.start();
            button(viewer, "ToolButton3")->click();
        },
        "viewer");
    windows.Form1.openPath(slow.path());

    QVERIFY2(sinceFermer.elapsed() < 500, QByteArray::number(sinceFermer.elapsed()));
    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) shown.push_back(window);
    QCOMPARE(shown, QWidgetList{&windows.Form1});
    // The readers end with the read each has under way, freeing the file's block.
    QVERIFY(QTest::qWaitFor([&] { return threadCount() <= threadsBefore; }, 2000));
    qInfo() << "readers gone" << sinceFermer.elapsed() << "ms after Fermer";
    QVERIFY2(sinceFermer.elapsed() < 200, QByteArray::number(sinceFermer.elapsed()));
}

// Another program writes the file anew, in place, while the viewer shows its first page: once
// the load is whole the file is read once more, and the page on show is that of the new bytes.
void LoadBehindTest::aFileRewrittenDuringTheLoadShowsAgainInItsNewVersion() {
    const std::vector<std::uint8_t> later = randomBytes(SlowFileBytes, 22);
    SlowSource slow(file, 32.0, SlowSource::RewrittenAfter, 2 << 20,
                    folder.write("plus tard.bin", later));
    ApplicationWindows windows;
    const DisplayOptions options = windows.Form1.displayOptions();
    PageListing first, shownAgain;
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            first = viewer.listing();
            const PageListing wanted = firstPageListing(slow.path(), later, options);
            if (QTest::qWaitFor([&] { return viewer.listing() == wanted; }, 20000))
                shownAgain = viewer.listing();
            button(viewer, "ToolButton3")->click();
        },
        "viewer", 30000);
    windows.Form1.openPath(slow.path());

    QVERIFY(first == firstPageListing(slow.path(), bytes, options));
    QVERIFY(shownAgain == firstPageListing(slow.path(), later, options));
}

QTEST_MAIN(LoadBehindTest)
#include "load_behind_test.moc"
