// The error box and the guard that every handler runs through; the application's title.

#include "app_error.h"
#include "application_title.h"
#include "error_box.h"
#include "window_driver.h"

#include <new>

using namespace octavue;
using namespace octavue::testing;

class ErrorBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void finalFullStopRule_data();
    void finalFullStopRule();
    void titleComesFromTheExecutableName_data();
    void titleComesFromTheExecutableName();
    void guardShowsEveryFailureInTheErrorBox_data();
    void guardShowsEveryFailureInTheErrorBox();
};

void ErrorBoxTest::finalFullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Erreur de lecture du flux"
                           << "Erreur de lecture du flux.";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("full stop") << "Fini."
                               << "Fini.";
    QTest::newRow("exclamation") << "Fini!"
                                 << "Fini!";
    QTest::newRow("parenthesis") << "(voir plus haut)"
                                 << "(voir plus haut)";
    QTest::newRow("blank") << "Fin "
                           << "Fin ";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("slash is above the full stop") << "/tmp/"
                                                  << "/tmp/.";
    QTest::newRow("accented letter") << "Image bitmap incorrecte é"
                                     << "Image bitmap incorrecte é.";
    QTest::newRow("line break") << "Erreur\n"
                                << "Erreur\n";
}

void ErrorBoxTest::finalFullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(errorBoxText(message), text);
}

void ErrorBoxTest::titleComesFromTheExecutableName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("the program") << "/usr/bin/octavue"
                                 << "octavue";
    QTest::newRow("upper case") << "/opt/OCTAVUE.EXE"
                                << "Octavue";
    QTest::newRow("first dot") << "/x/Mon.Prog.bin"
                               << "Mon";
    QTest::newRow("dot in a folder") << "/a.b/viewer"
                                     << "viewer";
    QTest::newRow("no folder") << "Octa"
                               << "Octa";
}

void ErrorBoxTest::titleComesFromTheExecutableName() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(path), title);
}

void ErrorBoxTest::guardShowsEveryFailureInTheErrorBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("program error") << 0 << "Impossible d'ouvrir le fichier /tmp/x.";
    QTest::newRow("memory") << 1 << "Mémoire insuffisante.";
    QTest::newRow("other exception") << 2 << "quelque chose.";
}

void ErrorBoxTest::guardShowsEveryFailureInTheErrorBox() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCoreApplication::setApplicationName("Essai");
    ErrorBox box;
    acceptErrorBox(box);
    guarded([&] {
        if (kind == 0) throw AppError(formatMessage(messages::CannotOpenFile, "/tmp/x"));
        if (kind == 1) throw std::bad_alloc();
        throw std::runtime_error("quelque chose");
    });
    QVERIFY(box.shown);
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, "Essai");
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
}

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
