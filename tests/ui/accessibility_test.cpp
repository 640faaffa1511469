// What a screen reader finds in the four windows, walking each window's accessibility tree:
// every control shown has a name of its own, and the key controls have the French names a
// user hears.

#include "application_windows.h"
#include "temp_dir.h"
#include "test_data.h"
#include "window_driver.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QToolButton>

using namespace octavue;
using namespace octavue::testing;

namespace {

// One node of the accessibility tree.
struct Node {
    QString path; // the object names from the window down
    QString name;
    QAccessible::Role role;
    bool leaf;
};

void walk(QAccessibleInterface* node, const QString& parent, std::vector<Node>& nodes) {
    if (!node || node->state().invisible) return;
    const QString objectName = node->object() ? node->object()->objectName() : QString();
    const QString path = parent + u'/' + objectName;
    nodes.push_back({path, node->text(QAccessible::Name), node->role(), node->childCount() == 0});
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), path, nodes);
}

// The visible nodes of `window`, the window's own first.
std::vector<Node> nodesOf(QWidget& window) {
    std::vector<Node> nodes;
    walk(QAccessible::queryAccessibleInterface(&window), {}, nodes);
    return nodes;
}

// Nodes that a screen reader announces by their role or through their children: frames and
// separators, scroll bars (read with their value), Qt's own parts of a scroll area, and the
// containers that only group named controls.
bool needsNoName(const Node& node) {
    const QString objectName = node.path.section(u'/', -1);
    return node.role == QAccessible::Border || node.role == QAccessible::Separator ||
           node.role == QAccessible::ScrollBar || objectName.startsWith(u"qt_") ||
           (node.role == QAccessible::Client && !node.leaf);
}

// The names the form designer gives its controls and windows, which mean nothing to a user.
bool isDesignerName(const QString& name) {
    static const QRegularExpression designer(
        "^(T?Form|Label|Memo|Image|Panel|ToolBar|ToolButton|SpeedButton|BitBtn|RadioGroup)\\d+$");
    return designer.match(name).hasMatch();
}

struct Expected {
    const char* path; // the end of the node's path
    QAccessible::Role role;
    QString name;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Expected>)

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void everyControlShownHasItsName_data();
    void everyControlShownHasItsName();

  private:
    // The visible nodes of each window as a user meets them: the main window, the viewer on
    // a bitmap with its preview enlarged, and the info window.
    std::map<QString, std::vector<Node>> walkWindows();

    TempDir folder;
    // A bitmap of 127 x 64 pixels of 8 bits, 9254 bytes long, at a path of its own.
    std::string bitmap = (folder.path() / "pal8.bmp").string();
};

void AccessibilityTest::initTestCase() {
    QVERIFY_THROWS_NO_EXCEPTION(
        folder.write("pal8.bmp", readDataFile("bmpsuite/g/pal8.bmp", 9254)));
}

std::map<QString, std::vector<Node>> AccessibilityTest::walkWindows() {
    std::map<QString, std::vector<Node>> windows;
    ApplicationWindows forms;
    forms.Form1.show();
    if (!QTest::qWaitForWindowExposed(&forms.Form1)) return {};
    windows["TForm1"] = nodesOf(forms.Form1);

    chooseInOpenDialog(QString::fromStdString(bitmap));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            // "+" shows the enlarged picture, hidden until then.
            forms.Form4.findChild<QToolButton*>("SpeedButton1")->click();
            windows["TForm2"] = nodesOf(viewer);
        },
        "viewer");
    forms.Form1.Nouveaufichier1Click();

    whenModal<TForm3>([&](TForm3& info) { windows["TForm3"] = nodesOf(info); }, "info window");
    forms.Form1.Label1Click();
    return windows;
}

void AccessibilityTest::everyControlShownHasItsName_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<std::vector<Expected>>("expected");
    using R = QAccessible::Role;
    QTest::newRow("main window")
        << "TForm1"
        << std::vector<Expected>{
               {"/TForm1", R::Window, QGuiApplication::applicationDisplayName()},
               {"/RadioGroup1", R::Grouping, "Affichage du code"},
               {"/RadioGroup1Item0", R::RadioButton, "Hexadécimal"},
               {"/RadioGroup1Item1", R::RadioButton, "Décimal"},
               {"/RadioGroup2", R::Grouping, "Affichage des caractères"},
               {"/RadioGroup2Item0", R::RadioButton, "sauf caractères de contrôle"},
               {"/RadioGroup2Item1", R::RadioButton, "tous"},
               {"/Label1", R::StaticText, "i"},
               {"/MainMenu1", R::MenuBar, "Menu principal"},
               {"/MainMenu1/Nouveaufichier1", R::MenuItem, "Nouveau fichier"},
               {"/MainMenu1/Quitter1", R::MenuItem, "Quitter"}};
    QTest::newRow("viewer and preview")
        << "TForm2"
        << std::vector<Expected>{
               {"/TForm2", R::Dialog, QString::fromStdString(bitmap) + " 9254  octets"},
               {"/ToolBar1", R::Client, "Barre d'outils"},
               {"/ToolButton4", R::Button, "Début fichier"},
               {"/ToolButton1", R::Button, "Précédents"},
               {"/ToolButton2", R::Button, "Suivants"},
               {"/ToolButton5", R::Button, "Fin fichier"},
               {"/ToolButton3", R::Button, "Fermer"},
               {"/ToolButton6", R::Button, "Imprimer"},
               {"/Panel1/Memo1", R::EditableText, "Codes"},
               {"/Panel2/Image1", R::Client, "Caractères"},
               {"/TForm4", R::Client, "Aperçu"},
               {"/TForm4Client/Image1", R::Client, "Image"},
               {"/TForm4Client/Image2", R::Client, "Image agrandie"},
               {"/SpeedButton1", R::Button, "+"},
               {"/SpeedButton2", R::Button, "-"},
               {"/Label1", R::StaticText, "8 bits"},
               {"/Label2", R::StaticText, "format : "},
               {"/Label3", R::StaticText, "largeur "},
               {"/Label4", R::StaticText, "hauteur"},
               {"/Label5", R::StaticText, "127 points"},
               {"/Label6", R::StaticText, "64 points"}};
    QTest::newRow("info window") << "TForm3"
                                 << std::vector<Expected>{
                                        {"/TForm3", R::Dialog, "Info"},
                                        {"/Memo1", R::EditableText, "Informations"},
                                        {"/BitBtn1", R::Button, "OK"}};
}

void AccessibilityTest::everyControlShownHasItsName() {
    QFETCH(QString, window);
    QFETCH(std::vector<Expected>, expected);
    const std::vector<Node> nodes = walkWindows()[window];
    QVERIFY(!nodes.empty());

    for (const Node& node : nodes) {
        if (needsNoName(node)) continue;
        QVERIFY2(!node.name.trimmed().isEmpty(), qPrintable(node.path + " has no name"));
        QVERIFY2(!isDesignerName(node.name), qPrintable(node.path + " is named " + node.name));
    }
    for (const Expected& control : expected) {
        const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const Node& node) {
            return node.path.endsWith(QString::fromUtf8(control.path));
        });
        QVERIFY2(found != nodes.end(), control.path);
        QCOMPARE(found->name, control.name);
        QCOMPARE(found->role, control.role);
    }
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
