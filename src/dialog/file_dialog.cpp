#include "file_dialog.h"

#include "detail_view.h"
#include "entry_menu.h"
#include "file_name.h"
#include "folder_listing.h"
#include "folder_model.h"
#include "folder_path.h"
#include "home_folder.h"
#include "open_step.h"
#include "system_reason.h"
#include "window_thread.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace octavue {
namespace {

// Where an item keeps the bytes of the folder it stands for.
constexpr int FolderRole = Qt::UserRole;

QString shown(std::string_view bytes) {
    return QString::fromStdString(readableName(bytes));
}

QByteArray bytesOf(const std::string& path) {
    return QByteArray(path.data(), qsizetype(path.size()));
}

std::string pathOf(const QVariant& bytes) {
    return bytes.toByteArray().toStdString();
}

QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* made = new QLabel(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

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

// The icon of a place in the side panel.
QIcon placeIcon(Place::Kind kind) {
    const QFileIconProvider icons;
    switch (kind) {
    case Place::Kind::Computer:
        return icons.icon(QAbstractFileIconProvider::Computer);
    case Place::Kind::Disk:
        return icons.icon(QAbstractFileIconProvider::Drive);
    default:
        return icons.icon(QAbstractFileIconProvider::Folder);
    }
}

bool isReturn(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

FileDialog::FileDialog(QWidget* parent)
    : QDialog(parent), model_(new FolderModel(this)), menu_(new EntryMenu(*model_, *this)) {
    setWindowTitle(QStringLiteral("Ouvrir"));
    setSizeGripEnabled(true);
    home_ = tildeFolder();
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    makeTopRow();
    makeViews();
    makeBottomRows();
    makeKeys();
    connectParts();
    name_->setFocus();
    // The computer is there at once; the rest comes with each showing (lookForPlaces).
    fillPlaces({computerPlace()});
}

FileDialog::~FileDialog() = default;

void FileDialog::makeTopRow() {
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(label(this, "lookInLabel", QStringLiteral("Voir dans :")), 0, 0);
    auto* row = new QHBoxLayout;
    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName(QStringLiteral("lookInCombo"));
    lookIn_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lookIn_->setMinimumContentsLength(10);
    lookIn_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row->addWidget(lookIn_);
    back_ = toolButton(this, "backButton", QStyle::SP_ArrowBack, QStringLiteral("Précédent"));
    forward_ =
        toolButton(this, "forwardButton", QStyle::SP_ArrowForward, QStringLiteral("Suivant"));
    up_ = toolButton(this, "toParentButton", QStyle::SP_FileDialogToParent,
                     QStringLiteral("Dossier parent"));
    newFolder_ = toolButton(this, "newFolderButton", QStyle::SP_FileDialogNewFolder,
                            QStringLiteral("Créer un nouveau dossier"));
    listMode_ = toolButton(this, "listModeButton", QStyle::SP_FileDialogListView,
                           QStringLiteral("Vue en liste"));
    detailMode_ = toolButton(this, "detailModeButton", QStyle::SP_FileDialogDetailedView,
                             QStringLiteral("Vue détaillée"));
    listMode_->setCheckable(true);
    detailMode_->setCheckable(true);
    detailMode_->setChecked(true);
    for (QToolButton* button : {back_, forward_, up_, newFolder_, listMode_, detailMode_})
        row->addWidget(button);
    grid->addLayout(row, 0, 1, 1, 2);
}

void FileDialog::makeViews() {
    auto* splitter = splitter_ = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    places_ = new QListWidget(splitter);
    places_->setObjectName(QStringLiteral("sidebar"));
    places_->setAccessibleName(QStringLiteral("Barre latérale"));
    // A name longer than the pane is elided, rather than the pane scrolled sideways.
    places_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    places_->setTextElideMode(Qt::ElideRight);

    views_ = new QStackedWidget(splitter);
    list_ = new QListView(views_);
    list_->setObjectName(QStringLiteral("listView"));
    list_->setModel(model_);
    // Laid out in batches, each item as large as the first: a million names lay out at once.
    list_->setUniformItemSizes(true);
    list_->setLayoutMode(QListView::Batched);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setTextElideMode(Qt::ElideMiddle);
    tree_ = new DetailView(views_);
    tree_->setObjectName(QStringLiteral("treeView"));
    tree_->setModel(model_);
    tree_->setSelectionModel(list_->selectionModel());
    tree_->setSortingEnabled(true);
    tree_->sortByColumn(FolderModel::NameColumn, Qt::AscendingOrder);
    tree_->setTextElideMode(Qt::ElideMiddle);
    // The names take the width the other columns leave, elided where they need more: every
    // column stays in view, however narrow the dialog or large the font.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setTextElideMode(Qt::ElideRight);
    tree_->header()->setSectionResizeMode(FolderModel::NameColumn, QHeaderView::Stretch);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(tree_)}) {
        view->setAccessibleName(QStringLiteral("Fichiers"));
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->installEventFilter(this);
        menu_->attach(*view);
        views_->addWidget(view);
    }
    // Where the list would be, when the folder cannot be read: why, in a sentence.
    unreadable_ = new QLabel(views_);
    unreadable_->setObjectName(QStringLiteral("unreadableLabel"));
    unreadable_->setAlignment(Qt::AlignCenter);
    unreadable_->setWordWrap(true);
    unreadable_->setMargin(12);
    unreadable_->setBackgroundRole(QPalette::Base);
    unreadable_->setAutoFillBackground(true);
    views_->addWidget(unreadable_);
    views_->setCurrentWidget(tree_);
    splitter->setStretchFactor(1, 1);
    static_cast<QGridLayout*>(layout())->addWidget(splitter, 1, 0, 1, 3);
}

void FileDialog::makeBottomRows() {
    auto* grid = static_cast<QGridLayout*>(layout());
    QLabel* nameLabel = label(this, "fileNameLabel", QStringLiteral("&Nom de fichier :"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("fileNameEdit"));
    nameLabel->setBuddy(name_);
    // Names of the folder shown complete what is typed, as in Qt's dialog.
    // The names are in the order the completer compares them, so that it finds what starts
    // with the text typed by halving them, however many there are.
    auto* completer = new QCompleter(&model_->completions(), name_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    // Its list laid out in batches, each row as high as the first: a letter can match a
    // million names.
    auto* popup = new QListView;
    popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->setSelectionMode(QAbstractItemView::SingleSelection);
    popup->setUniformItemSizes(true);
    popup->setLayoutMode(QListView::Batched);
    completer->setPopup(popup);
    name_->setCompleter(completer);
    completer->popup()->installEventFilter(this);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(name_, 2, 1);
    fileType_ = new QComboBox(this);
    fileType_->setObjectName(QStringLiteral("fileTypeCombo"));
    fileType_->addItem(QStringLiteral("Tous les fichiers (*)"));
    fileType_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QLabel* typeLabel = label(this, "fileTypeLabel", QStringLiteral("Fichiers de type :"));
    typeLabel->setBuddy(fileType_);
    grid->addWidget(typeLabel, 3, 0);
    grid->addWidget(fileType_, 3, 1);
    buttons_ =
        new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons_->setObjectName(QStringLiteral("buttonBox"));
    buttons_->button(QDialogButtonBox::Open)->setText(QStringLiteral("&Ouvrir"));
    buttons_->button(QDialogButtonBox::Open)->setDefault(true);
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    grid->addWidget(buttons_, 2, 2, 2, 1, Qt::AlignTop);
}

void FileDialog::makeKeys() {
    const auto key = [this](QKeySequence sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, this, action);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        return shortcut;
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { goUp(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { goBack(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { goForward(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { menu_->switchHidden(); });
    key(QKeySequence(Qt::Key_F5), [this] { model_->refresh(); });
    // The location: the folder shown, in the name box, to be typed on.
    key(QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        const std::string& folder = model_->folder();
        name_->setText(folder.empty() || folder == "/" ? QStringLiteral("/")
                                                       : shown(folder) + u'/');
        name_->setFocus(Qt::ShortcutFocusReason);
        name_->end(false);
    });
    // On the list only: in the name box these keys edit the name.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(tree_)}) {
        auto* rename = new QShortcut(QKeySequence(Qt::Key_F2), view,
                                     [this, view] { menu_->renameCurrent(*view); });
        rename->setContext(Qt::WidgetShortcut);
        auto* trash = new QShortcut(QKeySequence(Qt::Key_Delete), view,
                                    [this, view] { menu_->trashCurrent(*view); });
        trash->setContext(Qt::WidgetShortcut);
    }
}

void FileDialog::fillPlaces(const std::vector<Place>& places) {
    // Places as they were stay as they are, the one chosen with them.
    if (places == shownPlaces_) return;
    shownPlaces_ = places;
    places_->clear();
    for (const Place& place : places) {
        const QString label =
            place.kind == Place::Kind::Computer ? QStringLiteral("Ordinateur") : shown(place.label);
        auto* item = new QListWidgetItem(placeIcon(place.kind), label, places_);
        item->setData(FolderRole, bytesOf(place.path));
        item->setToolTip(place.path.empty() ? label : shown(place.path));
    }
    // The places come once the dialog shows: their pane widens to their names, the dialog
    // growing as far as its screen lets it, and the list giving the rest.
    QList<int> sizes = splitter_->sizes();
    const int need =
        std::min(places_->sizeHintForColumn(0) + 2 * places_->frameWidth(), width() / 3);
    if (sizes.size() != 2 || sizes[0] <= 0 || sizes[0] >= need) return;
    const int wider = need - sizes[0];
    const int room = screen()->availableGeometry().right() + 1 - frameGeometry().right() - 1;
    const int grown = std::clamp(room, 0, wider);
    resize(width() + grown, height());
    sizes[0] = need;
    sizes[1] -= wider - grown;
    splitter_->setSizes(sizes);
}

void FileDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    model_->takeUpAgain();
    lookForPlaces();
}

// Out of sight, the dialog holds no thread nor watch on the folder: a disk that stops
// answering meanwhile holds nothing of it.
void FileDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    model_->letGo();
}

// The places are gathered afresh at each showing (a disk mounted or a bookmark made since
// shows), then each is looked at on its own, off the window thread: a bookmark on a mount that
// no longer answers holds back only itself, and shows once its look answers. One gathering at
// a time, and one look at a time for each path: showings while a dead disk's look waits start
// no more threads for it.
void FileDialog::lookForPlaces() {
    if (gatheringPlaces_) return;
    gatheringPlaces_ = true;
    placesGathering_ = OffThread<std::vector<Place>>(
        [] { return candidatePlaces(userPlaceSources()); },
        noticeOnWindowThread(*this,
                             [this] {
                                 auto places = placesGathering_.take();
                                 if (!places) return;
                                 gatheringPlaces_ = false;
                                 gatheredPlaces_ = std::move(*places);
                                 // The looks of places no longer there go, but those that still
                                 // wait: letting them go would only let the next showing start
                                 // another.
                                 std::erase_if(placeLooks_, [this](const auto& look) {
                                     return !look.second.waiting &&
                                            std::ranges::find(gatheredPlaces_, look.first,
                                                              &Place::path) ==
                                                gatheredPlaces_.end();
                                 });
                                 for (const Place& place : gatheredPlaces_) lookAtPlace(place.path);
                                 showLookedPlaces();
                             }),
        gatheredPlaces_);
}

void FileDialog::lookAtPlace(const std::string& path) {
    PlaceLook& place = placeLooks_[path];
    if (place.waiting) return;
    place.waiting = true;
    place.look =
        OffThread<bool>([path] { return isFolder(path); },
                        noticeOnWindowThread(*this,
                                             [this, path] {
                                                 const auto answered = placeLooks_.find(path);
                                                 if (answered == placeLooks_.end()) return;
                                                 const auto folder = answered->second.look.take();
                                                 if (!folder) return;
                                                 answered->second.waiting = false;
                                                 answered->second.folder = *folder;
                                                 showLookedPlaces();
                                             }),
                        place.folder);
}

void FileDialog::showLookedPlaces() {
    std::vector<Place> places;
    for (const Place& place : gatheredPlaces_)
        if (const auto look = placeLooks_.find(place.path);
            look != placeLooks_.end() && look->second.folder)
            places.push_back(place);
    places.push_back(computerPlace());
    fillPlaces(places);
}

void FileDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    keepPlacesWithinThird();
}

void FileDialog::keepPlacesWithinThird() {
    QList<int> sizes = splitter_->sizes();
    const int most = width() / 3;
    if (sizes.size() != 2 || sizes[0] <= most) return;
    sizes[1] += sizes[0] - most;
    sizes[0] = most;
    splitter_->setSizes(sizes);
}

void FileDialog::connectParts() {
    // The name box that named an entry names it still once it is renamed.
    connect(model_, &FolderModel::renamed, this,
            [this](const QString& before, const QString& after) {
                if (typedName() == before) name_->setText(after);
            });
    connect(buttons_, &QDialogButtonBox::accepted, this, &FileDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &FileDialog::reject);
    connect(back_, &QToolButton::clicked, this, &FileDialog::goBack);
    connect(forward_, &QToolButton::clicked, this, &FileDialog::goForward);
    connect(up_, &QToolButton::clicked, this, &FileDialog::goUp);
    connect(newFolder_, &QToolButton::clicked, this, [this] { menu_->makeFolder(currentView()); });
    connect(listMode_, &QToolButton::clicked, this, [this] { showAsList(true); });
    connect(detailMode_, &QToolButton::clicked, this, [this] { showAsList(false); });
    // A click on a place, or Return on it, opens it.
    connect(places_, &QListWidget::itemClicked, this, &FileDialog::placeClicked);
    connect(places_, &QListWidget::itemActivated, this, &FileDialog::placeClicked);
    connect(lookIn_, &QComboBox::activated, this, &FileDialog::lookInChosen);
    connect(list_, &QAbstractItemView::doubleClicked, this, &FileDialog::activate);
    connect(tree_, &QAbstractItemView::doubleClicked, this, &FileDialog::activate);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileDialog::selectionChanged);
    connect(model_, &FolderModel::listingChanged, this, &FileDialog::listingChanged);
    connect(model_, &FolderModel::statusesCame, this, [this] {
        list_->viewport()->update();
        tree_->viewport()->update();
    });
    // An entry gone (to the trash, or from the disk) leaves the name box if it was there.
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    if (model_->index(row, FolderModel::NameColumn).data().toString() ==
                        typedName())
                        name_->clear();
            });
    // A name typed takes the place of the entry selected.
    connect(name_, &QLineEdit::textEdited, this, [this] {
        list_->clearSelection();
        toSelect_.clear(); // the start's entry no longer stands for what is typed
    });
    connect(name_, &QLineEdit::textChanged, this, &FileDialog::updateButtons);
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
    name_->clear();
    if (path.empty()) {
        goTo(workingFolder(), false);
    } else {
        // The folder is shown at once, and left for the nearest one above it that exists once
        // a look off the window thread has found it gone.
        const std::string folder = cleanPath(parentFolder(path));
        goTo(folder, false);
        toSelect_ = shownFileName(path);
        name_->setText(shown(shownFileName(path)));
        lookAt(folder, [this, folder](const PathAnswer& answer) {
            if (answer.kind != PathKind::Folder && !answer.nearestFolder.empty() &&
                model_->folder() == folder)
                goTo(answer.nearestFolder, false);
        });
    }
    name_->setFocus();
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
    lookup_ = PathLookup(path, noticeOnWindowThread(*this, [this, look, then = std::move(then)] {
                             if (look != looks_) return;
                             if (const auto answer = lookup_.take()) then(*answer);
                         }));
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
    listMode_->setChecked(list);
    detailMode_->setChecked(!list);
    if (views_->currentWidget() != unreadable_)
        views_->setCurrentWidget(list ? static_cast<QWidget*>(list_) : tree_);
}

