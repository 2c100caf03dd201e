// The anchor of the browser session (bench/web_session): a raw SDL2 page that draws what
// bench/window_anchor draws (AnchorPicture), a full-screen opaque background and 30 rotated, tinted, blended
// 128x128 sprites into a frame-sized target copied to the canvas scaled to fit, once per
// animation frame (emscripten's main loop on requestAnimationFrame). The page reads
// Module.anchorFrames, the count of frames presented, as window.anchor's ready and frame.
//   arguments (index.html makes them): FRAME_WxH WINDOW_WxH (the window in CSS pixels)
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

#include "../AnchorPicture.h"

namespace {

struct Anchor {
    int frameW = 720, frameH = 1280;
    SDL_Renderer* renderer = nullptr;
    AnchorPicture picture;
    int frames = 0;
};

Anchor anchor;

bool parseSize(const char* text, int& w, int& h) { return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0; }

void drawFrame() {
    SDL_Renderer* renderer = anchor.renderer;
    // The anchor takes no input: its events are drained and dropped.
    for (SDL_Event event; SDL_PollEvent(&event);) continue;
    anchor.picture.draw(renderer, anchor.frames);
    ++anchor.frames;
    EM_ASM({ Module.anchorFrames = $0; }, anchor.frames);
}

}  // namespace

int main(int argc, char** argv) {
    int windowW = 720, windowH = 1280;
    if (argc != 3 || !parseSize(argv[1], anchor.frameW, anchor.frameH) || !parseSize(argv[2], windowW, windowH)) {
        std::fprintf(stderr, "anchor: arguments: FRAME_WxH WINDOW_WxH\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "anchor: %s\n", SDL_GetError());
        return 1;
    }
    // As the game's window: GL from the start, the canvas in device pixels.
    SDL_Window* window = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    anchor.renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!anchor.renderer || !anchor.picture.make(anchor.renderer, anchor.frameW, anchor.frameH)) {
        std::fprintf(stderr, "anchor: cannot start: %s\n", SDL_GetError());
        return 1;
    }
    // The browser's animation frames pace the loop, as they pace the game's.
    emscripten_set_main_loop(drawFrame, 0, EM_FALSE);
    return 0;
}
