// The open dialog: one dialog for the whole run, that lists any folder without opening a file
// in it, writes its sizes, dates and types in French whatever the session's language, shows
// its headings whole at its first size, starts where it is told and keeps no settings file.

#include "application_setup.h"
#include "counting_bytes.h"
#include "detail_view.h"
#include "disk_workers.h"
#include "file_dialog.h"
#include "file_name.h"
#include "folder_model.h"
#include "folder_path.h"
#include "open_dialog.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <filesystem>
#include <latch>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace octavue;
using namespace octavue::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The columns of the dialog's list.
enum Column { Name, Size, Type, Modified };

DetailView& listOf(FileDialog& dialog) {
    return dialog.details();
}

// The entries of the folder shown, in the order they were listed.
QAbstractItemModel& modelOf(FileDialog& dialog) {
    return dialog.model();
}

// Whether the folder shown is listed whole, statuses and all; waits 10 s at most.
bool waitListed(FileDialog& dialog) {
    return QTest::qWaitFor([&] { return dialog.model().ended(); }, 10000);
}

// The model's row of `name` in the folder the dialog shows, once listed; -1 when it is not
// listed.
int rowOf(FileDialog& dialog, const QString& name) {
    if (!waitListed(dialog)) return -1;
    QAbstractItemModel& model = modelOf(dialog);
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, Name).data().toString() == name) return row;
    return -1;
}

QString cell(FileDialog& dialog, const QString& name, Column column) {
    const int row = rowOf(dialog, name);
    if (row < 0) return QStringLiteral("(not listed)");
    return modelOf(dialog).index(row, column).data().toString();
}

// Whether every entry of the folder shown has its type, which the dialog's gathering thread
// gives each file once it has looked at it.
bool everyTypeKnown(FileDialog& dialog) {
    QAbstractItemModel& model = modelOf(dialog);
    if (model.rowCount() == 0) return false;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, Type).data().toString().isEmpty()) return false;
    return true;
}

// Shows `folder` in the dialog, without showing the dialog, until every entry has its type.
bool listed(FileDialog& dialog, const QString& folder) {
    dialog.setFolder(folder.toStdString());
    return QTest::qWaitFor([&] { return everyTypeKnown(dialog); }, 10000);
}

// The files of a folder that were opened while it lived: inotify reports each opening.
class OpenedFiles {
  public:
    explicit OpenedFiles(const std::string& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS)) {}
    ~OpenedFiles() { close(fd_); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool watching() const { return fd_ >= 0 && watch_ >= 0; }

    // The names opened or read so far; the folder itself, which is read to be listed, is not.
    QStringList names() {
        QStringList found;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR)) found << event->name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        found.removeDuplicates();
        return found;
    }

  private:
    int fd_;
    int watch_;
};

// How a user opens an entry of the list.
enum class Way { DoubleClick, SelectAndOpen, SelectAndReturn };

// Opens the entry on the model's `row` the way given, with the mouse and the keyboard.
void pick(FileDialog& dialog, int row, Way way) {
    DetailView& list = listOf(dialog);
    QVERIFY(waitListed(dialog));
    const QModelIndex entry = dialog.list().listIndex(row, Name);
    // The list lays out its rows a moment after it shows.
    QVERIFY(QTest::qWaitFor([&] { return list.visualRect(entry).isValid(); }, 5000));
    const QPoint place = list.visualRect(entry).center();
    // A double-click comes as a click, then a second press that Qt makes a double-click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place);
    if (way == Way::DoubleClick) {
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, place);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, place);
        return;
    }
    if (way == Way::SelectAndOpen)
        QTest::mouseClick(dialog.buttons().button(QDialogButtonBox::Open), Qt::LeftButton);
    else
        QTest::keyClick(&list, Qt::Key_Return);
}

int rowsNamed(FileDialog& dialog, const QString& name) {
    int count = 0;
    for (int row = 0; row < modelOf(dialog).rowCount(); ++row)
        count += modelOf(dialog).index(row, Name).data().toString() == name;
    return count;
}

void setModified(const std::string& path, QDateTime when) {
    const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
    utime(path.c_str(), &times);
}

} // namespace

class OpenDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void listsAFolderWithoutOpeningItsFiles();
    void specialFoldersList_data();
    void specialFoldersList();
    void sizesDatesAndTypesInFrench();
    void headingsAndPlacesWholeAtFirstSize();
    void oneDialogForTheRunStartingWhereItIsTold();
    void keepsNoSettingsFile();
    void namesNotInUtf8OpenTheirOwnFile();
    void typedNamesAndKeys();
    void hiddenFilesInMemory();
    void anUnreadableFolderSaysWhy_data();
    void anUnreadableFolderSaysWhy();
    void outOfSightItHoldsNothing();
    void aLargeFolderKeepsTheUsersPlace();

  private:
    std::unique_ptr<ApplicationSetup> setup;
    TempDir settings;
    QWidget owner;
};

void OpenDialogTest::initTestCase() {
    // Where Qt would write its settings, before anything of Qt's has looked for them.
    qputenv("XDG_CONFIG_HOME", settings.path().c_str());
    setup = std::make_unique<ApplicationSetup>();
}

void OpenDialogTest::listsAFolderWithoutOpeningItsFiles() {
    // Names that do not tell their type, and names that do but whose content says otherwise.
    TempDir files;
    files.write("notes", {'h', 'e', 'l', 'l', 'o', '\n'});
    files.write("script", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
    files.write("picture.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    files.write("data.txt", {0x7F, 'E', 'L', 'F', 2, 1, 1, 0});
    files.write("README", {});
    std::filesystem::create_symlink("notes", files.path() / "link");
    std::filesystem::create_symlink("gone", files.path() / "dangling");
    std::filesystem::create_directory(files.path() / "sub");
    QVERIFY(mkfifo((files.path() / "pipe").c_str(), 0600) == 0);

    OpenedFiles opened(files.path().string());
    QVERIFY(opened.watching());
    OpenDialog dialog(owner);
    QVERIFY(listed(dialog.dialog(), QString::fromStdString(files.path().string())));
    QCOMPARE(opened.names(), QStringList());
    QCOMPARE(cell(dialog.dialog(), "sub", Type), "dossier");
    QCOMPARE(cell(dialog.dialog(), "data.txt", Type), "document texte brut"); // by its name
}

void OpenDialogTest::specialFoldersList_data() {
    QTest::addColumn<QString>("folder");
    for (const char* name : {"/proc", "/sys", "/dev"}) QTest::newRow(name) << name;
}

// Every entry gets its type, files that block on reading (such as /proc/kmsg as root) too.
void OpenDialogTest::specialFoldersList() {
    QFETCH(QString, folder);
    OpenDialog dialog(owner);
    QVERIFY(listed(dialog.dialog(), folder));
}

void OpenDialogTest::sizesDatesAndTypesInFrench() {
    TempDir files;
    const std::string small = files.write("small.bin", countingBytes(517));
    const std::string large = files.write("large.bin", countingBytes(3 * 1024 + 512));
    setModified(small, QDateTime(QDate(2021, 3, 4), QTime(5, 6)));
    std::filesystem::create_directory(files.path() / "sub");

    OpenDialog dialog(owner);
    FileDialog& shown = dialog.dialog();
    QVERIFY(listed(shown, QString::fromStdString(files.path().string())));
    QCOMPARE(cell(shown, "small.bin", Size), "517 octets");
    QCOMPARE(cell(shown, "large.bin", Size), "3,50 Kio");
    QCOMPARE(cell(shown, "small.bin", Modified), "04/03/2021 05:06");
    QCOMPARE(cell(shown, "sub", Size), "");
    QCOMPARE(cell(shown, "sub", Type), "dossier");
    QCOMPARE(cell(shown, "small.bin", Type), "inconnu");
    QAbstractItemModel& model = modelOf(shown);
    const QStringList headings = {model.headerData(Name, Qt::Horizontal).toString(),
                                  model.headerData(Size, Qt::Horizontal).toString(),
                                  model.headerData(Type, Qt::Horizontal).toString(),
                                  model.headerData(Modified, Qt::Horizontal).toString()};
    QCOMPARE(headings, (QStringList{"Nom", "Taille", "Type", "Dernière modification"}));
}

void OpenDialogTest::headingsAndPlacesWholeAtFirstSize() {
    TempDir files;
    files.write("a file with a rather long name.bin", countingBytes(517));
    const std::string start = files.write("b.txt", countingBytes(1023 * 1024));
    OpenDialog dialog(owner);
    struct Seen {
        bool typed = false;
        QStringList cut;
        int columnsWidth = 0, listWidth = 0, placesNeed = 0, placesWidth = 0;
    } seen;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            DetailView& list = listOf(shown);
            seen.typed = QTest::qWaitFor([&] { return everyTypeKnown(shown); }, 10000);
            QHeaderView& header = *list.header();
            for (int column = 0; column < header.count(); ++column) {
                seen.columnsWidth += header.sectionSize(column);
                const QString heading = list.model()->headerData(column, Qt::Horizontal).toString();
                if (header.sectionSize(column) < header.sectionSizeHint(column) ||
                    header.sectionSize(column) <
                        static_cast<QAbstractItemView&>(list).sizeHintForColumn(column))
                    seen.cut << heading;
            }
            seen.listWidth = list.viewport()->width();
            auto& places = shown.places();
            seen.placesNeed = places.sizeHintForColumn(0);
            seen.placesWidth = places.viewport()->width();
        },
        "open dialog");
    QVERIFY(!dialog.Execute(start)); // closed by the check above
    QVERIFY(seen.typed);
    QCOMPARE(seen.cut, QStringList());
    QVERIFY2(seen.columnsWidth <= seen.listWidth, "the list scrolls sideways");
    QVERIFY2(seen.placesNeed <= seen.placesWidth, "the places at the left are cut");
}

