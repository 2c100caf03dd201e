// SdlRenderTarget: the drawing shared by the window and offscreen back ends (internal to
// engine/render; other modules use Renderer). Each frame is drawn into a frame-sized target
// texture of an SDL_Renderer with SDL_RenderGeometry, so that the last frame can be read back at
// any time. Textures are uploaded on first use (or ahead of it, a band of rows at a time) and
// again when their pixels change; once a picture decoded from a file is uploaded it lets its
// pixels go. An upload the renderer alone still holds is dropped at the end of the frame.
//
// Blending: with SDL's OpenGL renderer, pictures are uploaded with premultiplied alpha and each
// blend function maps onto SDL_ComposeCustomBlendMode (a straight-alpha source factor becomes
// One on the premultiplied colour). The software renderer has only SDL's fixed modes, so it gets
// straight-alpha pictures and the nearest fixed mode.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace gx {

class SdlRenderTarget : public Renderer {
public:
    ~SdlRenderTarget() override;

    void beginFrame() override;
    void endFrame() override;
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const BlendFunc& blend) override;
    bool captureScreen(const std::string& path) override;
    bool uploadAhead(Texture* texture, size_t& byteBudget) override;

    // The last finished frame's pixels (frame size, RGBA8); false when there is no target.
    bool readPixels(Image& out);
    // The frame's size in pixels.
    Size getFramePixels() const { return _framePixels; }
    // The SDL renderer's name ("opengl", "software", ...) or "" without one.
    std::string getBackendName() const;
    bool usesPremultipliedAlpha() const { return _premultiplied; }
    // The SDL renderer drawing the frames (for the application's own SDL calls), or null.
    SDL_Renderer* getSdlRenderer() const { return _renderer; }
    // Whether the back end is ready to draw.
    bool isReady() const { return _renderer != nullptr && _target != nullptr; }

protected:
    SdlRenderTarget() = default;
    // Takes over `renderer` (destroyed with this object) and makes the frame-sized target.
    bool attach(SDL_Renderer* renderer, Size framePixels);
    // Makes a new target of that size (the frame changed).
    bool resizeTarget(Size framePixels);
    // Called by endFrame once the frame is in the target (the window copies it to the screen).
    virtual void presentTarget() {}
    void applyClip(const Rect* worldRect) override;
    void releaseRenderer();

    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _target = nullptr;
    Size _framePixels;

private:
    struct Upload {
        RefPtr<Texture> texture;
        SDL_Texture* handle = nullptr;
        // The texture generation the handle holds (or is being filled with), and how many of
        // its rows have been sent.
        unsigned generation = 0;
        int rowsSent = 0;
        bool failed = false;
    };
    SDL_Texture* uploadedHandle(Texture* texture);
    // The texture's entry with a handle of its size for its current generation; null (and the
    // entry marked failed, reported once) when the renderer cannot make one.
    Upload* prepareUpload(Texture* texture);
    // Sends bands of rows until the texture is complete or about `byteBudget` bytes went (at
    // least one band), subtracting what was sent. True once complete.
    bool sendRows(Upload& upload, size_t& byteBudget);
    void dropUnusedUploads();
    bool applyBlend(SDL_Texture* texture, const BlendFunc& blend, bool& premultiplyVertices);

    bool _premultiplied = false;
    bool _inFrame = false;
    // The clip limit covers no pixel: nothing is drawn until it changes.
    bool _clippedAway = false;
    PixelMapping _mapping;
    std::unordered_map<Texture*, Upload> _uploads;
    std::vector<SDL_Vertex> _scratch;
    // One band of premultiplied rows on its way to an upload.
    std::vector<uint8_t> _band;
    // A 1 x 1 white texture for plain-colour triangles, so that they blend like textured ones.
    SDL_Texture* _white = nullptr;
};

}  // namespace gx
