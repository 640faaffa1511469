#pragma once

#include "folder_entry.h"

#include <QHash>
#include <QString>

namespace octavue {

// The "Type" column's names of entries, from their name and kind alone (no file is opened),
// each type's name made once. One for each thread that names types.
class TypeNames {
  public:
    // The type of `entry`, whose name shows as `shown`.
    QString of(const FolderEntry& entry, const QString& shown);

  private:
    QHash<QString, QString> names_;
};

} // namespace octavue
