// Installed<T>: the instance of an engine service that the program's EngineServices made
// (engine/services/EngineServices.h), or null while none is. Only EngineServices installs and
// uninstalls; each service's getInstance() reads it through require(). Every program that uses
// the engine (the game, tests, fuzz targets, benchmarks, tools) makes its EngineServices first:
// a service reached with none installed is a broken contract, asserted in debug builds; a release
// build logs it once per service and goes on with a stand-in instance. Engine thread only.
#pragma once

#include <atomic>

namespace gx {

class EngineServices;

// Reports a service (named as in "the director") reached with no EngineServices installed:
// aborts with the message in debug builds, logs one line in release builds.
void reportNotInstalled(const char* service);

template <class T>
class Installed {
public:
    // The installed instance, or null while none is.
    static T* get() { return s_instance; }

    // The installed instance. With none: reported once (reportNotInstalled), then served by the
    // stand-in that `makeStandIn()` (returning a new T) makes on that first call and that lives
    // to the end of the process.
    template <class MakeStandIn>
    static T& require(const char* service, MakeStandIn makeStandIn) {
        if (s_instance) return *s_instance;
        return standIn(service, makeStandIn);
    }

private:
    friend class EngineServices;

    template <class MakeStandIn>
    static T& standIn(const char* service, MakeStandIn makeStandIn) {
        // Reported before the stand-in is made, so that a service its making reaches (the log
        // sink may read the director) finds the report done rather than reporting again.
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true)) reportNotInstalled(service);
        static T* const made = makeStandIn();
        return *made;
    }

    static inline T* s_instance = nullptr;
};

}  // namespace gx
