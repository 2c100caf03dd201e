// Platform: what the platform the engine is built for provides, in one place, so that the few
// places that differ between the desktop and the browser ask here instead of testing the
// compiler's macros themselves.
#pragma once

#include <future>

namespace gx {

#ifdef __EMSCRIPTEN__
// The page in a browser: one thread, and the page itself says when it is hidden.
inline constexpr bool kIsBrowser = true;
#else
inline constexpr bool kIsBrowser = false;
#endif

// How work that the desktop hands to a worker thread is launched: on a worker of its own, or,
// where there are no threads, on the engine thread when its result is first asked for.
inline constexpr std::launch kWorkerLaunch = kIsBrowser ? std::launch::deferred : std::launch::async;

}  // namespace gx
