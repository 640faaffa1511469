// The changes a user makes to a folder from the open dialog, with the keys and slips a user
// makes: renames (F2), new folders and moves to the trash (Delete), each committed once, each
// refusal saying why, Return in an editor never opening anything, and the dialog going on where
// it was. Each row checks the files on disk.

#include "application_setup.h"
#include "detail_view.h"
#include "file_dialog.h"
#include "folder_model.h"
#include "own_mounts.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QToolButton>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace octavue;
using namespace octavue::testing;
using namespace Qt::Literals::StringLiterals;
namespace fs = std::filesystem;

namespace {

// As root, every folder this test makes lies on a tmpfs of its own, so that a folder it makes
// immutable goes with it however it ends.
const bool ownTemporaryDisk = takeOwnTemporaryDisk();

// Takes the write right on `folder` away, for root too (an immutable folder), or gives it back.
bool setWritable(const fs::path& folder, bool writable) {
    if (geteuid() != 0) {
        fs::permissions(folder, writable ? fs::perms::owner_all
                                         : fs::perms::owner_read | fs::perms::owner_exec);
        return true;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = writable ? flags & ~FS_IMMUTABLE_FL : flags | FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) close(fd);
    return done;
}

// As root, the write right is taken away by making the folder immutable: only on that disk,
// and only where its kernel lets a tmpfs folder be made immutable (Linux 6.0 on).
bool canTakeTheWriteRight() {
    static const bool can = [] {
        if (geteuid() != 0) return true;
        if (!ownTemporaryDisk) return false;
        const TempDir trial;
        return setWritable(trial.path(), false) && setWritable(trial.path(), true);
    }();
    return can;
}
constexpr const char* noDiskOfItsOwn =
    "root, without a mount namespace of the test's own whose tmpfs takes immutable folders";

// What a row does in the dialog, showing the folder that holds "a.txt" and "b.txt".
using Steps = std::function<void(FileDialog&, DetailView&)>;

DetailView& listOf(FileDialog& dialog) {
    return dialog.details();
}

// Makes `name`'s row current in the list; false when it is not listed.
bool select(FileDialog& dialog, const std::string& name) {
    DetailView& list = listOf(dialog);
    if (!QTest::qWaitFor([&] { return dialog.model().ended(); }, 5000)) return false;
    const QModelIndex row = dialog.list().listIndex(dialog.model().rowOf(name));
    if (!row.isValid()) return false;
    list.setFocus();
    list.setCurrentIndex(row);
    return true;
}

// The name's editor open in the list, once it is.
QLineEdit* editor(DetailView& list) {
    QLineEdit* open = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            open = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return open && list.isAncestorOf(open);
        },
        2000);
    return open;
}

// Types `text` in place of the name in the editor open, then presses `key`.
void typeName(DetailView& list, const QString& text, Qt::Key key) {
    QLineEdit* edit = editor(list);
    QVERIFY2(edit, "no editor opened");
    edit->selectAll();
    edit->insert(text); // as typed, accents and all

    QTest::keyClick(edit, key);
}

void rename(FileDialog& dialog, DetailView& list, const std::string& from, const QString& to,
            Qt::Key key) {
    QVERIFY(select(dialog, from));
    QTest::keyClick(&list, Qt::Key_F2);
    typeName(list, to, key);
}

void newFolder(FileDialog& dialog, DetailView& list, const QString& name, Qt::Key key) {
    QVERIFY(QTest::qWaitFor([&] { return dialog.model().writable(); }, 5000));
    dialog.newFolderButton().click();
    typeName(list, name, key);
}

void trash(FileDialog& dialog, DetailView& list, const std::string& name, bool yes) {
    QVERIFY(select(dialog, name));
    whenModal<QMessageBox>(
        [yes](QMessageBox& box) { box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click(); },
        "question");
    QTest::keyClick(&list, Qt::Key_Delete);
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class EntryChangesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void renameKeepsTheNamesBytes();
    void changes_data();
    void changes();
    void newFolderDisabledWhereNothingCanBeMade();

  private:
    std::unique_ptr<ApplicationSetup> setup;
    TempDir data;
    QWidget owner;
};

void EntryChangesTest::initTestCase() {
    // The trash of this test's own.
    qputenv("XDG_DATA_HOME", data.path().c_str());
    setup = std::make_unique<ApplicationSetup>();
}

