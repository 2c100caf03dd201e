// LoadingBar: a widget showing the filled share of its picture, from the left edge (LEFT) or
// from the right edge (RIGHT); the percent is clamped to 0..100.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace gx {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    // An empty bar at 100 percent, autoreleased.
    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, TextureResType type = TextureResType::LOCAL,
                              float percent = 100.f);

    // The full bar's picture; a missing one logs one line and shows nothing.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return _textureName; }
    // Clamped to 0..100; NaN counts as 0.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // The sprite that shows the filled share (its texture rectangle is that share).
    Sprite* getPicture() const { return _picture.get(); }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "LoadingBar"; }
    void addDumpFields(ValueMap& fields) const override;

protected:
    Widget* createEmptyCopy() const override { return LoadingBar::create(); }
    void copyKindProperties(const Widget* model) override;

private:
    void updateShare();

    RefPtr<Sprite> _picture;
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
    float _percent = 100.f;
    Direction _direction = Direction::LEFT;
};

}  // namespace gx
