/*
 * Labels a MIME type in French from a fixed table first, then from the MIME database's comment,
 * and last from the type's raw name.
 */
#include "file_type_name.h"

#include <QMimeType>
#include <array>
#include <utility>

namespace octavue {
namespace {

// The types a folder listing meets most whose French name the database may lack.
constexpr std::array<std::pair<const char*, const char*>, 13> OwnNames{{
    {"inode/directory", "dossier"},
    {"inode/chardevice", "périphérique de caractères"},
    {"inode/blockdevice", "périphérique de blocs"},
    {"inode/fifo", "tube"},
    {"inode/socket", "connecteur réseau"},
    {"inode/symlink", "lien symbolique"},
    {"application/octet-stream", "inconnu"},
    {"text/plain", "document texte brut"},
    {"application/x-executable", "exécutable"},
    {"application/x-sharedlib", "bibliothèque partagée"},
    {"application/x-shellscript", "script shell"},
    {"application/x-object", "code objet"},
    {"text/x-log", "journal d'application"},
}};

} // namespace

QString fileTypeName(const QMimeType& type) {
    // Only the exact name matches, not a parent type: text/x-log finds its own row although
    // text/plain comes earlier, so row order is free. The labels hold accents, hence fromUtf8.
    for (const auto& [name, french] : OwnNames)
        if (type.name() == QLatin1String(name)) return QString::fromUtf8(french);
    // An invalid type has an empty name too, so the result is then empty.
    return type.comment().isEmpty() ? type.name() : type.comment();
}

} // namespace octavue
