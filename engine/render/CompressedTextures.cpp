/*
 * Holds one process-wide record of the texture key and the alpha flag, which the setters change,
 * the getters read and reset() replaces with defaults.
 */
#include "engine/render/CompressedTextures.h"

#include "engine/base/Log.h"

namespace gx {

namespace {

struct Settings {
    std::array<uint32_t, CompressedTextures::kKeyParts> key{};
    bool premultiplied = false;
};

// Built on first call, so it is ready even for callers running during static initialisation.
Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace

void CompressedTextures::setEncryptionKeyPart(int part, uint32_t value) {
    GX_ASSERT(part >= 0 && part < kKeyParts, "texture key part out of range");
    // Guards the array index should execution continue past the assertion.
    if (part < 0 || part >= kKeyParts) return;
    settings().key[static_cast<size_t>(part)] = value;
}

const std::array<uint32_t, CompressedTextures::kKeyParts>& CompressedTextures::getEncryptionKey() {
    return settings().key;
}

void CompressedTextures::setPremultipliedAlpha(bool premultiplied) { settings().premultiplied = premultiplied; }

bool CompressedTextures::hasPremultipliedAlpha() { return settings().premultiplied; }

void CompressedTextures::reset() { settings() = Settings(); }

}  // namespace gx
