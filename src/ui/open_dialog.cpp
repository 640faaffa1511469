#include "open_dialog.h"

#include "file_list_columns.h"
#include "file_type_name.h"
#include "name_only_icon_provider.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace octavue {
namespace {

// Qt's file dialog keeps its history, the last folder visited and its column layout in the
// user's QtProject.conf, and reads them back when it is made. The program keeps nothing
// between runs: Qt keeps its settings files in a folder that cannot exist, so none is read
// or written.
void keepNoSettingsFiles() {
    static const bool once = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, nowhere);
        return true;
    }();
    (void)once;
}

// What the columns of the list show for ordinary files, at their widest.
QStringList columnSamples(int column) {
    const QLocale locale;
    const QMimeDatabase mimeTypes;
    switch (column) {
    case FileListColumns::NameColumn:
        return {QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwwwww")}; // Qt's own width for names
    case FileListColumns::SizeColumn:
        return {locale.formattedDataSize(1023), locale.formattedDataSize(1023 * 1024 + 1023),
                locale.formattedDataSize(Q_INT64_C(1023) << 30)};
    case FileListColumns::TypeColumn:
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
        if (column == FileListColumns::NameColumn) // names follow their icon
            width += list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
        header.resizeSection(column, width);
        total += width;
    }
    return total;
}

} // namespace

OpenDialog::OpenDialog(QWidget& owner) : owner_(owner) {}

OpenDialog::~OpenDialog() = default;

QFileDialog& OpenDialog::dialog() {
    if (dialog_) return *dialog_;
    keepNoSettingsFiles();
    icons_ = std::make_unique<NameOnlyIconProvider>();
    dialog_ = std::make_unique<QFileDialog>(&owner_);
    QFileDialog& dialog = *dialog_;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(icons_.get());
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setProxyModel(new FileListColumns(&dialog)); // the dialog owns it
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a name that does not exist is accepted too
    dialog.installEventFilter(this);
    return dialog;
}

std::optional<std::string> OpenDialog::Execute(const std::string& previous) {
    QFileDialog& dialog = this->dialog();
    if (previous.empty()) {
        dialog.setDirectory(QDir::currentPath());
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->clear();
    } else {
        dialog.selectFile(QFile::decodeName(previous.c_str()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

bool OpenDialog::eventFilter(QObject* watched, QEvent* event) {
    // Laid out only once it shows: the first size is fitted then, before it is drawn.
    if (watched == dialog_.get() && event->type() == QEvent::Show && !fitted_) fitFirstSize();
    return QObject::eventFilter(watched, event);
}

void OpenDialog::fitFirstSize() {
    fitted_ = true;
    QFileDialog& dialog = *dialog_;
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!list || !places || !splitter) return; // another make of Qt's dialog: left as it is

    // The places at the left show their names whole ("Ordinateur" and the home folder).
    const int placesWidth =
        std::max(places->width(), places->sizeHintForColumn(0) + 2 * places->frameWidth());
    const int columnsWidth = fitColumns(*list);
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int growth = (placesWidth - places->width()) +
                       std::max(0, columnsWidth + scrollBar - list->viewport()->width());
    if (growth > 0) dialog.resize(dialog.width() + growth, dialog.height());
    splitter->setSizes({placesWidth, splitter->width() - placesWidth});
}

} // namespace octavue
