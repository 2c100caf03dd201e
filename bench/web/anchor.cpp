// The anchor of the browser session (bench/web_session): a raw SDL2 page that draws what
// bench/window_anchor draws, a full-screen opaque background and 30 rotated, tinted, blended
// 128x128 sprites into a frame-sized target copied to the canvas scaled to fit, once per
// animation frame (emscripten's main loop on requestAnimationFrame). The page reads
// Module.anchorFrames, the count of frames presented, as window.anchor's ready and frame.
//   arguments (index.html makes them): FRAME_WxH WINDOW_WxH (the window in CSS pixels)
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Anchor {
    int frameW = 720, frameH = 1280;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Texture* background = nullptr;
    SDL_Texture* sprite = nullptr;
    int frames = 0;
};

Anchor anchor;

bool parseSize(const char* text, int& w, int& h) { return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0; }

SDL_Texture* makeTexture(SDL_Renderer* renderer, int w, int h, bool disc) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    const float halfW = static_cast<float>(w) / 2.f, halfH = static_cast<float>(h) / 2.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) - halfW, dy = static_cast<float>(y) - halfH;
            const bool inside = !disc || dx * dx + dy * dy < halfW * halfW;
            const uint32_t r = static_cast<uint32_t>(x * 255 / w), g = static_cast<uint32_t>(y * 255 / h);
            pixels[static_cast<size_t>(y) * w + x] = (inside ? 0xFFu << 24 : 0u) | (128u << 16) | (g << 8) | r;
        }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, disc ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return texture;
}

void drawFrame() {
    SDL_Renderer* renderer = anchor.renderer;
    // The anchor takes no input: its events are drained and dropped.
    for (SDL_Event event; SDL_PollEvent(&event);) continue;
    SDL_SetRenderTarget(renderer, anchor.target);
    SDL_RenderCopy(renderer, anchor.background, nullptr, nullptr);
    for (int i = 0; i < 30; ++i) {
        const SDL_Rect at{(i % 6) * 110 + 20, (i / 6) * 220 + 60, 128, 128};
        SDL_SetTextureColorMod(anchor.sprite, 255, static_cast<Uint8>(128 + i * 4), static_cast<Uint8>(255 - i * 4));
        SDL_RenderCopyEx(renderer, anchor.sprite, nullptr, &at, anchor.frames * 3.0 + i * 12, nullptr, SDL_FLIP_NONE);
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const float outW = static_cast<float>(w), outH = static_cast<float>(h);
    const float frameW = static_cast<float>(anchor.frameW), frameH = static_cast<float>(anchor.frameH);
    const float scale = std::min(outW / frameW, outH / frameH);
    const SDL_Rect fit{static_cast<int>((outW - frameW * scale) / 2), static_cast<int>((outH - frameH * scale) / 2),
                       static_cast<int>(frameW * scale), static_cast<int>(frameH * scale)};
    SDL_RenderCopy(renderer, anchor.target, nullptr, &fit);
    SDL_RenderPresent(renderer);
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
    if (anchor.renderer) {
        anchor.target = SDL_CreateTexture(anchor.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                          anchor.frameW, anchor.frameH);
        anchor.background = makeTexture(anchor.renderer, anchor.frameW, anchor.frameH, false);
        anchor.sprite = makeTexture(anchor.renderer, 128, 128, true);
    }
    if (!anchor.target || !anchor.background || !anchor.sprite) {
        std::fprintf(stderr, "anchor: cannot start: %s\n", SDL_GetError());
        return 1;
    }
    // The browser's animation frames pace the loop, as they pace the game's.
    emscripten_set_main_loop(drawFrame, 0, EM_FALSE);
    return 0;
}
