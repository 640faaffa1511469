// The open dialog's keys, as a Linux desktop has them, each against the folder or the action it
// leads to; the places at the left, opened by Return; typed and pasted names.

#include "application_setup.h"
#include "detail_view.h"
#include "file_dialog.h"
#include "folder_model.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QClipboard>
#include <QCompleter>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace octavue;
using namespace octavue::testing;
namespace fs = std::filesystem;

namespace {

DetailView& listOf(FileDialog& dialog) {
    return dialog.details();
}

QLineEdit& nameBox(FileDialog& dialog) {
    return dialog.nameBox();
}

bool listedWith(FileDialog& dialog, const std::string& name) {
    return QTest::qWaitFor(
        [&] {
            const int row = dialog.model().rowOf(name);
            return row >= 0 && dialog.list().listIndex(row).isValid();
        },
        5000);
}

// What a key row does, in a dialog showing the folder "haut/bas", gone to from "haut".
using Press = std::function<void(FileDialog&)>;

} // namespace

Q_DECLARE_METATYPE(Press)

class DialogKeysTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void keys_data();
    void keys();
    void sidewaysAndTabLeaveTheRowWhole();
    void returnOnAPlaceOpensIt();
    void aRefreshShowsWhatChangedOnDisk();
    void typedAndPastedNames_data();
    void typedAndPastedNames();

  private:
    std::unique_ptr<ApplicationSetup> setup;
    TempDir home;
    QWidget owner;
};

void DialogKeysTest::initTestCase() {
    qputenv("HOME", home.path().c_str());
    qputenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str());
    setup = std::make_unique<ApplicationSetup>();
}

void DialogKeysTest::keys_data() {
    QTest::addColumn<Press>("press");
    QTest::addColumn<QString>("folder"); // the folder shown after, under the test's folder
    QTest::addColumn<QString>("typed");  // the name box after, "-" when as it was

    const auto key = [](QKeyCombination combination) -> Press {
        return [=](FileDialog& dialog) {
            QTest::keyClick(&listOf(dialog), combination.key(), combination.keyboardModifiers());
        };
    };
    QTest::newRow("Alt+Up") << key(Qt::ALT | Qt::Key_Up) << "haut"
                            << "-";
    QTest::newRow("Alt+Left") << key(Qt::ALT | Qt::Key_Left) << "haut"
                              << "-";
    QTest::newRow("Alt+Left, Alt+Right") << Press([](FileDialog& dialog) {
        QTest::keyClick(&listOf(dialog), Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(&listOf(dialog), Qt::Key_Right, Qt::AltModifier);
    }) << "haut/bas"
                                         << "-";
    QTest::newRow("Backspace") << key(Qt::Key_Backspace) << "haut"
                               << "-";
    QTest::newRow("Ctrl+L") << key(Qt::CTRL | Qt::Key_L) << "haut/bas"
                            << "haut/bas/";
    // In the name box, the list's keys edit the name instead.
    QTest::newRow("Delete in the name box") << Press([](FileDialog& dialog) {
        nameBox(dialog).setText("abc");
        nameBox(dialog).setFocus();
        nameBox(dialog).home(false);
        QTest::keyClick(&nameBox(dialog), Qt::Key_Delete);
    }) << "haut/bas"
                                            << "bc";
    // A folder's name typed goes into it, and leaves the box empty for the next name.
    QTest::newRow("a folder's name, Return") << Press([](FileDialog& dialog) {
        nameBox(dialog).setText("dedans");
        nameBox(dialog).setFocus();
        QTest::keyClick(&nameBox(dialog), Qt::Key_Return);
    }) << "haut/bas/dedans"
                                             << "";
}

void DialogKeysTest::keys() {
    QFETCH(Press, press);
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    TempDir files;
    fs::create_directories(files.path() / "haut" / "bas" / "dedans");
    files.write("haut/bas/f.bin", {1});
    const QString root = QString::fromStdString(files.path().string()) + u'/';

    FileDialog dialog(&owner);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.setFolder((files.path() / "haut").string());
    dialog.setFolder((files.path() / "haut" / "bas").string());
    QVERIFY(listedWith(dialog, "f.bin") && listedWith(dialog, "dedans"));
    listOf(dialog).setFocus();
    press(dialog);
    QCOMPARE(QString::fromStdString(dialog.folder()), root + folder);
    if (typed != u"-")
        QCOMPARE(nameBox(dialog).text(), typed.contains(u'/') ? root + typed : typed);
    // The entries are still on disk: no key deleted anything without asking.
    QVERIFY(fs::exists(files.path() / "haut/bas/f.bin"));
}

// Rows are chosen whole: Right and Left do not move the current entry to another column (where
// typing would then look among sizes), and Tab leaves the list rather than going along a row.
void DialogKeysTest::sidewaysAndTabLeaveTheRowWhole() {
    TempDir files;
    files.write("a.bin", {1});
    files.write("b.bin", {2});
    FileDialog dialog(&owner);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.setFolder(files.path().string());
    QVERIFY(listedWith(dialog, "a.bin") && listedWith(dialog, "b.bin"));
    DetailView& list = listOf(dialog);
    list.setFocus();
    list.setCurrentIndex(dialog.list().listIndex(dialog.model().rowOf("a.bin")));
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right})
        QTest::keyClick(&list, key);
    QCOMPARE(list.currentIndex().column(), int(FolderModel::NameColumn));
    QTest::keyClicks(&list, "b");
    QCOMPARE(list.currentIndex().data().toString(), QStringLiteral("b.bin"));
    QTest::keyClick(&list, Qt::Key_Tab);
    QVERIFY(QTest::qWaitFor([&] { return dialog.focusWidget() == &nameBox(dialog); }, 5000));
}

