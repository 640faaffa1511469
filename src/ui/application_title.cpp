/*
 * Cuts a title out of an executable's path: "/opt/OCTAVUE.bin.x" gives "Octavue".
 */
#include "application_title.h"

namespace octavue {

QString applicationTitle(const QString& executablePath) {
    // Without a slash lastIndexOf() gives -1, so the whole string is kept.
    QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

} // namespace octavue