QAbstractItemView& FileDialog::currentView() const {
    if (listMode_->isChecked()) return *list_;
    return *tree_;
}

void FileDialog::placeClicked(QListWidgetItem* item) {
    if (item) goTo(pathOf(item->data(FolderRole)), true);
}

void FileDialog::lookInChosen(int index) {
    goTo(pathOf(lookIn_->itemData(index, FolderRole)), true);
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
        name_->clear();
        return goTo(step.path, true);
    case OpenStep::Kind::Choose:
        return choose(step.path);
    case OpenStep::Kind::LookFirst:
        return lookAndChoose(step.path);
    }
}

QString FileDialog::typedName() const {
    QString typed = name_->text();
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
    lookAt(path, [this, path](const PathAnswer& answer) {
        if (!isVisible()) return;
        if (answer.kind != PathKind::Folder) return choose(path);
        goTo(answer.nearestFolder, true);
        name_->clear();
    });
}

void FileDialog::choose(const std::string& path) {
    chosen_ = path;
    QDialog::accept();
}

int FileDialog::selectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

void FileDialog::selectionChanged() {
    const int row = selectedRow();
    // A file selected gives the name box its name; a folder leaves the box as it is.
    if (row >= 0 && model_->entry(row).kind != EntryKind::Folder)
        name_->setText(model_->data(model_->index(row, FolderModel::NameColumn)).toString());
    updateButtons();
}

