// Factory: the game's layout cache. Keeps the bytes of each layout file after its first use, in
// one process-wide map, and builds a fresh node tree from them on every request, with the
// layout's timeline already running on the root under a random tag that the root shares. The
// cache only grows: no eviction, no reload, and a name whose file could not be read keeps its
// empty entry (the file is not read again during the run). GameServices drops the cache with
// the object. Engine thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace gx {
class Node;
}

class Factory : public gx::Ref {
public:
    // The one cache object, created on first use; GameServices destroys it with its cache.
    static Factory* getInstance();

    // A new, unparented (autoreleased) tree of the layout, or null when nothing could be built.
    // When the layout has a timeline, a clone of it runs on the root, and the clone and the root
    // share one tag drawn uniformly from 1254 to 6358.
    virtual gx::Node* getNodeCSB(const std::string& name);
    // A copy of the layout's bytes, reading the file on the first request for the name (empty:
    // no data).
    virtual std::vector<uint8_t> getDataCSB(const std::string& name);
    // Reads the file (through the search paths) and stores its bytes under the name: true; false
    // when the reader returned nothing (the cache is left unchanged).
    virtual bool addDataCSB(const std::string& name);

private:
    friend class GameServices;
    Factory() = default;
    static void destroyInstance();

    static Factory* m_sIntance;
    // Layout file name, exactly as the caller passed it, to the file's bytes.
    static std::map<std::string, std::vector<uint8_t>> _dataCSB;
};
