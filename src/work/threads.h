#pragma once

#include <functional>

namespace octavue {

// Starts `work` on a detached thread of its own: nothing waits for it, and it ends when `work`
// returns; its owner holds what it shares with it, not the thread. False, running nothing, when
// the system gives no thread. Every thread of the program but the window thread and Qt's own
// starts here.
bool startThread(std::function<void()> work);

} // namespace octavue
