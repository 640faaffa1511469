// The open dialog with a large desktop font on a small screen (the test runs under
// scripts/private-x at the size it is given, OCTAVUE_TEST_POINTS naming the font's size): every
// column of the list in view without scrolling sideways, long names elided rather than pushing
// the columns out, the places no wider than a third of the dialog, and the dialog wholly on its
// screen. The home folder has a long name, as the places show it.

#include "application_setup.h"
#include "counting_bytes.h"
#include "detail_view.h"
#include "file_dialog.h"
#include "open_dialog.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <filesystem>
#include <memory>

using namespace octavue;
using namespace octavue::testing;

class LargeFontTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void everyColumnInView();

  private:
    std::unique_ptr<ApplicationSetup> setup_;
    TempDir home_;
    QWidget owner_;
};

void LargeFontTest::initTestCase() {
    const auto home = home_.path() / "Dossier personnel de Marie-Christine Desrosiers-Vaillancourt";
    std::filesystem::create_directory(home);
    qputenv("HOME", home.c_str());
    qputenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str());
    setup_ = std::make_unique<ApplicationSetup>();
    const int points = qEnvironmentVariableIntValue("OCTAVUE_TEST_POINTS");
    QVERIFY(points > 0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    QApplication::setFont(font);
}

void LargeFontTest::everyColumnInView() {
    TempDir files;
    files.write("un nom de fichier bien plus long que la colonne des noms ne peut le montrer.bin",
                countingBytes(517));
    const std::string start = files.write("b.txt", countingBytes(1023 * 1024));
    std::filesystem::create_directory(files.path() / "sous-dossier");
    OpenDialog dialog(owner_);
    whenModal<FileDialog>(
        [&](FileDialog& shown) {
            auto& list = shown.details();
            auto& places = shown.places();
            QVERIFY(QTest::qWaitFor([&] {
                const QAbstractItemModel& model = *list.model();
                return model.rowCount() == 3 && !model.index(0, 2).data().toString().isEmpty() &&
                       places.count() > 0;
            }));
            QTest::qWait(100); // the places' pane widens once they come

            const QRect screen = shown.screen()->availableGeometry();
            QVERIFY2(screen.contains(shown.frameGeometry()), "the dialog is not on its screen");
            QHeaderView& header = *list.header();
            for (int column = 0; column < header.count(); ++column) {
                const QString heading = list.model()->headerData(column, Qt::Horizontal).toString();
                const int left = header.sectionViewportPosition(column);
                QVERIFY2(left >= 0 && left + header.sectionSize(column) <= list.viewport()->width(),
                         qPrintable(QStringLiteral("%1 is out of view: at %2, %3 wide, in %4")
                                        .arg(heading)
                                        .arg(left)
                                        .arg(header.sectionSize(column))
                                        .arg(list.viewport()->width())));
                // Its heading whole, or at the least its first word where the screen is too
                // small for the whole.
                const QString firstWord = heading.section(u' ', 0, 0);
                QVERIFY2(header.sectionSize(column) >=
                             header.fontMetrics().horizontalAdvance(firstWord),
                         qPrintable(heading + " is cut"));
            }
            QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
            QVERIFY2(places.width() <= shown.width() / 3,
                     qPrintable(QStringLiteral("places %1 wide in a dialog %2 wide")
                                    .arg(places.width())
                                    .arg(shown.width())));
            shown.reject();
        },
        "open dialog");
    QVERIFY(!dialog.Execute(start));
}

QTEST_MAIN(LargeFontTest)
#include "large_font_test.moc"
