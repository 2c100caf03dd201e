// Exception guard: runs a piece of work that the engine does not own (a scheduled step, an
// action, a touch handler, queued work, a message from the platform) and keeps whatever it
// throws from unwinding further. A throw costs one log line ("<where>: uncaught exception:
// <what>") and the caller carries on with its next piece of work, so a faulty handler can never
// end the frame loop or leave the engine's own bookkeeping half updated. No state; any thread.
#pragma once

#include <exception>

namespace gx {

// Logs the line for an exception caught at `where`; `what` is null for one that is not a
// std::exception. Never throws.
void logUncaughtException(const char* where, const char* what) noexcept;

// Runs `work()`; true when it returned, false (after the log line) when it threw.
template <class Work>
bool runGuarded(const char* where, Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        logUncaughtException(where, e.what());
    } catch (...) {
        logUncaughtException(where, nullptr);
    }
    return false;
}

}  // namespace gx
