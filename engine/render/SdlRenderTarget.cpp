/*
 * Draws frames into a target texture through SDL and keeps the picture-to-GPU uploads that this
 * needs. A back end first calls attach, which also finds out whether custom blending works; that
 * one answer, _premultiplied, decides how rows are uploaded, how vertex colours are prepared and
 * which blend modes are used, so the three must change together. In a frame, beginFrame binds and
 * clears the target, drawTriangles completes the texture's upload, sets the blend and maps
 * vertices to pixels, and endFrame presents the result and sweeps out uploads nobody else holds.
 */
#include "engine/render/SdlRenderTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace gx {

namespace {

SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    // The switch has no default, so a compiler that checks enum switches can point out a factor
    // without a case; such a value acts as One.
    return SDL_BLENDFACTOR_ONE;
}

// SDL's fixed modes for a renderer without custom blending, on straight-alpha pictures.
SDL_BlendMode nearestFixedMode(const BlendFunc& blend) {
    if (blend.dst == BlendFactor::Zero && blend.src == BlendFactor::One) return SDL_BLENDMODE_NONE;
    // A destination factor of One counts as additive whatever the source factor is, so this test
    // comes before the more particular ones below.
    if (blend.dst == BlendFactor::One) return SDL_BLENDMODE_ADD;
    // Both pairs give the same product, source times destination.
    if ((blend.src == BlendFactor::DstColor && blend.dst == BlendFactor::Zero) ||
        (blend.src == BlendFactor::Zero && blend.dst == BlendFactor::SrcColor))
        return SDL_BLENDMODE_MOD;
    return SDL_BLENDMODE_BLEND;
}

// Adding 127 rounds to the nearest value instead of down: c 3 with a 128 is 384 + 127 = 511, which
// gives 2, where 384 / 255 alone gives 1. With a 255, c comes back unchanged.
uint8_t premultiply(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

// True when the triangle's picture runs across its screen axes (texture u along screen y): a
// sprite-sheet frame stored turned. SDL's software renderer draws two such triangles that
// form a rectangle as a plain copy, losing the turn, so they go to it one at a time.
bool texturesAcrossAxes(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float e1x = b.position.x - a.position.x, e1y = b.position.y - a.position.y;
    const float e2x = c.position.x - a.position.x, e2y = c.position.y - a.position.y;
    const float det = e1x * e2y - e2x * e1y;
    // A triangle without area on screen has no such mapping, and the divisions below would be by
    // zero.
    if (det == 0) return false;
    const float f1u = b.tex_coord.x - a.tex_coord.x, f1v = b.tex_coord.y - a.tex_coord.y;
    const float f2u = c.tex_coord.x - a.tex_coord.x, f2v = c.tex_coord.y - a.tex_coord.y;
    // M maps screen offsets to texture offsets: [f1 f2] = M [e1 e2].
    const float m00 = (f1u * e2y - f2u * e1y) / det, m01 = (f2u * e1x - f1u * e2x) / det;
    const float m10 = (f1v * e2y - f2v * e1y) / det, m11 = (f2v * e1x - f1v * e2x) / det;
    // m01 is the change of u along screen y, m10 that of v along screen x. An upright picture has
    // both at 0 and gives false; a quarter turn has m00 and m11 at 0 and gives true.
    return std::abs(m01) + std::abs(m10) > std::abs(m00) + std::abs(m11);
}

// True when drawing the picture "over" the frame gives exactly what copying it gives: an opaque
// picture, opaque vertex colours and a source-over blend. Copying skips the blending, most of the
// pixel cost of a full-screen background under a software rasteriser.
bool drawsAsCopy(const Texture* texture, const Vertex* vertices, int vertexCount, const BlendFunc& blend) {
    if (!texture || !texture->isOpaque()) return false;
    if (blend != BlendFunc::ALPHA_PREMULTIPLIED && blend != BlendFunc::ALPHA_NON_PREMULTIPLIED) return false;
    // Only alpha matters here: a red, green or blue tint multiplies the picture in the same way
    // with or without blending.
    for (int i = 0; i < vertexCount; ++i)
        if (vertices[i].color.a != 255) return false;
    return true;
}

}  // namespace

SdlRenderTarget::~SdlRenderTarget() { releaseRenderer(); }

