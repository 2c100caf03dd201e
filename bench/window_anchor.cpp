// The anchor of the windowed session: a raw SDL2 program with the game's pacing (vsync asked
// for, and a sleep to 1/60 s from each frame's start), drawing a full-screen opaque background
// and 30 rotated, tinted, blended 128x128 sprites into a frame-sized target, copied to the window
// scaled to fit. Writes the wall time between frame starts, in milliseconds, one a line.
//   window_anchor --frames N --frame WxH --window WxH --frame-times FILE
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The defaults give the window half the frame's size, so a run without arguments scales the
// picture by 0.5 with no bars.
struct Options {
    int frames = 600;
    int frameW = 720, frameH = 1280;
    int windowW = 360, windowH = 640;
    std::string frameTimes = "anchor_times.txt";
};

// True only when both numbers are read and positive. On false, w and h may already be overwritten,
// so the caller has to drop them.
bool parseSize(const char* text, int& w, int& h) { return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0; }

// Takes arguments as flag and value pairs. A size that parseSize rejects falls through the chain
// to the final else, so it fails just as an unknown flag does.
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
        else
            return false;
    }
    // atoi gives 0 for text that is not a number, so this check turns that away too.
    return o.frames > 0;
}

// Builds a colour gradient, red growing with x and green with y. With disc set, pixels at halfW or
// more from the centre get alpha 0 and the texture blends; otherwise it is opaque and copied
// without blending. Returns null when SDL cannot create the texture.
SDL_Texture* makeTexture(SDL_Renderer* renderer, int w, int h, bool disc) {
    // The cast comes before the product, so the multiplication is done in size_t rather than int.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    const float halfW = static_cast<float>(w) / 2.f, halfH = static_cast<float>(h) / 2.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) - halfW, dy = static_cast<float>(y) - halfH;
            const bool inside = !disc || dx * dx + dy * dy < halfW * halfW;
            const uint32_t r = static_cast<uint32_t>(x * 255 / w), g = static_cast<uint32_t>(y * 255 / h);
            // ABGR8888 is a packed format: alpha sits in the top byte and red in the lowest,
            // whatever the machine's byte order.
            pixels[static_cast<size_t>(y) * w + x] = (inside ? 0xFFu << 24 : 0u) | (128u << 16) | (g << 8) | r;
        }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, disc ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return texture;
}

}  // namespace

// Returns 2 for bad arguments, 1 when something cannot be started and 0 after a run.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: window_anchor --frames N --frame WxH --window WxH --frame-times FILE\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_anchor: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads both hints when the renderer is created, so they have to be set before that.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowW,
                                          o.windowH, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // A failed window or renderer leaves everything built on it null, so the single check below
    // catches a failure at any step.
    SDL_Texture* target =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, o.frameW, o.frameH)
                 : nullptr;
    SDL_Texture* background = renderer ? makeTexture(renderer, o.frameW, o.frameH, false) : nullptr;
    SDL_Texture* sprite = renderer ? makeTexture(renderer, 128, 128, true) : nullptr;
    std::FILE* times = std::fopen(o.frameTimes.c_str(), "w");
    if (!target || !background || !sprite || !times) {
        std::fprintf(stderr, "window_anchor: cannot start: %s\n", SDL_GetError());
        return 1;
    }
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    Clock::time_point previous{};
    for (int frame = 0; frame < o.frames; ++frame) {
        const Clock::time_point start = Clock::now();
        // The first frame has no earlier start to measure from; its time is written when the
        // second one starts.
        if (frame > 0)
            std::fprintf(times, "%.3f\n", std::chrono::duration<double, std::milli>(start - previous).count());
        previous = start;
        // Quitting moves the counter to the end, so the current frame is still drawn and timed
        // before the loop stops.
        for (SDL_Event event; SDL_PollEvent(&event);)
            if (event.type == SDL_QUIT) frame = o.frames;
        SDL_SetRenderTarget(renderer, target);
        // The opaque background covers the whole target, so no clear is needed first.
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (int i = 0; i < 30; ++i) {
            // Six columns by five rows: sprite 29 lands at x 570, y 940 and ends at 698 by 1068,
            // inside the default 720x1280 frame.
            const SDL_Rect at{(i % 6) * 110 + 20, (i / 6) * 220 + 60, 128, 128};
            // i * 4 reaches 116 at most, so green stays within 128 to 244 and blue within 139 to
            // 255, and neither wraps in a Uint8.
            SDL_SetTextureColorMod(sprite, 255, static_cast<Uint8>(128 + i * 4), static_cast<Uint8>(255 - i * 4));
            // Each sprite turns 3 degrees a frame about its own centre, a full turn in 120 frames,
            // and starts 12 degrees ahead of the one before.
            SDL_RenderCopyEx(renderer, sprite, nullptr, &at, frame * 3.0 + i * 12, nullptr, SDL_FLIP_NONE);
        }
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        int w = 0, h = 0;
        // Asked every frame because the window can be resized during the run.
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const float outW = static_cast<float>(w), outH = static_cast<float>(h);
        const float frameW = static_cast<float>(o.frameW), frameH = static_cast<float>(o.frameH);
        // The smaller ratio keeps the whole frame visible. A 720x1280 frame in a 640x640 output
        // gets min(0.89, 0.5) = 0.5, so it is drawn 360x640 at x 140, between black bars.
        const float scale = std::min(outW / frameW, outH / frameH);
        const SDL_Rect fit{static_cast<int>((outW - frameW * scale) / 2), static_cast<int>((outH - frameH * scale) / 2),
                           static_cast<int>(frameW * scale), static_cast<int>(frameH * scale)};
        SDL_RenderCopy(renderer, target, nullptr, &fit);
        SDL_RenderPresent(renderer);
        // The deadline counts from the frame's start, so drawing and any vsync wait are part of
        // the 1/60 s; if they took longer, this returns at once.
        std::this_thread::sleep_until(start + interval);
    }
    // The last frame has no successor to time it, so its line is written here, sleep included; N
    // completed frames give N lines.
    std::fprintf(times, "%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - previous).count());
    std::fclose(times);
    // Destroying the renderer also frees the textures made from it.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
