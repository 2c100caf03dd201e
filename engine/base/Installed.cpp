/*
 * Builds one message and either stops a debug build through assertFailed or, with NDEBUG, logs a
 * line and returns to the caller.
 */
#include "engine/base/Installed.h"

#include <string>

#include "engine/base/Log.h"

namespace gx {

void reportNotInstalled(const char* service) {
    const std::string what = std::string(service) + " was reached with no EngineServices installed";
#ifdef NDEBUG
    log("engine: %s; a stand-in serves it", what.c_str());
#else
    assertFailed("Installed<T>::get()", what.c_str(), __FILE__, __LINE__);
#endif
}

}  // namespace gx