void OpenDialogTest::oneDialogForTheRunStartingWhereItIsTold() {
    TempDir files;
    const std::string first = files.write("first.bin", countingBytes(10));
    OpenDialog dialog(owner);
    FileDialog* shownFirst = nullptr;
    FileDialog* shownThen = nullptr;
    QString startName, startFolder;

    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            shownFirst = &shown;
            shown.nameBox().setText(QString::fromStdString(first));
            static_cast<QDialog&>(shown).accept(); // as the Open button does
            // The path is looked at off the window thread, then chosen.
            QVERIFY(QTest::qWaitFor([&] { return !shown.isVisible(); }, 5000));
        },
        "open dialog");
    QCOMPARE(dialog.Execute({}).value_or(""), first);

    // The next time, on the path chosen before; a cancel gives nothing.
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            shownThen = &shown;
            startName = shown.nameBox().text();
            startFolder = QString::fromStdString(shown.folder());
            shown.reject();
        },
        "open dialog");
    QVERIFY(!dialog.Execute(first));
    QVERIFY(shownFirst && shownFirst == shownThen);
    QCOMPARE(startName, "first.bin");
    QCOMPARE(startFolder, QString::fromStdString(files.path().string()));

    // With no path before, on the working folder and no name.
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            startName = shown.nameBox().text();
            startFolder = QString::fromStdString(shown.folder());
            shown.reject();
        },
        "open dialog");
    QVERIFY(!dialog.Execute({}));
    QCOMPARE(startName, "");
    QCOMPARE(startFolder, QDir::currentPath());
}

void OpenDialogTest::keepsNoSettingsFile() {
    {
        OpenDialog dialog(owner);
        cancelOpenDialog();
        QVERIFY(!dialog.Execute({}));
    } // Qt's dialog writes its settings as it goes
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(settings.path()))
        written.push_back(entry.path().string());
    QCOMPARE(written, std::vector<std::string>());
}

