// Reference counting: the object base (retain, release, autorelease), the autorelease pool that
// the director drains after every frame, the smart pointer RefPtr, and create<T>(), the factory
// pattern of the engine (allocate, construct, run init, hand out autoreleased or null).
// New code holds objects in RefPtr and never calls release by hand.
#pragma once

#include <utility>
#include <vector>

namespace gx {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Hands one reference to the autorelease pool, which releases it after the current frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// Objects autoreleased since the last drain; drain() releases each once, in order.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void add(Ref* object) { _objects.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> _objects;
};

// Holds one reference for its lifetime.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _ptr(p) { if (_ptr) _ptr->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._ptr) {}
    RefPtr(RefPtr&& o) noexcept : _ptr(std::exchange(o._ptr, nullptr)) {}
    ~RefPtr() { if (_ptr) _ptr->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(_ptr, o._ptr); return *this; }

    // Takes over a reference the caller already holds (a fresh object from a non-autoreleasing
    // factory) without retaining again.
    static RefPtr adopt(T* p) { RefPtr r; r._ptr = p; return r; }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const RefPtr& o) const { return _ptr == o._ptr; }

private:
    T* _ptr = nullptr;
};

// A new T initialised with init(args...), with one reference held by the caller; null (and the
// object deleted) when init returns false.
template <class T, class... Args>
T* createRetained(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    return object;
}

// The factory pattern: the same, autoreleased.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = createRetained<T>(std::forward<Args>(args)...);
    if (object) object->autorelease();
    return object;
}

}  // namespace gx
