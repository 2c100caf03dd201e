// AnchorPicture: what the raw SDL2 anchors of the windowed and the browser sessions draw, so that
// both draw the same: a full-screen opaque background and 30 rotated, tinted, blended 128x128
// sprites into a frame-sized target, copied to the window scaled to fit and centred. SDL2 only,
// nothing of the game's.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class AnchorPicture {
public:
    // False, with SDL's error set, when a texture cannot be made.
    bool make(SDL_Renderer* renderer, int frameW, int frameH) {
        _frameW = frameW;
        _frameH = frameH;
        _target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, frameW, frameH);
        _background = makeTexture(renderer, frameW, frameH, false);
        _sprite = makeTexture(renderer, 128, 128, true);
        return _target != nullptr && _background != nullptr && _sprite != nullptr;
    }

    // The picture of frame `frame` (the sprites turn with it), presented.
    void draw(SDL_Renderer* renderer, int frame) const {
        SDL_SetRenderTarget(renderer, _target);
        SDL_RenderCopy(renderer, _background, nullptr, nullptr);
        for (int i = 0; i < 30; ++i) {
            const SDL_Rect at{(i % 6) * 110 + 20, (i / 6) * 220 + 60, 128, 128};
            SDL_SetTextureColorMod(_sprite, 255, static_cast<Uint8>(128 + i * 4), static_cast<Uint8>(255 - i * 4));
            SDL_RenderCopyEx(renderer, _sprite, nullptr, &at, frame * 3.0 + i * 12, nullptr, SDL_FLIP_NONE);
        }
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const float outW = static_cast<float>(w), outH = static_cast<float>(h);
        const float frameW = static_cast<float>(_frameW), frameH = static_cast<float>(_frameH);
        const float scale = std::min(outW / frameW, outH / frameH);
        const SDL_Rect fit{static_cast<int>((outW - frameW * scale) / 2), static_cast<int>((outH - frameH * scale) / 2),
                           static_cast<int>(frameW * scale), static_cast<int>(frameH * scale)};
        SDL_RenderCopy(renderer, _target, nullptr, &fit);
        SDL_RenderPresent(renderer);
    }

private:
    static SDL_Texture* makeTexture(SDL_Renderer* renderer, int w, int h, bool disc) {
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
        if (texture == nullptr) return nullptr;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, disc ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        return texture;
    }

    int _frameW = 0, _frameH = 0;
    SDL_Texture* _target = nullptr;
    SDL_Texture* _background = nullptr;
    SDL_Texture* _sprite = nullptr;
};