// The user's standard folders and bookmarks are places; Return on one opens it.
void DialogKeysTest::returnOnAPlaceOpensIt() {
    const fs::path music = home.path() / "Musique", saved = home.path() / "Projets été";
    fs::create_directories(music);
    fs::create_directories(saved);
    fs::create_directories(home.path() / ".config" / "gtk-3.0");
    std::ofstream(home.path() / ".config" / "user-dirs.dirs")
        << "XDG_MUSIC_DIR=\"$HOME/Musique\"\n";
    std::ofstream(home.path() / ".config" / "gtk-3.0" / "bookmarks")
        << "file://" << home.path().string() << "/Projets%20%C3%A9t%C3%A9\n";

    FileDialog dialog(&owner);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto& places = dialog.places();
    QStringList labels;
    QVERIFY(QTest::qWaitFor(
        [&] {
            labels.clear();
            for (int row = 0; row < places.count(); ++row) labels << places.item(row)->text();
            return labels.size() == 4;
        },
        5000));
    const QString homeName = QString::fromStdString(home.path().filename().string());
    QCOMPARE(labels, (QStringList{homeName, "Musique", "Projets été", "Ordinateur"}));
    places.setFocus();
    places.setCurrentRow(2);
    QTest::keyClick(&places, Qt::Key_Return);
    QCOMPARE(dialog.folder(), saved.string());

    // A bookmark made while the dialog is away shows at its next showing.
    dialog.hide();
    fs::create_directories(home.path() / "Photos");
    std::ofstream(home.path() / ".config" / "gtk-3.0" / "bookmarks", std::ios::app)
        << "file://" << home.path().string() << "/Photos Mes photos\n";
    dialog.show();
    QVERIFY(QTest::qWaitFor(
        [&] { return places.count() == 5 && places.item(3)->text() == u"Mes photos"; }, 5000));
}

// A file saved in the folder shown appears by itself; F5 lists the folder again too.
void DialogKeysTest::aRefreshShowsWhatChangedOnDisk() {
    TempDir files;
    FileDialog dialog(&owner);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.setFolder(files.path().string());
    QVERIFY(QTest::qWaitFor([&] { return dialog.model().ended(); }, 5000));
    files.write("nouveau.bin", {1});
    QVERIFY(listedWith(dialog, "nouveau.bin"));
    fs::remove(files.path() / "nouveau.bin");
    QTest::keyClick(&listOf(dialog), Qt::Key_F5);
    QVERIFY(QTest::qWaitFor([&] { return dialog.model().rowOf("nouveau.bin") < 0; }, 5000));

    // A rename from outside: the row takes its place in the order, first here.
    files.write("b.bin", {2});
    files.write("c.bin", {3});
    QVERIFY(listedWith(dialog, "c.bin"));
    fs::rename(files.path() / "c.bin", files.path() / "0-premier.bin");
    QVERIFY(listedWith(dialog, "0-premier.bin"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return dialog.list().modelRow(dialog.list().index(0, 0)) ==
                   dialog.model().rowOf("0-premier.bin");
        },
        2000));
}

void DialogKeysTest::typedAndPastedNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("completing"); // the completion list shows when Return is pressed
    QTest::addColumn<QString>("chosen");  // under the test's folder
    QTest::newRow("a whole name, the completion list up") << "donnees.bin" << true << "donnees.bin";
    QTest::newRow("a path pasted with its line end") << "@/donnees.bin\n" << false << "donnees.bin";
    QTest::newRow("a path pasted with CR LF") << "@/donnees.bin\r\n" << false << "donnees.bin";
    QTest::newRow("a name under ~/") << "~/chez-moi.bin" << false << "~chez-moi.bin";
    QTest::newRow("a hidden file's name") << ".cache.bin" << false << ".cache.bin";
}

void DialogKeysTest::typedAndPastedNames() {
    QFETCH(QString, typed);
    QFETCH(bool, completing);
    QFETCH(QString, chosen);
    TempDir files;
    files.write("donnees.bin", {1});
    files.write("donnees-bis.bin", {2});
    files.write(".cache.bin", {3});
    const QString folder = QString::fromStdString(files.path().string());
    typed.replace(u'@', folder);
    const QString expected =
        chosen.startsWith(u'~')
            ? QString::fromStdString(home.path().string()) + u'/' + chosen.mid(1)
            : folder + u'/' + chosen;

    FileDialog dialog(&owner);
    dialog.setFolder(files.path().string());
    QVERIFY(QTest::qWaitFor([&] { return dialog.model().ended(); }, 5000));
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            QLineEdit& name = nameBox(shown);
            name.setFocus();
            if (completing) {
                QTest::keyClicks(&name, typed);
                QVERIFY(
                    QTest::qWaitFor([&] { return name.completer()->popup()->isVisible(); }, 3000));
                QTest::keyClick(name.completer()->popup(), Qt::Key_Return);
            } else {
                QGuiApplication::clipboard()->setText(typed);
                name.paste();
                QTest::keyClick(&name, Qt::Key_Return);
            }
            (void)QTest::qWaitFor([&] { return !shown.isVisible(); }, 3000);
        },
        "open dialog");
    QCOMPARE(dialog.exec(), int(QDialog::Accepted)); // on the first Return
    QCOMPARE(QString::fromStdString(dialog.chosenPath()), expected);
}

QTEST_MAIN(DialogKeysTest)
#include "dialog_keys_test.moc"
