#pragma once

namespace octavue {

// Makes the icons compiled into the window library reachable under ":/"; every window's
// constructor calls it, so windows made alone (in tests) find their icons too.
void loadResources();

} // namespace octavue
