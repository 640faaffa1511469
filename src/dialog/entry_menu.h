#pragma once

#include "folder_edits.h"
#include "off_thread.h"
#include "trash.h"

#include <QObject>
#include <list>
#include <string>

class QAbstractItemView;
class QAction;
class QPoint;
class QWidget;

namespace octavue {

class FolderModel;

// The commands on the open dialog's entries, from the list's menu and its keys: rename the
// entry selected (F2), move it to the trash (Delete), show the hidden files (Ctrl+H), make a new
// folder. Every entry is reached by its bytes; each change to a folder is made off the window
// thread, and a refusal says why.
class EntryMenu : public QObject {
    Q_OBJECT

  public:
    // `dialog` shows the questions; every part outlives this object.
    EntryMenu(FolderModel& model, QWidget& dialog);

    // Gives `view` this menu on a right-click, and its keys.
    void attach(QAbstractItemView& view);

    // Makes "Nouveau dossier" in the folder shown ("Nouveau dossier2"… when taken) and opens
    // its name for editing in `view`.
    void makeFolder(QAbstractItemView& view);
    // Opens the name of `view`'s current entry for editing.
    void renameCurrent(QAbstractItemView& view);
    // Asks, then moves `view`'s current entry to the trash.
    void trashCurrent(QAbstractItemView& view);
    // Shows the hidden entries, or hides them again.
    void switchHidden();

  private:
    void popUp(QAbstractItemView& view, const QPoint& at);
    void refuseName(const QString& name, int error);
    void trashed(const std::string& name, const QString& shown, const TrashOutcome& outcome);
    void say(const QString& title, const QString& text);

    FolderModel& model_;
    QWidget& dialog_;
    QAction* rename_;
    QAction* delete_;
    QAction* showHidden_;
    QAction* newFolder_;
    std::list<OffThread<NewFolder>> making_;
    std::list<OffThread<TrashOutcome>> trashing_;
};

} // namespace octavue
