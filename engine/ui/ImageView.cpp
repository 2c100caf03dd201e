/*
 * Keeps one sprite, made from a name or from another view's sprite frame, gives the widget that
 * sprite's size unless it stretches, and draws the sprite over the whole content box.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace gx {

ImageView* ImageView::create() { return gx::create<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    view->loadTexture(name, type);
    return view;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    _textureName = name;
    _textureType = type;
    // When no sprite comes back, the content size stays as it was.
    _picture = loadWidgetPicture(name, type);
    if (_picture && !isStretchToContentSize()) setContentSize(_picture->getContentSize());
}

void ImageView::draw(Renderer& renderer, const Transform& nodeToWorld) {
    drawPicture(renderer, nodeToWorld, _picture.get(), Point(), getContentSize());
}

void ImageView::addDumpFields(ValueMap& fields) const {
    // Tests the sprite, not the name, so a name whose picture failed to load is left out.
    if (_picture) fields["frame"] = Value(_textureName);
}

void ImageView::copyKindProperties(const Widget* model) {
    const auto* view = static_cast<const ImageView*>(model);
    _textureName = view->_textureName;
    _textureType = view->_textureType;
    // The same sprite frame, shown by a sprite of the copy's own.
    if (view->_picture) {
        _picture = Sprite::createWithSpriteFrame(view->_picture->getSpriteFrame());
        if (_picture && !isStretchToContentSize()) setContentSize(_picture->getContentSize());
    }
}

}  // namespace gx
