// The open dialog: one dialog for the whole run, that lists any folder without opening a file
// in it, writes its sizes, dates and types in French whatever the session's language, shows
// its headings whole at its first size, starts where it is told and keeps no settings file.

#include "application_setup.h"
#include "counting_bytes.h"
#include "open_dialog.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <filesystem>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace octavue;
using namespace octavue::testing;

namespace {

// The columns of the dialog's list.
enum Column { Name, Size, Type, Modified };

QTreeView& listOf(QFileDialog& dialog) {
    return *dialog.findChild<QTreeView*>("treeView");
}

QAbstractItemModel& modelOf(QFileDialog& dialog) {
    return *listOf(dialog).model();
}

// The row of `name` in the folder the dialog shows, once listed; -1 when it is not listed.
int rowOf(QFileDialog& dialog, const QString& name) {
    QAbstractItemModel& model = modelOf(dialog);
    const QModelIndex folder = listOf(dialog).rootIndex();
    for (int row = 0; row < model.rowCount(folder); ++row)
        if (model.index(row, Name, folder).data().toString() == name) return row;
    return -1;
}

QString cell(QFileDialog& dialog, const QString& name, Column column) {
    const int row = rowOf(dialog, name);
    if (row < 0) return QStringLiteral("(not listed)");
    return modelOf(dialog).index(row, column, listOf(dialog).rootIndex()).data().toString();
}

// Whether every entry of the folder shown has its type, which the dialog's gathering thread
// gives each file once it has looked at it.
bool everyTypeKnown(QFileDialog& dialog) {
    QAbstractItemModel& model = modelOf(dialog);
    const QModelIndex folder = listOf(dialog).rootIndex();
    if (model.rowCount(folder) == 0) return false;
    for (int row = 0; row < model.rowCount(folder); ++row)
        if (model.index(row, Type, folder).data().toString().isEmpty()) return false;
    return true;
}

// Shows `folder` in the dialog, without showing the dialog, until every entry has its type.
bool listed(QFileDialog& dialog, const QString& folder) {
    dialog.setDirectory(folder);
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
    QFileDialog& shown = dialog.dialog();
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
    whenModal<QFileDialog>(
        [&](QFileDialog& shown) {
            QTreeView& list = listOf(shown);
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
            auto& places = *shown.findChild<QAbstractItemView*>("sidebar");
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
    QFileDialog* shownFirst = nullptr;
    QFileDialog* shownThen = nullptr;
    QString startName, startFolder;

    whenModal<QFileDialog>(
        [&](QFileDialog& shown) {
            shownFirst = &shown;
            shown.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(first));
            static_cast<QDialog&>(shown).accept(); // as the Open button does
        },
        "open dialog");
    QCOMPARE(dialog.Execute({}).value_or(""), first);

    // The next time, on the path chosen before; a cancel gives nothing.
    whenModal<QFileDialog>(
        [&](QFileDialog& shown) {
            shownThen = &shown;
            startName = shown.findChild<QLineEdit*>("fileNameEdit")->text();
            startFolder = shown.directory().absolutePath();
            shown.reject();
        },
        "open dialog");
    QVERIFY(!dialog.Execute(first));
    QVERIFY(shownFirst && shownFirst == shownThen);
    QCOMPARE(startName, "first.bin");
    QCOMPARE(startFolder, QString::fromStdString(files.path().string()));

    // With no path before, on the working folder and no name.
    whenModal<QFileDialog>(
        [&](QFileDialog& shown) {
            startName = shown.findChild<QLineEdit*>("fileNameEdit")->text();
            startFolder = shown.directory().absolutePath();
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

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
