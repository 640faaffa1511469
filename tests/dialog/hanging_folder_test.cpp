// The open dialog on a folder that never answers (a FUSE folder whose listing and statuses hang
// while the test runs, as a dead network mount's do): the dialog still takes Escape, a name typed
// meanwhile opens, and quitting or SIGTERM ends the program at once, SIGTERM through the window
// thread as quitting does.

#include "application_setup.h"
#include "application_windows.h"
#include "file_dialog.h"
#include "folder_model.h"
#include "quitting_child.h"
#include "slow_source.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <csignal>
#include <string_view>

using namespace octavue;
using namespace octavue::testing;

namespace {

// The child: the program's windows, its open dialog shown on `folder`; once the dialog's listing
// has hung a moment, it quits the way `how` says: "quit" as a logout asks the program to, or
// "SIGTERM".
int quittingChild(int argc, char* argv[]) {
    if (argc != 4) return 2;
    const std::string folder = argv[2];
    const std::string_view how = argv[3];
    QApplication application(argc, argv);
    const ApplicationSetup setup;
    ApplicationWindows windows;
    windows.Form1.show();
    FileDialog dialog(&windows.Form1);
    dialog.setFolder(folder);
    QTimer::singleShot(0, &dialog, [&] { dialog.exec(); });
    QTimer::singleShot(300, &dialog, [how] {
        stampQuitting();
        // The signal alone, as from outside: the program ends through its own handler.
        if (how == "SIGTERM") return (void)std::raise(SIGTERM);
        QApplication::quit();
    });
    return QApplication::exec();
}

} // namespace

class HangingFolderTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void escapeAndATypedNameAnswerAtOnce();
    void quittingEndsTheProgramAtOnce_data();
    void quittingEndsTheProgramAtOnce();

  private:
    std::unique_ptr<ApplicationSetup> setup;
    TempDir folder;
    QWidget owner;
};

void HangingFolderTest::initTestCase() {
    setup = std::make_unique<ApplicationSetup>();
}

void HangingFolderTest::escapeAndATypedNameAnswerAtOnce() {
    SlowSource source(folder.write("servi.bin", {1, 2, 3}), 4, SlowSource::ListingHangs);
    const std::string elsewhere = folder.write("ailleurs.bin", {4});
    FileDialog dialog(&owner);

    // Escape, while the listing hangs.
    bool hanging = false;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            QTest::qWait(300);
            hanging = !shown.model().listed();
            QTest::keyClick(&shown, Qt::Key_Escape);
        },
        "open dialog");
    dialog.setFolder(source.hangingFolder());
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(hanging, "the folder answered: the test shows nothing");

    // A name typed meanwhile, whole, opens.
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            auto* name = shown.findChild<QLineEdit*>("fileNameEdit");
            name->setText(QString::fromStdString(elsewhere));
            QTest::keyClick(name, Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return !shown.isVisible(); }, 5000);
        },
        "open dialog");
    dialog.setFolder(source.hangingFolder());
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenPath(), elsewhere);
}

void HangingFolderTest::quittingEndsTheProgramAtOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("quit") << "quit";
    QTest::newRow("SIGTERM") << "SIGTERM";
}

void HangingFolderTest::quittingEndsTheProgramAtOnce() {
    QFETCH(QString, how);
    SlowSource source(folder.write("servi.bin", {1, 2, 3}), 4, SlowSource::ListingHangs);
    const QuitOutcome child =
        runQuittingChild({QString::fromStdString(source.hangingFolder()), how});
    if (how == u"quit") return checkEndedAtOnce(child);
    QVERIFY2(child.stamped, qPrintable(child.output));
    QVERIFY2(child.ended, "still running 10 s after SIGTERM");
    // Through the event loop, as "Quitter" ends it, not by the signal's default action.
    QVERIFY2(child.normalExit && child.exitCode == 0, qPrintable(child.output));
    QVERIFY2(child.quitTime < QuitWithin, qPrintable(QString::number(child.quitTime.count())));
}

int main(int argc, char* argv[]) {
    if (argc > 1 && std::string_view(argv[1]) == QuitChildFlag) return quittingChild(argc, argv);
    QApplication application(argc, argv);
    HangingFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hanging_folder_test.moc"