// Textures go before the renderer, because SDL frees a renderer's remaining textures along with it
// and the handles kept here would dangle. The pointers are cleared so that a second call does
// nothing, as when OffscreenRenderer's destructor calls this and then the base destructor does.
void SdlRenderTarget::releaseRenderer() {
    for (auto& [texture, upload] : _uploads)
        if (upload.handle) SDL_DestroyTexture(upload.handle);
    _uploads.clear();
    if (_white) SDL_DestroyTexture(_white);
    if (_target) SDL_DestroyTexture(_target);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _white = nullptr;
    _target = nullptr;
    _renderer = nullptr;
}

bool SdlRenderTarget::attach(SDL_Renderer* renderer, Size framePixels) {
    // From here the new renderer belongs to this object even if attach fails: the failure paths
    // below destroy it, so the caller must not. A null renderer is accepted and just gives false.
    releaseRenderer();
    _renderer = renderer;
    if (!_renderer) return false;
    // Custom blend modes are the sign of a GPU renderer; the software one refuses them.
    _white = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!_white) {
        log("render: cannot make textures: %s", SDL_GetError());
        releaseRenderer();
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    SDL_UpdateTexture(_white, nullptr, white, 4);
    const SDL_BlendMode probe =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Only the answer matters, not the mode left on _white: applyBlend sets that again for each
    // plain-colour draw.
    _premultiplied = SDL_SetTextureBlendMode(_white, probe) == 0;
    if (!resizeTarget(framePixels)) {
        releaseRenderer();
        return false;
    }
    return true;
}

bool SdlRenderTarget::resizeTarget(Size framePixels) {
    // Rounds to whole pixels and keeps at least one: 799.6 becomes 800, 0 becomes 1. _framePixels
    // stores the rounded size, so the mapping and readPixels agree with the texture.
    const int w = std::max(1, static_cast<int>(framePixels.width + 0.5f));
    const int h = std::max(1, static_cast<int>(framePixels.height + 0.5f));
    SDL_Texture* target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        log("render: cannot make a %dx%d frame: %s", w, h, SDL_GetError());
        return false;
    }
    // The old target goes only once the new one exists, so a failed resize leaves the previous
    // frame and its size in use.
    if (_target) SDL_DestroyTexture(_target);
    _target = target;
    // Applies when the frame is copied elsewhere: its pixels then replace what is there instead of
    // blending with it.
    SDL_SetTextureBlendMode(_target, SDL_BLENDMODE_NONE);
    _framePixels = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

std::string SdlRenderTarget::getBackendName() const {
    SDL_RendererInfo info;
    if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0) return "";
    return info.name;
}

void SdlRenderTarget::beginFrame() {
    // Counted even when there is nothing to draw on, to match endFrame, which counts every frame
    // too.
    countFrameBegin();
    _inFrame = isReady();
    if (!_inFrame) return;
    _mapping = PixelMapping::forView(getFrameView(), _framePixels);
    // Bound before the clip and the clear, since both act on the current render target.
    SDL_SetRenderTarget(_renderer, _target);
    resetClips();
    // resetClips does nothing when its stack is already empty, so SDL's clip and the flag are
    // reset here in any case.
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clippedAway = false;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    // Starts the frame with alpha 255, which the alpha part of applyBlend's custom mode then
    // preserves.
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
}

void SdlRenderTarget::endFrame() {
    if (_inFrame) presentTarget();
    _inFrame = false;
    countFrameEnd();
    dropUnusedUploads();
}

void SdlRenderTarget::dropUnusedUploads() {
    for (auto it = _uploads.begin(); it != _uploads.end();) {
        // A count of 1 is the reference held by this entry itself, so nobody else can ask for the
        // texture again.
        if (it->second.texture->getReferenceCount() == 1) {
            if (it->second.handle) SDL_DestroyTexture(it->second.handle);
            it = _uploads.erase(it);
        } else {
            ++it;
        }
    }
}

SdlRenderTarget::Upload* SdlRenderTarget::prepareUpload(Texture* texture) {
    // Makes an empty entry on first use. The reference it takes keeps the texture alive, so the
    // address used as the key cannot come to mean another texture while the entry exists.
    Upload& upload = _uploads[texture];
    if (!upload.texture) upload.texture = texture;
    // New pixels mean sending every row again, and they give a texture that failed before another
    // try.
    if (upload.generation != texture->getGeneration()) {
        upload.generation = texture->getGeneration();
        upload.rowsSent = 0;
        upload.failed = false;
    }
    if (upload.failed) return nullptr;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    int oldW = 0, oldH = 0;
    if (upload.handle) SDL_QueryTexture(upload.handle, nullptr, nullptr, &oldW, &oldH);
    // A handle of the right size is kept and overwritten in place; SDL textures cannot be resized,
    // so another size needs a new one.
    if (upload.handle && (oldW != w || oldH != h)) {
        SDL_DestroyTexture(upload.handle);
        upload.handle = nullptr;
    }
    if (!upload.handle) {
        upload.handle = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!upload.handle) {
            log("render: cannot upload \"%s\" (%dx%d): %s", texture->getPath().c_str(), w, h, SDL_GetError());
            // Kept as failed for this generation, so that a picture too big for the renderer is
            // reported once.
            upload.failed = true;
            return nullptr;
        }
        SDL_SetTextureScaleMode(upload.handle, SDL_ScaleModeLinear);
    }
    return &upload;
}