// Two files whose names differ only in a byte that is not UTF-8 show alike and each opens
// itself, by a double-click, by "Ouvrir" and by Return; so does a file in a folder whose name
// is not UTF-8, gone into with a double-click.
void OpenDialogTest::namesNotInUtf8OpenTheirOwnFile() {
    TempDir files;
    const std::string e9 = files.write("caf\xE9.bin", countingBytes(1));
    const std::string e8 = files.write("caf\xE8.bin", countingBytes(2));
    std::filesystem::create_directory(files.path() / "d\xE9j\xE0");
    const std::string inside = files.write("d\xE9j\xE0/dedans.bin", countingBytes(3));
    const std::string start = (files.path() / "start.bin").string(); // not there
    OpenDialog dialog(owner);

    for (const Way way : {Way::DoubleClick, Way::SelectAndOpen, Way::SelectAndReturn})
        for (const std::string& path : {e9, e8}) {
            int alike = 0;
            whenModal<FileDialog>(
                [&](FileDialog& shown) {
                    QVERIFY(waitListed(shown));
                    alike = rowsNamed(shown, u"caf\uFFFD.bin"_s);
                    pick(shown, shown.model().rowOf(shownFileName(path)), way);
                },
                "open dialog");
            QCOMPARE(dialog.Execute(start).value_or("(nothing)"), path);
            QCOMPARE(alike, 2);
        }

    QString folderShown;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            pick(shown, rowOf(shown, u"d\uFFFDj\uFFFD"_s), Way::DoubleClick);
            folderShown = shown.lookIn().currentText();
            pick(shown, rowOf(shown, "dedans.bin"), Way::DoubleClick);
        },
        "open dialog");
    QCOMPARE(dialog.Execute(start).value_or("(nothing)"), inside);
    QCOMPARE(folderShown, QString::fromStdString(files.path().string()) + u"/d\uFFFDj\uFFFD"_s);

    // The folder's name typed as it shows names it too, being the only one to show so.
    std::string folderTyped;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            auto* name = &shown.nameBox();
            name->setText(u"d\uFFFDj\uFFFD"_s);
            QTest::keyClick(name, Qt::Key_Return);
            folderTyped = shown.folder();
            shown.reject();
        },
        "open dialog");
    QVERIFY(!dialog.Execute(start));
    QCOMPARE(folderTyped, parentFolder(inside));
}

// A folder typed is gone into; a name typed that does not exist is accepted by Return;
// Backspace in the list goes up a folder, and Escape cancels.
void OpenDialogTest::typedNamesAndKeys() {
    TempDir files;
    std::filesystem::create_directory(files.path() / "sous-dossier été");
    const std::string folder = files.path().string();
    const std::string sub = folder + "/sous-dossier été";
    OpenDialog dialog(owner);
    struct Seen {
        std::string afterFolder, afterBackspace;
        QString nameAfterFolder;
    } seen;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            auto* name = &shown.nameBox();
            name->setText(QString::fromStdString(sub));
            QTest::keyClick(name, Qt::Key_Return);
            // The path is looked at off the window thread.
            QVERIFY(QTest::qWaitFor([&] { return shown.folder() == sub; }, 5000));
            seen.afterFolder = shown.folder();
            seen.nameAfterFolder = name->text();
            QTest::keyClick(&listOf(shown), Qt::Key_Backspace);
            seen.afterBackspace = shown.folder();
            QTest::keyClick(&listOf(shown), Qt::Key_Return); // nothing selected: stays
            name->setText(u"sous-dossier été/nouveau.bin"_s);
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(QTest::qWaitFor([&] { return !shown.isVisible(); }, 5000));
        },
        "open dialog");
    QCOMPARE(dialog.Execute({}).value_or("(nothing)"), sub + "/nouveau.bin");
    QCOMPARE(seen.afterFolder, sub);
    QCOMPARE(seen.nameAfterFolder, "");
    QCOMPARE(seen.afterBackspace, folder);

    whenModal<FileDialog>(
        [&](FileDialog& shown) { QTest::keyClick(&shown.nameBox(), Qt::Key_Escape); },
        "open dialog");
    QVERIFY(!dialog.Execute(sub + "/nouveau.bin"));
}

