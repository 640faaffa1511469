/*
 * Carries path bytes unchanged between std::string and an item's QByteArray, and separately makes
 * the readable text shown for them.
 */
#include "item_paths.h"

#include "file_name.h"

namespace octavue {

QString shown(std::string_view bytes) {
    return QString::fromStdString(readableName(bytes));
}

QByteArray bytesOf(const std::string& path) {
    return QByteArray(path.data(), qsizetype(path.size()));
}

std::string pathOf(const QVariant& bytes) {
    return bytes.toByteArray().toStdString();
}

} // namespace octavue
