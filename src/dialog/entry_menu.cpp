/*
 * Runs the context menu of the dialog's lists: renaming, moving to the trash, showing hidden files
 * and making a folder. popUp sends the chosen action to its method. Renaming opens the view's
 * editor, and a refusal comes back through the model's signal. Trashing and folder making run off
 * the window thread; each call waits in trashing_ or making_ until its notice takes the answer,
 * and since the dialog may have changed folder by then, the notices compare folders before
 * touching the list.
 */
#include "entry_menu.h"

#include "file_name.h"
#include "folder_model.h"
#include "system_reason.h"
#include "window_thread.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <cerrno>
#include <ctime>

namespace octavue {

// The dialog is this object's parent and so deletes it; the model is only referenced and must
// outlive it.
EntryMenu::EntryMenu(FolderModel& model, QWidget& dialog)
    : QObject(&dialog), model_(model), dialog_(dialog),
      rename_(new QAction(QStringLiteral("&Renommer"), this)),
      delete_(new QAction(QStringLiteral("Suppri&mer"), this)),
      showHidden_(new QAction(QStringLiteral("Afficher les fic&hiers cachés"), this)),
      newFolder_(new QAction(QStringLiteral("&Nouveau dossier"), this)) {
    showHidden_->setCheckable(true);
    connect(showHidden_, &QAction::triggered, this, [this] { switchHidden(); });
    // Queued: a refusal comes while the name's editor commits, and its box must wait until the
    // editor has closed.
    connect(&model_, &FolderModel::renameRefused, this, &EntryMenu::refuseName,
            Qt::QueuedConnection);
}

void EntryMenu::attach(QAbstractItemView& view) {
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, this,
            [this, &view](const QPoint& at) { popUp(view, at); });
}

// The actions belong to this object, not to the menu, so they survive the local QMenu and serve
// each view in turn. exec runs an event loop until the menu closes, during which the model can
// change.
void EntryMenu::popUp(QAbstractItemView& view, const QPoint& at) {
    // Persistent: the list may be sorted again while the menu is up.
    const QPersistentModelIndex entry(view.indexAt(at));
    const bool inFolder = !model_.folder().empty();
    rename_->setEnabled(entry.isValid() && inFolder);
    delete_->setEnabled(entry.isValid() && inFolder);
    newFolder_->setEnabled(inFolder && model_.writable());
    // setChecked does not emit triggered, so bringing the mark up to date does not run
    // switchHidden.
    showHidden_->setChecked(model_.showsHidden());
    QMenu menu(&view);
    menu.addAction(rename_);
    menu.addAction(delete_);
    menu.addSeparator();
    menu.addAction(showHidden_);
    menu.addSeparator();
    menu.addAction(newFolder_);
    // Null when the menu is dismissed. The hidden files action needs no branch below, because its
    // triggered signal has already called switchHidden.
    const QAction* chosen = menu.exec(view.viewport()->mapToGlobal(at));
    if ((chosen == rename_ || chosen == delete_) && !entry.isValid()) return; // gone meanwhile
    if (chosen == rename_) {
        view.setCurrentIndex(entry);
        renameCurrent(view);
    } else if (chosen == delete_) {
        view.setCurrentIndex(entry);
        trashCurrent(view);
    } else if (chosen == newFolder_) {
        makeFolder(view);
    }
}

void EntryMenu::switchHidden() {
    model_.setShowHidden(!model_.showsHidden());
}

void EntryMenu::renameCurrent(QAbstractItemView& view) {
    const QModelIndex current = view.currentIndex();
    // The current index may lie in another column, while the name is what gets edited.
    if (current.isValid() && !model_.folder().empty())
        view.edit(current.siblingAtColumn(FolderModel::NameColumn));
}

