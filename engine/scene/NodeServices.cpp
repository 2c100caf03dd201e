/*
 * Holds the one process-wide pointer to the scene tree's services; get() aborts while none is
 * installed, so callers that can do without use find().
 */
#include "engine/scene/NodeServices.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace gx {

namespace {
NodeServices* installed = nullptr;
}

NodeServices& NodeServices::get() {
    if (!installed) {
        log("scene: node services used before the director was made");
        std::abort();
    }
    return *installed;
}

NodeServices* NodeServices::find() { return installed; }

void NodeServices::install(NodeServices* services) { installed = services; }

}  // namespace gx
