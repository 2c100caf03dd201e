// CompressedTextures: how the game's encrypted compressed texture files are to be read: the
// 128-bit decryption key, set in four 32-bit parts, and whether their pixels carry premultiplied
// alpha. The application sets both at launch. The desktop resources hold no such files (every
// picture is a PNG or JPEG decoded by Image), so nothing reads these settings yet; a decoder of
// those files takes them from here. Engine thread only.
#pragma once

#include <array>
#include <cstdint>

namespace gx {

class CompressedTextures {
public:
    static constexpr int kKeyParts = 4;

    // Sets part 0 to 3 of the key; any other part number is a programmer error and is ignored.
    static void setEncryptionKeyPart(int part, uint32_t value);
    // The key as set so far (parts never set are 0).
    static const std::array<uint32_t, kKeyParts>& getEncryptionKey();
    static void setPremultipliedAlpha(bool premultiplied);
    static bool hasPremultipliedAlpha();
    // No key, straight alpha (tests).
    static void reset();
};

}  // namespace gx