void FileDialog::folderShown() {
    const std::string& folder = model_->folder();
    const QFileIconProvider icons;
    lookIn_->clear();
    lookIn_->addItem(icons.icon(QAbstractFileIconProvider::Computer), QStringLiteral("Ordinateur"),
                     QByteArray());
    // The folder and every folder above it, from the top down.
    std::vector<std::string> chain;
    for (std::string above = folder; !above.empty(); above = parentFolder(above)) {
        chain.insert(chain.begin(), above);
        if (above == "/") break;
    }
    for (const std::string& step : chain)
        lookIn_->addItem(icons.icon(QAbstractFileIconProvider::Folder), shown(step), bytesOf(step));
    lookIn_->setCurrentIndex(lookIn_->count() - 1);
    listingChanged();
}

void FileDialog::listingChanged() {
    // A folder that cannot be read says why where its entries would be.
    if (model_->error() != 0) {
        unreadable_->setText(QStringLiteral("Impossible de lire ce dossier : %1.")
                                 .arg(systemReason(model_->error())));
        views_->setCurrentWidget(unreadable_);
    } else if (views_->currentWidget() == unreadable_) {
        views_->setCurrentWidget(listMode_->isChecked() ? static_cast<QWidget*>(list_) : tree_);
    }
    // The entry to start on, selected once it is listed.
    if (!toSelect_.empty()) {
        if (const int row = model_->rowOf(toSelect_); row >= 0) {
            tree_->setCurrentIndex(model_->listIndex(row, FolderModel::NameColumn));
            toSelect_.clear();
        } else if (model_->listed()) {
            toSelect_.clear();
        }
    }
    updateButtons();
}

void FileDialog::updateButtons() {
    back_->setEnabled(history_.canGoBack());
    forward_->setEnabled(history_.canGoForward());
    up_->setEnabled(!model_->folder().empty());
    newFolder_->setEnabled(!model_->folder().empty() && model_->writable());
    buttons_->button(QDialogButtonBox::Open)
        ->setEnabled(!typedName().isEmpty() || selectedRow() >= 0);
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Return while the completion list shows: the name typed, or the one picked in the list,
    // opens at once.
    if (watched == name_->completer()->popup() && isReturn(*key)) {
        QAbstractItemView& popup = *name_->completer()->popup();
        const QModelIndex picked = popup.currentIndex();
        if (picked.isValid() && popup.selectionModel()->isSelected(picked))
            name_->setText(picked.data().toString());
        popup.hide();
        accept();
        return true;
    }
    if (watched != list_ && watched != tree_) return QDialog::eventFilter(watched, event);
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
