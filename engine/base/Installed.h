// Installed<T>: the instance of an engine service that the application's EngineServices made
// (engine/services/EngineServices.h), or null while none is. Only EngineServices installs and
// uninstalls; each service's getInstance() reads it, falling back to an instance of its own for
// programs that own no EngineServices (fuzz targets, benchmarks, tools). Engine thread only.
#pragma once

namespace gx {

class EngineServices;

template <class T>
class Installed {
public:
    static T* get() { return s_instance; }

private:
    friend class EngineServices;
    static inline T* s_instance = nullptr;
};

}  // namespace gx
