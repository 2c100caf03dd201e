// NullRenderer: draws nothing; counts frames and draw calls (see Renderer) for tests and for
// headless runs that need no pixels.
#pragma once

#include "engine/render/Renderer.h"

namespace gx {

class NullRenderer : public Renderer {
public:
    void beginFrame() override { countFrameBegin(); }
    void endFrame() override { countFrameEnd(); }
    void drawTriangles(Texture*, const Vertex*, int, const int*, int, const BlendFunc&) override { countDrawCall(); }
};

}  // namespace gx