// A name that is not UTF-8, edited at its end: its other bytes stay as they were, and the name
// box, which named it, names it by its new name.
void EntryChangesTest::renameKeepsTheNamesBytes() {
    TempDir files;
    files.write("caf\xE9.txt", {'a'});
    FileDialog dialog(&owner);
    QString boxBefore, boxAfter;
    bool renamedOnDisk = false;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            DetailView& list = listOf(shown);
            QVERIFY(QTest::qWaitForWindowActive(&shown));
            QVERIFY(select(shown, "caf\xE9.txt"));
            auto* box = &shown.nameBox();
            boxBefore = box->text();
            QTest::keyClick(&list, Qt::Key_F2);
            QLineEdit* edit = editor(list);
            QVERIFY(edit);
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_X);
            QTest::keyClick(edit, Qt::Key_Return);
            renamedOnDisk =
                QTest::qWaitFor([&] { return fs::exists(files.path() / "caf\xE9.txtx"); }, 3000);
            (void)QTest::qWaitFor([&] { return box->text() != boxBefore; }, 2000);
            boxAfter = box->text();
            shown.reject();
        },
        "open dialog");
    dialog.setFolder(files.path().string());
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(renamedOnDisk);
    QCOMPARE(std::distance(fs::directory_iterator(files.path()), fs::directory_iterator()), 1);
    QCOMPARE(boxBefore, u"caf\uFFFD.txt"_s);
    QCOMPARE(boxAfter, u"caf\uFFFD.txtx"_s);
}

void EntryChangesTest::changes_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("names");   // the folder's entries after the steps
    QTest::addColumn<QString>("refusal");     // the text of the box that says why, if any
    QTest::addColumn<bool>("readOnly");       // the folder refuses every change
    QTest::addColumn<QStringList>("trashed"); // the trash's entries after

    const auto renamed = [](std::string from, QString to, Qt::Key key) -> Steps {
        return [=](FileDialog& dialog, DetailView& list) { rename(dialog, list, from, to, key); };
    };
    QTest::newRow("rename, Return")
        << renamed("a.txt", u"d.txt"_s, Qt::Key_Return) << QStringList{"b.txt", "d.txt"} << ""
        << false << QStringList{};
    QTest::newRow("rename, Enter") << renamed("a.txt", u"é.txt"_s, Qt::Key_Enter)
                                   << QStringList{"b.txt", "é.txt"} << "" << false << QStringList{};
    QTest::newRow("rename, Escape")
        << renamed("a.txt", u"d.txt"_s, Qt::Key_Escape) << QStringList{"a.txt", "b.txt"} << ""
        << false << QStringList{};
    QTest::newRow("rename to a taken name")
        << renamed("a.txt", u"b.txt"_s, Qt::Key_Return) << QStringList{"a.txt", "b.txt"}
        << u"Le nom \"b.txt\" ne peut pas être utilisé : ce nom est déjà pris."_s << false
        << QStringList{};
    QTest::newRow("rename with a slash")
        << renamed("a.txt", u"x/y.txt"_s, Qt::Key_Return) << QStringList{"a.txt", "b.txt"}
        << u"Le nom \"x/y.txt\" ne peut pas être utilisé : un nom ne peut pas contenir « / »."_s
        << false << QStringList{};
    QTest::newRow("rename without the right")
        << renamed("a.txt", u"d.txt"_s, Qt::Key_Return) << QStringList{"a.txt", "b.txt"}
        << u"Le nom \"d.txt\" ne peut pas être utilisé : vous n'en avez pas le droit."_s << true
        << QStringList{};

    const auto made = [](QString name, Qt::Key key) -> Steps {
        return [=](FileDialog& dialog, DetailView& list) { newFolder(dialog, list, name, key); };
    };
    QTest::newRow("new folder, Return")
        << made(u"Projets"_s, Qt::Key_Return) << QStringList{"Projets", "a.txt", "b.txt"} << ""
        << false << QStringList{};
    QTest::newRow("new folder, Escape")
        << made(u"Projets"_s, Qt::Key_Escape) << QStringList{"Nouveau dossier", "a.txt", "b.txt"}
        << "" << false << QStringList{};
    QTest::newRow("new folder, a taken name")
        << made(u"a.txt"_s, Qt::Key_Return) << QStringList{"Nouveau dossier", "a.txt", "b.txt"}
        << u"Le nom \"a.txt\" ne peut pas être utilisé : ce nom est déjà pris."_s << false
        << QStringList{};

    const auto trashed = [](std::string name, bool yes) -> Steps {
        return [=](FileDialog& dialog, DetailView& list) { trash(dialog, list, name, yes); };
    };
    QTest::newRow("delete, yes") << trashed("a.txt", true) << QStringList{"b.txt"} << "" << false
                                 << QStringList{"a.txt"};
    QTest::newRow("delete, no") << trashed("a.txt", false) << QStringList{"a.txt", "b.txt"} << ""
                                << false << QStringList{};
    QTest::newRow("delete without the right")
        << trashed("a.txt", true) << QStringList{"a.txt", "b.txt"}
        << u"\"a.txt\" ne peut pas être mis à la corbeille : vous n'en avez pas le droit. Rien "
           u"n'a été supprimé."_s
        << true << QStringList{};
}

