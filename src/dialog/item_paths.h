#pragma once

#include <QString>
#include <QVariant>
#include <string>
#include <string_view>

namespace octavue {

// The dialog's paths in its widgets: the bytes an item keeps for the folder it stands for, and
// the text a name or path shows as.

// Where an item keeps the bytes of the folder it stands for.
constexpr int FolderRole = Qt::UserRole;

// `bytes` as the dialog shows them: a byte that does not decode shows as the replacement
// character, as everywhere in the program.
QString shown(std::string_view bytes);

// A path's bytes as an item keeps them, and back.
QByteArray bytesOf(const std::string& path);
std::string pathOf(const QVariant& bytes);

} // namespace octavue
