#include "type_names.h"

#include "file_type_name.h"

#include <QMimeDatabase>

namespace octavue {
namespace {

// The MIME type of what is not a regular file, from its kind alone.
QString kindTypeName(const FolderEntry& entry) {
    switch (entry.kind) {
    case EntryKind::Folder:
        return QStringLiteral("inode/directory");
    case EntryKind::CharDevice:
        return QStringLiteral("inode/chardevice");
    case EntryKind::BlockDevice:
        return QStringLiteral("inode/blockdevice");
    case EntryKind::Fifo:
        return QStringLiteral("inode/fifo");
    case EntryKind::Socket:
        return QStringLiteral("inode/socket");
    default:
        return entry.danglingLink ? QStringLiteral("inode/symlink")
                                  : QStringLiteral("application/octet-stream");
    }
}

// The MIME type of a file from its name, and of anything else from its kind: one lookup.
QMimeType mimeTypeOf(const FolderEntry& entry, const QString& name) {
    const QMimeDatabase types;
    if (entry.kind == EntryKind::File)
        return types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return types.mimeTypeForName(kindTypeName(entry));
}

} // namespace

QString TypeNames::of(const FolderEntry& entry, const QString& shown) {
    // Looked up by the whole name: a name's extension does not settle its type, as some types
    // are given to whole names ("CMakeLists.txt" is CMake's, "notes.txt" plain text).
    const QMimeType type = mimeTypeOf(entry, shown);
    auto found = names_.find(type.name());
    if (found == names_.end()) found = names_.insert(type.name(), fileTypeName(type));
    return *found;
}

} // namespace octavue