// Hidden entries show and hide in the list without the folder being read again.
void OpenDialogTest::hiddenFilesInMemory() {
    TempDir files;
    files.write(".cach\xE9", {});
    files.write("vu.bin", {});
    OpenDialog dialog(owner);
    FileDialog& shown = dialog.dialog();
    QVERIFY(listed(shown, QString::fromStdString(files.path().string())));
    const auto listRows = [&] { return shown.list().rowCount(); };
    QCOMPARE(listRows(), 1);
    shown.show();
    shown.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown));
    QTest::keyClick(&listOf(shown), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(listRows(), 2);
    QTest::keyClick(&listOf(shown), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(listRows(), 1);
    QVERIFY(shown.model().ended()); // not listed again
    shown.hide();
}

void OpenDialogTest::anUnreadableFolderSaysWhy_data() {
    QTest::addColumn<QString>("folder"); // under a folder of the test's, which holds a file "f"
    QTest::addColumn<bool>("disksBusy"); // as many threads as may be wait on dead disks
    QTest::addColumn<QString>("said");
    QTest::newRow("gone") << "parti" << false
                          << u"Impossible de lire ce dossier : il n'existe pas ou plus."_s;
    QTest::newRow("a file") << "f" << false
                            << u"Impossible de lire ce dossier : ce n'est pas un dossier."_s;
    QTest::newRow("too many waiting on disks")
        << "." << true
        << u"Impossible de lire ce dossier : trop d'opérations attendent encore la réponse "
           u"d'un disque."_s;
}

// Where its entries would be, the list says why the folder cannot be read, and it lists again
// as soon as the folder can be.
void OpenDialogTest::anUnreadableFolderSaysWhy() {
    QFETCH(QString, folder);
    QFETCH(bool, disksBusy);
    QFETCH(QString, said);
    TempDir files;
    files.write("f", {1});
    OpenDialog dialog(owner);
    FileDialog& shown = dialog.dialog();
    std::latch answer(1);
    while (disksBusy && DiskWorkers::start([&answer] { answer.wait(); })) continue;
    shown.setFolder((files.path() / folder.toStdString()).string());
    auto* why = &shown.unreadableLabel();
    QVERIFY(QTest::qWaitFor([&] { return why->isVisibleTo(&shown); }, 5000));
    QCOMPARE(why->text(), said);
    answer.count_down();
    QVERIFY(QTest::qWaitFor([] { return DiskWorkers::atWork() == 0; }, 5000));
    shown.setFolder(files.path().string());
    QVERIFY(waitListed(shown));
    QVERIFY(!why->isVisibleTo(&shown));
    QVERIFY(listOf(shown).isVisibleTo(&shown));
}

// Out of sight, the dialog holds no thread on its folder (nor its watch); shown again, it lists
// the folder again, with what changed meanwhile.
void OpenDialogTest::outOfSightItHoldsNothing() {
    TempDir files;
    files.write("a", {1});
    FileDialog shown(&owner);
    shown.setFolder(files.path().string());
    shown.show();
    QVERIFY(waitListed(shown));
    QVERIFY(DiskWorkers::atWork() > 0); // the folder watched
    shown.hide();
    QVERIFY(QTest::qWaitFor([] { return DiskWorkers::atWork() == 0; }, 5000));
    files.write("b", {2});
    shown.show();
    QVERIFY(QTest::qWaitFor([&] { return rowOf(shown, "b") >= 0; }, 5000));
    QVERIFY(rowOf(shown, "a") >= 0);
}

// A folder large enough to be ordered off the window thread: listed in order, a selected entry
// stays selected as the order changes, and a typed prefix completes from the folder's names.
void OpenDialogTest::aLargeFolderKeepsTheUsersPlace() {
    TempDir files;
    for (int i = 0; i < 6000; ++i) files.write(QString::asprintf("f%04d.bin", i).toStdString(), {});
    std::filesystem::create_directory(files.path() / "sub");
    FileDialog shown(&owner);
    shown.setFolder(files.path().string());
    shown.show();
    QVERIFY(waitListed(shown));
    FolderModel& model = shown.model();
    QCOMPARE(model.rowCount(), 6001);
    QCOMPARE(model.index(0, Name).data().toString(), u"sub"_s);
    QCOMPARE(model.index(1, Name).data().toString(), u"f0000.bin"_s);
    QCOMPARE(model.index(6000, Name).data().toString(), u"f5999.bin"_s);

    DetailView& list = listOf(shown);
    list.setCurrentIndex(model.listIndex(model.rowOf("f0100.bin")));
    list.sortByColumn(Name, Qt::DescendingOrder);
    QVERIFY(waitListed(shown));
    QCOMPARE(model.index(0, Name).data().toString(), u"f5999.bin"_s);
    QCOMPARE(list.currentIndex().data().toString(), u"f0100.bin"_s);
    QCOMPARE(list.selectionModel()->selectedRows().size(), 1);

    auto* name = &shown.nameBox();
    name->clear();
    name->completer()->setCompletionPrefix(u"F01"_s);
    QCOMPARE(name->completer()->completionCount(), 100);
    QCOMPARE(name->completer()->currentCompletion(), u"f0100.bin"_s);
}

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