bool SdlRenderTarget::sendRows(Upload& upload, size_t& byteBudget) {
    // Bands keep the premultiplied copy small and let an upload ahead spread over frames.
    constexpr int kBandRows = 64;
    Texture* texture = upload.texture.get();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // A complete upload must not look at the pixels: releasePixels below may have let them go
    // after an earlier pass.
    if (upload.rowsSent < h) {
        const std::vector<uint8_t>& pixels = texture->getPixels();
        if (pixels.size() != rowBytes * h) {
            upload.failed = true;
            return false;
        }
        // The test comes last so that one band goes even with a budget of 0. For a 256 x 256
        // picture a band is 65536 bytes: a budget of 100000 drops to 34464, then to 0, and 128
        // rows have gone.
        do {
            const int rows = std::min(kBandRows, h - upload.rowsSent);
            const SDL_Rect band{0, upload.rowsSent, w, rows};
            const uint8_t* source = pixels.data() + rowBytes * upload.rowsSent;
            const size_t bytes = rowBytes * rows;
            // Premultiplying an opaque picture changes no byte: its rows go as they are.
            if (_premultiplied && !texture->isOpaque()) {
                _band.resize(bytes);
                for (size_t i = 0; i < bytes; i += 4) {
                    const uint8_t a = source[i + 3];
                    _band[i] = premultiply(source[i], a);
                    _band[i + 1] = premultiply(source[i + 1], a);
                    _band[i + 2] = premultiply(source[i + 2], a);
                    _band[i + 3] = a;
                }
                source = _band.data();
            }
            SDL_UpdateTexture(upload.handle, &band, source, static_cast<int>(rowBytes));
            upload.rowsSent += rows;
            // Limited to what is left, because the unsigned budget would otherwise wrap to a huge
            // value.
            byteBudget -= std::min(byteBudget, bytes);
        } while (upload.rowsSent < h && byteBudget > 0);
    }
    if (upload.rowsSent < h) return false;
    texture->releasePixels();
    return true;
}

SDL_Texture* SdlRenderTarget::uploadedHandle(Texture* texture) {
    Upload* upload = prepareUpload(texture);
    // A draw needs the whole picture now, so this budget lets sendRows finish whatever uploadAhead
    // has left over.
    size_t unlimited = SIZE_MAX;
    return upload && sendRows(*upload, unlimited) ? upload->handle : nullptr;
}

bool SdlRenderTarget::uploadAhead(Texture* texture, size_t& byteBudget) {
    if (!isReady() || !texture) return true;
    Upload* upload = prepareUpload(texture);
    // A texture that cannot be uploaded counts as done, so that callers stop asking for it.
    return upload == nullptr || sendRows(*upload, byteBudget);
}

void SdlRenderTarget::applyClip(const Rect* worldRect) {
    if (!_renderer) return;
    _clippedAway = false;
    if (!worldRect) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    // y flips: the world rectangle's top edge is the pixel rectangle's first row.
    const Point topLeft = _mapping.toPixels({worldRect->getMinX(), worldRect->getMaxY()});
    const Point bottomRight = _mapping.toPixels({worldRect->getMaxX(), worldRect->getMinY()});
    // Each edge is rounded to the nearest pixel on its own, so rectangles that share an edge
    // neither overlap nor leave a gap. floor keeps this true below zero: -1.2 gives -1, where a
    // bare cast of -0.7 would give 0.
    const int x0 = static_cast<int>(std::floor(topLeft.x + 0.5f)), y0 = static_cast<int>(std::floor(topLeft.y + 0.5f));
    const int x1 = static_cast<int>(std::floor(bottomRight.x + 0.5f));
    const int y1 = static_cast<int>(std::floor(bottomRight.y + 0.5f));
    if (x1 <= x0 || y1 <= y0) {
        // SDL keeps its previous clip in this case; the flag alone makes drawTriangles skip.
        _clippedAway = true;
        return;
    }
    const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(_renderer, &rect);
}

