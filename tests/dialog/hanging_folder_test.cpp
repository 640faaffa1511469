// The open dialog on a folder that never answers (a FUSE folder whose listing and statuses hang
// while the test runs, as a dead network mount's do): the dialog still takes Escape, a name typed
// meanwhile opens, and quitting or SIGTERM ends the program at once, SIGTERM through the window
// thread as quitting does. A bookmark into such a folder holds back no other place.

#include "application_setup.h"
#include "application_windows.h"
#include "file_dialog.h"
#include "folder_model.h"
#include "quitting_child.h"
#include "slow_source.h"
#include "temp_dir.h"
#include "thread_count.h"
#include "window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <fstream>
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

// Sets a variable of the environment for a test's time, then puts back what was there.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name_, QByteArray::fromStdString(value));
    }
    ~ScopedVariable() { had_ ? (void)qputenv(name_, old_) : (void)qunsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class HangingFolderTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void escapeAndATypedNameAnswerAtOnce();
    void quittingEndsTheProgramAtOnce_data();
    void quittingEndsTheProgramAtOnce();
    void aDeadBookmarkHoldsBackOnlyItself();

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
            auto* name = &shown.nameBox();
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

// The first bookmark lies in the folder that never answers: the places after it show all the
// same, and each showing of the dialog while its look waits starts no thread for it.
void HangingFolderTest::aDeadBookmarkHoldsBackOnlyItself() {
    namespace fs = std::filesystem;
    SlowSource source(folder.write("servi.bin", {1, 2, 3}), 4, SlowSource::ListingHangs);
    const TempDir home;
    const fs::path config = home.path() / ".config";
    fs::create_directories(config / "gtk-3.0");
    for (const char* name : {"Musique", "Projets", "Ajout-1", "Ajout-2", "Ajout-3", "Ajout-4"})
        fs::create_directories(home.path() / name);
    std::ofstream(config / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Musique\"\n";
    const fs::path bookmarks = config / "gtk-3.0" / "bookmarks";
    std::ofstream(bookmarks) << "file://" << source.hangingFolder() << "/dedans Mort\n"
                             << "file://" << home.path().string() << "/Projets\n";
    const ScopedVariable homeVariable("HOME", home.path().string());
    const ScopedVariable configVariable("XDG_CONFIG_HOME", config.string());

    FileDialog dialog(&owner);
    dialog.setFolder(folder.path().string());
    const auto& places = dialog.places();
    const auto labels = [&] {
        QStringList shown;
        for (int row = 0; row < places.count(); ++row) shown << places.item(row)->text();
        return shown;
    };
    // Home, the standard folder, the live bookmarks; whatever disks the machine has; the
    // computer.
    const auto shownWith = [&](const QStringList& first) {
        const QStringList shown = labels();
        return shown.mid(0, first.size()) == first && shown.last() == u"Ordinateur";
    };
    QStringList expected = {QString::fromStdString(home.path().filename().string()), "Musique",
                            "Projets"};
    dialog.show();
    QVERIFY2(QTest::qWaitFor([&] { return shownWith(expected); }, 5000),
             qPrintable(labels().join(u", ")));
    QVERIFY2(QTest::qWaitFor([&] { return !source.heldReaders().empty(); }, 5000),
             "the dead bookmark answered: the test shows nothing");
    QVERIFY(!labels().contains(u"Mort"));

    QTest::qWait(200); // the threads of the looks that answered end
    const int threads = threadCount();
    for (int showing = 1; showing <= 4; ++showing) {
        dialog.hide();
        const std::string added = "Ajout-" + std::to_string(showing);
        std::ofstream(bookmarks, std::ios::app)
            << "file://" << home.path().string() << "/" << added << "\n";
        expected << QString::fromStdString(added);
        dialog.show();
        QVERIFY2(QTest::qWaitFor([&] { return shownWith(expected); }, 5000),
                 qPrintable(labels().join(u", ")));
    }
    QVERIFY(!labels().contains(u"Mort"));
    // Each showing's looks end but the dead one's, which was never started again.
    QVERIFY2(QTest::qWaitFor([&] { return threadCount() <= threads; }, 5000),
             qPrintable(QStringLiteral("%1 threads, %2 after the first showing")
                            .arg(threadCount())
                            .arg(threads)));
}

int main(int argc, char* argv[]) {
    if (argc > 1 && std::string_view(argv[1]) == QuitChildFlag) return quittingChild(argc, argv);
    QApplication application(argc, argv);
    HangingFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hanging_folder_test.moc"
