// The places at the left of the open dialog: once they come, their pane widens to their names,
// the dialog growing into the room its screen leaves at its right and the list giving the rest;
// as the dialog narrows, the pane keeps within a third of it; a place opens by its bytes.
#include "application_setup.h"
#include "file_dialog.h"
#include "file_name.h"
#include "places.h"
#include "places_pane.h"
#include "temp_dir.h"

#include <QHBoxLayout>
#include <QListView>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace octavue;
using namespace octavue::testing;
namespace fs = std::filesystem;

namespace {

// A window laid out as the dialog is around its splitter: the places, then the list, which
// takes what the splitter gains.
struct PaneWindow {
    QWidget window;
    QSplitter& splitter = *new QSplitter(&window);
    QListWidget& places = *new QListWidget(&splitter);
    QListView& list = *new QListView(&splitter);
    PlacesPane pane{places, splitter, window};

    PaneWindow() {
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&splitter);
        splitter.setChildrenCollapsible(false);
        splitter.setStretchFactor(1, 1);
    }

    QStringList labels() const {
        QStringList shown;
        for (int row = 0; row < places.count(); ++row) shown << places.item(row)->text();
        return shown;
    }
};

// The labels of the user's places, as the pane shows them once every look has answered.
QStringList userLabels() {
    QStringList labels;
    for (const Place& place : userPlaces(userPlaceSources()))
        labels << (place.kind == Place::Kind::Computer
                       ? QStringLiteral("Ordinateur")
                       : QString::fromStdString(readableName(place.label)));
    return labels;
}

} // namespace

class PlacesPaneTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void widensIntoTheScreensRoom_data();
    void widensIntoTheScreensRoom();
    void keepsWithinAThirdAsTheDialogNarrows();
    void aPlaceOpensByItsBytes_data();
    void aPlaceOpensByItsBytes();

  private:
    std::unique_ptr<ApplicationSetup> setup;
    TempDir root;
    fs::path home = root.path() / "dossier personnel";
    fs::path config = root.path() / "config";
    fs::path raw = home / "caf\xE9";
    QWidget owner;
};

void PlacesPaneTest::initTestCase() {
    fs::create_directories(raw);
    fs::create_directories(config / "gtk-3.0");
    std::ofstream(config / "gtk-3.0" / "bookmarks")
        << "file://" << root.path().string() << "/dossier%20personnel/caf%E9\n";
    qputenv("HOME", home.c_str());
    qputenv("XDG_CONFIG_HOME", config.c_str());
    setup = std::make_unique<ApplicationSetup>();
}

void PlacesPaneTest::widensIntoTheScreensRoom_data() {
    QTest::addColumn<int>("room");   // left by the screen at the window's right
    QTest::addColumn<int>("growth"); // of the window; -1: as much as the pane widens
    QTest::newRow("room for the whole widening") << 400 << -1;
    QTest::newRow("room for part of it") << 10 << 10;
    QTest::newRow("no room") << 0 << 0;
    QTest::newRow("already past the screen's edge") << -20 << 0;
}

void PlacesPaneTest::widensIntoTheScreensRoom() {
    QFETCH(int, room);
    QFETCH(int, growth);
    PaneWindow shown;
    QWidget& window = shown.window;
    window.resize(700, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int right = window.screen()->availableGeometry().right() - room;
    window.move(window.x() + right - window.frameGeometry().right(), window.y());
    QVERIFY(QTest::qWaitFor([&] { return window.frameGeometry().right() == right; }, 5000));
    QSplitter& splitter = shown.splitter;
    // As narrow as the splitter lets it be.
    splitter.setSizes({1, splitter.width() - splitter.handleWidth() - 1});
    const QList<int> before = splitter.sizes();
    const int narrow = before[0];
    const int width = window.width();

    shown.pane.gather();
    const QStringList expected = userLabels();
    QVERIFY2(QTest::qWaitFor([&] { return shown.labels() == expected; }, 5000),
             qPrintable(shown.labels().join(u", ")));
    const int need =
        shown.places.sizeHintForColumn(0) + 2 * shown.places.frameWidth(); // the names whole
    QVERIFY2(need - narrow > 10 && need < width / 3, "the names do not fit the test");
    const int grown = growth < 0 ? need - narrow : growth;
    QVERIFY2(QTest::qWaitFor([&] { return window.width() == width + grown; }, 5000),
             qPrintable(QStringLiteral("%1 wide, %2 before").arg(window.width()).arg(width)));
    QCOMPARE(splitter.sizes()[0], need);
    QCOMPARE(splitter.sizes()[1], before[1] - (need - narrow - grown));
}

// However wide the user made the places, a narrower dialog leaves them a third of it at most.
void PlacesPaneTest::keepsWithinAThirdAsTheDialogNarrows() {
    FileDialog dialog(&owner);
    dialog.resize(900, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSplitter& splitter = dialog.splitter();
    const int wide = 400;
    splitter.setSizes({wide, splitter.width() - splitter.handleWidth() - wide});
    QCOMPARE(dialog.places().width(), wide);
    for (const int narrower : {800, 700}) {
        dialog.resize(narrower, 400);
        QVERIFY(QTest::qWaitFor([&] { return dialog.width() == narrower; }, 5000));
        QVERIFY2(dialog.places().width() <= narrower / 3,
                 qPrintable(QStringLiteral("places %1 wide in a dialog %2 wide")
                                .arg(dialog.places().width())
                                .arg(narrower)));
    }
}

void PlacesPaneTest::aPlaceOpensByItsBytes_data() {
    QTest::addColumn<bool>("click"); // else Return on it
    QTest::newRow("a click") << true;
    QTest::newRow("Return") << false;
}

// A bookmark whose name is not UTF-8 opens its own folder, byte for byte.
void PlacesPaneTest::aPlaceOpensByItsBytes() {
    QFETCH(bool, click);
    PaneWindow shown;
    std::string chosen;
    const auto keep = [&](const std::string& folder) { chosen = folder; };
    QObject::connect(&shown.pane, &PlacesPane::chosen, keep);
    shown.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    shown.pane.gather();
    const QString label = QString::fromStdString(readableName("caf\xE9"));
    QVERIFY(QTest::qWaitFor([&] { return shown.labels().contains(label); }, 5000));
    QListWidget& places = shown.places;
    const int row = int(shown.labels().indexOf(label));
    if (click) {
        const QPoint at = places.visualItemRect(places.item(row)).center();
        QTest::mouseClick(places.viewport(), Qt::LeftButton, {}, at);
    } else {
        places.setFocus();
        places.setCurrentRow(row);
        QTest::keyClick(&places, Qt::Key_Return);
    }
    QCOMPARE(chosen, raw.string());
}

QTEST_MAIN(PlacesPaneTest)
#include "places_pane_test.moc"
