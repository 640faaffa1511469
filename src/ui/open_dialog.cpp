#include "open_dialog.h"

#include "drawn_colours.h"
#include "file_dialog.h"
#include "file_type_name.h"
#include "folder_model.h"
#include "screen_fit.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace octavue {
namespace {

// The height of the places and the list when the dialog first shows, as Qt's own dialog has
// them.
constexpr int FirstListHeight = 300;

// What the columns of the list show for ordinary files, at their widest.
QStringList columnSamples(int column) {
    const QLocale locale;
    const QMimeDatabase mimeTypes;
    switch (column) {
    case FolderModel::NameColumn:
        return {QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwwwww")}; // Qt's own width for names
    case FolderModel::SizeColumn:
        return {locale.formattedDataSize(1023), locale.formattedDataSize(1023 * 1024 + 1023),
                locale.formattedDataSize(Q_INT64_C(1023) << 30)};
    case FolderModel::TypeColumn:
        return {fileTypeName(mimeTypes.mimeTypeForName(QStringLiteral("inode/directory"))),
                fileTypeName(mimeTypes.mimeTypeForName(QStringLiteral("text/plain")))};
    default:
        return {locale.toString(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59)),
                                QLocale::ShortFormat)};
    }
}

// Each column as wide as its heading and its widest sample; the width they take together.
int fitColumns(QTreeView& list) {
    QHeaderView& header = *list.header();
    const QFontMetrics metrics(list.font());
    // An item's text sits inside its focus frame, with a blank either side.
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) +
                        metrics.horizontalAdvance(u' ') * 2;
    int total = 0;
    for (int column = 0; column < header.count(); ++column) {
        int width = header.sectionSizeHint(column);
        for (const QString& sample : columnSamples(column))
            width = std::max(width, metrics.horizontalAdvance(sample) + margins);
        if (column == FolderModel::NameColumn) // names follow their icon
            width += list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
        header.resizeSection(column, width);
        total += width;
    }
    return total;
}

} // namespace

OpenDialog::OpenDialog(QWidget& owner) : owner_(owner) {}

OpenDialog::~OpenDialog() = default;

FileDialog& OpenDialog::dialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<FileDialog>(&owner_);
        dialog_->installEventFilter(this);
        fitSelectionColours();
    }
    return *dialog_;
}

std::optional<std::string> OpenDialog::Execute(const std::string& previous) {
    FileDialog& dialog = this->dialog();
    dialog.startOn(previous);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosenPath();
}

bool OpenDialog::eventFilter(QObject* watched, QEvent* event) {
    // Laid out only once it shows: the first size is fitted then, before it is drawn, and
    // the screen at each showing.
    if (watched == dialog_.get() && event->type() == QEvent::Show) {
        if (!fitted_) fitFirstSize();
        fitScreen();
    }
    // Once the views have taken the desktop's new colours, which they do after the dialog.
    if (watched == dialog_.get() && event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &OpenDialog::fitSelectionColours, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void OpenDialog::fitFirstSize() {
    fitted_ = true;
    FileDialog& dialog = *dialog_;
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = dialog.findChild<QListWidget*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    dialog.layout()->activate();

    // The places at the left as wide as their names ("Ordinateur" and the home folder), the
    // list wide enough for its columns and as tall as in Qt's own dialog.
    const int placesWidth = places->sizeHintForColumn(0) + 2 * places->frameWidth();
    const int listWidth = splitter->width() - placesWidth - splitter->handleWidth();
    const int columnsWidth = fitColumns(*list);
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int growth = std::max(0, columnsWidth + scrollBar + 2 * list->frameWidth() - listWidth);
    const int taller = std::max(0, FirstListHeight - splitter->height());
    dialog.resize(dialog.width() + growth, dialog.height() + taller);
    splitter->setSizes({placesWidth, splitter->width() + growth - placesWidth});
}

void OpenDialog::fitSelectionColours() {
    for (auto* view : dialog_->findChildren<QAbstractItemView*>()) keepSelectionReadable(*view);
}

// On a screen smaller than the dialog, the dialog takes the screen's size, and it lies wholly
// on the screen, near the middle of its owner.
void OpenDialog::fitScreen() {
    FileDialog& dialog = *dialog_;
    const QRect area = dialog.screen()->availableGeometry();
    const QSize frame = windowFrame(dialog);
    const QSize size = dialog.size().boundedTo(area.size() - frame);
    if (size != dialog.size()) dialog.resize(size);
    placeWithin(dialog, frame, area, owner_.frameGeometry().center());
}

} // namespace octavue
