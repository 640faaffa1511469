#pragma once

class QAbstractItemModel;
class QLineEdit;

namespace octavue {

// Gives the name box a completion of what is typed from `names`, the names of the folder
// shown, as in Qt's own dialog. `names` is in the order the completer compares them (case
// aside), so that it finds what starts with the text typed by halving them, however many there
// are; the list of completions lays out a million names at once.
void completeNames(QLineEdit& box, QAbstractItemModel& names);

} // namespace octavue
