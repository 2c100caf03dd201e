// InstanceCount<T>: counts the objects of a class made in this process, as a base class of it.
// Lets a test prove that a whole program run makes one of a service (the director, the HTTP
// client) and that nothing makes one before main(). Any thread.
#pragma once

#include <atomic>

namespace gx {

template <class T>
class InstanceCount {
public:
    // Objects of T made so far in this process, destroyed ones included.
    static unsigned made() { return s_made.load(); }

protected:
    InstanceCount() { ++s_made; }
    InstanceCount(const InstanceCount&) { ++s_made; }
    InstanceCount& operator=(const InstanceCount&) = default;
    ~InstanceCount() = default;

private:
    static inline std::atomic<unsigned> s_made{0};
};

}  // namespace gx
