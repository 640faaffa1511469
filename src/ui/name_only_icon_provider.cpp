#include "name_only_icon_provider.h"

#include "file_type_name.h"

#include <QFile>
#include <QMimeDatabase>
#include <filesystem>
#include <system_error>

namespace octavue {
namespace {

// The MIME type of what is neither a regular file nor a folder, from its status alone.
QString specialFileType(const QFileInfo& info) {
    std::error_code error;
    const auto status =
        std::filesystem::status(QFile::encodeName(info.absoluteFilePath()).toStdString(), error);
    switch (status.type()) {
    case std::filesystem::file_type::character:
        return QStringLiteral("inode/chardevice");
    case std::filesystem::file_type::block:
        return QStringLiteral("inode/blockdevice");
    case std::filesystem::file_type::fifo:
        return QStringLiteral("inode/fifo");
    case std::filesystem::file_type::socket:
        return QStringLiteral("inode/socket");
    default:
        // A link whose target is missing, or an entry gone since it was listed.
        return info.isSymLink() ? QStringLiteral("inode/symlink")
                                : QStringLiteral("application/octet-stream");
    }
}

} // namespace

NameOnlyIconProvider::NameOnlyIconProvider() {
    setOptions(DontUseCustomDirectoryIcons);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo&) const {
    return {};
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    const QMimeDatabase mimeTypes;
    QMimeType mimeType;
    if (info.isDir())
        mimeType = mimeTypes.mimeTypeForName(QStringLiteral("inode/directory"));
    else if (info.isFile())
        mimeType = mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    else
        mimeType = mimeTypes.mimeTypeForName(specialFileType(info));
    return fileTypeName(mimeType);
}

} // namespace octavue
