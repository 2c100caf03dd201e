// The anchor of the input-latency benchmark (bench/input_latency): a raw SDL2 window with the
// game's pacing (vsync asked for, events polled at each frame's start, a sleep to 1/60 s from it)
// that fills itself with one colour and swaps to the other on each press of a mouse button. It
// runs until it is closed (SIGTERM closes it too, through SDL's quit event).
//   input_latency_anchor --window WxH
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The window's title, which bench/input_latency_probe finds it by.
constexpr const char* kTitle = "input latency anchor";

bool parse(int argc, char** argv, int& w, int& h) {
    return argc == 3 && std::strcmp(argv[1], "--window") == 0 && std::sscanf(argv[2], "%dx%d", &w, &h) == 2 && w > 0 &&
           h > 0;
}

// Polls the window's events; false once it is asked to quit. A press flips `lit`.
bool pollEvents(bool& lit) {
    bool running = true;
    for (SDL_Event event; SDL_PollEvent(&event);) {
        if (event.type == SDL_QUIT) running = false;
        if (event.type == SDL_MOUSEBUTTONDOWN) lit = !lit;
    }
    return running;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 0, h = 0;
    if (!parse(argc, argv, w, h)) {
        std::fprintf(stderr, "usage: input_latency_anchor --window WxH\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "input_latency_anchor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "input_latency_anchor: cannot start: %s\n", SDL_GetError());
        return 1;
    }
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    bool lit = false;
    for (;;) {
        const Clock::time_point start = Clock::now();
        if (!pollEvents(lit)) break;
        if (lit)
            SDL_SetRenderDrawColor(renderer, 240, 200, 40, 255);
        else
            SDL_SetRenderDrawColor(renderer, 30, 60, 160, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        std::this_thread::sleep_until(start + interval);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