void EntryMenu::trashCurrent(QAbstractItemView& view) {
    const int row = model_.modelRow(view.currentIndex());
    if (row < 0 || model_.folder().empty()) return;
    // Copied before the question is asked: the box runs an event loop, and the row may hold
    // another entry by the time it is answered.
    const std::string path = model_.pathOf(row), name = model_.entry(row).name;
    const QString shown = QString::fromStdString(readableName(name));
    // No is the default button, so pressing Enter straight away deletes nothing.
    if (QMessageBox::warning(
            &dialog_, dialog_.windowTitle(),
            QStringLiteral("Êtes-vous sûr de vouloir supprimer \"%1\" ?").arg(shown),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // One call a move; each answer is said, the folder shown changes only for its own.
    const auto move = trashing_.emplace(trashing_.end());
    *move = OffThread<TrashOutcome>(
        [path] { return moveToTrash(path, userTrashPlaces(), std::time(nullptr)); },
        noticeOnWindowThread(*this,
                             [this, move, folder = model_.folder(), name, shown] {
                                 // The iterator leads back to this call among those still running,
                                 // so it must stay valid while other calls are added and erased.
                                 const auto outcome = move->take();
                                 if (!outcome) return;
                                 trashing_.erase(move);
                                 // A success elsewhere has no row to remove here, but a failure is
                                 // still told after the dialog has moved on.
                                 if (outcome->moved && folder != model_.folder()) return;
                                 trashed(name, shown, *outcome);
                             }),
        TrashOutcome{.moved = false, .error = EAGAIN, .trashedAs = {}});
}

// Removes the entry from the list only once the move has succeeded; after a failure it stays and
// the user is told why. A disk without a trash is tested first, as it has its own wording.
void EntryMenu::trashed(const std::string& name, const QString& shown,
                        const TrashOutcome& outcome) {
    if (outcome.moved) return model_.removeGone(name);
    if (outcome.noTrash())
        return say(dialog_.windowTitle(),
                   QStringLiteral("\"%1\" ne peut pas être mis à la corbeille : son disque n'a "
                                  "pas de corbeille. Rien n'a été supprimé.")
                       .arg(shown));
    say(dialog_.windowTitle(), QStringLiteral("\"%1\" ne peut pas être mis à la corbeille : %2. "
                                              "Rien n'a été supprimé.")
                                   .arg(shown, systemReason(outcome.error)));
}

void EntryMenu::makeFolder(QAbstractItemView& view) {
    // A copy, used by the worker and later compared with the folder then on show.
    const std::string folder = model_.folder();
    if (folder.empty()) return;
    const auto make = making_.emplace(making_.end());
    *make = OffThread<NewFolder>(
        [folder] { return makeNewFolder(folder, "Nouveau dossier"); },
        noticeOnWindowThread(
            *this,
            [this, make, folder, &view] {
                // The view is captured by reference, so it must still exist when this answer
                // arrives.
                const auto answer = make->take();
                if (!answer) return;
                making_.erase(make);
                const NewFolder& made = *answer;
                // Tested before the folder comparison, so a failure is reported even if the dialog
                // now shows another folder.
                if (made.error != 0)
                    return say(dialog_.windowTitle(),
                               QStringLiteral("Impossible de créer un nouveau dossier : %1.")
                                   .arg(systemReason(made.error)));
                if (model_.folder() != folder) return; // the dialog has gone elsewhere
                // The new row is made current and scrolled into view before its editor opens,
                // letting the user replace the default name at once.
                const QModelIndex shown = model_.addMade(made.name, EntryKind::Folder);
                view.setCurrentIndex(shown);
                view.scrollTo(shown);
                view.edit(shown);
            }),
        NewFolder{.error = EAGAIN, .name = {}});
}

// A nonzero error is explained by the system's reason. With error 0 the name itself is at fault,
// and a slash gets its own explanation.
void EntryMenu::refuseName(const QString& name, int error) {
    const QString reason = error != 0 ? systemReason(error)
                           : name.contains(u'/')
                               ? QStringLiteral("un nom ne peut pas contenir « / »")
                               : QStringLiteral("ce nom ne convient pas ici");
    say(QStringLiteral("Nom de fichier invalide"),
        QStringLiteral("Le nom \"%1\" ne peut pas être utilisé : %2.").arg(name, reason));
}

// Modal: it returns only once the user has closed the box.
void EntryMenu::say(const QString& title, const QString& text) {
    QMessageBox::information(&dialog_, title, text);
}

} // namespace octavue
