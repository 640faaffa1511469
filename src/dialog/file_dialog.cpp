#include "file_dialog.h"

#include "detail_view.h"
#include "entry_menu.h"
#include "file_name.h"
#include "folder_model.h"
#include "folder_path.h"
#include "home_folder.h"
#include "item_paths.h"
#include "name_completion.h"
#include "open_step.h"
#include "places_pane.h"
#include "system_reason.h"
#include "ui_file_dialog.h"
#include "window_thread.h"

#include <QCompleter>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <filesystem>
#include <system_error>

namespace octavue {
namespace {

// The folder that "~" stands for in a typed name: the user's home folder, else the root.
std::string tildeFolder() {
    std::string home = homeFolder();
    return home.empty() ? std::string("/") : home;
}

std::string workingFolder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string("/") : here.native();
}

bool isReturn(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

FileDialog::FileDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FileDialog>()), model_(new FolderModel(this)),
      menu_(new EntryMenu(*model_, *this)) {
    home_ = tildeFolder();
    ui->setupUi(this);
    setStandardIcons();
    setUpViews();
    setUpNameBox();
    setUpButtons();
    makeKeys();
    placesPane_ = std::make_unique<PlacesPane>(*ui->sidebar, *ui->splitter, *this);
    connectControls();
    connectModel();
    ui->fileNameEdit->setFocus();
}

FileDialog::~FileDialog() = default;

DetailView& FileDialog::details() {
    return *ui->treeView;
}

QListWidget& FileDialog::places() {
    return *ui->sidebar;
}

QSplitter& FileDialog::splitter() {
    return *ui->splitter;
}

QListView& FileDialog::listView() {
    return *ui->listView;
}

QLineEdit& FileDialog::nameBox() {
    return *ui->fileNameEdit;
}

QComboBox& FileDialog::lookIn() {
    return *ui->lookInCombo;
}

QDialogButtonBox& FileDialog::buttons() {
    return *ui->buttonBox;
}

QToolButton& FileDialog::newFolderButton() {
    return *ui->newFolderButton;
}

QToolButton& FileDialog::listModeButton() {
    return *ui->listModeButton;
}

QToolButton& FileDialog::detailModeButton() {
    return *ui->detailModeButton;
}

QLabel& FileDialog::unreadableLabel() {
    return *ui->unreadableLabel;
}

// The tool buttons' pictures are the style's, as in Qt's own dialog.
void FileDialog::setStandardIcons() {
    const std::pair<QToolButton*, QStyle::StandardPixmap> icons[] = {
        {ui->backButton, QStyle::SP_ArrowBack},
        {ui->forwardButton, QStyle::SP_ArrowForward},
        {ui->toParentButton, QStyle::SP_FileDialogToParent},
        {ui->newFolderButton, QStyle::SP_FileDialogNewFolder},
        {ui->listModeButton, QStyle::SP_FileDialogListView},
        {ui->detailModeButton, QStyle::SP_FileDialogDetailedView},
    };
    for (const auto& [button, icon] : icons)
        button->setIcon(style()->standardIcon(icon, nullptr, this));
}

// Both views show the model with one selection, each with the entries' menu and keys.
void FileDialog::setUpViews() {
    QListView& list = *ui->listView;
    DetailView& tree = *ui->treeView;
    list.setModel(model_);
    tree.setModel(model_);
    tree.setSelectionModel(list.selectionModel());
    tree.setSortingEnabled(true);
    tree.sortByColumn(FolderModel::NameColumn, Qt::AscendingOrder);
    // The names take the width the other columns leave, elided where they need more: every
    // column stays in view, however narrow the dialog or large the font.
    tree.header()->setStretchLastSection(false);
    tree.header()->setTextElideMode(Qt::ElideRight);
    tree.header()->setSectionResizeMode(FolderModel::NameColumn, QHeaderView::Stretch);
    for (QAbstractItemView* view : views()) {
        view->installEventFilter(this);
        menu_->attach(*view);
    }
    ui->unreadableLabel->setBackgroundRole(QPalette::Base);
}

// The names of the folder shown complete what is typed; Return in their list opens at once
// (eventFilter).
void FileDialog::setUpNameBox() {
    completeNames(*ui->fileNameEdit, model_->completions());
    ui->fileNameEdit->completer()->popup()->installEventFilter(this);
}

void FileDialog::setUpButtons() {
    QPushButton& open = *ui->buttonBox->button(QDialogButtonBox::Open);
    open.setText(QStringLiteral("&Ouvrir"));
    open.setDefault(true);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
}

void FileDialog::makeKeys() {
    const auto key = [this](QKeySequence sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, this, action);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { goUp(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { goBack(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { goForward(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { menu_->switchHidden(); });
    key(QKeySequence(Qt::Key_F5), [this] { model_->refresh(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { typeLocation(); });
    // On the list only: in the name box these keys edit the name.
    for (QAbstractItemView* view : views()) {
        const auto rename = [this, view] { menu_->renameCurrent(*view); };
        const auto trash = [this, view] { menu_->trashCurrent(*view); };
        (new QShortcut(QKeySequence(Qt::Key_F2), view, rename))->setContext(Qt::WidgetShortcut);
        (new QShortcut(QKeySequence(Qt::Key_Delete), view, trash))->setContext(Qt::WidgetShortcut);
    }
}

// The location: the folder shown, in the name box, to be typed on.
void FileDialog::typeLocation() {
    const std::string& folder = model_->folder();
    QLineEdit& name = *ui->fileNameEdit;
    name.setText(folder.empty() || folder == "/" ? QStringLiteral("/") : shown(folder) + u'/');
    name.setFocus(Qt::ShortcutFocusReason);
    name.end(false);
}

std::array<QAbstractItemView*, 2> FileDialog::views() const {
    return {ui->listView, ui->treeView};
}

void FileDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    model_->takeUpAgain();
    placesPane_->gather();
}

// Out of sight, the dialog holds no thread nor watch on the folder: a disk that stops
// answering meanwhile holds nothing of it.
void FileDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    model_->letGo();
}

void FileDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placesPane_->keepWithinThird();
}

void FileDialog::connectControls() {
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &FileDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &FileDialog::reject);
    connect(ui->backButton, &QToolButton::clicked, this, &FileDialog::goBack);
    connect(ui->forwardButton, &QToolButton::clicked, this, &FileDialog::goForward);
    connect(ui->toParentButton, &QToolButton::clicked, this, &FileDialog::goUp);
    const auto makeFolder = [this] { menu_->makeFolder(currentView()); };
    connect(ui->newFolderButton, &QToolButton::clicked, this, makeFolder);
    connect(ui->listModeButton, &QToolButton::clicked, this, [this] { showAsList(true); });
    connect(ui->detailModeButton, &QToolButton::clicked, this, [this] { showAsList(false); });
    const auto openPlace = [this](const std::string& folder) { goTo(folder, true); };
    connect(placesPane_.get(), &PlacesPane::chosen, this, openPlace);
    connect(ui->lookInCombo, &QComboBox::activated, this, &FileDialog::lookInChosen);
    for (QAbstractItemView* view : views())
        connect(view, &QAbstractItemView::doubleClicked, this, &FileDialog::activate);
    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileDialog::selectionChanged);
    // A name typed takes the place of the entry selected.
    const auto typed = [this] {
        ui->listView->clearSelection();
        toSelect_.clear(); // the start's entry no longer stands for what is typed
    };
    connect(ui->fileNameEdit, &QLineEdit::textEdited, this, typed);
    connect(ui->fileNameEdit, &QLineEdit::textChanged, this, &FileDialog::updateButtons);
}

void FileDialog::connectModel() {
    connect(model_, &FolderModel::renamed, this, &FileDialog::entryRenamed);
    connect(model_, &FolderModel::listingChanged, this, &FileDialog::listingChanged);
    const auto repaint = [this] {
        for (QAbstractItemView* view : views()) view->viewport()->update();
    };
    connect(model_, &FolderModel::statusesCame, this, repaint);
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FileDialog::entriesLeaving);
}

// The name box that named an entry names it still once it is renamed.
void FileDialog::entryRenamed(const QString& before, const QString& after) {
    if (typedName() == before) ui->fileNameEdit->setText(after);
}

// An entry gone (to the trash, or from the disk) leaves the name box if it was there.
void FileDialog::entriesLeaving(const QModelIndex&, int first, int last) {
    const QString typed = typedName();
    for (int row = first; row <= last; ++row) {
        if (model_->index(row, FolderModel::NameColumn).data().toString() == typed)
            ui->fileNameEdit->clear();
    }
}

const std::string& FileDialog::folder() const {
    return model_->folder();
}

void FileDialog::setFolder(const std::string& folder) {
    goTo(folder, true);
}

void FileDialog::startOn(const std::string& path) {
    chosen_.clear();
    history_.clear();
    ui->fileNameEdit->clear();
    if (path.empty()) {
        goTo(workingFolder(), false);
    } else {
        // The folder is shown at once, and left for the nearest one above it that exists once
        // a look off the window thread has found it gone.
        const std::string folder = cleanPath(parentFolder(path));
        goTo(folder, false);
        toSelect_ = shownFileName(path);
        ui->fileNameEdit->setText(shown(shownFileName(path)));
        const auto gone = [this, folder](const PathAnswer& answer) {
            if (answer.kind != PathKind::Folder && !answer.nearestFolder.empty() &&
                model_->folder() == folder)
                goTo(answer.nearestFolder, false);
        };
        lookAt(folder, gone);
    }
    ui->fileNameEdit->setFocus();
}

void FileDialog::goTo(const std::string& folder, bool remember) {
    // The user has gone on: a look still on its way, and the entry to select, are dropped.
    lookAt({}, {});
    toSelect_.clear();
    if (remember) history_.went(model_->folder(), folder);
    model_->setFolder(folder);
    folderShown();
}

void FileDialog::lookAt(const std::string& path, std::function<void(const PathAnswer&)> then) {
    // Each look is numbered: a notice of one let go of finds another number and does nothing.
    const int look = ++looks_;
    if (!then) {
        lookup_ = PathLookup();
        return;
    }
    const auto answered = [this, look, then = std::move(then)] {
        if (look != looks_) return;
        if (const auto answer = lookup_.take()) then(*answer);
    };
    lookup_ = PathLookup(path, noticeOnWindowThread(*this, answered));
}

void FileDialog::goBack() {
    if (const auto folder = history_.back(model_->folder())) goTo(*folder, false);
}

void FileDialog::goForward() {
    if (const auto folder = history_.forward(model_->folder())) goTo(*folder, false);
}

void FileDialog::goUp() {
    if (model_->folder().empty()) return;
    goTo(model_->folder() == "/" ? std::string() : parentFolder(model_->folder()), true);
}

void FileDialog::showAsList(bool list) {
    ui->listModeButton->setChecked(list);
    ui->detailModeButton->setChecked(!list);
    if (ui->stackedWidget->currentWidget() != ui->unreadableLabel)
        ui->stackedWidget->setCurrentWidget(&currentView());
}

QAbstractItemView& FileDialog::currentView() const {
    if (ui->listModeButton->isChecked()) return *ui->listView;
    return *ui->treeView;
}

void FileDialog::lookInChosen(int index) {
    goTo(pathOf(ui->lookInCombo->itemData(index, FolderRole)), true);
}

void FileDialog::activate(const QModelIndex& index) {
    if (index.isValid()) follow(entryStep(model_->folder(), model_->entry(index.row())));
}

void FileDialog::accept() {
    const int row = selectedRow();
    const QString typed = typedName();
    const FolderEntry* shownAs =
        row < 0 && !typed.isEmpty() ? model_->entryShownAs(typed) : nullptr;
    follow(openStep(model_->folder(), row >= 0 ? &model_->entry(row) : nullptr, typed.toStdString(),
                    shownAs, home_));
}

void FileDialog::follow(const OpenStep& step) {
    switch (step.kind) {
    case OpenStep::Kind::Nothing:
        return;
    case OpenStep::Kind::GoInto:
        // The name typed, or the file's selected before, belongs to the folder left.
        ui->fileNameEdit->clear();
        return goTo(step.path, true);
    case OpenStep::Kind::Choose:
        return choose(step.path);
    case OpenStep::Kind::LookFirst:
        return lookAndChoose(step.path);
    }
}

QString FileDialog::typedName() const {
    QString typed = ui->fileNameEdit->text();
    while (typed.endsWith(u'\n') || typed.endsWith(u'\r')) typed.chop(1);
    return typed;
}

void FileDialog::done(int result) {
    if (result == Accepted && chosen_.empty()) chosen_ = typedPath();
    lookAt({}, {});
    QDialog::done(result);
}

std::string FileDialog::typedPath() const {
    const std::string& folder = model_->folder();
    return pathInFolder(folder.empty() ? "/" : folder, typedName().toStdString(), home_);
}

void FileDialog::lookAndChoose(const std::string& path) {
    const auto looked = [this, path](const PathAnswer& answer) {
        if (!isVisible()) return;
        if (answer.kind != PathKind::Folder) return choose(path);
        goTo(answer.nearestFolder, true);
        ui->fileNameEdit->clear();
    };
    lookAt(path, looked);
}

void FileDialog::choose(const std::string& path) {
    chosen_ = path;
    QDialog::accept();
}

int FileDialog::selectedRow() const {
    const QModelIndexList rows = ui->listView->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

void FileDialog::selectionChanged() {
    const int row = selectedRow();
    // A file selected gives the name box its name; a folder leaves the box as it is.
    if (row >= 0 && model_->entry(row).kind != EntryKind::Folder)
        ui->fileNameEdit->setText(
            model_->data(model_->index(row, FolderModel::NameColumn)).toString());
    updateButtons();
}

void FileDialog::folderShown() {
    const QFileIconProvider icons;
    QComboBox& lookIn = *ui->lookInCombo;
    lookIn.clear();
    lookIn.addItem(icons.icon(QAbstractFileIconProvider::Computer), QStringLiteral("Ordinateur"),
                   QByteArray());
    for (const std::string& folder : foldersDownTo(model_->folder()))
        lookIn.addItem(icons.icon(QAbstractFileIconProvider::Folder), shown(folder),
                       bytesOf(folder));
    lookIn.setCurrentIndex(lookIn.count() - 1);
    listingChanged();
}

void FileDialog::listingChanged() {
    // A folder that cannot be read says why where its entries would be.
    if (model_->error() != 0) {
        ui->unreadableLabel->setText(QStringLiteral("Impossible de lire ce dossier : %1.")
                                         .arg(systemReason(model_->error())));
        ui->stackedWidget->setCurrentWidget(ui->unreadableLabel);
    } else if (ui->stackedWidget->currentWidget() == ui->unreadableLabel) {
        ui->stackedWidget->setCurrentWidget(&currentView());
    }
    // The entry to start on, selected once it is listed.
    if (!toSelect_.empty()) {
        if (const int row = model_->rowOf(toSelect_); row >= 0) {
            ui->treeView->setCurrentIndex(model_->listIndex(row, FolderModel::NameColumn));
            toSelect_.clear();
        } else if (model_->listed()) {
            toSelect_.clear();
        }
    }
    updateButtons();
}

void FileDialog::updateButtons() {
    ui->backButton->setEnabled(history_.canGoBack());
    ui->forwardButton->setEnabled(history_.canGoForward());
    ui->toParentButton->setEnabled(!model_->folder().empty());
    ui->newFolderButton->setEnabled(!model_->folder().empty() && model_->writable());
    ui->buttonBox->button(QDialogButtonBox::Open)
        ->setEnabled(!typedName().isEmpty() || selectedRow() >= 0);
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Return while the completion list shows: the name typed, or the one picked in the list,
    // opens at once.
    if (watched == ui->fileNameEdit->completer()->popup() && isReturn(*key)) {
        QAbstractItemView& popup = *ui->fileNameEdit->completer()->popup();
        const QModelIndex picked = popup.currentIndex();
        if (picked.isValid() && popup.selectionModel()->isSelected(picked))
            ui->fileNameEdit->setText(picked.data().toString());
        popup.hide();
        accept();
        return true;
    }
    if (watched != ui->listView && watched != ui->treeView)
        return QDialog::eventFilter(watched, event);
    // The list's keys, as in Qt's dialog: Return opens the current entry, Backspace goes to
    // the folder above. Return in a name's editor reaches the list too: it only commits.
    const auto* view = static_cast<QAbstractItemView*>(watched);
    if (isReturn(*key)) {
        // A name's editor has the dialog's own focus (which an inactive window keeps too).
        QWidget* focus = focusWidget();
        const bool editing = focus && focus != view && view->isAncestorOf(focus);
        if (!editing) activate(view->currentIndex());
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        goUp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace octavue
