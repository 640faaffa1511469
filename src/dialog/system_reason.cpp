#include "system_reason.h"

#include <array>
#include <cerrno>
#include <utility>

namespace octavue {
namespace {

// The reasons a user meets in a file dialog; any other is named by its number.
constexpr std::array<std::pair<int, const char*>, 23> Reasons{{
    {EEXIST, "ce nom est déjà pris"},
    {ENOTEMPTY, "ce nom est déjà pris"},
    {EACCES, "vous n'en avez pas le droit"},
    {EPERM, "vous n'en avez pas le droit"},
    {EROFS, "le disque est en lecture seule"},
    {ENOENT, "il n'existe pas ou plus"},
    {ENOTDIR, "ce n'est pas un dossier"},
    {EISDIR, "c'est un dossier"},
    {ENAMETOOLONG, "le nom est trop long"},
    {ENOSPC, "le disque est plein"},
    {EDQUOT, "votre quota de disque est atteint"},
    {EIO, "le disque a fait une erreur de lecture ou d'écriture"},
    {EBUSY, "il est en cours d'utilisation"},
    {EXDEV, "il se trouve sur un autre disque"},
    {EINVAL, "ce nom ne convient pas ici"},
    {ELOOP, "trop de liens symboliques se suivent"},
    {ENOTCONN, "le disque ne répond plus"},
    {ESTALE, "le disque réseau ne répond plus"},
    {ETIMEDOUT, "le disque réseau ne répond plus"},
    {EHOSTDOWN, "le disque réseau ne répond plus"},
    {ENOMEM, "la mémoire manque"},
    {EMFILE, "trop de fichiers sont ouverts"},
    // Refused before it started: too many earlier calls still wait on disks that do not answer.
    {EAGAIN, "trop d'opérations attendent encore la réponse d'un disque"},
}};

} // namespace

QString systemReason(int error) {
    for (const auto& [code, reason] : Reasons)
        if (code == error) return QString::fromUtf8(reason);
    return QStringLiteral("erreur système n° %1").arg(error);
}

} // namespace octavue
