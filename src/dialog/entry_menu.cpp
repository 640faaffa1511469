#include "entry_menu.h"

#include "file_name.h"
#include "folder_listing.h"
#include "folder_model.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <filesystem>
#include <system_error>

namespace octavue {

EntryMenu::EntryMenu(FolderModel& model, QWidget& dialog)
    : QObject(&dialog), model_(model), dialog_(dialog),
      rename_(new QAction(QStringLiteral("&Renommer"), this)),
      delete_(new QAction(QStringLiteral("Suppri&mer"), this)),
      showHidden_(new QAction(QStringLiteral("Afficher les fic&hiers cachés"), this)),
      newFolder_(new QAction(QStringLiteral("&Nouveau dossier"), this)) {
    showHidden_->setCheckable(true);
    connect(showHidden_, &QAction::toggled, this,
            [this](bool show) { model_.setShowHidden(show); });
    connect(&model_, &FolderModel::renameRefused, this, &EntryMenu::refuseName);
}

void EntryMenu::attach(QAbstractItemView& view) {
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, this,
            [this, &view](const QPoint& at) { popUp(view, at); });
}

void EntryMenu::popUp(QAbstractItemView& view, const QPoint& at) {
    const QModelIndex entry = view.indexAt(at);
    const bool inFolder = !model_.folder().empty();
    rename_->setEnabled(entry.isValid() && inFolder);
    delete_->setEnabled(entry.isValid() && inFolder);
    newFolder_->setEnabled(inFolder);
    showHidden_->setChecked(model_.showsHidden());
    QMenu menu(&view);
    menu.addAction(rename_);
    menu.addAction(delete_);
    menu.addSeparator();
    menu.addAction(showHidden_);
    menu.addSeparator();
    menu.addAction(newFolder_);
    const QAction* chosen = menu.exec(view.viewport()->mapToGlobal(at));
    if (chosen == rename_)
        view.edit(entry.siblingAtColumn(FolderModel::NameColumn));
    else if (chosen == delete_)
        deleteCurrent(view);
    else if (chosen == newFolder_)
        makeFolder(view);
}

void EntryMenu::deleteCurrent(QAbstractItemView& view) {
    const int row = view.currentIndex().row();
    if (row < 0) return;
    const std::string path = model_.pathOf(row);
    const QString name = QString::fromStdString(readableName(model_.entry(row).name));
    if (QMessageBox::warning(
            &dialog_, dialog_.windowTitle(),
            QStringLiteral("Êtes-vous sûr de vouloir supprimer \"%1\" ?").arg(name),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    const bool folder = model_.entry(row).kind == EntryKind::Folder;
    if (!removeEntry(path))
        QMessageBox::warning(&dialog_, dialog_.windowTitle(),
                             folder ? QStringLiteral("Impossible de supprimer le dossier.")
                                    : QStringLiteral("Impossible de supprimer le fichier."));
    model_.setFolder(model_.folder());
}

void EntryMenu::makeFolder(QAbstractItemView& view) {
    const std::string& folder = model_.folder();
    if (folder.empty()) return;
    const std::string base = "Nouveau dossier";
    std::string name = base;
    std::error_code error;
    for (int suffix = 2; std::filesystem::exists(folder + '/' + name, error); ++suffix)
        name = base + std::to_string(suffix);
    if (!std::filesystem::create_directory(folder + '/' + name, error)) return; // read-only
    model_.setFolder(folder);
    const int row = model_.rowOf(name);
    if (row < 0) return;
    const QModelIndex made = model_.index(row, FolderModel::NameColumn);
    view.setCurrentIndex(made);
    view.edit(made);
}

void EntryMenu::refuseName(const QString& name) {
    QMessageBox::information(&dialog_, QStringLiteral("Nom de fichier invalide"),
                             QStringLiteral("Le nom \"%1\" ne peut pas être utilisé.").arg(name));
}

} // namespace octavue
