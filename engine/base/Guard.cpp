#include "engine/base/Guard.h"

#include "engine/base/Log.h"

namespace gx {

void logUncaughtException(const char* where, const char* what) noexcept {
    try {
        if (what)
            log("%s: uncaught exception: %s", where, what);
        else
            log("%s: uncaught exception of a type other than std::exception", where);
    } catch (...) {
        // Logging itself failed (out of memory): the line is lost, the program goes on.
    }
}

}  // namespace gx
