#pragma once

#include <QColor>
#include <QIcon>
#include <vector>

namespace octavue {

// `picture`, whose colours the layout fixes and whose main colour is `ink`, as it shows on a
// face of `faces` colours: as it is where it stands out from each by 3:1, else on a plate of
// the light face it was drawn for, so that a dark desktop keeps it in sight and in its colours.
QIcon onFace(const QIcon& picture, QSize size, QColor ink, const std::vector<QColor>& faces);

} // namespace octavue
