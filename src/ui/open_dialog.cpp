#include "open_dialog.h"

#include "column_widths.h"
#include "detail_view.h"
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
#include <algorithm>
#include <numeric>
#include <vector>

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

// How wide the list's text `sample` is, inside an item's focus frame, with a blank either side.
int itemWidth(const DetailView& list, const QString& sample) {
    const QFontMetrics metrics(list.font());
    return metrics.horizontalAdvance(sample) + metrics.horizontalAdvance(u' ') * 2 +
           2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
}

// What each column needs: comfortable, its heading and widest sample whole; at least, the
// beginning of a name, a size and a date whole, and a type's heading.
std::vector<ColumnNeed> columnNeeds(DetailView& list) {
    const QHeaderView& header = *list.header();
    std::vector<ColumnNeed> needs;
    for (int column = 0; column < header.count(); ++column) {
        int widest = 0;
        for (const QString& sample : columnSamples(column))
            widest = std::max(widest, itemWidth(list, sample));
        const int heading = header.sectionSizeHint(column);
        ColumnNeed need{std::max(heading, widest), heading};
        if (column == FolderModel::NameColumn) { // names follow their icon
            const int icon = list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
            need.comfortable += icon;
            need.least = std::max(heading, icon + itemWidth(list, QStringLiteral("wwwwww")));
        } else if (column != FolderModel::TypeColumn) {
            need.least = widest;
        }
        needs.push_back(need);
    }
    return needs;
}

int totalWidth(const std::vector<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// Each column as wide as its heading and its widest sample; the width they take together.
int comfortableColumnsWidth(DetailView& list) {
    int total = 0;
    for (const ColumnNeed& need : columnNeeds(list)) total += need.comfortable;
    return total;
}

} // namespace

// The columns share the list's width, the names taking what the others leave; the places
// give way when even the columns' least would not fit beside them.
void OpenDialog::fitColumns() {
    FileDialog& dialog = *dialog_;
    DetailView* list = &dialog.details();
    QListWidget* places = &dialog.places();
    QSplitter* splitter = &dialog.splitter();
    const std::vector<ColumnNeed> needs = columnNeeds(*list);
    std::vector<int> least;
    for (const ColumnNeed& need : needs) least.push_back(need.least);
    const int listLeast = totalWidth(least) + list->width() - list->viewport()->width();
    QList<int> sizes = splitter->sizes();
    const int placesLeast = places->iconSize().width() + itemWidth(*list, QStringLiteral("www"));
    if (sizes.size() == 2 && sizes[1] < listLeast && sizes[0] > placesLeast) {
        const int moved = std::min(sizes[0] - placesLeast, listLeast - sizes[1]);
        sizes[0] -= moved;
        sizes[1] += moved;
        splitter->setSizes(sizes); // the list's resize comes back here
    }
    const std::vector<int> widths = columnWidths(needs, list->viewport()->width());
    QHeaderView& header = *list->header();
    for (int column = 0; column < header.count(); ++column)
        if (column != FolderModel::NameColumn) header.resizeSection(column, widths[column]);
}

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
    if (dialog_ && event->type() == QEvent::Resize && watched == dialog_->details().viewport())
        fitColumns();
    // Once the views have taken the desktop's new colours, which they do after the dialog.
    if (watched == dialog_.get() && event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &OpenDialog::fitSelectionColours, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void OpenDialog::fitFirstSize() {
    fitted_ = true;
    FileDialog& dialog = *dialog_;
    DetailView* list = &dialog.details();
    QListWidget* places = &dialog.places();
    QSplitter* splitter = &dialog.splitter();
    dialog.layout()->activate();

    // The places at the left as wide as their names ("Ordinateur" and the home folder), the
    // list wide enough for its columns and as tall as in Qt's own dialog.
    const int columnsWidth = comfortableColumnsWidth(*list);
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int listNeed = columnsWidth + scrollBar + 2 * list->frameWidth();
    // The places no wider than half the list, a third of the dialog.
    const int placesWidth =
        std::min(places->sizeHintForColumn(0) + 2 * places->frameWidth(), listNeed / 2);
    const int listWidth = splitter->width() - placesWidth - splitter->handleWidth();
    const int growth = std::max(0, listNeed - listWidth);
    const int taller = std::max(0, FirstListHeight - splitter->height());
    dialog.resize(dialog.width() + growth, dialog.height() + taller);
    splitter->setSizes({placesWidth, splitter->width() + growth - placesWidth});
    dialog.layout()->activate();
    fitColumns();
    // Fitted again at each change of the list's width.
    list->viewport()->installEventFilter(this);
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