bool SdlRenderTarget::applyBlend(SDL_Texture* texture, const BlendFunc& blend, bool& premultiplyVertices) {
    if (!_premultiplied) {
        // Uploads are straight alpha here, so vertex colours have to stay straight as well.
        premultiplyVertices = false;
        return SDL_SetTextureBlendMode(texture, nearestFixedMode(blend)) == 0;
    }
    // Pictures are premultiplied, so a source weighted by its alpha is already weighted: One.
    premultiplyVertices = true;
    // For example, colour 200 with alpha 128 is uploaded as 100; weighting it by alpha once more
    // would give 50.
    const BlendFactor src = blend.src == BlendFactor::SrcAlpha ? BlendFactor::One : blend.src;
    // The frame's alpha stays opaque: alpha is always composed "over".
    const SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(toSdl(src), toSdl(blend.dst), SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                   SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return SDL_SetTextureBlendMode(texture, mode) == 0;
}

void SdlRenderTarget::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                    int indexCount, const BlendFunc& blend) {
    // Comes before the checks, so draws that are clipped away or rejected are counted too.
    countDrawCall();
    if (!_inFrame || _clippedAway || vertexCount <= 0 || indexCount <= 0) return;
    GX_ASSERT(indexCount % 3 == 0, "drawTriangles needs three indices per triangle");
    // Checked up front, because the indices are used below to read _scratch; one bad index drops
    // the whole call.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            GX_ASSERT(false, "drawTriangles index out of range");
            return;
        }
    }
    SDL_Texture* handle = texture ? uploadedHandle(texture) : _white;
    if (!handle) return;
    bool premultiplyVertices = _premultiplied;
    // The blend mode stays on the handle from its last use, so each draw sets it anew. On the copy
    // path every vertex alpha is 255, so premultiplying the colours changes nothing.
    if (drawsAsCopy(texture, vertices, vertexCount, blend)) {
        if (SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE) != 0) return;
    } else if (!applyBlend(handle, blend, premultiplyVertices)) {
        return;
    }
    _scratch.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        const Point p = _mapping.toPixels(v.position);
        SDL_Vertex& out = _scratch[static_cast<size_t>(i)];
        out.position = {p.x, p.y};
        if (premultiplyVertices)
            out.color = {premultiply(v.color.r, v.color.a), premultiply(v.color.g, v.color.a),
                         premultiply(v.color.b, v.color.a), v.color.a};
        else
            out.color = {v.color.r, v.color.g, v.color.b, v.color.a};
        // The middle of the 1 x 1 white texture, which leaves the vertex colour as it is.
        out.tex_coord = texture ? SDL_FPoint{v.u, v.v} : SDL_FPoint{0.5f, 0.5f};
    }
    if (!_premultiplied && texture) {
        bool across = false;
        for (int i = 0; i + 2 < indexCount && !across; i += 3)
            across = texturesAcrossAxes(_scratch[static_cast<size_t>(indices[i])],
                                        _scratch[static_cast<size_t>(indices[i + 1])],
                                        _scratch[static_cast<size_t>(indices[i + 2])]);
        // One turned triangle is enough to send the whole call in pieces. The full vertex array
        // goes along each time, since the indices still count from its start.
        if (across) {
            for (int i = 0; i + 2 < indexCount; i += 3)
                SDL_RenderGeometry(_renderer, handle, _scratch.data(), vertexCount, indices + i, 3);
            return;
        }
    }
    SDL_RenderGeometry(_renderer, handle, _scratch.data(), vertexCount, indices, indexCount);
}

bool SdlRenderTarget::readPixels(Image& out) {
    if (!isReady()) return false;
    const int w = static_cast<int>(_framePixels.width), h = static_cast<int>(_framePixels.height);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // SDL reads from the bound target, so ours is bound for the read and the earlier one put back
    // before the result is checked, on failure too.
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, _target);
    const int result = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    SDL_SetRenderTarget(_renderer, previous);
    if (result != 0) return false;
    return out.initWithRGBA(std::move(pixels), w, h);
}

// Works after endFrame, as the target keeps its pixels until the next beginFrame clears it.
bool SdlRenderTarget::captureScreen(const std::string& path) {
    Image image;
    if (!readPixels(image)) {
        log("render: cannot capture \"%s\": the frame cannot be read back", path.c_str());
        return false;
    }
    if (!image.saveToFile(path)) {
        log("render: cannot save the capture to \"%s\"", path.c_str());
        return false;
    }
    return true;
}

}  // namespace gx
