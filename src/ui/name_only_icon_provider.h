#pragma once

#include <QFileIconProvider>

namespace octavue {

// Icons and type names for the open dialog's list, taken from a file's name and kind alone.
// Qt's own provider opens a file whose name does not tell its type and reads its first bytes,
// which blocks for good on files such as /proc/kmsg; this one never opens a file, so any
// folder lists at once. Type names are fileTypeName's. Qt calls it
// from the thread that gathers a folder's entries as well as from the window thread.
class NameOnlyIconProvider : public QFileIconProvider {
  public:
    NameOnlyIconProvider();

    // No icon of its own: the list then asks for the generic folder or file icon.
    QIcon icon(const QFileInfo& info) const override;
    using QFileIconProvider::icon;

    QString type(const QFileInfo& info) const override;
};

} // namespace octavue
