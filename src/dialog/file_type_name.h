#pragma once

#include <QString>

class QMimeType;

namespace octavue {

// The name of a file type as the open dialog's "Type" column shows it: in French, the same on
// every system. The MIME database's French names differ between releases of the shared MIME
// database (its newer releases lost them for folders, plain text, devices and executables), so
// the program names those types itself and takes the database's name for the rest, in the
// default locale's language where it has one.
QString fileTypeName(const QMimeType& type);

} // namespace octavue
