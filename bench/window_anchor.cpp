// The anchor of the windowed session: a raw SDL2 program with the game's pacing (vsync asked
// for, and a sleep to 1/60 s from each frame's start), drawing a full-screen opaque background
// and 30 rotated, tinted, blended 128x128 sprites into a frame-sized target, copied to the window
// scaled to fit (AnchorPicture). Writes the wall time between frame starts, in milliseconds, one a line.
// Each --picture is loaded after the first present and held as a texture to the end, so that the
// anchor's memory holds the same art as the session it stands beside.
//   window_anchor --frames N --frame WxH --window WxH --frame-times FILE [--picture PNG]...
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AnchorPicture.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int frames = 600;
    int frameW = 720, frameH = 1280;
    int windowW = 360, windowH = 640;
    std::string frameTimes = "anchor_times.txt";
    std::vector<std::string> pictures;
};

// True only when both numbers are read and positive. On false, w and h may already be overwritten,
// so the caller has to drop them.
bool parseSize(const char* text, int& w, int& h) { return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0; }

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--frames")
            o.frames = std::atoi(argv[i + 1]);
        else if ((flag == "--frame" && parseSize(argv[i + 1], o.frameW, o.frameH)) ||
                 (flag == "--window" && parseSize(argv[i + 1], o.windowW, o.windowH)))
            continue;
        else if (flag == "--frame-times")
            o.frameTimes = argv[i + 1];
        else if (flag == "--picture")
            o.pictures.emplace_back(argv[i + 1]);
        else
            return false;
    }
    return o.frames > 0;
}

// Loads each picture and keeps it as a texture in `held`; false (with a line) when one cannot be.
bool hold(SDL_Renderer* renderer, const std::vector<std::string>& pictures, std::vector<SDL_Texture*>& held) {
    for (const std::string& path : pictures) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        SDL_Texture* texture = surface != nullptr ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
        SDL_FreeSurface(surface);
        if (texture == nullptr) {
            std::fprintf(stderr, "window_anchor: cannot hold %s: %s\n", path.c_str(), SDL_GetError());
            return false;
        }
        held.push_back(texture);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(
            stderr, "usage: window_anchor --frames N --frame WxH --window WxH --frame-times FILE [--picture PNG]...\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_anchor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowW,
                                          o.windowH, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    AnchorPicture picture;
    const bool made = renderer != nullptr && picture.make(renderer, o.frameW, o.frameH);
    std::vector<SDL_Texture*> held;
    std::FILE* times = std::fopen(o.frameTimes.c_str(), "w");
    if (!made || times == nullptr) {
        std::fprintf(stderr, "window_anchor: cannot start: %s\n", SDL_GetError());
        return 1;
    }
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    Clock::time_point previous{};
    for (int frame = 0; frame < o.frames; ++frame) {
        const Clock::time_point start = Clock::now();
        if (frame > 0)
            std::fprintf(times, "%.3f\n", std::chrono::duration<double, std::milli>(start - previous).count());
        previous = start;
        for (SDL_Event event; SDL_PollEvent(&event);)
            if (event.type == SDL_QUIT) frame = o.frames;
        picture.draw(renderer, frame);
        // After the first present, as the game loads most of its art after its first scene shows.
        if (frame == 0 && !hold(renderer, o.pictures, held)) return 1;
        std::this_thread::sleep_until(start + interval);
    }
    std::fprintf(times, "%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - previous).count());
    std::fclose(times);
    for (SDL_Texture* texture : held) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
