// Preloaded into a windowed program by bench/window_session: writes, once, the milliseconds from
// FIRST_PRESENT_START_NS (the launcher's CLOCK_REALTIME just before it started the program) to the
// end of the first SDL_RenderPresent, into the file FIRST_PRESENT_FILE. The same measure for the
// game and for the anchor, with no change to either.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    static int done;
    if (!real) real = reinterpret_cast<void (*)(SDL_Renderer*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (done) return;
    done = 1;
    const char* start = std::getenv("FIRST_PRESENT_START_NS");
    const char* path = std::getenv("FIRST_PRESENT_FILE");
    if (!start || !path) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const double elapsed =
        (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::strtod(start, nullptr)) / 1e6;
    std::FILE* file = std::fopen(path, "w");
    if (!file) return;
    std::fprintf(file, "%.1f\n", elapsed);
    std::fclose(file);
}
