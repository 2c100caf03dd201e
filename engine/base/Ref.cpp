/*
 * Keeps objects alive by count: each starts at 1, and autorelease leaves a reference with a shared
 * pool whose drain gives it back later.
 */
#include "engine/base/Ref.h"
#include "engine/base/Installed.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace gx {

Ref::~Ref() = default;

void Ref::retain() {
    GX_ASSERT(_referenceCount > 0, "retain of a destroyed object");
    ++_referenceCount;
}

void Ref::release() {
    GX_ASSERT(_referenceCount > 0, "release of a destroyed object");
    // The object may be gone after this line, so nothing here may touch a member.
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    return Installed<AutoreleasePool>::require("the autorelease pool", [] { return new AutoreleasePool(); });
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects (a destructor handing out a child); those wait for
    // the next drain.
    std::vector<Ref*> objects;
    // Emptying the pool first lets destructors call add during the loop without disturbing the
    // iteration.
    objects.swap(_objects);
    // An object added twice is released twice.
    for (Ref* object : objects) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace gx
