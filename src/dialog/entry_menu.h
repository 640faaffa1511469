#pragma once

#include <QObject>

class QAbstractItemView;
class QAction;
class QPoint;
class QWidget;

namespace octavue {

class FolderModel;

// The menu of the open dialog's list, as in Qt's own dialog: rename or delete the entry
// selected, show the hidden files, make a new folder. Every entry is reached by its bytes.
class EntryMenu : public QObject {
    Q_OBJECT

  public:
    // `dialog` shows the questions; every part outlives this object.
    EntryMenu(FolderModel& model, QWidget& dialog);

    // Gives `view` this menu on a right-click.
    void attach(QAbstractItemView& view);

    // Makes "Nouveau dossier" in the folder shown ("Nouveau dossier2"… when taken) and opens
    // its name for editing in `view`.
    void makeFolder(QAbstractItemView& view);

  private:
    void popUp(QAbstractItemView& view, const QPoint& at);
    void deleteCurrent(QAbstractItemView& view);
    void refuseName(const QString& name);

    FolderModel& model_;
    QWidget& dialog_;
    QAction* rename_;
    QAction* delete_;
    QAction* showHidden_;
    QAction* newFolder_;
};

} // namespace octavue
