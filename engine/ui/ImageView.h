// ImageView: a widget showing one picture (a sprite frame or an image file), stretched to the
// content size when the widget is set to stretch.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace gx {

class ImageView : public Widget {
public:
    // An empty image view (no picture yet), autoreleased.
    static ImageView* create();
    // One showing the picture; a missing picture logs one line and leaves it empty.
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Shows the picture; a missing one logs one line and shows nothing. Without stretching, the
    // content size becomes the picture's size.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // The picture's name as loaded ("" when none).
    const std::string& getTextureName() const { return _textureName; }
    TextureResType getTextureType() const { return _textureType; }
    Sprite* getPicture() const { return _picture.get(); }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const char* getKind() const override { return "ImageView"; }
    void addDumpFields(ValueMap& fields) const override;

protected:
    Widget* createEmptyCopy() const override { return ImageView::create(); }
    void copyKindProperties(const Widget* model) override;

private:
    RefPtr<Sprite> _picture;
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
};

}  // namespace gx
