// NodeServices: what the scene tree needs from the frame loop above it: the scheduler, the
// action runner, dropping a node's touch listeners when it is cleaned up, and the design size a
// scene fills. The director implements it and installs itself when it is made; the services
// object that owns a director uninstalls it before destroying it. Using a node's scheduling or actions before a
// director exists is a programming error (asserted). Engine thread only.
#pragma once

#include "engine/base/Geometry.h"

namespace gx {

class ActionRunner;
class Node;
class Scheduler;

class NodeServices {
public:
    // The installed services.
    static NodeServices& get();
    // The installed services, or null while none is (a program that never made a director).
    static NodeServices* find();
    static void install(NodeServices* services);

    virtual Scheduler& getScheduler() = 0;
    virtual ActionRunner& getActionRunner() = 0;
    virtual void removeEventListenersForTarget(const Node* node) = 0;
    virtual Size getWinSize() const = 0;

protected:
    ~NodeServices() = default;
};

}  // namespace gx
