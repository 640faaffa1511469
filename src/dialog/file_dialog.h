#pragma once

#include "folder_history.h"
#include "path_lookup.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QAbstractItemView;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QModelIndex;
class QSplitter;
class QToolButton;

namespace Ui {
class FileDialog;
}

namespace octavue {

class DetailView;
class EntryMenu;
class FolderModel;
class PlacesPane;
struct OpenStep;

// The open dialog's window: it looks and works as Qt's own file dialog in open mode with no
// filter (the folder at the top, the places at the left, the list in details or as a list,
// the name box, "Ouvrir" and "Annuler"), but every path in it is bytes. Qt reads folders
// through a listing that leaves out every name that is not UTF-8, and a QString path cannot
// name such a file: this dialog lists folders itself, and the entry picked names its file byte
// for byte. A name typed in the box is taken as UTF-8 and need not exist.
// Nothing in it waits on a disk: folders are listed, paths looked at and changes made on
// threads of their own, and the dialog answers every key and click meanwhile. Its keys are the
// desktop's: Alt+Up, Alt+Left, Alt+Right, Ctrl+L, Ctrl+H, F2, Delete and F5.
// Its layout is resources/file_dialog.ui; the places at the left are a PlacesPane's.
class FileDialog : public QDialog {
    Q_OBJECT

  public:
    explicit FileDialog(QWidget* parent);
    ~FileDialog() override;

    // Shows `folder` (bytes), "" being the computer, and remembers the one left for "Précédent".
    void setFolder(const std::string& folder);
    const std::string& folder() const;

    // Starts on `path`: its folder, its name in the name box and its entry selected. An empty
    // path starts on the working folder with an empty name box.
    void startOn(const std::string& path);

    // The path chosen when the dialog was accepted, as bytes.
    const std::string& chosenPath() const { return chosen_; }

    FolderModel& model() { return *model_; }
    // The list as it shows the model: sorted, and without the hidden entries unless asked for.
    FolderModel& list() { return *model_; }
    // The parts whose sizes the window's fitting to its screen and font sets.
    DetailView& details();
    QListWidget& places();
    QSplitter& splitter();
    // The parts a user types in, reads and presses.
    QListView& listView();
    QLineEdit& nameBox();
    QComboBox& lookIn();
    QDialogButtonBox& buttons();
    QToolButton& newFolderButton();
    QToolButton& listModeButton();
    QToolButton& detailModeButton();
    // Where the list would be, when the folder cannot be read.
    QLabel& unreadableLabel();

    // "Ouvrir": opens the entry selected, or the name typed; a folder is gone into instead.
    void accept() override;
    // Closed as accepted by other means than "Ouvrir", the dialog hands back the name typed.
    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // What the layout (file_dialog.ui) cannot say.
    void setStandardIcons();
    void setUpViews();
    void setUpNameBox();
    void setUpButtons();
    void makeKeys();
    void connectControls();
    void connectModel();
    // The list and the detailed list.
    std::array<QAbstractItemView*, 2> views() const;

    void goTo(const std::string& folder, bool remember);
    void goBack();
    void goForward();
    void goUp();
    void showAsList(bool list);
    void typeLocation();
    void lookInChosen(int index);

    // Opens the entry on `index`'s row: a folder is gone into, a file chosen.
    void activate(const QModelIndex& index);
    // Chooses `path`: the dialog ends with it.
    void choose(const std::string& path);
    int selectedRow() const;
    // The name in the name box as a path, from the folder shown.
    std::string typedPath() const;
    void selectionChanged();
    void entryRenamed(const QString& before, const QString& after);
    void entriesLeaving(const QModelIndex& parent, int first, int last);
    void folderShown();
    void listingChanged();
    // Looks at `path` off the window thread, then chooses it as choose() does.
    void lookAndChoose(const std::string& path);
    // Looks at `path` off the window thread, then hands the answer to `then`, unless another
    // look or a move to another folder came first; no `then` only drops the look on its way.
    void lookAt(const std::string& path, std::function<void(const PathAnswer&)> then);
    // Takes the step "Ouvrir" or an entry's activation leads to.
    void follow(const OpenStep& step);
    // The name box's text without the line ends that a pasted path brings.
    QString typedName() const;
    QAbstractItemView& currentView() const;
    void updateButtons();

    std::unique_ptr<Ui::FileDialog> ui;
    FolderModel* model_;
    EntryMenu* menu_;
    std::unique_ptr<PlacesPane> placesPane_;
    FolderHistory history_;
    std::string chosen_;
    std::string home_;
    // The entry to select once its folder lists it (the start's, or a new one).
    std::string toSelect_;
    int looks_ = 0; // the number of the last look
    PathLookup lookup_;
};

} // namespace octavue
