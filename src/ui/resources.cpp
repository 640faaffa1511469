#include "resources.h"

#include <QtGlobal>

// Outside any namespace, as Qt requires.
static void initOctavueResources() {
    Q_INIT_RESOURCE(octavue);
}

namespace octavue {

void loadResources() {
    static const bool loaded = (initOctavueResources(), true);
    (void)loaded;
}

} // namespace octavue