void EntryChangesTest::changes() {
    QFETCH(Steps, steps);
    QFETCH(QStringList, names);
    QFETCH(QString, refusal);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, trashed);
    TempDir files;
    files.write("a.txt", {'a'});
    files.write("b.txt", {'b'});
    const fs::path trash = data.path() / "Trash" / "files";
    fs::remove_all(trash);
    if (readOnly && !canTakeTheWriteRight()) QSKIP(noDiskOfItsOwn);
    if (readOnly) QVERIFY(setWritable(files.path(), false));
    const auto writable = qScopeGuard([&] { setWritable(files.path(), true); });

    FileDialog dialog(&owner);
    QString said;
    bool stillShown = false;
    std::string folderAfter;
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            DetailView& list = listOf(shown);
            QVERIFY(QTest::qWaitForWindowActive(&shown)); // its keys work in the active window
            steps(shown, list);
            // A refusal comes once the change has been tried, off the window thread.
            if (!refusal.isEmpty())
                whenModal<QMessageBox>([&](QMessageBox& box) { said = box.text(); }, "refusal");
            // Every change and its refusal has come once the disk shows the names expected.
            (void)QTest::qWaitFor(
                [&] {
                    QStringList now;
                    for (const auto& entry : fs::directory_iterator(files.path()))
                        now << QString::fromStdString(entry.path().filename().string());
                    now.sort();
                    return now == names && (refusal.isEmpty() || !said.isEmpty());
                },
                3000);
            QTest::qWait(100); // time for a wrong "Ouvrir" to show
            stillShown = shown.isVisible();
            folderAfter = shown.folder();
            shown.reject();
        },
        "open dialog");
    dialog.setFolder(files.path().string());
    QCOMPARE(dialog.exec(), int(QDialog::Rejected)); // nothing was opened

    QVERIFY(stillShown);
    QCOMPARE(folderAfter, files.path().string());
    QStringList now;
    for (const auto& entry : fs::directory_iterator(files.path()))
        now << QString::fromStdString(entry.path().filename().string());
    now.sort();
    QCOMPARE(now, names);
    QCOMPARE(said, refusal);
    QStringList inTrash;
    if (fs::exists(trash))
        for (const auto& entry : fs::directory_iterator(trash))
            inTrash << QString::fromStdString(entry.path().filename().string());
    QCOMPARE(inTrash, trashed);
}

// Where the user may not write, "Créer un nouveau dossier" is disabled, in the menu too.
void EntryChangesTest::newFolderDisabledWhereNothingCanBeMade() {
    if (!canTakeTheWriteRight()) QSKIP(noDiskOfItsOwn);
    TempDir files;
    QVERIFY(setWritable(files.path(), false));
    const auto writable = qScopeGuard([&] { setWritable(files.path(), true); });
    FileDialog dialog(&owner);
    dialog.setFolder(files.path().string());
    auto* button = &dialog.newFolderButton();
    QVERIFY(QTest::qWaitFor([&] { return dialog.model().ended(); }, 5000));
    QTest::qWait(100);
    QVERIFY(!button->isEnabled());
    dialog.setFolder(data.path().string());
    QVERIFY(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
}

QTEST_MAIN(EntryChangesTest)
#include "entry_changes_test.moc"
